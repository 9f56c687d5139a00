// Saved crew-API files are parsed as they stand: Booleans count bare or quoted,
// string contents are never touched, and what is no JSON is refused with the
// file's name.

#include "Importer.h"
#include "JsonDatei.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonDatei, ReadsBooleansBareOrQuotedAndLeavesStringsAlone)
{
    tarv::test::TempRoot root;
    // The text holds every shape a textual quoting would have changed.
    const QString file = root.Write(QStringLiteral("dutyplan.json"), R"({
        "a": true, "b":false, "c": "true", "d": "FALSE",
        "note": "remark: true, and :false stay", "trueish": "x:truex",
        "n": 12.5, "s": "7", "flag": true
    })");
    // LoadJsonFileQuotedBool reads and parses the file in one step; the strings under "note" and
    // "trueish" hold ":true" and ":false" inside their text, and they must come back unchanged.
    const QJsonObject o = LoadJsonFileQuotedBool(file).object();
    EXPECT_TRUE(JsonBool(o[QStringLiteral("a")]));
    EXPECT_FALSE(JsonBool(o[QStringLiteral("b")]));
    // A Boolean written as a string counts as well, and the "FALSE" under "d" reads as false.
    EXPECT_TRUE(JsonBool(o[QStringLiteral("c")]));
    EXPECT_FALSE(JsonBool(o[QStringLiteral("d")]));
    // A key that is not in the object reads as false instead of throwing.
    EXPECT_FALSE(JsonBool(o[QStringLiteral("missing")]));
    EXPECT_EQ(JsonText(o[QStringLiteral("note")]), QStringLiteral("remark: true, and :false stay"));
    EXPECT_EQ(JsonText(o[QStringLiteral("trueish")]), QStringLiteral("x:truex"));
    // JsonText turns a bare Boolean into its word and a number into its shortest text, here
    // "12.5".
    EXPECT_EQ(JsonText(o[QStringLiteral("flag")]), QStringLiteral("true"));
    EXPECT_EQ(JsonText(o[QStringLiteral("b")]), QStringLiteral("false"));
    EXPECT_EQ(JsonText(o[QStringLiteral("n")]), QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(JsonNumber(o[QStringLiteral("n")]), 12.5);
    // JsonNumber also takes a number given as a string ("7"), and a missing key gives 0.
    EXPECT_DOUBLE_EQ(JsonNumber(o[QStringLiteral("s")]), 7);
    EXPECT_DOUBLE_EQ(JsonNumber(o[QStringLiteral("missing")]), 0);
}

// The same one-field object is written in four byte forms, and each must decode to the same name.
TEST(JsonDatei, ReadsTheEncodingsOfSavedFiles)
{
    tarv::test::TempRoot root;
    const QString expected = QStringLiteral("Müller");
    const QByteArray utf8 = "{\"n\":\"M\xC3\xBCller\"}";
    const QByteArray bom = "\xEF\xBB\xBF" + utf8;
    const QByteArray cp1252 = "{\"n\":\"M\xFCller\"}";
    // Builds UTF-16 by hand: the two-byte mark first, then each code unit low byte before high
    // byte.
    QByteArray utf16("\xFF\xFE", 2);
    for (QChar c : QStringLiteral("{\"n\":\"Müller\"}")) {
        utf16.append(static_cast<char>(c.unicode() & 0xFF));
        utf16.append(static_cast<char>(c.unicode() >> 8));
    }
    // The form's name goes into the failure message, so a failed case shows which encoding it was.
    for (const auto& [name, bytes] : {std::pair{"utf8", utf8}, {"bom", bom}, {"cp1252", cp1252}, {"utf16", utf16}}) {
        const QString file = root.Write(QString::fromLatin1(name) + QStringLiteral(".json"), bytes);
        EXPECT_EQ(JsonText(LoadJsonFileQuotedBool(file).object()[QStringLiteral("n")]), expected) << name;
    }
}

TEST(JsonDatei, RefusesWhatIsNoJsonOrOfTheWrongKind)
{
    tarv::test::TempRoot root;
    // "tru" is no JSON, so loading must throw, and the message must name the file.
    const QString kaputt = root.Write(QStringLiteral("dutyplan_kaputt.json"), "{\"a\": tru}");
    try {
        LoadJsonFileQuotedBool(kaputt);
        FAIL() << "broken JSON was accepted";
    } catch (const EImportError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("dutyplan_kaputt.json"))) << e.what();
    }
    // A path that nothing was written to must be refused with the same error type.
    EXPECT_THROW(LoadJsonFileQuotedBool(root.File(QStringLiteral("fehlt.json"))), EImportError);

    // ParseJsonQuotedBool parses text directly, and each accessor throws when the value is of
    // another kind: "ja" is no Boolean, an object is no text, "x" is no number, an array is no
    // object, and an object is no array.
    const QJsonObject o = ParseJsonQuotedBool(R"({"s": "ja", "o": {}, "a": [1], "t": "x"})").object();
    EXPECT_THROW(JsonBool(o[QStringLiteral("s")]), EImportError);
    EXPECT_THROW(JsonText(o[QStringLiteral("o")]), EImportError);
    EXPECT_THROW(JsonNumber(o[QStringLiteral("t")]), EImportError);
    EXPECT_THROW(JsonObject(o[QStringLiteral("a")]), EImportError);
    EXPECT_THROW(JsonArray(o[QStringLiteral("o")]), EImportError);
    // A missing key gives an empty array, not an error.
    EXPECT_TRUE(JsonArray(o[QStringLiteral("missing")]).isEmpty());
}

}  // namespace
