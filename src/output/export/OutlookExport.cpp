/*
 * Exports entries as Graph events through the TKalenderZugang passed in by reference. Connect
 * signs in and resolves the chosen calendar's id from the calendar-group listing. Loeschen reads
 * every event of the period page by page and keeps in FAlt those whose category is a selected
 * export type. SaveIt posts each new entry, and Disconnect deletes the FAlt events only
 * afterwards, so old entries go only once all new ones were written. The TKalenderExportBasis
 * counters track progress for the error messages.
 */
#include "OutlookExport.h"

#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DutyType.h"
#include "KalenderZugang.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>
#include <QUrlQuery>

namespace {

QString OutlookUtcText(TDateTime aUtc)
{
    // The yyyy-mm-ddThh:nn:ss form with the T quoted as a literal; the zone is given separately,
    // either by Zeit or by an appended Z.
    return FormatDateTime(QStringLiteral("yyyy-mm-dd\"T\"hh:nn:ss"), aUtc);
}

QJsonObject Zeit(const QString& aText)
{
    // Every time sent is marked as UTC.
    QJsonObject o;
    o.insert(QStringLiteral("dateTime"), aText);
    o.insert(QStringLiteral("timeZone"), QStringLiteral("UTC"));
    return o;
}

// An appointment's start in home-base time. Graph gives it in the zone the
// appointment was made in: UTC, an IANA name or a Windows zone name. A zone
// that cannot be read leaves the time as it came.
TDateTime TerminZeit(TDateTime aZeit, const QString& aZone)
{
    // UTC times only need the conversion to home-base time.
    if (aZone == QLatin1String("UTC"))
        return UTCToLT(aZeit);
    QByteArray id = aZone.toUtf8();
    // A name Qt does not know as an IANA id is tried as a Windows zone name; an unknown name maps
    // to an empty id.
    if (!QTimeZone::isTimeZoneIdAvailable(id))
        id = QTimeZone::windowsIdToDefaultIanaId(id);
    const QTimeZone zone(id);
    if (id.isEmpty() || !zone.isValid())
        return aZeit;
    // The clock time is taken as local to that zone, converted to UTC and then to home-base time.
    const QDateTime dort(ToQDate(aZeit), ToQTime(aZeit), zone);
    return UTCToLT(FromQDateTime(dort.toUTC()));
}

// Follows a page's nextLink only on the service's own host: a link elsewhere
// would carry the token there.
QUrl Naechste(const QString& aLink, const QUrl& aBasis)
{
    const QUrl n(aLink, QUrl::StrictMode);
    // Scheme, host and port must all equal those of the first request's address.
    if (!n.isValid() || n.scheme() != aBasis.scheme() || n.host() != aBasis.host() || n.port() != aBasis.port())
        throw EKalenderFehler(
            QStringLiteral("Outlook: die Folgeseite \"%1\" liegt nicht beim Dienst.").arg(aLink.left(200)));
    return n;
}

}  // namespace

TOutlookExport::TOutlookExport(TKalenderZugang& aZugang) : FZugang(aZugang) {}
TOutlookExport::~TOutlookExport() = default;

TSeite<TKalenderEintrag> TOutlookExport::KalenderSeite(const QByteArray& aJson)
{
    const QJsonObject o = QJsonDocument::fromJson(aJson).object();
    TSeite<TKalenderEintrag> s;
    // Calendar groups and calendars share this shape: value[] with id and name, plus the next-page
    // link. Entries without an id are dropped.
    for (const QJsonValue v : o.value(QStringLiteral("value")).toArray()) {
        const QJsonObject k = v.toObject();
        const QString id = k.value(QStringLiteral("id")).toString();
        if (!id.isEmpty())
            s.Eintraege.append({id, k.value(QStringLiteral("name")).toString()});
    }
    s.Weiter = o.value(QStringLiteral("@odata.nextLink")).toString();
    return s;
}

TSeite<TGraphTermin> TOutlookExport::TerminSeite(const QByteArray& aJson)
{
    const QJsonObject o = QJsonDocument::fromJson(aJson).object();
    TSeite<TGraphTermin> s;
    for (const QJsonValue v : o.value(QStringLiteral("value")).toArray()) {
        const QJsonObject e = v.toObject();
        TGraphTermin t;
        t.ID = e.value(QStringLiteral("id")).toString();
        if (t.ID.isEmpty())
            continue;
        t.Subject = e.value(QStringLiteral("subject")).toString();
        for (const QJsonValue k : e.value(QStringLiteral("categories")).toArray())
            t.Kategorien << k.toString();
        t.Ganztag = e.value(QStringLiteral("isAllDay")).toBool();
        const QJsonObject start = e.value(QStringLiteral("start")).toObject();
        TDateTime d = 0;
        QString text = start.value(QStringLiteral("dateTime")).toString();
        // Graph writes seven decimals of a second.
        text = text.left(19);
        // An unreadable start is not assigned. Whole-day starts are already dates and skip the
        // zone conversion.
        if (TryIsoToDateTime(text, d))
            t.Start = t.Ganztag ? d : TerminZeit(d, start.value(QStringLiteral("timeZone")).toString());
        s.Eintraege.append(t);
    }
    s.Weiter = o.value(QStringLiteral("@odata.nextLink")).toString();
    return s;
}

QString TOutlookExport::ShowAs(int aTyp)
{
    // The duty-type settings choose free over busy or out-of-office; every other type is
    // out-of-office.
    switch (aTyp) {
        case DutyType::Dienstlich:
            return Settings::Export::DPAnw ? QStringLiteral("free") : QStringLiteral("busy");
        case DutyType::Urlaub:
        case DutyType::Off:
        case DutyType::Teilzeit:
        case DutyType::UnbezUrlaub:
        case DutyType::Ortstag:
            return Settings::Export::OFFAnw ? QStringLiteral("free") : QStringLiteral("oof");
        default:
            return QStringLiteral("oof");
    }
}

bool TOutlookExport::IsExportKategorie(const QString& aKategorie)
{
    // Types 1 to 25 are tried; a category matches when it equals one of their captions, and an
    // empty caption never matches.
    for (int t = 1; t < 26; ++t) {
        const QString c = ExportTypCaption(t);
        if (!c.isEmpty() && c == aKategorie)
            return true;
    }
    return false;
}

bool TOutlookExport::IsKategorieGewaehlt(const QString& k)
{
    namespace E = Settings::Export;
    const auto ist = [&k](std::initializer_list<const char*> l) {
        for (const char* c : l)
            if (k == QString::fromUtf8(c))
                return true;
        return false;
    };
    // Each export switch that is off excludes its categories; a category no switch names stays
    // selected.
    if (!E::Geb && ist({"Geburtstag"}))
        return false;
    if (!E::OFF && ist({"OFF", "Ortstag"}))
        return false;
    if (!E::SBRES && ist({"SB/RES"}))
        return false;
    if (!E::Sim && ist({"Sim", "Ausbildung"}))
        return false;
    if (!E::Sonst && ist({"Sonstiges"}))
        return false;
    if (!E::UTK && ist({"Urlaub", "Teilzeit", "Krank", "Unbez. Urlaub", "Sonderurlaub"}))
        return false;
    if (!E::Dienst && ist({"Emergency", "Dienstlich", "Medical"}))
        return false;
    return true;
}

QStringList TOutlookExport::KalenderPfad() const
{
    // Without a chosen calendar, the user's default calendar path is used.
    if (FKalID.isEmpty())
        return {QStringLiteral("me"), QStringLiteral("calendar")};
    return {QStringLiteral("me"), QStringLiteral("calendars"), FKalID};
}

QStringList TOutlookExport::GetKalender()
{
    QStringList zeilen;
    QUrl url = FZugang.Adresse({QStringLiteral("me"), QStringLiteral("calendarGroups")});
    const QUrl basis = url;
    QVector<TKalenderEintrag> gruppen;
    // The groups are collected over all pages first, then each group's calendars are listed; each
    // listing allows 100 pages. The result is a group-name line followed by one "Kalender:
    // \tname\tid" line per calendar.
    TSeitenFolge folge(QStringLiteral("Outlook"), 100);
    for (;;) {
        const auto s = KalenderSeite(QJsonDocument(FZugang.Anfrage("GET", url)).toJson(QJsonDocument::Compact));
        gruppen += s.Eintraege;
        if (!folge.Weiter(s.Weiter))
            break;
        url = Naechste(s.Weiter, basis);
    }
    for (const TKalenderEintrag& g : gruppen) {
        zeilen << g.Name;
        url = FZugang.Adresse(
            {QStringLiteral("me"), QStringLiteral("calendarGroups"), g.ID, QStringLiteral("calendars")});
        TSeitenFolge kalender(QStringLiteral("Outlook"), 100);
        for (;;) {
            const auto s = KalenderSeite(QJsonDocument(FZugang.Anfrage("GET", url)).toJson(QJsonDocument::Compact));
            for (const TKalenderEintrag& k : s.Eintraege)
                zeilen << QStringLiteral("Kalender: \t") + k.Name + QLatin1Char('\t') + k.ID;
            if (!kalender.Weiter(s.Weiter))
                break;
            // Calendar pages are checked against the groups listing's address, which has the same
            // scheme, host and port.
            url = Naechste(s.Weiter, basis);
        }
    }
    return zeilen;
}

void TOutlookExport::SetKalender(const QString& aWahl)
{
    FKalID.clear();
    if (aWahl.isEmpty())
        return;
    // aWahl is "group" or "group\tname". A calendar line such as "Kalender: \tArbeit\tID" splits
    // into three fields, and f.at(1) is the name. Under the matching group line, the first
    // calendar with that name (or the first one when no name is given) wins; the next group line
    // ends the search. When nothing matches, FKalID stays empty and the default calendar is used.
    const qsizetype tab = aWahl.indexOf(QLatin1Char('\t'));
    const QString gruppe = tab < 0 ? aWahl : aWahl.left(tab);
    const QString name = tab < 0 ? QString() : aWahl.mid(tab + 1);
    bool inGruppe = false;
    for (const QString& z : GetKalender()) {
        if (!z.contains(QLatin1Char('\t'))) {
            if (inGruppe)
                break;
            inGruppe = z == gruppe;
            continue;
        }
        const QStringList f = z.split(QLatin1Char('\t'));
        if (inGruppe && f.size() >= 3 && (name.isEmpty() || f.at(1) == name)) {
            FKalID = f.at(2);
            return;
        }
    }
}

void TOutlookExport::Connect()
{
    FZugang.Anmelden(FOnInfo);
    Info(QStringLiteral("Verbunden"));
    // The setting holds the saved choice; SetKalender lists the calendars again on each connect.
    SetKalender(Settings::Export::OutlKal);
    Info(FKalID.isEmpty() ? QStringLiteral("Kalender: Standard")
                          : QStringLiteral("Kalender: ") + Settings::Export::OutlKal);
}

void TOutlookExport::Loeschen()
{
    QStringList pfad = KalenderPfad();
    pfad << QStringLiteral("calendarView");
    QUrlQuery q;
    // The window runs from local midnight of the first day to local midnight after the last, each
    // converted to UTC and marked with Z.
    q.addQueryItem(QStringLiteral("startDateTime"), OutlookUtcText(LTToUTC(DateOf(FParam.von))) + QLatin1Char('Z'));
    q.addQueryItem(QStringLiteral("endDateTime"), OutlookUtcText(LTToUTC(DateOf(FParam.bis) + 1)) + QLatin1Char('Z'));
    q.addQueryItem(QStringLiteral("$top"), QStringLiteral("100"));
    q.addQueryItem(QStringLiteral("$select"), QStringLiteral("id,subject,categories,start,isAllDay"));
    QUrl url = FZugang.Adresse(pfad, q);
    const QUrl basis = url;
    FAlt.clear();
    // Every page before anything is changed: a listing that fails changes nothing.
    // An appointment a page lists again is one appointment.
    QVector<TGraphTermin> alle;
    QSet<QString> ids;
    TSeitenFolge folge(QStringLiteral("Outlook"), TSeitenFolge::MaxSeiten(FParam.von, FParam.bis));
    for (;;) {
        const auto s = TerminSeite(QJsonDocument(FZugang.Anfrage("GET", url)).toJson(QJsonDocument::Compact));
        for (const TGraphTermin& t : s.Eintraege)
            if (!ids.contains(t.ID)) {
                ids.insert(t.ID);
                alle.append(t);
            }
        if (!folge.Weiter(s.Weiter))
            break;
        url = Naechste(s.Weiter, basis);
    }
    // Counters are reset before sorting, so an empty calendar reports zero old entries.
    Zuruecksetzen(0);
    if (alle.isEmpty())
        return;
    Info(QStringLiteral("Durchsuche alte Flüge..."));
    Info(QStringLiteral("Anzahl: ") + QString::number(alle.size()));
    // An event belongs to the program when any of its categories is a currently selected
    // export-type caption and its start date lies in the period. The date check drops events the
    // view lists only because they overlap the window.
    for (const TGraphTermin& t : alle) {
        bool unser = false;
        for (const QString& k : t.Kategorien)
            unser = unser || (IsExportKategorie(k) && IsKategorieGewaehlt(k));
        const TDateTime tag = DateOf(t.Start);
        if (unser && tag >= DateOf(FParam.von) && tag <= DateOf(FParam.bis))
            FAlt.append(t);
    }
    Zuruecksetzen(int(FAlt.size()));
    Info(QStringLiteral("Alte Einträge: %1; sie werden gelöscht, wenn alle neuen geschrieben sind.").arg(FAlt.size()));
    Info(QStringLiteral("Suche beendet."));
}

QJsonObject TOutlookExport::TerminBody(const TExportItem& aItem)
{
    QJsonObject o;
    o.insert(QStringLiteral("subject"), aItem.asubject);
    QJsonObject body;
    body.insert(QStringLiteral("contentType"), QStringLiteral("text"));
    body.insert(QStringLiteral("content"), aItem.aBody);
    o.insert(QStringLiteral("body"), body);
    o.insert(QStringLiteral("isReminderOn"), false);
    o.insert(QStringLiteral("categories"), QJsonArray{ExportTypCaption(aItem.typ)});
    o.insert(QStringLiteral("showAs"), ShowAs(aItem.typ));
    // Equal local start and end marks a whole day.
    if (aItem.LTStart() == aItem.LTEnde()) {
        // A whole day runs from midnight to midnight.
        const TDateTime tag = DateOf(aItem.LTStart());
        o.insert(QStringLiteral("isAllDay"), true);
        o.insert(QStringLiteral("start"), Zeit(OutlookUtcText(tag)));
        o.insert(QStringLiteral("end"), Zeit(OutlookUtcText(tag + 1)));
    } else {
        o.insert(QStringLiteral("isAllDay"), false);
        o.insert(QStringLiteral("start"), Zeit(OutlookUtcText(aItem.UTCStart())));
        o.insert(QStringLiteral("end"), Zeit(OutlookUtcText(aItem.UTCEnde())));
    }
    return o;
}

void TOutlookExport::SaveIt(TExportItem& aItem)
{
    Info(ExportTypCaption(aItem.typ) + QLatin1Char(' ') +
         FormatDateTime(QStringLiteral("dd.mmm.yy - hh:nn "), aItem.LTStart()) + QStringLiteral("LT ") +
         aItem.asubject + QLatin1Char(' ') + FormatDateTime(QStringLiteral("hh:nn - dd.mmm.yy "), aItem.LTEnde()) +
         QStringLiteral("LT"));
    QStringList p = KalenderPfad();
    p << QStringLiteral("events");
    // A failed POST raises with the state added; the counter rises only after success.
    MitStand([&] { FZugang.Anfrage("POST", FZugang.Adresse(p), TerminBody(aItem)); });
    ++FNeuGeschrieben;
}

void TOutlookExport::Disconnect()
{
    // Deletions run only here, after all SaveIt calls. Each one counts, even when the event was
    // already gone (Loesche returned false).
    if (!FAlt.isEmpty()) {
        for (const TGraphTermin& t : std::as_const(FAlt)) {
            QStringList p = KalenderPfad();
            p << QStringLiteral("events") << t.ID;
            // An appointment deleted meanwhile counts as deleted.
            MitStand([&] { FZugang.Loesche(FZugang.Adresse(p)); });
            ++FAlteGeloescht;
        }
        FAlt.clear();
        Info(QStringLiteral("Gelöscht: ") + QString::number(FAlteGeloescht));
    }
    Info(QStringLiteral("Geschrieben: %1").arg(FNeuGeschrieben));
    Info(QStringLiteral("Verbindung getrennt"));
}
