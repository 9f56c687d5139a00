// The crew writer on a temporary logbook: a crew list replaces the crew of the
// stored flight it names (found within a day of its date), a flight the logbook
// does not hold takes nothing, a failing write keeps the old crew, and the
// printed lists' day check.

#include "APICrewlistEinlesen.h"
#include "BCRLPDFEinlesen.h"
#include "CrewSpeichern.h"
#include "CrewText.h"
#include "LogbookDump.h"
#include "LogbookEntries.h"
#include "MiniPdf.h"
#include "PdfXmlBuilder.h"
#include "merge/MergeDbFixture.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace crewspeicherntest {

namespace {

// StoreFlight saves a planned flight lasting 8 hours (ab + 8/24 of a day) and stops the test if
// saving fails.
class CrewSpeichernTest : public tarv::test::MergeDbFixture {
public:
    void StoreFlight(const char* flugnr, const char* von, const char* nach, TDateTime ab)
    {
        auto f = tarv::test::PlannedEntry(1, QString::fromLatin1(flugnr), QString::fromLatin1(von),
                                          QString::fromLatin1(nach), ab, ab + 8.0 / 24);
        ASSERT_TRUE(priv->SaveNewFlug(f.get()));
    }

    // Reads a text list against 10 Jan 2024 and returns what CrewsSpeichern returns: the number of
    // crews stored, 1 or 0 in these tests.
    int Speichern(const QString& aText)
    {
        TImportResult r;
        CrewTextLesen(aText, EncodeDate(2024, 1, 10), r);
        return CrewsSpeichern(r.Crews);
    }

    // The LH400 rows of flugcrew ordered by day and position, so two reads can be compared line by
    // line.
    QStringList Crew() const
    {
        return Rows(
            QStringLiteral("select Datum, Position, PkNr, Fkt, Von, Nach from flugcrew "
                           "where FlugNr = 'LH400' order by Datum, Position"));
    }
};

// %1 takes the printed day. "OHNE, NUMMER" has an empty staff number, and later only three members
// reach flugcrew.
const char* const Liste =
    "BCIL\tLH 400 - 1/%1\tFRA 1020-1330 JFK\tA/C: 744\n"
    "FKT\n"
    "CP\tMUELLER, HANS\t123456\tLH399-05\tLH401-06\n"
    "FO\tSCHMIDT, ANNA\t234567\n"
    "PU\tOHNE, NUMMER\t\n"
    "FB\tWEBER, EVA\t345678\n";

TEST_F(CrewSpeichernTest, ACrewListReplacesTheCrewOfItsFlight)
{
    // The flight departs 5 Jan 10:20, and the older crew stored for it has aircraft "343".
    // 234567's names A/S and function CA are the ones the list renews.
    StoreFlight("LH400", "FRA", "JFK", EncodeDateTime(2024, 1, 5, 10, 20));
    // An older crew of the flight, and a person whose names the list renews.
    crew->SaveFlugcrew(QStringLiteral("LH400"), QStringLiteral("FRA"), EncodeDate(2024, 1, 5), QStringLiteral("343"),
                       {{QStringLiteral("111111"), QStringLiteral("ALT"), QStringLiteral("ALT"), QStringLiteral("CP"),
                         QString(), QString(), 1, QString()},
                        {QStringLiteral("234567"), QStringLiteral("A"), QStringLiteral("S"), QStringLiteral("CA"),
                         QString(), QString(), 2, QString()}});
    // Cleared so the assertion below can show that storing the crew set it.
    GAktuell().SetLastModified(0);

    // Dated the day before: the flight is found all the same.
    EXPECT_EQ(Speichern(QString::fromLatin1(Liste).arg(QStringLiteral("04JAN24"))), 1);
    EXPECT_TRUE(tarv::test::MatchesGolden(
        QStringLiteral(TARV_GOLDEN_DIR "/crew_list.txt"),
        tarv::test::DumpTables(priv->Connection(), {QStringLiteral("flugcrew"), QStringLiteral("crew")})));
    // After storing, LastModified falls on the flight's day, 5 Jan 2024.
    EXPECT_EQ(DateOf(GAktuell().LastModified()), EncodeDate(2024, 1, 5));
}

TEST_F(CrewSpeichernTest, AFlightNotInTheLogbookTakesNothing)
{
    StoreFlight("LH400", "FRA", "JFK", EncodeDateTime(2024, 1, 5, 10, 20));
    GAktuell().SetLastModified(0);
    // 07JAN24 and 03JAN24 are two days from the stored 5 Jan, outside the one-day window, so
    // neither finds the flight.
    for (const char* tag : {"07JAN24", "03JAN24"})
        EXPECT_EQ(Speichern(QString::fromLatin1(Liste).arg(QString::fromLatin1(tag))), 0) << tag;
    // Another route or another number is another flight.
    EXPECT_EQ(Speichern(QStringLiteral("BCIL\tLH 400 - 1/05JAN24\tFRA 1020-1330 EWR\tA/C: 744\nFKT\nCP\tA, B\t1\n")),
              0);
    EXPECT_EQ(Speichern(QStringLiteral("BCIL\tLH 401 - 1/05JAN24\tFRA 1020-1330 JFK\tA/C: 744\nFKT\nCP\tA, B\t1\n")),
              0);
    // Nothing reached either table, and LastModified stayed 0, so a list that matches no flight
    // leaves the logbook untouched.
    EXPECT_TRUE(Rows(QStringLiteral("select * from flugcrew")).isEmpty());
    EXPECT_TRUE(Rows(QStringLiteral("select * from crew")).isEmpty());
    EXPECT_EQ(GAktuell().LastModified(), 0);
}

TEST_F(CrewSpeichernTest, AFailingWriteKeepsTheOldCrew)
{
    StoreFlight("LH400", "FRA", "JFK", EncodeDateTime(2024, 1, 5, 10, 20));
    // The first store must succeed, to give a crew for the failing write to replace.
    ASSERT_EQ(Speichern(QString::fromLatin1(Liste).arg(QStringLiteral("05JAN24"))), 1);
    const QStringList vorher = Crew();
    ASSERT_EQ(vorher.size(), 4);  // header and three members with staff numbers

    // The database refuses the third member of the new list, after the old rows went.
    QSqlQuery q(priv->Connection());
    // The trigger aborts only the insert of 777777, the third member, so rows for 555555 and
    // 666666 have already been written when it fires.
    ASSERT_TRUE(
        q.exec(QStringLiteral("CREATE TRIGGER nein BEFORE INSERT ON flugcrew WHEN NEW.PkNr = '777777' "
                              "BEGIN SELECT RAISE(ABORT, 'nein'); END")))
        << q.lastError().text().toStdString();
    EXPECT_ANY_THROW(
        Speichern(QStringLiteral("BCIL\tLH 400 - 1/05JAN24\tFRA 1020-1330 JFK\tA/C: 744\nFKT\n"
                                 "CP\tNEU, A\t555555\nFO\tNEU, B\t666666\nFB\tNEU, C\t777777\n")));
    // The old rows are back and 555555 is absent from crew, so the whole write is undone together.
    EXPECT_EQ(Crew(), vorher);
    EXPECT_TRUE(Rows(QStringLiteral("select * from crew where PkNr = '555555'")).isEmpty());
}

TEST_F(CrewSpeichernTest, ThePrintedListsDayCheck)
{
    // amTag stores a FRA-JFK flight on the printed day, and danach stores one at 00:30 the day
    // after. erwartet is the day BCRLDatumPruefen should return.
    struct Case {
        const char* what;
        bool amTag, danach;
        TDateTime erwartet;
    };
    const TDateTime tag = EncodeDate(2024, 1, 5);
    const Case cases[] = {
        {"route on the printed day", true, false, tag},
        {"route on the day after only", false, true, tag + 1},
        {"route on both days", true, true, tag},
        {"route on neither", false, false, tag},
    };
    for (const Case& c : cases) {
        // Clears flights between cases, so each case sees only its own flights.
        priv->Connection().exec(QStringLiteral("delete from flugdat"));
        // Stored in the order that puts the later day first in the table.
        if (c.danach)
            StoreFlight("LH400", "FRA", "JFK", EncodeDateTime(2024, 1, 6, 0, 30));
        // This flight is LH402, yet it still counts, so the check matches on the route and day,
        // not the number.
        if (c.amTag)
            StoreFlight("LH402", "FRA", "JFK", EncodeDateTime(2024, 1, 5, 10, 0));
        StoreFlight("LH400", "JFK", "FRA", EncodeDateTime(2024, 1, 5, 20, 0));  // the other way: no match
        // "jfk " in lower case with a trailing space still matches JFK. The day after is chosen
        // only when the printed day has no such route.
        EXPECT_EQ(crew->BCRLDatumPruefen(tag, QStringLiteral("FRA"), QStringLiteral("jfk ")), c.erwartet) << c.what;
    }
}

TEST_F(CrewSpeichernTest, APrintedListWithoutDateStoresNothing)
{
    // The flight fits the list, but with no printed day the list gives no crew, so nothing is
    // stored and LastModified stays 0.
    StoreFlight("LH400", "FRA", "JFK", EncodeDateTime(2024, 1, 5, 10, 20));
    GAktuell().SetLastModified(0);
    tarv::test::PdfXmlBuilder b;
    b.Page(1);
    b.Text(20, 30, 40, 10, 0, QStringLiteral("BCRL"));
    b.Text(50, 150, 40, 10, 0, QStringLiteral("LH400"));
    b.Text(50, 330, 40, 10, 0, QStringLiteral("FRA 1020"));
    b.Text(50, 460, 40, 10, 0, QStringLiteral("JFK 1330"));
    b.Text(120, 30, 20, 10, 0, QStringLiteral("CP"));
    b.Text(120, 100, 60, 10, 0, QStringLiteral("MUELLER, HANS"));
    b.Text(120, 380, 15, 10, 0, QStringLiteral("123456"));
    TImportResult r;
    BCRLXmlLesen(b.Xml(), EncodeDate(2024, 1, 10), r);
    EXPECT_EQ(CrewsSpeichern(r.Crews), 0);
    EXPECT_TRUE(Rows(QStringLiteral("select * from flugcrew")).isEmpty());
    EXPECT_EQ(GAktuell().LastModified(), 0);
}

// A text of a printed crew list at its place in the converter's units (8-point
// Helvetica: 1.5 units per point).
tarv::test::MiniPdfText At(int top, int left, const char* text)
{
    // For example top 120, left 100 gives x 66.7 and y 85.3. The top is shifted by 8, the font
    // size, before dividing by 1.5.
    tarv::test::MiniPdfText t;
    t.x = left / 1.5;
    t.y = (top + 8) / 1.5;
    t.text = QString::fromLatin1(text);
    t.size = 8;
    return t;
}

TEST_F(CrewSpeichernTest, APrintedListFromItsPdf)
{
    // The PDF is turned into the reader's XML by pdftohtml, so without it the test is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftohtml")).isEmpty())
        GTEST_SKIP() << "pdftohtml (poppler-utils) is not installed";
    // Departure after midnight UTC: the list names the day before.
    StoreFlight("LH400", "FRA", "JFK", EncodeDateTime(2024, 1, 6, 0, 30));
    const QString pdf =
        root.Write(QStringLiteral("Crew/Crew240105_LH400.pdf"),
                   tarv::test::MiniPdf(
                       {{At(20, 30, "BCRL"), At(50, 150, "LH400"), At(50, 240, "FR/05JAN24"), At(50, 330, "FRA 2330"),
                         At(50, 460, "JFK 0130"), At(50, 620, "A/C:"), At(50, 650, "A346"), At(120, 30, "CP"),
                         At(120, 100, "MUELLER, HANS"), At(120, 380, "123456"), At(140, 460, "FO"),
                         At(140, 520, "SCHMIDT, ANNA"), At(140, 780, "234567"), At(170, 30, "KG"), At(200, 30, "3"),
                         At(200, 160, "WEBER, EVA"), At(200, 400, "345678")}}));
    TImportResult r;
    BCRLPDFEinlesen(pdf, EncodeDate(2024, 1, 10), r);
    // The list says 05JAN24 at FRA 2330, but the stored flight leaves 6 Jan 00:30, so the crew is
    // stored under 2024-01-06.
    EXPECT_EQ(CrewsSpeichern(r.Crews), 1);
    // Position 0 is the header row, with the aircraft A346 in Nach. The cabin function "3" is
    // stored as FB.
    EXPECT_EQ(Crew(),
              (QStringList{QStringLiteral("2024-01-06|0||||A346"), QStringLiteral("2024-01-06|1|123456|CP||"),
                           QStringLiteral("2024-01-06|2|234567|FO||"), QStringLiteral("2024-01-06|3|345678|FB||")}));
    EXPECT_EQ(Rows(QStringLiteral("select PkNr, Name, Vorname from crew order by PkNr")),
              (QStringList{QStringLiteral("123456|MUELLER|HANS"), QStringLiteral("234567|SCHMIDT|ANNA"),
                           QStringLiteral("345678|WEBER|EVA")}));
}

TEST_F(CrewSpeichernTest, OnlySoundMembersAreStoredAndAListWithoutOneKeepsTheStoredCrew)
{
    // The crew API's reproducer: a staff number holding a carriage return, a
    // member whose name fields came empty (their made-up staff number "0000").
    QFile api(QStringLiteral(TARV_FUZZ_FIXTURES "/crewapi-damaged-members"));
    ASSERT_TRUE(api.open(QIODevice::ReadOnly));
    const QByteArray apiListe = api.readAll();
    const char* const kKopf = "BCIL\tLH 400 - 1/05JAN24\tFRA 1020-1330 JFK\tA/C: 744\nFKT\n";
    const QStringList alteCrew = {QStringLiteral("2024-01-05|0||||343"), QStringLiteral("2024-01-05|1|111111|CP||")};
    // An empty json selects the text reader. crew lists the LH400 rows expected afterwards, and
    // ursachen the reasons CrewsSpeichern gives.
    const struct {
        const char* was;
        QByteArray json;  // the crew API's list, else the text below
        QString text;
        QStringList crew;
        QStringList ursachen;
    } faelle[] = {
        {"a control character in a staff number",
         {},
         QString::fromLatin1(kKopf) + QStringLiteral("CP\tMUELLER, HANS\t123\x01"
                                                     "456\nFO\tSCHMIDT, ANNA\t234567\n"),
         {QStringLiteral("2024-01-05|0|||FRA1020-1330JFK|744"), QStringLiteral("2024-01-05|2|234567|FO||")},
         {QStringLiteral("mit Steuerzeichen")}},
        {"names without a letter",
         {},
         QString::fromLatin1(kKopf) + QStringLiteral("CP\t-, .\t123456\nFO\tSCHMIDT, ANNA\t234567\n"),
         {QStringLiteral("2024-01-05|0|||FRA1020-1330JFK|744"), QStringLiteral("2024-01-05|2|234567|FO||")},
         {QStringLiteral("ohne lesbaren Namen")}},
        {"the crew API's damaged members",
         apiListe,
         {},
         alteCrew,
         {QStringLiteral("mit Steuerzeichen"), QStringLiteral("ohne lesbaren Namen"),
          QStringLiteral("ohne lesbares Crewmitglied")}},
        {"a control character in the header",
         {},
         QStringLiteral("BCIL\tLH 400 - 1/05JAN24\tFRA 1020-1330 JFK\tA/C: 7\x1b"
                        "44\nFKT\nCP\tMUELLER, HANS\t123456\n"),
         alteCrew,
         {QStringLiteral("mit Steuerzeichen")}},
    };
    // Each case starts from one stored flight and its old crew of 111111 with aircraft 343.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        priv->Connection().exec(QStringLiteral("delete from flugdat"));
        priv->Connection().exec(QStringLiteral("delete from flugcrew"));
        priv->Connection().exec(QStringLiteral("delete from crew"));
        StoreFlight("LH400", "FRA", "JFK", EncodeDateTime(2024, 1, 5, 10, 20));
        crew->SaveFlugcrew(QStringLiteral("LH400"), QStringLiteral("FRA"), EncodeDate(2024, 1, 5),
                           QStringLiteral("343"),
                           {{QStringLiteral("111111"), QStringLiteral("ALT"), QStringLiteral("ALT"),
                             QStringLiteral("CP"), QString(), QString(), 1, QString()}});
        TImportResult r;
        // A case with json uses the crew API's reader, and any other case uses the text reader.
        if (f.json.isEmpty())
            CrewTextLesen(f.text, EncodeDate(2024, 1, 10), r);
        else
            APICrewlistTextLesen(f.json, r);
        QStringList ursachen;
        CrewsSpeichern(r.Crews, &ursachen);
        // A dropped member leaves its position empty, as FO stays at 2. When no member is left, or
        // the header has a control character, the old crew stays. The count below catches any
        // staff number that is empty or not all digits, and any empty name.
        EXPECT_EQ(Crew(), f.crew);
        EXPECT_EQ(ursachen, f.ursachen);
        // Nobody with a control character or without a name reaches the master data.
        EXPECT_EQ(Rows(QStringLiteral("select count(*) from crew where PkNr not glob '[0-9]*' or PkNr glob "
                                      "'*[^0-9]*' or Name = ''")),
                  QStringList{QStringLiteral("0")});
    }
}

}  // namespace

}  // namespace crewspeicherntest
