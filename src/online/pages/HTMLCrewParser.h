#pragma once
// The crew portal's crew pages. The crew-list page of a flight becomes the
// crew list's column text (one line per table row: the row's first cell and the
// four cells after it, TAB-separated), the simulator crew page the simulator
// crew text ("SIMCR" and the page's info, then per table its first three
// cells, its first header and its fourth cell); the crew-list readers read
// them and the crew writer stores the crews.

#include "DateTime.h"
#include "HTMLParser.h"
#include "Importer.h"

#include <QByteArray>
#include <QString>

class THTMLCrewParser : public THTMLStatusParser {
public:
    using THTMLStatusParser::THTMLStatusParser;

    // The flight the page belongs to (the portal's base file name); empty: the
    // page's file name without folder and a leading "Crew".
    QString info;

    // The column text of the page walked last.
    QString CrewText() const;
    // Walks a page held in memory.
    void Sammeln(const QString& aName, const QByteArray& aPage);

protected:
    void ParseElement(const TElementInfo& aElement) override;
    // Reads the column text and stores its crews; True when a flight took one.
    bool SaveData() override;
};

class THTMLSimCrewParser_New : public THTMLTableParser {
public:
    using THTMLTableParser::THTMLTableParser;

    // The simulator duty the page belongs to; empty: the page's file name
    // without folder and a leading "SimCrew".
    QString info;

    // The simulator crew text of the page walked last.
    QString SimCrewText();
    void Sammeln(const QString& aName, const QByteArray& aPage);

protected:
    void ResetData() override;
    void ParseElement(const TElementInfo& aElement) override;
    void NewRow() override;
    bool SaveData() override;

private:
    bool FAbgeschlossen = false;  // the last table's line is collected
};

// The in-memory readers (page bytes in, crews out; nothing is written).
void CrewSeiteLesen(const QByteArray& aPage, TDateTime aHeute, TImportResult& aResult);
void SimCrewSeiteLesen(const QByteArray& aPage, const QString& aInfo, TDateTime aHeute, TImportResult& aResult);
