/*
 * Tests crew lists: role detection from a member's function code, role texts that leave out the
 * user, lookup by staff number, comparison regardless of order, deep copies, and the error cases
 * of AddCrew. TUser puts the user's staff number, crew staff number and name into Settings for one
 * test. It also saves AktPosition, and its destructor restores all four, so no test leaks settings
 * into the next. Member appends an item through NewItem and fills its fields.
 */
#include "CommonSettingsFile.h"
#include "ModelCrewlist.h"
#include "ModelExceptions.h"
#include "ModelProfil.h"

#include <gtest/gtest.h>

namespace {

// Returns the new item so a test can refer to it later; position defaults to 1.
TCrew* Member(TCrewList& list, const char* fkt, const char* name, const char* pknr, int position = 1)
{
    TCrew* c = list.NewItem();
    c->Fkt = QString::fromLatin1(fkt);
    c->Name = QString::fromLatin1(name);
    c->PkNr = QString::fromLatin1(pknr);
    c->Position = position;
    return c;
}

// The user's numbers and name for one test.
class TUser {
public:
    // The initialisers save the current values before the body overwrites them; AktPosition is
    // only saved, and each test sets it itself.
    TUser(const QString& pknr, const QString& crewPknr, const QString& name)
        : FPk(Settings::User::PKNr),
          FCrewPk(Settings::User::CrewPKNr),
          FName(Settings::User::Name),
          FPosition(AktPosition)
    {
        Settings::User::PKNr = pknr;
        Settings::User::CrewPKNr = crewPknr;
        Settings::User::Name = name;
    }
    ~TUser()
    {
        Settings::User::PKNr = FPk;
        Settings::User::CrewPKNr = FCrewPk;
        Settings::User::Name = FName;
        AktPosition = FPosition;
    }

private:
    QString FPk, FCrewPk, FName, FPosition;
};

}  // namespace

TEST(Crewlist, RoleTests)
{
    TUser user(QStringLiteral("U1"), QString(), QStringLiteral("MEIER"));
    // The user's position matters for the AC flag: with FO set, ACFO counts as AC but plain AC
    // does not.
    AktPosition = QStringLiteral("FO");
    struct Case {
        const char* fkt;
        bool cpt, sfo, fo, fe, ac, purser;
    };
    // Codes are matched case-sensitively, so "cp" matches nothing. SFO counts as FO, while SF is
    // the SFO role. CP, CCP and KAP are captains, and P2, PU and CK are pursers.
    const Case cases[] = {
        {"CP", true, false, false, false, false, false},  {"CCP", true, false, false, false, false, false},
        {"KAP", true, false, false, false, false, false}, {"SFO", false, false, true, false, false, false},
        {"SF", false, true, false, false, false, false},  {"FO", false, false, true, false, false, false},
        {"FE", false, false, false, true, false, false},  {"ACFO", false, false, true, false, true, false},
        {"AC", false, false, false, false, false, false}, {"P2", false, false, false, false, false, true},
        {"PU", false, false, false, false, false, true},  {"CK", false, false, false, false, false, true},
        {"FB", false, false, false, false, false, false}, {"cp", false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fkt);
        TCrew m;
        m.Fkt = QString::fromLatin1(c.fkt);
        EXPECT_EQ(c.cpt, m.isCPT());
        EXPECT_EQ(c.sfo, m.isSFO());
        EXPECT_EQ(c.fo, m.isFO());
        EXPECT_EQ(c.fe, m.isFE());
        EXPECT_EQ(c.ac, m.isAC());
        EXPECT_EQ(c.purser, m.isPurser());
    }
    AktPosition.clear();  // an empty position marks nobody "AC"
    TCrew m;
    m.Fkt = QStringLiteral("AC");
    EXPECT_FALSE(m.isAC());
}

TEST(Crewlist, RoleTextsLeaveOutTheUser)
{
    TUser user(QStringLiteral("U1"), QStringLiteral("CREW1"), QStringLiteral("SCHMIDT"));
    TCrewList list;
    Member(list, "CP", "MUELLER", "A1");
    Member(list, "CP", "SCHMIDT", "U1");     // the user by staff number
    Member(list, "FO", "SCHMIDT", "CREW1");  // and by crew staff number
    Member(list, "FO", "KLEIN", "A2");
    Member(list, "SF", "LANG", "A3");
    Member(list, "PU", "ERSTE", "A4");
    Member(list, "P2", "ZWEITE", "A5");
    // Role texts are "code surname", joined by ";" when several members match. A member whose
    // staff number equals the user's PKNr or CrewPKNr is skipped, so CP SCHMIDT is left out.
    EXPECT_EQ(QStringLiteral("CP MUELLER"), list.Cpt());
    EXPECT_EQ(QStringLiteral("FO KLEIN"), list.FO());
    EXPECT_EQ(QStringLiteral("SF LANG"), list.SFO());
    EXPECT_EQ(QStringLiteral("SF LANG"), list.SFOFO());
    EXPECT_EQ(QStringLiteral("P2 ZWEITE"), list.Purser());  // the last one
    EXPECT_EQ(QString(), list.FE());
    // All lists every surname in list order, the user included.
    EXPECT_EQ(QStringLiteral("MUELLER, SCHMIDT, SCHMIDT, KLEIN, LANG, ERSTE, ZWEITE"), list.All());

    Member(list, "SF", "SCHMIDTBAUER", "A6");
    EXPECT_EQ(QStringLiteral("SF LANG;SF SCHMIDTBAUER"), list.SFO());
    EXPECT_EQ(QString(), list.SFOFO());  // names the user's surname

    // Without own staff number nobody is the user.
    Settings::User::PKNr.clear();
    // With PKNr empty, CP SCHMIDT counts again, and IsItMe also rejects the member holding CREW1,
    // although CrewPKNr still names it.
    EXPECT_EQ(QStringLiteral("CP MUELLER;CP SCHMIDT"), list.Cpt());
    EXPECT_FALSE(TCrewList::IsItMe(list.GetCrewPkNr(QStringLiteral("CREW1"))));
}

TEST(Crewlist, LookUpCompareAddAndCopy)
{
    // Empty user numbers, so nobody in the list is taken for the user.
    TUser user{QString(), QString(), QString()};
    TCrewList a;
    Member(a, "CP", "MUELLER", "A1");
    TCrew* noNumber = Member(a, "FO", "KLEIN", "");
    Member(a, "PU", "ERSTE", "A4");
    EXPECT_EQ(QStringLiteral("ERSTE"), a.GetCrewPkNr(QStringLiteral("A4"))->Name);
    EXPECT_EQ(nullptr, a.GetCrewPkNr(QString()));  // even though a member has none
    EXPECT_EQ(nullptr, a.GetCrewPkNr(QStringLiteral("A9")));
    ASSERT_NE(nullptr, noNumber);

    TCrewList b;
    Member(b, "PU", "ERSTE", "A4");
    Member(b, "FO", "KLEIN", "");
    Member(b, "CP", "MUELLER", "A1");
    // b holds the same three members in reverse order, so IsSameCrew ignores order.
    EXPECT_TRUE(a.IsSameCrew(&b));
    EXPECT_FALSE(a.IsSameCrew(nullptr));
    Member(b, "FB", "NEU", "A7");
    EXPECT_FALSE(a.IsSameCrew(&b));
    TCrewList e1, e2;
    // Two empty lists count as the same crew.
    EXPECT_TRUE(e1.IsSameCrew(&e2));

    TCrewList c;
    // Assign fills c with new items (the pointers differ) that carry equal values.
    c.Assign(&a);
    ASSERT_EQ(3, c.Count());
    EXPECT_NE(a[0], c[0]);
    EXPECT_EQ(QStringLiteral("MUELLER"), c[0]->Name);
    EXPECT_TRUE(c.IsSameCrew(&a));
    c.Assign(nullptr);
    // Assigning from null or from the list itself leaves the count unchanged.
    EXPECT_EQ(3, c.Count());
    c.Assign(&c);
    EXPECT_EQ(3, c.Count());

    auto* extra = new TCrew();
    extra->Assign(a[0]);
    // A member equal in content to an existing one is accepted; adding the very same object a
    // second time throws.
    c.AddCrew(extra);  // an equal copy is welcome
    EXPECT_EQ(4, c.Count());
    EXPECT_THROW(c.AddCrew(extra), EDuplicateCrewException);
    EXPECT_THROW(c.AddCrew(nullptr), ENilParamException);
    // Catching by the base types ECrewListException and ETaskException, the blocks below check
    // each message text.
    try {
        c.AddCrew(extra);
    } catch (const ECrewListException& e) {
        EXPECT_EQ(QStringLiteral("Crew in Liste schon vorhanden"), e.Message());
    }
    try {
        c.AddCrew(nullptr);
    } catch (const ETaskException& e) {
        EXPECT_EQ(QStringLiteral("Crew nicht zugewiesen"), e.Message());
    }
    // The failed adds left the count at 4.
    EXPECT_EQ(4, c.Count());
}
