#pragma once
// The export target that writes the entries of a period as appointments into an
// Outlook calendar, over Microsoft Graph. The calendar groups are the stores; the
// choice (setting OutlKal) is a group's name, a TAB and a calendar's name, or the
// group's name alone (its first calendar). An export first reads every
// appointment of the period (all pages; a failure there ends the run before
// anything is changed), writes the new ones with their entry caption as their
// category, and then deletes the old ones whose category equals an entry caption
// of a group the user exports. A failure while writing leaves every old one.

#include "CustomExport.h"
#include "GoogleExport.h"

#include <QStringList>

// One appointment as the export needs it.
struct TGraphTermin {
    QString ID;
    QString Subject;
    QStringList Kategorien;
    TDateTime Start = 0;  // home-base local
    bool Ganztag = false;
};

class TOutlookExport : public TKalenderExportBasis {
public:
    explicit TOutlookExport(TKalenderZugang& aZugang);  // not owned
    ~TOutlookExport() override;

    void Connect() override;
    // Reads the appointments of the period; the program's old ones are deleted
    // by Disconnect, after the new ones were written.
    void Loeschen() override;
    void SaveIt(TExportItem& aItem) override;
    // Deletes the old appointments and ends the run.
    void Disconnect() override;

    // The calendars as lines: a group's name alone, then "Kalender: " TAB name TAB
    // id for each of its calendars.
    QStringList GetKalender();
    // Finds the calendar the choice names; none: the default calendar.
    void SetKalender(const QString& aWahl);
    const QString& KalenderID() const { return FKalID; }

    // Graph's busy status of an entry type (showAs).
    static QString ShowAs(int aTyp);
    // A category of the program's entries: one of the entry captions.
    static bool IsExportKategorie(const QString& aKategorie);
    // False for the caption of a group the user switched off.
    static bool IsKategorieGewaehlt(const QString& aKategorie);
    static QJsonObject TerminBody(const TExportItem& aItem);

    // Readers of the service's answers.
    static TSeite<TKalenderEintrag> KalenderSeite(const QByteArray& aJson);
    static TSeite<TGraphTermin> TerminSeite(const QByteArray& aJson);

private:
    QStringList KalenderPfad() const;

    TKalenderZugang& FZugang;
    QString FKalID;              // empty: the default calendar
    QVector<TGraphTermin> FAlt;  // the program's old appointments of the period, deleted at the end
};
