/*
 * Turns a BDFL duty list into imported duties, line by line. TBDFL::Lese decodes the bytes into
 * lines and hands each to one TLeser, which keeps the period's first day, the current rotation
 * number and a pending info line between calls. An EConvertError from a line becomes a line error
 * carrying its number. A dated rotation line yields one TImpFlug per 12-character block, and an
 * event line yields up to two duties timed by Planzeit. Einlesen refuses a file that adds no duty.
 */
#include "BDFL.h"

#include "CommonMyDateUtils.h"
#include "CommonUtils.h"
#include "Datumsbereich.h"
#include "Flugnummer.h"
#include "ImportText.h"
#include "ModelBaseTime.h"
#include "ModelProfil.h"
#include "ModelTyp.h"
#include "Seams.h"

#include <QFileInfo>

namespace {

class TLeser {
public:
    explicit TLeser(TImportResult& aResult) : FResult(aResult) {}

    void Zeile(const QString& aZeile)
    {
        const QString zeile = aZeile.trimmed();
        // Blank lines and lines beginning with "***" or "----" carry nothing.
        if (zeile.isEmpty() || zeile.startsWith(QLatin1String("***")) || zeile.startsWith(QLatin1String("----")))
            return;
        const QStringList felder = zeile.split(QLatin1Char(':'));
        const QString& f1 = felder[0];
        if (f1.startsWith(QLatin1String("BDFL"))) {
            Periode(felder.value(1));
            return;
        }
        if (f1.startsWith(QLatin1String("PK-NR"))) {
            // The staff number is the third piece of the first field split at single blanks; a
            // missing piece gives an empty number.
            FResult.PkNr = f1.trimmed().split(QLatin1Char(' ')).value(2).trimmed();
            return;
        }
        if (f1.startsWith(QLatin1String("UMLNR"))) {
            FUmlNr = felder.value(1).trimmed();
            return;
        }
        if (f1.startsWith(QLatin1String("BZW")))
            return;
        // The info line is held until the next three-field line. A dated line is read only when an
        // info line came before it, and the info is cleared either way, so a dated line without an
        // info line is dropped.
        if (felder.size() == 3) {
            if (f1.trimmed().isEmpty()) {
                FInfo = felder[2];
                FInfoOffen = true;
                return;
            }
            if (FInfoOffen)
                Umlauf(Tag(f1), felder[2], FInfo);
            FInfoOffen = false;
            FInfo.clear();
            return;
        }
        // The day is in field 0; the two events' codes are in fields 2 and 4, their places in 6
        // and 8, and their times in 7 and 9.
        if (felder.size() > 9) {
            Event(felder[0], felder[2], felder[6], felder[7]);
            Event(felder[0], felder[4], felder[8], felder[9]);
        }
    }

private:
    // "BDFL : 01.06.24 - 30.06.24": the first day is the year of the day texts,
    // and no duty is stored outside the period. A period in a year no logbook
    // holds, or one that ends before it starts, is a damaged line.
    void Periode(const QString& aFeld)
    {
        QStringList teile;
        for (const QString& stueck : aFeld.trimmed().split(QLatin1Char('-')))
            for (const QString& t : stueck.split(QLatin1Char(' ')))
                if (!t.isEmpty())
                    teile << t;
        if (teile.size() < 2)
            return;
        // Both days are parsed against today; the first one then serves as the reference for every
        // later day text.
        const TDateTime von = ParseDate(teile[0], tarv::Today());
        const TDateTime bis = ParseDate(teile[1], tarv::Today());
        const TImportZeitraum zeitraum{von, bis};
        if (!IstImportTag(von) || !IstImportTag(bis))
            throw EConvertError(
                QStringLiteral("Zeitraum %1 liegt nicht %2").arg(zeitraum.Text(), ImportJahreZwischen()));
        if (bis < von)
            throw EConvertError(QStringLiteral("Zeitraum %1 endet vor seinem Beginn").arg(zeitraum.Text()));
        FVon = von;
        FResult.Zeitraum = zeitraum;
    }

    // The day of a day text; one outside the years a logbook holds (a list
    // without its period line) is a damaged line.
    TDateTime Tag(const QString& aText) const
    {
        // FVon is still 0 before a period line; the check below refuses the day that results.
        const TDateTime tag = ParseDate(aText, FVon);
        if (!IstImportTag(tag))
            throw EConvertError(QStringLiteral("Tag %1 liegt nicht %2").arg(aText.trimmed(), ImportJahreZwischen()));
        return tag;
    }

    // A duty whose blocks were shifted by a damaged line holds no place, flight
    // number or text that could be stored: it is skipped and counted.
    bool Lesbar(const TImpFlug& f)
    {
        QString mangel = ImpFlugMangel(f);
        // Only rotation legs (Typ 1) need a flight number; an event takes its code as its number.
        if (mangel.isEmpty() && f.Typ == 1 && !IstFlugNummer(f.FlugNr()))
            mangel = QStringLiteral("ohne Flugnummer");
        if (mangel.isEmpty())
            return true;
        FResult.Uebersprungen << mangel;
        return false;
    }

    void Umlauf(TDateTime aTag, QString aFlug, QString aInfo)
    {
        const TImpFlug* vorher = nullptr;
        int leg = 0;
        // Blocks advance by 12 characters but each one is read 15 wide, so its arrival is the next
        // block's departure. A tail of 4 or fewer characters is ignored: 27 characters give two
        // legs and leave 3.
        while (aFlug.length() > 4) {
            auto f = std::make_unique<TImpFlug>();
            f->umlnr = FUmlNr;
            f->Typ = 1;
            f->SetSchichtDatum(aTag);
            f->SetLeg(++leg);
            f->sdep = aFlug.left(15);
            f->SInfo = aInfo.left(12);
            // vorher is the last leg that was kept, so a skipped block is never used as the
            // previous leg.
            PruefeLeg(*f, vorher);
            // Both texts are cut before the check, so a skipped block still moves the loop on.
            aFlug.remove(0, 12);
            aInfo.remove(0, 12);
            if (!Lesbar(*f))
                continue;
            vorher = f.get();
            FResult.Flights.push_back(std::move(f));
        }
    }

    static void PruefeLeg(TImpFlug& f, const TImpFlug* aVorher)
    {
        // Within a block, characters 0–2 are the departure, 3–6 the start (hhmm), 8–11 the end and
        // 12–14 the arrival.
        f.SetVon(f.sdep.left(3));
        f.SetNach(f.sdep.mid(12, 3));
        f.Plan()->SetUTCStartdatum(f.SchichtDatum());
        f.Plan()->SetUTCStartzeit(StrToZeitHHMM(f.sdep.mid(3, 4)));
        f.Plan()->SetUTCEndzeit(StrToZeitHHMM(f.sdep.mid(8, 4)));
        f.DH = f.SInfo.contains(QLatin1String("DH")) || f.SInfo.contains(QLatin1String("GT"));
        // An info beginning with "SB" gives designator SB; otherwise characters 2–3 give it, and
        // AktFlugNrPrefix when they are blank. Characters 4–8 give the number.
        QString designator =
            f.SInfo.startsWith(QLatin1String("SB")) ? QStringLiteral("SB") : f.SInfo.mid(2, 2).trimmed();
        if (designator.isEmpty())
            designator = AktFlugNrPrefix;
        f.SetFlugNr(designator + f.SInfo.mid(4, 5).trimmed());
        f.ZeitenKorrigieren(aVorher);
    }

    void Event(const QString& aTag, const QString& aCode, const QString& aOrt, const QString& aZeiten)
    {
        auto f = std::make_unique<TImpFlug>();
        f->SDuty = aCode.trimmed();
        f->Typ = ClassifyDutyCode(f->SDuty, TInputSource::BDFL);
        // Codes classified as -1 are dropped before their day is parsed, so the day text is never
        // checked.
        if (f->Typ == -1)
            return;
        const TDateTime tag = Tag(aTag);
        f->sab = aZeiten.trimmed();
        f->sdep = aOrt.trimmed();
        f->SetSchichtDatum(tag);
        f->SetPlan(TBDFL::Planzeit(aZeiten, tag).release());
        f->SetFlugNr(f->SDuty);
        if (Lesbar(*f))
            FResult.Flights.push_back(std::move(f));
    }

    TImportResult& FResult;
    TDateTime FVon = 0;
    QString FUmlNr;
    QString FInfo;
    bool FInfoOffen = false;
};

// "0730" becomes "07:30"; a blank text gives aLeer.
QString Uhrzeit(const QString& aText, const char* aLeer)
{
    const QString t = aText.trimmed();
    if (t.isEmpty())
        return QString::fromLatin1(aLeer);
    return t.left(2) + QLatin1Char(':') + t.mid(2);
}

}  // namespace

bool TBDFL::Erkennt(const QString& aFile) const
{
    const QFileInfo info(aFile);
    return info.fileName().startsWith(QLatin1String("bdfl"), Qt::CaseInsensitive) &&
           info.suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
}

void TBDFL::Einlesen(const QString& aFile, TImportResult& aResult)
{
    const size_t vorher = aResult.Flights.size();
    Lese(LeseImportDatei(aFile), aResult, aFile);
    // The counts are compared so that a result already holding duties from other files still
    // notices an empty file.
    if (aResult.Flights.size() == vorher)
        throw NichtsErkannt(aFile, QStringLiteral("keine Dienste einer BDFL-Liste"));
}

void TBDFL::Lese(const QByteArray& aBytes, TImportResult& aResult, const QString& aName)
{
    TLeser leser(aResult);
    const QStringList zeilen = ImportZeilen(ImportText(aBytes));
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        try {
            leser.Zeile(zeilen[i]);
        } catch (const EConvertError& e) {
            // Line numbers in the error start at 1.
            throw ZeilenFehler(aName, i + 1, e.Message());
        }
    }
}

std::unique_ptr<TBasetime> TBDFL::Planzeit(const QString& aZeiten, TDateTime aTag)
{
    const bool sommer = IsSommerzeit(aTag);
    // The first character of the times field is skipped. The defaults are the local day's start
    // and end in UTC, one hour apart between summer and winter time.
    const QString start = Uhrzeit(aZeiten.mid(1, 4), sommer ? "22:00" : "23:00");
    const QString ende = Uhrzeit(aZeiten.mid(6, 4), sommer ? "21:59" : "22:59");
    auto zeit = std::make_unique<TBasetime>();
    zeit->SetUTCStartdatum(aTag);
    zeit->SetUTCStartzeit(StrToZeitHHMM(start));
    zeit->SetUTCEndzeit(StrToZeitHHMM(ende));
    // The event lies on the local day aTag: both ends keep their local time of day.
    zeit->SetLTEnddatum(aTag);
    zeit->SetLTStartdatum(aTag);
    return zeit;
}
