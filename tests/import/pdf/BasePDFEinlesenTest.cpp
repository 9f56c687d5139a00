// PDF text extraction: the reader steps over the converter's XML, converter
// output nested too deep, and the real converter on small generated PDF files.

#include "BasePDFEinlesen.h"
#include "CommonSettings.h"
#include "MiniPdf.h"
#include "PdfEinlesen.h"
#include "PdfXmlBuilder.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

namespace {

using tarv::test::MiniPdfText;
using tarv::test::PdfXmlBuilder;

// Records every step it is called for, and the text runs with their fonts.
class TProtokollReader : public TBasePDFEinlesen {
public:
    // Holds the name of every hook call in the order the reader makes it. The tests compare it
    // whole against an expected list, so one missing, extra or reordered step fails them.
    QStringList Schritte;
    // Pairs each text run with the value of Page at the moment AnalyseText received it. This lets
    // tests check which page a run was filed under, not just its content.
    QList<std::pair<int, TPdfText>> Runs;  // page and run

protected:
    // Calls the base first, so the base's own preparation still happens. Every recorded trace that
    // is not refused begins with "init".
    void InitAnalyse() override
    {
        TBasePDFEinlesen::InitAnalyse();
        Schritte << QStringLiteral("init");
    }
    // The traces show one "reset" right after "init" and another after each page has been walked.
    // An empty document therefore records exactly "init", "reset".
    void ResetPage() override
    {
        TBasePDFEinlesen::ResetPage();
        Schritte << QStringLiteral("reset");
    }
    // Keeps the font spec the base builds and records its id. A fontspec without an id attribute
    // shows up as "font -1".
    TImpFontSpec* AnalyseFont(const TPdfFont& e) override
    {
        TImpFontSpec* f = TBasePDFEinlesen::AnalyseFont(e);
        Schritte << QStringLiteral("font %1").arg(f->id);
        return f;
    }
    // Does not call the base, so only what the walk hands over is recorded. Page is read at call
    // time, which is how a text on a page without a number attribute reads as page 0.
    void AnalyseText(const TPdfText& t) override
    {
        Schritte << QStringLiteral("text %1: %2").arg(Page).arg(t.text);
        Runs.append({Page, t});
    }
    // Records the call and stores nothing. The tests expect "save" as the last step when
    // Einlesen's fourth argument is true, and not when it is false.
    void SaveImports() override { Schritte << QStringLiteral("save"); }
};

// EXPECT_TRUE marks the test as failed when the bytes do not parse, but still returns the
// document, which is then empty.
QDomDocument Parse(const QByteArray& xml)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(xml));
    return doc;
}

// Two pages with fonts, marked-up texts, an image and a text outside any page.
PdfXmlBuilder ZweiSeiten()
{
    // Page 1 carries two texts with an image between them; the image must produce no step. The
    // text written after EndPage lies outside any page and must reach no hook either.
    PdfXmlBuilder xml;
    xml.Page(1)
        .Font(0, 12, QStringLiteral("Helvetica"), QStringLiteral("bold"))
        .Text(100, 50, 80, 14, 0, QStringLiteral("<b>Duty</b> plan"))
        .Raw(QStringLiteral("<image top=\"1\" left=\"1\" width=\"1\" height=\"1\" src=\"x.png\"/>"))
        .Text(120, 50, 40, 12, 0, QStringLiteral("LH400"))
        .Page(2)
        .Font(1, 9, QStringLiteral("Times"), QString(), QStringLiteral("italic"))
        .Text(130, 70, 20, 11, 1, QStringLiteral("FRA &amp; <i>JFK</i>"))
        .EndPage()
        .Raw(QStringLiteral("<text top=\"1\" left=\"1\" font=\"0\">outside</text>"));
    // Returned as a builder, so each caller takes Xml() itself and can read the same content more
    // than once.
    return xml;
}

// Markup inside a text is dropped and entities are decoded: "<b>Duty</b> plan" arrives as "Duty
// plan", and "FRA &amp; <i>JFK</i>" as "FRA & JFK".
TEST(BasePDFEinlesen, WalksPagesFontsAndTextsInDocumentOrder)
{
    PdfXmlBuilder xml = ZweiSeiten();

    TProtokollReader r;
    // Walks the DOM tree, as opposed to AnalyseXml, which starts from bytes.
    r.AnalyseDocument(Parse(xml.Xml()));
    // Each font is reported before the texts of its page, and texts keep their document order.
    EXPECT_EQ(r.Schritte, QStringList({"init", "reset", "font 0", "text 1: Duty plan", "text 1: LH400", "reset",
                                       "font 1", "text 2: FRA & JFK", "reset"}));
    ASSERT_EQ(r.Runs.size(), 3);
    // Text takes top, left, width, height and font in that order. For page 2 these were 130, 70,
    // 20, 11 and 1, and the run must carry them unchanged.
    EXPECT_EQ(r.Runs[2].second.top, 130);
    EXPECT_EQ(r.Runs[2].second.left, 70);
    EXPECT_EQ(r.Runs[2].second.height, 11);
    EXPECT_EQ(r.Runs[2].second.font, 1);
    // Fonts() keeps every spec seen, keyed by id. Find returns null for an id that was never
    // declared.
    ASSERT_NE(r.Fonts().Find(0), nullptr);
    EXPECT_TRUE(r.Fonts().Find(0)->bold());
    EXPECT_TRUE(r.Fonts().Find(1)->italic());
    EXPECT_EQ(r.Fonts().Find(1)->size, 9);
    EXPECT_EQ(r.Fonts().GetCategorie(1), 3);
    // An id for which no font was declared gives -1 rather than a category.
    EXPECT_EQ(r.Fonts().GetCategorie(7), -1);
}

// Two edge cases: a text directly under the root with no page around it, and elements with missing
// or unreadable attributes.
TEST(BasePDFEinlesen, EmptyDocumentAndMissingAttributes)
{
    TProtokollReader leer;
    // The text sits outside any page, so nothing but the start and the closing reset is recorded.
    leer.AnalyseDocument(Parse("<pdf2xml><text top=\"5\">lost</text></pdf2xml>"));
    EXPECT_EQ(leer.Schritte, QStringList({"init", "reset"}));

    TProtokollReader r;
    // The fontspec has no id and so reads as -1. top="x" is not a number and reads as 0. The page
    // has no number attribute, so its text is filed under page 0.
    r.AnalyseDocument(Parse("<pdf2xml><page><fontspec/><text top=\"x\">a</text></page></pdf2xml>"));
    EXPECT_EQ(r.Schritte, QStringList({"init", "reset", "font -1", "text 0: a", "reset"}));
    ASSERT_EQ(r.Runs.size(), 1);
    EXPECT_EQ(r.Runs[0].second.top, 0);
    EXPECT_EQ(r.Runs[0].second.font, -1);
}

// The pages as text, to compare two readings.
QStringList Dump(const TPdfSeiten& aSeiten)
{
    // Renders each page and its parts, in order, as one line per part. Any two readings that
    // produce equal lists produced equal pages.
    QStringList out;
    // Teile holds fonts and texts in a single sequence. Their interleaving is therefore part of
    // what gets compared.
    for (const TPdfSeite& s : aSeiten) {
        out << QStringLiteral("page %1").arg(s.number);
        for (const auto& teil : s.Teile) {
            // Each part is either a TPdfFont or a TPdfText. Square brackets make empty strings and
            // leading or trailing blanks visible in the output.
            if (const auto* f = std::get_if<TPdfFont>(&teil))
                out << QStringLiteral("font %1 %2 [%3] [%4] [%5] [%6]")
                           .arg(f->id)
                           .arg(f->size)
                           .arg(f->family, f->color, f->weight, f->style);
            else if (const auto* t = std::get_if<TPdfText>(&teil))
                out << QStringLiteral("text %1 %2 %3 %4 %5 [%6]")
                           .arg(t->top)
                           .arg(t->left)
                           .arg(t->width)
                           .arg(t->height)
                           .arg(t->font)
                           .arg(t->text);
        }
    }
    // A document with no pages gives an empty list.
    return out;
}

// The converter's XML read in one pass gives the pages the DOM document gives,
// texts with markup, blanks, entities and CDATA included, and refuses what the
// DOM document refuses with the same message.
TEST(BasePDFEinlesen, XmlReadInOnePassGivesWhatTheDomDocumentGives)
{
    // Half the cases are broken on purpose. For those, the two readings must fail with the same
    // message instead of each producing some pages.
    PdfXmlBuilder xml = ZweiSeiten();
    const QByteArray kopf = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE pdf2xml SYSTEM \"pdf2xml.dtd\">\n";
    // The cases cover the builder's own output, a converter-style header, a document with no
    // pages, an entity declared in the document type, a wrong closing tag, an unknown entity, a
    // repeated attribute, input cut short and empty input.
    const QByteArray faelle[] = {
        xml.Xml(),
        kopf +
            "<pdf2xml producer=\"poppler\">\n<page number=\"3\" top=\"0\">\n"
            "<fontspec id=\" 4 \" size=\"x\" family=\"A &amp; B\" color=\"#000000\"/>\n"
            "<text top=\"10\" left=\"-5\" width=\"7\" height=\"8\" font=\"4\"> a  b </text>\n"
            "<text top=\"11\" font=\"4\"> </text><text top=\"12\">\xc2\xa0</text>"
            "<text top=\"13\">&#32;</text><text top=\"14\"><![CDATA[ ]]></text>"
            "<text top=\"15\">a<b> </b>c<!-- x --><?pi y?>d</text>"
            "<text top=\"16\"><a href=\"u\"><b>x &lt;y&gt;</b></a> &#xe4;\xc3\xbc</text>"
            "<page number=\"9\"><text top=\"1\">nested page</text></page>"
            "<x:text top=\"2\">prefixed</x:text>\n</page>\n<page/></pdf2xml>\n",
        kopf + "<pdf2xml/>",
        "<?xml version=\"1.0\"?><!DOCTYPE pdf2xml [<!ENTITY e \"ent\">]>"
        "<pdf2xml><page number=\"1\"><text top=\"1\">&e;</text></page></pdf2xml>",
        "<pdf2xml><page number=\"1\"><text top=\"1\">open</page></pdf2xml>",
        "<pdf2xml><page number=\"1\"><text top=\"1\">&unknown;</text></page></pdf2xml>",
        "<pdf2xml><page number=\"1\"><text top=\"1\" top=\"2\">twice</text></page></pdf2xml>",
        "<pdf2xml><page number=\"1\"><text top=\"1\">cut",
        "",
    };
    // Each case is read both ways. An EImportError is turned into "error" plus its message, so a
    // refusal is compared exactly like a result.
    for (const QByteArray& f : faelle) {
        QStringList dom, strom;
        try {
            // The DOM reading: the whole document is parsed first, and then the pages are taken
            // from the tree.
            dom = Dump(PdfSeiten(tarv::pdf::LoadXMLDocument(f)));
        } catch (const EImportError& e) {
            dom = QStringList{QStringLiteral("error"), e.Message()};
        }
        try {
            // The one-pass reading, straight from the bytes.
            strom = Dump(PdfSeiten(f));
        } catch (const EImportError& e) {
            strom = QStringList{QStringLiteral("error"), e.Message()};
        }
        // The raw XML is printed with a mismatch, so the failing case can be identified.
        EXPECT_EQ(strom, dom) << f.constData();
    }
    // A case above reads its blanks and entities as the DOM document does.
    EXPECT_TRUE(Dump(PdfSeiten(faelle[1])).contains(QStringLiteral("text 16 0 0 0 -1 [x <y> \u00e4\u00fc]")));
}

// The converter's XML read straight from its bytes gives what Qt's XML reader
// gives, for the form the converter writes and its variants; anything else is
// left to the XML reader whole, so its result and its messages stay.
TEST(BasePDFEinlesen, ConverterXmlReadFromItsBytesGivesWhatTheXmlReaderGives)
{
    const QByteArray kopf = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE pdf2xml SYSTEM \"pdf2xml.dtd\">\n";
    // Wraps the given markup in a root element and page 1, so each case only needs to spell out
    // what differs.
    const auto seite = [](const QByteArray& aInnen) {
        return "<pdf2xml><page number=\"1\">" + aInnen + "</page></pdf2xml>";
    };
    // The root, the page and the text element make 3 levels, and aEbenen - 3 b elements are opened
    // inside them. For example, tief(5) opens pdf2xml, page, text, b, b, so the "x" sits under 5
    // open elements.
    const auto tief = [](int aEbenen) {  // aEbenen elements open around the "x"
        return "<pdf2xml><page><text>" + QByteArray("<b>").repeated(aEbenen - 3) + "x" +
               QByteArray("</b>").repeated(aEbenen - 3) + "</text></page></pdf2xml>";
    };
    // One case: its name for the trace, the bytes, and whether the fast reader is expected to take
    // it on rather than decline.
    struct TFall {
        const char* was;
        QByteArray xml;
        bool direkt;  // read from the bytes, not left to the XML reader
    };
    // The cases up to "nested to the limit" are expected to be read directly, and most of those
    // after it are expected to be declined. The one exception among the later cases is the
    // document type in single quotes, which is read directly.
    const TFall faelle[] = {
        {"the converter's form", ZweiSeiten().Xml(), true},
        {"declaration, document type, outline, comments",
         kopf +
             "<!-- made by the converter -->\n<pdf2xml producer=\"poppler\" version=\"22.12.0\">\n"
             "<page number=\"1\" position=\"absolute\" top=\"0\" left=\"0\" height=\"1263\" width=\"892\">\n"
             "\t<fontspec id=\"0\" size=\"9\" family=\"Helvetica\" color=\"#000000\"/>\n"
             "<text top=\"30\" left=\"30\" width=\"130\" height=\"8\" font=\"0\"><b>FRA</b>/<i>A320</i></text>\n"
             "<text top=\"31\" left=\"-5\" width=\"7\" height=\"8\" font=\"0\"><a href=\"x.html#2\">go <b>on</b></a> "
             "\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80</text>\n</page>\n"
             "<outline>\n<item page=\"1\">Chapter</item>\n</outline>\n</pdf2xml>\n<!-- end -->\n",
         true},
        {"no declaration", "<pdf2xml><page number=\"2\"><text top=\"1\">a</text></page></pdf2xml>", true},
        {"the five entities and references in text",
         seite("<text top=\"1\">&lt;a&gt; &amp; &apos;b&quot; &#65;&#x42;&#0067;&#x00e4;&#x1F600;&#9;x&#13;</text>"),
         true},
        {"references in attributes", seite("<fontspec id=\"&#49;\" family=\"A &amp; B&#10;C\" color='&quot;'/>"), true},
        {"attributes in either quote, blanks around '='",
         seite("<fontspec id='3' size = \"9\" family='say \"hi\"' weight=\"it's\"/>"
               "<text\ntop='5'\tleft = '6' >x</text>"),
         true},
        {"tabs and line feeds in values read as blanks", seite("<fontspec id=\"\t7\n\" family=\"a\tb\nc\"/>"), true},
        {"numbers of every form",
         seite("<text top=\" 4 \" left=\"+5\" width=\"x\" height=\"-0\" font=\"0123\"/>"
               "<text top=\"99999999999\" left=\"-2147483648\" width=\"2147483648\" height=\"\" font=\"1e3\"/>"
               "<fontspec id=\"-\" size=\"--1\"/>"),
         true},
        {"pieces of blanks only are left out",
         seite("<text top=\"1\"> a  b </text><text top=\"2\"> </text><text top=\"3\">\xc2\xa0</text>"
               "<text top=\"4\">&#32;</text><text top=\"5\">a<b> </b>c<!-- x -->  <!-- y -->d&#32;e</text>"
               "<text top=\"6\">\xe2\x80\x83<i>x</i>\n</text><text top=\"7\">&#160;&#x2003;</text>"),
         true},
        {"byte order marks in texts and values",
         seite("<fontspec id=\"1\" family=\"\xef\xbb\xbf"
               "A\" color=\"&amp;\xef\xbb\xbf\"/>"
               "<text top=\"1\">\xef\xbb\xbf\xef\xbb\xbf<b>\xef\xbb\xbf"
               "a</b>&amp;\xef\xbb\xbf"
               "b</text>"),
         true},
        {"empty text elements", seite("<text top=\"1\"/><text top=\"2\"></text><text top=\"3\"><b/></text>"), true},
        {"texts and fonts outside a page",
         "<pdf2xml>top<text top=\"1\">outside</text><fontspec id=\"1\"/><page number=\"1\"><b><text "
         "top=\"2\">deeper</text></b><page number=\"9\"><text top=\"3\">nested page</text></page></page>"
         "<other><text top=\"4\">in other</text></other><page/></pdf2xml>",
         true},
        {"text nested in text", seite("<text top=\"1\">a<text top=\"2\">b</text>c</text>"), true},
        {"a root of another name", "<root><page number=\"3\"><text>x</text></page></root>", true},
        {"nested to the limit", tief(tarv::pdf::MaxXmlNesting), true},
        // Left to the XML reader:
        {"nested past the limit", tief(tarv::pdf::MaxXmlNesting + 1), false},
        {"CDATA", seite("<text top=\"1\">a<![CDATA[ <b> ]]>b</text>"), false},
        {"document type with declarations",
         "<?xml version=\"1.0\"?><!DOCTYPE pdf2xml [<!ENTITY e \"ent\">]>" + seite("<text>&e;</text>"), false},
        {"bracket in the document type", "<!DOCTYPE pdf2xml SYSTEM \"a[b\">" + seite("<text>x</text>"), false},
        {"markup in the document type", "<!DOCTYPE pdf2xml SYSTEM \"a<!--b\">" + seite("<text>x</text>"), false},
        {"document type in single quotes",
         "<!DOCTYPE pdf2xml SYSTEM 'http://x.org/a_b-1.dtd'>" + seite("<text>x</text>"), true},
        {"public document type", "<!DOCTYPE pdf2xml PUBLIC \"a\" \"b\">" + seite("<text>x</text>"), false},
        {"two document types", "<!DOCTYPE a><!DOCTYPE a>" + seite("<text>x</text>"), false},
        {"unknown entity", seite("<text>&nbsp;</text>"), false},
        {"entity without semicolon", seite("<text>a &amp b</text>"), false},
        {"character reference of no character", seite("<text>&#0;</text>"), false},
        {"character reference too large", seite("<text>&#x110000;</text>"), false},
        {"character reference with a capital X", seite("<text>&#X43;</text>"), false},
        {"mismatched tag", seite("<text top=\"1\">open</page>"), false},
        {"unclosed", "<pdf2xml><page number=\"1\"><text top=\"1\">cut", false},
        {"empty", "", false},
        {"invalid UTF-8", seite("<text>\xff</text>"), false},
        {"overlong UTF-8", seite("<text>\xc0\xaf</text>"), false},
        {"UTF-8 of a surrogate", seite("<text>\xed\xa0\x80</text>"), false},
        {"U+FFFE", seite("<text>\xef\xbf\xbe</text>"), false},
        {"control character", seite("<text>a\x01</text>"), false},
        {"carriage return", seite("<text>a\r\nb</text>"), false},
        {"Latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + seite("<text>\xe4</text>"), false},
        {"XML 1.1", "<?xml version=\"1.1\"?>" + seite("<text>x</text>"), false},
        {"second root", seite("<text>x</text>") + "<pdf2xml/>", false},
        {"text before the root", "x" + seite("<text>x</text>"), false},
        {"text after the root", seite("<text>x</text>") + "x", false},
        {"processing instruction", seite("<text>a<?pi x?>b</text>"), false},
        {"prefixed name", seite("<x:text top=\"2\">prefixed</x:text>"), false},
        {"name beyond ASCII", seite("<t\xc3\xa4xt>x</t\xc3\xa4xt>"), false},
        {"attribute twice", seite("<text top=\"1\" top=\"2\">twice</text>"), false},
        {"no blank between attributes", seite("<text top=\"1\"left=\"2\">x</text>"), false},
        {"'<' in a value", seite("<text top=\"<\">x</text>"), false},
        {"']]>' in text", seite("<text>a]]>b</text>"), false},
        {"'--' in a comment", seite("<!-- a -- b --><text>x</text>"), false},
        {"byte order mark", "\xef\xbb\xbf" + seite("<text>x</text>"), false},
    };
    // Compared as plain text, so that a difference shows as text.
    const auto text = [](const QStringList& aZeilen) { return aZeilen.join(u'\n').toStdString(); };
    // Each case is read three ways. The stream reading is the reference. The fast reading may
    // decline. PdfSeiten must agree with the reference in every case, refusals included.
    for (const TFall& f : faelle) {
        // Names the case in any failure raised inside this loop iteration.
        SCOPED_TRACE(f.was);
        QStringList strom;
        try {
            strom = Dump(PdfSeitenStrom(f.xml));
        } catch (const EImportError& e) {
            strom = QStringList{QStringLiteral("error"), e.Message()};
        }
        // An empty optional means the fast reader declined the bytes. It must decline exactly the
        // cases marked false, and no others.
        const std::optional<TPdfSeiten> direkt = PdfSeitenSchnell(f.xml);
        EXPECT_EQ(direkt.has_value(), f.direkt);
        // When the fast reader does take a case, its pages must match the stream reading line for
        // line.
        if (direkt) {
            EXPECT_EQ(text(Dump(*direkt)), text(strom));
        }
        QStringList gelesen;
        try {
            gelesen = Dump(PdfSeiten(f.xml));
        } catch (const EImportError& e) {
            gelesen = QStringList{QStringLiteral("error"), e.Message()};
        }
        // Whichever path PdfSeiten takes internally, its result or its refusal message must equal
        // the stream reading's.
        EXPECT_EQ(text(gelesen), text(strom));
    }
    // What some of them read, so that both readings cannot go wrong together.
    const auto gelesen = [&faelle, &text](const char* aWas) {
        for (const TFall& f : faelle) {
            // Looks the case up by its name string.
            if (qstrcmp(f.was, aWas) == 0)
                return text(Dump(PdfSeiten(f.xml)));
        }
        // An unknown name gives an empty string, so its expectation fails instead of passing by
        // accident.
        return std::string();
    };
    // Character references are kept even for characters that raw text turns into blanks or
    // rejects: &#9; stays a tab and &#13; stays a carriage return. &#x1F600; becomes one character
    // beyond the Basic Multilingual Plane.
    EXPECT_EQ(gelesen("the five entities and references in text"),
              text(QStringList({"page 1", QStringLiteral("text 1 0 0 0 -1 [<a> & 'b\" ABC\u00e4\U0001F600\tx\r]")})));
    // The id comes from the reference &#49; as 1. The missing size reads as -1. A line feed
    // written as &#10; survives in the family name.
    EXPECT_EQ(gelesen("references in attributes"), text(QStringList({"page 1", "font 1 -1 [A & B\nC] [\"] [] []"})));
    // Literal tabs and line feeds inside attribute values become blanks. That is why the id
    // "\t7\n" still reads as 7.
    EXPECT_EQ(gelesen("tabs and line feeds in values read as blanks"),
              text(QStringList({"page 1", "font 7 -1 [a b c] [] [] []"})));
    // Trace of the number cases: " 4 " gives 4, "+5" gives 5, "0123" gives 123, and "x", "-0" and
    // "" give 0. "99999999999" and "2147483648" exceed int and give 0, while "-2147483648" is
    // kept. "1e3", "-" and "--1" are unreadable and give -1 for font, id and size.
    EXPECT_EQ(
        gelesen("numbers of every form"),
        text(QStringList({"page 1", "text 4 5 0 0 123 []", "text 0 -2147483648 0 0 -1 []", "font -1 -1 [] [] [] []"})));
    // A text made only of blanks, including no-break and em spaces, comes out empty, while " a  b
    // " keeps its blanks. In "a<b> </b>c<!-- x -->  <!-- y -->d&#32;e" the blank-only pieces
    // between markup are dropped, giving "acd e".
    EXPECT_EQ(gelesen("pieces of blanks only are left out"),
              text(QStringList({"page 1", "text 1 0 0 0 -1 [ a  b ]", "text 2 0 0 0 -1 []", "text 3 0 0 0 -1 []",
                                "text 4 0 0 0 -1 []", "text 5 0 0 0 -1 [acd e]", "text 6 0 0 0 -1 [x]",
                                "text 7 0 0 0 -1 []"})));
    // Only pages directly under the root are read, and only texts directly under a page. The
    // nested page, the text inside b and the text under "other" all vanish. The closing <page/>
    // gives page 0.
    EXPECT_EQ(gelesen("texts and fonts outside a page"), text(QStringList({"page 1", "page 0"})));
    // Byte order marks inside values and texts are kept as U+FEFF characters, never skipped.
    EXPECT_EQ(gelesen("byte order marks in texts and values"),
              text(QStringList({"page 1", QStringLiteral("font 1 -1 [\uFEFFA] [&\uFEFF] [] []"),
                                QStringLiteral("text 1 0 0 0 -1 [\uFEFF\uFEFF\uFEFFa&\uFEFFb]")})));
    // The inner text element contributes its content to the outer one and produces no run of its
    // own.
    EXPECT_EQ(gelesen("text nested in text"), text(QStringList({"page 1", "text 1 0 0 0 -1 [abc]"})));
}

// The test pins the default row rule by its boundary. A difference of 2 is the same row and 3 is a
// new row, in either direction. RowChangedBy uses a given limit, so with 11, a difference of 10
// stays and 11 changes.
TEST(BasePDFEinlesen, PositionHelpers)
{
    EXPECT_FALSE(RowChanged(100, 102));
    EXPECT_TRUE(RowChanged(100, 103));
    EXPECT_TRUE(RowChanged(103, 100));
    EXPECT_FALSE(RowChangedBy(100, 110, 11));
    EXPECT_TRUE(RowChangedBy(100, 111, 11));
    // An empty start gets no leading blank. Otherwise exactly one blank is put between the two
    // parts.
    EXPECT_EQ(AppendWithBlank(QString(), QStringLiteral("a")), QStringLiteral("a"));
    EXPECT_EQ(AppendWithBlank(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a b"));
}

TEST(BasePDFEinlesen, ConverterOutputNestedTooDeepIsRefusedBeforeItIsParsed)
{
    tarv::test::TempRoot root;
    // The root plus aDepth - 1 b elements put aInner under aDepth open elements. For example,
    // nested(100000, "x") is 100000 levels deep.
    const auto nested = [](int aDepth, const QByteArray& aInner) {
        return "<pdf2xml>" + QByteArray("<b>").repeated(aDepth - 1) + aInner + QByteArray("</b>").repeated(aDepth - 1) +
               "</pdf2xml>";
    };
    // The time limit checks that deep input is refused by a cheap scan, not after an expensive
    // parse.
    QElapsedTimer clock;
    clock.start();
    try {
        tarv::pdf::LoadXMLDocumentFile(root.Write(QStringLiteral("deep.xml"), nested(100000, "x")));
        ADD_FAILURE() << "not refused";
    } catch (const EImportError& e) {
        // The message names the limit of 1000 levels.
        EXPECT_EQ(e.Message(), QStringLiteral("Die umgewandelte PDF-Datei ist zu tief verschachtelt (mehr als 1000 "
                                              "Ebenen) und wird nicht gelesen."));
    }
    EXPECT_LT(clock.elapsed(), 3000);

    // At the limit (the TEXT elements on the 1000th level), with what nests
    // nothing: declarations, comments, CDATA, empty elements and a ">" or "/>"
    // inside attribute values.
    const QByteArray kopf =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE pdf2xml SYSTEM \"pdf2xml.dtd\" [<!ENTITY e \"<b>\">]>\n";
    // Repeated 50 times, this puts 50 texts on one level. The comment, the CDATA, the self-closing
    // fontspec and a "b/>" inside an attribute value must not count as open levels.
    const QByteArray innen = QByteArray(
                                 "<fontspec id=\"0\"/><!-- <b><b> --><![CDATA[<b><b>]]>"
                                 "<text top=\"1\" note=\"a>b/>\">x</text>")
                                 .repeated(50);
    // The root plus MaxXmlNesting - 2 b elements, with each text one level deeper, puts the texts
    // at exactly the limit. The "<b>" inside the entity declaration must not count either.
    const QDomDocument doc = tarv::pdf::LoadXMLDocumentFile(
        root.Write(QStringLiteral("ok.xml"), kopf + nested(tarv::pdf::MaxXmlNesting - 1, innen)));
    // All 50 texts survive at the limit.
    EXPECT_EQ(doc.elementsByTagName(QStringLiteral("text")).size(), 50);
    // One level more is refused.
    EXPECT_THROW(tarv::pdf::LoadXMLDocumentFile(
                     root.Write(QStringLiteral("over.xml"), kopf + nested(tarv::pdf::MaxXmlNesting, innen))),
                 EImportError);
}

// The converter's XML analysed as the program does after the conversion (the
// entry the fuzz target takes too): what the nesting limit or the XML reader
// refuses is refused before any step of the reader, at once however deep.
TEST(BasePDFEinlesen, TheXmlEntryRefusesWhatTheProgramRefuses)
{
    // A refused input together with the start of the refusal message expected for it.
    struct Fall {
        const char* name;
        QByteArray xml;
        const char* meldung;  // the start of the refusal
    };
    // One case is too deep and one is unclosed, so both refusal paths of the entry are tried.
    const Fall faelle[] = {
        {"nested 100,000 levels",
         "<pdf2xml><page number=\"1\">" + QByteArray("<b>").repeated(100000) + "x" +
             QByteArray("</b>").repeated(100000) + "</page></pdf2xml>",
         "Die umgewandelte PDF-Datei ist zu tief verschachtelt"},
        {"not closed", "<pdf2xml><page number=\"1\"><text top=\"1\">x</text>",
         "Die umgewandelte PDF-Datei ist fehlerhaft"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TProtokollReader r;
        try {
            // AnalyseXml starts from bytes and runs the same checks as the program does after a
            // conversion.
            r.AnalyseXml(f.xml);
            ADD_FAILURE() << "not refused";
        } catch (const EImportError& e) {
            EXPECT_TRUE(e.Message().startsWith(QLatin1String(f.meldung))) << e.Message().toStdString();
        }
        // Not even "init" may be recorded. The refusal has to come before the reader's first hook.
        EXPECT_TRUE(r.Schritte.isEmpty()) << r.Schritte.join(QLatin1Char(',')).toStdString();
    }
    // A sound document is walked as from its DOM document.
    TProtokollReader direkt;
    // For a sound document, the byte entry and the DOM entry must make the same calls in the same
    // order.
    direkt.AnalyseXml(ZweiSeiten().Xml());
    TProtokollReader dom;
    dom.AnalyseDocument(Parse(ZweiSeiten().Xml()));
    EXPECT_EQ(direkt.Schritte, dom.Schritte);
}

// ---- the real converter ----

class PdfConverterTest : public ::testing::Test {
protected:
    // Every test in this class needs the real converter on the path, and is skipped without
    // failing when it is missing.
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftohtml")).isEmpty())
            GTEST_SKIP() << "pdftohtml (poppler-utils) is not installed";
        // Points TempDir at a fresh folder under the temporary root. The tests later expect this
        // folder to be empty after every conversion, whether it succeeded or failed.
        TempDir = root.File(QStringLiteral("Temp"));
        QDir().mkpath(TempDir);
    }
    // Restores the default converter and the 120000 ms time-out, so that a test which changed
    // either leaves nothing behind for the next.
    void TearDown() override
    {
        tarv::pdf::SetConverter(QString());
        tarv::pdf::SetTimeoutMs(120000);
        TempDir.clear();
    }
    // Places the PDF under user/, apart from TempDir, so user files and converter output never
    // share a folder.
    QString WritePdf(const QString& name, const QList<QList<MiniPdfText>>& pages)
    {
        return root.Write(QStringLiteral("user/") + name, tarv::test::MiniPdf(pages));
    }

    tarv::test::TempRoot root;
};

TEST_F(PdfConverterTest, ReadsTextRunsOfEveryPageAndLeavesNoFileBehind)
{
    // The first page has a bold heading above plain text; the second page has a single run placed
    // further right.
    const QString pdf = WritePdf(
        QStringLiteral("my roster.pdf"),
        {{{50, 100, QStringLiteral("Individual duty plan"), 14, true}, {50, 200, QStringLiteral("LH400 FRA JFK")}},
         {{300, 150, QStringLiteral("Crew (page 2)")}}});
    // A file of the user's beside the PDF, named as the converter's output would be.
    const QString eigene = root.Write(QStringLiteral("user/my roster.xml"), "mine");

    // Runs the whole pipeline on the real converter: conversion, reading and analysis.
    TProtokollReader r;
    r.Einlesen(pdf, false, false, true);
    // On failure, prints the recorded steps to show how far the reader got.
    ASSERT_EQ(r.Runs.size(), 3) << r.Schritte.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.Runs[0].first, 1);
    EXPECT_EQ(r.Runs[0].second.text, QStringLiteral("Individual duty plan"));
    EXPECT_EQ(r.Runs[1].second.text, QStringLiteral("LH400 FRA JFK"));
    // Runs keep their positions: the heading was placed higher, so its top is smaller.
    EXPECT_LT(r.Runs[0].second.top, r.Runs[1].second.top);
    EXPECT_EQ(r.Runs[2].first, 2);
    EXPECT_EQ(r.Runs[2].second.text, QStringLiteral("Crew (page 2)"));
    EXPECT_GT(r.Runs[2].second.left, r.Runs[1].second.left);
    EXPECT_EQ(r.Schritte.last(), QStringLiteral("save"));
    // Bold and plain text come in different fonts.
    EXPECT_NE(r.Runs[0].second.font, r.Runs[1].second.font);
    // Exactly two fonts, because the bold run and the plain runs each get their own.
    EXPECT_EQ(r.Fonts().Count(), 2);

    // The converter writes its output in TempDir, so a user file named like that output is left
    // untouched.
    QFile f(eigene);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("mine"));
    // No converter output, hidden files included, remains after a successful read.
    EXPECT_TRUE(QDir(TempDir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST_F(PdfConverterTest, DetailedFormReadsTheSameDocument)
{
    const QString pdf = WritePdf(QStringLiteral("crew.pdf"), {{{50, 100, QStringLiteral("BCRL 4711")}}});
    TProtokollReader r;
    // The detailed form is switched on by the second argument. The fourth argument is false, so
    // "save" must not be the final step.
    r.Einlesen(pdf, true, false, false);
    ASSERT_EQ(r.Runs.size(), 1);
    EXPECT_EQ(r.Runs[0].second.text, QStringLiteral("BCRL 4711"));
    EXPECT_NE(r.Schritte.last(), QStringLiteral("save"));
}

// A converted document that cannot be read is refused naming the PDF, in
// German, for the readers of the pages and of the document alike.
TEST_F(PdfConverterTest, AConvertedDocumentCutShortIsRefusedNamingThePdf)
{
    // A converter that writes half a document (it ends before its root closes).
    const QString skript =
        root.Write(QStringLiteral("half.sh"),
                   "#!/bin/sh\nfor a; do last=\"$a\"; done\nprintf '<pdf2xml><page number=\"1\">' > \"$last.xml\"\n");
    // The script has to be executable before the reader can start it as a converter.
    QFile::setPermissions(skript, QFile::permissions(skript) | QFileDevice::ExeOwner);
    // Replaces pdftohtml with the script. TearDown undoes this.
    tarv::pdf::SetConverter(skript);
    const QString pdf = WritePdf(QStringLiteral("dienstplan.pdf"), {{{50, 100, QStringLiteral("x")}}});
    const QString erwartet = QStringLiteral(
        "Die Datei \"dienstplan.pdf\", nach der Umwandlung: Die umgewandelte PDF-Datei ist fehlerhaft (Zeile 1, Spalte "
        "26); es wurde nichts eingelesen.");
    TProtokollReader r;
    try {
        r.Einlesen(pdf, false, false, true);
        ADD_FAILURE() << "no error";
    } catch (const EImportError& e) {
        EXPECT_EQ(e.Message(), erwartet);
    }
    // Reading was refused before the first hook ran.
    EXPECT_TRUE(r.Schritte.isEmpty());
    // PdfEinlesen must refuse with exactly the same message as the page reader.
    try {
        tarv::pdf::PdfEinlesen(pdf);
        ADD_FAILURE() << "no error";
    } catch (const EImportError& e) {
        EXPECT_EQ(e.Message(), erwartet);
    }
}

TEST_F(PdfConverterTest, FailuresGiveAMessageAndNoAnalysis)
{
    // Starts like a PDF header but cannot be converted.
    const QString kaputt = root.Write(QStringLiteral("user/broken.pdf"), "%PDF-1.4 this is no pdf");
    const QString gut = WritePdf(QStringLiteral("ok.pdf"), {{{50, 100, QStringLiteral("x")}}});
    // An empty converter means the default one.
    struct Case {
        const char* name;
        QString datei;
        QString converter;
        QString erwartet;
    } cases[] = {
        {"unreadable pdf", kaputt, QString(), QStringLiteral("konnte nicht umgewandelt werden")},
        {"missing file", root.File(QStringLiteral("user/none.pdf")), QString(), QStringLiteral("kann nicht gelesen")},
        {"missing converter", gut, root.File(QStringLiteral("no-such-converter")), QStringLiteral("nicht gefunden")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets its own converter, so an earlier case's setting never leaks into the
        // next.
        tarv::pdf::SetConverter(c.converter);
        TProtokollReader r;
        try {
            r.Einlesen(c.datei, false, false, true);
            ADD_FAILURE() << "no error";
        } catch (const EImportError& e) {
            // e.what() puts the full message into the failure.
            EXPECT_TRUE(e.Message().contains(c.erwartet)) << e.what();
        }
        // No failure may start the analysis.
        EXPECT_TRUE(r.Schritte.isEmpty());
        // A failed conversion must clean up its output as well.
        EXPECT_TRUE(QDir(TempDir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
    }
}

TEST_F(PdfConverterTest, AHungConverterIsEnded)
{
    // A converter that never ends (it ignores its arguments).
    const QString skript = root.Write(QStringLiteral("hang.sh"), "#!/bin/sh\nexec sleep 30\n");
    QFile::setPermissions(skript, QFile::permissions(skript) | QFileDevice::ExeOwner);
    tarv::pdf::SetConverter(skript);
    // One second, which is what the expected message spells out as "nach einer Sekunde".
    tarv::pdf::SetTimeoutMs(1000);
    const QString pdf = WritePdf(QStringLiteral("ok.pdf"), {{{50, 100, QStringLiteral("x")}}});
    QElapsedTimer uhr;
    uhr.start();
    try {
        tarv::pdf::PdfEinlesen(pdf);
        ADD_FAILURE() << "no error";
    } catch (const EImportError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Die Umwandlung der PDF-Datei \"ok.pdf\" wurde nach einer Sekunde abgebrochen."));
    }
    // Ended at its time-out, not before and not after its own end.
    EXPECT_GE(uhr.elapsed(), 1000);
    // Well under the script's 30-second sleep, which shows the process was ended by the time-out
    // and did not run to its own end.
    EXPECT_LT(uhr.elapsed(), 20000);
    // A killed conversion leaves no files behind either.
    EXPECT_TRUE(QDir(TempDir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST_F(PdfConverterTest, TheDetailedFormAsksTheConverterForEveryTextRunOnItsOwn)
{
    // The real converter, behind a script that notes the arguments it is given.
    const QString notiz = root.File(QStringLiteral("args.txt"));
    // The script appends each argument on its own line, then a line of "----", and hands the same
    // arguments to pdftohtml.
    const QString skript =
        root.Write(QStringLiteral("note.sh"), ("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + notiz.toUtf8() +
                                               "'\necho ---- >> '" + notiz.toUtf8() + "'\nexec pdftohtml \"$@\"\n"));
    QFile::setPermissions(skript, QFile::permissions(skript) | QFileDevice::ExeOwner);
    tarv::pdf::SetConverter(skript);
    const QString pdf = WritePdf(QStringLiteral("crew.pdf"), {{{50, 100, QStringLiteral("BCRL 4711")}}});
    // The detailed run comes first, so laeufe[0] belongs to it and laeufe[1] to the plain run.
    for (bool detail : {true, false}) {
        TProtokollReader r;
        r.Einlesen(pdf, detail, false, false);
        ASSERT_EQ(r.Runs.size(), 1);
        EXPECT_EQ(r.Runs[0].second.text, QStringLiteral("BCRL 4711"));
    }
    QFile f(notiz);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Splits the note into one block of arguments per run.
    const QStringList laeufe = QString::fromUtf8(f.readAll()).split(QStringLiteral("----\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(laeufe.size(), 2);
    const QStringList detailliert = laeufe[0].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList einfach = laeufe[1].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The detailed form differs only by "-nomerge" after the three flags both forms share.
    EXPECT_EQ(detailliert.mid(0, 4), QStringList({"-xml", "-q", "-i", "-nomerge"}));
    EXPECT_EQ(einfach.mid(0, 3), QStringList({"-xml", "-q", "-i"}));
    EXPECT_FALSE(einfach.contains(QStringLiteral("-nomerge")));
    // Both end with the PDF and an output base in the program's temp folder.
    for (const QStringList& args : {detailliert, einfach}) {
        // The PDF and the output base are the last two arguments of both forms.
        ASSERT_GE(args.size(), 2);
        EXPECT_EQ(args[args.size() - 2], QFileInfo(pdf).absoluteFilePath());
        // The output base lies inside TempDir, so its files are cleaned with it.
        EXPECT_TRUE(args.last().startsWith(QDir(TempDir).absolutePath() + QLatin1Char('/')))
            << args.last().toStdString();
    }
}

TEST_F(PdfConverterTest, MalformedOutputIsReportedAndRemoved)
{
    // A converter that writes broken XML to the output base it is given.
    const QString skript = root.Write(QStringLiteral("bad.sh"),
                                      "#!/bin/sh\nfor last; do :; done\nprintf '<pdf2xml><page>' > \"$last.xml\"\n");
    QFile::setPermissions(skript, QFile::permissions(skript) | QFileDevice::ExeOwner);
    tarv::pdf::SetConverter(skript);
    const QString pdf = WritePdf(QStringLiteral("ok.pdf"), {{{50, 100, QStringLiteral("x")}}});
    try {
        tarv::pdf::PdfEinlesen(pdf);
        ADD_FAILURE() << "no error";
    } catch (const EImportError& e) {
        // The refusal message calls the document "fehlerhaft".
        EXPECT_TRUE(e.Message().contains(QStringLiteral("fehlerhaft"))) << e.what();
    }
    // The broken output file is removed along with everything else.
    EXPECT_TRUE(QDir(TempDir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
}

}  // namespace
