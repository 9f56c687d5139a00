// The per-diem account page's logic on the table kontoeuro: the grid rows and
// running totals, ticks, what typing into the grid stores, hidden reconciled
// entries, new entries, deletions, a failing store, and opening the account.

#include "AusgabenViewModel.h"
#include "SpesenTestDb.h"
#include "SpesenViewModel.h"

namespace spesenviewmodeltest {

using namespace tarv::test;
using tarv::test::DT;

namespace {

// Each test starts from three kontoeuro rows and a clock fixed at 12 May 2024, 10:00, which is the
// date a new entry is given (see the check of the entry dialog's date).
class SpesenViewModelTest : public SpesenDbTest {
protected:
    void SetUp() override
    {
        SpesenDbTest::SetUp();
        // Rows are inserted only after the base setup has run, because Konto writes through
        // priv->Connection().
        Fuellen();
    }
    // The three rows are an automatic 84 € entry on 1 May, a hotel of 15000 JPY worth -100 € on 3
    // May, and a reconciled 50 € entry on 10 May with bank amount 50. Tests that reset the table
    // call this again to get the same start.
    void Fuellen()
    {
        Konto("2024-05-01", true, "Spesen FRA-NRT-FRA", "EURO", "EUR", 84, 84);
        Konto("2024-05-03", false, "Hotel NRT", "Yen", "JPY", 15000, -100, "Japan [Yen] JPY - Yen");
        Konto("2024-05-10", false, "Ausgleich Reisekonto", "EURO", "EUR", 50, 50, "", true, 50);
    }
    // Writes one kontoeuro row, storing the flags as 1 or 0. An abgleichEuro of 0 is written as
    // SQL NULL, so an unreconciled row has no bank amount at all.
    void Konto(const char* datum, bool autom, const char* text, const char* waehrung, const char* co, double betrag,
               double euro, const char* detail = "", bool abgleich = false, double abgleichEuro = 0)
    {
        tarv::db::InsertRow(
            priv->Connection(), QStringLiteral("kontoeuro"),
            {{QStringLiteral("Datum"), QString::fromLatin1(datum)},
             {QStringLiteral("Auto"), autom ? 1 : 0},
             {QStringLiteral("Text"), QString::fromLatin1(text)},
             {QStringLiteral("Detail"), QString::fromLatin1(detail)},
             {QStringLiteral("Waehrung"), QString::fromLatin1(waehrung)},
             {QStringLiteral("CoAlpha"), QString::fromLatin1(co)},
             {QStringLiteral("Betrag"), betrag},
             {QStringLiteral("BetragEuro"), euro},
             {QStringLiteral("Abgleich"), abgleich ? 1 : 0},
             {QStringLiteral("AbgleichEuro"), abgleichEuro == 0 ? QVariant() : QVariant(abgleichEuro)}});
    }
    // Gives the text of one cell. A grid row that carries no entry, such as an entry's second
    // line, yields "<keine Zeile>", so a wrong row number fails the comparison instead of
    // dereferencing null.
    QString Zelle(TSpesenViewModel& vm, int row, int spalte)
    {
        TKontoItem* k = vm.ItemAt(row);
        return k ? TSpesenViewModel::ZellText(*k, spalte) : QStringLiteral("<keine Zeile>");
    }
    QVariant Gespeichert(const char* spalte, const char* text)
    {
        // Reads one column straight from the table for the row with the given text. The text is
        // spliced into the SQL, so it must not contain a quote.
        return Wert(QStringLiteral("select %1 from kontoeuro where Text = '%2'")
                        .arg(QLatin1String(spalte), QLatin1String(text)));
    }

    FixedNow now{DT(2024, 5, 12, 10)};
};

}  // namespace

TEST_F(SpesenViewModelTest, TwoGridRowsPerEntryWithRunningTotals)
{
    TSpesenViewModel vm;
    const QList<TKontoItem*> shown = vm.LadeSpesen();
    ASSERT_EQ(shown.size(), 3);
    // Three entries at two grid rows each, plus one more row, give 7. The entries start on rows 1,
    // 3 and 5.
    EXPECT_EQ(vm.RowCount(), 7);
    EXPECT_EQ(shown[0]->row, 1);
    EXPECT_EQ(shown[2]->row, 5);
    // Rows between the entries, here 2 and 4, hold no entry.
    EXPECT_EQ(vm.ItemAt(2), nullptr);  // a second line is no entry
    const QStringList erste = {Zelle(vm, 3, SpesenSpalte::Datum),   Zelle(vm, 3, SpesenSpalte::Beschreibung),
                               Zelle(vm, 3, SpesenSpalte::Betrag),  Zelle(vm, 3, SpesenSpalte::Soll),
                               Zelle(vm, 3, SpesenSpalte::Haben),   Zelle(vm, 3, SpesenSpalte::Stand),
                               Zelle(vm, 3, SpesenSpalte::Degussa), Zelle(vm, 3, SpesenSpalte::Gesamt)};
    // The hotel's -100 € is a debit, so it shows under Soll. Stand runs on from the first entry:
    // 84 - 100 = -16. Degussa and Gesamt stay empty while the entry is not reconciled.
    EXPECT_EQ(erste, QStringList({"03.05.24", "Hotel NRT", "15.000,00 JPY", "-100,00 €", "", "-16,00 €", "", ""}));
    // Stand is -16 + 50 = 34. Gesamt sums only the reconciled entries, here the 50 € of this row.
    EXPECT_EQ(Zelle(vm, 5, SpesenSpalte::Stand), QStringLiteral("34,00 €"));
    EXPECT_EQ(Zelle(vm, 5, SpesenSpalte::Gesamt), QStringLiteral("50,00 €"));
    // The stored bank amount 50 equals the euro amount 50, so nothing is flagged.
    EXPECT_FALSE(TSpesenViewModel::DegussaAbweichend(*vm.ItemAt(5)));
}

TEST_F(SpesenViewModelTest, TickingStoresTheBankAmountAndUntickingClearsIt)
{
    TSpesenViewModel vm;
    vm.LadeSpesen();
    // Row 2 holds no entry, so there is nothing to tick.
    EXPECT_FALSE(vm.Abgleichen(2));
    ASSERT_TRUE(vm.Abgleichen(3));
    EXPECT_EQ(Gespeichert("Abgleich", "Hotel NRT").toInt(), 1);
    // Ticking takes the entry's euro amount, -100, as its bank amount.
    EXPECT_DOUBLE_EQ(Gespeichert("AbgleichEuro", "Hotel NRT").toDouble(), -100);
    // Gesamt now adds both reconciled entries: 50 - 100 = -50.
    EXPECT_EQ(Zelle(vm, 5, SpesenSpalte::Gesamt), QStringLiteral("-50,00 €"));  // totals again at once
    // A second tick on the same row toggles it back, and the bank amount returns to NULL.
    ASSERT_TRUE(vm.Abgleichen(3));
    EXPECT_EQ(Gespeichert("Abgleich", "Hotel NRT").toInt(), 0);
    EXPECT_TRUE(Gespeichert("AbgleichEuro", "Hotel NRT").isNull());
}

TEST_F(SpesenViewModelTest, WhatTypingIntoTheGridStores)
{
    struct Case {
        const char* was;
        int row;
        int spalte;
        const char* text;
        const char* zeile;  // the entry's text afterwards
        double betrag;
        double euro;
        const char* soll;
        const char* haben;
    };
    // Each case gives the row and column typed into, the expected Soll and Haben cells, and the
    // stored amounts. Debits are stored negative: 12,50 in Soll stores -12.5. Entries in Soll of 0
    // or of text that is no number keep the stored amount. German separators and the € sign are
    // read, so "1.234,5 €" becomes 1234.5. The yen amount keeps the rate: 15000 JPY were -100 €,
    // so 30000 JPY become -200 €.
    const Case cases[] = {
        {"a debit in Soll clears Haben", 5, SpesenSpalte::Soll, "12,50", "Ausgleich Reisekonto", 50, -12.5, "-12,50 €",
         ""},
        {"0 in Soll changes only the debit shown", 1, SpesenSpalte::Soll, "0", "Spesen FRA-NRT-FRA", 84, 84, "",
         "84,00 €"},
        {"a credit with thousands", 3, SpesenSpalte::Haben, "1.234,5 €", "Hotel NRT", 15000, 1234.5, "", "1.234,50 €"},
        {"the currency amount moves the euro amount at the rate", 3, SpesenSpalte::Betrag, "30000", "Hotel NRT", 30000,
         -200, "-200,00 €", ""},
        {"no number reads as 0", 5, SpesenSpalte::Soll, "abc", "Ausgleich Reisekonto", 50, 50, "", "50,00 €"},
        {"the text", 3, SpesenSpalte::Beschreibung, "Hotel Narita", "Hotel Narita", 15000, -100, "-100,00 €", ""},
    };
    // Every case edits a fresh model. Afterwards the table is emptied and refilled, so the next
    // case starts from the same three rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.was);
        TSpesenViewModel vm;
        vm.LadeSpesen();
        ASSERT_TRUE(vm.EditCommit(c.row, c.spalte, QString::fromUtf8(c.text)));
        EXPECT_EQ(Zelle(vm, c.row, SpesenSpalte::Soll), QString::fromUtf8(c.soll));
        EXPECT_EQ(Zelle(vm, c.row, SpesenSpalte::Haben), QString::fromUtf8(c.haben));
        EXPECT_DOUBLE_EQ(Gespeichert("Betrag", c.zeile).toDouble(), c.betrag);
        EXPECT_DOUBLE_EQ(Gespeichert("BetragEuro", c.zeile).toDouble(), c.euro);
        // The stored state is what the next load shows.
        TSpesenViewModel wieder;
        wieder.LadeSpesen();
        EXPECT_DOUBLE_EQ(wieder.ItemAt(c.row)->BetragEuro, c.euro);
        tarv::db::ExecSQL(priv->Connection(), QStringLiteral("delete from kontoeuro"));
        Fuellen();
    }
    TSpesenViewModel vm;
    vm.LadeSpesen();
    // Row 4 is an entry's second line, and the running total Stand can't be typed into. Both are
    // refused.
    EXPECT_FALSE(vm.EditCommit(4, SpesenSpalte::Soll, QStringLiteral("1")));
    EXPECT_FALSE(vm.EditCommit(3, SpesenSpalte::Stand, QStringLiteral("1")));
    // The bank amount -99,5 differs from the euro amount -100, so the entry is flagged. Its edit
    // text has two decimals and no € sign.
    ASSERT_TRUE(vm.EditCommit(3, SpesenSpalte::Degussa, QStringLiteral("-99,5")));
    EXPECT_TRUE(TSpesenViewModel::DegussaAbweichend(*vm.ItemAt(3)));
    EXPECT_EQ(TSpesenViewModel::EditText(*vm.ItemAt(3), SpesenSpalte::Degussa), QStringLiteral("-99,50"));
}

TEST_F(SpesenViewModelTest, AReconciledEntryIsHiddenAtTheNextReloadOnly)
{
    // With hiding on, the reconciled 10 May entry is left out when loading: 2 entries, so 5 grid
    // rows.
    Settings::Spesen::AbgleichAusblenden = true;
    TSpesenViewModel vm;
    ASSERT_EQ(vm.LadeSpesen().size(), 2);
    EXPECT_EQ(vm.RowCount(), 5);
    ASSERT_TRUE(vm.Abgleichen(3));
    // Ticking the hotel does not drop it from the shown list or the grid until LadeSpesen runs
    // again.
    EXPECT_EQ(vm.Gezeigt().size(), 2);
    EXPECT_NE(vm.ItemAt(3), nullptr);
    EXPECT_EQ(vm.LadeSpesen().size(), 1);
}

TEST_F(SpesenViewModelTest, AFailingStoreShowsTheErrorAndTheStoredState)
{
    // The trigger makes every update of kontoeuro fail with the message 'gesperrt'.
    tarv::db::ExecSQL(priv->Connection(), QStringLiteral("create trigger gesperrt before update on kontoeuro "
                                                         "begin select raise(abort, 'gesperrt'); end"));
    TSpesenViewModel vm;
    vm.LadeSpesen();
    // The commit still reports true. The error goes to a message, and the cells show what is
    // stored: the credit of 50 stays and Soll stays empty.
    ASSERT_TRUE(vm.EditCommit(5, SpesenSpalte::Soll, QStringLiteral("12,50")));
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages[0].message.contains(QStringLiteral("gesperrt")));
    EXPECT_EQ(Zelle(vm, 5, SpesenSpalte::Haben), QStringLiteral("50,00 €"));
    EXPECT_EQ(Zelle(vm, 5, SpesenSpalte::Soll), QString());

    tarv::db::ExecSQL(priv->Connection(), QStringLiteral("create trigger fest before delete on kontoeuro "
                                                         "begin select raise(abort, 'fest'); end"));
    // Confirming the question lets the delete reach the database, where the second trigger aborts
    // it. The exception passes out of Loeschen, and the list keeps all three entries.
    dialogs.Answer(true);
    EXPECT_ANY_THROW(vm.Loeschen(3));
    EXPECT_EQ(vm.Gezeigt().size(), 3);
    EXPECT_NE(vm.ItemAt(3), nullptr);
}

TEST_F(SpesenViewModelTest, DeletingAsksFirst)
{
    TSpesenViewModel vm;
    vm.LadeSpesen();
    // Row 4 holds no entry. It is refused before any question, as the single recorded question
    // below shows.
    EXPECT_FALSE(vm.Loeschen(4));
    dialogs.Answer(false);
    EXPECT_FALSE(vm.Loeschen(3));
    ASSERT_EQ(dialogs.Questions.size(), 1);
    EXPECT_EQ(dialogs.Questions[0].message,
              QStringLiteral("Eintrag löschen\nEintrag 03.05.24 - Hotel NRT wirklich löschen ?"));
    dialogs.Answer(true);
    // With the second argument true, the generic question text is asked instead of the one naming
    // the entry.
    EXPECT_TRUE(vm.Loeschen(3, true));
    EXPECT_EQ(dialogs.Questions[1].message, QStringLiteral("Eintrag löschen\nMöchten Sie diesen Eintrag löschen?"));
    EXPECT_EQ(Wert(QStringLiteral("select count(*) from kontoeuro")).toInt(), 2);
    EXPECT_EQ(vm.Gezeigt().size(), 2);
    // Without the hotel, row 3 is the 10 May entry: 84 + 50 = 134.
    EXPECT_EQ(Zelle(vm, 3, SpesenSpalte::Stand), QStringLiteral("134,00 €"));
}

TEST_F(SpesenViewModelTest, NewExpensesAndIncomesGoThroughTheEntryDialog)
{
    TSpesenViewModel vm;
    vm.LadeSpesen();
    // Without an OnEditKontoItem handler, nothing is added.
    EXPECT_FALSE(vm.AddNewKontoItem(true));  // no dialog installed
    int shown = 0;
    vm.OnEditKontoItem = [&](TSpesenViewModel&, TAusgabenViewModel& e) {
        ++shown;
        // The first call acts as a cancelled dialog. The second fills in a taxi entry.
        if (shown == 1)
            return false;
        EXPECT_EQ(e.KontoItem().Datum, EncodeDate(2024, 5, 12));
        e.WaehleLand(QStringLiteral("Japan [Yen] JPY"));
        // The 30 € typed here is stored as -30, and the detail is the country text followed by " -
        // Yen".
        e.Uebernehmen(e.KontoItem(), EncodeDate(2024, 5, 11), QStringLiteral("Taxi"), QStringLiteral("Japan [Yen] JPY"),
                      4500, 30);
        return true;
    };
    EXPECT_FALSE(vm.AddNewKontoItem(true));  // cancelled
    EXPECT_EQ(Wert(QStringLiteral("select count(*) from kontoeuro")).toInt(), 3);
    ASSERT_TRUE(vm.AddNewKontoItem(true));
    EXPECT_EQ(
        tarv::test::SqlRows(priv->Connection(),
                            QStringLiteral("select Datum, Auto, Text, Detail, Waehrung, CoAlpha, Betrag, BetragEuro "
                                           "from kontoeuro where Text = 'Taxi'")),
        QStringList({"2024-05-11|0|Taxi|Japan [Yen] JPY - Yen|Yen|JPY|4500|-30"}));
    ASSERT_EQ(vm.Gezeigt().size(), 4);
    // Entries are ordered by date, so the taxi of 11 May comes after the entry of 10 May.
    EXPECT_EQ(vm.Gezeigt()[2]->Text, QStringLiteral("Ausgleich Reisekonto"));  // by date
    EXPECT_EQ(vm.Gezeigt()[3]->Text, QStringLiteral("Taxi"));
    // The taxi's Stand is 34 - 30 = 4.
    EXPECT_EQ(Zelle(vm, 7, SpesenSpalte::Stand), QStringLiteral("4,00 €"));
}

TEST_F(SpesenViewModelTest, OpeningTheAccount)
{
    // Both answers run in turn on the same table. The first, declining, answer deletes nothing, so
    // the second still finds the 1 May row.
    for (const bool ja : {false, true}) {
        SCOPED_TRACE(ja);
        TDateTime rebuilt = 0;
        dialogs.Answer(ja);
        // The start is the day of the given time, 3 May. The callback gets that day whether or not
        // old entries are deleted.
        TSpesenViewModel::Aktivieren(DT(2024, 5, 3, 15), [&](TDateTime d) { rebuilt = d; });
        EXPECT_EQ(Settings::Spesen::Start, EncodeDate(2024, 5, 3));
        EXPECT_TRUE(TSpesenViewModel::Aktiv());
        EXPECT_EQ(rebuilt, EncodeDate(2024, 5, 3));  // the per diems are entered either way
        EXPECT_EQ(dialogs.Questions.last().message, QStringLiteral("Spesenkonto\nSpesen älter als 03.05.24 löschen"));
        // Answering yes deletes only the 1 May row, which is older than the start.
        EXPECT_EQ(Wert(QStringLiteral("select count(*) from kontoeuro")).toInt(), ja ? 2 : 3);
    }
}

// The account's start lost from the settings (a damaged settings line) while
// rows are booked: the account stays open from the day of its earliest row,
// nothing is offered for deletion and every row stays. An account without rows
// is opened by the user as before.
TEST_F(SpesenViewModelTest, AStartLostFromTheSettingsIsTakenFromTheBookedRows)
{
    Settings::Spesen::Start = 0;
    EXPECT_TRUE(TSpesenViewModel::Aktiv());
    EXPECT_EQ(Settings::Spesen::Start, EncodeDate(2024, 5, 1));
    EXPECT_TRUE(dialogs.Questions.isEmpty());
    EXPECT_EQ(Wert(QStringLiteral("select count(*) from kontoeuro")).toInt(), 3);

    tarv::db::ExecSQL(priv->Connection(), QStringLiteral("delete from kontoeuro"));
    Settings::Spesen::Start = 0;
    EXPECT_FALSE(TSpesenViewModel::Aktiv());
    EXPECT_EQ(Settings::Spesen::Start, 0);
}

}  // namespace spesenviewmodeltest
