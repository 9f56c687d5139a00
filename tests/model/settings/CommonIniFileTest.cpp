// The INI reader on damaged files: what it reads, written out and read again,
// gives the same sections, keys and values, and every key it lists reads its value.

#include "CommonIniFile.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {

QString Fixture(const char* aName)
{
    return QStringLiteral(TARV_FUZZ_FIXTURES "/") + QString::fromLatin1(aName);
}

// Every section with its keys and values, sections sorted (the nameless one is
// written first); a section without keys holds nothing.
QString Inhalt(const TIniFile& aIni)
{
    QStringList sektionen;
    for (const QString& s : aIni.ReadSections()) {
        QString t;
        for (const QString& k : aIni.ReadSection(s))
            t += QLatin1Char('[') + s + QStringLiteral("] ") + k + QLatin1Char('=') +
                 aIni.ReadString(s, k, QStringLiteral("<fehlt>")) + QLatin1Char('\n');
        sektionen << t;
    }
    sektionen.sort();
    return sektionen.join(QString());
}

TEST(IniFileDamaged, ReadsTheSameAfterSavingAndListsOnlyReadableKeys)
{
    struct Fall {
        const char* datei;
        const char* inhalt;  // what the file holds, as read
    };
    const Fall faelle[] = {
        // A section line without its "]" (and a lone CR): the name does not run on
        // into the next lines, the key stays a key.
        {"ini-section-name-across-lines", "[] Name=Müller\n"},
        // A byte-order mark at the start of a line inside the file (files put one
        // after another) is no part of the key behind it.
        {"ini-byte-order-mark-inside", "[Online] Port=23344\n[Online] GatewayUrl=https://gw.example\n"},
        // The same before any section: the key is the file's first line once saved.
        {"ini-byte-order-mark-nameless-section", "[] GatewayUrl=https://gw.example\n[] Port=23344\n"},
        // A mark between the blank and the TAB before a key: the key keeps its
        // name once saved, where the mark would stand at the start of the line.
        {"ini-byte-order-mark-after-blank", "[Online] Port=23344\n"},
    };
    for (const Fall& f : faelle) {
        tarv::test::TempRoot root;
        const QString datei = root.File(QStringLiteral("Umlauf.ini"));
        ASSERT_TRUE(QFile::copy(Fixture(f.datei), datei));
        QFile::setPermissions(datei, QFile::ReadOwner | QFile::WriteOwner);
        TIniFile ini(datei);
        EXPECT_EQ(Inhalt(ini).toStdString(), f.inhalt) << f.datei;

        ini.WriteString(QStringLiteral("Neu"), QStringLiteral("Wert"), QStringLiteral("1"));
        ini.UpdateFile();
        TIniFile wieder(datei);
        EXPECT_EQ(Inhalt(wieder).toStdString(), Inhalt(ini).toStdString()) << f.datei;
        EXPECT_EQ(wieder.ReadString(QStringLiteral("Neu"), QStringLiteral("Wert"), QString()), QStringLiteral("1"));
    }
}

}  // namespace
