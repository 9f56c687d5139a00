/*
 * Turns planned duties into calendar entries (a subject, a body and a local-time span) and hands
 * each one to SaveIt of the target. ExportZeitraum drives a run: it connects, calls Loeschen,
 * loads the period's rotations, exports them in batches through ExportUmlaeufe, adds birthdays,
 * saves and disconnects. ExportIt dispatches by duty type. Flight rotations are walked shift by
 * shift into layover, briefing, currency, hotel, entry/exit and per-leg or per-shift entries. The
 * helpers set their own typ on the shared item and put it back to Flug for the next step. Rates,
 * hotels and entry/exit texts come through IExportQuellen, which is cached per airport for a batch
 * run.
 */
#include "CustomExport.h"

#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DMPriv.h"
#include "DataCrew.h"
#include "FDZRZ.h"
#include "Flugbuchitem.h"
#include "LogCategories.h"
#include "ModelAirport.h"
#include "ModelEinsatzplan.h"
#include "ModelProfil.h"
#include "ModelUmlauf.h"
#include "ModelWechselkurse.h"
#include "RepositoryLayover.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace {

const QString CRLF = QStringLiteral("\r\n");
// The length of the point-in-time entries, which span start to start + kSekunde.
constexpr TDateTime kSekunde = 1.0 / 86400.0;
constexpr TDateTime kMinute = 1.0 / 1440.0;

// Fast path for the frequent "hh:nn" text. Hours or minutes outside 0..99 fall back to
// FormatDateTime so the output matches it.
QString HHMM(TDateTime t)
{
    // As FormatDateTime writes "hh:nn", without reading the format each time.
    int stunde, minute, sekunde, ms;
    DecodeTime(t, stunde, minute, sekunde, ms);
    if (stunde < 0 || stunde > 99 || minute < 0 || minute > 99)
        return FormatDateTime(QStringLiteral("hh:nn"), t);
    // Tens and units of each part become digits, e.g. 0.4375 (10:30) gives '1','0',':','3','0'.
    const char16_t z[5] = {char16_t(u'0' + stunde / 10), char16_t(u'0' + stunde % 10), u':',
                           char16_t(u'0' + minute / 10), char16_t(u'0' + minute % 10)};
    return QString(reinterpret_cast<const QChar*>(z), 5);
}

// The aircraft type of a leg: its type, else the aircraft code of the import.
QString Flugzeugtyp(const TFlugbuchitem* f)
{
    const QString m = f->Muster.trimmed();
    return m.isEmpty() ? f->AC : m;
}

// Hours between the destination and the home base at the local date of the
// leg's current end.
double Zeitdifferenz(const TFlugbuchitem* f)
{
    return TAirport::GetTimeDiff2HB(f->Nach(), f->Aktuell()->LTEnddatum());
}

QString TimeDiffText(const TFlugbuchitem* f)
{
    const double diff = Zeitdifferenz(f);
    // A difference of 0 adds nothing, so subjects of destinations at home-base time carry no
    // suffix.
    if (diff == 0)
        return QString();
    return QStringLiteral(" TimeDiff: ") + FormatUTCOffset(diff, TNoUnit::No) + QStringLiteral(" (zu FRA)");
}

// The UTC offset of an airport in hours; 0 for a code without zone data.
double UTCOffset(const QString& aCode, TDateTime aDate)
{
    const double d = TAirport::GetAirport(aCode)->GetAirpUTCDiff(aDate);
    // Values at or below -20 give 0, e.g. -99 gives 0 while -10 is kept.
    return d <= -20 ? 0 : d;
}

bool IsFlugTyp(int t)
{
    return t == 1 || t == 3 || t == 14;
}

// Reads its answers fresh on each call. Without RepositoryLayover the hotel and entry/exit texts
// are empty, which the callers take as "no entry".
class TDbExportQuellen : public IExportQuellen {
public:
    void Wechselkurs(const QString& aIATA, QString& aCode, QString& aEuroText, QString& aWaehrText) override
    {
        // The rate object is owned here, and its texts are copied out before it is freed at the
        // end of the method.
        const std::unique_ptr<TWUK> wuk = TWUK::GetActualWuk(aIATA);
        aCode = wuk->Coalpha;
        aEuroText = wuk->EuroWaehrText();
        aWaehrText = wuk->WaehrEuroText();
    }
    QString Hotel(const QString& aIATA) override
    {
        QString s;
        if (RepositoryLayover)
            RepositoryLayover->GetHotel(aIATA, false, s);
        return s;
    }
    QString Einreise(const QString& aIATA) override
    {
        QString s;
        if (RepositoryLayover)
            RepositoryLayover->GetEinreise(aIATA, false, s);
        return s;
    }
    QString Ausreise(const QString& aIATA) override
    {
        QString s;
        if (RepositoryLayover)
            RepositoryLayover->GetAusreise(aIATA, false, s);
        return s;
    }
};

// The answers of another source kept per airport: nothing a run reads them
// for changes while it lasts.
class TQuellenSpeicher : public IExportQuellen {
public:
    // Holds a reference only, so aQuelle must outlive the cache. ExportUmlaeufe wraps the source
    // in effect when the run starts.
    explicit TQuellenSpeicher(IExportQuellen& aQuelle) : FQuelle(aQuelle) {}

    void Wechselkurs(const QString& aIATA, QString& aCode, QString& aEuroText, QString& aWaehrText) override
    {
        // The first request for a code asks the source and stores all three texts. Later requests
        // answer from the hash, and empty answers are stored too.
        auto it = FKurse.constFind(aIATA);
        if (it == FKurse.cend()) {
            TKurs k;
            FQuelle.Wechselkurs(aIATA, k.Code, k.EuroText, k.WaehrText);
            it = FKurse.insert(aIATA, k);
        }
        aCode = it->Code;
        aEuroText = it->EuroText;
        aWaehrText = it->WaehrText;
    }
    QString Hotel(const QString& aIATA) override { return Text(FHotels, aIATA, &IExportQuellen::Hotel); }
    QString Einreise(const QString& aIATA) override { return Text(FEinreise, aIATA, &IExportQuellen::Einreise); }
    QString Ausreise(const QString& aIATA) override { return Text(FAusreise, aIATA, &IExportQuellen::Ausreise); }

private:
    struct TKurs {
        QString Code, EuroText, WaehrText;
    };
    // One helper for the three text hashes. The member pointer picks which question goes to the
    // source on a miss.
    QString Text(QHash<QString, QString>& aSpeicher, const QString& aIATA,
                 QString (IExportQuellen::*aFrage)(const QString&))
    {
        auto it = aSpeicher.constFind(aIATA);
        if (it == aSpeicher.cend())
            it = aSpeicher.insert(aIATA, (FQuelle.*aFrage)(aIATA));
        return *it;
    }

    IExportQuellen& FQuelle;
    QHash<QString, TKurs> FKurse;
    QHash<QString, QString> FHotels, FEinreise, FAusreise;
};

// Rotations whose entries are read in one pass of the store.
constexpr size_t kUmlaeufeJeDurchgang = 128;
// The first batch is smaller: the crews of the next one are read meanwhile,
// and nothing is exported until its own are in.
constexpr size_t kUmlaeufeErsterDurchgang = 16;

}  // namespace

// A function-local static, built on first use and shared by every export without its own sources.
IExportQuellen& DefaultExportQuellen()
{
    static TDbExportQuellen quellen;
    return quellen;
}

QString ExportTypCaption(int aTyp)
{
    // Indices outside 0..25 give an empty caption.
    return aTyp >= 0 && aTyp < 26 ? TypCaptions[aTyp] : QString();
}

// ---- TExportItem ----

TExportItem::TExportItem(TUmlObj* aUml) : typ(aUml->Typ), UmlObj(aUml)
{
    // By default an item spans the rotation's UTC start and end.
    SetUTCStart(aUml->Datum()->UTCStart());
    SetUTCEnde(aUml->Datum()->UTCEnde());
}

void TExportItem::SetCrew(const TFlugbuchitem* aVorher, const TFlugbuchitem* aNachher)
{
    // Without a leg there is nothing to attach a crew to.
    if (!Flug)
        return;
    // The list is built with the neighbouring legs given. release() hands it over to the leg, and
    // Crewlist then points to that same list.
    Flug->SetCrewListe(RequireUmlaufStore().MonthCrewlist(aVorher, Flug, aNachher).release());
    Crewlist = Flug->CrewListe();
}

void TExportItem::SetLT(TDateTime aStart, TDateTime aEnde)
{
    // The item keeps UTC, and callers pass local times.
    FUTCStart = LTToUTC(aStart);
    FUTCEnde = LTToUTC(aEnde);
}

// ---- TCustomExport ----

TCustomExport::TCustomExport() = default;
TCustomExport::~TCustomExport() = default;

IExportQuellen& TCustomExport::Quellen() const
{
    // Without sources of its own, the export uses the process-wide database sources.
    return FQuellen ? *FQuellen : DefaultExportQuellen();
}

void TCustomExport::Info(const QString& aText) const
{
    if (FOnInfo)
        FOnInfo(aText);
}

void TCustomExport::Connect()
{
    Info(QStringLiteral("Connected."));
}

void TCustomExport::Disconnect()
{
    Info(QStringLiteral("Disconnected."));
}

void TCustomExport::ExportIt(TExportItem& aItem)
{
    // Birthday items have no rotation (UmlObj is null), so they are handled before the null check.
    if (aItem.typ == DutyType::Geburtstag) {
        ExportGeburtstag(aItem);
        return;
    }
    TUmlObj* uml = aItem.UmlObj;
    if (!uml)
        return;
    if (aItem.typ == DutyType::Flug) {
        // Crews are fetched before the loop, so each leg's CrewListe is filled when ExportEinzel
        // reads it.
        uml->GetAllCrews();
        const auto& schichten = uml->SchichtList()->Items();
        for (int i = 0; i < schichten.size(); ++i) {
            TBaseSchicht* s = schichten.at(i);
            aItem.schicht = s;
            // Reset for every shift, because the helpers below change typ on the shared item.
            aItem.typ = DutyType::Flug;
            // A layover shift yields only its one layover entry.
            if (s->Layover()) {
                ExportLayover(aItem);
                continue;
            }
            // A briefing is only written for the rotation's first shift.
            if (Settings::Export::Pickup && i == 0)
                ExportBriefing(aItem);
            if (Settings::Export::Waehr && !s->Nightstop().isEmpty())
                ExportWaehrung(aItem);
            if (Settings::Export::Hotel)
                ExportHotel(aItem);
            // The index lets the entry/exit export skip the exit for the first shift.
            if (Settings::Export::AnAb && IsLHorLCAG())
                ExportEinAusreise(aItem, i);
            // With Flug set, each leg gets its own entry; otherwise one summary entry covers the
            // whole shift.
            if (Settings::Export::Flug) {
                for (TFlugbuchitem* f : s->Items()) {
                    aItem.Flug = f;
                    aItem.Crewlist = f->CrewListe();
                    aItem.typ = DutyType::Flug;
                    ExportEinzel(aItem);
                }
            } else {
                ExportSchicht(aItem);
            }
        }
        return;
    }
    // Other rotations use their first leg, or null when they have no shift or leg.
    TBaseSchicht* erste = uml->FirstSchicht();
    aItem.Flug = erste ? erste->FirstFlug() : nullptr;
    // Simulator and training duties get their crew built without neighbouring legs.
    if (aItem.typ == DutyType::Sim || aItem.typ == DutyType::Ausbildung)
        aItem.SetCrew(nullptr, nullptr);
    // Full-day types are written from dates alone. Any other type needs a leg, and without one
    // nothing is written.
    if (IsGanztagTyp(aItem.typ))
        ExportGanztag(aItem);
    else if (aItem.Flug)
        ExportEinzel(aItem);
}

void TCustomExport::ExportUmlaeufe(const TUmlaufList& aListe, const std::function<bool(const TUmlObj&)>& aWahl,
                                   TDateTime aCrewVon, TDateTime aCrewBis)
{
    // For this run FQuellen points to a cache wrapping the current sources. TZurueck puts the old
    // pointer back on every exit, exceptions included. It is declared after speicher and is
    // destroyed before it, so FQuellen never points to a destroyed cache.
    TQuellenSpeicher speicher(Quellen());
    IExportQuellen* const vorher = FQuellen;
    FQuellen = &speicher;
    struct TZurueck {
        IExportQuellen*& Ziel;
        IExportQuellen* Wert;
        ~TZurueck() { Ziel = Wert; }
    } zurueck{FQuellen, vorher};

    // The run asks for the same destinations' time differences again and again
    // (rest times, the entries' texts) while airports, zones and profiles stay.
    TTimeDiffBatch zeitDifferenzen;
    // An empty aWahl selects every rotation.
    std::vector<TUmlObj*> gewaehlt;
    for (TUmlObj* uml : aListe.Items())
        if (!aWahl || aWahl(*uml))
            gewaehlt.push_back(uml);
    // The end of the batch that begins at aVon.
    const auto durchgangBis = [&](size_t aVon) {
        // The first batch holds 16 rotations and later ones 128, e.g. 200 chosen gives [0,16),
        // [16,144), [144,200).
        return std::min(gewaehlt.size(), aVon + (aVon == 0 ? kUmlaeufeErsterDurchgang : kUmlaeufeJeDurchgang));
    };
    // Crew handling runs only with a crew store and a non-empty range.
    const bool crews = DataCrew && aCrewBis > aCrewVon;
    // The crew rows of a batch are read on a worker while the batch before is
    // exported: the days of its rotations' entries and one more on either side,
    // within the crew range. The preload of the batch takes what it needs of them.
    const auto crewsVoraus = [&](size_t aVon) {
        const size_t bis = durchgangBis(aVon);
        // Called with the end of the last batch, where aVon ≥ bis, so nothing is started.
        if (!crews || aVon >= bis)
            return;
        TDateTime erster = 0, letzter = 0;
        for (size_t i = aVon; i < bis; ++i) {
            const TFlugBereich b = gewaehlt[i]->FlugBereich();
            erster = i == aVon ? b.Von : std::min(erster, b.Von);
            letzter = i == aVon ? b.Bis : std::max(letzter, b.Bis);
        }
        // The span is widened by a day before and after, then clipped to the crew range, e.g.
        // rotations from the 10th to the 12th give crewVon day 9 and crewBis day 14.
        const TDateTime crewVon = std::max(DateOf(aCrewVon), DateOf(erster) - 1);
        const TDateTime crewBis = std::min(DateOf(aCrewBis), DateOf(letzter) + 2);
        if (crewBis > crewVon)
            DataCrew->PreloadCrewlistenVoraus(crewVon, crewBis);
    };
    // Prefetch of the first batch's crew rows, started before the loop.
    crewsVoraus(0);
    for (size_t von = 0, bis = 0; von < gewaehlt.size(); von = bis) {
        bis = durchgangBis(von);
        std::vector<TUmlObj*> laden;
        // Only rotations without loaded entries are read, and only those are cleared after the
        // batch. Rotations that were already loaded are left as they were.
        for (size_t i = von; i < bis; ++i)
            if (!gewaehlt[i]->EintraegeGeladen())
                laden.push_back(gewaehlt[i]);
        TUmlObj::LoadFlugListen(laden);
        if (crews) {
            // A crew is found by the UTC day of its entry's planned start.
            TDateTime erster = 0, letzter = 0;
            bool leer = true;
            for (size_t i = von; i < bis; ++i) {
                for (const TFlugbuchitem* f : gewaehlt[i]->FlugList()->Items()) {
                    // Days run from the first to the last planned UTC start day of the batch's
                    // legs; leer stays true when the batch has no legs.
                    const TDateTime tag = DateOf(f->Plan()->UTCStartdatum());
                    erster = leer ? tag : std::min(erster, tag);
                    letzter = leer ? tag : std::max(letzter, tag);
                    leer = false;
                }
            }
            const TDateTime crewVon = std::max(DateOf(aCrewVon), erster);
            // letzter + 1 so the last leg's day is included in the preload.
            const TDateTime crewBis = std::min(DateOf(aCrewBis), letzter + 1);
            if (!leer && crewBis > crewVon)
                DataCrew->PreloadCrewlisten(crewVon, crewBis, false);
            crewsVoraus(bis);
        }
        for (size_t i = von; i < bis; ++i) {
            TExportItem item(gewaehlt[i]);
            ExportIt(item);
        }
        // What the batch read is let go; a later use reads it again.
        for (TUmlObj* uml : laden)
            uml->ClearLists();
    }
    // A batch without entries in the crew range left its rows unread.
    if (crews)
        DataCrew->PreloadCrewlistenVoraus(0, 0);
}

void TCustomExport::ExportEinzel(TExportItem& aItem)
{
    const TFlugbuchitem* f = aItem.Flug;
    aItem.asubject.clear();
    aItem.aBody.clear();
    // Single entries span the leg's planned local times.
    aItem.SetLT(f->Plan()->LTStart(), f->Plan()->LTEnde());
    // The subject depends on the leg's own Typ, e.g. "DH LH400 FRA-JFK". Other legs show the
    // number, plus the route only when a departure is set.
    if (IsFlugTyp(f->Typ)) {
        aItem.asubject = (f->DH ? QStringLiteral("DH ") : QString()) + f->FlugNr() + QLatin1Char(' ') + f->Von() +
                         QLatin1Char('-') + f->Nach();
    } else {
        aItem.asubject = f->FlugNr();
        if (!f->Von().isEmpty())
            aItem.asubject += QLatin1Char(' ') + f->Von() + QLatin1Char('-') + f->Nach();
    }
    aItem.asubject += TimeDiffText(f);
    // The body depends on the item's typ instead, so a non-flight item gets only the number and
    // the remark.
    if (IsFlugTyp(aItem.typ)) {
        aItem.aBody = QStringLiteral("<b>") + f->FlugNr() + QLatin1Char(' ') + f->Von() + QLatin1Char(' ') +
                      HHMM(f->Plan()->UTCStart()) + QLatin1Char(' ') + HHMM(f->Plan()->UTCEnde()) + QLatin1Char(' ') +
                      f->Nach() + QStringLiteral(" UTC ") + Flugzeugtyp(f) + QStringLiteral("</b>") + CRLF;
        if (Settings::Export::Buchung && aItem.typ == DutyType::Flug)
            aItem.aBody += QStringLiteral("Buchung: ") + f->FormatBuchung() + CRLF + CRLF;
        if (Settings::Export::Crew && aItem.Crewlist) {
            // Each member's line appended piece by piece: function and staff
            // number filled with blanks to 5 and 8 characters.
            QString& body = aItem.aBody;
            // Pads with blanks up to the width and adds none when the text is already wider, e.g.
            // ">CP" (3 characters) gets 2 blanks to reach 5.
            const auto auffuellen = [&body](qsizetype aLaenge, qsizetype aBreite) {
                for (qsizetype k = aLaenge; k < aBreite; ++k)
                    body += QLatin1Char(' ');
            };
            // Reserves about 48 characters per member so the appends rarely regrow the string.
            body.reserve(body.size() + aItem.Crewlist->Items().size() * 48);
            for (const TCrew* c : aItem.Crewlist->Items()) {
                if (c->Kommt)
                    body += QLatin1Char('>');
                body += c->Fkt;
                if (c->geht)
                    body += QLatin1Char('>');
                // The arrival and leaving markers count toward the function column's width.
                auffuellen(c->Fkt.size() + (c->Kommt ? 1 : 0) + (c->geht ? 1 : 0), 5);
                body += c->PkNr;
                auffuellen(c->PkNr.size(), 8);
                body += c->Name;
                body += QLatin1Char(' ');
                body += c->Vorname;
                body += CRLF;
            }
        }
    } else {
        aItem.aBody = f->FlugNr() + CRLF + f->Bemerkung;
    }
    SaveIt(aItem);
}

void TCustomExport::ExportSchicht(TExportItem& aItem)
{
    TBaseSchicht* s = aItem.schicht;
    aItem.asubject.clear();
    aItem.aBody.clear();
    aItem.SetLT(s->Datum()->LTStart(), s->Datum()->LTEnde());
    const auto& legs = s->Items();
    for (int i = 0; i < legs.size(); ++i) {
        const TFlugbuchitem* f = legs.at(i);
        // "DH" or two blanks, so the flight numbers of all lines line up.
        QString line = f->DH ? QStringLiteral("DH") : QStringLiteral("  ");
        line += PadRight(f->FlugNr(), 6) + QLatin1Char(' ') + f->Von() + QLatin1Char(' ') +
                HHMM(f->Plan()->UTCStart()) + QLatin1Char(' ') + HHMM(f->Plan()->UTCEnde()) + QLatin1Char(' ') +
                f->Nach() + QLatin1Char(' ') + PadRight(Flugzeugtyp(f), 4) + TimeDiffText(f);
        aItem.aBody += line + CRLF;
        // The subject chains the route, e.g. legs FRA-JFK and JFK-FRA give "FRA-JFK-FRA", followed
        // by the shift's UTC times.
        if (i == 0)
            aItem.asubject += f->Von();
        aItem.asubject += QLatin1Char('-') + f->Nach();
    }
    aItem.aBody += CRLF + QStringLiteral("Alle Zeiten in UTC.");
    aItem.asubject += QLatin1Char(' ') + HHMM(s->Datum()->UTCStart()) + QLatin1Char(' ') + HHMM(s->Datum()->UTCEnde()) +
                      QStringLiteral(" UTC");
    SaveIt(aItem);
}

void TCustomExport::ExportGanztag(TExportItem& aItem)
{
    aItem.asubject.clear();
    aItem.aBody.clear();
    const TBasetime* d = aItem.UmlObj->Datum();
    // The entry spans the rotation's local dates, and its subject is the type's caption.
    aItem.SetLT(d->LTStartdatum(), d->LTEnddatum());
    aItem.asubject = ExportTypCaption(aItem.typ);
    SaveIt(aItem);
}

void TCustomExport::ExportGeburtstag(TExportItem& aItem)
{
    // The subject comes from the caller; only the body is emptied.
    aItem.aBody.clear();
    SaveIt(aItem);
}

void TCustomExport::ExportBriefing(TExportItem& aItem)
{
    TBaseSchicht* s = aItem.schicht;
    const TFlugbuchitem* f = s->FirstFlug();
    if (!f)
        return;
    aItem.typ = DutyType::Checkin;
    const QString ci = f->CheckIn();
    TMTVFDZRZ mtv;
    TLBAFDZRZ lba;
    // Without a check-in text the briefing starts at the MTV briefing's local start. Otherwise the
    // check-in UTC text is turned into local time on the LBA briefing's date.
    CalcFDZRZForSchicht(aItem.UmlObj, s, &mtv, &lba);
    TDateTime start = 0;
    if (ci.isEmpty()) {
        start = mtv.Briefing.LTStart();
        aItem.asubject = QStringLiteral("Briefing ") + HHMM(start) + QStringLiteral(" LT");
    } else {
        start = UTCTextToLT(ci, DateOf(lba.Briefing.LTStart()));
        aItem.asubject = QStringLiteral("Checkin ") + ci + QStringLiteral("(UTC)");
    }
    aItem.SetLT(start, start + kSekunde);
    const TDateTime ab = f->Plan()->UTCStart();
    const TDateTime an = f->Plan()->UTCEnde();
    // Offsets in hours become day fractions, e.g. +2 h adds 2/24 day, so 10:00 UTC reads 12:00 LT.
    const TDateTime abLT = ab + UTCOffset(f->Von(), f->Aktuell()->LTStartdatum()) / 24.0;
    const TDateTime anLT = an + UTCOffset(f->Nach(), f->Aktuell()->LTEnddatum()) / 24.0;
    aItem.aBody = f->FlugNr() + QLatin1Char(' ') + f->Von() + QLatin1Char(' ') + HHMM(ab) + QStringLiteral(" - ") +
                  HHMM(an) + QLatin1Char(' ') + f->Nach() + QStringLiteral(" UTC") + CRLF + f->FlugNr() +
                  QLatin1Char(' ') + f->Von() + QLatin1Char(' ') + HHMM(abLT) + QStringLiteral(" - ") + HHMM(anLT) +
                  QLatin1Char(' ') + f->Nach() + QStringLiteral(" LT");
    SaveIt(aItem);
    // Put back so the shift loop continues as a flight.
    aItem.typ = DutyType::Flug;
}

void TCustomExport::ExportLayover(TExportItem& aItem)
{
    aItem.typ = DutyType::Layover;
    const TBasetime* d = aItem.schicht->Datum();
    // A layover spans the shift's local dates.
    aItem.SetLT(d->LTStartdatum(), d->LTEnddatum());
    aItem.asubject = QStringLiteral("Layover");
    aItem.aBody.clear();
    SaveIt(aItem);
    aItem.typ = DutyType::Flug;
}

void TCustomExport::ExportWaehrung(TExportItem& aItem)
{
    aItem.typ = DutyType::Waehrung;
    // Entries after a shift stack up as entry (+30 min), currency (+50), hotel (+60).
    const TDateTime start = aItem.schicht->Datum()->LTEnde() + 50 * kMinute;
    aItem.SetLT(start, start + kSekunde);
    QString code, euro, waehr;
    Quellen().Wechselkurs(aItem.schicht->Nightstop(), code, euro, waehr);
    // An invalid rate has no texts and gives no entry.
    if (code != QLatin1String("EUR") && !euro.isEmpty()) {
        aItem.asubject = QStringLiteral("Wechselkurs ") + euro;
        aItem.aBody = euro + CRLF + waehr;
        SaveIt(aItem);
    }
    aItem.typ = DutyType::Flug;
}

void TCustomExport::ExportHotel(TExportItem& aItem)
{
    aItem.typ = DutyType::Hotel;
    const QString stop = aItem.schicht->Nightstop();
    const TDateTime start = aItem.schicht->Datum()->LTEnde() + 60 * kMinute;
    aItem.SetLT(start, start + kSekunde);
    aItem.asubject = QStringLiteral("Hotel ") + stop;
    // The hotel text comes from the sources or from the shift's last leg. When it is empty, no
    // entry is written.
    if (IsLHorLCAG()) {
        aItem.aBody = Quellen().Hotel(stop);
    } else {
        const TFlugbuchitem* last = aItem.schicht->LastFlug();
        aItem.aBody = last ? last->Hotel() : QString();
    }
    if (!aItem.aBody.isEmpty())
        SaveIt(aItem);
    aItem.typ = DutyType::Flug;
}

void TCustomExport::ExportEinAusreise(TExportItem& aItem, int aIndex)
{
    TBaseSchicht* s = aItem.schicht;
    // An exit entry is written only for shifts after the first that have a leg, 60 minutes before
    // the shift's local start at its first departure.
    if (aIndex > 0 && s->FirstFlug()) {
        aItem.typ = DutyType::Ausreise;
        const TDateTime start = s->Datum()->LTStart() - 60 * kMinute;
        aItem.SetLT(start, start + kSekunde);
        aItem.asubject = QStringLiteral("Ausreise ") + s->FirstFlug()->Von();
        aItem.aBody = Quellen().Ausreise(s->FirstFlug()->Von());
        if (!aItem.aBody.isEmpty())
            SaveIt(aItem);
    }
    // The entry to the nightstop is tried for every shift, and only a non-empty text is saved.
    aItem.typ = DutyType::Einreise;
    const TDateTime start = s->Datum()->LTEnde() + 30 * kMinute;
    aItem.SetLT(start, start + kSekunde);
    aItem.asubject = QStringLiteral("Einreise ") + s->Nightstop();
    aItem.aBody = Quellen().Einreise(s->Nightstop());
    if (!aItem.aBody.isEmpty())
        SaveIt(aItem);
    aItem.typ = DutyType::Flug;
}

// ---- A whole run ----

void ExportZeitraum(TCustomExport& aTarget, const TExportParam& aParam, const TInform& aInfo)
{
    // The callback and parameters are set before Connect so its message reaches aInfo. Loeschen
    // runs before any entry is written.
    aTarget.SetOnInfo(aInfo);
    aTarget.SetParameter(aParam);
    aTarget.Connect();
    aTarget.Loeschen();
    // The end passed is the day after bis.
    const std::unique_ptr<TUmlaufList> liste =
        TEinsatzplan::AlleEinsaetzeVonBis(DateOf(aParam.von), DateOf(aParam.bis) + 1);
    {
        // The crews of the period's months (and the days around them) are
        // preloaded batch by batch; the range before is put back afterwards.
        struct TCrewScope {
            // Both left at 0 mean no range was preloaded before, and then nothing is restored.
            TDateTime sd = 0, ed = 0;
            TCrewScope()
            {
                if (DataCrew)
                    DataCrew->GetPreloadRange(sd, ed);
            }
            ~TCrewScope()
            {
                if (!DataCrew || (sd == 0 && ed == 0))
                    return;
                // A destructor must not throw, so a failure here is only logged.
                try {
                    DataCrew->PreloadCrewlisten(sd, ed, false);
                } catch (const std::exception& e) {
                    // The next reader preloads its own range; the export itself is done.
                    qCWarning(lcDb) << "Crew range not restored after the export:" << e.what();
                }
            }
        } crews;
        // The crew range runs from 6 days before von's month to 6 days after the month following
        // bis's month, e.g. 15 Mar to 20 Apr gives 23 Feb to 7 May. The closing scope restores the
        // old range before the birthdays.
        aTarget.ExportUmlaeufe(*liste, {}, StartOfTheMonth(aParam.von) - 6, IncMonth(StartOfTheMonth(aParam.bis)) + 6);
    }
    if (Settings::Export::Geb) {
        TDataPriv& priv = RequireDataPriv();
        // Each day from von to bis, both included.
        for (TDateTime tag = DateOf(aParam.von); tag <= DateOf(aParam.bis); tag += 1) {
            if (!priv.IsGeburtstag(tag))
                continue;
            TExportItem item;
            item.typ = DutyType::Geburtstag;
            // A zero-length entry at the start of the day.
            item.SetLT(tag, tag);
            item.asubject = priv.GetGeburtstag(tag);
            aTarget.ExportIt(item);
        }
    }
    // Save runs once, after all entries are written.
    aTarget.Save();
    aTarget.Disconnect();
}
