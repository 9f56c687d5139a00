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
    QStringList Schritte;
    QList<std::pair<int, TPdfText>> Runs;  // page and run

protected:
    void InitAnalyse() override
    {
        TBasePDFEinlesen::InitAnalyse();
        Schritte << QStringLiteral("init");
    }
    void ResetPage() override
    {
        TBasePDFEinlesen::ResetPage();
        Schritte << QStringLiteral("reset");
    }
    TImpFontSpec* AnalyseFont(const TPdfFont& e) override
    {
        TImpFontSpec* f = TBasePDFEinlesen::AnalyseFont(e);
        Schritte << QStringLiteral("font %1").arg(f->id);
        return f;
    }
    void AnalyseText(const TPdfText& t) override
    {
        Schritte << QStringLiteral("text %1: %2").arg(Page).arg(t.text);
        Runs.append({Page, t});
    }
    void SaveImports() override { Schritte << QStringLiteral("save"); }
};

QDomDocument Parse(const QByteArray& xml)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(xml));
    return doc;
}

// Two pages with fonts, marked-up texts, an image and a text outside any page.
PdfXmlBuilder ZweiSeiten()
{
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
    return xml;
}

TEST(BasePDFEinlesen, WalksPagesFontsAndTextsInDocumentOrder)
{
    PdfXmlBuilder xml = ZweiSeiten();

    TProtokollReader r;
    r.AnalyseDocument(Parse(xml.Xml()));
    EXPECT_EQ(r.Schritte, QStringList({"init", "reset", "font 0", "text 1: Duty plan", "text 1: LH400", "reset",
                                       "font 1", "text 2: FRA & JFK", "reset"}));
    ASSERT_EQ(r.Runs.size(), 3);
    EXPECT_EQ(r.Runs[2].second.top, 130);
    EXPECT_EQ(r.Runs[2].second.left, 70);
    EXPECT_EQ(r.Runs[2].second.height, 11);
    EXPECT_EQ(r.Runs[2].second.font, 1);
    ASSERT_NE(r.Fonts().Find(0), nullptr);
    EXPECT_TRUE(r.Fonts().Find(0)->bold());
    EXPECT_TRUE(r.Fonts().Find(1)->italic());
    EXPECT_EQ(r.Fonts().Find(1)->size, 9);
    EXPECT_EQ(r.Fonts().GetCategorie(1), 3);
    EXPECT_EQ(r.Fonts().GetCategorie(7), -1);
}

TEST(BasePDFEinlesen, EmptyDocumentAndMissingAttributes)
{
    TProtokollReader leer;
    leer.AnalyseDocument(Parse("<pdf2xml><text top=\"5\">lost</text></pdf2xml>"));
    EXPECT_EQ(leer.Schritte, QStringList({"init", "reset"}));

    TProtokollReader r;
    r.AnalyseDocument(Parse("<pdf2xml><page><fontspec/><text top=\"x\">a</text></page></pdf2xml>"));
    EXPECT_EQ(r.Schritte, QStringList({"init", "reset", "font -1", "text 0: a", "reset"}));
    ASSERT_EQ(r.Runs.size(), 1);
    EXPECT_EQ(r.Runs[0].second.top, 0);
    EXPECT_EQ(r.Runs[0].second.font, -1);
}

// The pages as text, to compare two readings.
QStringList Dump(const TPdfSeiten& aSeiten)
{
    QStringList out;
    for (const TPdfSeite& s : aSeiten) {
        out << QStringLiteral("page %1").arg(s.number);
        for (const auto& teil : s.Teile) {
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
    return out;
}

// The converter's XML read in one pass gives the pages the DOM document gives,
// texts with markup, blanks, entities and CDATA included, and refuses what the
// DOM document refuses with the same message.
TEST(BasePDFEinlesen, XmlReadInOnePassGivesWhatTheDomDocumentGives)
{
    PdfXmlBuilder xml = ZweiSeiten();
    const QByteArray kopf = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE pdf2xml SYSTEM \"pdf2xml.dtd\">\n";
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
    for (const QByteArray& f : faelle) {
        QStringList dom, strom;
        try {
            dom = Dump(PdfSeiten(tarv::pdf::LoadXMLDocument(f)));
        } catch (const EImportError& e) {
            dom = QStringList{QStringLiteral("error"), e.Message()};
        }
        try {
            strom = Dump(PdfSeiten(f));
        } catch (const EImportError& e) {
            strom = QStringList{QStringLiteral("error"), e.Message()};
        }
        EXPECT_EQ(strom, dom) << f.constData();
    }
    // A case above reads its blanks and entities as the DOM document does.
    EXPECT_TRUE(Dump(PdfSeiten(faelle[1])).contains(QStringLiteral("text 16 0 0 0 -1 [x <y> \u00e4\u00fc]")));
}

TEST(BasePDFEinlesen, PositionHelpers)
{
    EXPECT_FALSE(RowChanged(100, 102));
    EXPECT_TRUE(RowChanged(100, 103));
    EXPECT_TRUE(RowChanged(103, 100));
    EXPECT_FALSE(RowChangedBy(100, 110, 11));
    EXPECT_TRUE(RowChangedBy(100, 111, 11));
    EXPECT_EQ(AppendWithBlank(QString(), QStringLiteral("a")), QStringLiteral("a"));
    EXPECT_EQ(AppendWithBlank(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a b"));
}

TEST(BasePDFEinlesen, ConverterOutputNestedTooDeepIsRefusedBeforeItIsParsed)
{
    tarv::test::TempRoot root;
    const auto nested = [](int aDepth, const QByteArray& aInner) {
        return "<pdf2xml>" + QByteArray("<b>").repeated(aDepth - 1) + aInner + QByteArray("</b>").repeated(aDepth - 1) +
               "</pdf2xml>";
    };
    QElapsedTimer clock;
    clock.start();
    try {
        tarv::pdf::LoadXMLDocumentFile(root.Write(QStringLiteral("deep.xml"), nested(100000, "x")));
        ADD_FAILURE() << "not refused";
    } catch (const EImportError& e) {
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
    const QByteArray innen = QByteArray(
                                 "<fontspec id=\"0\"/><!-- <b><b> --><![CDATA[<b><b>]]>"
                                 "<text top=\"1\" note=\"a>b/>\">x</text>")
                                 .repeated(50);
    const QDomDocument doc = tarv::pdf::LoadXMLDocumentFile(
        root.Write(QStringLiteral("ok.xml"), kopf + nested(tarv::pdf::MaxXmlNesting - 1, innen)));
    EXPECT_EQ(doc.elementsByTagName(QStringLiteral("text")).size(), 50);
    EXPECT_THROW(tarv::pdf::LoadXMLDocumentFile(
                     root.Write(QStringLiteral("over.xml"), kopf + nested(tarv::pdf::MaxXmlNesting, innen))),
                 EImportError);
}

// ---- the real converter ----

class PdfConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftohtml")).isEmpty())
            GTEST_SKIP() << "pdftohtml (poppler-utils) is not installed";
        TempDir = root.File(QStringLiteral("Temp"));
        QDir().mkpath(TempDir);
    }
    void TearDown() override
    {
        tarv::pdf::SetConverter(QString());
        tarv::pdf::SetTimeoutMs(120000);
        TempDir.clear();
    }
    QString WritePdf(const QString& name, const QList<QList<MiniPdfText>>& pages)
    {
        return root.Write(QStringLiteral("user/") + name, tarv::test::MiniPdf(pages));
    }

    tarv::test::TempRoot root;
};

TEST_F(PdfConverterTest, ReadsTextRunsOfEveryPageAndLeavesNoFileBehind)
{
    const QString pdf = WritePdf(
        QStringLiteral("my roster.pdf"),
        {{{50, 100, QStringLiteral("Individual duty plan"), 14, true}, {50, 200, QStringLiteral("LH400 FRA JFK")}},
         {{300, 150, QStringLiteral("Crew (page 2)")}}});
    // A file of the user's beside the PDF, named as the converter's output would be.
    const QString eigene = root.Write(QStringLiteral("user/my roster.xml"), "mine");

    TProtokollReader r;
    r.Einlesen(pdf, false, false, true);
    ASSERT_EQ(r.Runs.size(), 3) << r.Schritte.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.Runs[0].first, 1);
    EXPECT_EQ(r.Runs[0].second.text, QStringLiteral("Individual duty plan"));
    EXPECT_EQ(r.Runs[1].second.text, QStringLiteral("LH400 FRA JFK"));
    EXPECT_LT(r.Runs[0].second.top, r.Runs[1].second.top);
    EXPECT_EQ(r.Runs[2].first, 2);
    EXPECT_EQ(r.Runs[2].second.text, QStringLiteral("Crew (page 2)"));
    EXPECT_GT(r.Runs[2].second.left, r.Runs[1].second.left);
    EXPECT_EQ(r.Schritte.last(), QStringLiteral("save"));
    // Bold and plain text come in different fonts.
    EXPECT_NE(r.Runs[0].second.font, r.Runs[1].second.font);
    EXPECT_EQ(r.Fonts().Count(), 2);

    QFile f(eigene);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("mine"));
    EXPECT_TRUE(QDir(TempDir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST_F(PdfConverterTest, DetailedFormReadsTheSameDocument)
{
    const QString pdf = WritePdf(QStringLiteral("crew.pdf"), {{{50, 100, QStringLiteral("BCRL 4711")}}});
    TProtokollReader r;
    r.Einlesen(pdf, true, false, false);
    ASSERT_EQ(r.Runs.size(), 1);
    EXPECT_EQ(r.Runs[0].second.text, QStringLiteral("BCRL 4711"));
    EXPECT_NE(r.Schritte.last(), QStringLiteral("save"));
}

TEST_F(PdfConverterTest, FailuresGiveAMessageAndNoAnalysis)
{
    const QString kaputt = root.Write(QStringLiteral("user/broken.pdf"), "%PDF-1.4 this is no pdf");
    const QString gut = WritePdf(QStringLiteral("ok.pdf"), {{{50, 100, QStringLiteral("x")}}});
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
        tarv::pdf::SetConverter(c.converter);
        TProtokollReader r;
        try {
            r.Einlesen(c.datei, false, false, true);
            ADD_FAILURE() << "no error";
        } catch (const EImportError& e) {
            EXPECT_TRUE(e.Message().contains(c.erwartet)) << e.what();
        }
        EXPECT_TRUE(r.Schritte.isEmpty());
        EXPECT_TRUE(QDir(TempDir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
    }
}

TEST_F(PdfConverterTest, AHungConverterIsEnded)
{
    // A converter that never ends (it ignores its arguments).
    const QString skript = root.Write(QStringLiteral("hang.sh"), "#!/bin/sh\nexec sleep 30\n");
    QFile::setPermissions(skript, QFile::permissions(skript) | QFileDevice::ExeOwner);
    tarv::pdf::SetConverter(skript);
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
    EXPECT_LT(uhr.elapsed(), 20000);
    EXPECT_TRUE(QDir(TempDir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST_F(PdfConverterTest, TheDetailedFormAsksTheConverterForEveryTextRunOnItsOwn)
{
    // The real converter, behind a script that notes the arguments it is given.
    const QString notiz = root.File(QStringLiteral("args.txt"));
    const QString skript =
        root.Write(QStringLiteral("note.sh"), ("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + notiz.toUtf8() +
                                               "'\necho ---- >> '" + notiz.toUtf8() + "'\nexec pdftohtml \"$@\"\n"));
    QFile::setPermissions(skript, QFile::permissions(skript) | QFileDevice::ExeOwner);
    tarv::pdf::SetConverter(skript);
    const QString pdf = WritePdf(QStringLiteral("crew.pdf"), {{{50, 100, QStringLiteral("BCRL 4711")}}});
    for (bool detail : {true, false}) {
        TProtokollReader r;
        r.Einlesen(pdf, detail, false, false);
        ASSERT_EQ(r.Runs.size(), 1);
        EXPECT_EQ(r.Runs[0].second.text, QStringLiteral("BCRL 4711"));
    }
    QFile f(notiz);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList laeufe = QString::fromUtf8(f.readAll()).split(QStringLiteral("----\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(laeufe.size(), 2);
    const QStringList detailliert = laeufe[0].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList einfach = laeufe[1].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(detailliert.mid(0, 4), QStringList({"-xml", "-q", "-i", "-nomerge"}));
    EXPECT_EQ(einfach.mid(0, 3), QStringList({"-xml", "-q", "-i"}));
    EXPECT_FALSE(einfach.contains(QStringLiteral("-nomerge")));
    // Both end with the PDF and an output base in the program's temp folder.
    for (const QStringList& args : {detailliert, einfach}) {
        ASSERT_GE(args.size(), 2);
        EXPECT_EQ(args[args.size() - 2], QFileInfo(pdf).absoluteFilePath());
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
        EXPECT_TRUE(e.Message().contains(QStringLiteral("fehlerhaft"))) << e.what();
    }
    EXPECT_TRUE(QDir(TempDir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
}

}  // namespace
