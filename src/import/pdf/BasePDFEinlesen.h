#pragma once
// The base of the readers of converted PDF documents. Einlesen converts the file
// and walks the document: every page in document order, and in each page its
// fonts and text elements in document order, through steps a reader overrides.
//
//   InitAnalyse                once, before the first page
//   ResetPage                  before every page, and once after the last one
//                              (a reader completes its open records there)
//   BeginPage                  after ResetPage, with the whole page before its
//                              texts are analysed (what a reader needs to know
//                              before any text, wherever it stands on the page)
//   AnalyseFont / AnalyseText  every fontspec / text element of a page, as read
//                              (TPdfFont, TPdfText)
//   SaveImports                at the end, when saving is asked for
//
// Text elements outside a page are never analysed. Overrides of InitAnalyse and
// ResetPage call the base version first.

#include "ImpFontList.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

// One text element of a page: position and size in the converter's page units
// (top grows downwards), its font id and its whole text (bold and italic parts
// included).
struct TPdfText {
    int top = 0;
    int left = 0;
    int width = 0;
    int height = 0;
    int font = -1;
    QString text;
};

// A page of the converted document: its number and its fonts and text elements
// in document order.
struct TPdfSeite {
    int number = 0;
    std::vector<std::variant<TPdfFont, TPdfText>> Teile;
};
using TPdfSeiten = std::vector<TPdfSeite>;

// A numeric attribute; aDefault when it is missing or no number.
int PdfAttribut(const QDomElement& aElement, const QString& aName, int aDefault = 0);
// A text element as read by the readers.
TPdfText PdfText(const QDomElement& aElement);
TPdfFont PdfFont(const QDomElement& aElement);

// The pages of a document: the elements "page" under its root element. Text
// elements outside a page are left out.
TPdfSeiten PdfSeiten(const QDomDocument& aDoc);
// The same straight from the converter's XML, without a DOM document; what
// LoadXMLDocument refuses raises the same EImportError. The form the converter
// writes is read by PdfSeitenSchnell, everything else by PdfSeitenStrom.
TPdfSeiten PdfSeiten(const QByteArray& aXml);
// The converter's usual XML read straight from its bytes; nothing when the
// document holds anything this reading is not sure of (CDATA, processing
// instructions, declarations, other entities, prefixed names, carriage returns,
// bytes that are not UTF-8, any error, nesting past the limit). What it gives
// equals what PdfSeitenStrom gives.
std::optional<TPdfSeiten> PdfSeitenSchnell(const QByteArray& aXml);
// The same read by Qt's XML reader in one pass, with the nesting limit before it
// and the DOM document for what the pass leaves to it; takes any document.
TPdfSeiten PdfSeitenStrom(const QByteArray& aXml);

// Two tops lie on different text rows (3 units or more apart).
bool RowChanged(int a, int b);
// Two tops differ by at least aTolerance (readers pass the text's height).
bool RowChangedBy(int a, int b, int aTolerance);
// aMore when aText is empty, else aText, a blank and aMore: a cell that the
// converter split into several text elements.
QString AppendWithBlank(const QString& aText, const QString& aMore);

class TBasePDFEinlesen {
public:
    TBasePDFEinlesen() = default;
    virtual ~TBasePDFEinlesen() = default;
    TBasePDFEinlesen(const TBasePDFEinlesen&) = delete;
    TBasePDFEinlesen& operator=(const TBasePDFEinlesen&) = delete;

    // Converts aFile (the detailed form with aDetail), analyses it and, with
    // aSave, stores what was read. A file that cannot be converted raises
    // EImportError; nothing is analysed or saved then.
    virtual void Einlesen(const QString& aFile, bool aDetail, bool aShowProgress, bool aSave);
    // Analyses the converter's XML as Einlesen does after the conversion (the
    // nesting limit and the refusal of a broken document included); raises
    // EImportError then, before anything is analysed.
    void AnalyseXml(const QByteArray& aXml);
    // Analyses an already loaded document (the step after the conversion).
    void AnalyseDocument(const QDomDocument& aDoc);
    void AnalyseDocument(TPdfSeiten aSeiten);

    const QString& Name() const { return FName; }
    const TImpFontList& Fonts() const { return FontList; }

protected:
    virtual void InitAnalyse();
    virtual void AnalyseDoc();
    virtual void AnalysePage(const TPdfSeite& aPage);
    virtual void ResetPage();
    virtual void BeginPage(const TPdfSeite& aPage);
    virtual TImpFontSpec* AnalyseFont(const TPdfFont& aFont);
    virtual void AnalyseText(const TPdfText& aText);
    virtual void SaveImports();

    // The progress of a shown import (a text and a position of 100).
    void Fortschritt(const QString& aText, int aPos) const;

    QString FName;
    bool FShowProgress = true;
    bool FDetail = false;
    TPdfSeiten Seiten;
    TImpFontList FontList;
    int Page = 0;  // number of the page being read
};
