// The logbook search: the query built from the criteria, and the search on a
// small logbook with crews, comments, deadhead legs stored both ways and a
// flight without aircraft type.

#include "DMPriv.h"
#include "DataAccess.h"
#include "DataCrew.h"
#include "Flugbuchitem.h"
#include "Flugsuche.h"
#include "LogbookEntries.h"
#include "ModelAktuell.h"
#include "PersonalDb.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QSqlQuery>

using namespace tarv::db;

namespace {

TEST(FlugsuchAbfrage, TypedFlightNumbersBecomeStoredOnes)
{
    // A number of digits only gets "LH" in front and is padded to at least three digits, and a
    // leading zero is dropped ("0400" becomes LH400, "04" becomes LH004). A text that already has
    // letters is kept as typed.
    const struct {
        const char* text;
        const char* nr;
    } cases[] = {
        {"7", "LH007"},  {"400", "LH400"},     {"0400", "LH400"}, {"1234", "LH1234"},
        {"04", "LH004"}, {"12345", "LH12345"}, {"LH7", "LH7"},    {"DLH400", "DLH400"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SuchFlugNr(QString::fromLatin1(c.text)), QString::fromLatin1(c.nr)) << c.text;
}

TEST(FlugsuchAbfrage, ConditionsFollowEachOtherJoinedByAnd)
{
    TFlugsuchKriterien nurText;
    nurText.Volltext = QStringLiteral("BUS");
    TFlugsuchKriterien textUndKZ = nurText;
    textUndKZ.KZ = QStringLiteral("AIP");
    TFlugsuchKriterien route;
    route.Von = QStringLiteral("FRA");
    route.Nach = QStringLiteral("JFK");
    route.DH = true;
    TFlugsuchKriterien crew;
    crew.Crew = QStringLiteral("MUELL");
    crew.FlugNr = QStringLiteral("400");

    const struct {
        const char* name;
        TFlugsuchKriterien k;
        QStringList sql;
    } cases[] = {
        // The comment adds no condition: the whole logbook is read.
        {"text alone", nurText, {"SELECT * FROM flugdat d2"}},
        {"text and registration", textUndKZ, {"SELECT * FROM flugdat d2", "WHERE", "(UPPER(D2.KZ) LIKE :PKZ)"}},
        {"route and deadhead",
         route,
         {"SELECT * FROM flugdat d2", "WHERE", "(D2.Von = :PVon)", "AND ", "(D2.Nach = :PNach)", "AND ",
          "((D2.DH = 'Y') OR (D2.DH = 1))"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FlugsuchAbfrage(c.k).SQL, c.sql) << c.name;

    const TFlugsuchAbfrage a = FlugsuchAbfrage(crew);
    ASSERT_GE(a.SQL.size(), 4);
    EXPECT_EQ(a.SQL.last(), QStringLiteral("ORDER BY d2.Tag, D2.Leg"));
    // The crew join comes before the flight number's condition. The flight number matches the
    // normalised number exactly (PFlugNr) or the typed text anywhere (P2FlugNr), and the crew name
    // is wrapped in % for a contained match.
    EXPECT_EQ(a.SQL.at(a.SQL.size() - 4), QStringLiteral("AND "));  // after the crew's join
    const QList<QPair<QString, QVariant>> params{{"Crew1", "%MUELL%"}, {"PFlugNr", "LH400"}, {"P2FlugNr", "%400%"}};
    EXPECT_EQ(a.Params, params);
}

TEST(FlugsuchKriterien, SearchNeedsATextOrABox)
{
    TFlugsuchKriterien k;
    EXPECT_TRUE(k.Leer());
    // Each text field is set alone through a pointer to member; any one of them, or either box,
    // makes the criteria non-empty.
    for (QString TFlugsuchKriterien::*feld :
         {&TFlugsuchKriterien::FlugNr, &TFlugsuchKriterien::Von, &TFlugsuchKriterien::Nach,
          &TFlugsuchKriterien::Volltext, &TFlugsuchKriterien::Crew, &TFlugsuchKriterien::KZ,
          &TFlugsuchKriterien::Muster}) {
        TFlugsuchKriterien c;
        c.*feld = QStringLiteral("X");
        EXPECT_FALSE(c.Leer());
    }
    for (bool TFlugsuchKriterien::*box : {&TFlugsuchKriterien::DH, &TFlugsuchKriterien::MusterLeer}) {
        TFlugsuchKriterien c;
        c.*box = true;
        EXPECT_FALSE(c.Leer());
    }
}

// Entry n is saved on D + n, so 12 March plus n gives the "dd.mm." of its hit: D + 2 shows as
// "14.03.".
const TDateTime D = EncodeDate(2024, 3, 12);
constexpr TDateTime H = OneHour;

class FlugsucheTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
protected:
    void SetUp() override
    {
        OpenPersonalDb(Use::GlobalWithCrew);
        GAktuell().SetLastModified(0);
        Save("LH400", D, "A320", "D-AIPA", "Crew Bus spät");
        Save("LH4001", D + 1, "A321", "D-AISB", "");
        Save("DLH400", D + 2, "A320", "D-AIPB", "Bus war pünktlich");
        Save("LH401", D + 3, "", "", "");            // a flight without type
        // The deadhead stored as 1 here and as 'Y' for LH501 both have to be found.
        Save("LH500", D + 4, "A320", "", "", true);  // deadhead, stored as 1
        Save("LH501", D + 5, "A320", "", "");
        ExecSQL("update flugdat set DH = 'Y' where Flugnr = 'LH501'");  // as older programs stored it
        // Typ 2 with an empty type, which the search for flights without type must leave out.
        Save("LH401", D + 6, "", "", "", false, 2);                     // a ground duty without type
        Save("LH402", D + 7, "", "", "");
        // With the type NULL rather than empty, LH402 checks that both count as "without type".
        ExecSQL("update flugdat set Muster = NULL where Flugnr = 'LH402'");  // a type never written
        // Two members of LH400 match "MUELL", one of LH4001 by staff number.
        crew->InsertFlugCrew("LH400", "FRA", D, "CPT", "111", "", "", 1, "");
        crew->InsertFlugCrew("LH400", "FRA", D, "FO", "222", "", "", 2, "");
        crew->InsertFlugCrew("LH400", "FRA", D, "PU", "333", "", "", 3, "");
        crew->InsertFlugCrew("LH4001", "FRA", D + 1, "PU", "MUELL9", "", "", 1, "");
        crew->InsertCrew("111", "Hans", "Mueller", "", "", 0, 0, 0, 0);
        crew->InsertCrew("222", "Muella", "Schmidt", "", "", 0, 0, 0, 0);
        crew->InsertCrew("333", "Eva", "Weber", "", "", 0, 0, 0, 0);
        crew->InsertCrew("MUELL9", "Karl", "Klein", "", "", 0, 0, 0, 0);
        GAktuell().SetLastModified(0);
    }
    void TearDown() override
    {
        GAktuell().SetLastModified(0);
        ClosePersonalDb();
    }

    void Save(const char* nr, TDateTime tag, const char* muster, const char* kz, const char* bemerkung, bool dh = false,
              int typ = 1)
    {
        // Every entry flies FRA-JFK from 10:00 to 18:00 on its day, so the route alone tells no
        // entry apart. The route case needs the type as well.
        auto f = tarv::test::PlannedEntry(typ, QString::fromLatin1(nr), QStringLiteral("FRA"), QStringLiteral("JFK"),
                                          tag + 10 * H, tag + 18 * H);
        f->Muster = QString::fromLatin1(muster);
        f->KZ = QString::fromLatin1(kz);
        f->Bemerkung = QString::fromUtf8(bemerkung);
        f->DH = dh;
        ASSERT_TRUE(priv->SaveFlug(f.get()));
    }
    void ExecSQL(const char* sql)
    {
        QSqlQuery q(priv->Connection());
        ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << sql;
    }

    // The hits as "dd.mm. FlugNr" (with the crew member when there is one).
    QStringList Suche(const TFlugsuchKriterien& k)
    {
        QStringList out;
        // The hits keep the order in which FlugSuchen returns them. Names come back in capitals,
        // as the expected hits show.
        for (const TFlugsuchTreffer& t : FlugSuchen(*priv, k)) {
            QString s = FormatDateTime(QStringLiteral("dd.mm."), t.Flug->Plan()->UTCStartdatum()) + QLatin1Char(' ') +
                        t.Flug->FlugNr();
            if (!t.Crew.isEmpty())
                s += QStringLiteral(" ") + t.Crew;
            out << s;
        }
        return out;
    }

    tarv::test::ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(FlugsucheTest, FindsEntriesByEachCriterion)
{
    const auto k = [](auto set) {
        TFlugsuchKriterien c;
        set(c);
        return c;
    };
    const struct {
        const char* name;
        TFlugsuchKriterien k;
        QStringList hits;
    } cases[] = {
        {"flight number: equal and contained",
         k([](auto& c) { c.FlugNr = "400"; }),
         {"12.03. LH400", "13.03. LH4001", "14.03. DLH400"}},
        {"a leading zero only for the stored number", k([](auto& c) { c.FlugNr = "0400"; }), {"12.03. LH400"}},
        {"crew name, two members of one flight",
         k([](auto& c) { c.Crew = "MUELL"; }),
         {"12.03. LH400 HANS MUELLER", "12.03. LH400 MUELLA SCHMIDT", "13.03. LH4001 KARL KLEIN"}},
        {"crew and flight number",
         k([](auto& c) {
             c.Crew = "MUELL";
             c.FlugNr = "4001";
         }),
         {"13.03. LH4001 KARL KLEIN"}},
        {"comment text in any case", k([](auto& c) { c.Volltext = "BUS"; }), {"12.03. LH400", "14.03. DLH400"}},
        {"comment text and registration",
         k([](auto& c) {
             c.Volltext = "BUS";
             c.KZ = "AIPB";
         }),
         {"14.03. DLH400"}},
        {"comment with umlaut", k([](auto& c) { c.Volltext = "PÜNKTLICH"; }), {"14.03. DLH400"}},
        {"deadheads stored both ways", k([](auto& c) { c.DH = true; }), {"16.03. LH500", "17.03. LH501"}},
        {"flights without type, not the ground duty",
         k([](auto& c) { c.MusterLeer = true; }),
         {"15.03. LH401", "19.03. LH402"}},
        {"type contained", k([](auto& c) { c.Muster = "321"; }), {"13.03. LH4001"}},
        {"route",
         k([](auto& c) {
             c.Von = "FRA";
             c.Nach = "JFK";
             c.Muster = "A321";
         }),
         {"13.03. LH4001"}},
        {"nothing found", k([](auto& c) { c.Nach = "MUC"; }), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Suche(c.k), c.hits) << c.name;
}

TEST_F(FlugsucheTest, AFailingQueryRaisesWithItsCause)
{
    ExecSQL("drop table crew");
    // Searching by crew needs the name columns, so this table makes the query fail. The error
    // raised names the missing column.
    ExecSQL("create table crew (PkNr varchar(8))");  // without the name columns
    TFlugsuchKriterien k;
    k.Crew = QStringLiteral("X");
    try {
        FlugSuchen(*priv, k);
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Name"), Qt::CaseInsensitive)) << e.Message().toStdString();
    }
}
