/*
 * Base classes of the page parsers. Parse calls Walk, which resets, sets the name and feeds every
 * element through OnParseElement to the virtual ParseElement; Parse then returns what SaveData
 * returns. Each ResetData calls its base first. The table parser calls NewRow at each TABLE and TR
 * so the row before is evaluated.
 */
#include "HTMLParser.h"

THTMLParser::THTMLParser(IWebInterface* aWeb) : fWeb(aWeb) {}

THTMLParser::~THTMLParser() = default;

TNotifyParseElement THTMLParser::OnParseElement()
{
    // The lambda captures this and dispatches virtually, so it must not outlive the parser.
    return [this](const TElementInfo& aElement) { ParseElement(aElement); };
}

void THTMLParser::ResetData()
{
    fName.clear();
}

void THTMLParser::Walk(const QString& aName)
{
    // Reset comes first because the base ResetData clears fName.
    ResetData();
    fName = aName;
    TMyIEParser walker;
    walker.OnElement = OnParseElement();
    walker.Parsefile(fName);
}

void THTMLParser::WalkPage(const QString& aName, const QByteArray& aPage)
{
    ResetData();
    fName = aName;
    TMyIEParser walker;
    walker.OnElement = OnParseElement();
    walker.ParseText(TMyIEParser::DecodePage(aPage));
}

bool THTMLParser::Parse(const QString& aName)
{
    Walk(aName);
    return SaveData();
}

void THTMLStatusParser::ResetData()
{
    THTMLParser::ResetData();
    fSL.clear();
    fScanTable = 0;
    fScanRow = 0;
    fScanCol = 0;
}

void THTMLTableParser::ResetData()
{
    THTMLStatusParser::ResetData();
    FData.clear();
    FColHeader.clear();
    fTable.clear();
}

void THTMLTableParser::ParseElement(const TElementInfo& aElement)
{
    // NewRow runs before clearing, so the previous table's last row is still evaluated with its
    // title and headers.
    if (TMyIEParser::IsTable(aElement)) {
        NewRow();
        fTable.clear();
        FData.clear();
        FColHeader.clear();
    }
    if (TMyIEParser::IsTableRow(aElement)) {
        NewRow();
        FData.clear();
    }
}
