// Booking printouts of the reservation system: the BO layout with seats per
// cabin and running booked totals, the BOP layout with one row per booking
// class; the booking goes into the stored flight of the printout's header and
// nowhere else.

#include "BuchungEinlesen.h"
#include "CommonUtils.h"
#include "DMPriv.h"
#include "Importer.h"
#include "LogbookEntries.h"
#include "merge/MergeDbFixture.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QStringEncoder>

namespace {

// Every read here takes this reference day; headers such as 05JAN, which give no year, come out as
// 05.01.2024 in the expected results.
const TDateTime RefDate = EncodeDate(2024, 1, 10);

// Flight, date, departure, raw booking and whether the reader ran through.
QString Gelesen(const QByteArray& aText)
{
    const TBuchungsDruck d = BuchungLesen(aText, RefDate);
    // A Datum of 0 or less prints as "-", as in the case without any header: "|-||…|nein".
    return d.FlugNr + QLatin1Char('|') + (d.Datum > 0 ? DateToStr(d.Datum) : QStringLiteral("-")) + QLatin1Char('|') +
           d.Von + QLatin1Char('|') + d.Buchung->RawData() + QLatin1Char('|') +
           (d.Gelesen ? QStringLiteral("ja") : QStringLiteral("nein"));
}

// Traced through the reader, this gives F 4/8; C 27/46 (C 20/30, plus the continuation row 02 at
// 5/12, plus z at 2/4); E 10/21 from N; and M 120/180 (Y 100/150 plus Q 20/30). A belongs to no
// cabin. Q ends after its total, which closes the section, so M 999 is not read. The BKD line
// after TTL PER LEG opens nothing, so B 777 is not read either.
const char* const BOPFull =
    "BOP LH400/05JAN/FRAJFK\n"
    "LH400  05JAN24  FRA-JFK  A346\n"
    "BKD CLS SEG  BKD  WL  CAP  AVL\n"
    "F   1   004  000  008  04\n"
    "C   1   020  000  030  10\n"
    "02      005  000  012  07\n"
    "z   1   002  000  004  02\n"
    "N   1   010  000  021  11\n"
    "A   1   099  000  099  00\n"
    "Y   1   100  002  150  50\n"
    "Q   1   020  000  030\n"
    "M   1   999  000  999  00\n"
    "\n"
    "TTL PER LEG\n"
    "BKD 160 002 254 94\n"
    "B   1   777  000  777  00\n"
    "BOP END\n";

TEST(BuchungLesen, PrintoutsOfBothLayouts)
{
    struct Case {
        const char* what;
        const char* text;
        const char* expected;
    };
    // Each expected string holds, for F, C, E and M, the booked count followed by the seats. In
    // the first BO case, F is 2+1=3 of 8, C 20+10=30 of 48, E 5+3=8 of 21 and M 100+60=160 of 220.
    const Case cases[] = {
        {"BO: seats per cabin, booked passengers summed over the T/B lines",
         "BO LH 400/05JAN/FRAJFK\nLH400 05JAN24 A346 D-AIHA\nCFG 008F(8) 048C(48) 021E(21) 220M(220)\n"
         "T/B 2F 20C 5E 100M\nT/B 1F 10C 3E 60M\nBO END\n",
         "LH400|05.01.2024|FRA|NeuF/3/8//C/30/48//E/8/21//M/160/220//|ja"},
        {"BO: only zeros booked is no booking",
         "BO LH400/05JAN/FRAJFK\nLH400 05JAN24\nCFG 008F(8) 048C(48) 220M(220)\nT/B 0F 0C 0M\nBO END\n",
         "LH400|05.01.2024|FRA|NeuF/0/8//C/0/48//E/0/0//M/0/220//|nein"},
        {"BO: lines before the header are not read", "T/B 5F\nBO LH400/05JAN24/FRA\nx\nCFG 200M(200)\nT/B 150M\n",
         "LH400|05.01.2024|FRA|NeuF/0/0//C/0/0//E/0/0//M/150/200//|ja"},
        {"BOP: every booking class to its cabin, classes of no cabin left out", BOPFull,
         "LH400|05.01.2024|FRA|NeuF/4/8//C/27/46//E/10/21//M/120/180//|ja"},
        {"BOP: a row of two or more characters continues the class before it",
         "BOP LH400/05JAN/FRA\nBKD CLS\nC 1 020 000 030 10\n02 005 000 012 07\n003 001 000 001 00\n",
         "LH400|05.01.2024|FRA|NeuF/0/0//C/26/43//E/0/0//M/0/0//|ja"},
        {"BOP: a row that ends after its total closes the section until the next BKD",
         "BOP LH400/05JAN/FRA\nBKD CLS\nY 1 100 000 150\nM 1 050 000 060 10\nBKD CLS\nM 1 007 000 008 1\n",
         "LH400|05.01.2024|FRA|NeuF/0/0//C/0/0//E/0/0//M/107/158//|ja"},
        {"BOP: the line after TTL PER LEG is no header and opens nothing",
         "BOP LH400/05JAN/FRA\nBKD CLS\nY 1 100 000 150 50\n\nTTL PER LEG\nBKD 100 000 150\nY 1 100 000 150 50\n",
         "LH400|05.01.2024|FRA|NeuF/0/0//C/0/0//E/0/0//M/100/150//|ja"},
        {"BOP: an empty line and a new header close the section",
         "BOP LH400/05JAN/FRA\nBKD\nF 1 001 000 002 1\n\nF 1 010 000 010 0\nBKD\nF 1 001 000 002 1\n"
         "BOP LH400/05JAN/FRA\nF 1 100 000 100 0\n",
         "LH400|05.01.2024|FRA|NeuF/2/4//C/0/0//E/0/0//M/0/0//|ja"},
        {"no header of either layout", "BO END\nBOP END\nT/B 1F\n", "|-||NeuF/0/0//C/0/0//E/0/0//M/0/0//|nein"},
        {"figures that are no numbers count 0", "BOP LH400/05JAN/FRA\nBKD\nM 1 1O0 000 x 1\nM 1 99999999999 0 2 1\n",
         "LH400|05.01.2024|FRA|NeuF/0/0//C/0/0//E/0/0//M/0/2//|ja"},
    };
    // On failure, the case's description is printed next to the differing strings.
    for (const Case& c : cases)
        EXPECT_EQ(Gelesen(QByteArray(c.text)).toStdString(), c.expected) << c.what;
}

TEST(BuchungLesen, LineEndsAndEncodingsGiveTheSameBooking)
{
    const QByteArray lf(BOPFull);
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    QByteArray cr = lf;
    cr.replace("\n", "\r");
    // WriteBom puts a byte-order mark in front of the UTF-16LE text.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray variants[] = {
        lf,
        crlf,
        cr,
        QByteArray("\xEF\xBB\xBF") + crlf,
        utf16.encode(QString::fromLatin1(crlf)),
        QByteArray("Buchungsstand f\xFCr LH400\r\n") + crlf,  // Windows-1252
    };
    const QString expected = Gelesen(lf);
    // This guards against a reader that returns an empty booking for every variant, since those
    // would all match each other.
    EXPECT_TRUE(expected.contains(QStringLiteral("NeuF/4/8//C/27/46//E/10/21//M/120/180//")));
    for (const QByteArray& v : variants)
        EXPECT_EQ(Gelesen(v), expected) << v.left(40).toHex().toStdString();
}

// The message gives only the file's base name, dropping "/d/". Lines count from 1, including lines
// before the header, and with an empty name only the line is given. 31FEB24 is no day.
TEST(BuchungLesen, AHeaderDateThatIsNoDayIsAnErrorNamingFileAndLine)
{
    const struct {
        QByteArray text;
        const char* name;
        const char* meldung;
    } faelle[] = {
        {"Buchungsstand\nBOP LH400/31FEB24/FRA\n", "/d/Buchung240105_LH400_FRA.txt",
         "Die Datei \"Buchung240105_LH400_FRA.txt\", Zeile 2: Ungültiges Argument zum Codieren des Datums; es "
         "wurde nichts eingelesen."},
        {"\n\n\nBO LH400/31FEB24/FRA\n", "",
         "Zeile 4: Ungültiges Argument zum Codieren des Datums; es wurde nichts "
         "eingelesen."},
    };
    for (const auto& f : faelle) {
        // ADD_FAILURE lets the remaining cases still run when one does not throw.
        try {
            BuchungLesen(f.text, RefDate, QString::fromUtf8(f.name));
            ADD_FAILURE() << f.meldung;
        } catch (const EImportError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(f.meldung));
        }
    }
}

TEST(BuchungLesen, ACountBelowZeroIsAnErrorNamingFileAndLine)
{
    // ASSERT stops the test when the fixture file cannot be opened.
    QFile fixture(QStringLiteral(TARV_FUZZ_FIXTURES "/buchung-negative-count"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const struct {
        QByteArray text;
        const char* meldung;
    } faelle[] = {
        {fixture.readAll(),
         "Die Datei \"Buchung.txt\", Zeile 5: Die Anzahl -99999 ist kleiner als 0; es wurde "
         "nichts eingelesen."},
        {"BOP LH400/05JAN/FRA\nBKD\nM 1 010 000 -2 1\n",
         "Die Datei \"Buchung.txt\", Zeile 3: Die Anzahl -2 ist kleiner als 0; es wurde nichts eingelesen."},
        {"BO LH400/05JAN/FRA\nx\nCFG 008F(8) -48C(48)\nT/B 1F\n",
         "Die Datei \"Buchung.txt\", Zeile 3: Die Anzahl -48 ist kleiner als 0; es wurde nichts eingelesen."},
    };
    for (const auto& f : faelle) {
        try {
            BuchungLesen(f.text, RefDate, QStringLiteral("/d/Buchung.txt"));
            ADD_FAILURE() << f.meldung;
        } catch (const EImportError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(f.meldung));
        }
    }
}

// A printout read twice, back to back or after blank lines, gives the same counts as one reading
// and does not add them up.
TEST(BuchungLesen, APrintoutTwiceInOneFileCountsOnce)
{
    const QByteArray bo(
        "BO LH400/05JAN/FRAJFK\nLH400 05JAN24 A346\nCFG 008F(8) 048C(48) 021E(21) 220M(220)\n"
        "T/B 2F 20C 5E 100M\nT/B 1F 10C 3E 60M\nBO END\n");
    for (const QByteArray& einmal : {QByteArray(BOPFull), bo}) {
        const QString erwartet = Gelesen(einmal);
        EXPECT_EQ(Gelesen(einmal + einmal), erwartet);
        EXPECT_EQ(Gelesen(einmal + "\n\n" + einmal), erwartet);
    }
}

class BuchungEinlesenTest : public tarv::test::MergeDbFixture {
protected:
    void SetUp() override
    {
        MergeDbFixture::SetUp();
        // The two planned flights are the targets of the printouts: LH400 FRA-JFK on 5 January and
        // LH401 JFK-FRA on 6–7 January.
        auto hin = tarv::test::PlannedEntry(1, QStringLiteral("LH400"), QStringLiteral("FRA"), QStringLiteral("JFK"),
                                            EncodeDateTime(2024, 1, 5, 10, 0), EncodeDateTime(2024, 1, 5, 18, 30));
        auto rueck = tarv::test::PlannedEntry(1, QStringLiteral("LH401"), QStringLiteral("JFK"), QStringLiteral("FRA"),
                                              EncodeDateTime(2024, 1, 6, 20, 0), EncodeDateTime(2024, 1, 7, 4, 0));
        ASSERT_TRUE(priv->SaveNewFlug(hin.get()));
        ASSERT_TRUE(priv->SaveNewFlug(rueck.get()));
    }

    // The text is written under Buchung/ in the test root and imported from there; the result is
    // BuchungEinlesen's return value.
    bool Einlesen(const char* aName, const QByteArray& aText)
    {
        return BuchungEinlesen(root.Write(QStringLiteral("Buchung/") + QString::fromLatin1(aName), aText), RefDate);
    }
};

TEST_F(BuchungEinlesenTest, EachPrintoutGoesIntoItsStoredFlightOnly)
{
    EXPECT_TRUE(Einlesen("Buchung240105_LH400_FRA.txt", BOPFull));
    EXPECT_TRUE(Einlesen("Buchung240106_LH401_JFK.txt",
                         "BO LH401/06JAN/JFKFRA\nLH401 06JAN24\nCFG 008F(8) 048C(48) 021E(21) 220M(220)\n"
                         "T/B 8F 40C 20E 200M\n"));
    EXPECT_TRUE(tarv::test::MatchesGolden(QStringLiteral(TARV_GOLDEN_DIR "/booking_lists.txt"), Dump()));
    // After the two imports matched the golden dump, this snapshot must survive every case below
    // unchanged.
    const QString stored = Dump();

    struct Case {
        const char* what;
        const char* text;
        bool result;
    };
    // A printout with no matching stored flight still returns true but changes nothing; only a
    // booking of zeros returns false.
    const Case cases[] = {
        {"a date that is no shift date of the flight", "BOP LH400/06JAN/FRA\nBKD\nF 1 001 000 001 1\n", true},
        {"another departure", "BOP LH400/05JAN/MUC\nBKD\nF 1 001 000 001 1\n", true},
        {"a flight the logbook does not hold", "BOP LH402/05JAN/FRA\nBKD\nF 1 001 000 001 1\n", true},
        {"only zeros booked", "BO LH401/06JAN/JFK\nx\nCFG 001F(1)\nT/B 0F 0C 0E 0M\n", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Einlesen("Buchung.txt", c.text), c.result) << c.what;
        EXPECT_EQ(Dump(), stored) << c.what;
    }
    // A file that does not exist throws EInOutError instead of returning false.
    EXPECT_THROW(BuchungEinlesen(root.File(QStringLiteral("Buchung/fehlt.txt")), RefDate), EInOutError);
}

}  // namespace
