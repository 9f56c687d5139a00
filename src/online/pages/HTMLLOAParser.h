#pragma once
// The airline's briefing page of one airport ("loaFRA.htm"): the H2 headline
// with name, codes, EM field number and variation; the first three tables, in
// this order, aircraft types with their class letters, runways ("RWY" blocks
// with a title cell and one row per approach) and alternates; a paragraph
// "Fuel: ..." and a paragraph of text blocks led by the keywords OPS, ATC, RST,
// CFR and RMK. Parse stores the briefing in the common database.

#include "HTMLParser.h"
#include "LOA.h"

#include <QByteArray>
#include <memory>

class THTMLLOAParser : public THTMLStatusParser {
public:
    using THTMLStatusParser::THTMLStatusParser;
    ~THTMLLOAParser() override;

    // The briefing read from a page's bytes (decoded as a page file), without
    // storing it.
    static std::unique_ptr<TLOA> ReadPage(const QByteArray& aBytes);

    TLOA* LOA() const { return FLOA.get(); }
    // Why a briefing read from page aName cannot be stored: it holds none of
    // the briefing's tables, fuel note or text blocks ("Die Datei "x" enthält
    // kein Briefing; ..."), or a code of its headline is no airport code
    // (IstOrtCode). Empty when it can.
    static QString Mangel(const TLOA& aLOA, const QString& aName);
    // Why the last SaveData stored nothing; empty after a stored page.
    QString Fehler() const { return FFehler; }
    // The control characters the last page's type cells and text blocks lost
    // (tab and line breaks stay: FreierText).
    int Steuerzeichen() const { return FSteuerzeichen; }

    // The headline's parts (U+00A0 counts as a blank).
    struct THeadline {
        QString Name, ICAO, IATA, Variation;
        int EmField = 0;
    };
    static THeadline ParseHeadline(const QString& aText);

protected:
    // The status reset and a new empty briefing.
    void ResetData() override;
    void ParseElement(const TElementInfo& aElement) override;
    // Stores the briefing; False for a page without headline, without any of
    // the briefing's tables, fuel note or text blocks ("... enthält kein
    // Briefing"), with a code in its headline that is no airport code
    // (IstOrtCode), or for a failed write (Fehler tells which; nothing is
    // stored then).
    bool SaveData() override;

private:
    void SetTypeCell(const QString& aCell);
    void SetRunwayCell(const QString& aText);
    void SetAlternateCell(const QString& aText);
    void SplitBlocks(const QString& aText);
    void AddBlockLines(QStringList* aBlock, const QStringList& aLines, int aFrom, int aTo);

    std::unique_ptr<TLOA> FLOA;
    QString FFehler;
    int FSteuerzeichen = 0;
};

// "LOA einlesen": one saved briefing page into the common database; the
// briefing browser reads its list anew. A page that was not stored raises
// ETarvException with the cause.
void LOAEinlesen(const QString& aFile);
