// The main window: bus messages routed to pages and panels, page changes, the
// month navigation, the profile-dependent commands, and the closing with its
// backup rule.

#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "DMPriv.h"
#include "Mainform.h"
#include "MessagesBase.h"
#include "MessagesDetails.h"
#include "ModelAktuell.h"
#include "ModelProfil.h"
#include "ModelUmlauf.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

const TDateTime Today = EncodeDate(2020, 1, 31);

class MainformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitFormatSettings();
        ASSERT_TRUE(InitDirectories());
        LoadSettings();
        Settings::TipOfTheDay::OnStart = false;
        Settings::User::PKNr = QStringLiteral("123456");
        Settings::User::Name = QStringLiteral("Muster");
        priv = std::make_unique<TDataPriv>();
        priv->SetVersion(1);
        DataPriv = priv.get();
        GAktuell().SetAktDay(Today);
        checks = MessageManager().SubscribeToMessage<TCheckMessage>(
            [this](QObject*, const TCheckMessage& m) { checkLog.append(m.Typ()); });
        form = std::make_unique<TMainform>();
        checkLog.clear();
    }
    void TearDown() override
    {
        form.reset();
        MessageManager().Unsubscribe<TCheckMessage>(checks);
        DataPriv = nullptr;
        priv.reset();
    }

    QString ActiveName() const { return form->ActivePage()->objectName(); }

    tarv::test::TempRoot root;
    tarv::test::FixedNow now{Today + 0.5};
    tarv::test::ScriptedDialogs dialogs;
    std::unique_ptr<TDataPriv> priv;
    std::unique_ptr<TMainform> form;
    int checks = 0;
    QList<int> checkLog;
};

}  // namespace

TEST_F(MainformTest, DetailAndPageMessagesSwitchPages)
{
    EXPECT_EQ(ActiveName(), "TabFlugbuch");
    TUmlObj rotation;  // an empty rotation: the detail page shows its day
    auto* uml = &rotation;
    MessageManager().SendMessage(nullptr, new TDetailMessage(nullptr));
    EXPECT_EQ(ActiveName(), "TabFlugbuch");
    MessageManager().SendMessage(nullptr, new TDetailMessage(uml));
    EXPECT_EQ(ActiveName(), "TabDetail");
    EXPECT_EQ(form->DetailUml(), uml);
    EXPECT_TRUE(form->Pagecontrol()->isTabVisible(form->Pagecontrol()->indexOf(form->Page("TabDetail"))));

    const QList<QPair<TShowTyp, QString>> cases = {{sh_Hinweis, "Tabhinweis"},
                                                   {sh_Aircraft, "Tabhinweis"},  // changes nothing
                                                   {sh_Flugbuch, "TabFlugbuch"},
                                                   {sh_Termine, "TabProfil"}};
    for (const auto& c : cases) {
        MessageManager().SendMessage(nullptr, new TMainShowMessage(c.first));
        EXPECT_EQ(ActiveName(), c.second) << c.first;
    }
    // Programmatic switches run no page change: no due-date check yet.
    EXPECT_TRUE(checkLog.isEmpty());
}

TEST_F(MainformTest, ProgressAndHintMessagesDriveTheirPanels)
{
    MessageManager().SendMessage(nullptr, new TProgressMessage(QStringLiteral("Layover Scanning..."), 3, 10));
    EXPECT_TRUE(form->PanelProgress()->isVisibleTo(form.get()));
    EXPECT_EQ(form->ProgressCaption()->text(), "Layover Scanning...");
    EXPECT_EQ(form->Progressbar()->maximum(), 10);
    EXPECT_EQ(form->Progressbar()->value(), 3);
    MessageManager().SendMessage(nullptr, new TProgressMessage(QString(), 0, 0));
    EXPECT_FALSE(form->PanelProgress()->isVisibleTo(form.get()));

    MessageManager().SendMessage(nullptr, new THintMessage(form->MonatEdit(), QStringLiteral("<b>Hinweis</b>")));
    EXPECT_EQ(form->HintText(), "<b>Hinweis</b>");
    MessageManager().SendMessage(nullptr, new THintMessage(nullptr, QStringLiteral("ohne Control")));
    EXPECT_EQ(form->HintText(), "");
}

TEST_F(MainformTest, LeavingTheProfilePageRechecksTheDueDatesOnce)
{
    QTabWidget* pc = form->Pagecontrol();
    pc->setCurrentWidget(form->Page("Tabhinweis"));  // as the user's click does
    pc->setCurrentWidget(form->Page("TabFlugbuch"));
    EXPECT_TRUE(checkLog.isEmpty());
    pc->setCurrentWidget(form->Page("TabProfil"));
    EXPECT_TRUE(form->TermineEntered());
    pc->setCurrentWidget(form->Page("TabFlugbuch"));
    EXPECT_EQ(checkLog, QList<int>{Termine});
    pc->setCurrentWidget(form->Page("TabSpesen"));
    EXPECT_EQ(checkLog.size(), 1);
}

TEST_F(MainformTest, MonthNavigationMovesTheCurrentDay)
{
    EXPECT_EQ(form->MonatEdit()->text(), "Januar 2020");
    form->IncMonth();
    EXPECT_EQ(GAktuell().AktDay(), EncodeDate(2020, 2, 29));  // clamped to the month's end
    EXPECT_EQ(form->MonatEdit()->text(), "Februar 2020");
    form->DecMonth();
    form->DecMonth();
    EXPECT_EQ(GAktuell().AktDay(), EncodeDate(2019, 12, 29));
    form->Now();
    EXPECT_EQ(GAktuell().AktDay(), Today);

    form->BuildCalendarPopup();
    const QList<QAction*> items = form->PopCalMenu()->actions();
    ASSERT_EQ(items.size(), 5 + 10 + 4);
    EXPECT_EQ(items.first()->text(), "1966..1975");
    EXPECT_EQ(items.at(5)->text(), "  2016");
    EXPECT_EQ(items.at(9)->text(), "  2020");
    EXPECT_TRUE(items.at(9)->isChecked());
    EXPECT_EQ(items.last()->text(), "2056..2065");
    QMenu* decade = items.first()->menu();
    ASSERT_NE(decade, nullptr);
    QMenu* year1970 = decade->actions().at(4)->menu();
    ASSERT_NE(year1970, nullptr);
    year1970->actions().at(2)->trigger();  // March 1970
    EXPECT_EQ(GAktuell().AktDay(), EncodeDate(1970, 3, 1));
    form->BuildCalendarPopup();
    EXPECT_EQ(form->PopCalMenu()->actions().first()->text(), "1916..1925");  // around the new year
    form->Now();
}

TEST_F(MainformTest, CommandsFollowTheAirlineOfTheProfile)
{
    ProfilListe.Clear();
    struct Case {
        QString firma, position;
        bool cra, pdfIcal;
        QString importKind;
        bool clhList;
    };
    const QList<Case> cases = {{"LH", "FO", true, false, "", false},
                               {"CFG", "FO", false, true, "ICAL", false},
                               {"CLH", "FO", false, true, "PDF", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firma.toStdString());
        AktFirma = c.firma;
        AktPosition = c.position;
        form->ConfigProgramforProfil();
        EXPECT_EQ(!form->Button("ButtonCRA")->isHidden(), c.cra);
        EXPECT_EQ(!form->Button("ButtonPDFIcal")->isHidden(), c.pdfIcal);
        if (c.pdfIcal)
            EXPECT_EQ(form->Button("ButtonPDFIcal")->property("importKind").toString(), c.importKind);
        EXPECT_EQ(form->Menu("Online")->menuAction()->isVisible(), c.cra);
        EXPECT_EQ(form->Action("Stammliste CLH")->isVisible(), c.clhList);
    }
    form->SetExportTyp(2);
    EXPECT_EQ(form->Button("ExportButton")->text(), "Export\nGoogle");
    form->SetExportTyp(9);
    EXPECT_EQ(form->Button("ExportButton")->text(), "Export\nGoogle");
    // Windows of later versions are listed but not offered yet.
    EXPECT_FALSE(form->Action("gesamt Flugstunden")->isEnabled());
    EXPECT_TRUE(form->Action("Eintrag zufügen...")->isEnabled());
    EXPECT_TRUE(form->Action("Flugbuch sichern")->isEnabled());
    for (const char* caption :
         {"CRA-Verbindung", "Programm", "Farben/Layout", "Wechselkurse", "Airport-Liste", "Konto eröffnen"})
        EXPECT_TRUE(form->Action(QString::fromUtf8(caption))->isEnabled()) << caption;
    // Imports this installation does not have are shown but not offered.
    for (const char* caption :
         {"BDFL einlesen", "WUK einlesen", "Import ICAL (Condor/Condor Berlin)", "Umläufe einlesen"})
        EXPECT_FALSE(form->Action(QString::fromUtf8(caption))->isEnabled()) << caption;
    EXPECT_FALSE(form->Button("ButtonPDFIcal")->isEnabled());
}

TEST_F(MainformTest, OpeningTheAccountClearsItsStartAndShowsThePerDiemPage)
{
    Settings::Spesen::Start = EncodeDate(2020, 1, 1);
    form->Action("Konto eröffnen")->trigger();
    EXPECT_EQ(Settings::Spesen::Start, 0);
    EXPECT_EQ(form->ActivePage(), form->Page("TabSpesen"));
}

TEST_F(MainformTest, ClosingOffersTheBackupOnlyAfterMoreThanSevenDays)
{
    QString chosen;
    form->BackupFolderDialog = [&](QString& folder) {
        folder = root.File(QStringLiteral("Sicherung"));
        chosen = folder;
        return true;
    };
    int pending = 0;
    const int id = MessageManager().SubscribeToMessage<TCheckUpdatesPending>(
        [&](QObject*, const TCheckUpdatesPending&) { ++pending; });

    Settings::Speichern::Datum = Today - 7;
    EXPECT_TRUE(form->FormCloseQuery());
    EXPECT_TRUE(dialogs.Questions.isEmpty());
    EXPECT_EQ(pending, 1);
    EXPECT_TRUE(form->AppisClosing());

    Settings::Speichern::Datum = Today - 8;
    dialogs.Answer(false);
    form->FormCloseQuery();
    ASSERT_EQ(dialogs.Questions.size(), 1);
    EXPECT_TRUE(dialogs.Questions.first().message.contains("Soll das Flugbuch gesichert werden ?"));
    EXPECT_EQ(Settings::Speichern::Datum, Today - 8);

    dialogs.Answer(true);
    form->FormCloseQuery();
    EXPECT_TRUE(QFile::exists(chosen + QStringLiteral("/backuptarv200131.se")));
    EXPECT_EQ(Settings::Speichern::Datum, Today);
    EXPECT_EQ(Settings::Speichern::Pfad, chosen);
    ASSERT_FALSE(dialogs.Messages.isEmpty());
    EXPECT_EQ(dialogs.Messages.last().message, "Flugbuch gesichert !");
    EXPECT_TRUE(priv->Connected());  // the database is open again

    // A backup that fails leaves the date of the last backup alone.
    Settings::Speichern::Datum = Today - 10;
    root.Write(QStringLiteral("kein-ordner"), "x");
    form->BackupFolderDialog = [&](QString& folder) {
        folder = root.File(QStringLiteral("kein-ordner"));
        return true;
    };
    dialogs.Answer(true);
    EXPECT_ANY_THROW(form->FormCloseQuery());
    EXPECT_EQ(Settings::Speichern::Datum, Today - 10);
    EXPECT_TRUE(priv->Connected());
    MessageManager().Unsubscribe<TCheckUpdatesPending>(id);
}

TEST_F(MainformTest, TheStartPictureIsKeptOnlyForAVisibleWindow)
{
    Settings::Speichern::Datum = Today;
    const QString shot = root.File(QStringLiteral("start.bmp"));
    form->resize(900, 600);
    form->show();
    form->FormCloseQuery();
    ASSERT_TRUE(QFile::exists(shot));
    EXPECT_EQ(QFile::permissions(shot) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    form->hide();
    form->FormCloseQuery();
    EXPECT_FALSE(QFile::exists(shot));
}

TEST_F(MainformTest, TheStartTimerDoesNothingOnceClosingBegan)
{
    int layoverChecks = 0;
    const int id = MessageManager().SubscribeToMessage<TLayoverMessage>([&](QObject*, const TLayoverMessage& m) {
        if (m.State() == ly_Check)
            ++layoverChecks;
    });
    Settings::Einstell::UpdateServer.clear();  // the update check is not possible: the scan starts
    form->GlobaltimerTimer();
    EXPECT_EQ(layoverChecks, 1);
    Settings::Speichern::Datum = Today;
    form->FormCloseQuery();
    form->GlobaltimerTimer();
    EXPECT_EQ(layoverChecks, 1);
    MessageManager().Unsubscribe<TLayoverMessage>(id);
}

TEST_F(MainformTest, Screenshot)
{
    const QByteArray target = qgetenv("TARV_SCREENSHOT");
    if (target.isEmpty())
        GTEST_SKIP() << "set TARV_SCREENSHOT to a PNG file name";
    // The program's own font, as the start sets it.
    const QFont before = QApplication::font();
    QFont font(QStringLiteral("Segoe UI"));
    font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(12);
    QApplication::setFont(font);
    form.reset();
    form = std::make_unique<TMainform>();
    form->setWindowState(Qt::WindowNoState);
    form->resize(1280, 800);
    form->show();
    QApplication::processEvents();
    EXPECT_TRUE(form->grab().save(QString::fromLocal8Bit(target)));
    QApplication::setFont(before);
}
