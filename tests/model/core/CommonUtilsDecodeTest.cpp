#include "CommonUtils.h"

#include <gtest/gtest.h>

// Names, comments, settings and version files of older Windows installations
// come as Windows-1252 bytes; everything written now is UTF-8.
TEST(DecodeUtf8Or1252, ReadsUtf8AndFallsBackToWindows1252)
{
    struct Case {
        QByteArray Bytes;
        QString Text;
    };
    const Case cases[] = {
        {QByteArray("M\xC3\xBCller"), QStringLiteral("Müller")},
        {QByteArray("\xEF\xBB\xBFK\xC3\xB6ln"), QStringLiteral("Köln")},  // byte-order mark dropped
        {QByteArray("M\xFCller"), QStringLiteral("Müller")},
        {QByteArray("\x80 5,-"), QStringLiteral("€ 5,-")},
        {QByteArray("\x81\x8D"), QString(QChar(0x81)) + QChar(0x8D)},  // unassigned bytes stay their code
        // A Windows-1252 text that ends in what looks like the start of a UTF-8
        // sequence is Windows-1252, not UTF-8 with the last letter cut off.
        {QByteArray("Caf\xE9"), QStringLiteral("Café")},
        {QByteArray(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeUtf8Or1252(c.Bytes), c.Text) << c.Bytes.toHex().constData();
}
