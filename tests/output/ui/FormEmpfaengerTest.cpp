// The receiver window: activation closes the database and starts the server
// on the chosen address (the fallback port shown with it), deactivation stops
// it, takes over only the profile sections of a received "Umlauf.trs" and
// reopens the database; a failed binding is shown.

#include "CommonIniFile.h"
#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "FormEmpfaenger.h"
#include "FormSender.h"
#include "PersonalDb.h"
#include "ScriptedDialogs.h"
#include "TransferClient.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>

namespace formempfaengertest {

using namespace tarv::transfer;

namespace {

QString OhnePort21(QTcpServer& aServer, const QHostAddress& aAdresse, quint16 aPort)
{
    if (aPort == kFtpPort)
        return QStringLiteral("permission denied");
    return aServer.listen(aAdresse, aPort) ? QString() : aServer.errorString();
}

class FormEmpfaengerTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InitDirectories());
        OpenPersonalDb(Use::Global);
        Settings::Sync::Port = 0;  // a port the system chooses
    }
    void TearDown() override { ClosePersonalDb(); }

    static void Waehle127(TFormEmpfaenger& f)
    {
        auto* combo = f.findChild<QComboBox*>(QStringLiteral("comboIPAddress"));
        const int i = combo->findText(QStringLiteral("127.0.0.1"));
        ASSERT_GE(i, 0);
        combo->setCurrentIndex(i);
    }

    tarv::test::ScriptedDialogs dialogs;
};

TEST_F(FormEmpfaengerTest, ServesWhileActiveAndTakesOverOnlyTheProfile)
{
    {
        TIniFile ini(SettingsFileName().isEmpty() ? ProgDir + GetIniFileName() : SettingsFileName());
        ini.WriteString(QStringLiteral("Pilot"), QStringLiteral("Name"), QStringLiteral("Alt"));
        ini.WriteString(QStringLiteral("Einstell"), QStringLiteral("Skin"), QStringLiteral("Eigen"));
        ini.UpdateFile();
    }
    QFile trs(TempDir + QStringLiteral("Umlauf.trs"));
    ASSERT_TRUE(trs.open(QIODevice::WriteOnly));
    trs.write("[Pilot]\nName=Neu\n[Einstell]\nSkin=Fremd\n[ProfilHist1]\nAb=01.01.2024\n");
    trs.close();

    TFormEmpfaenger f(nullptr, OhnePort21);
    Waehle127(f);
    f.FormActivate();
    EXPECT_FALSE(DataPriv->Connected());
    ASSERT_TRUE(f.Server().Laeuft());
    EXPECT_EQ(f.Adresse(), QStringLiteral("127.0.0.1:") + QString::number(f.Server().Port()));

    f.FormDeactivate();
    EXPECT_FALSE(f.Server().Laeuft());
    EXPECT_TRUE(DataPriv->Connected());
    EXPECT_FALSE(QFile::exists(TempDir + QStringLiteral("Umlauf.trs")));
    const TIniFile ini(SettingsFileName());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Pilot"), QStringLiteral("Name"), QString()), QStringLiteral("Neu"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("ProfilHist1"), QStringLiteral("Ab"), QString()),
              QStringLiteral("01.01.2024"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Einstell"), QStringLiteral("Skin"), QString()), QStringLiteral("Eigen"));
    EXPECT_EQ(Settings::Einstell::Skin, QStringLiteral("Eigen"));  // read again

    // Opened again: the databases close and the server starts anew.
    f.FormActivate();
    EXPECT_FALSE(DataPriv->Connected());
    EXPECT_TRUE(f.Server().Laeuft());
    f.FormDeactivate();
    EXPECT_TRUE(DataPriv->Connected());
}

// While it listens the window shows where, with a warning; a refused log-in
// goes to the error list; once "IMPORT Ende" is answered it no longer listens.
TEST_F(FormEmpfaengerTest, ShowsWhereItListensTheRefusalsAndStopsListeningAfterTheEnd)
{
    TFormEmpfaenger f(nullptr, OhnePort21);
    f.Server().SetAnmeldeVerzoegerung(0);
    Waehle127(f);
    f.FormActivate();
    ASSERT_TRUE(f.Server().Laeuft());
    const quint16 port = f.Server().Port();
    EXPECT_EQ(f.Adresse(), QStringLiteral("127.0.0.1:") + QString::number(port));
    EXPECT_TRUE(f.HinweisSichtbar());
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("Hinweis"))->text(),
              QStringLiteral("Empfänger aktiv – nur im eigenen Netz verwenden"));

    TTransferClient c;
    c.SetTimeout(5000);
    c.Verbinde(QStringLiteral("127.0.0.1"), port);
    EXPECT_EQ(c.Befehl(QStringLiteral("PASS falsch")).Code, 530);
    EXPECT_EQ(f.Fehler(), QStringList({QStringLiteral("Anmeldung abgewiesen von 127.0.0.1")}));
    c.Befehl(QStringLiteral("USER tarvolin"));
    EXPECT_EQ(c.Befehl(QStringLiteral("PASS Pemzo")).Code, 230);
    c.Import(QStringLiteral("Ende"));

    EXPECT_FALSE(f.Server().Laeuft());
    EXPECT_FALSE(f.HinweisSichtbar());
    EXPECT_TRUE(f.Adresse().isEmpty());
    // The status bar reads as one sentence: the end on the left, what follows on the right.
    EXPECT_EQ(f.StatusLinks() + QLatin1Char(' ') + f.StatusRechts(),
              QStringLiteral("Übertragung beendet Empfänger angehalten"));
    EXPECT_EQ(f.findChild<QPushButton*>(QStringLiteral("btnStart"))->text(), QStringLiteral("Start"));
    TTransferClient zweiter;
    zweiter.SetTimeout(5000);
    EXPECT_THROW(zweiter.Verbinde(QStringLiteral("127.0.0.1"), port), ETransferError);
    // The sender's own connection still gets its replies.
    EXPECT_EQ(c.Befehl(QStringLiteral("NOOP")).Code, 200);
    f.FormDeactivate();
}

TEST_F(FormEmpfaengerTest, AFailedBindingIsShown)
{
    TFormEmpfaenger f(nullptr,
                      [](QTcpServer&, const QHostAddress&, quint16) { return QStringLiteral("permission denied"); });
    Waehle127(f);
    f.FormActivate();
    EXPECT_FALSE(f.Server().Laeuft());
    EXPECT_TRUE(f.StatusRechts().contains(QStringLiteral("permission denied"))) << f.StatusRechts().toStdString();
    EXPECT_TRUE(f.Adresse().isEmpty());
    f.FormDeactivate();
    EXPECT_TRUE(DataPriv->Connected());
}

TEST_F(FormEmpfaengerTest, SenderKeepsTheTypedAddressWithoutLeadingZeros)
{
    TFormsender s;
    auto* edit = s.findChild<QLineEdit*>(QStringLiteral("IPEdit"));
    edit->setText(QStringLiteral("127.000.000.001:2121"));
    s.IPEditoldExit();
    EXPECT_EQ(edit->text(), QStringLiteral("127.0.0.1:2121"));
    EXPECT_EQ(Settings::Sync::IP, QStringLiteral("127.0.0.1:2121"));
    s.FormActivate();
    EXPECT_FALSE(DataPriv->Connected());
    s.FormDeactivate();
    EXPECT_TRUE(DataPriv->Connected());
}

}  // namespace

}  // namespace formempfaengertest
