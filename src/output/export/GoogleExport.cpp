/*
 * Writes the entries of a run as events into the Google calendar named in the settings, using the
 * shared TKalenderZugang for sign-in, addresses and requests. Connect signs in and looks up the
 * calendar's ID by its name. Loeschen reads every event of the period, page by page, and sorts
 * them into FAlt (marked) and FUnmarkiert (unmarked but of the program's colour). SaveIt posts
 * each new event and moves any matching unmarked event into FAlt, and Disconnect deletes FAlt. The
 * calls must come in that order, because FKalID and both lists are filled by the earlier steps and
 * read by the later ones.
 */
#include "GoogleExport.h"

#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "KalenderZugang.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QUrlQuery>

const QString TGoogleExport::Marker = QStringLiteral("tarvolin");
const QString TGoogleExport::Farbe = QStringLiteral("9");

namespace {

// The value must already be in UTC. The quoted T and Z are written literally, giving the instant
// form that timeMin, timeMax and dateTime take.
QString UtcText(TDateTime aUtc)
{
    return FormatDateTime(QStringLiteral("yyyy-mm-dd\"T\"hh:nn:ss\"Z\""), aUtc);
}

// The date alone, in the form of Google's whole-day "date" fields.
QString DatumText(TDateTime aTag)
{
    return FormatDateTime(QStringLiteral("yyyy-mm-dd"), aTag);
}

// A start or end object: the whole day or the instant in UTC.
QString ZeitText(const QJsonObject& o)
{
    // A whole-day event has no dateTime, only a date, which is returned as it stands.
    const QString dt = o.value(QStringLiteral("dateTime")).toString();
    if (dt.isEmpty())
        return o.value(QStringLiteral("date")).toString();
    // An offset is converted to UTC so that the text compares equal with StartText in SaveIt. A
    // value that cannot be parsed is kept as it came.
    const QDateTime d = QDateTime::fromString(dt, Qt::ISODate);
    return d.isValid() ? d.toUTC().toString(QStringLiteral("yyyy-MM-ddThh:mm:ssZ")) : dt;
}

// JSON that cannot be parsed, or that is not an object, gives an empty object. The readers then
// see no items and an empty token, which ends the paging.
QJsonObject Objekt(const QByteArray& aJson)
{
    return QJsonDocument::fromJson(aJson).object();
}

}  // namespace

TGoogleExport::TGoogleExport(TKalenderZugang& aZugang) : FZugang(aZugang) {}
TGoogleExport::~TGoogleExport() = default;

TSeite<TKalenderEintrag> TGoogleExport::KalenderSeite(const QByteArray& aJson)
{
    const QJsonObject o = Objekt(aJson);
    TSeite<TKalenderEintrag> s;
    for (const QJsonValue v : o.value(QStringLiteral("items")).toArray()) {
        const QJsonObject k = v.toObject();
        const QString id = k.value(QStringLiteral("id")).toString();
        // A calendar without an id cannot be addressed and is skipped.
        if (!id.isEmpty())
            s.Eintraege.append({id, k.value(QStringLiteral("summary")).toString()});
    }
    s.Weiter = o.value(QStringLiteral("nextPageToken")).toString();
    return s;
}

TSeite<TGoogleEreignis> TGoogleExport::EreignisSeite(const QByteArray& aJson)
{
    const QJsonObject o = Objekt(aJson);
    TSeite<TGoogleEreignis> s;
    for (const QJsonValue v : o.value(QStringLiteral("items")).toArray()) {
        const QJsonObject e = v.toObject();
        TGoogleEreignis g;
        g.ID = e.value(QStringLiteral("id")).toString();
        // An event without an id could not be deleted later, so it is left out.
        if (g.ID.isEmpty())
            continue;
        g.Summary = e.value(QStringLiteral("summary")).toString();
        g.Farbe = e.value(QStringLiteral("colorId")).toString();
        // Markiert is true only when the private properties hold Marker with the string "1",
        // exactly as EventBody writes it. Every other value counts as unmarked.
        g.Markiert = e.value(QStringLiteral("extendedProperties"))
                         .toObject()
                         .value(QStringLiteral("private"))
                         .toObject()
                         .value(Marker)
                         .toString() == QLatin1String("1");
        g.Start = ZeitText(e.value(QStringLiteral("start")).toObject());
        s.Eintraege.append(g);
    }
    s.Weiter = o.value(QStringLiteral("nextPageToken")).toString();
    return s;
}

QVector<TKalenderEintrag> TGoogleExport::Kalender()
{
    QVector<TKalenderEintrag> liste;
    QString weiter;
    // folge.Weiter decides from the token whether another request follows.
    TSeitenFolge folge(QStringLiteral("Google"), 100);
    do {
        QUrlQuery q;
        if (!weiter.isEmpty())
            q.addQueryItem(QStringLiteral("pageToken"), QString::fromLatin1(QUrl::toPercentEncoding(weiter)));
        const QJsonObject o = FZugang.Anfrage(
            "GET", FZugang.Adresse({QStringLiteral("users"), QStringLiteral("me"), QStringLiteral("calendarList")}, q));
        // The answer is turned back into bytes so that the same reader can serve both raw answers
        // and this path.
        const TSeite<TKalenderEintrag> s = KalenderSeite(QJsonDocument(o).toJson(QJsonDocument::Compact));
        liste += s.Eintraege;
        weiter = s.Weiter;
    } while (folge.Weiter(weiter));
    return liste;
}

void TGoogleExport::Connect()
{
    Info(QStringLiteral("Refresh Token"));
    FZugang.Anmelden(FOnInfo);
    Info(QStringLiteral("Read Calendars"));
    // Cleared first, so that a name not found leaves FKalID empty and the check below throws.
    FKalID.clear();
    for (const TKalenderEintrag& k : Kalender()) {
        // The first calendar, in listing order, whose name equals the setting exactly is taken. A
        // second calendar with the same name is never used.
        if (k.Name == Settings::Export::GoogleKal) {
            FKalID = k.ID;
            break;
        }
    }
    // The two messages tell apart a calendar that was never chosen and a chosen name that the
    // account no longer has.
    if (FKalID.isEmpty())
        throw EKalenderFehler(
            Settings::Export::GoogleKal.isEmpty()
                ? QStringLiteral("Es ist kein Google-Kalender gewählt. Bitte unter \"Einstellungen\", "
                                 "\"Verzeichnisse\" den Google-Kalender wählen.")
                : QStringLiteral("Im Google-Konto gibt es keinen Kalender \"%1\". Bitte unter \"Einstellungen\", "
                                 "\"Verzeichnisse\" den Google-Kalender wählen.")
                      .arg(Settings::Export::GoogleKal));
}

void TGoogleExport::Entferne(const TGoogleEreignis& e)
{
    // An event deleted meanwhile (by the user, or a run before that ended early) counts as deleted.
    const bool jetzt =
        FZugang.Loesche(FZugang.Adresse({QStringLiteral("calendars"), FKalID, QStringLiteral("events"), e.ID}));
    // The log uses the event's normalised start and its summary. Loesche's result chooses the
    // wording.
    Info(e.Start + QLatin1Char(' ') + e.Summary +
         (jetzt ? QStringLiteral(" gelöscht.") : QStringLiteral(" gelöscht (war schon entfernt).")));
}

void TGoogleExport::Loeschen()
{
    // Both lists are rebuilt on each call, so events from an earlier run on this object do not
    // carry over.
    FUnmarkiert.clear();
    FAlt.clear();
    // Every page is read before anything is changed: a listing that fails changes nothing.
    QVector<TGoogleEreignis> alle;
    QSet<QString> ids;
    QString weiter;
    TSeitenFolge folge(QStringLiteral("Google"), TSeitenFolge::MaxSeiten(FParam.von, FParam.bis));
    do {
        QUrlQuery q;
        // timeMin is local midnight of the first day and timeMax is local midnight after the last
        // day, both converted to UTC. The whole last day is therefore included, whatever the time
        // parts of von and bis are.
        q.addQueryItem(QStringLiteral("timeMin"), UtcText(LTToUTC(DateOf(FParam.von))));
        q.addQueryItem(QStringLiteral("timeMax"), UtcText(LTToUTC(DateOf(FParam.bis) + 1)));
        // singleEvents makes the service list each occurrence of a recurring event on its own,
        // with its own id.
        q.addQueryItem(QStringLiteral("singleEvents"), QStringLiteral("true"));
        q.addQueryItem(QStringLiteral("maxResults"), QStringLiteral("250"));
        if (!weiter.isEmpty())
            q.addQueryItem(QStringLiteral("pageToken"), QString::fromLatin1(QUrl::toPercentEncoding(weiter)));
        const QJsonObject o =
            FZugang.Anfrage("GET", FZugang.Adresse({QStringLiteral("calendars"), FKalID, QStringLiteral("events")}, q));
        const TSeite<TGoogleEreignis> s = EreignisSeite(QJsonDocument(o).toJson(QJsonDocument::Compact));
        // An id already seen on an earlier page is taken only once. A listing that shifts between
        // pages therefore neither deletes nor counts an event twice.
        for (const TGoogleEreignis& e : s.Eintraege)
            if (!ids.contains(e.ID)) {
                ids.insert(e.ID);
                alle.append(e);
            }
        weiter = s.Weiter;
    } while (folge.Weiter(weiter));
    // Marked events are old ones. Unmarked events are kept aside only when they have the program's
    // colour, and they go only if SaveIt matches them. Any other event of the period is left
    // alone.
    for (const TGoogleEreignis& e : alle) {
        if (e.Markiert)
            FAlt.append(e);
        else if (e.Farbe == Farbe)
            FUnmarkiert.append(e);
    }
    Zuruecksetzen(int(FAlt.size()));
    Info(QStringLiteral("Alte Einträge: %1; sie werden gelöscht, wenn alle neuen geschrieben sind.").arg(FAlt.size()));
}

QString TGoogleExport::StartText(const TExportItem& aItem)
{
    // An entry whose local start equals its end is a whole day and gives its date alone, which is
    // what ZeitText returns for a whole-day event. Any other entry gives its UTC start in
    // ZeitText's instant form.
    if (aItem.LTStart() == aItem.LTEnde())
        return DatumText(DateOf(aItem.LTStart()));
    return UtcText(aItem.UTCStart());
}

QJsonObject TGoogleExport::EventBody(const TExportItem& aItem)
{
    QJsonObject start, ende;
    // The same whole-day test as StartText, so a written event is later read back with the start
    // text that SaveIt compares against.
    if (aItem.LTStart() == aItem.LTEnde()) {
        // A whole day: Google's end date is the day after.
        start.insert(QStringLiteral("date"), DatumText(DateOf(aItem.LTStart())));
        ende.insert(QStringLiteral("date"), DatumText(DateOf(aItem.LTStart()) + 1));
    } else {
        start.insert(QStringLiteral("dateTime"), UtcText(aItem.UTCStart()));
        ende.insert(QStringLiteral("dateTime"), UtcText(aItem.UTCEnde()));
    }
    QJsonObject priv;
    // EreignisSeite reads this key back to set Markiert in a later run.
    priv.insert(Marker, QStringLiteral("1"));
    QJsonObject ext;
    ext.insert(QStringLiteral("private"), priv);
    QJsonObject o;
    o.insert(QStringLiteral("summary"), aItem.asubject);
    o.insert(QStringLiteral("description"), aItem.aBody);
    // The colour is written as well, so a run that matches by colour and summary still finds these
    // events.
    o.insert(QStringLiteral("colorId"), Farbe);
    o.insert(QStringLiteral("start"), start);
    o.insert(QStringLiteral("end"), ende);
    o.insert(QStringLiteral("extendedProperties"), ext);
    return o;
}

void TGoogleExport::SaveIt(TExportItem& aItem)
{
    Info(ExportTypCaption(aItem.typ) + QLatin1Char(' ') +
         FormatDateTime(QStringLiteral("dd.mmm.yy - hh:nn "), aItem.LTStart()) + QStringLiteral("LT ") +
         aItem.asubject + QLatin1Char(' ') + FormatDateTime(QStringLiteral("hh:nn - dd.mmm.yy "), aItem.LTEnde()) +
         QStringLiteral("LT"));
    // An unmarked event of an earlier export of this very entry goes with the old ones.
    const QString start = StartText(aItem);
    // The list is walked backwards so that removeAt does not shift the entries not yet visited.
    // Every match is moved, so duplicates of one entry all go.
    for (qsizetype i = FUnmarkiert.size() - 1; i >= 0; --i) {
        if (FUnmarkiert.at(i).Summary == aItem.asubject && FUnmarkiert.at(i).Start == start) {
            FAlt.append(FUnmarkiert.at(i));
            FUnmarkiert.removeAt(i);
            ++FAlteGefunden;
        }
    }
    MitStand([&] {
        FZugang.Anfrage("POST", FZugang.Adresse({QStringLiteral("calendars"), FKalID, QStringLiteral("events")}),
                        EventBody(aItem));
    });
    // Counted only after the request returns. A failing request throws before this line, and FAlt
    // stays untouched because deletion happens only in Disconnect.
    ++FNeuGeschrieben;
}

void TGoogleExport::Disconnect()
{
    // Deleting only after every write has succeeded means that a run ending early keeps the old
    // events.
    for (const TGoogleEreignis& e : std::as_const(FAlt)) {
        MitStand([&] { Entferne(e); });
        ++FAlteGeloescht;
    }
    // Cleared so that a further Disconnect deletes nothing again.
    FAlt.clear();
    Info(QStringLiteral("Geschrieben: %1, gelöscht: %2").arg(FNeuGeschrieben).arg(FAlteGeloescht));
    Info(QStringLiteral("Kalender exportiert"));
}
