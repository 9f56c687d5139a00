// The profile page's logic: expiry colours, the staff number, and the career
// changes with their PIC questions and the rebuild.

#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "ModelAktuell.h"
#include "ModelProfil.h"
#include "PersonalDb.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "ViewModelProfil.h"

#include <gtest/gtest.h>
#include <QFile>

namespace viewmodelprofiltest {

namespace {

// Short form of EncodeDate for the many dates below.
TDateTime D(int y, int m, int d)
{
    return EncodeDate(y, m, d);
}

}  // namespace

TEST(ViewModelProfil, ExpiryColours)
{
    // Dates get + 0.5 and today + 0.9, so the colour must depend on the day alone; 0 means no date
    // and gives Leer.
    const TDateTime heute = D(2026, 3, 15);
    struct Case {
        TDateTime datum;
        TTerminFarbe farbe;
    } cases[] = {
        {0, TTerminFarbe::Leer},
        {heute - 1, TTerminFarbe::Abgelaufen},
        {heute, TTerminFarbe::Bald},
        {heute + 21, TTerminFarbe::Bald},
        {D(2026, 4, 15), TTerminFarbe::Normal},
        {D(2026, 4, 14), TTerminFarbe::Bald},
        {heute + 61, TTerminFarbe::Normal},
    };
    // Bald runs from today up to one calendar month ahead: April 14 is still Bald, April 15, the
    // same day a month on, is Normal.
    for (const Case& c : cases) {
        SCOPED_TRACE(DateToStr(c.datum).toStdString());
        EXPECT_EQ(TProfilViewModel::TerminFarbe(c.datum + 0.5, heute + 0.9), c.farbe);
    }
}

TEST(ViewModelProfil, StaffNumberPaddedAndUpperCase)
{
    // Padded with zeros to seven characters and upper-cased; eight characters stay as they are.
    EXPECT_EQ(TProfilViewModel::NormPkNr(QStringLiteral("4711")), QStringLiteral("0004711"));
    EXPECT_EQ(TProfilViewModel::NormPkNr(QStringLiteral("ab1234")), QStringLiteral("0AB1234"));
    EXPECT_EQ(TProfilViewModel::NormPkNr(QStringLiteral("12345678")), QStringLiteral("12345678"));
    EXPECT_EQ(TProfilViewModel::NormPkNr(QStringLiteral(" ")), QString());  // none stays none
}

class ProfilCareerTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InitDirectories());
        OpenPersonalDb(Use::GlobalWithCrew);
        // Each test starts from a single FO profile on the A320 from 2020, selected for the fixed
        // today.
        ProfilListe.Clear();
        TProfil p;
        p.Datum = D(2020, 1, 1);
        p.Firma = QStringLiteral("LH");
        p.Homebase = QStringLiteral("FRA");
        p.Position = QStringLiteral("FO");
        p.Muster = QStringLiteral("A320");
        ProfilListe.Add(p);
        SelectProfil(D(2026, 3, 15));
        // Cleared so that the value a rebuild records comes from the test's own change.
        GAktuell().SetLastModified(0);
        // The hook records LastModified at the moment it runs, which is the date the rebuild
        // starts from.
        TProfilViewModel::SetRebuild([this] { rebuilds << GAktuell().LastModified(); });
    }
    void TearDown() override
    {
        // The static hook is reset so no later test calls into this fixture after it is gone.
        TProfilViewModel::SetRebuild({});
        GAktuell().SetLastModified(0);
        ProfilListe.Clear();
        RestoreAktProfil(TAktProfilState{});
        ClosePersonalDb();
    }
    // Noon of the same day that SetUp selects the profile for.
    tarv::test::FixedNow now{D(2026, 3, 15) + 0.5};
    tarv::test::ScriptedDialogs dialogs;
    QList<TDateTime> rebuilds;
};

TEST_F(ProfilCareerTest, CaptainFromADateAsksForPicAndRebuildsFromThatDate)
{
    AktPosition = QStringLiteral("CPT");
    // The PIC question is declined; the rebuild still runs.
    dialogs.Answer(false);
    TProfilViewModel::Uebernehmen(TKarriereTeil::Position, D(2026, 3, 1) + 0.4);
    ASSERT_EQ(dialogs.Questions.size(), 1);
    EXPECT_TRUE(dialogs.Questions[0].message.startsWith(QStringLiteral("PIC-Zeit\nSoll die PIC-Zeit")));
    // The time part 0.4 is dropped: the rebuild starts at March 1 itself.
    EXPECT_EQ(rebuilds, (QList<TDateTime>{D(2026, 3, 1)}));
    ASSERT_EQ(ProfilListe.Count(), 2);
    EXPECT_EQ(ProfilListe.Items(1)->Position, QStringLiteral("CPT"));
    // The new entry keeps the aircraft type of the entry before it.
    EXPECT_EQ(ProfilListe.Items(1)->Muster, QStringLiteral("A320"));
    EXPECT_EQ(AktPosition, QStringLiteral("CPT"));
    // The history reached the settings file.
    EXPECT_TRUE(QFile::exists(SettingsFileName()));
}

TEST_F(ProfilCareerTest, NoQuestionOutsideTheCaptainPosition)
{
    AktMuster = QStringLiteral("A330");
    // A type change asks nothing and rebuilds from the given date.
    TProfilViewModel::Uebernehmen(TKarriereTeil::Muster, D(2025, 6, 1));
    EXPECT_TRUE(dialogs.Questions.isEmpty());
    EXPECT_EQ(rebuilds, (QList<TDateTime>{D(2025, 6, 1)}));
    EXPECT_EQ(AktMuster, QStringLiteral("A330"));
}

TEST_F(ProfilCareerTest, DeletingACaptainEntryUsesItsDateAfterItIsGone)
{
    AktPosition = QStringLiteral("CPT");
    dialogs.Answer(false);
    TProfilViewModel::Uebernehmen(TKarriereTeil::Position, D(2026, 3, 1));
    // Reset, so only the effects of the deletion are checked below.
    rebuilds.clear();
    GAktuell().SetLastModified(0);
    dialogs.Questions.clear();
    // The key of the CPT entry, the second in the list.
    const QString key = ProfilListe.Keys(1);
    dialogs.Answer(true);
    EXPECT_TRUE(TProfilViewModel::LoescheKarriere(key));
    ASSERT_EQ(dialogs.Questions.size(), 1);
    EXPECT_TRUE(dialogs.Questions[0].message.startsWith(QStringLiteral("PIC-Zeiten\nPIC-Zeiten automatisch")));
    // The rebuild starts at the date of the deleted entry.
    EXPECT_EQ(rebuilds, (QList<TDateTime>{D(2026, 3, 1)}));
    EXPECT_EQ(ProfilListe.Count(), 1);
    // AktPosition falls back to FO, the position of the remaining entry.
    EXPECT_EQ(AktPosition, QStringLiteral("FO"));
    // An unknown key deletes nothing and returns false.
    EXPECT_FALSE(TProfilViewModel::LoescheKarriere(QStringLiteral("nothing")));
}

TEST_F(ProfilCareerTest, UnknownStaffNumberKeepsTheTypedNames)
{
    Settings::User::PKNr = QStringLiteral("ab12");
    Settings::User::Vorname = QStringLiteral("Anna");
    Settings::User::Name = QStringLiteral("Berg");
    // The number is unknown: it is only normalised, and the typed names stay.
    TProfilViewModel::PkNrVerlassen();
    EXPECT_EQ(Settings::User::PKNr, QStringLiteral("000AB12"));
    EXPECT_EQ(Settings::User::Name, QStringLiteral("Berg"));
    // Once the number is in the crew table, leaving the field again takes the names from there,
    // upper-cased.
    crew->InsertCrew(QStringLiteral("000AB12"), QStringLiteral("Carla"), QStringLiteral("Dorn"), QString(), QString(),
                     0, 0, 0, 0);
    TProfilViewModel::PkNrVerlassen();
    EXPECT_EQ(Settings::User::Vorname, QStringLiteral("CARLA"));
    EXPECT_EQ(Settings::User::Name, QStringLiteral("DORN"));
    // The settings are globals and are cleared for later tests.
    Settings::User::PKNr.clear();
    Settings::User::Vorname.clear();
    Settings::User::Name.clear();
}

}  // namespace viewmodelprofiltest
