#pragma once
// The crew portal's page of the roster request deadlines. Its key cells
// ("crewKey") and content cells ("crewContent") give the strike deadline, the
// fix point and the request deadline of the request month ("Aktueller
// Request-Monat", month/year); they are stored as one row of the personal
// database's table uparam: category "Requesttermine", sub-category the day
// number of the month's first day, value "KEY<TAB>content<TAB>" per deadline
// in page order (THinweisQueries::ParseRequesttermine reads it).

#include "DateTime.h"
#include "HTMLParser.h"

#include <QByteArray>
#include <QString>

class THTMLMPGParser : public THTMLStatusParser {
public:
    using THTMLStatusParser::THTMLStatusParser;

    // Sub-category and value of the collected page; False when the page names
    // no request month that is a date.
    bool Termine(QString& aSubcat, QString& aValue) const;
    void Sammeln(const QString& aName, const QByteArray& aPage);

protected:
    void ParseElement(const TElementInfo& aElement) override;
    // Stores the deadlines; True also when the page names no request month.
    bool SaveData() override;
};

// The in-memory reader: the uparam row of a page; False when it gives none.
bool RequestTermineLesen(const QByteArray& aPage, QString& aSubcat, QString& aValue);
