/*
 * Turns the flight and simulator rotations handed to ExportIt into five in-memory tables, then
 * writes them as one workbook in Save. ExportIt walks each rotation down a fixed chain,
 * ExportUmlauf to ExportSchicht to ExportFlug to ExportCrew, and each step adds rows keyed by
 * rotation ID and shift day. SaveIt stores nothing, because all writing waits for Save, which
 * hands FTab to Schreiben. TMappe wraps one libxlsxwriter workbook and raises EInOutError on any
 * library failure. Schreiben writes into a ".teil" file and renames it over the target only after
 * the workbook closes cleanly.
 */
#include "ExcelExport.h"

#include "CommonExceptions.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DataRoot.h"
#include "DutyType.h"
#include "FDZRZ.h"
#include "Flugbuchitem.h"
#include "ModelCrewlist.h"
#include "ModelUmlauf.h"
#include "Seams.h"
#include "XlsxCZahlen.h"

#include <xlsxwriter.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace {

// Drops the date part and keeps the fraction past midnight, e.g. 45000.75 gives 0.75, which is
// 18:00.
TDateTime Tageszeit(TDateTime t)
{
    return t - DateOf(t);
}

// "hh:mm" as a fraction of the day.
TDateTime ZeitAusText(const QString& aText)
{
    // Reads fixed positions, so the text must look like "06:15": 6/24 + 15/1440 gives about
    // 0.2604. Digits that do not parse count as 0.
    return aText.left(2).toInt() / 24.0 + aText.mid(3, 2).toInt() / 1440.0;
}

// Whole years between two days: the elapsed time over the average year, truncated.
int Jahre(TDateTime aVon, TDateTime aBis)
{
    // For example, 3652.5 days / 365.25 gives 10. The cast cuts off the fraction, so an age is
    // counted as reached only after the full average year.
    return static_cast<int>((aBis - aVon) / 365.25);
}

// One workbook being written; every failure of the library becomes EInOutError.
class TMappe {
public:
    // constant_memory is off, so libxlsxwriter keeps each sheet in memory and cells need not be
    // written strictly row by row. The formats are made once here and shared by every sheet of the
    // workbook.
    explicit TMappe(const QString& aDatei) : FDatei(aDatei)
    {
        lxw_workbook_options o = {};
        o.constant_memory = LXW_FALSE;
        o.use_zip64 = LXW_FALSE;
        FBuch = workbook_new_opt(QFile::encodeName(aDatei).constData(), &o);
        if (!FBuch)
            throw EInOutError(QStringLiteral("Die Arbeitsmappe %1 kann nicht angelegt werden.").arg(aDatei));
        FDatum = workbook_add_format(FBuch);
        format_set_num_format(FDatum, "dd.mm.yyyy");
        FZeit = workbook_add_format(FBuch);
        format_set_num_format(FZeit, "hh:mm");
        FDauer = workbook_add_format(FBuch);
        // [h] lets the hours run past 24, so a 26-hour span reads 26:00 and not 02:00.
        format_set_num_format(FDauer, "[h]:mm");
        // Durations with their label in the cell's format, so that they stay
        // numbers and a rest of two days reads "RZ 50:00".
        FFDZ = workbook_add_format(FBuch);
        format_set_num_format(FFDZ, "\"FDZ \"[h]:mm");
        FRZ = workbook_add_format(FBuch);
        format_set_num_format(FRZ, "\"RZ \"[h]:mm");
        FKopf = workbook_add_format(FBuch);
        format_set_bold(FKopf);
    }
    // Closes only if Schliessen has not run, because Schliessen sets FBuch to null. After an
    // exception part-way through, the partial file is still closed, and Schreiben then removes it.
    ~TMappe()
    {
        if (FBuch)
            workbook_close(FBuch);
    }
    lxw_worksheet* Blatt(const char* aName)
    {
        lxw_worksheet* b = workbook_add_worksheet(FBuch, aName);
        if (!b)
            throw EInOutError(QStringLiteral("Das Blatt %1 kann nicht angelegt werden.").arg(QString::fromUtf8(aName)));
        return b;
    }
    // An empty text writes no cell at all, so the cell stays blank rather than holding an empty
    // string.
    void Text(lxw_worksheet* b, int z, int s, const QString& t, lxw_format* f = nullptr)
    {
        if (!t.isEmpty())
            Pruefe(worksheet_write_string(b, static_cast<lxw_row_t>(z), static_cast<lxw_col_t>(s),
                                          t.toUtf8().constData(), f));
    }
    void Zahl(lxw_worksheet* b, int z, int s, double v, lxw_format* f = nullptr)
    {
        Pruefe(worksheet_write_number(b, static_cast<lxw_row_t>(z), static_cast<lxw_col_t>(s), v, f));
    }
    // Writes the headers in bold into columns 0, 1, 2 and so on, in the order given.
    void Kopf(lxw_worksheet* b, int z, std::initializer_list<const char*> namen)
    {
        int s = 0;
        for (const char* n : namen)
            Text(b, z, s++, QString::fromUtf8(n), FKopf);
    }
    // The range runs from A1 to the last column and row aZeilen. The column is a single letter
    // ('A' + aSpalten - 1), so this covers at most 26 columns. The callers pass the row counter
    // after their loop, e.g. 3 rotations give z = 4 and "=Umlauf!$A$1:$E$4".
    void Name(const char* aName, const char* aBlatt, int aZeilen, int aSpalten)
    {
        const QString bereich = QStringLiteral("=%1!$A$1:$%2$%3")
                                    .arg(QString::fromUtf8(aBlatt))
                                    .arg(QChar(QLatin1Char(static_cast<char>('A' + aSpalten - 1))))
                                    .arg(aZeilen);
        Pruefe(workbook_define_name(FBuch, aName, bereich.toUtf8().constData()));
    }
    void Schliessen()
    {
        // FBuch is set to null before the check, so the destructor does not close a second time
        // even when Pruefe throws.
        const lxw_error e = workbook_close(FBuch);
        FBuch = nullptr;
        Pruefe(e);
    }
    lxw_format *FDatum = nullptr, *FZeit = nullptr, *FDauer = nullptr, *FKopf = nullptr;
    lxw_format *FFDZ = nullptr, *FRZ = nullptr;

private:
    void Pruefe(lxw_error e)
    {
        if (e != LXW_NO_ERROR)
            throw EInOutError(QStringLiteral("Die Arbeitsmappe %1 kann nicht geschrieben werden: %2")
                                  .arg(FDatei, QString::fromUtf8(lxw_strerror(e))));
    }
    QString FDatei;
    lxw_workbook* FBuch = nullptr;
};

// Writes the table layout, one sheet each for rotations, shifts, legs and crews. Flug2 is not
// written here. Data starts in row 1 under the header row 0, and each sheet's row counter then
// sizes its named range.
void Tabelle(TMappe& m, const TExcelTabellen& t)
{
    lxw_worksheet* b = m.Blatt("Umlauf");
    m.Kopf(b, 0, {"Von", "ID", "Bis", "Tage", "Bemerkung"});
    int z = 1;
    for (const TExcelUmlauf& u : t.Umlauf) {
        m.Zahl(b, z, 0, u.Von, m.FDatum);
        m.Text(b, z, 1, u.ID);
        m.Zahl(b, z, 2, u.Bis, m.FDatum);
        m.Zahl(b, z, 3, u.Tage);
        m.Text(b, z, 4, u.Bemerkung);
        ++z;
    }
    m.Name("Umlauf", "Umlauf", z, 5);

    b = m.Blatt("Schicht");
    m.Kopf(b, 0, {"ID", "Tag", "BriefPickup", "Briefing", "FDZ", "RZ", "Legs"});
    z = 1;
    for (const TExcelSchicht& s : t.Schicht) {
        m.Text(b, z, 0, s.ID);
        m.Zahl(b, z, 1, s.Tag, m.FDatum);
        m.Text(b, z, 2, s.BriefPickup);
        // A time of day like FDZ beside it; an empty briefing leaves the cell empty.
        if (!s.Briefing.isEmpty())
            m.Zahl(b, z, 3, ZeitAusText(s.Briefing), m.FZeit);
        m.Zahl(b, z, 4, s.FDZ, m.FDauer);
        m.Zahl(b, z, 5, s.RZ, m.FDauer);
        m.Zahl(b, z, 6, s.Legs);
        ++z;
    }
    m.Name("Schicht", "Schicht", z, 7);

    b = m.Blatt("Flug");
    m.Kopf(b, 0,
           {"ID", "Tag", "Flugnr", "Von", "Nach", "PlanAB", "PlanAn", "Muster", "Buchung", "IstAB", "IstAn", "Landung",
            "BZW", "KZ", "Zusatz", "Bemerkung", "Leg"});
    z = 1;
    for (const TExcelFlug& f : t.Flug) {
        m.Text(b, z, 0, f.ID);
        m.Zahl(b, z, 1, f.Tag, m.FDatum);
        m.Text(b, z, 2, f.Flugnr);
        m.Text(b, z, 3, f.Von);
        m.Text(b, z, 4, f.Nach);
        m.Zahl(b, z, 5, f.PlanAB, m.FZeit);
        m.Zahl(b, z, 6, f.PlanAn, m.FZeit);
        m.Text(b, z, 7, f.Muster);
        m.Text(b, z, 8, f.Buchung);
        // Actual times are optional, and a missing one leaves its cell blank.
        if (f.IstAB)
            m.Zahl(b, z, 9, *f.IstAB, m.FZeit);
        if (f.IstAn)
            m.Zahl(b, z, 10, *f.IstAn, m.FZeit);
        m.Zahl(b, z, 11, f.Landung);
        m.Zahl(b, z, 12, f.BZW);
        m.Text(b, z, 13, f.KZ);
        m.Text(b, z, 14, f.Zusatz);
        m.Text(b, z, 15, f.Bemerkung);
        m.Zahl(b, z, 16, f.Leg);
        ++z;
    }
    m.Name("Flug", "Flug", z, 17);

    b = m.Blatt("Crew");
    m.Kopf(b, 0, {"ID", "Flugnr", "Tag", "Start", "Pos", "Vorname", "Name", "Alter", "Fkt", "Rang"});
    z = 1;
    for (const TExcelCrew& c : t.Crew) {
        m.Text(b, z, 0, c.ID);
        m.Text(b, z, 1, c.Flugnr);
        m.Zahl(b, z, 2, c.Tag, m.FDatum);
        m.Text(b, z, 3, c.Start);
        m.Text(b, z, 4, c.Pos);
        m.Text(b, z, 5, c.Vorname);
        m.Text(b, z, 6, c.Name);
        m.Text(b, z, 7, c.Alter);
        m.Text(b, z, 8, c.Fkt);
        m.Zahl(b, z, 9, c.Rang);
        ++z;
    }
    m.Name("crew", "Crew", z, 10);
}

// One narrow sheet: a rotation, below it its shifts, each with its legs and their crews.
void Smartphone(TMappe& m, const TExcelTabellen& t)
{
    // Rows are written strictly downwards. For each rotation, the nested loops search the whole
    // tables for matching rows: shifts by rotation ID, legs by ID and shift day, crews by ID, day,
    // flight number and departure (Start against Von).
    lxw_worksheet* b = m.Blatt("Einsätze");
    worksheet_set_column(b, 0, 0, 12, nullptr);
    worksheet_set_column(b, 1, 3, 14, nullptr);
    int z = 0;
    for (const TExcelUmlauf& u : t.Umlauf) {
        m.Zahl(b, z, 0, u.Von, m.FDatum);
        m.Zahl(b, z, 1, u.Bis, m.FDatum);
        m.Text(b, z, 2, u.ID, m.FKopf);
        m.Text(b, z, 3, u.Bemerkung, m.FKopf);
        ++z;
        for (const TExcelSchicht& s : t.Schicht) {
            if (s.ID != u.ID)
                continue;
            m.Zahl(b, z, 0, s.Tag, m.FDatum);
            // Gives "Pickup" or "Briefing 06:15", with the time added only when a briefing is
            // known.
            m.Text(b, z, 1, s.BriefPickup + (s.Briefing.isEmpty() ? QString() : QLatin1Char(' ') + s.Briefing));
            m.Zahl(b, z, 2, s.FDZ, m.FFDZ);
            m.Zahl(b, z, 3, s.RZ, m.FRZ);
            ++z;
            for (const TExcelFlug2& f : t.Flug2) {
                if (f.ID != s.ID || f.Tag != s.Tag)
                    continue;
                m.Text(b, z, 0, f.Flugnr);
                m.Text(b, z, 1, f.Von + QLatin1Char('-') + f.Nach);
                m.Text(b, z, 2, f.Zeiten);
                m.Text(b, z, 3, f.Muster + (f.KZ.isEmpty() ? QString() : QLatin1Char(' ') + f.KZ));
                ++z;
                // A booking takes an extra row of its own in column B, under the leg's row.
                if (!f.Buchung.isEmpty()) {
                    m.Text(b, z, 1, f.Buchung);
                    ++z;
                }
                for (const TExcelCrew& c : t.Crew) {
                    if (c.ID != f.ID || c.Tag != f.Tag || c.Flugnr != f.Flugnr || c.Start != f.Von)
                        continue;
                    m.Text(b, z, 0, c.Pos);
                    m.Text(b, z, 1, c.Name);
                    m.Text(b, z, 2, c.Vorname);
                    m.Text(b, z, 3, c.Alter);
                    ++z;
                }
            }
        }
        // Leaves an empty row between rotations.
        ++z;
    }
}

}  // namespace

TExcelExport::TExcelExport() = default;
TExcelExport::~TExcelExport() = default;

// Keeps only the base name and swaps the extension: "C:/x/plan.csv" becomes "plan.xlsx". The
// folder comes from Ordner in ZielDatei.
void TExcelExport::SetParameter(const TExportParam& aParam)
{
    TCustomExport::SetParameter(aParam);
    const QFileInfo fi(FParam.fname);
    FParam.fname = fi.completeBaseName() + QStringLiteral(".xlsx");
}

// A text without a colon is split after two characters. The result must be exactly two two-digit
// parts with hours 0–23 and minutes 0–59. For example, "0615" gives "06:15". "6:15" gives ""
// because its hour part has one digit, "2460" gives "" because 24 is out of range, and "" gives ""
// because its parts are empty.
QString TExcelExport::BriefingText(const QString& aCheckIn)
{
    QString t = aCheckIn.trimmed();
    if (!t.contains(QLatin1Char(':')))
        t = t.left(2) + QLatin1Char(':') + t.mid(2, 2);
    const QStringList teile = t.split(QLatin1Char(':'));
    bool okH = false, okM = false;
    const int h = teile.value(0).toInt(&okH);
    const int n = teile.value(1).toInt(&okM);
    if (teile.size() != 2 || teile.at(0).size() != 2 || teile.at(1).size() != 2 || !okH || !okM || h < 0 || h > 23 ||
        n < 0 || n > 59)
        return QString();
    return t;
}

// Both ages are measured to the current moment, not to the export period. A birthday of 0 or
// earlier counts as unknown.
QString TExcelExport::Alter(TDateTime aEinstellung, TDateTime aGeburtstag)
{
    if (aGeburtstag <= 0)
        return QStringLiteral("-/-");
    const TDateTime jetzt = tarv::Now();
    return QString::number(Jahre(aEinstellung, jetzt)) + QLatin1Char('/') + QString::number(Jahre(aGeburtstag, jetzt));
}

// Every duty type except flight and simulator is ignored. GetAllCrews runs before the walk, whose
// ExportCrew reads each leg's CrewListe.
void TExcelExport::ExportIt(TExportItem& aItem)
{
    if (aItem.typ != DutyType::Flug && aItem.typ != DutyType::Sim)
        return;
    if (!aItem.UmlObj)
        return;
    aItem.UmlObj->GetAllCrews();
    ExportUmlauf(aItem.UmlObj);
}

// Tage counts both ends, so the 1st to the 3rd gives 3.
void TExcelExport::ExportUmlauf(TUmlObj* aUml)
{
    TExcelUmlauf u;
    u.ID = aUml->UmlNr;
    u.Von = DateOf(aUml->Datum()->LTStart());
    u.Bis = DateOf(aUml->Datum()->LTEnde());
    u.Bemerkung = aUml->Beschreibung();
    u.Tage = static_cast<int>(u.Bis - u.Von) + 1;
    // Newest first; a second rotation of the same day stays beside the first.
    const auto pos =
        std::find_if(FTab.Umlauf.begin(), FTab.Umlauf.end(), [&u](const TExcelUmlauf& x) { return x.Von < u.Von; });
    FTab.Umlauf.insert(pos, u);
    // Layover shifts get no row, and neither do their legs.
    for (TBaseSchicht* s : aUml->SchichtList()->Items())
        if (!s->Layover())
            ExportSchicht(aUml, s);
}

// Fills the MTV and LBA values for the shift. Only the MTV values are used: FDZ and RZ are taken
// from UTC ends minus UTC starts, so a clock change inside the span does not distort the duration.
void TExcelExport::ExportSchicht(TUmlObj* aUml, TBaseSchicht* aSchicht)
{
    TMTVFDZRZ mtv;
    TLBAFDZRZ lba;
    CalcFDZRZForSchicht(aUml, aSchicht, &mtv, &lba);
    TExcelSchicht s;
    s.ID = aUml->UmlNr;
    s.Tag = DateOf(aSchicht->Datum()->LTStart());
    s.BriefPickup = QStringLiteral("Pickup");
    // The briefing time is shown only on the rotation's first shift (nr 0) and only when the
    // Pickup setting is on. The first leg's check-in is tried first, and the MTV briefing's local
    // start is the fallback when it is missing or invalid.
    if (Settings::Export::Pickup && aSchicht->nr == 0) {
        const TFlugbuchitem* erster = aSchicht->FirstFlug();
        s.Briefing = erster ? BriefingText(erster->CheckIn()) : QString();
        if (s.Briefing.isEmpty())
            s.Briefing = FormatDateTime(QStringLiteral("hh:nn"), mtv.Briefing.LTStart());
        s.BriefPickup = QStringLiteral("Briefing");
    }
    s.FDZ = mtv.FDZ.UTCEnde() - mtv.FDZ.UTCStart();
    s.RZ = mtv.RZ.UTCEnde() - mtv.RZ.UTCStart();
    s.Legs = aSchicht->Count();
    FTab.Schicht.append(s);
    for (TFlugbuchitem* f : aSchicht->Items())
        ExportFlug(s.ID, s.Tag, f);
}

// SIM takes precedence over DH in Zusatz. The plan times are UTC times of day, not local ones.
void TExcelExport::ExportFlug(const QString& aID, TDateTime aTag, const TFlugbuchitem* f)
{
    TExcelFlug r;
    r.ID = aID;
    r.Tag = aTag;
    r.Zusatz = f->Typ == DutyType::Sim ? QStringLiteral("SIM") : f->DH ? QStringLiteral("DH") : QString();
    r.Flugnr = f->FlugNr();
    r.Von = f->Von();
    r.Nach = f->Nach();
    r.Muster = f->Muster;
    r.KZ = f->KZ;
    r.Buchung = f->FormatBuchung();
    r.PlanAB = Tageszeit(f->Plan()->UTCStart());
    r.PlanAn = Tageszeit(f->Plan()->UTCEnde());
    // A time not known leaves its cell empty.
    if (f->HatIstStart())
        r.IstAB = Tageszeit(f->Ist()->UTCStart());
    if (f->HatIstLandung())
        r.IstAn = Tageszeit(f->Ist()->UTCEnde());
    r.Landung = f->Gelandet;
    r.BZW = f->BZW();
    r.Bemerkung = f->OnlyBemerkung();
    r.Leg = f->Leg();
    FTab.Flug.append(r);

    // Flug2 repeats the leg in the shape the smartphone layout needs, with both plan times joined
    // in Zeiten.
    TExcelFlug2 z;
    z.ID = aID;
    z.Tag = aTag;
    z.Flugnr = r.Flugnr;
    z.Von = r.Von;
    z.Nach = r.Nach;
    z.PlanAB = r.PlanAB;
    z.PlanAn = r.PlanAn;
    z.Muster = r.Muster;
    z.KZ = r.KZ;
    z.Buchung = r.Buchung;
    z.Bemerkung = r.Bemerkung;
    z.Zeiten = FormatDateTime(QStringLiteral("hh:nn"), r.PlanAB) + QStringLiteral(" - ") +
               FormatDateTime(QStringLiteral("hh:nn"), r.PlanAn);
    FTab.Flug2.append(z);
    ExportCrew(aID, aTag, f);
}

// A leg without a crew list adds no crew rows. Start carries the leg's departure, which the
// smartphone layout uses as part of the crew's key.
void TExcelExport::ExportCrew(const QString& aID, TDateTime aTag, const TFlugbuchitem* f)
{
    const TCrewList* liste = f->CrewListe();
    if (!liste)
        return;
    const TDateTime tag = aTag;
    for (const TCrew* c : liste->Items()) {
        TExcelCrew r;
        r.ID = aID;
        r.Tag = tag;
        r.Flugnr = f->FlugNr();
        r.Start = f->Von();
        r.Pos = c->Fkt;
        // Pos and Fkt both come from the crew's Fkt, while Rang comes from Position.
        r.Fkt = c->Fkt;
        r.Vorname = c->Vorname;
        r.Name = c->Name;
        r.Rang = c->Position;
        r.Alter = Alter(c->Einstellung, c->Geburtstag);
        FTab.Crew.append(r);
    }
}

// When the setting is empty, this writes the default folder back into the setting, so later calls
// return it unchanged.
QString TExcelExport::Ordner()
{
    if (Settings::Path::Text.isEmpty())
        Settings::Path::Text = QDir(tarv::DataRoot()).filePath(QStringLiteral("export"));
    return Settings::Path::Text;
}

QString TExcelExport::ZielDatei() const
{
    // Only the file name of FParam.fname counts, and any folder in it is ignored.
    return QDir(Ordner()).filePath(QFileInfo(FParam.fname).fileName());
}

void TExcelExport::Schreiben(const TExcelTabellen& aTab, const QString& aDatei, bool aSmartphone)
{
    const QFileInfo fi(aDatei);
    // Creates every missing folder of the target path.
    if (!QDir().mkpath(fi.absolutePath()))
        throw EInOutError(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(fi.absolutePath()));
    const QString teil = aDatei + QStringLiteral(".teil");
    // Any leftover ".teil" file from an earlier run is removed first.
    QFile::remove(teil);
    try {
        // zahlen lives from before the workbook is opened until after it is closed.
        const TCZahlen zahlen;
        TMappe m(teil);
        if (aSmartphone)
            Smartphone(m, aTab);
        else
            Tabelle(m, aTab);
        m.Schliessen();
    } catch (...) {
        QFile::remove(teil);
        throw;
    }
    // Only a closed, complete workbook replaces the target. If the rename fails, the temporary
    // file goes and the old file stays.
    if (std::rename(QFile::encodeName(teil).constData(), QFile::encodeName(aDatei).constData()) != 0) {
        QFile::remove(teil);
        throw EInOutError(QStringLiteral("Die Arbeitsmappe %1 kann nicht ersetzt werden.").arg(aDatei));
    }
}

void TExcelExport::Save()
{
    // Only the exact setting "Smartphone" selects the narrow layout; any other value writes the
    // table layout.
    Schreiben(FTab, ZielDatei(), Settings::Export::Excel == QLatin1String("Smartphone"));
}

void TExcelExport::Disconnect()
{
    // The file is already written by Save, so this only reports it.
    Info(QStringLiteral("Datei erzeugt: ") + ZielDatei());
}
