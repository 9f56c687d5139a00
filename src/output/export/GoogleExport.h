#pragma once
// The export target that writes the entries of a period as events into one of
// the user's Google calendars (Calendar API v3). The program's events carry the
// colour 9 and a private marker; an export first reads every event of the period
// (all pages), writes the new events and then deletes the marked old ones; an
// unmarked event of colour 9 (from an export before the marker) goes only when
// an entry of this run has its summary and start. A failure while reading ends
// the run before anything is deleted or written; one while writing leaves every
// old event.

#include "CustomExport.h"
#include "KalenderZugang.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class QJsonObject;

// One calendar of the user's list.
struct TKalenderEintrag {
    QString ID;
    QString Name;
};

// One event as the export needs it.
struct TGoogleEreignis {
    QString ID;
    QString Summary;
    QString Farbe;          // colorId
    bool Markiert = false;  // carries the program's private marker
    QString Start;          // start.dateTime normalised to UTC ("yyyy-MM-ddThh:mm:ssZ") or start.date
};

// One page of a list answer.
template <class T>
struct TSeite {
    QVector<T> Eintraege;
    QString Weiter;  // nextPageToken / @odata.nextLink; empty on the last page
};

class TGoogleExport : public TKalenderExportBasis {
public:
    // The marker's key among the event's private properties.
    static const QString Marker;
    // The colour of the program's events.
    static const QString Farbe;

    explicit TGoogleExport(TKalenderZugang& aZugang);  // not owned
    ~TGoogleExport() override;

    void Connect() override;
    // Reads the events of the period; the program's old ones are deleted by
    // Disconnect, after the new ones were written.
    void Loeschen() override;
    void SaveIt(TExportItem& aItem) override;
    // Deletes the old events and ends the run.
    void Disconnect() override;

    // The user's calendars, all pages.
    QVector<TKalenderEintrag> Kalender();
    // The body of the event of an entry.
    static QJsonObject EventBody(const TExportItem& aItem);
    // The start of an entry as TGoogleEreignis::Start writes it.
    static QString StartText(const TExportItem& aItem);

    // Readers of the service's answers (anything may come; missing fields stay empty).
    static TSeite<TKalenderEintrag> KalenderSeite(const QByteArray& aJson);
    static TSeite<TGoogleEreignis> EreignisSeite(const QByteArray& aJson);

    const QString& KalenderID() const { return FKalID; }

private:
    void Entferne(const TGoogleEreignis& e);

    TKalenderZugang& FZugang;
    QString FKalID;
    QVector<TGoogleEreignis> FAlt;         // the program's old events of the period, deleted at the end
    QVector<TGoogleEreignis> FUnmarkiert;  // unmarked colour-9 events of the period
};
