// The per-diem page (opening controls or the account grid, ticks by click),
// the entry dialog opened after a Tokyo layover, the calculator, and the tax
// wizard from its year list to the written workbooks.

#include "../spesen/SpesenTestDb.h"
#include "Ausgabeform.h"
#include "AusgabenViewModel.h"
#include "ModelProfil.h"
#include "SpesenViewModel.h"
#include "Spesenframe.h"
#include "Steuerform.h"
#include "SteuernViewModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <utility>

namespace spesenwindowstest {

using namespace tarv::test;
using tarv::test::DT;

namespace {

// Konto writes account rows straight into the table, bypassing the frame, and Child finds a named
// widget.
class SpesenWindowsTest : public SpesenDbTest {
protected:
    void Konto(const char* datum, const char* text, double euro, const char* detail)
    {
        // Betrag stores the amount without its sign while BetragEuro keeps it: -80 gives Betrag 80
        // and BetragEuro -80.
        tarv::db::InsertRow(priv->Connection(), QStringLiteral("kontoeuro"),
                            {{QStringLiteral("Datum"), QString::fromLatin1(datum)},
                             {QStringLiteral("Auto"), 0},
                             {QStringLiteral("Text"), QString::fromLatin1(text)},
                             {QStringLiteral("Detail"), QString::fromLatin1(detail)},
                             {QStringLiteral("CoAlpha"), QStringLiteral("EUR")},
                             {QStringLiteral("Betrag"), std::abs(euro)},
                             {QStringLiteral("BetragEuro"), euro}});
    }
    template <class T>
    T* Child(QWidget& w, const char* name)
    {
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        // EXPECT_NE and not ASSERT_NE, since gtest's ASSERT macros need a void function; a missing
        // widget is reported by name.
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // "Now" is 10:00 on 12 May 2024.
    FixedNow now{DT(2024, 5, 12, 10)};
};

}  // namespace

TEST_F(SpesenWindowsTest, TheClosedAccountShowsOnlyHowToOpenIt)
{
    TSpesenFrame frame;
    // CheckAktiv chooses between the grid and the opening controls; here the controls and the "!!!
    // Hinweis !!!" label are shown.
    frame.CheckAktiv();
    EXPECT_FALSE(frame.Grid()->isVisibleTo(&frame));
    EXPECT_TRUE(Child<QPushButton>(frame, "AktivButton")->isVisibleTo(&frame));
    EXPECT_TRUE(Child<QDateEdit>(frame, "KontoDateEdit")->isVisibleTo(&frame));
    EXPECT_TRUE(Child<QLabel>(frame, "Label1")->text().startsWith(QStringLiteral("!!! Hinweis !!!")));

    // One row lies before the start date chosen below (1 May) and one after it.
    Konto("2024-04-01", "alt", 10, "");
    Konto("2024-05-03", "Hotel", -80, "Europa - EURO");
    Child<QDateEdit>(frame, "KontoDateEdit")->setDate(QDate(2024, 5, 1));
    // The confirmation asked on opening the account is answered yes in advance.
    dialogs.Answer(true);
    Child<QPushButton>(frame, "AktivButton")->click();
    EXPECT_EQ(Settings::Spesen::Start, EncodeDate(2024, 5, 1));
    EXPECT_TRUE(frame.Grid()->isVisibleTo(&frame));
    EXPECT_FALSE(Child<QPushButton>(frame, "AktivButton")->isVisibleTo(&frame));
    // The April row is deleted and the May row kept; each entry takes two grid rows, hence 2.
    EXPECT_EQ(frame.Grid()->rowCount(), 2);  // the older row went
}

TEST_F(SpesenWindowsTest, TheGridShowsTwoLinesPerEntryAndTicksByClick)
{
    // A start of 1 January keeps both May rows in the account.
    Settings::Spesen::Start = EncodeDate(2024, 1, 1);
    Konto("2024-05-01", "Reisevorschuss", 200, "Europa - EURO");
    Konto("2024-05-03", "Hotel", -80, "Europa - EURO");
    TSpesenFrame frame;
    frame.resize(1100, 500);
    frame.CheckAktiv();
    QTableWidget* g = frame.Grid();
    // Two entries of two lines each give four rows; the first column spans both lines, and the
    // Detail text on the second line spans two columns.
    ASSERT_EQ(g->rowCount(), 4);
    EXPECT_EQ(g->columnCount(), 10);
    EXPECT_EQ(g->rowSpan(0, 0), 2);
    EXPECT_EQ(g->columnSpan(1, 1), 2);
    EXPECT_EQ(g->item(3, 1)->text(), QStringLiteral("Europa - EURO"));
    EXPECT_EQ(g->item(2, 4)->text(), QStringLiteral("-80,00 €"));
    EXPECT_EQ(g->item(2, 4)->foreground().color(), QColor(Qt::red));
    // The balance after the Hotel row is 200 - 80 = 120.
    EXPECT_EQ(g->item(2, 6)->text(), QStringLiteral("120,00 €"));
    EXPECT_EQ(g->currentRow(), 2);  // the newest entry

    // Row 3 is the Hotel entry's second line, so a click in the tick column writes nothing.
    emit g->cellClicked(3, 7);  // a second line: nothing
    EXPECT_EQ(Wert(QStringLiteral("select count(*) from kontoeuro where Abgleich = 1")).toInt(), 0);
    // On the entry's first line the click ticks it: AbgleichEuro takes the -80 and column 9 shows
    // it.
    emit g->cellClicked(2, 7);
    EXPECT_EQ(Wert(QStringLiteral("select AbgleichEuro from kontoeuro where Text = 'Hotel'")).toDouble(), -80);
    EXPECT_EQ(g->item(2, 7)->checkState(), Qt::Checked);
    EXPECT_EQ(g->item(2, 9)->text(), QStringLiteral("-80,00 €"));

    frame.CommitEdit(0, SpesenSpalte::Beschreibung, QStringLiteral("Vorschuss"));
    EXPECT_EQ(g->item(0, 2)->text(), QStringLiteral("Vorschuss"));
    dialogs.Answer(true);
    // A click in column 0 of the first entry, with the question answered yes, deletes it in the
    // grid and the table.
    emit g->cellClicked(0, 0);
    EXPECT_EQ(g->rowCount(), 2);
    EXPECT_EQ(Wert(QStringLiteral("select count(*) from kontoeuro")).toInt(), 1);
}

TEST_F(SpesenWindowsTest, TheEntryDialogAfterATokyoLayover)
{
    // Arrival in NRT on 9 May and departure on 14 May put 12 May in the layover; Rebuild
    // recomputes from these legs.
    Leg(1, "LH710", "FRA", "NRT", DT(2024, 5, 9, 10), DT(2024, 5, 9, 21));
    Leg(1, "LH711", "NRT", "FRA", DT(2024, 5, 14, 3), DT(2024, 5, 14, 15));
    Rebuild();
    TKontoItem neu;
    neu.Datum = EncodeDate(2024, 5, 12);
    TAusgabenViewModel vm(true, &neu);
    TAusgabeForm dlg(nullptr, &vm, TAusgabenViewModel::DefaultTexte() << QStringLiteral("Taxi"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Ausgabe"));
    // For a date in the layover the dialog proposes "Hotel NRT", Japan and a rate of 150 yen per
    // euro.
    EXPECT_EQ(dlg.TextCombo()->currentText(), QStringLiteral("Hotel NRT"));
    EXPECT_EQ(dlg.TextCombo()->count(), 7);
    EXPECT_EQ(dlg.LandCombo()->currentText(), QStringLiteral("Japan [Yen] JPY"));
    EXPECT_TRUE(dlg.Kurslabel()->text().startsWith(QStringLiteral("1 Euro = 150,00 Yen (JPY)")));
    // 18000 yen at 150 yen per euro gives 120,00 euro.
    QTest::keyClicks(dlg.EditBetrag(), QStringLiteral("18000"));
    EXPECT_EQ(dlg.EditEuro()->text(), QStringLiteral("120,00"));
    TKontoItem k;
    dlg.GetData(k);
    EXPECT_EQ(k.Text, QStringLiteral("Hotel NRT"));
    EXPECT_DOUBLE_EQ(k.Betrag(), 18000);
    // The expense is stored negative in euro and positive in the foreign currency, with country
    // and currency joined in Detail.
    EXPECT_DOUBLE_EQ(k.BetragEuro, -120);
    EXPECT_EQ(k.Detail, QStringLiteral("Japan [Yen] JPY - Yen"));

    // Return in an amount field converts; it does not save and close the dialog.
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // Return in either amount field must leave the dialog open and not accepted.
    for (QLineEdit* feld : {dlg.EditBetrag(), dlg.EditEuro()}) {
        feld->setFocus();
        QTest::keyClick(feld, Qt::Key_Return);
        EXPECT_TRUE(dlg.isVisible()) << feld->objectName().toStdString();
        EXPECT_NE(dlg.result(), QDialog::Accepted) << feld->objectName().toStdString();
    }
    dlg.reject();
}

// A new user has no exchange rates but Europe's: the line under the country
// list says that such an amount is entered in euro, and names the workbook
// import only for the airlines whose menu offers it.
TEST_F(SpesenWindowsTest, TheEntryDialogSaysWhereFurtherCurrenciesComeFrom)
{
    // AktFirma is global, so it is saved here and restored after the loop.
    const QString firmaVorher = AktFirma;
    for (const auto& [firma, wukMenu] : {std::pair{"LH", true}, {"LCAG", true}, {"CFG", false}, {"GW", false}}) {
        SCOPED_TRACE(firma);
        AktFirma = QString::fromLatin1(firma);
        TKontoItem neu;
        neu.Datum = EncodeDate(2024, 5, 12);
        TAusgabenViewModel vm(true, &neu);
        TAusgabeForm dlg(nullptr, &vm, TAusgabenViewModel::DefaultTexte());
        QLabel* hinweis = Child<QLabel>(dlg, "LandHinweis");
        ASSERT_NE(hinweis, nullptr);
        const QString text = hinweis->text();
        EXPECT_TRUE(text.contains(QStringLiteral("Betrag in Euro eingetragen"))) << text.toStdString();
        // For LH and LCAG the hint names the menu entry, for CFG and GW it does not mention
        // "Manuell" at all.
        EXPECT_EQ(text.contains(QStringLiteral("„Manuell → WUK einlesen“")), wukMenu) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Manuell")), wukMenu) << text.toStdString();
        // Right under the list.
        auto* form = dlg.findChild<QFormLayout*>();
        ASSERT_NE(form, nullptr);
        int landZeile = -1, hinweisZeile = -1;
        QFormLayout::ItemRole rolle;
        form->getWidgetPosition(dlg.LandCombo(), &landZeile, &rolle);
        form->getWidgetPosition(hinweis, &hinweisZeile, &rolle);
        EXPECT_GE(landZeile, 0);
        // The hint must sit in the form row directly below the country list.
        EXPECT_EQ(hinweisZeile, landZeile + 1);
    }
    AktFirma = firmaVorher;
}

// The tax evaluation closed: the window it was opened from has the keyboard again.
TEST_F(SpesenWindowsTest, TheMainWindowTakesTheKeyboardBackAfterTheTaxEvaluation)
{
    QWidget owner;
    auto* feld = new QLineEdit(&owner);
    owner.show();
    owner.activateWindow();
    feld->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    // The zero timer fires inside the modal loop of ShowSteuerform and closes whatever modal
    // widget is active, so the call returns.
    QTimer::singleShot(0, [] {
        if (QWidget* dlg = QApplication::activeModalWidget())
            dlg->close();
    });
    ShowSteuerform(&owner);
    QApplication::processEvents();
    // After the modal window closes, the owner is active again and the line edit has focus back.
    EXPECT_EQ(QApplication::activeWindow(), &owner);
    EXPECT_EQ(QApplication::focusWidget(), feld);
    FreeSteuerform();
}

TEST_F(SpesenWindowsTest, TheCalculator)
{
    TCalculator calc;
    // "12,5 * 2 =" gives 25, and "- 5 =" continues from that result to 20; the comma is the
    // decimal separator.
    for (const char* t : {"1", "2", ",", "5", "*", "2", "=", "-", "5", "="})
        calc.Taste(QString::fromLatin1(t));
    EXPECT_EQ(calc.Anzeige(), QStringLiteral("20"));
    calc.Taste(QStringLiteral("C"));
    EXPECT_EQ(calc.Anzeige(), QStringLiteral("0"));
}

TEST_F(SpesenWindowsTest, TheTaxWizardFromTheYearToTheWorkbooks)
{
    // A trip in June 2023 gives the wizard a year with one drive to list.
    Leg(1, "LH400", "FRA", "JFK", DT(2023, 6, 1, 10), DT(2023, 6, 1, 18));
    Leg(1, "LH401", "JFK", "FRA", DT(2023, 6, 3, 22), DT(2023, 6, 4, 6));
    Rebuild();
    TSteuerform w;
    auto* jahr = Child<QComboBox>(w, "ComboJahr");
    QStringList jahre;
    for (int i = 0; i < jahr->count(); ++i)
        jahre << jahr->itemText(i);
    // The list ends at the fixed "now" year, 2024, while 2023 is preselected.
    EXPECT_EQ(jahre, QStringList({"2019", "2020", "2021", "2022", "2023", "2024"}));
    EXPECT_EQ(jahr->currentText(), QStringLiteral("2023"));
    auto* zurueck = Child<QPushButton>(w, "Zurueck");
    auto* weiter = Child<QPushButton>(w, "Weiter");
    auto* fertig = Child<QPushButton>(w, "Fertig");
    EXPECT_FALSE(zurueck->isEnabled());
    EXPECT_FALSE(fertig->isVisibleTo(&w));
    // The first Weiter leads to the page with zOrt and the second to the last page, where Weiter
    // gives way to Fertig.
    weiter->click();
    Child<QLineEdit>(w, "zOrt")->setText(QStringLiteral("ham"));
    weiter->click();
    EXPECT_EQ(w.Seite(), 2);
    EXPECT_TRUE(zurueck->isEnabled());
    EXPECT_FALSE(weiter->isVisibleTo(&w));
    EXPECT_TRUE(fertig->isVisibleTo(&w));
    fertig->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.ViewModel()->Jahr, 2023);
    // The place is stored in upper case, while the field keeps "ham" as typed, as the check after
    // Aktivieren shows.
    EXPECT_EQ(w.ViewModel()->Ort, QStringLiteral("HAM"));
    // Both workbooks carry the year in their names and are written into the test root.
    EXPECT_TRUE(QFile::exists(root.File(QStringLiteral("fahrten2023.xlsx"))));
    EXPECT_TRUE(QFile::exists(root.File(QStringLiteral("pauschale2023.xlsx"))));
    EXPECT_EQ(w.ViewModel()->Fahrten().size(), 1u);

    // Aktivieren goes back to the first page but keeps what was typed.
    w.Aktivieren();  // the next use starts on page 1 with the inputs kept
    EXPECT_EQ(w.Seite(), 0);
    EXPECT_EQ(Child<QLineEdit>(w, "zOrt")->text(), QStringLiteral("ham"));
}

// The account grid pans its rows by dragging with one finger or the mouse: the
// distance divided by the row height, never above the first row.
TEST_F(SpesenWindowsTest, TheGridPansWithOneFingerAndTheMouse)
{
    Settings::Spesen::Start = EncodeDate(2024, 1, 1);
    // 28 entries of two lines each make 56 rows, more than the 400-pixel frame can show.
    for (int tag = 1; tag <= 28; ++tag)
        Konto(QStringLiteral("2024-04-%1").arg(tag, 2, 10, QLatin1Char('0')).toLatin1().constData(), "Hotel", -10,
              "Europa - EURO");
    TSpesenFrame frame;
    frame.resize(1100, 400);
    frame.CheckAktiv();
    frame.show();
    QApplication::processEvents();
    QTableWidget* g = frame.Grid();
    QWidget* vp = g->viewport();
    // A drag moves by its distance divided by this row height, rounded down.
    const int h = g->verticalHeader()->defaultSectionSize();
    ASSERT_EQ(g->rowCount(), 56);
    // The viewport must be taller than four rows for the drag of three and a half rows to fit.
    ASSERT_GT(vp->height(), 4 * h);
    std::unique_ptr<QPointingDevice> finger(QTest::createTouchDevice());
    const auto wischen = [&](QPoint von, QPoint bis) {
        QTest::touchEvent(vp, finger.get()).press(0, von);
        QTest::touchEvent(vp, finger.get()).move(0, bis);
        QTest::touchEvent(vp, finger.get()).release(0, bis);
        QApplication::processEvents();
    };
    // The drags start five pixels inside the description column.
    const int x = g->columnViewportPosition(SpesenSpalte::Beschreibung) + 5;
    g->scrollToTop();
    ASSERT_EQ(g->rowAt(0), 0);
    // Three and a half rows up: three rows.
    wischen({x, vp->height() - 5}, {x, vp->height() - 5 - 3 * h - h / 2});
    EXPECT_EQ(g->rowAt(0), 3);
    // The mouse: two and a half rows down, two rows back.
    const QPoint p(x, vp->height() / 2);
    QMouseEvent druck(QEvent::MouseButtonPress, QPointF(p), vp->mapToGlobal(QPointF(p)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(vp, &druck);
    // From row 3, two and a half rows down go back two rows, to row 1.
    const QPoint q = p + QPoint(0, 2 * h + h / 2);
    QMouseEvent zug(QEvent::MouseMove, QPointF(q), vp->mapToGlobal(QPointF(q)), Qt::NoButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(vp, &zug);
    QMouseEvent los(QEvent::MouseButtonRelease, QPointF(q), vp->mapToGlobal(QPointF(q)), Qt::LeftButton, Qt::NoButton,
                    Qt::NoModifier);
    QApplication::sendEvent(vp, &los);
    EXPECT_EQ(g->rowAt(0), 1);
    // Far down: the first row stays at the top.
    wischen({x, 5}, {x, vp->height() - 5});
    EXPECT_EQ(g->rowAt(0), 0);
}

}  // namespace spesenwindowstest
