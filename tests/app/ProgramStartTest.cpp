// The program's start: the order of its steps with the status texts, a broken
// installation, one running program per data root (two real processes), and
// the wiring: after the start every install point is set and the shipped
// common database answers through them (airports, time zones, distances, the
// pay values of a rebuilt rotation); after the end every one is empty again.

#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "DMComm.h"
#include "DMPriv.h"
#include "DataRoot.h"
#include "FlugGesamtForm.h"
#include "Flugbuchdruckform.h"
#include "Mainform.h"
#include "MessagesBase.h"
#include "MyPreview.h"
#include "PersonalBackup.h"
#include "ProgramStart.h"
#include "RestoreJournal.h"
#include "ScriptedDialogs.h"
#include "SingleInstance.h"
#include "StartInfoForm.h"
#include "StartedProgram.h"
#include "Statframe.h"
#include "TestEnvironment.h"
#include "Zeitraumframe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <tuple>
#include <utility>
#include "FlugbuchGridModel.h"
#include "Flugbuchframe.h"
#include "Flugbuchitem.h"
#include "InstallPoint.h"
#include "LogbookEntries.h"
#include "LogbookServices.h"
#include "MainActions.h"
#include "MiniPdf.h"
#include "ModelAirport.h"
#include "ModelAktuell.h"
#include "ModelEinsatzplan.h"
#include "ModelProfil.h"
#include "ModelUmlauf.h"
#include "PersonalDb.h"
#include "UmlaufDetail.h"

namespace programstarttest {

namespace {

// Scripted questions that also note when they were asked.
class LoggingDialogs : public tarv::test::ScriptedDialogs {
public:
    explicit LoggingDialogs(QStringList& log) : FLog(log) {}
    bool Ask(const QString& question, const QString& caption) override
    {
        FLog << QStringLiteral("ask:") + question.section(QLatin1Char('\n'), 0, 0);
        return ScriptedDialogs::Ask(question, caption);
    }

private:
    QStringList& FLog;
};

// Starts where the start must end before any window with one message: that
// message's text.
QString StartEndedWithOneMessage(tarv::test::ScriptedDialogs& dialogs)
{
    int rc = 0;
    EXPECT_FALSE(StartProgram(rc, {&dialogs, [] { return false; }}));
    EXPECT_NE(rc, 0);
    EXPECT_EQ(DataPriv, nullptr);
    EXPECT_EQ(Mainform, nullptr);
    EXPECT_EQ(dialogs.Messages.size(), 1);
    return dialogs.Messages.value(0).message;
}

}  // namespace

TEST(Startup, StepsRunInOrderWithTheirStatusTexts)
{
    tarv::test::TempRoot root;
    root.Write(QStringLiteral("Umlauf.ini"), "[TipOfTheDay]\nOnStart=0\n");
    QStringList log;
    LoggingDialogs dialogs(log);
    dialogs.Answer(false);  // a new logbook: no check now
    const int infos =
        MessageManager().SubscribeToMessage<TInfoMessage>([&](QObject*, const TInfoMessage& m) { log << m.Text(); });
    const int checks = MessageManager().SubscribeToMessage<TCheckMessage>(
        [&](QObject*, const TCheckMessage& m) { log << QStringLiteral("check:%1").arg(m.Typ()); });

    int headerAsked = 0;
    int rc = -1;
    ASSERT_TRUE(StartProgram(rc, {&dialogs, [&] { return ++headerAsked, false; }}));
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(headerAsked, 1);  // a new logbook asks for its header once
    ASSERT_NE(Mainform, nullptr);
    EXPECT_EQ(StartInfoForm, nullptr);  // gone once the main window exists
    // No staff number and no name yet: the program opens on the profile page.
    EXPECT_EQ(Mainform->ActivePage()->objectName(), "TabProfil");
    MessageManager().Unsubscribe<TInfoMessage>(infos);
    MessageManager().Unsubscribe<TCheckMessage>(checks);

    // The common database reports its own steps between "Update..." and "Start".
    const qsizetype start = log.indexOf(QStringLiteral("Start"));
    ASSERT_GT(start, 0);
    QStringList common;
    for (qsizetype i = 0; i < start; ++i)
        if (log.at(i) != QLatin1String("Update..."))
            common << log.at(i);
    EXPECT_FALSE(common.isEmpty());
    for (const QString& s : common)
        EXPECT_TRUE(s.contains("CommonDB") || s.contains("Tables")) << s.toStdString();
    EXPECT_EQ(log.mid(0, 2), (QStringList{"Update...", "Update..."}));
    EXPECT_EQ(log.mid(start), (QStringList{"Start", "Create...", "ask:Flugbuch prüfen", "Lade Layout...",
                                           "Lade Einsatzplan...", "Lade Flüge...", "Check Flugbuch...", "check:0",
                                           "check:1", "check:3", "check:2", "check:4", "Fertig!", "Fertig!"}));

    // At the end the settings and the placement are written; the settings file
    // is the owner's only.
    EndProgram();
    EXPECT_EQ(Mainform, nullptr);
    EXPECT_EQ(DataPriv, nullptr);
    const QString ini = SettingsFileName();
    ASSERT_TRUE(QFile::exists(ini));
    EXPECT_EQ(QFile::permissions(ini) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_TRUE(QFile::exists(WindowStateFileName()));
}

TEST(Startup, AHeaderLeftWithoutANameIsAskedForAgainAtTheNextStart)
{
    tarv::test::TempRoot root;
    root.Write(QStringLiteral("Umlauf.ini"), "[TipOfTheDay]\nOnStart=0\n");
    tarv::test::ScriptedDialogs dialogs;
    dialogs.Answer(false);  // "Flugbuch prüfen" of the new logbook, at its first start only
    int asked = 0;
    QString enter;  // what the user types; empty: "Abbrechen"
    const TStammdatenEditor editor = [&] {
        ++asked;
        if (enter.isEmpty())
            return false;
        Settings::User::Name = enter;
        return true;
    };
    const struct {
        QString enter;
        int asked;  // after the start
    } starts[] = {
        {"", 1},      // new logbook, cancelled: asked once, not twice
        {"", 2},      // still no name: asked again
        {"Berg", 3},  // entered now
        {"", 3},      // a name is stored: no question
    };
    for (const auto& s : starts) {
        SCOPED_TRACE(asked);
        enter = s.enter;
        int rc = -1;
        ASSERT_TRUE(StartProgram(rc, {&dialogs, editor}));
        EXPECT_EQ(asked, s.asked);
        EndProgram();  // writes the settings
    }
}

// The airline chosen for a new logbook gives the flight-number designator from
// the first day on, before the profile history has an entry: at this start and
// at the next one, which reads it from the settings.
TEST(Startup, TheAirlineOfANewLogbookGivesItsDesignatorAtOnce)
{
    for (const auto& [firma, prefix] : {std::pair{"CFG", "DE"}, {"GW", "4U"}, {"SWR", "SR"}, {"LH", "LH"}}) {
        SCOPED_TRACE(firma);
        tarv::test::TempRoot root;
        root.Write(QStringLiteral("Umlauf.ini"), "[TipOfTheDay]\nOnStart=0\n");
        tarv::test::ScriptedDialogs dialogs;
        dialogs.Answer(false);  // no check of the new logbook
        const TStammdatenEditor editor = [&] {
            AktFirma = QString::fromLatin1(firma);
            Settings::User::Name = QStringLiteral("Berg");
            return true;
        };
        for (int start = 0; start < 2; ++start) {
            int rc = -1;
            ASSERT_TRUE(StartProgram(rc, {&dialogs, editor}));
            EXPECT_EQ(AktFirma, QString::fromLatin1(firma)) << start;
            EXPECT_EQ(AktFlugNrPrefix, QString::fromLatin1(prefix)) << start;
            EndProgram();
        }
    }
}

// The logbook check is offered once: answered either way, the next start of the
// same logbook does not ask again, until the logbook counts as unchecked again.
TEST(Startup, TheLogbookCheckIsOfferedOnceWhateverTheAnswer)
{
    for (const bool ja : {false, true}) {
        SCOPED_TRACE(ja);
        tarv::test::TempRoot root;
        root.Write(QStringLiteral("Umlauf.ini"), "[TipOfTheDay]\nOnStart=0\n");
        tarv::test::ScriptedDialogs dialogs;
        const auto gefragt = [&] {
            int n = 0;
            for (const auto& q : dialogs.Questions)
                n += q.message.startsWith(QStringLiteral("Flugbuch prüfen\n")) ? 1 : 0;
            return n;
        };
        const auto starte = [&] {
            int rc = -1;
            ASSERT_TRUE(StartProgram(rc, {&dialogs, [] { return false; }}));
            EXPECT_EQ(rc, 0);
            EndProgram();
        };
        dialogs.Answer(ja);
        starte();
        EXPECT_EQ(gefragt(), 1);
        EXPECT_EQ(dialogs.Messages.size(), ja ? 1 : 0);  // "Flugbuch überprüft."
        starte();
        EXPECT_EQ(gefragt(), 1);
        // A logbook that counts as unchecked again (an older one put back) is asked for again.
        {
            TDataPriv db(root.File(QStringLiteral("Data")));
            db.SetVersion(0);
        }
        dialogs.Answer(false);
        starte();
        EXPECT_EQ(gefragt(), 2);
    }
}

namespace {

// A logbook backed up with "gesichert", then changed to "aktuell", and a restore
// of the backup killed at the step named.
void KillARestoreAt(const QString& aStep)
{
    TDataPriv db(DataDir);
    db.SetUserValue(QStringLiteral("Probe"), 1, QStringLiteral("gesichert"));
    TDataPrivBackupDatabase connection(db);
    ASSERT_TRUE(BackupPersonalData(BackupDir, EncodeDate(2020, 3, 5), ProgramBackupFolders(), connection));
    db.SetUserValue(QStringLiteral("Probe"), 2, QStringLiteral("aktuell"));
    SetRestoreStepHook([aStep](const QString& step) {
        if (step == aStep)
            throw TRestoreStop{};
    });
    EXPECT_THROW(
        RestorePersonalData(BackupDir + QStringLiteral("backuptarv200305.se"), ProgramBackupFolders(), connection),
        TRestoreStop);
    SetRestoreStepHook({});
}

}  // namespace

// A restore killed while the logbook was moved aside: the start puts it back
// before the database opens, and says so.
TEST(Startup, AnInterruptedRestoreIsUndoneBeforeTheLogbookOpens)
{
    tarv::test::TempRoot root;
    root.Write(QStringLiteral("Umlauf.ini"), "[TipOfTheDay]\nOnStart=0\n");
    tarv::test::ScriptedDialogs dialogs;
    ASSERT_TRUE(InitDirectories());
    KillARestoreAt(QStringLiteral("tarvpers.s3db beiseite"));
    ASSERT_FALSE(QFile::exists(DataDir + QStringLiteral("tarvpers.s3db")));

    dialogs.Answer(false);  // the logbook check
    int rc = -1;
    ASSERT_TRUE(StartProgram(rc, {&dialogs, [] { return false; }}));
    ASSERT_NE(DataPriv, nullptr);
    EXPECT_TRUE(DataPriv->Connected());
    int value = 0;
    QString info;
    DataPriv->GetUserValue(QStringLiteral("Probe"), value, info);
    EXPECT_EQ(info, "aktuell");
    ASSERT_FALSE(dialogs.Messages.isEmpty());
    EXPECT_TRUE(dialogs.Messages.first().message.contains(QStringLiteral("rückgängig gemacht")));
    EndProgram();
}

// The temporary files an interrupted transfer or roster conversion left behind
// are gone after the next start; the user's files of similar names stay.
TEST(Startup, TemporaryFilesOfInterruptedImportsAreRemovedAndNothingElse)
{
    tarv::test::TempRoot root;
    root.Write(QStringLiteral("Umlauf.ini"), "[TipOfTheDay]\nOnStart=0\n");
    tarv::test::ScriptedDialogs dialogs;
    ASSERT_TRUE(InitDirectories());
    struct Fall {
        const char* Datei;
        bool Bleibt;
    };
    const Fall faelle[] = {
        {"Data/.tarv-import-a1B2c3", false},
        {"Layover/.tarv-import-Zz9y8X", false},
        {"temp/.tarv-upload-q1w2e3", false},
        {"temp/pdf-Ab12Cd/pdf.xml", false},
        {"temp/pdf-Ab12Cd/pdf-1_1.png", false},
        {"Data/.tarv-import-notizen", true},
        {"Data/tarv-import-a1B2c3", true},
        {"Data/.tarv-upload-a1B2c3", true},
        {"Layover/FRA.pdf", true},
        {"Layover/pdf-Ab12Cd/plan.pdf", true},
        {"temp/pdfs/plan.xml", true},
        {"Crew/.tarv-import-a1B2c3", true},
    };
    for (const Fall& f : faelle)
        root.Write(QString::fromUtf8(f.Datei), "inhalt");

    dialogs.Answer(false);  // the logbook check
    int rc = -1;
    ASSERT_TRUE(StartProgram(rc, {&dialogs, [] { return false; }}));
    for (const Fall& f : faelle)
        EXPECT_EQ(QFileInfo::exists(root.File(QString::fromUtf8(f.Datei))), f.Bleibt) << f.Datei;
    EXPECT_FALSE(QFileInfo::exists(root.File(QStringLiteral("temp/pdf-Ab12Cd"))));
    EndProgram();
}

namespace {

// Every file below a folder with its content.
QMap<QString, QByteArray> FilesBelow(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        files.insert(f.fileName(), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)"));
    }
    return files;
}

}  // namespace

// A restore killed between its renames leaves the restored logbook in Data, the user's own
// one kept aside and the journal. When the start cannot finish it (here the journal cannot
// be read), the program says so and ends: it opens nothing and changes nothing, so that the
// next start can try again and the user never works in a half-restored logbook.
TEST(Startup, AFailedRecoveryEndsTheProgramAndLeavesEverythingForTheNextTry)
{
    tarv::test::TempRoot root;
    root.Write(QStringLiteral("Umlauf.ini"), "[TipOfTheDay]\nOnStart=0\n");
    tarv::test::ScriptedDialogs dialogs;
    ASSERT_TRUE(InitDirectories());
    KillARestoreAt(QStringLiteral("tarvpers.s3db eingesetzt"));
    const QString journal = RestoreJournalFile(DataDir);
    QFile j(journal);
    ASSERT_TRUE(j.open(QIODevice::ReadOnly));
    const QByteArray intact = j.readAll();
    j.close();
    root.Write(QFileInfo(journal).fileName(), intact.left(intact.size() / 2));  // a disk error
    const QMap<QString, QByteArray> before = FilesBelow(root.Path());
    ResetDirectories();

    const QString text = StartEndedWithOneMessage(dialogs);
    EXPECT_TRUE(text.contains(QStringLiteral("konnte nicht beendet werden")));
    EXPECT_TRUE(text.contains(QStringLiteral("Tarvolin wird beendet")));
    EndProgram();
    EXPECT_EQ(FilesBelow(root.Path()), before);

    // The next start, with the journal readable again, undoes the restore: the user's own
    // logbook comes back.
    root.Write(QFileInfo(journal).fileName(), intact);
    dialogs.Messages.clear();
    dialogs.Answer(false);  // the logbook check
    int rc = 0;
    ASSERT_TRUE(StartProgram(rc, {&dialogs, [] { return false; }}));
    ASSERT_NE(DataPriv, nullptr);
    int value = 0;
    QString info;
    DataPriv->GetUserValue(QStringLiteral("Probe"), value, info);
    EXPECT_EQ(info, "aktuell");
    EXPECT_FALSE(QFileInfo::exists(journal));
    EndProgram();
}

TEST(Startup, AMissingDataFolderEndsTheProgramWithAnError)
{
    tarv::test::TempRoot root;
    root.Write(QStringLiteral("Data"), "not a folder");
    tarv::test::ScriptedDialogs dialogs;
    int rc = 0;
    EXPECT_FALSE(StartProgram(rc, {&dialogs, [] { return false; }}));
    EXPECT_NE(rc, 0);
    EXPECT_EQ(DataPriv, nullptr);
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages.first().message.contains("existiert nicht."));
    EndProgram();
}

namespace {

// Makes a folder one the program cannot write to for the scope: without the
// write bits, and for root (whom the bits do not stop) immutable. Writable()
// tells whether that took.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) : FPath(path)
    {
        QFile::setPermissions(FPath, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        SetImmutable(true);
    }
    ~ReadOnlyFolder()
    {
        SetImmutable(false);
        QFile::setPermissions(FPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    bool Writable() const
    {
        QTemporaryFile probe(QDir(FPath).filePath(QStringLiteral("probe-XXXXXX")));
        return probe.open();
    }

private:
    void SetImmutable(bool on)
    {
        const int fd = ::open(QFile::encodeName(FPath).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
    QString FPath;
};

}  // namespace

// A Data folder the program may not write to: one German message naming the
// folder, before any window and before the logbook is touched; the start ends.
TEST(Startup, AReadOnlyDataFolderEndsTheStartWithOneGermanMessage)
{
    tarv::test::TempRoot root;
    root.Write(QStringLiteral("Umlauf.ini"), "[TipOfTheDay]\nOnStart=0\n");
    const QString data = root.File(QStringLiteral("Data"));
    ASSERT_TRUE(QDir().mkpath(data));
    ReadOnlyFolder readOnly(data);
    if (readOnly.Writable())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    tarv::test::ScriptedDialogs dialogs;
    const QString text = StartEndedWithOneMessage(dialogs);
    EXPECT_TRUE(text.contains(QDir(data).absolutePath())) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("kann nicht geschrieben werden"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("readonly"))) << text.toStdString();
    EndProgram();
}

// A logbook that lacks what the program reads (a table flugdat of another
// make, a file of the current version): the start ends with one German
// message naming the file and the cause, a status of failure and nothing left
// installed, never with an abort; the file is closed again.
TEST(Startup, ALogbookTheProgramCannotReadEndsTheStartWithOneMessage)
{
    tarv::test::TempRoot root;
    root.Write(QStringLiteral("Umlauf.ini"), "[TipOfTheDay]\nOnStart=0\n[User]\nName=Muster\nVorname=Max\n");
    const QString logbook = root.File(QStringLiteral("Data/tarvpers.s3db"));
    ASSERT_TRUE(QDir().mkpath(root.File(QStringLiteral("Data"))));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fremd"));
        db.setDatabaseName(logbook);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char* sql :
             {"CREATE TABLE flugdat(x text)", "INSERT INTO flugdat VALUES ('x')", "PRAGMA user_version = 5"})
            ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << sql;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fremd"));

    tarv::test::ScriptedDialogs dialogs;
    dialogs.Answer(false);  // the logbook check
    int rc = 0;
    bool gestartet = true;
    EXPECT_NO_THROW(gestartet = StartProgram(rc, {&dialogs, [] { return false; }}));
    EXPECT_FALSE(gestartet);
    EXPECT_NE(rc, 0);
    ASSERT_EQ(dialogs.Messages.size(), 1);
    const QString text = dialogs.Messages[0].message;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Tarvolin kann nicht starten.\nDatei: ") + logbook))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("no such column"))) << text.toStdString();
    EndProgram();
    EXPECT_EQ(DataPriv, nullptr);
    EXPECT_EQ(Mainform, nullptr);
    EXPECT_FALSE(QSqlDatabase::database(QString::fromLatin1(TDataPriv::ConnectionName), false).isOpen());
}

namespace {

// Starts on the root with the shared files of the folder given; the messages
// shown, as "caption: message".
QStringList StartWithShare(const QString& share, bool& gestartet)
{
    const QByteArray vorher = qgetenv("TARVOLIN_SHARE");
    qputenv("TARVOLIN_SHARE", share.toUtf8());
    tarv::test::ScriptedDialogs dialogs;
    dialogs.Answer(false);
    int rc = -1;
    gestartet = true;
    EXPECT_NO_THROW(gestartet = StartProgram(rc, {&dialogs, [] { return false; }}));
    if (vorher.isNull())
        qunsetenv("TARVOLIN_SHARE");
    else
        qputenv("TARVOLIN_SHARE", vorher);
    EXPECT_EQ(rc != 0, !gestartet);
    EXPECT_EQ(Mainform != nullptr, gestartet);
    EndProgram();
    EXPECT_EQ(DataPriv, nullptr);
    EXPECT_EQ(Datacom, nullptr);
    QStringList meldungen;
    for (const auto& m : dialogs.Messages)
        meldungen << m.caption + QStringLiteral(": ") + m.message;
    return meldungen;
}

}  // namespace

TEST(Startup, ACommonDatabaseThatCannotBeOpenedEndsTheStartWithItsCause)
{
    // The shipped file missing or no database, or the laid-out copy damaged:
    // the user is told which file and why, and the program ends without a window.
    enum class Fall { OhneVorlage, VorlageKaputt, KopieKaputt };
    for (const Fall fall : {Fall::OhneVorlage, Fall::VorlageKaputt, Fall::KopieKaputt}) {
        SCOPED_TRACE(static_cast<int>(fall));
        tarv::test::TempRoot root;
        tarv::test::WriteCrewProfile(root, "LH", "FO", "A320");
        const QString share = root.File(QStringLiteral("share"));
        QDir().mkpath(share);
        // Neither the copy nor the shipped file: the shipped one is named.
        QString datei = root.File(QStringLiteral("share/tarvcomm.s3db"));
        QString ursache = QStringLiteral("Die gemeinsame Datenbank fehlt:\n");
        if (fall == Fall::VorlageKaputt) {
            root.Write(QStringLiteral("share/tarvcomm.s3db"), QByteArray(4096, 'x'));
            datei = root.File(QStringLiteral("share/tarvcomm.s3db"));
            ursache = QStringLiteral("Die Datenbank ist beschädigt!\n");
        }
        if (fall == Fall::KopieKaputt) {
            root.Write(QStringLiteral("Data/tarvcomm.s3db"), QByteArray(4096, 'x'));
            datei = root.File(QStringLiteral("Data/tarvcomm.s3db"));
            ursache = QStringLiteral("Die Datenbank ist beschädigt!\n");
        }
        bool gestartet = true;
        const QStringList meldungen = StartWithShare(share, gestartet);
        EXPECT_FALSE(gestartet);
        ASSERT_FALSE(meldungen.isEmpty());
        EXPECT_TRUE(meldungen.last().startsWith(QStringLiteral("Common: ")));
        EXPECT_TRUE(meldungen.last().contains(datei) && meldungen.last().contains(ursache))
            << meldungen.join(QLatin1Char('\n')).toStdString();
        // The copy in the Data folder is the user's (layovers): a damaged one stays.
        EXPECT_EQ(QFileInfo::exists(root.File(QStringLiteral("Data/tarvcomm.s3db"))), fall == Fall::KopieKaputt);
    }
}

// The first start of an installation that lacks the shipped common database says
// which file is missing, once, and ends before anything of the data root is
// written: no logbook, no settings, no folders; the header is not asked for.
TEST(Startup, AFirstStartWithoutTheShippedCommonDatabaseNamesItAndWritesNothing)
{
    tarv::test::TempRoot root;
    QTemporaryDir share;
    ASSERT_TRUE(share.isValid());
    const QByteArray vorher = qgetenv("TARVOLIN_SHARE");
    qputenv("TARVOLIN_SHARE", share.path().toUtf8());
    tarv::test::ScriptedDialogs dialogs;
    int headerAsked = 0;
    int rc = 0;
    bool gestartet = true;
    EXPECT_NO_THROW(gestartet = StartProgram(rc, {&dialogs, [&] { return ++headerAsked, true; }}));
    EndProgram();
    if (vorher.isNull())
        qunsetenv("TARVOLIN_SHARE");
    else
        qputenv("TARVOLIN_SHARE", vorher);
    EXPECT_FALSE(gestartet);
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(headerAsked, 0);
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("Common"));
    EXPECT_TRUE(dialogs.Messages[0].message.startsWith(QStringLiteral("Die gemeinsame Datenbank fehlt:\n") +
                                                       share.filePath(QStringLiteral("tarvcomm.s3db")) +
                                                       QLatin1Char('\n')))
        << dialogs.Messages[0].message.toStdString();
    EXPECT_TRUE(QDir(root.Path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

// A damaged shipped file is not laid out into the Data folder, and it is said
// so; once it is replaced by a sound one, the next start lays that out and runs.
TEST(Startup, ADamagedShippedCommonDatabaseIsNotLaidOutAndARepairedOneStarts)
{
    const QString geliefert = tarv::SharedFile(QStringLiteral("tarvcomm.s3db"));
    ASSERT_TRUE(QFileInfo::exists(geliefert)) << geliefert.toStdString();
    tarv::test::TempRoot root;
    root.Write(QStringLiteral("Umlauf.ini"), "[TipOfTheDay]\nOnStart=0\n");
    const QString share = root.File(QStringLiteral("share"));
    QDir().mkpath(share);
    const QString vorlage = root.File(QStringLiteral("share/tarvcomm.s3db"));
    const QString kopie = root.File(QStringLiteral("Data/tarvcomm.s3db"));

    struct Case {
        const char* was;
        QByteArray inhalt;
        const char* ursache;
    };
    QFile gut(geliefert);
    ASSERT_TRUE(gut.open(QIODevice::ReadOnly));
    const QByteArray gutInhalt = gut.readAll();
    const QList<Case> faelle = {
        {"no database", QByteArray(4096, 'x'), "keine SQLite-Datenbank"},
        {"cut short", gutInhalt.left(8192), ""},
        {"empty file", QByteArray(), "keine SQLite-Datenbank"},
    };
    for (const Case& c : faelle) {
        SCOPED_TRACE(c.was);
        QFile::remove(vorlage);
        root.Write(QStringLiteral("share/tarvcomm.s3db"), c.inhalt);
        bool gestartet = true;
        const QStringList meldungen = StartWithShare(share, gestartet);
        EXPECT_FALSE(gestartet);
        ASSERT_EQ(meldungen.size(), 1);
        EXPECT_TRUE(meldungen.first().startsWith(QStringLiteral("Common: Die Datenbank ist beschädigt!\nDatabase=") +
                                                 vorlage + QStringLiteral("\n")))
            << meldungen.first().toStdString();
        EXPECT_TRUE(meldungen.first().contains(QString::fromUtf8(c.ursache))) << meldungen.first().toStdString();
        EXPECT_FALSE(QFileInfo::exists(kopie));
        EXPECT_FALSE(QFileInfo::exists(kopie + QStringLiteral(".part")));
    }

    QFile::remove(vorlage);
    ASSERT_TRUE(QFile::copy(geliefert, vorlage));
    bool gestartet = false;
    EXPECT_EQ(StartWithShare(share, gestartet), QStringList());
    EXPECT_TRUE(gestartet);
    EXPECT_TRUE(QFileInfo::exists(kopie));
}

TEST(Startup, ASecondStartOnTheSameRootHandsOverAndEnds)
{
    tarv::test::TempRoot root;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("TARVOLIN_ROOT"));
    const QStringList args{QStringLiteral("--root"), root.Path()};

    // The first start waits in the logbook-header dialog of the new logbook.
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(TARVOLIN_EXE), args);
    ASSERT_TRUE(first.waitForStarted(10000));
    bool listening = false;
    for (QDeadlineTimer deadline(20000); !deadline.hasExpired() && !listening;) {
        QLocalSocket probe;
        probe.connectToServer(TSingleInstance::ServerName(root.Path()));
        listening = probe.waitForConnected(200);
        if (!listening)
            QThread::msleep(100);
    }
    ASSERT_TRUE(listening);

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(TARVOLIN_EXE), args);
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    QByteArray firstErr;
    for (QDeadlineTimer deadline(5000); !deadline.hasExpired() && !firstErr.contains("brought to the front");) {
        first.waitForReadyRead(200);
        firstErr += first.readAllStandardError();
    }
    EXPECT_TRUE(firstErr.contains("brought to the front"));

    // A program that ended without tidying up does not block the next start.
    first.kill();
    first.waitForFinished(5000);
    QProcess third;
    third.setProcessEnvironment(env);
    third.start(QStringLiteral(TARVOLIN_EXE), args);
    ASSERT_TRUE(third.waitForStarted(10000));
    EXPECT_FALSE(third.waitForFinished(2000));  // it runs: it is the first now
    third.kill();
    third.waitForFinished(5000);
    // A killed program leaves its socket behind; the next start would remove it.
    QLocalServer::removeServer(TSingleInstance::ServerName(root.Path()));
}

// The lock file of the data root: one of a program that ended without tidying up
// (on this host, its process gone or its id given to another program) is taken
// over and then is the owner's only; one of a running program answers Running; one
// of another computer, or one that cannot be read, is refused with a text that
// names the data root, the lock file and, where known, the computer.
TEST(Startup, ALockLeftBehindIsTakenOverAndAnyOtherIsNamed)
{
    tarv::test::TempRoot root;
    const QString lock = root.File(QStringLiteral(".tarvolin.lock"));
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    QProcess beendet;
    beendet.start(QStringLiteral("true"), {});
    ASSERT_TRUE(beendet.waitForStarted(10000));
    const QByteArray vorbei = QByteArray::number(beendet.processId());
    ASSERT_TRUE(beendet.waitForFinished(10000));
    QProcess anderes;  // a running program that is not this one
    anderes.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(anderes.waitForStarted(10000));
    const QByteArray fremd = QByteArray::number(anderes.processId());
    const QByteArray ich = QByteArray::number(QCoreApplication::applicationPid());
    const QByteArray meinName = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();

    using S = TSingleInstance::TStart;
    const struct {
        const char* was;
        QByteArray inhalt;
        S erwartet;
        QStringList genannt;
    } faelle[] = {
        {"process gone", vorbei + "\ntarvolin\n" + host + "\n", S::First, {}},
        {"id of another program now", fremd + "\ntarvolin\n" + host + "\n", S::First, {}},
        {"no host recorded", vorbei + "\ntarvolin\n\n", S::First, {}},
        {"running here", ich + "\n" + meinName + "\n" + host + "\n", S::Running, {}},
        {"another computer",
         "4242\ntarvolin\nanderer-rechner\n",
         S::Refused,
         {QStringLiteral("anderer-rechner"), QStringLiteral("4242"), lock, root.Path()}},
        {"unreadable", "kaputt", S::Refused, {lock, root.Path()}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        QFile::remove(lock);
        root.Write(QStringLiteral(".tarvolin.lock"), f.inhalt);
        TSingleInstance instance(root.Path());
        EXPECT_EQ(instance.TryBecomeFirst(), f.erwartet);
        for (const QString& g : f.genannt)
            EXPECT_TRUE(instance.RefusedText().contains(g)) << instance.RefusedText().toStdString();
        if (f.erwartet == S::Running) {
            EXPECT_TRUE(instance.NoAnswerText().contains(QString::fromUtf8(ich)));
        }
        if (f.erwartet != S::First) {
            // Nothing of the other's lock is touched.
            QFile l(lock);
            ASSERT_TRUE(l.open(QIODevice::ReadOnly));
            EXPECT_EQ(l.readAll(), f.inhalt);
            continue;
        }
        EXPECT_TRUE(instance.RefusedText().isEmpty());
        QFile l(lock);
        ASSERT_TRUE(l.open(QIODevice::ReadOnly));
        EXPECT_EQ(l.readLine().trimmed(), ich);
        EXPECT_EQ(l.permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                      QFileDevice::WriteUser),
                  QFileDevice::Permissions());
    }
    anderes.kill();
    anderes.waitForFinished(10000);
}

// A copied data root with the lock of a program that has ended: the program
// starts on it, no silent end.
TEST(Startup, ACopiedRootWithTheLockOfAnEndedProgramStarts)
{
    tarv::test::TempRoot root;
    tarv::test::WriteCrewProfile(root, "LH", "FO", "A320");
    QProcess beendet;
    beendet.start(QStringLiteral("true"), {});
    ASSERT_TRUE(beendet.waitForStarted(10000));
    const QByteArray vorbei = QByteArray::number(beendet.processId());
    ASSERT_TRUE(beendet.waitForFinished(10000));
    root.Write(QStringLiteral(".tarvolin.lock"), vorbei + "\ntarvolin\n" + QSysInfo::machineHostName().toUtf8() + "\n");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("TARVOLIN_ROOT"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TARVOLIN_EXE), {QStringLiteral("--root"), root.Path()});
    ASSERT_TRUE(program.waitForStarted(10000));
    // It answers as the running program of the root.
    bool listening = false;
    for (QDeadlineTimer deadline(60000);
         !deadline.hasExpired() && !listening && program.state() == QProcess::Running;) {
        QLocalSocket probe;
        probe.connectToServer(TSingleInstance::ServerName(root.Path()));
        listening = probe.waitForConnected(200);
        if (!listening)
            QThread::msleep(100);
    }
    EXPECT_TRUE(listening) << program.readAllStandardError().toStdString();
    program.kill();
    program.waitForFinished(10000);
    QLocalServer::removeServer(TSingleInstance::ServerName(root.Path()));
}

// A start left running (a test that stopped half-way leaves one) is ended by the
// next start, after the process has taken another data root. The main window's
// end then writes neither its settings (by then another root's defaults) nor its
// placement into that root: the next start would read them, and a tip window
// would wait at the start although the settings file there says no.
TEST(Startup, ARunLeftOverWritesNothingIntoTheNextDataRoot)
{
    tarv::test::ScriptedDialogs dialogs;
    {
        tarv::test::TempRoot erste;
        tarv::test::WriteCrewProfile(erste, "LH", "FO", "A320");
        ASSERT_TRUE(tarv::test::StartAnsweringNo(dialogs));
    }
    tarv::test::TempRoot naechste;
    const QByteArray ini = "[TipOfTheDay]\nOnStart=0\n";
    naechste.Write(QStringLiteral("Umlauf.ini"), ini);
    EndProgram();  // as the next start does first
    QFile f(naechste.File(QStringLiteral("Umlauf.ini")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), ini);
    EXPECT_FALSE(QFileInfo::exists(naechste.File(QStringLiteral("tarv2.ini"))));
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.value(0).message.toStdString();
}

namespace {

TDateTime DT(int y, int m, int d, int h = 0, int n = 0)
{
    return EncodeDateTime(y, m, d, h, n);
}

// The print windows: the preview is counted and closed, nothing is printed.
class PreviewOnly : public IPrintUi {
public:
    PreviewOnly() : FPrevious(PrintUi()) { SetPrintUi(this); }
    ~PreviewOnly() override { SetPrintUi(FPrevious); }
    bool AskPrintRange(QPrinter&, int, int&, int&) override { return false; }
    bool ShowPreview(TPreviewPage&) override { return ++Previews, false; }
    std::unique_ptr<IPrintProgress> ShowProgress(int, std::function<void()>) override { return nullptr; }
    int Previews = 0;

private:
    IPrintUi* FPrevious;
};

// A flown leg of the long-haul fleet.
void Leg(const char* von, const char* nach, TDateTime ab, TDateTime an)
{
    auto f = tarv::test::PlannedEntry(1, QStringLiteral("LH400"), QString::fromLatin1(von), QString::fromLatin1(nach),
                                      ab, an);
    f->Muster = QStringLiteral("B744");
    f->Ist()->SetUTCStart(ab);
    f->Ist()->SetUTCEnde(an);
    ASSERT_TRUE(RequireDataPriv().SaveNewFlug(f.get()));
}

}  // namespace

TEST(Startup, InstallsEveryServiceAndTheCommonDatabaseAnswers)
{
    tarv::test::TempRoot root;
    // A cabin crew member of the long-haul fleet.
    tarv::test::WriteCrewProfile(root, "LH", "FB", "B744");
    tarv::test::FixedNow now{DT(2024, 2, 1, 10)};
    tarv::test::ScriptedDialogs dialogs;
    ASSERT_TRUE(tarv::test::StartAnsweringNo(dialogs));  // no logbook check of the new logbook
    for (const TInstallPointState& p : ProgramInstallPoints())
        EXPECT_TRUE(p.Installed) << p.Name.toStdString() << " not installed after the start";

    const TAirport* fra = TAirport::GetAirport(QStringLiteral("FRA"));
    EXPECT_EQ(fra->ICAO, QStringLiteral("EDDF"));
    EXPECT_EQ(fra->Stadt, QStringLiteral("Frankfurt"));
    EXPECT_TRUE(fra->Europa);
    EXPECT_EQ(TAirport::GetTimeDiff2HB(QStringLiteral("JFK"), EncodeDate(2024, 1, 15)), -6);

    // Two rotations, rebuilt through the installed service: a leg of more than
    // 4200 NM counts as fast (factor 1.2) even when its duty is short, which
    // only the airports' positions can tell.
    Leg("FRA", "JFK", DT(2024, 1, 22, 10), DT(2024, 1, 22, 18, 45));
    Leg("JFK", "FRA", DT(2024, 1, 24, 22), DT(2024, 1, 25, 5, 45));
    Leg("FRA", "NRT", DT(2024, 1, 15, 10), DT(2024, 1, 15, 21));
    Leg("NRT", "FRA", DT(2024, 1, 18, 2), DT(2024, 1, 18, 11, 15));
    RunRebuild(true, 0);

    QMap<QString, double> bzw;      // stored pay value of each rotation, by destination
    QMap<QString, double> distanz;  // NM of each leg, "FRA-JFK"
    const auto rotations = TEinsatzplan::AlleEinsaetzeVonBis(0, 0);
    for (TUmlObj* u : rotations->Items()) {
        QString ziel;
        for (const TFlugbuchitem* f : u->FlugList()->Items()) {
            if (f->Layover)
                continue;
            double nm = 0;
            f->GetDistanz(nm);
            distanz.insert(f->Von() + QLatin1Char('-') + f->Nach(), nm);
            if (f->Von() == QLatin1String("FRA"))
                ziel = f->Nach();
        }
        bzw.insert(ziel, u->UmlBZW);
    }
    ASSERT_EQ(bzw.keys(), (QStringList{"JFK", "NRT"}));
    EXPECT_NEAR(distanz.value("FRA-JFK"), 3340, 30);
    EXPECT_NEAR(distanz.value("JFK-FRA"), 3340, 30);
    EXPECT_NEAR(distanz.value("FRA-NRT"), 5054, 30);
    EXPECT_NEAR(bzw.value("JFK"), 8.75 + 7.75, 1e-6);  // block times, long haul: no cabin factor
    EXPECT_NEAR(bzw.value("NRT"), 13.2 + 11.1, 1e-6);  // 11:00 and 9:15 block, each * 1.2

    // "Flugbuch drucken..." opens the printout dialog (made once, kept); its
    // run reads the logbook through the program's database module.
    QAction* drucken = Mainform->Action(QStringLiteral("Flugbuch drucken..."));
    ASSERT_NE(drucken, nullptr);
    EXPECT_TRUE(drucken->isEnabled());
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    drucken->trigger();
    ASSERT_NE(Flugbuchdruckform(), nullptr);
    EXPECT_EQ(Flugbuchdruckform()->Vondate(), EncodeDate(2024, 1, 1));
    {
        PreviewOnly ui;
        Flugbuchdruckform()->DruckbuttonClick();
        EXPECT_EQ(ui.Previews, 1);
    }
    QStringList gedruckt;
    for (const auto& f : Flugbuchdruckform()->Druck().FlugList())
        gedruckt << f->Von() + QLatin1Char('-') + f->Nach();
    EXPECT_EQ(gedruckt, (QStringList{"FRA-NRT", "NRT-FRA", "FRA-JFK", "JFK-FRA"}));
    EXPECT_EQ(Flugbuchdruckform()->Druck().Periode.Minuten, 11 * 60 + 9 * 60 + 15 + 8 * 60 + 45 + 7 * 60 + 45);

    // The end takes out everything; the dialogs installed before the start are back.
    EndProgram();
    for (const TInstallPointState& p : ProgramInstallPoints()) {
        if (p.Name != QLatin1String("IUserDialogs")) {
            EXPECT_FALSE(p.Installed) << p.Name.toStdString() << " still installed after the end";
        }
    }
    EXPECT_EQ(tarv::InstalledUserDialogs(), &dialogs);
    EXPECT_THROW(TAirport::GetAirport(QStringLiteral("MUC")), ENotInstalled);
}

namespace {

// A text of a roster printout at its place in the converter's units (6-point
// Helvetica: 1.5 units per point, the top 6 units above the baseline).
tarv::test::MiniPdfText At(int top, int left, const char* text)
{
    tarv::test::MiniPdfText t;
    t.x = left / 1.5;
    t.y = (top + 6) / 1.5;
    t.text = QString::fromLatin1(text);
    t.size = 6;
    return t;
}

}  // namespace

TEST(Startup, TheRosterPrintoutImportIsInstalledAndFillsTheLogbook)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftohtml")).isEmpty())
        GTEST_SKIP() << "pdftohtml (poppler-utils) is not installed";
    tarv::test::TempRoot root;
    tarv::test::WriteCrewProfile(root, "GW", "CP", "A320");
    tarv::test::FixedNow now{DT(2024, 5, 15, 10)};
    tarv::test::ScriptedDialogs dialogs;
    ASSERT_TRUE(tarv::test::StartAnsweringNo(dialogs));  // no logbook check of the new logbook
    EXPECT_TRUE(TMainActions(nullptr).Available(TMainImport::RosterPDF));

    // One day of two legs, with the crew printed once for both.
    const QString pdf = root.Write(QStringLiteral("user/Dienstplan Juni.PDF"),
                                   tarv::test::MiniPdf({{At(30, 30, "FRAGWI/A320/4711/CREW-CP X"),
                                                         At(60, 30, "Individual duty plan for MUELLER, HANS (123456)"),
                                                         At(60, 600, "NetLine/Crew"),
                                                         At(90, 30, "Period:"),
                                                         At(90, 90, "01JUN24 - 30JUN24"),
                                                         At(120, 30, "date"),
                                                         At(120, 84, "duty"),
                                                         At(132, 30, "02"),
                                                         At(132, 84, "4U710"),
                                                         At(132, 177, "FRA"),
                                                         At(132, 210, "05:00"),
                                                         At(132, 246, "06:10"),
                                                         At(132, 282, "TXL"),
                                                         At(132, 315, "AB"),
                                                         At(144, 84, "4U711"),
                                                         At(144, 177, "TXL"),
                                                         At(144, 210, "07:00"),
                                                         At(144, 246, "08:10"),
                                                         At(144, 282, "FRA"),
                                                         At(144, 315, "AB"),
                                                         At(200, 30, "Crew Information on Leg"),
                                                         At(212, 42, "02"),
                                                         At(212, 69, "4U710"),
                                                         At(212, 141, "FRA"),
                                                         At(212, 234, "05:00"),
                                                         At(212, 279, "06:10"),
                                                         At(212, 339, "TXL"),
                                                         At(224, 54, "cockpit: CP MUELLER, HANS, FO SCHMIDT, EVA")}}));
    dialogs.Messages.clear();
    ImportServices().RosterPDFEinlesen(pdf);
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages[0].message.startsWith(QStringLiteral("Dienstplan von HANS MUELLER (123456)")));
    RunRebuild(true, 0);

    const auto rotations = TEinsatzplan::AlleEinsaetzeVonBis(EncodeDate(2024, 6, 1), EncodeDate(2024, 6, 30));
    ASSERT_EQ(rotations->Count(), 1);
    QStringList legs;
    for (const TFlugbuchitem* f : rotations->Items().front()->FlugList()->Items())
        legs << f->FlugNr() + QLatin1Char(' ') + f->Von() + QLatin1Char('-') + f->Nach() + QLatin1Char(' ') + f->Muster;
    EXPECT_EQ(legs, QStringList({"4U710 FRA-TXL A319", "4U711 TXL-FRA A319"}));
    EXPECT_EQ(tarv::test::SqlRows(RequireDataPriv().Connection(),
                                  QStringLiteral("select FlugNr, Position, Fkt from flugcrew where Position > 0 "
                                                 "order by FlugNr, Position")),
              QStringList({"4U710|1|CP", "4U710|2|FO", "4U711|1|CP", "4U711|2|FO"}));
    EndProgram();
}

// The statistics window as the main window opens it: its period from last
// January to today, the month grid from the logbook and the totals per type
// from the worker, with the distance from the shipped airports.
TEST(Startup, StatisticsWindowShowsTheLogbookOfTheStartedProgram)
{
    tarv::test::TempRoot root;
    tarv::test::WriteCrewProfile(root, "LH", "FO", "A320");
    tarv::test::FixedNow now{DT(2024, 2, 1, 10)};
    tarv::test::ScriptedDialogs dialogs;
    ASSERT_TRUE(tarv::test::StartAnsweringNo(dialogs));  // no logbook check of the new logbook
    ASSERT_TRUE(static_cast<bool>(WindowServices().Statistik));
    EXPECT_TRUE(Mainform->Button(QStringLiteral("ButtonStatistik"))->isEnabled());

    for (auto [von, nach, tag] : {std::tuple{"FRA", "MUC", 20}, std::tuple{"MUC", "FRA", 21}}) {
        const TDateTime ab = DT(2024, 1, tag, 8), an = DT(2024, 1, tag, 9);
        auto f = tarv::test::PlannedEntry(1, QStringLiteral("LH100"), QString::fromLatin1(von),
                                          QString::fromLatin1(nach), ab, an);
        f->Muster = QStringLiteral("A320");
        f->Gelandet = 1;
        f->Ist()->SetUTCStart(ab);
        f->Ist()->SetUTCEnde(an);
        ASSERT_TRUE(RequireDataPriv().SaveNewFlug(f.get()));
    }

    QStringList totals, monat;
    QString von, bis;
    QTimer::singleShot(0, [&] {
        TFlugGesamtForm* form = FlugGesamtForm();
        von = form->Zeitraumframe()->Vdate()->text();
        bis = form->Zeitraumframe()->bdate()->text();
        QSignalSpy fertig(form->Runner(), &TFlugCalcRunner::Fertig);
        form->StartButtonClick();
        EXPECT_TRUE(fertig.wait(20000));
        const QTableWidget* g = form->Statframe()->Statgrid();
        for (int r : {0, 1, 6, 10, 11, 12})
            totals << (g->item(r, 2) ? g->item(r, 2)->text() : QString()) + QLatin1Char('|') +
                          (g->item(r, 3) ? g->item(r, 3)->text() : QString());
        const QTableWidget* m = form->StdGrid();
        for (int c = 1; c <= 3; ++c)
            monat << m->item(0, c)->text() + QLatin1Char('=') + m->item(1, c)->text();
        form->reject();
    });
    WindowServices().Statistik();

    EXPECT_EQ(von, QStringLiteral("01.01.2023"));
    EXPECT_EQ(bis, QStringLiteral("01.02.2024"));
    EXPECT_EQ(monat, (QStringList{QStringLiteral("Gesamt=02:00"), QStringLiteral("Jan23="), QStringLiteral("Feb23=")}));
    ASSERT_EQ(totals.size(), 6);
    EXPECT_EQ(totals[0], QStringLiteral("Gesamt|A320"));
    EXPECT_EQ(totals[1], QStringLiteral("02:00|02:00"));
    EXPECT_EQ(totals[2], QStringLiteral("2|2"));
    EXPECT_EQ(totals[3], QStringLiteral("2|2"));
    EXPECT_EQ(totals[4], QStringLiteral("abgelaufen|abgelaufen"));  // two landings: fewer than three
    // FRA-MUC and back, about 2 x 300 km.
    const double runden = QLocale(QLocale::German).toDouble(totals[5].section(QLatin1Char('|'), 0, 0).trimmed());
    EXPECT_NEAR(runden * 40030.17, 600, 30);

    EndProgram();
    EXPECT_FALSE(static_cast<bool>(WindowServices().Statistik));
    EXPECT_EQ(FlugGesamtForm(), nullptr);
}

// A German user's program: LANG=de_DE.UTF-8 puts a decimal comma into the C
// library's number formats. A day of four legs FRA-MUC-FRA-HAM-FRA shows its pay
// values in the logbook and its per diem in the rotation detail as written by
// hand; the window title names the program once.
TEST(Startup, NumbersOfAFourLegDayUnderTheGermanLocale)
{
    tarv::test::ScopedCLocale german(tarv::test::GermanLocale);
    tarv::test::TempRoot root;
    tarv::test::WriteCrewProfile(root, "LH", "FO", "A320");
    tarv::test::FixedNow now{DT(2024, 3, 20, 10)};
    tarv::test::ScriptedDialogs dialogs;
    ASSERT_TRUE(tarv::test::StartAnsweringNo(dialogs));  // no logbook check of the new logbook

    // The title as the window system shows it: Qt appends the display name.
    QString titel = Mainform->windowTitle();
    const QString name = QGuiApplication::applicationDisplayName();
    if (!titel.endsWith(name))
        titel += QStringLiteral(" \u2014 ") + name;
    EXPECT_EQ(titel.count(QStringLiteral("Tarvolin")), 1) << titel.toStdString();

    struct Bein {
        const char *nr, *von, *nach;
        int abH, abM, anH, anM;
    };
    int leg = 0;
    for (const Bein& b : {Bein{"LH100", "FRA", "MUC", 5, 0, 6, 5}, Bein{"LH101", "MUC", "FRA", 7, 0, 8, 5},
                          Bein{"LH2", "FRA", "HAM", 9, 30, 10, 40}, Bein{"LH3", "HAM", "FRA", 11, 30, 12, 40}}) {
        const TDateTime ab = DT(2024, 3, 12, b.abH, b.abM), an = DT(2024, 3, 12, b.anH, b.anM);
        auto f = tarv::test::PlannedEntry(1, QString::fromLatin1(b.nr), QString::fromLatin1(b.von),
                                          QString::fromLatin1(b.nach), ab, an, ++leg);
        f->Muster = QStringLiteral("A320");
        f->KZ = QStringLiteral("D-AIPA");
        f->Gelandet = 1;
        f->Ist()->SetUTCStart(ab);
        f->Ist()->SetUTCEnde(an);
        ASSERT_TRUE(RequireDataPriv().SaveNewFlug(f.get()));
    }
    RunRebuild(true, 0);
    GAktuell().SetAktDay(DT(2024, 3, 12));
    Mainform->FlugbuchFrame->Flugbucheinlesen();

    const TFlugbuchGridModel* m = Mainform->FlugbuchFrame->GridModel();
    QStringList bzw;
    for (int r = 1; r < m->RowCount(); ++r)
        if (const TFlugbuchitem* f = m->GetFlugRow(r); f && !f->Layover)
            bzw << f->FlugNr() + QLatin1Char('=') + m->Cell(14, r).Text;
    // A cockpit leg of m block minutes: Round2Dec(m / 60) x (1.3 - m / 933.33):
    // 1:05 gives 1.08 x 1.230357 = 1.3288, 1:10 gives 1.17 x 1.224999 = 1.4332.
    EXPECT_EQ(bzw, (QStringList{"LH100=1,33", "LH101=1,33", "LH2=1,43", "LH3=1,43"}));
    EXPECT_EQ(m->gesIstBZWText(), QStringLiteral("5,52"));
    EXPECT_EQ(m->gesFlugZText(), QStringLiteral("04:30"));

    const auto rotations = TEinsatzplan::AlleEinsaetzeVonBis(0, 0);
    ASSERT_EQ(rotations->Count(), 1);
    const TUmlaufDetail d = BuildUmlaufDetail(rotations->Items().front(), QColor(Qt::white), QColor(Qt::white));
    EXPECT_EQ(d.Spesen, QStringLiteral("28,00 €"));
    EXPECT_EQ(d.BZW, QStringLiteral("5,52 (5,52 std/tag)"));
    EndProgram();
}

TEST(Startup, TheCrewApiDutyPlanAndTheLandingReportReachTheLogbook)
{
    tarv::test::TempRoot root;
    tarv::test::WriteCrewProfile(root, "LH", "FO", "A320");
    tarv::test::FixedNow now{DT(2024, 2, 1, 10)};
    tarv::test::ScriptedDialogs dialogs;
    ASSERT_TRUE(tarv::test::StartAnsweringNo(dialogs));  // no logbook check of the new logbook
    ASSERT_TRUE(ImportServices().DutyplanAPIEinlesen);
    ASSERT_TRUE(ImportServices().LLEGEinlesen);

    // The hooks as the main window's commands call them.
    ImportServices().DutyplanAPIEinlesen(root.Write(QStringLiteral("Dutyplan/dutyplan_2401.json"), R"({
        "pkNumber": "123456", "rosterDays": [{"day": "2024-01-22", "events": [
          {"eventCategory": "flight", "eventDetails": "LH100", "startLocation": "FRA", "endLocation": "MUC",
           "startTime": "2024-01-22T06:00:00Z", "endTime": "2024-01-22T07:00:00Z"}]}]})"));
    ImportServices().LLEGEinlesen(root.Write(QStringLiteral("LLEG/LLEG240122_LH100_FRA.json"), R"({
        "flightDesignator": "LH100", "departureAirport": "FRA", "flightDate": "2024-01-22", "tailsign": "D-AIZA",
        "landingPerformed": true, "events": {"aircraft": {"out": "2024-01-22T06:04:00Z",
                                                          "in": "2024-01-22T06:58:00Z"}}})"));
    const auto legs = TEinsatzplan::AlleFluegeVonBis(DT(2024, 1, 22), DT(2024, 1, 22), false);
    ASSERT_EQ(legs->Count(), 1);
    const TFlugbuchitem* leg = legs->Items().front();
    EXPECT_EQ(leg->FlugNr(), QStringLiteral("LH100"));
    EXPECT_EQ(DateTimeToIso(leg->Plan()->UTCStart()), QStringLiteral("2024-01-22 06:00:00"));
    EXPECT_EQ(TimeToIso(leg->Ist()->UTCStart()), QStringLiteral("06:04:00"));
    EXPECT_EQ(leg->KZ, QStringLiteral("D-AIZA"));
    EXPECT_EQ(leg->Gelandet, 1);

    EndProgram();
    EXPECT_FALSE(ImportServices().DutyplanAPIEinlesen);
    EXPECT_FALSE(ImportServices().LLEGEinlesen);
}

}  // namespace programstarttest
