#pragma once
// The crew portal's duty-plan page of one month: every duty event on it
// becomes an import record, and the records are merged into the logbook in one
// step through the duty-plan merge. The page is recognised by the classes of
// its elements only: day-title cells "dutyplan-day-title", events
// "dutyplan-event <code>" with their "dutyplan-event-title", "location" and
// "time" elements.
//
// The days of the page lie around the month its heading names ("Dienstplan
// Mai 2024"), else the month of its file name ("dutyplan2405.html"); a page
// that names neither is taken as the month nearest to today. A page that
// names its month declares it, with the days of the neighbouring months its
// first and last week rows show (a week either side), as the period it may
// store: an event on a day outside is skipped and counted. A page whose
// day titles name weekdays that do not fit their dates ("20.05. Mo" on a
// Thursday), or whose month lies in a year no logbook holds, is refused
// whole: reading and storing raise EImportError naming the file.

#include "HTMLParser.h"
#include "ImportEinsatzplan.h"
#include "Importer.h"

#include <memory>

class THTMLParserDutyplan : public THTMLTableParser {
public:
    explicit THTMLParserDutyplan(IWebInterface* aWeb = nullptr);
    ~THTMLParserDutyplan() override;

    // The event being filled; nullptr when none is open.
    TImpFlug* ImpFlug() const { return FImpFlug.get(); }
    // What the last SaveData merged.
    const TImportEinsatzplan::TErgebnis& Ergebnis() const { return FErgebnis; }
    // The events of the page that cannot be stored, one cause each: without
    // times (other than a whole day) or without a title (flight number).
    const QStringList& Uebersprungen() const { return FUebersprungen; }

    // Reads the page into aResult without storing anything: the completed
    // events in page order, and the causes of the events skipped. A file that
    // cannot be read raises EInOutError.
    void Einlesen(const QString& aName, TImportResult& aResult);
    // The same for a page file's bytes held in memory.
    void EinlesenDaten(const QByteArray& aBytes, const QString& aName, TImportResult& aResult);

protected:
    // A new empty collector; a still open event is freed.
    void ResetData() override;
    void ParseElement(const TElementInfo& aElement) override;
    // Closes the open event and merges the collected ones into the logbook.
    bool SaveData() override;
    void NewRow() override {}

private:
    // Closes the open event and hands the completed ones to aResult.
    void Abschliessen(TImportResult& aResult);
    void NewEvent(const TElementInfo& aElement);
    void FlushEvent();
    void AddLocation(const QString& aText);
    void AddTime(const QString& aText);
    // The page's month, from its heading or its file name.
    void SetzeMonat(int aJahr, int aMonat);
    // The date of a day text "20.05" on this page.
    TDateTime Tag(const QString& aText);
    // Keeps the first day title whose weekday does not fit its date.
    void PruefeWochentag(const QString& aTitel);
    // Raises what the page gave to refuse it.
    void PruefeSeite() const;

    std::unique_ptr<TImpFlug> FImpFlug;
    const TImpFlug* FvFlug = nullptr;  // the previous event of the check: never set
    std::unique_ptr<TImportEinsatzplan> FImpEinsatzplan;
    TImportEinsatzplan::TErgebnis FErgebnis;
    QStringList FUebersprungen;
    bool FMonatFest = false;     // the month is known, or the page names none before its days
    TDateTime FMonatsMitte = 0;  // the 15th of the page's month; 0 when it names none
    TImportZeitraum FZeitraum;   // the days the page may store; none when it names no month
    QString FFehler;             // why the page is refused; empty when it is not
};

// The date of a day and month without a year ("05.01", "5.1.", "05JAN"): of
// the years around aToday's the one that puts the date nearest to aToday, so
// January days read in December belong to the next year. 0 when the text
// holds no such date.
TDateTime DayMonthNearest(const QString& aText, TDateTime aToday);

// The file import of the main window for saved duty-plan pages "dutyplan*.html".
class TDutyplanPageImporter : public IImporter {
public:
    bool Erkennt(const QString& aFile) const override;
    // A page that gives neither a duty nor an entry left out (an empty or
    // foreign file) raises EImportError naming the file.
    void Einlesen(const QString& aFile, TImportResult& aResult) override;
};
