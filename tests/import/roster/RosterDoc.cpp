/*
 * Builds roster printouts for the import tests. Text records strings at a page, top and left;
 * Header, DutyTable, CrewTable and Hotels place theirs in the column grid of the normal or CIB
 * layout. Each table method leaves FBottom at its last line, so the next block can start at
 * Bottom() plus a gap, and NewPage starts a new page and resets FBottom. Within a page, items keep
 * the order in which they were added, which Pdf and Xml keep in their output.
 */
#include "RosterDoc.h"

#include "MiniPdf.h"
#include "PdfXmlBuilder.h"

#include <QList>
#include <algorithm>
#include <map>

namespace tarv::test {

namespace {

// Texts are 6 points high; the converter writes 1.5 units per point and puts
// the top 6 units above the baseline.
constexpr double Zoom = 1.5;
// With Zoom, a text with top 120 gets its baseline at (120 + 6) / 1.5 = 84 PDF points.
constexpr int Ascent = 6;

// '&' is escaped first, so the entities added for '<' and '>' are not escaped a second time;
// quotes are left unchanged.
QString Esc(const QString& s)
{
    QString r = s;
    r.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    r.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    r.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return r;
}

}  // namespace

RosterDoc& RosterDoc::Text(int top, int left, const QString& text)
{
    // Empty strings are dropped, so RosterDuty fields left unset produce no text.
    if (!text.isEmpty())
        FItems.push_back({FPage, top, left, text});
    return *this;
}

RosterDoc& RosterDoc::NewPage()
{
    ++FPage;
    FBottom = 0;
    return *this;
}

RosterDoc& RosterDoc::Header(const QString& kopfzeile, const QString& titel, const QString& periode)
{
    Text(30, 30, kopfzeile);
    Text(60, 30, titel);
    Text(60, 600, QStringLiteral("NetLine/Crew"));
    Text(90, 30, QStringLiteral("Period:"));
    Text(90, 90, periode);
    // The next block is placed relative to the period line at 90.
    FBottom = 90;
    return *this;
}

RosterDoc& RosterDoc::CibName(const QString& text)
{
    return Text(123, 300, text);
}

RosterDoc& RosterDoc::DutyTable(int top, int left, const std::vector<RosterDuty>& rows)
{
    // Column places: offsets from the heading, or absolute places for CIB.
    struct Cols {
        int date, hotel, cio, duty, dep, ab, an, arr, ac;
    };
    // CIB has fixed places for every column but the date and no check-in/out column (-1); the
    // normal layout places all columns as offsets from left.
    const Cols c =
        FCib ? Cols{left, 120, -1, 204, 372, 402, 441, 504, 552}
             : Cols{left, left + 15, left + 42, left + 54, left + 147, left + 180, left + 216, left + 252, left + 285};
    Text(top, left, QStringLiteral("date"));
    Text(top, c.duty, QStringLiteral("duty"));
    Text(top, c.dep, QStringLiteral("dep"));
    Text(top, c.ab, QStringLiteral("off"));
    Text(top, c.an, QStringLiteral("on"));
    Text(top, c.arr, QStringLiteral("arr"));
    Text(top, c.ac, QStringLiteral("a/c"));
    int y = top;
    for (const RosterDuty& r : rows) {
        // Each row lies 12 units below the last, e.g. top 120 gives rows at 132, 144 and so on.
        y += 12;
        Text(y, c.date, QString::fromUtf8(r.date));
        Text(y, c.hotel, QString::fromUtf8(r.hotel));
        if (c.cio >= 0)
            Text(y, c.cio, QString::fromUtf8(r.cio));
        Text(y, c.duty, QString::fromUtf8(r.duty));
        Text(y, c.dep, QString::fromUtf8(r.dep));
        Text(y, c.ab, QString::fromUtf8(r.ab));
        Text(y, c.an, QString::fromUtf8(r.an));
        Text(y, c.arr, QString::fromUtf8(r.arr));
        Text(y, c.ac, QString::fromUtf8(r.ac));
    }
    FBottom = y;
    return *this;
}

RosterDoc& RosterDoc::CrewTable(int top, int left, const std::vector<RosterCrew>& crews)
{
    struct Cols {
        int date, duty, dep, ab, an, arr, names;
    };
    // The normal layout indents names by 24 units, a column no leg field uses.
    const Cols c = FCib ? Cols{left, 132, 231, 330, 390, 441, 525}
                        : Cols{left + 12, left + 39, left + 111, left + 204, left + 249, left + 309, left + 24};
    // CIB: where no column of the crew table begins.
    Text(top, FCib ? 112 : left, QStringLiteral("Crew Information on Leg"));
    int y = top;
    for (const RosterCrew& r : crews) {
        y += 12;
        Text(y, c.date, QString::fromUtf8(r.date));
        Text(y, c.duty, QString::fromUtf8(r.duty));
        Text(y, c.dep, QString::fromUtf8(r.dep));
        Text(y, c.ab, QString::fromUtf8(r.ab));
        Text(y, c.an, QString::fromUtf8(r.an));
        Text(y, c.arr, QString::fromUtf8(r.arr));
        for (size_t i = 0; i < r.names.size(); ++i) {
            // CIB: names beside the leg; others: on the lines below it.
            if (FCib && i == 0) {
                Text(y, c.names, QString::fromUtf8(r.names[i]));
                continue;
            }
            y += 12;
            Text(y, c.names, QString::fromUtf8(r.names[i]));
        }
    }
    FBottom = y;
    return *this;
}

RosterDoc& RosterDoc::Hotels(int top, int left, const std::vector<Hotel>& hotels)
{
    // CIB gets no heading, since Text drops the empty string.
    Text(top, left, FCib ? QString() : QStringLiteral("Hotels"));
    int y = top;
    for (const Hotel& h : hotels) {
        y += 12;
        Text(y, left, QString::fromUtf8(h.id));
        Text(y, left + 21, QString::fromUtf8(h.adresse));
        Text(y, left + (FCib ? 561 : 201), QString::fromUtf8(h.tel));
    }
    FBottom = y;
    return *this;
}

QByteArray RosterDoc::Xml() const
{
    // The stable sort groups items by page but keeps their order within each page.
    std::vector<Item> sortiert = FItems;
    std::stable_sort(sortiert.begin(), sortiert.end(), [](const Item& a, const Item& b) { return a.page < b.page; });
    PdfXmlBuilder xml;
    int page = 0;
    for (const Item& i : sortiert) {
        // Opens every page up to the item's own, so a page without items still appears, each with
        // font 0 defined.
        while (page < i.page) {
            xml.Page(++page);
            xml.Font(0, 9, QStringLiteral("Helvetica"));
        }
        // The width is estimated at 5 units per character, with height 8 and font 0.
        xml.Text(i.top, i.left, 5 * static_cast<int>(i.text.size()), 8, 0, Esc(i.text));
    }
    // An empty document still produces one page.
    if (page == 0)
        xml.Page(1);
    xml.EndPage();
    return xml.Xml();
}

QByteArray RosterDoc::Pdf() const
{
    std::map<int, QList<MiniPdfText>> seiten;
    for (const Item& i : FItems) {
        MiniPdfText t;
        // Converts to PDF points: x = left / 1.5, y = (top + 6) / 1.5, e.g. left 30 gives x = 20.
        t.x = i.left / Zoom;
        t.y = (i.top + Ascent) / Zoom;
        t.text = i.text;
        t.size = 6;
        seiten[i.page].append(t);
    }
    QList<QList<MiniPdfText>> pages;
    // Pages 1 to FPage in order; seiten[p] adds an empty list for a page without items, so blank
    // pages are kept.
    for (int p = 1; p <= FPage; ++p)
        pages.append(seiten[p]);
    return MiniPdf(pages);
}

}  // namespace tarv::test
