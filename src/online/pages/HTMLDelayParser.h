#pragma once
// The crew portal's delay page of one flight: up to three delay entries, put
// into the "Delay(" part of the flight's logbook entry. The page is saved as
// "Delay" + yymmdd + "_" + flight number + "_" + departure + extension, and
// the flight is found by that name.

#include "DateTime.h"
#include "HTMLParser.h"

#include <QByteArray>
#include <QString>

class THTMLDelayParser : public THTMLStatusParser {
public:
    using THTMLStatusParser::THTMLStatusParser;

    QString fDel1, fDel2, fDel3;

    // Finds the entries in the collected lines: after a "DEPT" cell whose fifth
    // line on is "DEL", the three lines after that; or the lines four after
    // "DELAY 1" and three after "DELAY 2" (two when that is a row line). False
    // when a line it needs lies beyond the last one, or when the page has none
    // of these headings (no delay page).
    bool Analyse();
    // The last stored page was a delay page that could be read (Analyse).
    bool Erkannt() const { return FErkannt; }
    // The delay text: the three entries separated by the character 6, without
    // trailing separators.
    QString DelayText() const;
    void Sammeln(const QString& aName, const QByteArray& aPage);

protected:
    void ResetData() override;
    void ParseElement(const TElementInfo& aElement) override;
    // Stores the delay in the flight the file's name names; False (nothing
    // stored) when the page holds none, the name does not begin with "Delay"
    // or no such flight is in the logbook.
    bool SaveData() override;

private:
    bool FErkannt = false;
};

// Flight number and shift date a delay file's name gives ("Delay240105_LH400_FRA.htm");
// False when the name does not begin with "Delay" or holds no date.
bool DelayDateiFlug(const QString& aFile, QString& aFlugNr, TDateTime& aTag, TDateTime aHeute);
// The in-memory reader: the delay text of a page; False when the page holds
// none that can be read.
bool DelaySeiteLesen(const QByteArray& aPage, QString& aDelay);
// The main window's delay import of one saved page; a flight that took the
// delay is shown anew (TReloadMessage). A file whose name names no flight, or
// which holds no delay page that can be read, raises EImportError naming it;
// a flight that is not in the logbook changes nothing and says nothing.
void DelayEinlesen(const QString& aFile);
