/*
 * Tests the profile history ProfilListe and the global current values (AktFirma, AktPosition,
 * AktFaktor and the rest) that SelectProfil and TProfilAuswahl fill from the entry valid at a
 * date. The fixture empties the list and restores an empty saved state before and after each test,
 * because all tests share the list and the current values. Cases cover picking the entry by date,
 * values derived from the airline, the pay factor by date and type, key handling when entries are
 * registered or a company change is applied, selection on a second thread, and agreement between
 * selecting by day ranges and selecting each date.
 */
#include "ModelProfil.h"

#include <gtest/gtest.h>
#include <QThread>
#include <atomic>
#include <functional>
#include <string>

namespace {

class ProfilTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Tests also call Reset inside their loops, so each case starts from an empty history and
    // default current values instead of the previous case's selection.
    static void Reset()
    {
        ProfilListe.Clear();
        RestoreAktProfil(TAktProfilState{});
    }
    static void Add(TDateTime datum, const char* firma, const char* position, const char* muster,
                    const char* homebase = "FRA")
    {
        TProfil p;
        p.Datum = datum;
        p.Firma = QString::fromLatin1(firma);
        p.Position = QString::fromLatin1(position);
        p.Muster = QString::fromLatin1(muster);
        p.Homebase = QString::fromLatin1(homebase);
        // ProfilListe.Add reports whether it took the entry; a refused entry fails the test.
        ASSERT_TRUE(ProfilListe.Add(p));
    }
};

}  // namespace

TEST_F(ProfilTest, SelectsTheEntryValidAtTheDate)
{
    Add(EncodeDate(2010, 1, 1), "LH", "FO", "A320");
    Add(EncodeDate(2015, 7, 1), "LH", "CPT", "B747", "MUC");

    // Before the first entry there is no valid profile: AktProfil stays null and AktHomebase reads
    // FRA.
    SelectProfil(EncodeDate(2009, 12, 31));  // before the history: nothing changes
    EXPECT_EQ(AktProfil, nullptr);
    EXPECT_EQ(AktHomebase, QStringLiteral("FRA"));

    // 23:00 on 30 June is still before the second entry's date of 1 July, so the first entry
    // applies (FO, A320), and the A320 does not set AktLangstrecke.
    SelectProfil(EncodeDateTime(2015, 6, 30, 23, 0));
    EXPECT_EQ(AktPosition, QStringLiteral("FO"));
    EXPECT_EQ(AktMuster, QStringLiteral("A320"));
    EXPECT_FALSE(AktLangstrecke);
    EXPECT_TRUE(AktLHCockpit);

    // From its own date on, the second entry applies: the B747 sets AktLangstrecke and the
    // homebase becomes MUC.
    SelectProfil(EncodeDate(2015, 7, 1));
    EXPECT_EQ(AktPosition, QStringLiteral("CPT"));
    EXPECT_EQ(AktHomebase, QStringLiteral("MUC"));
    EXPECT_TRUE(AktLangstrecke);
    EXPECT_TRUE(IsCPT());

    // A date of 0 picks the latest entry, here the B747 one.
    SelectProfil(0);  // undated: the latest entry
    EXPECT_EQ(AktMuster, QStringLiteral("B747"));
}

TEST_F(ProfilTest, AirlineDerivedValues)
{
    struct Case {
        const char* firma;
        const char* position;
        const char* kuerzel;
        const char* prefix;
        int anspruch;
        double faktor;
        bool lhCockpit;
    };
    // Each row gives an airline and a position, followed by the AktFirmenKuerzel, AktFlugNrPrefix,
    // AktMonatsAnspruch, AktFaktor and AktLHCockpit that the selection must derive. For example,
    // LCAG has the Kuerzel FM but the prefix LH, and LH with position PU is not LH cockpit.
    for (const Case& c : {Case{"LH", "FO", "LH", "LH", 10, 1.15, true},
                          {"CFG", "FO", "DE", "DE", 11, 1.0, false},
                          {"CIB", "CPT", "DE", "DE", 11, 1.0, false},
                          {"LCAG", "FO", "FM", "LH", 10, 1.15, false},
                          {"GW", "FO", "4U", "4U", 9, 1.15, false},
                          {"CLH", "FO", "LH", "LH", 10, 1.15, true},
                          {"SWR", "FO", "SWR", "SR", 10, 1.15, false},
                          {"DCS", "FO", "DCS", "DCS", 10, 1.15, false},
                          {"3S", "FO", "LH", "LH", 10, 1.15, true},
                          {"LH", "PU", "LH", "LH", 10, 1.15, false}}) {
        // From a history entry; from the settings' airline and position of a new
        // logbook that has no history yet; and the same by day ranges.
        for (const char* way : {"history", "settings", "by ranges"}) {
            SCOPED_TRACE(way);
            // Resetting per way gives the settings ways an empty history, so no entry added by the
            // history way carries over.
            Reset();
            if (way == std::string("history")) {
                Add(EncodeDate(2010, 1, 1), c.firma, c.position, "A320");
            } else {
                // With no history entry, the selection must derive every value from AktFirma and
                // AktPosition alone.
                AktFirma = QString::fromLatin1(c.firma);
                AktPosition = QString::fromLatin1(c.position);
            }
            // Each range selection uses a fresh TProfilAuswahl, so it carries no state from
            // earlier selections.
            if (way == std::string("by ranges"))
                TProfilAuswahl().Select(EncodeDate(2012, 5, 5));
            else
                SelectProfil(EncodeDate(2012, 5, 5));
            EXPECT_EQ(AktFirma, QString::fromLatin1(c.firma));
            EXPECT_EQ(AktFirmenKuerzel, QString::fromLatin1(c.kuerzel)) << c.firma;
            EXPECT_EQ(AktFlugNrPrefix, QString::fromLatin1(c.prefix)) << c.firma;
            EXPECT_EQ(AktMonatsAnspruch, c.anspruch) << c.firma;
            EXPECT_DOUBLE_EQ(AktFaktor, c.faktor) << c.firma;
            EXPECT_EQ(AktLHCockpit, c.lhCockpit) << c.firma << c.position;
        }
    }
}

TEST_F(ProfilTest, PayFactorByDateAndType)
{
    struct Case {
        TDateTime date;
        const char* muster;
        double faktor;
    };
    // The factor depends on both the date and the Muster. A320 goes from 1.1 to 1.15 between 30
    // June and 1 July 2006, and A340 goes from 1.0 to 1.15 on 1 Jan 2008. A310 at the end of 2007
    // gives 1.1, and A300 on 1 Jan 2008 gives 1.15.
    for (const Case& c : {Case{EncodeDate(2006, 6, 30), "A320", 1.1},
                          {EncodeDate(2006, 7, 1), "A320", 1.15},
                          {EncodeDate(2007, 12, 31), "A310", 1.1},
                          {EncodeDate(2007, 12, 31), "A340", 1.0},
                          {EncodeDate(2008, 1, 1), "A340", 1.15},
                          {EncodeDate(2008, 1, 1), "A300", 1.15}}) {
        Reset();
        // The single entry dates from 2000, so every case date selects it and only the date passed
        // to SelectProfil changes the factor.
        Add(EncodeDate(2000, 1, 1), "LH", "FO", c.muster);
        SelectProfil(c.date);
        EXPECT_DOUBLE_EQ(AktFaktor, c.faktor) << c.muster << " " << c.date;
    }
}

TEST_F(ProfilTest, CabinFactorStaysAfterOtherAirlines)
{
    // FB and PU are cabin positions and the later CFG entry is not; AktKabinenFaktor must keep the
    // 1.15 from PU once CFG is selected.
    Add(EncodeDate(2010, 1, 1), "LH", "FB", "A320");
    Add(EncodeDate(2011, 1, 1), "LH", "PU", "A320");
    Add(EncodeDate(2012, 1, 1), "CFG", "FO", "B757");
    SelectProfil(EncodeDate(2010, 6, 1));
    EXPECT_DOUBLE_EQ(AktKabinenFaktor, 1.1);
    EXPECT_TRUE(IsLHKabine());
    EXPECT_TRUE(UseBLZ68(0));
    SelectProfil(EncodeDate(2011, 6, 1));
    EXPECT_DOUBLE_EQ(AktKabinenFaktor, 1.15);
    EXPECT_TRUE(IsLHPurser());
    SelectProfil(EncodeDate(2012, 6, 1));
    EXPECT_DOUBLE_EQ(AktKabinenFaktor, 1.15);
    EXPECT_TRUE(IsCondor());
    EXPECT_FALSE(IsLHorLCAG());
}

TEST_F(ProfilTest, CondorEraFlags)
{
    Add(EncodeDate(2003, 1, 1), "CFG", "FO", "B757");
    Add(EncodeDate(2006, 1, 1), "CFG", "FO", "B767");
    Add(EncodeDate(2008, 1, 1), "CFG", "CPT", "B767");
    Add(EncodeDate(2009, 1, 1), "LH", "FO", "A320");
    // As the expected array shows, FlagCondorAlt marks the CFG FO entries of 2003 and 2006, but
    // not the CFG CPT entry of 2008 or the LH entry.
    FlagCondorAlt();
    const bool expected[] = {true, true, false, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ProfilListe.Items(i)->condorAlt, expected[i]) << i;

    // 1 Jan 2007 falls under the flagged 2006 entry, so IsCondorAlt is true.
    SelectProfil(EncodeDate(2007, 1, 1));
    EXPECT_TRUE(IsCondorAlt());
    // The current entry is a copy of its own: clearing the history cannot leave it dangling.
    ProfilListe.Clear();
    EXPECT_TRUE(IsCondorAlt());
}

TEST_F(ProfilTest, KeysRegisterAndApply)
{
    TProfil p;
    // Key gives the day number right-aligned in six characters, and an undated entry gets 999999,
    // which places it after every dated key.
    p.Datum = EncodeDate(2020, 3, 10);  // day 43900
    EXPECT_EQ(p.Key(), QStringLiteral(" 43900"));
    p.Datum = 0;
    EXPECT_EQ(p.Key(), QStringLiteral("999999"));

    Add(EncodeDate(2010, 1, 1), "LH", "FO", "A320");
    Add(EncodeDate(2014, 1, 1), "LH", "FO", "A340");
    Add(EncodeDate(2016, 1, 1), "LH", "CPT", "A340");

    TProfil same;
    same.Datum = EncodeDateTime(2014, 1, 1, 10, 0);
    // Registering an entry whose day matches an existing entry (10:00 on 1 Jan 2014) adds nothing,
    // so the count stays 3.
    same.RegisterProfil();
    EXPECT_EQ(ProfilListe.Count(), 3);

    TProfil change;
    change.Datum = EncodeDate(2015, 1, 1);
    change.Firma = QStringLiteral("CLH");
    change.Homebase = QStringLiteral("MUC");
    // ApplyFirmaFrom adds an entry at 1 Jan 2015, filling Muster and Position from the entry valid
    // then (A340, FO). It also carries CLH and MUC into the later 2016 entry, while the 2014 entry
    // keeps LH.
    change.ApplyFirmaFrom();
    ASSERT_EQ(ProfilListe.Count(), 4);
    const TProfil* added = ProfilListe.Items(2);
    EXPECT_EQ(added->Firma, QStringLiteral("CLH"));
    EXPECT_EQ(added->Muster, QStringLiteral("A340"));  // filled from the profile of its date
    EXPECT_EQ(added->Position, QStringLiteral("FO"));
    EXPECT_EQ(ProfilListe.Items(3)->Firma, QStringLiteral("CLH"));
    EXPECT_EQ(ProfilListe.Items(3)->Homebase, QStringLiteral("MUC"));
    EXPECT_EQ(ProfilListe.Items(1)->Firma, QStringLiteral("LH"));

    // Each Seit function returns the entry from which the latest entry's value has held. Firma and
    // Homebase changed at 2015, Muster at 2014 and Position at 2016.
    EXPECT_EQ(FirmaSeit(), ProfilListe.Items(2));
    EXPECT_EQ(MusterSeit(), ProfilListe.Items(1));
    EXPECT_EQ(PositionSeit(), ProfilListe.Items(3));
    EXPECT_EQ(HomebaseSeit(), ProfilListe.Items(2));
    ProfilListe.Clear();
    // With an empty history there is no such entry, so the result is nullptr.
    EXPECT_EQ(FirmaSeit(), nullptr);
}

TEST_F(ProfilTest, AnotherThreadSelectsWithoutDisturbingThisOne)
{
    Add(EncodeDate(2000, 1, 1), "CFG", "FO", "B757");
    Add(EncodeDate(2010, 1, 1), "LH", "CPT", "A340");
    // The main thread keeps selecting the LH entry, while the worker alternates between the CFG
    // and LH entries. Each thread checks only its own current values, so a mismatch means one
    // thread's selection showed up on the other.
    SelectProfil(EncodeDate(2012, 1, 1));
    ASSERT_EQ(AktFirma, QStringLiteral("LH"));

    std::atomic<int> mismatches{0};
    QThread* worker = QThread::create([&] {
        for (int i = 0; i < 2000; ++i) {
            const bool early = i % 2 == 0;
            // Even i selects 2005 (CFG: IsCondor, prefix DE); odd i selects 2011 (LH: prefix LH).
            SelectProfil(early ? EncodeDate(2005, 1, 1) : EncodeDate(2011, 1, 1));
            if (IsCondor() != early || AktFlugNrPrefix != (early ? QStringLiteral("DE") : QStringLiteral("LH")))
                ++mismatches;
        }
    });
    worker->start();
    for (int i = 0; i < 2000; ++i) {
        SelectProfil(EncodeDate(2012, 1, 1));
        if (AktFirma != QStringLiteral("LH") || AktMonatsAnspruch != 10)
            ++mismatches;
    }
    // The worker lambda captures mismatches by reference, so the main thread waits for it before
    // reading the count and deleting the thread.
    worker->wait();
    delete worker;
    EXPECT_EQ(mismatches.load(), 0);
}

TEST_F(ProfilTest, SelectionByDayRangesGivesWhatSelectingEachDateGives)
{
    // Entries around the pay factor's dates, cabin positions whose factor stays
    // after other entries, an undated entry (sorted last) and a history edited
    // between two dates; dates before the history, fractions, out of order, 0.
    QList<TDateTime> dates;
    // Steps of 0.75 day give times of 00:00, 18:00, 12:00 and 06:00, on dates from before the
    // first entry to after the last dated one.
    for (TDateTime d = EncodeDate(2004, 2, 27); d < EncodeDate(2009, 1, 4); d += 0.75)
        dates << d;
    // The extra dates hit the factor change days and an instant just before 1 July 2006. They also
    // cover a date before the history, 0, a negative value, a far future date and the days around
    // the inserted 2 May 2007 entry, all out of order with the sweep.
    for (const TDateTime d : {EncodeDate(2006, 6, 30), EncodeDate(2006, 7, 1), EncodeDate(2006, 7, 1) - 1e-9,
                              EncodeDate(2008, 1, 1), EncodeDate(2007, 12, 31), EncodeDate(2004, 1, 1),
                              EncodeDate(2007, 5, 2), 0.0, -3.5, EncodeDate(2500, 1, 1), EncodeDate(2007, 5, 3)})
        dates << d;
    // editAt is the index of 0.0, so the 2 May 2007 entry is inserted just before the last four
    // dates are selected.
    const int editAt = int(dates.size()) - 4;

    auto run = [&](const std::function<void(TDateTime)>& select) {
        Reset();
        Add(EncodeDate(2004, 3, 1), "LH", "FB", "A320");
        Add(EncodeDate(2006, 7, 2), "LH", "FO", "A340");
        Add(EncodeDate(2007, 5, 1), "LH", "PU", "A320");
        Add(EncodeDate(2007, 5, 3), "LH", "FO", "A310");
        Add(EncodeDate(2008, 6, 1), "CFG", "FO", "B757");
        Add(EncodeDate(2009, 1, 1), "LH", "FA", "A320");
        // This undated entry gets the key 999999 and so sorts after all dated entries.
        Add(0, "GW", "CPT", "A319");
        QList<TAktProfilState> states;
        for (int i = 0; i < dates.size(); ++i) {
            if (i == editAt)
                Add(EncodeDate(2007, 5, 2), "LH", "FB", "A321");
            // Both selectors run with the same Reset, history and edit, so the states at equal
            // indices must match.
            select(dates.at(i));
            states << CaptureAktProfil();
        }
        return states;
    };
    // SelectProfil per date serves as the reference. The one TProfilAuswahl instance is reused for
    // every date, so any state it keeps between calls must survive both the out-of-order dates and
    // the edit.
    const QList<TAktProfilState> expected = run([](TDateTime d) { SelectProfil(d); });
    TProfilAuswahl auswahl;
    const QList<TAktProfilState> got = run([&](TDateTime d) { auswahl.Select(d); });
    ASSERT_EQ(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i) {
        const TAktProfilState &g = got.at(i), &e = expected.at(i);
        const QString at = QString::number(dates.at(i), 'f', 10);
        // Each run builds its own entries, so the profiles are compared by Key instead of by
        // pointer.
        EXPECT_EQ(g.Profil ? g.Profil->Key() : QString(), e.Profil ? e.Profil->Key() : QString()) << qPrintable(at);
        EXPECT_EQ(g.Firma, e.Firma) << qPrintable(at);
        EXPECT_EQ(g.Position, e.Position) << qPrintable(at);
        EXPECT_EQ(g.Muster, e.Muster) << qPrintable(at);
        EXPECT_EQ(g.Homebase, e.Homebase) << qPrintable(at);
        EXPECT_EQ(g.FirmenKuerzel, e.FirmenKuerzel) << qPrintable(at);
        EXPECT_EQ(g.FlugNrPrefix, e.FlugNrPrefix) << qPrintable(at);
        EXPECT_EQ(g.Langstrecke, e.Langstrecke) << qPrintable(at);
        EXPECT_EQ(g.LHCockpit, e.LHCockpit) << qPrintable(at);
        // The factors are compared exactly: both ways must produce the same double, not just a
        // close one.
        EXPECT_EQ(g.Faktor, e.Faktor) << qPrintable(at);
        EXPECT_EQ(g.KabinenFaktor, e.KabinenFaktor) << qPrintable(at);
        EXPECT_EQ(g.MonatsAnspruch, e.MonatsAnspruch) << qPrintable(at);
    }
}
