// The page parser base: Parse resets, walks the file into the most derived
// ParseElement and returns SaveData; the table parser evaluates the row so far
// whenever a row or a table begins.

#include "CommonUtils.h"
#include "HTMLParser.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Collects the cells of each row; a row is noted when it is evaluated.
class TZellenParser : public THTMLTableParser {
public:
    QStringList Zeilen;
    int Gespeichert = 0;
    bool Ergebnis = true;
    QString Name() const { return fName; }

protected:
    void ResetData() override
    {
        THTMLTableParser::ResetData();
        Zeilen.clear();
    }
    void ParseElement(const TElementInfo& aElement) override
    {
        THTMLTableParser::ParseElement(aElement);
        if (TMyIEParser::IsTableData(aElement))
            FData << aElement.InnerText;
    }
    void NewRow() override
    {
        if (!FData.isEmpty())
            Zeilen << FData.join(QLatin1Char('|'));
    }
    bool SaveData() override
    {
        NewRow();
        ++Gespeichert;
        return Ergebnis;
    }
};

TEST(HTMLParser, ATableInsideACellEvaluatesTheOuterRowSoFar)
{
    tarv::test::TempRoot root;
    const QString page = root.Write(QStringLiteral("p.html"),
                                    "<table><tr><td>a</td><td><table><tr><td>x</td></tr></table></td><td>b</td></tr>"
                                    "<tr><td>c</td></tr></table>");
    TZellenParser parser;
    EXPECT_TRUE(parser.Parse(page));
    EXPECT_EQ(parser.Zeilen, QStringList({"a|x", "x|b", "c"}));
    EXPECT_EQ(parser.Name(), page);

    // A second run starts afresh and returns what SaveData says.
    parser.Ergebnis = false;
    EXPECT_FALSE(parser.Parse(page));
    EXPECT_EQ(parser.Zeilen, QStringList({"a|x", "x|b", "c"}));
    EXPECT_EQ(parser.Gespeichert, 2);

    // An empty page stores its empty state; a missing one raises before storing.
    parser.Ergebnis = true;
    EXPECT_TRUE(parser.Parse(root.Write(QStringLiteral("leer.html"), QByteArray())));
    EXPECT_TRUE(parser.Zeilen.isEmpty());
    EXPECT_EQ(parser.Gespeichert, 3);
    EXPECT_THROW(parser.Parse(root.File(QStringLiteral("fehlt.html"))), EInOutError);
    EXPECT_EQ(parser.Gespeichert, 3);
}

}  // namespace
