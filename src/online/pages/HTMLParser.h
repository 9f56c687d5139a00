#pragma once
// The base of every page parser. A parser walks one saved portal page element
// by element (ParseElement), collects what it recognises and stores it at the
// end (SaveData); Parse returns what SaveData returned.

#include "MyIEParser.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class IWebInterface;

class THTMLParser {
public:
    // aWeb: the logged-in browser of a portal run, or nullptr (file imports).
    // Pages are walked from their file either way; no browser is needed.
    explicit THTMLParser(IWebInterface* aWeb = nullptr);
    virtual ~THTMLParser();
    THTMLParser(const THTMLParser&) = delete;
    THTMLParser& operator=(const THTMLParser&) = delete;

    // ResetData, then every element of the file to ParseElement, then SaveData.
    // A file that cannot be read raises EInOutError before anything is stored.
    bool Parse(const QString& aName);

    IWebInterface* Web() const { return fWeb; }
    // The parser's own ParseElement (the most derived one).
    TNotifyParseElement OnParseElement();

protected:
    virtual void ParseElement(const TElementInfo& aElement) = 0;
    virtual bool SaveData() = 0;
    // Clears the file name.
    virtual void ResetData();
    // Resets and walks the file without storing anything.
    void Walk(const QString& aName);
    // The same for a page file's bytes held in memory; aName names the page.
    void WalkBytes(const QByteArray& aBytes, const QString& aName);

    IWebInterface* fWeb = nullptr;
    QString fName;
};

// A parser that counts tables, rows and columns and collects lines.
class THTMLStatusParser : public THTMLParser {
public:
    using THTMLParser::THTMLParser;

protected:
    // A new empty line list, the counters at 0.
    void ResetData() override;

    int fScanTable = 0;
    int fScanRow = 0;
    int fScanCol = 0;
    QStringList fSL;
};

// A parser that collects the cells of the current table row.
class THTMLTableParser : public THTMLStatusParser {
public:
    using THTMLStatusParser::THTMLStatusParser;

protected:
    // The status reset, and no row, headers or title left from an earlier page.
    void ResetData() override;
    // The table bookkeeping: a TABLE evaluates the row so far (NewRow) and
    // clears title, row and headers; a TR evaluates the row and clears it.
    // Cells are collected by the descendants.
    void ParseElement(const TElementInfo& aElement) override;
    // Called whenever a row or a table begins, before the collected row goes.
    virtual void NewRow() = 0;

    QStringList FData;       // cell texts of the current row
    QStringList FColHeader;  // header texts of the current table
    QString fTable;          // title of the current table
};
