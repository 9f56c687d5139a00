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

#include <gtest/gtest.h>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTcpServer>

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
