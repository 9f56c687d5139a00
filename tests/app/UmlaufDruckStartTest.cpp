// "Umlauf drucken..." in the started program, on legs of January 2024 while
// today is far from them: the rotation shown in the detail page stays offered
// after the duty plan has read its rotations anew (and freed the old ones),
// the rotation of a logbook line or of a chart bar picked last is offered and
// chosen, an empty list is said in the dialog, and a rotation prints through
// the preview and the print dialog into a PDF file. The test binary runs under
// the sanitizers: a rotation read after it was freed ends it.

#include "../output/print/ScriptedPrintUi.h"
#include "ChartBars.h"
#include "DMPriv.h"
#include "Detailframe.h"
#include "EinsatzplanChart.h"
#include "FlugbuchGridModel.h"
#include "Flugbuchframe.h"
#include "Flugbuchitem.h"
#include "LogbookEntries.h"
#include "LogbookServices.h"
#include "Mainform.h"
#include "MessagesBase.h"
#include "ModelAktuell.h"
#include "ModelUmlauf.h"
#include "ProgramStart.h"
#include "ScriptedDialogs.h"
#include "StartedProgram.h"
#include "TestEnvironment.h"
#include "Umlaufdruckform.h"
#include "ViewModelEinsatzplan.h"
#include "ViewModelFlugbuch.h"
#include "ViewMonatgrid.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

namespace umlaufdruckstarttest {

namespace {

TDateTime DT(int y, int m, int d, int h = 0, int n = 0)
{
    return EncodeDateTime(y, m, d, h, n);
}

const TDateTime Januar = EncodeDate(2024, 1, 15);

// What the dialog offered when it opened.
struct TAngebot {
    QStringList eintraege;
    QString gewaehlt;
    bool leerGesagt = false;
    bool druckenAn = false;
};

class UmlaufDruckStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        tarv::test::WriteCrewProfile(root, "LH", "FO", "A340");
        ASSERT_TRUE(tarv::test::StartAnsweringNo(dialogs));
        // Four legs of January 2024: a long-haul rotation and a day trip.
        Leg("LH400", "FRA", "JFK", DT(2024, 1, 10, 10), DT(2024, 1, 10, 18, 45));
        Leg("LH401", "JFK", "FRA", DT(2024, 1, 12, 22), DT(2024, 1, 13, 5, 50));
        Leg("LH100", "FRA", "MUC", DT(2024, 1, 20, 6), DT(2024, 1, 20, 7));
        Leg("LH101", "MUC", "FRA", DT(2024, 1, 20, 8), DT(2024, 1, 20, 9), 2);
        RunRebuild(true, 0);
        Mainform->resize(1400, 900);
        Mainform->show();
        QTest::qWait(20);
    }
    void TearDown() override { EndProgram(); }

    void Leg(const char* nr, const char* von, const char* nach, TDateTime ab, TDateTime an, int leg = 1)
    {
        auto f = tarv::test::PlannedEntry(1, QString::fromLatin1(nr), QString::fromLatin1(von),
                                          QString::fromLatin1(nach), ab, an, leg, DateOf(ab));
        ASSERT_TRUE(DataPriv->SaveFlug(f.get()));
    }

    static void ZeigeJanuar()
    {
        GAktuell().SetAktDay(Januar);
        MessageManager().SendMessage(nullptr, new TReloadMessage(Januar));
        QApplication::processEvents();
    }

    // The centre of the chart bar of the rotation whose route contains aOrt.
    static QPoint Balken(const QString& aOrt)
    {
        return tarv::test::ChartBar([&](TUmlObj& aUml) { return aUml.Beschreibung().contains(aOrt); });
    }

    // The bar's menu entry, as the user right-clicks the bar and chooses it.
    static void BalkenMenu(const QString& aOrt, const QString& aEintrag)
    {
        const QPoint p = Balken(aOrt);
        ASSERT_NE(p, QPoint(-1, -1)) << aOrt.toStdString();
        TFrameEinsatzplan* chart = Mainform->EinsatzplanFrame;
        chart->BarMenu(p);
        QAction* gewaehlt = nullptr;
        for (QAction* a : chart->PopupMenu()->actions())
            if (a->text() == aEintrag)
                gewaehlt = a;
        chart->PopupMenu()->close();
        if (aEintrag.isEmpty())
            return;  // only the bar picked
        ASSERT_NE(gewaehlt, nullptr) << aEintrag.toStdString();
        gewaehlt->trigger();
    }

    // Flugbuch → "Umlauf drucken...": what the dialog offers; aImDialog runs
    // in the open dialog before it is closed.
    TAngebot UmlaufDrucken(const std::function<void(TUmlaufdruckform&)>& aImDialog = {})
    {
        TAngebot angebot;
        bool geoeffnet = false;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TUmlaufdruckform*>(QApplication::activeModalWidget());
            if (!form)
                return;
            geoeffnet = true;
            for (int i = 0; i < form->UmlaufCombo()->count(); ++i)
                angebot.eintraege << form->UmlaufCombo()->itemText(i);
            angebot.gewaehlt = form->UmlaufCombo()->currentText();
            angebot.leerGesagt =
                form->LeerLabel()->isVisibleTo(form) && form->LeerLabel()->text() == TUmlaufdruckform::LeerText;
            angebot.druckenAn = form->Druckbutton()->isEnabled();
            if (aImDialog)
                aImDialog(*form);
            form->reject();
        });
        QAction* action = Mainform->Action(QStringLiteral("Umlauf drucken..."));
        EXPECT_NE(action, nullptr);
        if (action)
            action->trigger();
        EXPECT_TRUE(geoeffnet);
        return angebot;
    }

    tarv::test::TempRoot root;
    // Today lies far after the legs: the dialog's own period holds none of them.
    tarv::test::FixedNow now{DT(2026, 6, 15, 10)};
    tarv::test::ScriptedDialogs dialogs;
};

}  // namespace

// The detail page's rotation survives what frees the rotation lists: a saved
// change, NOW, and a month far from it.
TEST_F(UmlaufDruckStart, TheDetailsRotationIsOfferedAfterTheDutyPlanReadItsRotationsAnew)
{
    const QString reise = QStringLiteral("10.01.2024 10:00:00 - FRA-JFK-FRA - 13.01.2024 05:50:00");
    struct Fall {
        const char* schritt;
        std::function<void()> tun;
    } faelle[] = {
        {"a change saved (Ctrl+S)",
         [] {
             Mainform->FlugbuchFrame->ViewModel()->SetModified(true);
             Mainform->FlugbuchFrame->SpeichernAction->trigger();
         }},
        {"NOW", [] { Mainform->Now(); }},
        {"a month without rotations", [] { GAktuell().SetAktDay(EncodeDate(2025, 5, 1)); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.schritt);
        ZeigeJanuar();
        BalkenMenu(QStringLiteral("JFK"), QStringLiteral("Detail"));
        ASSERT_EQ(Mainform->ActivePage(), Mainform->Page(QStringLiteral("TabDetail")));
        f.tun();
        QApplication::processEvents();
        const TAngebot angebot = UmlaufDrucken();
        EXPECT_EQ(angebot.eintraege, QStringList{reise});
        EXPECT_EQ(angebot.gewaehlt, reise);
        EXPECT_FALSE(angebot.leerGesagt);
        EXPECT_TRUE(angebot.druckenAn);
    }
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.value(0).message.toStdString();
}

// A rotation deleted from its chart bar leaves the detail page that showed it
// and is no longer offered as the one chosen.
TEST_F(UmlaufDruckStart, TheDetailPageLetsGoOfARotationDeletedFromItsBar)
{
    ZeigeJanuar();
    BalkenMenu(QStringLiteral("JFK"), QStringLiteral("Detail"));
    auto* detail = Mainform->Page(QStringLiteral("TabDetail"))->findChild<TDetailframe*>();
    ASSERT_NE(detail, nullptr);
    ASSERT_FALSE(detail->Kennung().Leer());
    ASSERT_NE(detail->UmlNrLabel->text(), QStringLiteral("---"));

    dialogs.Answer(true);  // "Soll der Einsatz ... gelöscht werden?"
    BalkenMenu(QStringLiteral("JFK"), QStringLiteral("Löschen"));
    QApplication::processEvents();
    EXPECT_EQ(Balken(QStringLiteral("JFK")), QPoint(-1, -1));  // gone from the chart
    EXPECT_TRUE(detail->Kennung().Leer());
    EXPECT_EQ(detail->UmlNrLabel->text(), QStringLiteral("---"));
    EXPECT_EQ(detail->Detailgrid->rowCount(), 0);
    for (const QString& e : UmlaufDrucken().eintraege)
        EXPECT_FALSE(e.contains(QStringLiteral("JFK"))) << e.toStdString();
}

// Nothing picked and nothing around today: the dialog says so. A logbook line
// the user moves to offers its rotation, a chart bar picked later its own.
TEST_F(UmlaufDruckStart, TheRotationPickedLastInTheGridOrTheChartIsOfferedAndChosen)
{
    TAngebot angebot = UmlaufDrucken();
    EXPECT_TRUE(angebot.eintraege.isEmpty());
    EXPECT_TRUE(angebot.leerGesagt);
    EXPECT_FALSE(angebot.druckenAn);

    ZeigeJanuar();
    Mainform->Pagecontrol()->setCurrentWidget(Mainform->Page(QStringLiteral("TabFlugbuch")));
    TFlugbuchframe* seite = Mainform->FlugbuchFrame;
    const TFlugbuchGridModel* grid = seite->GridModel();
    const auto zeile = [grid](const QString& aFlugNr) {
        for (int r = 1; r < grid->RowCount(); ++r)
            if (const TFlugbuchitem* f = grid->GetFlugRow(r); f && f->FlugNr() == aFlugNr)
                return r;
        return 0;
    };
    const auto waehle = [seite](int aZeile) {
        QApplication::setActiveWindow(Mainform);
        seite->FlugbuchGrid->setFocus();
        seite->FlugbuchGrid->setCurrentIndex(seite->FlugbuchGrid->model()->index(aZeile - 1, 2));
        QApplication::processEvents();
    };
    const int lh101 = zeile(QStringLiteral("LH101"));
    ASSERT_GT(lh101, 0);
    waehle(lh101);
    angebot = UmlaufDrucken();
    // The day trip's rotation, which starts with LH100.
    EXPECT_TRUE(angebot.gewaehlt.startsWith(QStringLiteral("20.01.2024 06:00:00 - ")) &&
                angebot.gewaehlt.endsWith(QStringLiteral(" - 20.01.2024 09:00:00")))
        << angebot.gewaehlt.toStdString();
    EXPECT_EQ(angebot.eintraege.size(), 1);

    BalkenMenu(QStringLiteral("JFK"), QString());
    angebot = UmlaufDrucken();
    EXPECT_EQ(angebot.gewaehlt, QStringLiteral("10.01.2024 10:00:00 - FRA-JFK-FRA - 13.01.2024 05:50:00"));

    // The grid again: the day line of the layover day names the long-haul rotation.
    int layovertag = 0;
    for (int r = 1; r < grid->RowCount() && !layovertag; ++r)
        if (grid->IsDayRow(r) && grid->GetRefDatum(r) == EncodeDate(2024, 1, 11))
            layovertag = r;
    ASSERT_GT(layovertag, 0);
    waehle(layovertag);
    angebot = UmlaufDrucken();
    EXPECT_EQ(angebot.gewaehlt, QStringLiteral("10.01.2024 10:00:00 - FRA-JFK-FRA - 13.01.2024 05:50:00"));
}

namespace {

QString PdfText(const QString& aFile)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), aFile, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// "Drucken" without "Vorschau": the preview, then the print dialog, where the
// user chooses to print into a PDF file.
TEST_F(UmlaufDruckStart, ARotationPickedInTheGridPrintsIntoAPdfFileFromTheMenu)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "pdftotext is missing: install poppler-utils (tools/deps.sh)";
    QPrinter& drucker = CurrentPrinter();
    const QPageLayout layout = drucker.pageLayout();
    const QPrinter::OutputFormat format = drucker.outputFormat();
    const QString ausgabe = drucker.outputFileName();
    const QString datei = root.File(QStringLiteral("umlauf.pdf"));
    tarv::test::ScriptedPrintUi ui;
    ui.OnDialog = [&datei](QPrinter& p) { tarv::test::SetupPdfPrinter(p, datei); };

    ZeigeJanuar();
    Mainform->Pagecontrol()->setCurrentWidget(Mainform->Page(QStringLiteral("TabFlugbuch")));
    TFlugbuchframe* seite = Mainform->FlugbuchFrame;
    int lh400 = 0;
    for (int r = 1; r < seite->GridModel()->RowCount() && !lh400; ++r)
        if (const TFlugbuchitem* f = seite->GridModel()->GetFlugRow(r); f && f->FlugNr() == QLatin1String("LH400"))
            lh400 = r;
    ASSERT_GT(lh400, 0);
    QApplication::setActiveWindow(Mainform);
    seite->FlugbuchGrid->setFocus();
    seite->FlugbuchGrid->setCurrentIndex(seite->FlugbuchGrid->model()->index(lh400 - 1, 2));
    QApplication::processEvents();

    const TAngebot angebot = UmlaufDrucken([](TUmlaufdruckform& aForm) {
        EXPECT_FALSE(aForm.Previewcheckbox()->isChecked());
        aForm.Druckbutton()->click();
    });
    EXPECT_EQ(angebot.gewaehlt, QStringLiteral("10.01.2024 10:00:00 - FRA-JFK-FRA - 13.01.2024 05:50:00"));
    EXPECT_EQ(ui.Previews, 1);
    EXPECT_EQ(ui.Dialogs, 1);
    drucker.setOutputFormat(format);
    drucker.setOutputFileName(ausgabe);
    drucker.setPageLayout(layout);

    ASSERT_TRUE(QFileInfo::exists(datei));
    const QString text = PdfText(datei);
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("LH400 +FRA +10:00 +18:45 +JFK"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("LH401 +JFK +22:00 +05:50 +FRA"))));
    EXPECT_TRUE(text.contains(QStringLiteral("Briefing : ")));
    EXPECT_FALSE(text.contains(QStringLiteral("LH100")));
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.value(0).message.toStdString();
}

}  // namespace umlaufdruckstarttest
