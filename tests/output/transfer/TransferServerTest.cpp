// The receiver's server and the sender's run against it, all on 127.0.0.1
// with ports the system chooses and temporary installations: the commands of
// a session, the refusals at the virtual root's edges, the fallback port, the
// whole transfer, and a receiver that refuses, drops or stays silent.

#include "CommonSchema.h"
#include "DiskSync.h"
#include "PersonalBackup.h"
#include "RestoreJournal.h"
#include "TransferArchive.h"
#include "TransferClient.h"
#include "TransferReceiver.h"
#include "TransferSender.h"
#include "TransferServer.h"

#include "../../database/backup/FolderFiles.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace transferservertest {

using namespace tarv::transfer;

namespace {

const QHostAddress kLokal(QHostAddress::LocalHost);

QByteArray Lies(const QString& aPfad)
{
    QFile f(aPfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(fehlt)");
}

void Schreibe(const QString& aPfad, const QByteArray& aInhalt, const QDateTime& aZeit = {})
{
    QFile f(aPfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << aPfad.toStdString();
    f.write(aInhalt);
    f.flush();  // written before its time is set
    if (aZeit.isValid())
        f.setFileTime(aZeit, QFileDevice::FileModificationTime);
}

QStringList AlleDateien(const QString& aOrdner)
{
    QStringList l;
    QDirIterator it(aOrdner, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        l << QDir(aOrdner).relativeFilePath(it.next());
    l.sort();
    return l;
}

// One installation's four folders below a temporary folder.
struct Installation {
    Installation()
    {
        for (const char* n : {"Programm", "Data", "Layover", "temp"})
            QDir(dir.path()).mkpath(QString::fromLatin1(n));
        ordner = {dir.filePath(QStringLiteral("Programm")), dir.filePath(QStringLiteral("Data")),
                  dir.filePath(QStringLiteral("Layover")), dir.filePath(QStringLiteral("temp"))};
    }
    QTemporaryDir dir;
    TTransferOrdner ordner;
};

// Port 21 is never bound in tests: the binder refuses it as an unprivileged
// user's system would.
QString OhnePort21(QTcpServer& aServer, const QHostAddress& aAdresse, quint16 aPort)
{
    if (aPort == kFtpPort)
        return QStringLiteral("permission denied");
    return aServer.listen(aAdresse, aPort) ? QString() : aServer.errorString();
}

// A receiver on 127.0.0.1 and a port the system chooses.
struct Empfaenger {
    Empfaenger()
    {
        TSessionHandler h;
        h.Status = [this](const QString& aText) { status << aText; };
        h.Import = [this](TOrdner aArt) { return ImportiereArchiv(inst.ordner, aArt); };
        server = std::make_unique<TTransferServer>(inst.ordner, h);
        server->SetBinder(OhnePort21);
        server->SetDatenTimeout(5000);
        port = server->Starte(kLokal, 0);
    }
    Installation inst;
    QStringList status;
    std::unique_ptr<TTransferServer> server;
    quint16 port = 0;
};

std::unique_ptr<TTransferClient> Verbunden(quint16 aPort)
{
    auto c = std::make_unique<TTransferClient>();
    c->SetTimeout(5000);
    c->SetImportTimeout(10000);
    c->Verbinde(QStringLiteral("127.0.0.1"), aPort);
    return c;
}

TEST(TransferSessionTest, LogInWithTheFixedAccountOnly)
{
    Installation inst;
    TTransferSession s(inst.ordner, {});
    const QDateTime jetzt = QDateTime::currentDateTime();
    EXPECT_TRUE(s.Behandle("USER tarvolin\r\n", jetzt).Text.startsWith("331"));
    EXPECT_TRUE(s.Behandle("PASS pemzo\r\n", jetzt).Text.startsWith("530"));
    EXPECT_TRUE(s.Behandle("GETPATH\tTemp\r\n", jetzt).Text.startsWith("530"));
    EXPECT_TRUE(s.Behandle("STOR x\r\n", jetzt).Text.startsWith("530"));
    s.Behandle("USER Tarvolin\r\n", jetzt);
    EXPECT_TRUE(s.Behandle("PASS Pemzo\r\n", jetzt).Text.startsWith("530"));
    s.Behandle("USER tarvolin\r\n", jetzt);
    EXPECT_TRUE(s.Behandle("PASS Pemzo\r\n", jetzt).Text.startsWith("230"));
    EXPECT_TRUE(s.Angemeldet());
}

TEST(TransferSessionTest, ExtraCommandsAnswerAsThePeerExpects)
{
    Installation inst;
    QList<TOrdner> importe;
    QStringList status;
    TSessionHandler h;
    h.Status = [&](const QString& t) { status << t; };
    h.Import = [&](TOrdner a) -> QStringList {
        importe << a;
        if (a == TOrdner::Layover)
            throw ETransferError(QStringLiteral("IMPORT FEHLER : Das Archiv fehlt: Layover.zip"));
        return {};
    };
    TTransferSession s(inst.ordner, h);
    const QDateTime jetzt = QDateTime::currentDateTime();
    s.Behandle("USER tarvolin", jetzt);
    s.Behandle("PASS Pemzo", jetzt);
    struct Fall {
        const char* Zeile;
        const char* Antwort;
    };
    const Fall faelle[] = {
        {"GETPATH\tProgramm\r\n", "203 Path follows\r\nC:\\Programm\\\r\n.\r\n"},
        {"GETPATH\tdaten\r\n", "203 Path follows\r\nN/V\r\n.\r\n"},
        {"GETPATH\tTemp\tx\r\n", "203 Path follows\r\nC:\\Temp\\\r\n.\r\n"},
        {"RESET\tirgendwas\r\n", "204 OK\r\n"},
        {"IMPORT\tDaten\tx\r\n", "204 OK\r\n"},
        {"IMPORT\tLayover\r\n", "451 IMPORT FEHLER : Das Archiv fehlt: Layover.zip\r\n"},
        {"IMPORT\tSonstwas\r\n", "204 OK\r\n"},
        {"IMPORT\tEnde\r\n", "204 OK\r\n"},
        {"FOO\r\n", "500 Unknown Command\r\n"},
        {"RETR Daten.zip\r\n", "502 Command not offered\r\n"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(s.Behandle(f.Zeile, jetzt).Text, QByteArray(f.Antwort)) << f.Zeile;
    EXPECT_EQ(importe, QList<TOrdner>({TOrdner::Daten, TOrdner::Layover}));
    EXPECT_EQ(status, QStringList({QStringLiteral("Sende: C:\\Programm\\"), QStringLiteral("Sende: N/V"),
                                   QStringLiteral("Sende: C:\\Temp\\"), QStringLiteral("Import Daten"),
                                   QStringLiteral("Import Layover"), QStringLiteral("Import Sonstwas"),
                                   QStringLiteral("Übertragung beendet")}));
    // RESET changed nothing.
    EXPECT_TRUE(AlleDateien(inst.dir.path()).isEmpty());
}

TEST(TransferServerTest, BindsOnlyTheChosenAddressAndFallsBackWhenPort21IsRefused)
{
    Empfaenger e;
    EXPECT_NE(e.port, 0);
    EXPECT_NE(e.port, kFtpPort);
    EXPECT_TRUE(e.server->Laeuft());

    Installation inst;
    TTransferServer keiner(inst.ordner, {});
    keiner.SetBinder([](QTcpServer&, const QHostAddress&, quint16) { return QStringLiteral("permission denied"); });
    try {
        keiner.Starte(kLokal, 2121);
        FAIL() << "started without a port";
    } catch (const ETransferError& fehler) {
        EXPECT_TRUE(fehler.Message().contains(QStringLiteral("Port 21: permission denied")));
        EXPECT_TRUE(fehler.Message().contains(QStringLiteral("Port 2121: permission denied")));
    }
    EXPECT_FALSE(keiner.Laeuft());

    // Bound on 127.0.0.1 only.
    e.server->Stoppe();
    QString gebunden;
    TTransferServer s(inst.ordner, {});
    s.SetBinder([&gebunden](QTcpServer& aServer, const QHostAddress& aAdresse, quint16 aPort) {
        const QString fehler = OhnePort21(aServer, aAdresse, aPort);
        if (fehler.isEmpty())
            gebunden = aServer.serverAddress().toString();
        return fehler;
    });
    s.Starte(kLokal, 0);
    EXPECT_EQ(gebunden, QStringLiteral("127.0.0.1"));
}

TEST(TransferServerTest, PathsOutsideTheVirtualRootAreRefusedOverTheWire)
{
    Empfaenger e;
    auto c = Verbunden(e.port);
    EXPECT_EQ(c->GetPath(QStringLiteral("Programm")), QStringLiteral("Programm\\"));
    EXPECT_EQ(c->GetPath(QStringLiteral("daten")), QString());
    for (const char* pfad : {"../", "..", "/etc", "C:\\Windows", "Temp/../..", "\\..\\"})
        EXPECT_EQ(c->Befehl(QStringLiteral("CWD ") + QString::fromUtf8(pfad)).Code, 550) << pfad;
    c->Wechsle(c->GetPath(QStringLiteral("Temp")));
    const QString aussen = e.inst.dir.filePath(QStringLiteral("aussen.txt"));
    for (const QString& name : {QStringLiteral("../aussen.txt"), QStringLiteral("..\\aussen.txt"), aussen,
                                QStringLiteral("/Temp/../../aussen.txt"), QStringLiteral("a/b")})
        EXPECT_THROW(c->Sende(name, "boese"), ETransferError) << name.toStdString();
    EXPECT_EQ(c->Befehl(QStringLiteral("SIZE ../../etc/passwd")).Text, QStringLiteral("0"));
    c->Sende(QStringLiteral("gut.txt"), "gut");
    EXPECT_EQ(AlleDateien(e.inst.dir.path()), QStringList({QStringLiteral("temp/gut.txt")}));
    EXPECT_EQ(c->Befehl(QStringLiteral("SIZE gut.txt")).Text, QStringLiteral("3"));
    // A listing of the folder names its plain files.
    const QList<TListenEintrag> liste = ParseListing(c->Liste(), QDateTime::currentDateTime());
    ASSERT_EQ(liste.size(), 1);
    EXPECT_EQ(liste[0].Name, QStringLiteral("gut.txt"));
}

// What a stranger's plain FTP client can do once logged in with the account
// every installation shares: change into any folder, but store, list and size
// only in the temp folder.
TEST(TransferServerTest, UploadsListingsAndSizesStayInsideTheTempFolder)
{
    Empfaenger e;
    for (const QString& ordner : {e.inst.ordner.Programm, e.inst.ordner.Daten, e.inst.ordner.Layover})
        Schreibe(ordner + QStringLiteral("/Umlauf.ini"), "echt");
    Schreibe(e.inst.ordner.Temp + QStringLiteral("/Daten.zip"), "zwoelf Bytes");
    auto c = Verbunden(e.port);
    struct Fall {
        const char* Ordner;
        bool Offen;  // the temp folder
    };
    for (const Fall& f : {Fall{"Programm", false}, Fall{"Daten", false}, Fall{"Layover", false}, Fall{"Temp", true}}) {
        SCOPED_TRACE(f.Ordner);
        c->Wechsle(c->GetPath(QString::fromLatin1(f.Ordner)));
        try {
            c->Sende(QStringLiteral("Umlauf.ini"), "boese");
            EXPECT_TRUE(f.Offen) << "stored";
        } catch (const ETransferError& fehler) {
            EXPECT_FALSE(f.Offen) << fehler.what();
            EXPECT_TRUE(fehler.Message().contains(QStringLiteral("Uploads only into Temp"))) << fehler.what();
        }
        const TFtpReply groesse = c->Befehl(QStringLiteral("SIZE Umlauf.ini"));
        EXPECT_EQ(groesse.Code, f.Offen ? 213 : 550);
        const QList<TListenEintrag> liste = ParseListing(c->Liste(), QDateTime::currentDateTime());
        EXPECT_EQ(liste.size(), f.Offen ? 2 : 0);
        // Named from the temp folder by path, the others stay closed too.
        if (f.Offen) {
            EXPECT_THROW(c->Sende(QStringLiteral("/Daten/tarvpers.s3db"), "boese"), ETransferError);
            EXPECT_THROW(c->Sende(QStringLiteral("..\\Programm\\Umlauf.ini"), "boese"), ETransferError);
            EXPECT_EQ(c->Befehl(QStringLiteral("SIZE /Programm/Umlauf.ini")).Code, 550);
            EXPECT_EQ(c->Befehl(QStringLiteral("SIZE Daten.zip")).Text, QStringLiteral("12"));
        }
    }
    for (const QString& ordner : {e.inst.ordner.Programm, e.inst.ordner.Daten, e.inst.ordner.Layover})
        EXPECT_EQ(Lies(ordner + QStringLiteral("/Umlauf.ini")), "echt");
    EXPECT_EQ(Lies(e.inst.ordner.Temp + QStringLiteral("/Umlauf.ini")), "boese");
    EXPECT_EQ(AlleDateien(e.inst.dir.path()),
              QStringList({QStringLiteral("Data/Umlauf.ini"), QStringLiteral("Layover/Umlauf.ini"),
                           QStringLiteral("Programm/Umlauf.ini"), QStringLiteral("temp/Daten.zip"),
                           QStringLiteral("temp/Umlauf.ini")}));
}

// Guessing the password costs time, the connection and in the end the address.
TEST(TransferServerTest, RefusedLogInsAreHeldBackCutOffAndTheAddressTurnedAway)
{
    Empfaenger e;
    QStringList abgewiesen;
    QObject::connect(e.server.get(), &TTransferServer::AnmeldungAbgewiesen,
                     [&](const QString& aAdresse) { abgewiesen << aAdresse; });

    // Held back: no reply while the delay runs (here: longer than the client waits).
    e.server->SetAnmeldeVerzoegerung(3600 * 1000);
    {
        auto c = Verbunden(e.port);
        c->SetTimeout(300);
        try {
            c->Befehl(QStringLiteral("PASS rate"));
            ADD_FAILURE() << "the refusal came at once";
        } catch (const ETransferError& fehler) {
            EXPECT_EQ(fehler.Message(), QStringLiteral("Der Empfänger antwortet nicht (Zeitüberschreitung)."));
        }
        EXPECT_EQ(abgewiesen, QStringList({QStringLiteral("127.0.0.1")}));
    }

    // Three refusals end a connection; ten from one address turn it away.
    e.server->SetAnmeldeVerzoegerung(0);
    e.server->SetSperre(10, 60000, 600000);
    abgewiesen.clear();
    int gesamt = 1;  // the one above
    while (gesamt < 10) {
        auto c = Verbunden(e.port);
        for (int i = 1; i <= 3 && gesamt < 10; ++i) {
            c->Befehl(QStringLiteral("USER tarvolin"));
            EXPECT_EQ(c->Befehl(QStringLiteral("PASS geraten%1").arg(gesamt)).Code, 530);
            ++gesamt;
            if (i == 3 || gesamt == 10) {
                // Closed after the reply.
                EXPECT_THROW(c->Befehl(QStringLiteral("NOOP")), ETransferError);
                EXPECT_FALSE(c->Verbunden());
            }
        }
    }
    EXPECT_EQ(abgewiesen.size(), 9);
    try {
        Verbunden(e.port);
        ADD_FAILURE() << "a turned-away address logged in";
    } catch (const ETransferError& fehler) {
        EXPECT_TRUE(fehler.Message().contains(QStringLiteral("Too many refused log-ins"))) << fehler.what();
    }
}

// Runs the event loop (the server lives in this thread) until aFertig holds;
// false when it does not within five seconds.
bool WarteBis(const std::function<bool()>& aFertig)
{
    QElapsedTimer uhr;
    uhr.start();
    while (!aFertig()) {
        if (uhr.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A raw connection and what it received until it holds a line.
std::unique_ptr<QTcpSocket> Roh(quint16 aPort, QByteArray& aGruss)
{
    auto s = std::make_unique<QTcpSocket>();
    s->connectToHost(kLokal, aPort);
    QTcpSocket* roh = s.get();
    EXPECT_TRUE(WarteBis([roh] { return roh->canReadLine(); }));
    aGruss = s->readLine();
    return s;
}

// What the peer sent until it closed the connection.
QByteArray BisZumEnde(QTcpSocket& aSocket)
{
    QByteArray alles;
    EXPECT_TRUE(WarteBis([&] {
        alles += aSocket.readAll();
        return aSocket.state() == QAbstractSocket::UnconnectedState;
    }));
    return alles + aSocket.readAll();
}

// Logs a raw connection in with the fixed account.
void MeldeAn(QTcpSocket& aSocket)
{
    aSocket.write("USER tarvolin\r\nPASS Pemzo\r\n");
    QByteArray antwort;
    EXPECT_TRUE(WarteBis([&] {
        antwort += aSocket.readAll();
        return antwort.contains("230");
    })) << antwort.constData();
}

TEST(TransferServerTest, ConnectionsAreFewAndSilentOnesAreClosed)
{
    Empfaenger e;
    e.server->SetMaxVerbindungen(2);
    QByteArray gruss;
    auto a = Roh(e.port, gruss);
    EXPECT_TRUE(gruss.startsWith("220")) << gruss.constData();
    MeldeAn(*a);
    auto b = Roh(e.port, gruss);
    EXPECT_TRUE(gruss.startsWith("220")) << gruss.constData();
    MeldeAn(*b);
    auto dritte = Roh(e.port, gruss);
    EXPECT_EQ(gruss, "421 Too many connections\r\n");
    BisZumEnde(*dritte);
    EXPECT_EQ(e.server->Verbindungen(), 2);
    a->disconnectFromHost();
    b->disconnectFromHost();
    EXPECT_TRUE(WarteBis([&] { return e.server->Verbindungen() == 0; }));

    // A control connection that stays silent is closed.
    e.server->SetLeerlaufTimeout(50);
    auto still = Roh(e.port, gruss);
    EXPECT_TRUE(gruss.startsWith("220")) << gruss.constData();
    EXPECT_EQ(BisZumEnde(*still), "421 Idle time-out\r\n");
    EXPECT_TRUE(WarteBis([&] { return e.server->Verbindungen() == 0; }));
}

// Four strangers that connect, never log in and keep the connection busy
// with NOOP hold no place against the sender, and are closed once their time
// to log in is over.
TEST(TransferServerTest, ConnectionsThatDoNotLogInGiveWayToTheSenderAndAreClosedInTime)
{
    Empfaenger e;
    e.server->SetLeerlaufTimeout(60000);
    QByteArray gruss;
    std::vector<std::unique_ptr<QTcpSocket>> fremde;
    for (int i = 0; i < 4; ++i) {
        fremde.push_back(Roh(e.port, gruss));
        EXPECT_TRUE(gruss.startsWith("220")) << gruss.constData();
        fremde.back()->write("NOOP\r\n");
    }
    EXPECT_TRUE(WarteBis([&] { return e.server->Verbindungen() == 4; }));
    auto c = Verbunden(e.port);
    EXPECT_EQ(c->GetPath(QStringLiteral("Temp")), QStringLiteral("Temp\\"));
    // The oldest stranger gave way; the others keep their places for now.
    EXPECT_TRUE(BisZumEnde(*fremde[0]).endsWith("421 Too many connections\r\n"));
    EXPECT_TRUE(WarteBis([&] { return e.server->Verbindungen() == 4; }));

    // Once the time to log in is over, a stranger is closed however busy it
    // keeps the line; the logged-in sender stays.
    e.server->SetAnmeldeFrist(300);
    auto spaet = Roh(e.port, gruss);
    EXPECT_TRUE(gruss.startsWith("220")) << gruss.constData();
    QByteArray alles;
    QElapsedTimer uhr;
    uhr.start();
    while (spaet->state() == QAbstractSocket::ConnectedState && uhr.elapsed() < 5000) {
        spaet->write("NOOP\r\n");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        alles += spaet->readAll();
    }
    alles += spaet->readAll();
    EXPECT_TRUE(alles.endsWith("421 Login time-out\r\n")) << alles.constData();
    EXPECT_LT(uhr.elapsed(), 5000);
    EXPECT_EQ(c->Befehl(QStringLiteral("NOOP")).Code, 200);
}

TEST(TransferServerTest, AnUploadOverTheCapIsCutOffAndLeavesNothing)
{
    Empfaenger e;
    e.server->SetMaxUpload(1000);
    auto c = Verbunden(e.port);
    c->Wechsle(c->GetPath(QStringLiteral("Temp")));
    c->Sende(QStringLiteral("passt.bin"), QByteArray(1000, 'x'));
    EXPECT_THROW(c->Sende(QStringLiteral("Layover.zip"), QByteArray(100000, 'x')), ETransferError);
    EXPECT_EQ(AlleDateien(e.inst.dir.path()), QStringList({QStringLiteral("temp/passt.bin")}));
}

// A zip archive in memory whose entry is aGroesse zeros, packed as it is
// written, so the test needs no big file; with aAnzahl above 1 that many
// entries, named aName + their number.
QByteArray NullenArchiv(const QString& aName, qint64 aGroesse, int aAnzahl = 1)
{
    QByteArray bytes;
    QBuffer puffer(&bytes);
    EXPECT_TRUE(puffer.open(QIODevice::ReadWrite));
    zlib_filefunc64_def f{};
    f.zopen64_file = [](voidpf aOpaque, const void*, int) -> voidpf { return aOpaque; };
    f.zread_file = [](voidpf, voidpf aStrom, void* aPuffer, uLong aLaenge) -> uLong {
        return static_cast<uLong>(static_cast<QIODevice*>(aStrom)->read(static_cast<char*>(aPuffer), aLaenge));
    };
    f.zwrite_file = [](voidpf, voidpf aStrom, const void* aPuffer, uLong aLaenge) -> uLong {
        return static_cast<uLong>(static_cast<QIODevice*>(aStrom)->write(static_cast<const char*>(aPuffer), aLaenge));
    };
    f.ztell64_file = [](voidpf, voidpf aStrom) -> ZPOS64_T {
        return static_cast<ZPOS64_T>(static_cast<QIODevice*>(aStrom)->pos());
    };
    f.zseek64_file = [](voidpf, voidpf aStrom, ZPOS64_T aOffset, int aVon) -> long {
        auto* d = static_cast<QIODevice*>(aStrom);
        qint64 ziel = static_cast<qint64>(aOffset);
        if (aVon == ZLIB_FILEFUNC_SEEK_CUR)
            ziel += d->pos();
        else if (aVon == ZLIB_FILEFUNC_SEEK_END)
            ziel += d->size();
        return d->seek(ziel) ? 0 : -1;
    };
    f.zclose_file = [](voidpf, voidpf) -> int { return 0; };
    f.zerror_file = [](voidpf, voidpf) -> int { return 0; };
    f.opaque = &puffer;
    zipFile zip = zipOpen2_64(&puffer, APPEND_STATUS_CREATE, nullptr, &f);
    EXPECT_NE(zip, nullptr);
    const QByteArray nullen(1 << 20, '\0');
    for (int nr = 1; nr <= aAnzahl; ++nr) {
        const QByteArray name = (aAnzahl == 1 ? aName : aName + QString::number(nr)).toUtf8();
        zip_fileinfo info{};
        EXPECT_EQ(zipOpenNewFileInZip64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_BEST_COMPRESSION, aGroesse >= 0xffffffffLL ? 1 : 0),
                  ZIP_OK);
        for (qint64 rest = aGroesse; rest > 0; rest -= nullen.size())
            EXPECT_EQ(
                zipWriteInFileInZip(zip, nullen.constData(), static_cast<unsigned>(qMin<qint64>(rest, nullen.size()))),
                ZIP_OK);
        EXPECT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
    return bytes;
}

// A 1 MB "Layover.zip" that inflates to 1 GiB is refused by IMPORT, and the
// layover folder stays as it was.
TEST(TransferServerTest, AnArchiveThatInflatesToAGigabyteIsRefusedWithNothingWritten)
{
    Empfaenger e;
    Schreibe(e.inst.ordner.Layover + QStringLiteral("/FRA.pdf"), "alt");
    const QByteArray bombe = NullenArchiv(QStringLiteral("FRA.pdf"), 1LL << 30);
    ASSERT_LT(bombe.size(), 2 << 20);
    auto c = Verbunden(e.port);
    c->Wechsle(c->GetPath(QStringLiteral("Temp")));
    c->Sende(QStringLiteral("Layover.zip"), bombe);
    try {
        c->Import(QStringLiteral("Layover"));
        ADD_FAILURE() << "the archive was unpacked";
    } catch (const ETransferError& fehler) {
        EXPECT_EQ(fehler.Message(), QStringLiteral("IMPORT Layover: IMPORT FEHLER : FRA.pdf"));
    }
    EXPECT_EQ(AlleDateien(e.inst.ordner.Layover), QStringList({QStringLiteral("FRA.pdf")}));
    EXPECT_EQ(Lies(e.inst.ordner.Layover + QStringLiteral("/FRA.pdf")), "alt");
}

// "Daten.zip" packed from aDateien (name, bytes) in a folder of its own.
QByteArray DatenArchiv(const QList<QPair<QString, QByteArray>>& aDateien)
{
    QTemporaryDir ordner;
    QStringList namen;
    for (const auto& [name, inhalt] : aDateien) {
        tarv::test::WriteAll(ordner.filePath(name), inhalt);
        namen << name;
    }
    const QString zip = ordner.filePath(QStringLiteral("Daten.zip"));
    PackeArchiv(zip, ordner.path(), namen);
    return Lies(zip);
}

// The bytes of a small logbook (the program's tables, aMarker in user) after
// the statements of aNachher (separated by ";") ran on it.
QByteArray LogbuchDatei(const QString& aMarker, const QString& aNachher = {})
{
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("tarvpers.s3db"));
    tarv::test::WriteLogbook(pfad, aMarker);
    if (!aNachher.isEmpty()) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("logbuchdatei"));
            db.setDatabaseName(pfad);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            for (const QString& sql : aNachher.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("logbuchdatei"));
    }
    return Lies(pfad);
}

// The bytes of a common database as the program lays it out, after aNachher
// ran on it.
QByteArray GemeinsameDatei(const QStringList& aNachher = {})
{
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("tarvcomm.s3db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("gemeinsam"));
        db.setDatabaseName(pfad);
        EXPECT_TRUE(db.open());
        tarv::db::CreateCommonSchema(db);
        QSqlQuery q(db);
        for (const QString& sql : aNachher)
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        db.close();
    }
    tarv::db::CloseConnection(QStringLiteral("gemeinsam"));
    return Lies(pfad);
}

// The receiver's Data folder with the user's logbook ("alt") and the
// shared-memory file SQLite keeps beside it.
void AltesFlugbuch(const TTransferOrdner& aOrdner)
{
    tarv::test::WriteLogbook(aOrdner.Daten + QStringLiteral("/tarvpers.s3db"), QStringLiteral("alt"));
    Schreibe(aOrdner.Daten + QStringLiteral("/tarvpers.s3db-shm"), "alt shm");
    Schreibe(aOrdner.Daten + QStringLiteral("/notiz.txt"), "alt");
}

// A "Daten.zip" whose databases do not pass the checks a restore makes is
// answered 451 with the file and the cause, and every file of the receiver
// stays as it was (no staging folder, no temporary file left behind).
TEST(TransferServerTest, ADataArchiveWithADatabaseThatFailsItsCheckIsRefusedWithNothingChanged)
{
    QByteArray kaputt = LogbuchDatei(QStringLiteral("neu"));
    kaputt.replace(4096, 4096, QByteArray(4096, '\xff'));  // the second page, a table's
    struct Fall {
        const char* Was;
        QString Datei;
        QByteArray Inhalt;
        const char* Antwort;  // the end of the 451 reply
    };
    const QList<Fall> faelle = {
        {"text instead of a logbook", QStringLiteral("tarvpers.s3db"), QByteArray("das ist kein Flugbuch"),
         "tarvpers.s3db – keine Datenbank"},
        {"damaged pages", QStringLiteral("tarvpers.s3db"), kaputt, "tarvpers.s3db – "},
        {"no logbook tables", QStringLiteral("tarvpers.s3db"),
         LogbuchDatei(QStringLiteral("neu"), "DROP TABLE flugdat"), "tarvpers.s3db – keine Flugbuch-Tabellen"},
        {"a newer program's schema", QStringLiteral("tarvpers.s3db"),
         LogbuchDatei(QStringLiteral("neu"), "PRAGMA user_version = 99"),
         "tarvpers.s3db – Datenbank-Version 99, dieses Programm kennt Version 5"},
        {"common database without airports", QStringLiteral("tarvcomm.s3db"), LogbuchDatei(QStringLiteral("neu")),
         "tarvcomm.s3db – keine Tabelle airports"},
        // A sound file of the current version, but no logbook the program can read.
        {"a foreign table of the logbook's name", QStringLiteral("tarvpers.s3db"),
         LogbuchDatei(QStringLiteral("neu"),
                      "DROP TABLE flugdat; CREATE TABLE flugdat(x text); INSERT INTO flugdat "
                      "VALUES ('x')"),
         "tarvpers.s3db – Tabelle flugdat ohne Spalte Tag"},
        {"common database without a table the program reads", QStringLiteral("tarvcomm.s3db"),
         GemeinsameDatei({QStringLiteral("DROP TABLE delaycodes")}), "tarvcomm.s3db – Tabelle delaycodes fehlt"},
        // SQLite would play them into the live logbook at its next opening.
        {"a journal without its logbook", QStringLiteral("tarvpers.s3db-journal"), QByteArray(512, '\x01'),
         "tarvpers.s3db-journal – Journal ohne Datenbank"},
        {"a log without its logbook", QStringLiteral("tarvpers.s3db-wal"), QByteArray(512, '\x01'),
         "tarvpers.s3db-wal – Journal ohne Datenbank"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Was);
        Empfaenger e;
        AltesFlugbuch(e.inst.ordner);
        const auto vorher = tarv::test::Snapshot(e.inst.ordner.Daten);
        auto c = Verbunden(e.port);
        c->Wechsle(c->GetPath(QStringLiteral("Temp")));
        c->Sende(QStringLiteral("Daten.zip"),
                 DatenArchiv({{QStringLiteral("notiz.txt"), QByteArray("neu")}, {f.Datei, f.Inhalt}}));
        try {
            c->Import(QStringLiteral("Daten"));
            ADD_FAILURE() << "the archive was taken";
        } catch (const ETransferError& fehler) {
            EXPECT_TRUE(fehler.Message().startsWith(QStringLiteral("IMPORT Daten: IMPORT FEHLER : ") +
                                                    QString::fromUtf8(f.Antwort)))
                << fehler.what();
        }
        EXPECT_EQ(tarv::test::Snapshot(e.inst.ordner.Daten), vorher);
        EXPECT_EQ(tarv::test::LogbookMarker(e.inst.ordner.Daten + QStringLiteral("/tarvpers.s3db")),
                  QStringLiteral("alt"));
        EXPECT_EQ(AlleDateien(e.inst.ordner.Temp), QStringList({QStringLiteral("Daten.zip")}));
        EXPECT_FALSE(QFileInfo::exists(RestoreJournalFile(e.inst.ordner.Daten)));
    }
}

// A logbook that passes takes the old one's place, and SQLite's files beside
// the old one go with it: they would be read as part of the new one.
TEST(TransferServerTest, AReceivedLogbookReplacesTheOldOneAndItsSideFiles)
{
    Empfaenger e;
    AltesFlugbuch(e.inst.ordner);
    Schreibe(e.inst.ordner.Daten + QStringLiteral("/tarvpers.s3db-wal"), "alte Seiten");
    auto c = Verbunden(e.port);
    c->Wechsle(c->GetPath(QStringLiteral("Temp")));
    c->Sende(QStringLiteral("Daten.zip"),
             DatenArchiv({{QStringLiteral("notiz.txt"), QByteArray("neu")},
                          {QStringLiteral("tarvpers.s3db"), LogbuchDatei(QStringLiteral("neu"))}}));
    c->Import(QStringLiteral("Daten"));
    EXPECT_EQ(tarv::test::LogbookMarker(e.inst.ordner.Daten + QStringLiteral("/tarvpers.s3db")), QStringLiteral("neu"));
    EXPECT_EQ(AlleDateien(e.inst.ordner.Daten),
              QStringList({QStringLiteral("notiz.txt"), QStringLiteral("tarvpers.s3db")}));
    EXPECT_EQ(Lies(e.inst.ordner.Daten + QStringLiteral("/notiz.txt")), "neu");
    EXPECT_EQ(AlleDateien(e.inst.ordner.Temp), QStringList({QStringLiteral("Daten.zip")}));
    EXPECT_FALSE(QFileInfo::exists(RestoreJournalFile(e.inst.ordner.Daten)));
}

// The names the staging folder uses for itself are refused as names, and a
// refusal never shows the peer a path of the receiver's disk: neither the
// journal of an unfinished restore nor a folder of the receiver. Every file
// stays as it was.
TEST(TransferServerTest, TheStagingsOwnNamesAreRefusedAndNoReplyNamesAPathOfTheReceiver)
{
    struct Fall {
        const char* Was;
        QString Name;  // an entry beside a sound logbook
        bool Journal;  // an unfinished restore's journal lies beside the Data folder
        const char* Antwort;
    };
    const QList<Fall> faelle = {
        {"the folder of the kept files", QStringLiteral(".old"), false, ".old ist kein zulässiger Name"},
        {"the same in capitals", QStringLiteral(".OLD"), false, ".OLD ist kein zulässiger Name"},
        {"the check's folder", QStringLiteral(".pruefung"), false, ".pruefung ist kein zulässiger Name"},
        {"an unfinished restore", QStringLiteral("notiz.txt"), true,
         "Eine frühere Wiederherstellung ist nicht abgeschlossen: tarvrestore.journal"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Was);
        Empfaenger e;
        AltesFlugbuch(e.inst.ordner);
        if (f.Journal)
            Schreibe(RestoreJournalFile(e.inst.ordner.Daten), "unfertig");
        const auto vorher = tarv::test::Snapshot(e.inst.dir.path());
        auto c = Verbunden(e.port);
        c->Wechsle(c->GetPath(QStringLiteral("Temp")));
        c->Sende(QStringLiteral("Daten.zip"),
                 DatenArchiv({{f.Name, QByteArray("neu")},
                              {QStringLiteral("tarvpers.s3db"), LogbuchDatei(QStringLiteral("neu"))}}));
        try {
            c->Import(QStringLiteral("Daten"));
            ADD_FAILURE() << "the archive was taken";
        } catch (const ETransferError& fehler) {
            EXPECT_EQ(fehler.Message(),
                      QStringLiteral("IMPORT Daten: IMPORT FEHLER : ") + QString::fromUtf8(f.Antwort));
            EXPECT_FALSE(fehler.Message().contains(e.inst.dir.path())) << fehler.what();
        }
        auto jetzt = tarv::test::Snapshot(e.inst.dir.path());
        jetzt.remove(QStringLiteral("temp/Daten.zip"));
        EXPECT_EQ(jetzt, vorher);
        EXPECT_EQ(tarv::test::LogbookMarker(e.inst.ordner.Daten + QStringLiteral("/tarvpers.s3db")),
                  QStringLiteral("alt"));
    }
}

// An entry of "Daten.zip" with 12 real bytes that declares 100,000 and a wrong
// checksum is refused by its name over the connection; nothing is placed.
TEST(TransferServerTest, AnEntryShorterThanItDeclaresWithAWrongChecksumIsRefused)
{
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("Daten.zip"));
    {
        zipFile zip = zipOpen64(pfad.toUtf8().constData(), APPEND_STATUS_CREATE);
        ASSERT_NE(zip, nullptr);
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip2(zip, "notiz.txt", &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1), ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, "zwoelf Bytes", 12), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZipRaw(zip, 100000, 0x12345678), ZIP_OK);
        ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
    }
    Empfaenger e;
    AltesFlugbuch(e.inst.ordner);
    const auto vorher = tarv::test::Snapshot(e.inst.ordner.Daten);
    auto c = Verbunden(e.port);
    c->Wechsle(c->GetPath(QStringLiteral("Temp")));
    c->Sende(QStringLiteral("Daten.zip"), Lies(pfad));
    try {
        c->Import(QStringLiteral("Daten"));
        ADD_FAILURE() << "the archive was taken";
    } catch (const ETransferError& fehler) {
        EXPECT_EQ(fehler.Message(), QStringLiteral("IMPORT Daten: IMPORT FEHLER : notiz.txt"));
    }
    EXPECT_EQ(tarv::test::Snapshot(e.inst.ordner.Daten), vorher);
    EXPECT_EQ(AlleDateien(e.inst.ordner.Temp), QStringList({QStringLiteral("Daten.zip")}));
}

// The transfer's placing stopped after any of its steps (as if the program had
// been killed there): after the next start's recovery the Data folder holds
// the whole old or the whole new logbook, and no temporary file is left.
TEST(TransferImportKillTest, StoppedAfterAnyStepTheNextStartFindsTheOldOrTheNewLogbookWhole)
{
    struct HakenWeg {
        ~HakenWeg() { SetRestoreStepHook({}); }
    } hakenWeg;
    const QByteArray archiv = DatenArchiv({{QStringLiteral("notiz.txt"), QByteArray("neu")},
                                           {QStringLiteral("tarvpers.s3db"), LogbuchDatei(QStringLiteral("neu"))}});
    QStringList schritte;
    for (int halt = 1;; ++halt) {
        SCOPED_TRACE(halt);
        ASSERT_LT(halt, 30);
        tarv::test::ScriptedDialogs dialoge;
        Installation inst;
        AltesFlugbuch(inst.ordner);
        tarv::test::WriteAll(inst.ordner.Temp + QStringLiteral("/Daten.zip"), archiv);
        schritte.clear();
        SetRestoreStepHook([&](const QString& aSchritt) {
            schritte << aSchritt;
            if (schritte.size() == halt)
                throw TRestoreStop{};
        });
        bool angehalten = false;
        try {
            EXPECT_TRUE(ImportiereArchiv(inst.ordner, TOrdner::Daten).isEmpty());
        } catch (const TRestoreStop&) {
            angehalten = true;
        }
        SetRestoreStepHook({});

        // The next start.
        const TBackupFolders ordner{inst.ordner.Programm, inst.ordner.Daten, inst.ordner.Temp};
        const TRestoreRecovery erholt = RecoverInterruptedRestore(ordner);
        EXPECT_NE(erholt, TRestoreRecovery::Failed);
        if (erholt == TRestoreRecovery::RolledBack) {
            // The user is told what was undone.
            ASSERT_EQ(dialoge.Messages.size(), 1);
            EXPECT_TRUE(dialoge.Messages[0].message.contains(QStringLiteral("im Stand vor der Übertragung")))
                << dialoge.Messages[0].message.toStdString();
            EXPECT_EQ(dialoge.Messages[0].caption, QStringLiteral("Empfänger"));
        }
        const QString marker = tarv::test::LogbookMarker(inst.ordner.Daten + QStringLiteral("/tarvpers.s3db"));
        const QByteArray notiz = Lies(inst.ordner.Daten + QStringLiteral("/notiz.txt"));
        const bool shm = QFileInfo::exists(inst.ordner.Daten + QStringLiteral("/tarvpers.s3db-shm"));
        if (marker == QLatin1String("alt"))
            EXPECT_TRUE(notiz == "alt" && shm) << schritte.join(QLatin1Char(',')).toStdString();
        else
            EXPECT_TRUE(marker == QLatin1String("neu") && notiz == "neu" && !shm)
                << marker.toStdString() << " " << schritte.join(QLatin1Char(',')).toStdString();
        QStringList uebrig = AlleDateien(inst.dir.path());
        uebrig.removeAll(QStringLiteral("temp/Daten.zip"));
        EXPECT_EQ(uebrig, QStringList({QStringLiteral("Data/notiz.txt"), QStringLiteral("Data/tarvpers.s3db")}) +
                              (marker == QLatin1String("alt") ? QStringList({QStringLiteral("Data/tarvpers.s3db-shm")})
                                                              : QStringList()));
        EXPECT_TRUE(QDir(inst.ordner.Temp)
                        .entryList({QStringLiteral("restore-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)
                        .isEmpty());
        if (!angehalten)
            break;
    }
    // Every step of the placing was a place to stop.
    EXPECT_TRUE(schritte.contains(QStringLiteral("tarvpers.s3db eingesetzt")))
        << schritte.join(QLatin1Char(',')).toStdString();
}

// Many entries of 1 MiB zeros, each within its own allowance, add up to a
// bomb: the whole "Daten.zip" is refused before anything is written.
TEST(TransferServerTest, ADataArchiveOfManySmallEntriesThatInflatesOutOfProportionIsRefused)
{
    Empfaenger e;
    AltesFlugbuch(e.inst.ordner);
    const auto vorher = tarv::test::Snapshot(e.inst.dir.path());
    const QByteArray bombe = NullenArchiv(QStringLiteral("teil"), 1 << 20, 40);
    ASSERT_LT(bombe.size() * 100 + (1 << 20), 40 << 20);
    QStringList syncs;
    SetDiskSyncHook([&](const QString& aPfad) { syncs << aPfad; });
    auto c = Verbunden(e.port);
    c->Wechsle(c->GetPath(QStringLiteral("Temp")));
    c->Sende(QStringLiteral("Daten.zip"), bombe);
    syncs.clear();  // what the upload wrote
    try {
        c->Import(QStringLiteral("Daten"));
        ADD_FAILURE() << "the archive was unpacked";
    } catch (const ETransferError& fehler) {
        EXPECT_TRUE(fehler.Message().startsWith(
            QStringLiteral("IMPORT Daten: IMPORT FEHLER : Das Archiv (40 Einträge) entpackt zu 40 MB")))
            << fehler.what();
    }
    SetDiskSyncHook({});
    EXPECT_TRUE(syncs.isEmpty()) << syncs.join(QLatin1Char(',')).toStdString();
    auto nachher = tarv::test::Snapshot(e.inst.dir.path());
    nachher.remove(QStringLiteral("temp/Daten.zip"));
    EXPECT_EQ(nachher, vorher);
    EXPECT_TRUE(QDir(e.inst.ordner.Temp)
                    .entryList({QStringLiteral("restore-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
}

class TransferEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QDateTime vorhin = QDateTime::currentDateTime().addSecs(-3600);
        const QDateTime minute(vorhin.date(), QTime(vorhin.time().hour(), vorhin.time().minute()));
        const QString& daten = sender.ordner.Daten;
        const QString& fremd = e.inst.ordner.Daten;
        Schreibe(daten + QStringLiteral("/tarvpers.db"), "logbuch", minute);
        Schreibe(fremd + QStringLiteral("/tarvpers.db"), "logbuch", minute);  // unchanged, sent all the same
        Schreibe(daten + QStringLiteral("/a.b"), "neu");
        Schreibe(daten + QStringLiteral("/a.c"), "c", minute);
        Schreibe(fremd + QStringLiteral("/a.c"), "c", minute);
        Schreibe(daten + QStringLiteral("/a.b.d"), "d", minute);
        Schreibe(fremd + QStringLiteral("/a.b.d"), "d", minute);
        Schreibe(daten + QStringLiteral("/x.y"), "gleich", minute);
        Schreibe(fremd + QStringLiteral("/x.y"), "gleich", minute);
        Schreibe(sender.ordner.Layover + QStringLiteral("/FRA_2024.pdf"), "%PDF layover");
        Schreibe(sender.ordner.Programm + QStringLiteral("/Umlauf.ini"), "[Pilot]\nName=Sender\n");
    }

    Empfaenger e;
    Installation sender;
};

TEST_F(TransferEndToEndTest, ChangedFilesArriveAndAreUnpacked)
{
    auto c = Verbunden(e.port);
    TTransferSender s(*c, sender.ordner);
    QList<int> zustaende;
    int layoverChecks = 0;
    s.OnStatus = [&](int z) { zustaende << z; };
    s.LayoverCheck = [&] { ++layoverChecks; };
    // The syncs on the receiving side, by folder ("Data/tmp" a temporary file there).
    QStringList syncs;
    SetDiskSyncHook([&](const QString& aPfad) {
        const QString pfad = QDir(e.inst.dir.path()).relativeFilePath(aPfad);
        syncs << (pfad.contains(QStringLiteral(".tarv-import-"))
                      ? pfad.section(QLatin1Char('/'), 0, 0) + QStringLiteral("/tmp")
                      : pfad);
    });
    s.Uebertrage();
    SetDiskSyncHook({});

    EXPECT_EQ(zustaende, QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(TTransferSender::StatusText(s.Status()), QStringLiteral("Synchronisation beendet"));
    EXPECT_EQ(layoverChecks, 1);
    // The receiver shows its data folder empty, so every data file goes.
    EXPECT_EQ(s.Daten(), QStringList({QStringLiteral("a.b"), QStringLiteral("a.b.d"), QStringLiteral("a.c"),
                                      QStringLiteral("tarvpers.db"), QStringLiteral("x.y")}));
    EXPECT_EQ(s.Layover(), QStringList({QStringLiteral("FRA_2024.pdf")}));
    EXPECT_EQ(Lies(e.inst.ordner.Daten + QStringLiteral("/a.b")), "neu");
    EXPECT_EQ(Lies(e.inst.ordner.Layover + QStringLiteral("/FRA_2024.pdf")), "%PDF layover");
    EXPECT_EQ(Lies(e.inst.ordner.Temp + QStringLiteral("/Umlauf.trs")), "[Pilot]\nName=Sender\n");
    EXPECT_EQ(e.status.filter(QStringLiteral("Import")),
              QStringList({QStringLiteral("Import Daten"), QStringLiteral("Import Layover")}));
    EXPECT_EQ(e.status.last(), QStringLiteral("Übertragung beendet"));
    // Each unpacked data file was put on the disk in the staging folder, and
    // the journal of the moves, before the first of them reached the Data
    // folder, which was synced after them; each layover file before its
    // rename, the folder after.
    const QString tmp = QStringLiteral("temp/tmp");
    EXPECT_EQ(syncs.mid(0, 5), QStringList({tmp, tmp, tmp, tmp, tmp}));
    const qsizetype journal = syncs.indexOf(QStringLiteral("tarvrestore.journal.new"));
    EXPECT_GE(journal, 5);
    EXPECT_LT(journal, syncs.indexOf(QStringLiteral("Data")));
    EXPECT_EQ(syncs.mid(syncs.size() - 2), QStringList({QStringLiteral("Layover/tmp"), QStringLiteral("Layover")}));
    // Nothing but the folders' files was written on the receiving side.
    for (const QString& f : AlleDateien(e.inst.dir.path()))
        EXPECT_FALSE(f.contains(QStringLiteral(".tarv-"))) << f.toStdString();
}

TEST_F(TransferEndToEndTest, AReceiverRefusingUploadsStopsTheSenderBeforeAnyImport)
{
    QDir(e.inst.ordner.Temp).removeRecursively();  // uploads cannot be stored
    auto c = Verbunden(e.port);
    TTransferSender s(*c, sender.ordner);
    try {
        s.Uebertrage();
        FAIL() << "the transfer reported success";
    } catch (const ETransferError& fehler) {
        EXPECT_TRUE(fehler.Message().contains(QStringLiteral("Daten.zip"))) << fehler.what();
    }
    EXPECT_EQ(s.Status(), 2);
    EXPECT_TRUE(e.status.filter(QStringLiteral("Import")).isEmpty());
    EXPECT_EQ(Lies(e.inst.ordner.Daten + QStringLiteral("/a.b")), "(fehlt)");
}

// A peer that greets, takes any log-in and then, on the command numbered
// aNach, drops the connection or stays silent.
class StummerEmpfaenger : public QObject {
public:
    StummerEmpfaenger(int aNach, bool aTrennen)
    {
        server.listen(kLokal, 0);
        connect(&server, &QTcpServer::newConnection, this, [this, aNach, aTrennen] {
            QTcpSocket* s = server.nextPendingConnection();
            s->write("220 hallo\r\n");
            connect(s, &QTcpSocket::readyRead, this, [this, s, aNach, aTrennen] {
                while (s->canReadLine()) {
                    s->readLine();
                    if (++befehle < aNach) {
                        s->write(befehle == 2 ? "230 ok\r\n" : "200 ok\r\n");
                    } else if (aTrennen) {
                        s->disconnectFromHost();
                        return;
                    }
                }
            });
        });
    }
    QTcpServer server;
    int befehle = 0;
};

TEST(TransferClientTest, ADroppedOrSilentReceiverEndsTheTransferWithAMessage)
{
    Installation inst;
    for (const bool trennen : {true, false}) {
        StummerEmpfaenger peer(4, trennen);  // USER, PASS, TYPE, then GETPATH
        TTransferClient c;
        c.SetTimeout(trennen ? 5000 : 300);
        c.Verbinde(QStringLiteral("127.0.0.1"), peer.server.serverPort());
        TTransferSender s(c, inst.ordner);
        try {
            s.Uebertrage();
            FAIL() << "the transfer reported success";
        } catch (const ETransferError& fehler) {
            EXPECT_EQ(fehler.Message(), trennen
                                            ? QStringLiteral("Verbindung getrennt")
                                            : QStringLiteral("Der Empfänger antwortet nicht (Zeitüberschreitung)."));
        }
        EXPECT_EQ(s.Status(), 0);
    }
}

TEST(TransferClientTest, NoReceiverAtTheAddressIsReported)
{
    QTcpServer frei;
    ASSERT_TRUE(frei.listen(kLokal, 0));
    const quint16 port = frei.serverPort();
    frei.close();  // nobody listens there now
    TTransferClient c;
    c.SetTimeout(5000);
    EXPECT_THROW(c.Verbinde(QStringLiteral("127.0.0.1"), port), ETransferError);
    EXPECT_FALSE(c.Verbunden());
}

}  // namespace

}  // namespace transferservertest
