// Work items: identity, status and progress, the flight texts, the date window
// of the flight items, and the sorted work list that holds each identity once.

#include "CommonSettingsFile.h"
#include "DutyType.h"
#include "Flugbuchitem.h"
#include "PortalUrls.h"
#include "TestEnvironment.h"
#include "ToDoListe.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Counts destroyed TFlugItem objects. SetUp resets it, so each test counts only its own items.
int gFreigegeben = 0;

// A flight item as the portal items build them: named after the flight, with
// a landing-report address per date.
class TFlugItem : public TToDoItem {
public:
    TFlugItem()
    {
        FTyp = 120;
        FTitel = QStringLiteral("Flugzeiten");
    }
    ~TFlugItem() override { ++gFreigegeben; }
    // For example LLEG plus "240105_LH400_FRA.txt", which gives "LLEG240105_LH400_FRA.txt".
    QString GetFileName() const override { return QStringLiteral("LLEG") + FlugBaseFile(); }
    QString SubCreateHtml(TDateTime aDate) override
    {
        // Called with a date to build an address. The tests show the main address uses the
        // flight's date (05JAN24) and the alternate the day before (04JAN24).
        return PortalAddress(QStringLiteral("/imask/document/?FCode=FLIGHTSECTORDATA"),
                             {{"FDes", Flug()->FlugNr()}, {"FDate", PortalDateStr(aDate)}, {"DepAirp", Flug()->Von()}});
    }
};

// A class that accepts flights of any age.
class TOhneUntergrenze : public TFlugItem {
public:
    static TDateTime StartRange() { return 0; }
};

std::unique_ptr<TFlugbuchitem> Flight(int typ, const QString& nr, const QString& von, const QString& nach,
                                      TDateTime start, bool dh = false)
{
    auto f = std::make_unique<TFlugbuchitem>();
    f->Typ = typ;
    f->SetFlugNr(nr);
    f->SetVon(von);
    f->SetNach(nach);
    f->Plan()->SetUTCStart(start);
    f->Plan()->SetUTCEnde(start + 2 * OneHour);
    f->DH = dh;
    return f;
}

std::unique_ptr<TToDoItem> Fixed(int typ, const char* titel, const char* info, const char* anzeige)
{
    auto item = std::make_unique<TToDoItem>();
    item->SetTyp(typ);
    item->SetTitel(QString::fromUtf8(titel));
    item->SetInfo(QString::fromUtf8(info));
    item->SetAnzeige(QString::fromUtf8(anzeige));
    return item;
}

QStringList Uids(const TToDoListe& list)
{
    QStringList uids;
    for (const TToDoItem* item : list)
        uids << item->UID();
    return uids;
}

class ToDoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings::Online::Via = ViaCRA;
        Settings::Online::CraUrl = QStringLiteral("http://127.0.0.1:40444");
        PortalReset();
        gFreigegeben = 0;
    }

    tarv::test::TempRoot root;
    tarv::test::FixedNow now{EncodeDateTime(2024, 1, 10, 9, 0)};
};

TEST_F(ToDoTest, IdentityOfFixedItemsFollowsTextsAndType)
{
    // The ID joins title, info and display text without separators. The UID puts the type and "|"
    // in front, so a change of type changes the UID.
    auto item = Fixed(10, "Dutyplan", "Aktuell", "Januar 2024");
    EXPECT_EQ(item->ID(), "DutyplanAktuellJanuar 2024");
    EXPECT_EQ(item->UID(), "10|DutyplanAktuellJanuar 2024");
    item->SetTyp(51);
    EXPECT_EQ(item->UID(), "51|DutyplanAktuellJanuar 2024");
    // An ID set explicitly replaces the joined texts. A plain item has type 9999.
    item->SetID(QStringLiteral("own"));
    EXPECT_EQ(item->UID(), "51|own");
    EXPECT_EQ(TToDoItem().Typ(), 9999);
    EXPECT_EQ(TToDoItem::MonatText(EncodeDate(2024, 3, 5)), "März 2024");
}

TEST_F(ToDoTest, FlightItemIsNamedAfterDateNumberAndOrigin)
{
    TFlugItem a;
    a.SetFlug(Flight(1, "LH400", "FRA", "JFK", EncodeDateTime(2024, 1, 5, 10, 0)).get());
    EXPECT_EQ(a.FileName(), "LLEG240105_LH400_FRA.txt");
    EXPECT_EQ(a.ID(), a.FileName());
    // For flight items, ID and rest are both the file name, so identity is date, number and
    // origin.
    EXPECT_EQ(a.rest, a.FileName());
    EXPECT_EQ(a.Info(), "LH400");
    EXPECT_EQ(a.Anzeige(), "(FRA-JFK) 05.01.2024");
    EXPECT_EQ(a.htmltext(),
              "http://127.0.0.1:40444/imask/document/?FCode=FLIGHTSECTORDATA&FDes=LH400&FDate=05JAN24&DepAirp=FRA");
    EXPECT_EQ(a.htmlalternate,
              "http://127.0.0.1:40444/imask/document/?FCode=FLIGHTSECTORDATA&FDes=LH400&FDate=04JAN24&DepAirp=FRA");

    // Same date, number and origin: the same identity, whatever else differs.
    TFlugItem b;
    // A deadhead leg to another destination at another time has the same identity. Only the
    // display gains "DH ".
    b.SetFlug(Flight(1, "LH400", "FRA", "BOS", EncodeDateTime(2024, 1, 5, 17, 30), true).get());
    EXPECT_EQ(a.UID(), b.UID());
    EXPECT_EQ(b.Anzeige(), "DH (FRA-BOS) 05.01.2024");

    // The item keeps its own copy: the flight may go away.
    auto gone = Flight(1, "LH401", "JFK", "FRA", EncodeDateTime(2024, 1, 6, 22, 0));
    TFlugItem c;
    c.SetFlug(gone.get());
    // The flight is destroyed here, yet the item still answers from its own copy.
    gone.reset();
    EXPECT_EQ(c.Flug()->FlugNr(), "LH401");
    EXPECT_EQ(c.FileName(), "LLEG240106_LH401_JFK.txt");
}

TEST_F(ToDoTest, SimulatorDutiesAreShownAndNamedAsSuch)
{
    for (int typ : {DutyType::Sim, DutyType::Ausbildung}) {
        TFlugItem item;
        item.SetFlug(Flight(typ, "SIM1", "FRA", "FRA", EncodeDateTime(2024, 1, 5, 6, 0)).get());
        // Simulator and training duties both use "SIM" as the file prefix and show only "SIM" and
        // the date.
        EXPECT_EQ(item.FlugBaseFile(), "SIM240105_SIM1_FRA.txt");
        EXPECT_EQ(item.Anzeige(), "SIM 05.01.2024");
    }
    TFlugItem ohne;
    EXPECT_EQ(ohne.FlugAnzeige(), "");
    // SetFlug(nullptr) leaves the item without a flight instead of failing.
    ohne.SetFlug(nullptr);
    EXPECT_FALSE(ohne.HatFlug());
}

TEST_F(ToDoTest, ProgressOfHundredWithoutSuccessFailsTheItem)
{
    struct Case {
        int status;
        int progress;
        int expected;
    };
    // Worked cases: progress 100 turns status 0 or 3 into 2 (Fehler), while status 1 (Ok) and 2
    // stay. Below 100 the status is left as set. Erledigt is true only for 1 and 2.
    const Case cases[] = {{0, 100, 2}, {3, 100, 2}, {1, 100, 1}, {2, 100, 2}, {0, 50, 0}, {3, 99, 3}};
    for (const Case& c : cases) {
        TToDoItem item;
        int meldungen = 0;
        item.SetOnNotify([&](TToDoItem* sender, TToDoNotification n) {
            EXPECT_EQ(sender, &item);
            EXPECT_EQ(n, TToDoNotification::cnSetProgress);
            ++meldungen;
        });
        item.SetStatus(c.status);
        item.SetProgress(c.progress);
        EXPECT_EQ(item.Status(), c.expected) << c.status << " " << c.progress;
        EXPECT_EQ(item.Progress(), c.progress);
        EXPECT_EQ(item.Erledigt(), c.expected == 1 || c.expected == 2);
        // Both SetStatus and SetProgress send one cnSetProgress each, so every case gives exactly
        // two notifications.
        EXPECT_EQ(meldungen, 2);
    }
}

TEST_F(ToDoTest, DateWindowOfFlightItems)
{
    struct Range {
        TDateTime today, start, end;
    };
    // The window starts on the same day one month back, clamped to a shorter month: 31 March gives
    // 29 February. It ends at the end of the current month up to the 26th, and at the end of the
    // next month from the 27th on. 28 December 2023 runs to 31 January 2024.
    const Range ranges[] = {
        {EncodeDate(2024, 3, 26), EncodeDate(2024, 2, 26), EncodeDate(2024, 3, 31)},
        {EncodeDate(2024, 3, 27), EncodeDate(2024, 2, 27), EncodeDate(2024, 4, 30)},
        {EncodeDate(2024, 3, 31), EncodeDate(2024, 2, 29), EncodeDate(2024, 4, 30)},
        {EncodeDate(2023, 12, 28), EncodeDate(2023, 11, 28), EncodeDate(2024, 1, 31)},
    };
    for (const Range& r : ranges) {
        now.Set(r.today + 15 * OneHour);
        EXPECT_EQ(TToDoItem::StartRange(), r.start) << DateToStr(r.today).toStdString();
        EXPECT_EQ(TToDoItem::EndRange(), r.end) << DateToStr(r.today).toStdString();
    }

    now.Set(EncodeDateTime(2024, 3, 27, 8, 0));
    const TToDoClass klasse = ToDoClassOf<TFlugItem>();
    auto at = [](TDateTime start) { return Flight(1, "LH400", "FRA", "JFK", start); };
    EXPECT_FALSE(klasse.CheckOk(nullptr));
    // On 27 March the window runs from 27 February to 30 April in whole days. 30 April at 23:30 is
    // in; 1 May at 00:00 is out.
    EXPECT_TRUE(klasse.CheckOk(at(EncodeDateTime(2024, 4, 30, 23, 30)).get()));  // last day, late
    EXPECT_FALSE(klasse.CheckOk(at(EncodeDateTime(2024, 5, 1, 0, 0)).get()));
    EXPECT_TRUE(klasse.CheckOk(at(EncodeDateTime(2024, 2, 27, 0, 5)).get()));  // first day
    EXPECT_FALSE(klasse.CheckOk(at(EncodeDateTime(2024, 2, 26, 23, 55)).get()));
    auto standby = at(EncodeDateTime(2024, 3, 28, 8, 0));
    standby->StandbyAirport = true;
    // Standby and layover entries are refused even inside the window.
    EXPECT_FALSE(klasse.CheckOk(standby.get()));
    auto layover = at(EncodeDateTime(2024, 3, 28, 8, 0));
    layover->Layover = true;
    EXPECT_FALSE(klasse.CheckOk(layover.get()));

    // A class's own bounds are the ones asked, also through the class record.
    const TToDoClass offen = ToDoClassOf<TOhneUntergrenze>();
    EXPECT_TRUE(offen.CheckOk(at(EncodeDateTime(2001, 1, 1, 8, 0)).get()));
    EXPECT_FALSE(offen.CheckOk(at(EncodeDateTime(2024, 5, 1, 8, 0)).get()));
    // The class record's Create builds the derived type, not a plain TToDoItem.
    EXPECT_NE(dynamic_cast<TOhneUntergrenze*>(offen.Create().get()), nullptr);
}

TEST_F(ToDoTest, ListKeepsOneItemPerIdentityInTypeOrder)
{
    TToDoListe list;
    std::vector<int> typenBeimMelden;
    // At each cnAdded the callback reads the first entry's type. The values 125, 10, 3 show that
    // the list is already sorted when the notification is sent.
    list.SetOnNotify([&](TToDoItem*, TCollectionNotification n) {
        if (n == TCollectionNotification::cnAdded)
            typenBeimMelden.push_back(list[0]->Typ());
    });
    EXPECT_TRUE(list.Add(Fixed(125, "Buchung", "LH400", "x")));
    EXPECT_TRUE(list.Add(Fixed(10, "Dutyplan", "Aktuell", "Januar 2024")));
    EXPECT_TRUE(list.Add(Fixed(3, "Anmelden", "eBase2Go", "Anmeldung")));
    EXPECT_EQ(Uids(list),
              QStringList({"3|AnmeldeneBase2GoAnmeldung", "10|DutyplanAktuellJanuar 2024", "125|BuchungLH400x"}));
    // Every announcement comes after the list was put in order.
    EXPECT_EQ(typenBeimMelden, (std::vector<int>{125, 10, 3}));

    // The same portal page again: refused; the caller keeps and frees it.
    TToDoItem* zweites = Fixed(10, "Dutyplan", "Aktuell", "Januar 2024").release();
    // The raw-pointer Add does not take ownership of a refused item, so the test deletes it. The
    // unique_ptr Add in the next test frees it instead.
    EXPECT_FALSE(list.Add(zweites));
    delete zweites;
    EXPECT_EQ(list.Count(), 3);

    // Same type: UIDs as ordinal text, upper case before lower case.
    EXPECT_TRUE(list.Add(Fixed(10, "dutyplan", "b", "")));
    EXPECT_TRUE(list.Add(Fixed(10, "Dutyplan", "B", "")));
    // The sort is by ordinal UID text: "Aktuell" sorts before "B" ('A' < 'B'), and "Dutyplan"
    // before "dutyplan" ('D' < 'd').
    EXPECT_EQ(Uids(list).mid(1, 3), QStringList({"10|DutyplanAktuellJanuar 2024", "10|DutyplanB", "10|dutyplanb"}));

    EXPECT_EQ(list.Find("10|DutyplanB"), list[2]);
    // Find needs the whole UID with matching case. The ID alone or a different case finds nothing.
    EXPECT_EQ(list.Find("10|dutyplanB"), nullptr);
    EXPECT_EQ(list.Find("DutyplanB"), nullptr);
}

TEST_F(ToDoTest, ListFreesWhatItRefusesRemovesOrClears)
{
    auto flight = Flight(1, "LH400", "FRA", "JFK", EncodeDateTime(2024, 1, 5, 10, 0));
    auto item = [&](const char* nach) {
        auto i = std::make_unique<TFlugItem>();
        // Every call changes the same flight before it is handed over. Each item takes its own
        // copy at SetFlug, so list[0] keeps showing JFK.
        flight->SetNach(QString::fromLatin1(nach));
        i->SetFlug(flight.get());
        return i;
    };
    {
        TToDoListe list;
        EXPECT_TRUE(list.Add(item("JFK")));
        // Same date, number and origin, so the item is refused and destroyed at once, which brings
        // gFreigegeben to 1.
        EXPECT_FALSE(list.Add(item("BOS")));  // same flight identity
        EXPECT_EQ(gFreigegeben, 1);
        EXPECT_EQ(list.Count(), 1);
        EXPECT_EQ(list[0]->Anzeige(), "(FRA-JFK) 05.01.2024");

        flight->SetFlugNr(QStringLiteral("LH402"));
        EXPECT_TRUE(list.Add(item("JFK")));
        EXPECT_TRUE(list.Remove(list[0]));
        EXPECT_EQ(gFreigegeben, 2);
        // NewItem returns a plain TToDoItem (type 9999), not a TFlugItem, so freeing it does not
        // change the count.
        EXPECT_EQ(std::unique_ptr<TToDoItem>(list.NewItem())->Typ(), 9999);
    }
    // The list's destructor frees the one remaining TFlugItem: three in all.
    EXPECT_EQ(gFreigegeben, 3);
}

}  // namespace
