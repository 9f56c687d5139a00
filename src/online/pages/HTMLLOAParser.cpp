/*
 * Reads one airport briefing page into a TLOA and stores it. The walker hands each element to
 * ParseElement, which uses the inherited table, row and column counters to send cells to the right
 * part of the briefing: table 1 holds types, table 2 runways and table 3 alternates. The H2
 * headline goes through ParseHeadline, and paragraphs supply the fuel note and the keyword blocks.
 * SaveData checks the result with the headline test and Mangel, writes it with Speichern and keeps
 * any reason for failure in FFehler, which LOAEinlesen raises. ReadPage runs the same walk on
 * bytes but never calls SaveData.
 */
#include "HTMLLOAParser.h"

#include "CommonExceptions.h"
#include "CommonUtils.h"
#include "Importer.h"
#include "LOAList.h"
#include "Ortscode.h"

#include <QFileInfo>

namespace {

// The text up to the delimiter, removed from s with the delimiter; without the
// delimiter all of s, which becomes empty.
QString CutOff(QString& s, QChar aDelimiter)
{
    // Example: s = "EDDF/FRA x" with '/' returns "EDDF" and leaves "FRA x" in s.
    const qsizetype at = s.indexOf(aDelimiter);
    QString part;
    if (at < 0) {
        part = s;
        s.clear();
    } else {
        part = s.left(at);
        s.remove(0, at + 1);
    }
    return part;
}

// The order must match the lists array in SplitBlocks, because index k of a keyword picks the list
// its block goes to.
const QStringList& BlockKeywords()
{
    static const QStringList keys{QStringLiteral("OPS"), QStringLiteral("ATC"), QStringLiteral("RST"),
                                  QStringLiteral("CFR"), QStringLiteral("RMK")};
    return keys;
}

}  // namespace

THTMLLOAParser::~THTMLLOAParser() = default;

// A throwaway parser with no file name; FLOA is moved out so the briefing outlives the parser.
std::unique_ptr<TLOA> THTMLLOAParser::ReadPage(const QByteArray& aBytes)
{
    THTMLLOAParser parser;
    parser.ResetData();
    TMyIEParser walker;
    walker.OnElement = parser.OnParseElement();
    walker.ParseText(TMyIEParser::DecodePage(aBytes));
    return std::move(parser.FLOA);
}

THTMLLOAParser::THeadline THTMLLOAParser::ParseHeadline(const QString& aText)
{
    THeadline h;
    QString s = aText;
    // U+00A0 becomes a blank first, so a run of non-breaking spaces also counts in the three-blank
    // search below.
    s.replace(QChar(0x00A0), QLatin1Char(' '));
    // The name ends at the first run of three blanks. Without such a run p is 0, the name stays
    // empty and the whole text is parsed for codes.
    const qsizetype p = std::max<qsizetype>(s.indexOf(QStringLiteral("   ")), 0);
    h.Name = s.left(p).trimmed();
    s.remove(0, p);
    QString icao = CutOff(s, QLatin1Char('/')).trimmed();
    // Text before the slash that is longer than four characters gives its last four as the ICAO
    // code and the rest to the name. Example: "Frankfurt   Main EDDF/FRA" gives name "Frankfurt
    // Main" and ICAO "EDDF".
    if (icao.size() > 4) {
        h.Name = (h.Name + QLatin1Char(' ') + icao.left(icao.size() - 4).trimmed()).trimmed();
        icao = icao.right(4);
    }
    h.ICAO = icao;
    // For the rest "FRA EM: 5 VAR: 2E", this takes IATA "FRA". The next steps drop up to the first
    // colon, take "5" as EmField, drop up to the next colon and leave "2E" as the variation.
    h.IATA = CutOff(s, QLatin1Char(' ')).trimmed();
    CutOff(s, QLatin1Char(':'));
    s = s.trimmed();
    bool ok = false;
    // A field that is not a number gives EmField 0.
    h.EmField = CutOff(s, QLatin1Char(' ')).trimmed().toInt(&ok);
    if (!ok)
        h.EmField = 0;
    CutOff(s, QLatin1Char(':'));
    h.Variation = s.trimmed();
    return h;
}

void THTMLLOAParser::ResetData()
{
    THTMLStatusParser::ResetData();
    // A new empty briefing, so nothing from an earlier page carries over.
    FLOA = std::make_unique<TLOA>();
    FFehler.clear();
    FSteuerzeichen = 0;
}

void THTMLLOAParser::ParseElement(const TElementInfo& aElement)
{
    const QString& text = aElement.InnerText;
    // The headline maps ICAO to Lang and IATA to Kurz; Mangel later checks both as airport codes.
    if (TMyIEParser::IsHeaderLevel2(aElement)) {
        const THeadline h = ParseHeadline(text);
        FLOA->fName = h.Name;
        FLOA->Lang = h.ICAO;
        FLOA->Kurz = h.IATA;
        FLOA->EmField = h.EmField;
        FLOA->Variation = h.Variation;
        return;
    }
    // Each TABLE raises fScanTable (1 types, 2 runways, 3 alternates; later tables get no cells)
    // and restarts the row count. Leaving the runway table appends one empty runway entry.
    if (TMyIEParser::IsTable(aElement)) {
        if (fScanTable == 2)
            FLOA->AddRWY(QString());
        ++fScanTable;
        fScanRow = 0;
        return;
    }
    if (TMyIEParser::IsTableRow(aElement)) {
        ++fScanRow;
        fScanCol = 0;
        // In the runway table a row starting with "RWY" restarts the block at row 1. From row 3 on
        // the column starts at 1, so an approach row's first cell lands at column 2 (approach),
        // then 3 (CMin) and 4 (DMin).
        if (fScanTable == 2) {
            if (text.startsWith(QLatin1String("RWY")))
                fScanRow = 1;
            if (fScanRow >= 3)
                fScanCol = 1;
        }
        return;
    }
    const bool td = TMyIEParser::IsTableData(aElement);
    const bool th = TMyIEParser::IsTableColumnHeader(aElement);
    const bool thead = TMyIEParser::IsTableHeader(aElement);
    if (td || th || thead) {
        // Header cells count as columns too, so data cells after them keep their positions.
        ++fScanCol;
        if (td) {
            if (fScanTable == 1)
                SetTypeCell(text);
            else if (fScanTable == 2)
                SetRunwayCell(text);
            else if (fScanTable == 3 && fScanRow >= 2)
                SetAlternateCell(text);
            return;
        }
        // In the type table only the header cells of row 1 are type names.
        if (fScanTable == 1 && th && fScanRow == 1) {
            SetTypeCell(text);
        } else if (fScanTable == 2) {
            // A header cell "RWY" also restarts the block; the first header cell of row 2 is then
            // the runway's title.
            if (text.trimmed() == QLatin1String("RWY")) {
                fScanRow = 1;
                fScanCol = 0;
            } else if (fScanRow == 2 && fScanCol == 1) {
                FLOA->AddRWY(text);
            }
        } else if (fScanTable == 3 && (thead || fScanRow >= 2)) {
            SetAlternateCell(text);
        }
        return;
    }
    if (TMyIEParser::IsParagraph(aElement) || TMyIEParser::IsPreformattedText(aElement)) {
        QString s = text;
        // The fuel note is the text after the first colon. The remainder is then tested for "OPS"
        // as well.
        if (s.startsWith(QLatin1String("Fuel"))) {
            CutOff(s, QLatin1Char(':'));
            s = s.trimmed();
            FLOA->Fuel = s;
        }
        if (s.startsWith(QLatin1String("OPS")))
            SplitBlocks(s);
    }
}

void THTMLLOAParser::SetTypeCell(const QString& aCell)
{
    // FreierText drops control characters and adds how many it dropped to FSteuerzeichen.
    const QString zelle = FreierText(aCell, &FSteuerzeichen);
    // An empty cell is stored as one blank rather than as empty text.
    const QString text = zelle.isEmpty() ? QStringLiteral(" ") : zelle;
    // The column counter is 1-based; the briefing's index is 0-based. Rows 1 to 4 pick the field,
    // and other rows are dropped.
    const int index = fScanCol - 1;
    switch (fScanRow) {
        case 1:
            FLOA->SetAirType(index, text);
            break;
        case 2:
            FLOA->Setqualification(index, text);
            break;
        case 3:
            FLOA->SetPerformance(index, text);
            break;
        case 4:
            FLOA->Sethandling(index, text);
            break;
        default:
            break;
    }
}

void THTMLLOAParser::SetRunwayCell(const QString& aText)
{
    // Columns 1 and beyond 4 are ignored.
    switch (fScanCol) {
        case 2:
            FLOA->addApproach(aText);
            break;
        case 3:
            FLOA->AddCMin(aText);
            break;
        case 4:
            FLOA->addDMin(aText);
            break;
        default:
            break;
    }
}

void THTMLLOAParser::SetAlternateCell(const QString& aText)
{
    // The column is passed along, so each alternate keeps its position in the row.
    FLOA->AddAlternate(aText.trimmed(), fScanCol);
}

void THTMLLOAParser::SplitBlocks(const QString& aText)
{
    QStringList lines = FreierText(aText, &FSteuerzeichen).split(QLatin1Char('\n'));
    // Strips the CR of CRLF line ends left by the split on LF.
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    QStringList* kind = nullptr;
    int start = 0;
    QStringList* const lists[] = {&FLOA->OPS, &FLOA->ATC, &FLOA->RST, &FLOA->cfr, &FLOA->RMK};
    // Each line whose trimmed text starts with a keyword closes the block before it and opens its
    // own, keyword line included. Example: "OPS a", "b", "ATC c" gives OPS "OPS a", "b" and ATC
    // "ATC c". Lines before the first keyword have no list and are dropped.
    for (int i = 0; i < lines.size(); ++i) {
        const QString t = lines.at(i).trimmed();
        for (int k = 0; k < BlockKeywords().size(); ++k)
            if (t.startsWith(BlockKeywords().at(k))) {
                AddBlockLines(kind, lines, start, i);
                start = i;
                kind = lists[k];
            }
    }
    // Closes the last block at the end of the text.
    AddBlockLines(kind, lines, start, static_cast<int>(lines.size()));
}

void THTMLLOAParser::AddBlockLines(QStringList* aBlock, const QStringList& aLines, int aFrom, int aTo)
{
    // A null block (text before the first keyword) takes nothing.
    if (!aBlock)
        return;
    for (int i = aFrom; i < aTo; ++i)
        aBlock->append(aLines.at(i));
}

QString THTMLLOAParser::Mangel(const TLOA& aLOA, const QString& aName)
{
    // A page cut off after its headline holds nothing to brief with.
    const bool briefing = !aLOA.AirTypes().isEmpty() || !aLOA.RWYs.empty() || !aLOA.Alternates.empty() ||
                          !aLOA.Fuel.isEmpty() || !aLOA.OPS.isEmpty() || !aLOA.ATC.isEmpty() || !aLOA.RST.isEmpty() ||
                          !aLOA.cfr.isEmpty() || !aLOA.RMK.isEmpty();
    // The message text is built by NichtsErkannt; only its Message is returned here.
    if (!briefing)
        return NichtsErkannt(aName, QStringLiteral("kein Briefing")).Message();
    // The codes become the airport's row: only codes by the one place rule.
    for (const QString& code : {aLOA.Lang, aLOA.Kurz})
        if (!code.isEmpty() && !IstOrtCode(code))
            return QStringLiteral(
                       "Die Überschrift der Seite \"%1\" nennt \"%2\", keinen Flughafencode; es wurde nichts "
                       "eingelesen.")
                .arg(QFileInfo(aName).fileName(), code.simplified());
    return QString();
}

bool THTMLLOAParser::SaveData()
{
    // Status is set before the checks, so it is 1 even when nothing is stored.
    FLOA->Status = 1;
    // The ICAO check runs before Mangel, so a page without a headline reports that rather than a
    // missing briefing.
    if (FLOA->Lang.isEmpty()) {
        FFehler = QStringLiteral(
                      "Die Seite \"%1\" hat keine Überschrift mit dem ICAO-Code des Flughafens; es wurde nichts "
                      "eingelesen.")
                      .arg(QFileInfo(fName).fileName());
        return false;
    }
    FFehler = Mangel(*FLOA, fName);
    if (!FFehler.isEmpty())
        return false;
    // Only Exception failures of the write become FFehler; any other exception passes to the
    // caller.
    try {
        FLOA->Speichern();
    } catch (const Exception& e) {
        FFehler = e.Message();
        return false;
    }
    return true;
}

void LOAEinlesen(const QString& aFile)
{
    THTMLLOAParser parser;
    // A file that cannot be read throws here, before the list is marked stale.
    const bool stored = parser.Parse(aFile);
    // Runs before the throw, so the briefing list is re-read even after a failed import.
    MarkLOAListStale();
    if (!stored)
        throw ETarvException(parser.Fehler());
}
