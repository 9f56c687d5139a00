// The element walker: every element once, in document order, with the inner
// text a browser renders; the tag tests; how page files are decoded; and pages
// nested too deep for it.

#include "CommonExceptions.h"
#include "CommonUtils.h"
#include "MyIEParser.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>

namespace {

// Walks markup text and copies every reported element in the order OnElement receives them, so
// tests can index the list.
QList<TElementInfo> WalkText(const QString& aHtml)
{
    QList<TElementInfo> elements;
    TMyIEParser walker;
    walker.OnElement = [&](const TElementInfo& e) { elements << e; };
    walker.ParseText(aHtml);
    return elements;
}

QString InnerTextOf(const QString& aHtml, const QString& aId)
{
    // Returns the inner text of the first element whose Id matches.
    for (const TElementInfo& e : WalkText(aHtml))
        if (e.Id == aId)
            return e.InnerText;
    // With no match, this records a failure and returns an empty string, so the remaining cases
    // still run.
    ADD_FAILURE() << "no element " << aId.toStdString() << " in " << aHtml.toStdString();
    return QString();
}

TEST(MyIEParser, InnerTextFollowsTheBrowsersRules)
{
    struct Case {
        const char* html;
        const char16_t* expected;
    };
    // Each case reads the element with id x. Its expected text is UTF-16, so non-ASCII results
    // compare exactly. In the nested case, the empty DIV adds no extra break. In the row case, the
    // DIV inside the first cell ends a line before the TAB.
    const Case cases[] = {
        // White space collapses to one blank; none at the ends.
        {"<div id=x>\n  a   b\n\t c </div>", u"a b c"},
        {"<div id=x><span>a </span> <span> b</span></div>", u"a b"},
        // BR and block ends break lines; blanks around a break go.
        {"<div id=x>a <br> b</div>", u"a\nb"},
        {"<div id=x><div>a</div>  <div>b</div>c</div>", u"a\nb\nc"},
        {"<div id=x><div><div>a</div></div><div></div><div>b</div></div>", u"a\nb"},
        {"<div id=x><p>a</p><p>b</p></div>", u"a\n\nb"},
        {"<div id=x>a<h2>T</h2>b</div>", u"a\nT\nb"},
        // TAB between the cells of a row, a line per row; the cell itself has none.
        {"<table id=x><tr><td>a</td><td> b </td></tr><tr><th>c</th><td></td></tr></table>", u"a\tb\nc\t"},
        {"<table><tr><td id=x> a <b>b</b> </td><td>c</td></tr></table>", u"a b"},
        {"<table><tr id=x><td><div>a</div></td><td>b</td></tr></table>", u"a\n\tb"},
        // PRE keeps its white space, also inside its descendants.
        {"<pre id=x>  a\n   b </pre>", u"  a\n   b "},
        {"<pre>a <span id=x> b  c </span></pre>", u" b  c "},
        {"<div id=x>x<pre> p  q </pre>y</div>", u"x\n p  q \ny"},
        // Script, style and the like are no text; their own inner text is their source.
        {"<div id=x>a<script>var s = '<b>';</script><style>.c{}</style><noscript>n</noscript>b</div>", u"ab"},
        {"<div><script id=x>var s = 1;</script></div>", u"var s = 1;"},
        {"<div id=x>a<input value=v><textarea>t</textarea><select><option>o</option></select>b</div>", u"ab"},
        // Entities are decoded; a non-breaking space stays one and is neither
        // collapsed nor trimmed.
        {"<div id=x>&lt;a&gt; &amp; &uuml;</div>", u"<a> & \u00fc"},
        {"<div id=x>&nbsp;a&nbsp;&nbsp;b&nbsp;</div>", u"\u00a0a\u00a0\u00a0b\u00a0"},
        // Comments say nothing.
        {"<div id=x>a<!-- b -->c</div>", u"ac"},
    };
    // The markup is read as UTF-8 and streamed with any failure.
    for (const Case& c : cases)
        EXPECT_EQ(InnerTextOf(QString::fromUtf8(c.html), QStringLiteral("x")), QString::fromUtf16(c.expected))
            << c.html;
}

TEST(MyIEParser, ReportsEveryElementOnceParentsFirst)
{
    // The markup gives only TITLE, TABLE, TR, TD, P and B; the other elements in the walk are
    // implied.
    const QList<TElementInfo> elements = WalkText(QStringLiteral(
        "<title>T</title><table class='t a'><tr><td id=c1 title=h lang=de>x</td></tr></table><p>y<b>z</b></p>"));
    QStringList tags;
    for (const TElementInfo& e : elements) {
        tags << e.TagName;
        // SourceIndex counts from 0 in walk order, so it equals the element's position in the
        // list.
        EXPECT_EQ(e.SourceIndex, tags.size() - 1);
    }
    // The parser completes the document as a browser does (HTML, HEAD, BODY, TBODY).
    EXPECT_EQ(tags, QStringList({"HTML", "HEAD", "TITLE", "BODY", "TABLE", "TBODY", "TR", "TD", "P", "B"}));
    // The class attribute is kept as written, blank included, not split into names.
    EXPECT_EQ(elements[4].ClassName, "t a");
    EXPECT_EQ(elements[7].Id, "c1");
    EXPECT_EQ(elements[7].Title, "h");
    EXPECT_EQ(elements[7].Lang, "de");
    // BODY's text: the table gives x, the following P is set apart by a blank line, and B adds z
    // without a break. TITLE sits in HEAD and adds nothing.
    EXPECT_EQ(elements[3].InnerText, "x\n\nyz");  // the title is no text of the body
    // Empty text reports no element at all, not even the implied HTML, HEAD and BODY.
    EXPECT_TRUE(WalkText(QString()).isEmpty());

    const QList<TElementInfo> unknown = WalkText(QStringLiteral("<my-Tag class=k>v</my-Tag>"));
    // An unknown tag is upper-cased with its hyphen kept, and its text still counts.
    EXPECT_EQ(unknown.last().TagName, "MY-TAG");
    EXPECT_EQ(unknown.last().InnerText, "v");
}

TEST(MyIEParser, TagTestsIgnoreCaseOnly)
{
    TElementInfo e;
    // These tag tests match regardless of the tag name's case.
    for (const char* tag : {"td", "TD", "Td"}) {
        e.TagName = QString::fromLatin1(tag);
        EXPECT_TRUE(TMyIEParser::IsTableData(e)) << tag;
        EXPECT_FALSE(TMyIEParser::IsTableRow(e)) << tag;
    }
    e.TagName = QStringLiteral("THEAD");
    EXPECT_TRUE(TMyIEParser::IsTableHeader(e));
    EXPECT_FALSE(TMyIEParser::IsTableRow(e));
    EXPECT_FALSE(TMyIEParser::IsTableData(e));
    e.TagName = QStringLiteral("INPUT");
    EXPECT_TRUE(TMyIEParser::IsInput(e));
    EXPECT_FALSE(TMyIEParser::IsInputText(e));
    // IsInputText matches a TagName holding "input TYPE=text", while IsInput matches only the bare
    // name. In these cases the two never agree.
    e.TagName = QStringLiteral("input TYPE=text");
    EXPECT_TRUE(TMyIEParser::IsInputText(e));
    EXPECT_FALSE(TMyIEParser::IsInput(e));
    e.TagName = QStringLiteral("h2");
    EXPECT_TRUE(TMyIEParser::IsHeaderLevel2(e));
    EXPECT_FALSE(TMyIEParser::IsVariableText(e));
    // An empty TagName counts as variable text; H2 does not.
    e.TagName.clear();
    EXPECT_TRUE(TMyIEParser::IsVariableText(e));
}

TEST(MyIEParser, PageFilesAreDecodedByMarkThenMetaThenUtf8ThenWindows1252)
{
    struct Case {
        QByteArray bytes;
        const char16_t* expected;  // inner text of the body
    };
    // In Windows-1252, \xfc, \xdf and \x80 give ü, ß and €. A meta charset wins over bytes that
    // are valid UTF-8, so \xc3\xbc becomes two characters. ISO-8859-1 is read as Windows-1252, as
    // browsers do, so \x93 and \x94 become curly quotes. The UTF-16LE case gives its length
    // because its zero bytes would end a C string.
    const Case cases[] = {
        {QByteArray("<p>Gr\xc3\xbc\xc3\x9f\x65</p>"), u"Grüße"},  // valid UTF-8
        {QByteArray("<p>Gr\xfc\xdf\x65 \x80</p>"), u"Grüße €"},   // no UTF-8: Windows-1252
        {QByteArray("<meta charset=\"windows-1252\"><p>\xc3\xbc</p>"), u"Ã¼"},
        {QByteArray("<meta http-equiv='Content-Type' content='text/html; charset=ISO-8859-1'><p>\x93x\x94</p>"),
         u"\u201cx\u201d"},
        {QByteArray("<META CHARSET=utf-8><p>\xe2\x82\xac</p>"), u"€"},
        {QByteArray("\xef\xbb\xbf<p>\xc3\xa4</p>"), u"ä"},
        {QByteArray("\xff\xfe<\0p\0>\0\xe4\0<\0/\0p\0>\0", 18), u"ä"},
    };
    tarv::test::TempRoot root;
    for (const Case& c : cases) {
        // Each case overwrites the same file.
        const QString file = root.Write(QStringLiteral("page.html"), c.bytes);
        QString body;
        TMyIEParser walker;
        walker.OnElement = [&](const TElementInfo& e) {
            // Only BODY's inner text is kept for the comparison.
            if (TMyIEParser::IsBody(e))
                body = e.InnerText;
        };
        walker.Parsefile(file);
        EXPECT_EQ(body, QString::fromUtf16(c.expected)) << c.bytes.toHex().toStdString();
    }

    int count = 0;
    TMyIEParser walker;
    walker.OnElement = [&](const TElementInfo&) { ++count; };
    // An empty file reports no element; a missing one raises EInOutError.
    walker.Parsefile(root.Write(QStringLiteral("empty.html"), QByteArray()));
    EXPECT_EQ(count, 0);
    EXPECT_THROW(walker.Parsefile(root.File(QStringLiteral("missing.html"))), EInOutError);
}

TEST(MyIEParser, PagesNestedDeeperThanAnyRealOneAreRefusedBeforeTheyAreParsed)
{
    const auto times = [](const char* aPart, int aCount) { return QString::fromLatin1(aPart).repeated(aCount); };
    // Formatting elements that blocks closed are opened again, nested, before
    // the next text: the tags nest nothing, the document 2,000 levels.
    QString reopened;
    // Each B gets its own class because HTML parsing keeps at most three identical formatting
    // elements in its active list. With distinct attributes, all 2000 are reopened and nest.
    for (int k = 0; k < 2000; ++k)
        reopened += QStringLiteral("<div><b class=c%1></div>").arg(k);
    reopened += QStringLiteral("x");
    struct Case {
        const char* name;
        QString html;
    };
    // Each refused page nests deep only through HTML's closing rules. "<div/>" stays open, an
    // inline end tag does not pass a block, and cells, items and reopened formatting keep nesting.
    const Case refused[] = {
        {"20,000 DIVs in 100 KB", times("<div>", 20000)},
        {"inline elements", times("<span>", 20000)},
        {"\"/>\" closes nothing in HTML", times("<div/>", 5000)},
        {"an inline end tag stops at a block", times("<span><div></span>", 2000)},
        {"formatting closed across a block", times("<b><div></b>", 2000)},
        {"tables in cells", times("<table><tr><td>", 1000)},
        {"lists in items", times("<ul><li>", 1000)},
        {"formatting reopened after the blocks", reopened},
        {"just past the limit", times("<div>", TMyIEParser::MaxNesting + 1)},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        int count = 0;
        TMyIEParser walker;
        walker.OnElement = [&](const TElementInfo&) { ++count; };
        QElapsedTimer clock;
        clock.start();
        try {
            walker.ParseText(c.html);
            ADD_FAILURE() << "not refused";
        } catch (const ETarvException& e) {
            EXPECT_EQ(
                e.Message(),
                QStringLiteral("Die Seite ist zu tief verschachtelt (mehr als 1000 Ebenen) und wird nicht gelesen."));
        }
        // A count of 0 shows the refusal comes before any element is reported. The clock bounds
        // the rejection of a large page to 3 seconds.
        EXPECT_EQ(count, 0);
        EXPECT_LT(clock.elapsed(), 3000);
    }

    // What real pages leave open is closed as a browser closes it.
    const Case accepted[] = {
        {"cells and rows without end tags", "<table>" + times("<tr><td><font size=2>x<td><b>y", 3000) + "</table>"},
        {"list items and paragraphs", "<ul>" + times("<li><p>a", 3000) + "</ul>"},
        {"options", "<select>" + times("<option>o", 3000) + "</select>"},
        {"definitions", "<dl>" + times("<dt>a<dd><span>b", 3000) + "</dl>"},
        {"paragraphs closed by blocks", times("<p>a<div>b</div>", 3000)},
        {"formatting across paragraphs", times("<p><b>x</p>", 3000)},
        {"inline left open in blocks", times("<div><span>a</div>", 3000)},
        {"SVG shapes closed by \"/>\"", "<svg>" + times("<path d='M0 0'/>", 3000) + "</svg>"},
        {"tags in scripts, comments and values", "<script>" + times("<div>", 3000) + "</script><!--" +
                                                     times("<div>", 3000) + "-->" + times("<p title='<div>'>", 3000)},
        {"at the limit", times("<div>", TMyIEParser::MaxNesting)},
    };
    // Each accepted page must go through and report at least 1000 elements, so the limit counts
    // depth, not elements.
    for (const Case& c : accepted) {
        SCOPED_TRACE(c.name);
        int count = 0;
        TMyIEParser walker;
        walker.OnElement = [&](const TElementInfo&) { ++count; };
        EXPECT_NO_THROW(walker.ParseText(c.html));
        EXPECT_GE(count, 1000);
    }

    // The file's name is in the message.
    tarv::test::TempRoot root;
    // The same 20,000 DIVs are read from a file; the message then names the file in quotes.
    const QString file = root.Write(QStringLiteral("dutyplan2501.html"), times("<div>", 20000).toLatin1());
    TMyIEParser walker;
    try {
        walker.Parsefile(file);
        ADD_FAILURE() << "not refused";
    } catch (const ETarvException& e) {
        // Only the message's opening, which carries the file name, is checked.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Die Seite \"%1\" ist zu tief").arg(file)));
    }
}

TEST(MyIEParser, DeepPagesWithinTheLimitAreWalkedWithTheirText)
{
    // The page nests exactly MaxNesting deep: MaxNesting−1 DIVs plus the PRE.
    const int tiefe = TMyIEParser::MaxNesting;
    const QString html = QStringLiteral("<div>").repeated(tiefe - 1) + QStringLiteral("<pre id=x> a  b </pre>");
    QList<TElementInfo> elements = WalkText(html);
    // HTML, HEAD and BODY are 3 elements; then come tiefe−1 DIVs and the PRE, 3 + tiefe in all.
    // The last SourceIndex is one less, 2 + tiefe.
    ASSERT_EQ(elements.size(), 3 + tiefe);  // HTML, HEAD, BODY, the DIVs and the PRE
    EXPECT_EQ(elements.last().Id, QStringLiteral("x"));
    EXPECT_EQ(elements.last().InnerText, QStringLiteral(" a  b "));
    // The outermost DIV at index 3 gets the PRE's text with its blanks, so the PRE's white-space
    // rule holds through all the DIVs.
    EXPECT_EQ(elements[3].InnerText, QStringLiteral(" a  b "));  // the outermost DIV
    EXPECT_EQ(elements.last().SourceIndex, 2 + tiefe);
}

}  // namespace
