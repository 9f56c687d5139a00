#include "ICALEinlesen.h"

#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "Datumsbereich.h"
#include "ImportEinsatzplan.h"
#include "LogCategories.h"
#include "ModelAktuell.h"
#include "ModelProfil.h"
#include "ModelTyp.h"
#include "VCalendar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace {

const QString kCaption = QStringLiteral("ICAL Import");
constexpr TDateTime kMinute = 1.0 / 1440.0;

QString HHMM(TDateTime t)
{
    return FormatDateTime(QStringLiteral("hh:nn"), t);
}

QString Zeit(TDateTime t)
{
    return FormatDateTime(QStringLiteral("dd.mm.yy hh:nn"), t);
}

// A planned time of the event: UTC when flagged, else home-base local time.
TDateTime AlsUTC(const TVCalDateTime& d)
{
    return d.IsUtc() ? d.DateTime() : LTToUTC(d.DateTime());
}

// The length of an RFC 5545 duration ("P2D", "PT1H30M", "P1W"), in days; none
// for any other text (a negative one included).
std::optional<TDateTime> IcalDauer(const QString& aText)
{
    static const QRegularExpression kDauer(QStringLiteral(
        R"(^\+?P(?:(\d{1,6})W|(\d{1,6})D(?:T(?:(\d{1,7})H)?(?:(\d{1,9})M)?(?:(\d{1,9})S)?)?|T(?:(\d{1,7})H)?(?:(\d{1,9})M)?(?:(\d{1,9})S)?)$)"));
    const QRegularExpressionMatch m = kDauer.match(aText.trimmed());
    if (!m.hasMatch() || aText.trimmed().endsWith(QLatin1Char('T')))
        return std::nullopt;
    const auto zahl = [&m](int aTeil) { return m.captured(aTeil).toDouble(); };
    if (m.capturedLength(1) > 0)
        return zahl(1) * 7;
    return zahl(2) + (zahl(3) + zahl(6)) / 24.0 + (zahl(4) + zahl(7)) / 1440.0 + (zahl(5) + zahl(8)) / 86400.0;
}

// Days a whole-day event may cover: a roster's leave or days off run over a
// year at most, as the longest period an import clears. A longer one is a
// damaged end (a year typed wrong): it is skipped and counted rather than
// filling and clearing years of days.
constexpr int kMeisteGanzeTage = 366;

// A copy of aQuelle's values and its texts as a T (TIcalFlug or TImpFlug),
// without its crew.
template <class T>
std::unique_ptr<T> IcalKopie(const TIcalFlug& aQuelle)
{
    auto f = std::make_unique<T>();
    f->Assign(&aQuelle);
    f->SDuty = aQuelle.SDuty;
    f->sreq = aQuelle.sreq;
    f->sdep = aQuelle.sdep;
    f->SInfo = aQuelle.SInfo;
    return f;
}

// Whole days, and events from local midnight to a later local midnight, become
// whole local days; a duty that would end at its own start time ends a minute
// earlier.
// The number of local days the event covers: an event that ends at local
// midnight (the exclusive end of whole days, as "VALUE=DATE" gives it) covers
// every day from its start to the day before its end; any other covers one.
// More than kMeisteGanzeTage is returned as it is, for the caller to refuse.
int Normalisiere(TIcalFlug& f)
{
    TBasetime* p = f.Plan();
    const TDateTime ltStart = UTCToLT(p->UTCStart());
    const TDateTime ltEnde = UTCToLT(p->UTCEnde());
    int tage = 1;
    if (IsGanztagTyp(f.Typ) ||
        (MinutenDesTages(ltStart) == 0 && MinutenDesTages(ltEnde) == 0 && p->UTCEnde() > p->UTCStart())) {
        f.SetLeg(0);
        const TDateTime tag = DateOf(ltStart);
        if (MinutenDesTages(ltEnde) == 0 && ltEnde > tag + GanzerTag) {
            const double bis = std::round(DateOf(ltEnde) - tag);
            tage = bis <= kMeisteGanzeTage ? static_cast<int>(bis) : kMeisteGanzeTage + 1;
        }
        p->SetUTCStart(LTToUTC(tag));
        p->SetUTCEnde(LTToUTC(tag + GanzerTag));
        f.SetSchichtDatum(tag);
    } else {
        f.SetSchichtDatum(DateOf(p->UTCStart()));
        // Without its length it stays so, for ImpFlugMangel to refuse: made a
        // minute shorter, it would run over the whole day and clear the next.
        if (p->UTCEnde() <= p->UTCStart())
            return 1;
    }
    const TDateTime s = UTCToLT(p->UTCStart());
    const TDateTime e = UTCToLT(p->UTCEnde());
    if (MinutenDesTages(e) == MinutenDesTages(s))
        p->SetUTCEnde(LTToUTC(e - kMinute));
    return tage;
}

// The whole-day entry aErster (its first day made by Normalisiere) on the day
// aTage days after its own.
std::unique_ptr<TIcalFlug> FolgeTag(const TIcalFlug& aErster, int aTage)
{
    auto f = IcalKopie<TIcalFlug>(aErster);
    const TDateTime tag = DateOf(UTCToLT(aErster.Plan()->UTCStart())) + aTage;
    f->Plan()->SetUTCStart(LTToUTC(tag));
    f->Plan()->SetUTCEnde(LTToUTC(tag + GanzerTag));
    Normalisiere(*f);
    return f;
}

// The storage of a roster: the first calendar hands its entities on as they
// are read; those of any further calendar (the file is refused then) are dropped.
class TRosterStorage : public TVObjStorage {
public:
    explicit TRosterStorage(std::function<void(std::unique_ptr<TVCalEntity>)> aSink) : FSink(std::move(aSink)) {}

    std::unique_ptr<TVBaseObj> CreateChild(const QString& aType) override
    {
        auto obj = TVObjStorage::CreateChild(aType);
        if (auto* cal = dynamic_cast<TVCalendar*>(obj.get())) {
            if (FKalender++ == 0)
                cal->SetEntitySink(FSink);
            else
                cal->SetEntitySink([](std::unique_ptr<TVCalEntity>) {});
        }
        return obj;
    }

private:
    std::function<void(std::unique_ptr<TVCalEntity>)> FSink;
    int FKalender = 0;
};

}  // namespace

std::pair<TDateTime, TDateTime> IcalZeiten(const TVCalEntity& aEreignis)
{
    const TVCalDateTime& beginn = aEreignis.VDtStart;
    const TDateTime start = AlsUTC(beginn);
    if (aEreignis.VDtEnd.IsSet())
        return {start, AlsUTC(aEreignis.VDtEnd)};
    // A day's length is counted in its local days, a time's in UTC.
    if (const auto dauer = aEreignis.VDuration.IsSet() ? IcalDauer(aEreignis.VDuration.PropertyValue()) : std::nullopt)
        return {start, beginn.IstTag() && !beginn.IsUtc() ? LTToUTC(beginn.DateTime() + *dauer) : start + *dauer};
    if (beginn.IstTag())
        return {start, beginn.IsUtc() ? start + 1 : LTToUTC(beginn.DateTime() + 1)};
    return {start, start};
}

bool TICALEinlesen::Erkennt(const QString& aFile) const
{
    return aFile.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive);
}

TIcalCrewName::TIcalCrewName(const QString& aFkt, const QString& aId, const QString& aName, const QString& aVorName)
{
    const std::array<const QString*, 4> teile{&aFkt, &aId, &aName, &aVorName};
    FText.reserve(aFkt.size() + aId.size() + aName.size() + aVorName.size());
    for (int n = 0; n < 4; ++n) {
        FText += *teile[n];
        if (n < 3)
            FEnde[n] = static_cast<qint32>(FText.size());
        if (teile[n]->isNull())
            FNull |= quint8(1u << n);
    }
}

QString TIcalCrewName::Teil(int aTeil) const
{
    if (FNull & (1u << aTeil))
        return QString();
    const qsizetype von = aTeil == 0 ? 0 : FEnde[aTeil - 1];
    const qsizetype bis = aTeil == 3 ? FText.size() : FEnde[aTeil];
    if (bis == von)
        return QStringLiteral("");
    return FText.mid(von, bis - von);
}

void TIcalCrewName::SetFkt(const QString& aFkt)
{
    *this = TIcalCrewName(aFkt, id(), Name(), VorName());
}

QString TICALEinlesen::Gemeinsam(QString aText, QSet<QString>& aTexte, qsizetype aHoechstens)
{
    if (aText.isEmpty())
        return aText;
    const auto it = aTexte.constFind(aText);
    if (it != aTexte.cend())
        return *it;
    if (aTexte.size() >= aHoechstens)
        aTexte.clear();
    // Copied only when it holds more room than text or shares it.
    aText.squeeze();
    aTexte.insert(aText);
    return aText;
}

QString TICALEinlesen::Gemeinsam(QString aText)
{
    // The summaries and crews that repeat, repeat soon (a rotation's, a few
    // months' crews); the table of a decades' roster would cost more than it saves.
    return Gemeinsam(std::move(aText), FTexte, 4096);
}

QString TICALEinlesen::Code(QString aText)
{
    // Airports, categories and flight numbers are few even over decades.
    return Gemeinsam(std::move(aText), FCodes, 16384);
}

void TICALEinlesen::LeseCrew(TIcalFlug& aItem)
{
    // Its description is all in the comment and the crew afterwards; taken over
    // here, it is worked on in place instead of copied.
    QString t = std::exchange(aItem.SInfo, QString());
    t = TrimControl(t.remove(QStringLiteral("Cockpit:")));
    t = TrimControl(t.remove(QStringLiteral("Cabin:")));
    t = TrimControl(t.replace(QStringLiteral("\\,"), QStringLiteral(",")));
    t = TrimControl(t.replace(QStringLiteral("\\n"), QStringLiteral("\\")));
    const QString pkNr = Settings::User::PKNr.toUpper();
    // The member the next line without a colon belongs to (none: -1).
    qsizetype letzter = -1;
    for (QString teil : t.split(QLatin1Char('\\'))) {
        teil = TrimControl(teil);
        // An empty part (a heading removed between two line breaks) is no
        // member's duty and adds nothing.
        if (teil.isEmpty())
            continue;
        if (teil.contains(QLatin1Char(':'))) {
            const qsizetype c = teil.indexOf(QLatin1Char(':'));
            const QString fkt = TrimControl(TrimControl(teil.left(c)).remove(QLatin1Char(',')));
            QString rest = TrimControl(teil.mid(c + 1));
            const qsizetype trenn =
                rest.contains(QLatin1Char(',')) ? rest.indexOf(QLatin1Char(',')) : rest.indexOf(QLatin1Char(' '));
            const QString name = trenn >= 0 ? rest.left(trenn) : rest;
            rest = trenn >= 0 ? rest.mid(trenn + 1) : QString();
            const qsizetype auf = rest.indexOf(QLatin1Char('('));
            const QString vorname = TrimControl(auf >= 0 ? rest.left(auf) : rest);
            QString id;
            if (auf >= 0) {
                const QString hinten = rest.mid(auf + 1);
                const qsizetype zu = hinten.indexOf(QLatin1Char(')'));
                id = TrimControl(zu >= 0 ? hinten.left(zu) : hinten);
                if (IsCLH() && id.startsWith(QLatin1Char('C')))
                    id.remove(0, 1);
            }
            TIcalCrewName n(fkt, id, name, vorname);
            n.FText = Gemeinsam(std::move(n.FText));
            if (!aItem.crew)
                aItem.crew.emplace();
            letzter = aItem.crew->CrewName.size();
            aItem.crew->CrewName.push_back(std::move(n));
        } else if (letzter >= 0) {
            TIcalCrewName& m = aItem.crew->CrewName[letzter];
            if (m.id().toUpper() == pkNr && !pkNr.isEmpty() && aItem.Typ == 3 &&
                teil.contains(QLatin1String("Checker")))
                aItem.Typ = 14;
            if (teil.contains(QLatin1String("Checker")))
                m.SetFkt(QStringLiteral("CC"));
            aItem.Bemerkung += m.Fkt() + QLatin1Char(' ') + m.Name() + QLatin1Char(' ') + teil + QChar(6);
            letzter = -1;
        } else {
            aItem.Bemerkung += teil;
        }
    }
    // The description goes before the comment's last copy is made: that copy
    // may take its room.
    t = QString();
    if (aItem.Bemerkung.endsWith(QChar(6)))
        aItem.Bemerkung.chop(1);
    // Kept for as long as the roster is: without the room they grew into.
    aItem.Bemerkung.squeeze();
    if (aItem.crew)
        aItem.crew->CrewName.shrink_to_fit();
}

void TICALEinlesen::Klassifiziere(std::unique_ptr<TIcalFlug> aItem, std::vector<std::unique_ptr<TIcalFlug>>& aKept)
{
    TIcalFlug& f = *aItem;
    QString t = f.SDuty;
    if (t.contains(QLatin1String("DH"))) {
        f.DH = true;
        f.Typ = 1;
        t = TrimControl(t.mid(t.indexOf(QLatin1String("DH")) + 2));
    }
    const qsizetype doppel = t.indexOf(QLatin1Char(':'));
    const QString code = doppel >= 0 ? t.left(doppel) : t;
    const QString route = doppel >= 0 ? t.mid(doppel + 1) : QString();
    if (!route.isEmpty()) {
        const qsizetype strich = route.indexOf(QLatin1Char('-'));
        f.SetVon(Code(TrimControl(strich >= 0 ? route.left(strich) : route)));
        f.SetNach(Code(TrimControl(strich >= 0 ? route.mid(strich + 1) : QString())));
        if (f.Nach().isEmpty())
            f.SetNach(f.Von());
    } else if (!f.sdep.isEmpty()) {
        f.SetVon(Code(TrimControl(f.sdep)));
        f.SetNach(f.Von());
    }
    if (f.isDH()) {
        f.Typ = 1;
        f.DH = true;
    }
    if (f.isFlug() || f.DH) {
        f.Typ = 1;
        f.SetFlugNr(TrimControl(code));
        f.SetFlugNr(Code(f.FlugNr()));
    } else if (f.isSim()) {
        f.Typ = 3;
        f.SetFlugNr(TrimControl(code));
        f.SetFlugNr(Code(f.FlugNr()));
    } else if (f.isHotel() || f.isCheckOut()) {
        // Those of a skipped duty go with it, not to the duty before.
        if (!aKept.empty() && !FVerworfen) {
            TIcalFlug& letzter = *aKept.back();
            if (f.isHotel()) {
                const qsizetype c = f.SInfo.indexOf(QLatin1Char(':'));
                QString hotel = c >= 0 ? f.SInfo.mid(c + 1) : QString();
                hotel.replace(QStringLiteral("\\n"), QStringLiteral("\n\r"));
                // A hotel text with control characters would carry them into
                // the duty's comment: it is skipped and counted.
                if (HatSteuerzeichen(hotel, u"\n\r"))
                    FUebersprungen << QStringLiteral("mit Steuerzeichen");
                else
                    letzter.SetHotel(hotel);
            } else {
                letzter.SetCheckOut(HHMM(f.Plan()->UTCStart()));
            }
        }
        return;
    } else if (f.isCheckIn() || f.isPickUp()) {
        FCheckIn = HHMM(f.Plan()->UTCStart());
        return;
    } else {
        f.Typ = ClassifyDutyCode(code, TInputSource::ICAL);
        f.SetFlugNr(code);
        f.SetFlugNr(Code(f.FlugNr()));
        if (f.FlugNr() == QLatin1String("-") || f.FlugNr() == QLatin1String("--") || f.FlugNr() == QLatin1String("O"))
            f.Typ = -1;
    }
    if (f.Typ == -1)
        return;
    if (!FCheckIn.isEmpty()) {
        f.SetCheckIn(FCheckIn);
        FCheckIn.clear();
    }
    LeseCrew(f);
    const int tage = Normalisiere(f);
    // A day outside the years a logbook holds is no day of this roster: it
    // would make the period the import clears run over decades.
    if (!IstImportTag(f.SchichtDatum()) || !IstImportTag(DateOf(UTCToLT(f.Plan()->UTCEnde())))) {
        FVerworfen = true;
        FUebersprungen << QStringLiteral("mit Datum außerhalb %1").arg(ImportJahreText());
        return;
    }
    if (tage > kMeisteGanzeTage) {
        FVerworfen = true;
        FUebersprungen << QStringLiteral("über mehr als %1 Tage").arg(kMeisteGanzeTage);
        return;
    }
    // A ground duty keeps its day at the home base when its place is
    // unreadable (counted when it is kept); a damaged roster's flight without
    // its number or places, a duty without its length, or texts with control
    // characters, would stay in the logbook as such.
    const bool ortErsetzt = ImpOrtAufHeimatbasis(f);
    QString mangel = ImpFlugMangel(f);
    if (mangel.isEmpty() && f.crew)
        for (const TIcalCrewName& m : f.crew->CrewName)
            if (HatSteuerzeichen(m.FText)) {
                mangel = QStringLiteral("mit Steuerzeichen");
                break;
            }
    FVerworfen = !mangel.isEmpty();
    if (FVerworfen) {
        FUebersprungen << mangel;
        return;
    }
    if (ortErsetzt)
        ++FOrteErsetzt;
    aKept.push_back(std::move(aItem));
    // Leave or days off over several days: every day of them.
    for (int n = 1; n < tage; ++n)
        aKept.push_back(FolgeTag(f, n));
}

std::vector<std::unique_ptr<TIcalFlug>> TICALEinlesen::Lesen(const QString& aFile)
{
    QFile file(aFile);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(
            QStringLiteral("Die Datei %1 konnte nicht geöffnet werden: %2").arg(aFile, file.errorString()));
    TVFileLines lines(file, aFile);
    return LeseKalender(lines, aFile);
}

std::vector<std::unique_ptr<TIcalFlug>> TICALEinlesen::LesenDaten(const QByteArray& aBytes, const QString& aFile)
{
    TVFileLines lines(aBytes);
    return LeseKalender(lines, aFile);
}

std::vector<std::unique_ptr<TIcalFlug>> TICALEinlesen::LeseKalender(TVLineSource& aLines, const QString& aFile)
{
    // Each event is taken over as soon as it is read and let go: a roster of
    // decades is never held as a whole. Whether the file is taken at all is
    // known at its end only; what fails on the way is raised then, in the
    // order the checks below have.
    // Block by block: the events are taken out one after the other below, and
    // the room of those taken goes back to the read at once.
    std::deque<std::unique_ptr<TIcalFlug>> gelesen;
    FTexte.clear();
    FCodes.clear();
    int ohneBeginn = 0;
    int ohneBeginnBisFehler = -1;
    std::exception_ptr leseFehler;
    std::exception_ptr uebernahmeFehler;
    // The entry (events and to-dos counted from 1) each failure came from.
    int eintrag = 0;
    int leseEintrag = 0;
    int uebernahmeEintrag = 0;
    const auto uebernimm = [&](std::unique_ptr<TVCalEntity> aGelesen) {
        if (leseFehler)
            return;
        // The calendar kept events and to-dos only; the entity is taken as it
        // reads back from its own text.
        const QString typ = aGelesen->VType.PropertyValue();
        if (typ != QLatin1String("VEVENT") && typ != QLatin1String("VTODO"))
            return;
        ++eintrag;
        TVCalEntity e;
        try {
            e.SetRaw(aGelesen->Raw());
        } catch (...) {
            leseFehler = std::current_exception();
            leseEintrag = eintrag;
            return;
        }
        aGelesen.reset();
        if (uebernahmeFehler)
            return;
        try {
            // Without its day an entry belongs nowhere.
            if (!e.VDtStart.IsSet()) {
                ++ohneBeginn;
                return;
            }
            auto f = std::make_unique<TIcalFlug>();
            QString duty = e.VSummary.PropertyValue();
            if (duty.startsWith(QLatin1String("* ")))
                duty.remove(0, 2);
            f->SDuty = Gemeinsam(std::move(duty));
            const auto [start, ende] = IcalZeiten(e);
            f->Plan()->SetUTCStart(start);
            f->Plan()->SetUTCEnde(ende);
            if (e.VLocation.IsSet())
                f->sdep = Code(e.VLocation.PropertyValue());
            f->SInfo = e.VDescription.PropertyValue();
            f->SInfo.squeeze();
            f->sreq = Code(e.VCategories.PropertyValue());
            gelesen.push_back(std::move(f));
        } catch (...) {
            uebernahmeFehler = std::current_exception();
            uebernahmeEintrag = eintrag;
            ohneBeginnBisFehler = ohneBeginn;
        }
    };
    TRosterStorage storage(uebernimm);
    try {
        storage.ReadLines(aLines);
    } catch (const EConvertError& e) {
        // Of the same kind as before, now with the file and the line.
        throw EConvertError(
            StellenFehler(aFile, QStringLiteral("Eintrag bis Zeile %1").arg(aLines.Zeile()), e.Message()).Message());
    }

    std::vector<std::unique_ptr<TIcalFlug>> kept;
    kept.reserve(gelesen.size());
    FCheckIn.clear();
    FOhneBeginn = 0;
    FUebersprungen.clear();
    FOrteErsetzt = 0;
    FVerworfen = false;
    // A file cut short would give half a roster and delete the rest of its days.
    if (!storage.FehlendesEnde().isEmpty())
        throw EImportError(
            QStringLiteral("Die Datei \"%1\" endet vorzeitig (\"%2\" fehlt); es wurde nichts eingelesen.")
                .arg(QFileInfo(aFile).fileName(), storage.FehlendesEnde()));
    // Nothing but one calendar is a roster: an empty or foreign file holds
    // none, several calendars in one file are no roster of this reader.
    int kalender = 0;
    for (int i = 0; i < storage.Count(); ++i)
        if (dynamic_cast<TVCalendar*>(storage.Item(i)))
            ++kalender;
    if (kalender == 0)
        throw NichtsErkannt(aFile, QStringLiteral("keinen iCalendar-Dienstplan (BEGIN:VCALENDAR)"));
    if (storage.Count() != 1)
        throw EImportError(QStringLiteral("Die Datei \"%1\" enthält %2 Elemente statt eines Kalenders; es wurde "
                                          "nichts eingelesen.")
                               .arg(QFileInfo(aFile).fileName())
                               .arg(storage.Count()));
    // The program's own export lists rotations, not a roster: read back, its
    // timed entries would stay in the logbook as custom duties for good.
    if (static_cast<const TVCalendar*>(storage.Item(0))->IstEigenerExport())
        throw EImportError(
            QStringLiteral("%1 ist ein Kalender-Export dieses Programms, kein Dienstplan, und wird nicht eingelesen.")
                .arg(aFile));
    // A failure names the file and the entry it came from.
    const auto mitStelle = [&aFile](const std::exception_ptr& aFehler, int aEintrag) {
        try {
            std::rethrow_exception(aFehler);
        } catch (const EConvertError& e) {
            // Of the same kind as before, now with its place.
            throw EConvertError(
                StellenFehler(aFile, QStringLiteral("Eintrag %1").arg(aEintrag), e.Message()).Message());
        }
    };
    if (leseFehler)
        mitStelle(leseFehler, leseEintrag);
    if (uebernahmeFehler) {
        FOhneBeginn = ohneBeginnBisFehler;
        mitStelle(uebernahmeFehler, uebernahmeEintrag);
    }
    FOhneBeginn = ohneBeginn;
    // Check-in, check-out and hotel belong to the duty next to them in time,
    // and legs are numbered in the order they are flown, whatever order the
    // file lists them in; equal starts keep the file's order.
    const auto frueher = [](const auto& a, const auto& b) { return a->Plan()->UTCStart() < b->Plan()->UTCStart(); };
    std::stable_sort(gelesen.begin(), gelesen.end(), frueher);
    while (!gelesen.empty()) {
        std::unique_ptr<TIcalFlug> f = std::move(gelesen.front());
        gelesen.pop_front();
        Klassifiziere(std::move(f), kept);
    }
    FTexte.clear();
    FCodes.clear();
    // Whole days begin at local midnight now (a roster whose days began there
    // already is in order: no room is taken to sort it again).
    if (!std::is_sorted(kept.begin(), kept.end(), frueher))
        std::stable_sort(kept.begin(), kept.end(), frueher);
    return kept;
}

std::unique_ptr<TImpFlug> TIcalFlug::AlsImpFlug() const
{
    return IcalKopie<TImpFlug>(*this);
}

void TICALEinlesen::Einlesen(const QString& aFile, TImportResult& aResult)
{
    for (const auto& f : Lesen(aFile))
        aResult.Flights.push_back(f->AlsImpFlug());
    aResult.Uebersprungen << FUebersprungen;
    aResult.OrteErsetzt += FOrteErsetzt;
}

QString TICALEinlesen::Listing(const std::vector<std::unique_ptr<TIcalFlug>>& aItems)
{
    QString s;
    const QChar tab = QLatin1Char('\t');
    for (const auto& f : aItems) {
        s += QString::number(f->Typ) + tab + (f->DH ? QStringLiteral("DH ") : QString()) + f->FlugNr() + tab +
             Zeit(f->Plan()->UTCStart()) + tab + f->Von() + tab + f->Nach() + tab + Zeit(f->Plan()->UTCEnde()) + tab;
        if (!f->CheckIn().isEmpty())
            s += QStringLiteral("Checkin: ") + f->CheckIn() + tab;
        if (!f->Hotel().isEmpty())
            s += QStringLiteral("Hotel: ") + f->Hotel() + tab;
        if (!f->CheckOut().isEmpty())
            s += QStringLiteral("Checkout: ") + f->CheckOut() + tab;
        s += QLatin1Char('\n');
        if (f->crew)
            for (const auto& m : f->crew->CrewName)
                s += m.Fkt() + tab + m.id() + tab + m.Name() + tab + m.VorName() + QLatin1Char('\n');
    }
    return s;
}

void TICALEinlesen::SchreibeListing(const QString& aFile, const std::vector<std::unique_ptr<TIcalFlug>>& aItems)
{
    // The listing serves checking by eye. It goes into the program's temp folder:
    // a file of that name beside the user's roster is the user's, not ours.
    if (TempDir.isEmpty() || !QDir().mkpath(TempDir)) {
        qCWarning(lcDb) << "Listing of the iCalendar import not written: no temp folder";
        return;
    }
    QSaveFile listing(QDir(TempDir).filePath(QFileInfo(aFile).completeBaseName() + QStringLiteral(".txt")));
    const QByteArray text = Listing(aItems).toUtf8();
    if (!listing.open(QIODevice::WriteOnly) || listing.write(text) != text.size() || !listing.commit())
        qCWarning(lcDb) << "Listing of the iCalendar import not written:" << listing.fileName()
                        << listing.errorString();
}

void TICALEinlesen::Importiere(const QString& aFile)
{
    std::vector<std::unique_ptr<TIcalFlug>> items = Lesen(aFile);
    QString uebersprungen;
    if (FOhneBeginn == 1)
        uebersprungen = QStringLiteral("\n1 Eintrag ohne lesbaren Beginn (DTSTART) wurde übersprungen.");
    else if (FOhneBeginn > 1)
        uebersprungen =
            QStringLiteral("\n%1 Einträge ohne lesbaren Beginn (DTSTART) wurden übersprungen.").arg(FOhneBeginn);
    if (items.empty()) {
        ShowInfo(QStringLiteral("In %1 steht kein Dienst, der eingelesen werden kann.").arg(aFile) + uebersprungen +
                     ImportNachtrag(FUebersprungen, FOrteErsetzt),
                 kCaption);
        return;
    }

    // A folder that cannot take the listing does not stop the import.
    SchreibeListing(aFile, items);

    // "FX" entries are neither stored nor the entry the next one is chained to.
    // The period runs from the first kept entry's local day to the latest local
    // end among them.
    std::vector<TImportEinsatzplan::TLegMitCrew> legs;
    std::vector<std::unique_ptr<TImpCrew>> crews;
    TDateTime von = DateOf(UTCToLT(items.front()->Plan()->UTCStart()));
    TDateTime bis = von;
    for (const auto& f : items) {
        von = std::min(von, DateOf(UTCToLT(f->Plan()->UTCStart())));
        bis = std::max(bis, DateOf(UTCToLT(f->Plan()->UTCEnde())));
        if (f->FlugNr() == QLatin1String("FX"))
            continue;
        TImpCrew* crew = nullptr;
        if (f->crew) {
            crews.push_back(std::make_unique<TImpCrew>());
            crew = crews.back().get();
            for (const auto& m : f->crew->CrewName) {
                auto name = std::make_unique<TImpCrewName>();
                name->Fkt = m.Fkt();
                name->id = m.id();
                name->Name = m.Name();
                name->VorName = m.VorName();
                crew->CrewName.push_back(std::move(name));
            }
        }
        legs.push_back({f.get(), crew});
    }
    if (!legs.empty()) {
        const TImportEinsatzplan::TErgebnis ergebnis = TImportEinsatzplan::SaveLegs(legs, von, bis);
        FUebersprungen << ergebnis.Uebersprungen;
        GAktuell().MarkModified(legs.front().Leg->Plan()->UTCStart());
    }
    ShowInfo(QStringLiteral("Import beendet") + uebersprungen + ImportNachtrag(FUebersprungen, FOrteErsetzt), kCaption);
}
