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

// Only the lines that hold NUL bytes or other characters no text has are left
// out, each named; every other line is read, also after the damage. A damaged
// line that may have been a section's head takes that section's keys with it
// (they would be read into the section before), up to the next sound head.
TEST(IniFileDamaged, OnlyTheDamagedLinesAreLeftOut)
{
    struct Fall {
        const char* was;
        QByteArray bytes;
        const char* inhalt;
        QList<int> zeilen;
        const char* zeilenText;
        const char* schaden;
    };
    QByteArray lang = "[User]\n";
    for (int i = 2; i <= 20; ++i)
        lang +=
            "Key" + QByteArray::number(i) + "=" + QByteArray::number(i) + (i == 16 ? QByteArray("\0\0", 2) : "") + "\n";
    QByteArray langInhalt;
    for (int i = 2; i <= 20; ++i)
        if (i != 16)
            langInhalt += "[User] Key" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
    const QList<Fall> faelle = {
        {"sound", "[User]\nName=Muster\n", "[User] Name=Muster\n", {}, "", ""},
        {"NUL at the end of the last line",
         QByteArray("[User]\nName=Muster\nNotiz=x\0y", 28),
         "[User] Name=Muster\n",
         {3},
         "Zeile 3",
         "enthält Null-Bytes"},
        {"two NUL at the end of line 16", lang, langInhalt.constData(), {16}, "Zeile 16", "enthält Null-Bytes"},
        {"two damaged lines",
         QByteArray("[User]\nA=\x01\nB=2\nC=3\nD=\0\nE=5\n", 27),
         "[User] B=2\n[User] C=3\n[User] E=5\n",
         {2, 5},
         "Zeilen 2, 5",
         "ist keine Textdatei"},
        {"a damaged section head",
         QByteArray("[Pilot]\nHomebase=MUC\n[Us\0er]\nName=X\n\nVorname=Y\n[Export]\nTyp=2\n", 62),
         "[Export] Typ=2\n[Pilot] Homebase=MUC\n",
         {3, 4, 6},
         "Zeilen 3–4, 6",
         "enthält Null-Bytes"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        TIniFile ini{QString()};
        ini.LoadFromBytes(f.bytes);
        EXPECT_EQ(Inhalt(ini).toStdString(), f.inhalt);
        EXPECT_EQ(ini.DamagedLines(), f.zeilen);
        EXPECT_EQ(ini.DamagedLine(), f.zeilen.isEmpty() ? 0 : f.zeilen.first());
        EXPECT_EQ(ini.Damage(), QString::fromUtf8(f.schaden));
        if (!f.zeilen.isEmpty()) {
            EXPECT_EQ(ini.DamagedLinesText(), QString::fromUtf8(f.zeilenText));
        }
        EXPECT_EQ(ini.KeptBeforeWriting(), !f.zeilen.isEmpty());
    }
    TIniFile bereiche{QString()};
    bereiche.LoadFromBytes(QByteArray("[A]\nx=\0\ny=\0\nz=\0\nw=1\nv=\0\n", 24));
    EXPECT_EQ(bereiche.DamagedLinesText(), QStringLiteral("Zeilen 2–4, 6"));
}

}  // namespace
