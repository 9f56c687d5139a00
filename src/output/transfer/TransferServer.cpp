/*
 * An FTP-like receiver in two layers. TTransferSession turns one command line into a TFtpAntwort:
 * the reply text plus flags and any work for a data connection. It keeps the log-in and the
 * current virtual folder, and touches the disk only for temp-folder listings and sizes.
 * TTransferServer owns the listening socket and one TVerbindung per control connection. Lesen cuts
 * lines from the buffer, Behandle answers each one, and Ausfuehren carries out what the answer
 * asks. Timers end idle, unauthenticated and stalled connections, and refused log-ins are counted
 * per peer address towards a timed block.
 */
#include "TransferServer.h"

#include <QDir>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

namespace tarv::transfer {

namespace {

// Every reply line ends in CRLF.
QByteArray Zeile(const char* aText)
{
    return QByteArray(aText) + "\r\n";
}

QByteArray Zeile(const QString& aText)
{
    return aText.toUtf8() + "\r\n";
}

// A line longer than this is no command.
constexpr qsizetype kMaxZeile = 4096;

// A reply never shows the peer where this installation lies on the disk: each
// folder of the receiver in aText, in any spelling of its path, is given by
// the name the peer knows it by, and the folder that holds the Data folder
// (where the restore journal lies) by none; the deepest folders first, so
// that a folder inside another keeps its own name.
QString OhnePfade(QString aText, const TTransferOrdner& aOrdner)
{
    // Pairs of a path spelling and the folder word that replaces it in the text.
    std::vector<std::pair<QString, QString>> ersatz;
    const auto nimm = [&ersatz](const QString& aPfad, const QString& aName) {
        if (aPfad.isEmpty())
            return;
        // Each folder is taken in three spellings: as configured, made absolute against the
        // current directory and cleaned, and canonical. The canonical form is empty for a path
        // that does not exist. Trailing slashes are cut, and a form of one character such as "/"
        // is skipped, so the root is never replaced.
        for (QString form :
             {aPfad, QDir::cleanPath(QDir::current().absoluteFilePath(aPfad)), QFileInfo(aPfad).canonicalFilePath()}) {
            while (form.size() > 1 && form.endsWith(QLatin1Char('/')))
                form.chop(1);
            if (form.size() > 1)
                ersatz.emplace_back(form, aName);
        }
    };
    for (const TOrdner o : {TOrdner::Programm, TOrdner::Daten, TOrdner::Layover, TOrdner::Temp})
        nimm(aOrdner.Pfad(o), OrdnerName(o));
    // The Data folder's parent gets an empty name. Because the Data folder's own path is longer,
    // it is replaced first, so ".../Data/a.db" becomes "Daten/a.db" while ".../journal" becomes
    // "journal".
    if (!aOrdner.Daten.isEmpty())
        nimm(QFileInfo(QDir::cleanPath(QDir::current().absoluteFilePath(aOrdner.Daten))).absolutePath(), QString());
    // Longest first: with Temp inside Programm, "/p/Temp/x" becomes "Temp/x" rather than
    // "Programm/Temp/x".
    std::stable_sort(ersatz.begin(), ersatz.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [form, name] : ersatz) {
        // The form with its slash goes first, so the slash goes with the name, or vanishes when
        // the name is empty. The bare form then catches a path at the end of the text.
        aText.replace(form + QLatin1Char('/'), name.isEmpty() ? QString() : name + QLatin1Char('/'));
        aText.replace(form, name);
    }
    return aText;
}

}  // namespace

// ---- the commands -----------------------------------------------------------

TTransferSession::TTransferSession(const TTransferOrdner& aOrdner, TSessionHandler aHandler)
    : FOrdner(aOrdner), FHandler(std::move(aHandler))
{
}

// The root (Keiner) has no local folder, so it gives an empty path.
QString TTransferSession::Lokal(const TVirtuellerPfad& aPfad) const
{
    const QString ordner = FOrdner.Pfad(aPfad.Ordner);
    if (ordner.isEmpty())
        return QString();
    return aPfad.Datei.isEmpty() ? ordner : QDir(ordner).filePath(aPfad.Datei);
}

// Any std::exception thrown while handling becomes "500 Unknown Internal Error", the text
// PfadAusGetPath reads as no path.
TFtpAntwort TTransferSession::Behandle(const QByteArray& aZeile, const QDateTime& aJetzt)
{
    try {
        return Befehl(ParseFtpBefehl(aZeile), aJetzt);
    } catch (const std::exception&) {
        TFtpAntwort a;
        a.Text = Zeile("500 Unknown Internal Error");
        return a;
    }
}

TFtpAntwort TTransferSession::Befehl(const TFtpBefehl& b, const QDateTime& aJetzt)
{
    TFtpAntwort a;
    const QByteArray& w = b.Wort;
    // A new USER ends any log-in, so it needs a new PASS.
    if (w == "USER") {
        FBenutzer = b.Parameter;
        FAngemeldet = false;
        a.Text = Zeile("331 Password required");
        return a;
    }
    if (w == "PASS") {
        // Both names must match exactly. Each refusal counts on this session; reaching
        // kMaxAbweisungen marks the reply to close the connection. Abgewiesen lets the server hold
        // the reply back.
        FAngemeldet = FBenutzer == QLatin1String(kBenutzer) && b.Parameter == QLatin1String(kPasswort);
        a.Text = Zeile(FAngemeldet ? "230 Logged in" : "530 Login incorrect");
        if (!FAngemeldet) {
            a.Abgewiesen = true;
            a.Schliessen = ++FAbweisungen >= kMaxAbweisungen;
        }
        return a;
    }
    // QUIT and NOOP work before log-in; every command below this point needs it.
    if (w == "QUIT") {
        a.Text = Zeile("221 Goodbye");
        a.Schliessen = true;
        return a;
    }
    if (w == "NOOP") {
        a.Text = Zeile("200 OK");
        return a;
    }
    if (!FAngemeldet) {
        a.Text = Zeile("530 Not logged in");
        return a;
    }
    if (w == "SYST") {
        a.Text = Zeile("215 UNIX Type: L8");
    } else if (w == "TYPE" || w == "MODE" || w == "STRU") {
        a.Text = Zeile("200 OK");
    } else if (w == "PWD" || w == "XPWD") {
        // The reply is "/" followed by the folder word, or "/" alone at the root.
        a.Text = Zeile(QStringLiteral("257 \"/") + OrdnerName(FAktuell) + QStringLiteral("\""));
    } else if (w == "CWD" || w == "CDUP") {
        // Folders are one level deep, so CDUP always goes to the root. A path ending in a file,
        // such as "CWD Temp/x", is refused.
        const TVirtuellerPfad p =
            w == "CDUP" ? TVirtuellerPfad{true, TOrdner::Keiner, QString()} : LoesePfad(FAktuell, b.Parameter);
        if (!p.Ok || !p.Datei.isEmpty()) {
            a.Text = Zeile("550 No such folder");
        } else {
            FAktuell = p.Ordner;
            a.Text = Zeile("250 OK");
        }
    } else if (w == "PASV") {
        // Only marks the answer; Ausfuehren opens the listener and writes the 227 line.
        a.Daten = TFtpAntwort::Passiv;
    } else if (w == "LIST" || w == "NLST") {
        // A parameter starting with "-", such as "-la", counts as no path and lists the current
        // folder.
        const QString arg = b.Parameter.startsWith(QLatin1Char('-')) ? QString() : b.Parameter;
        const TVirtuellerPfad p = LoesePfad(FAktuell, arg);
        if (!p.Ok || !p.Datei.isEmpty()) {
            a.Text = Zeile("550 No such folder");
            return a;
        }
        a.Daten = TFtpAntwort::Liste;
        // Only the temp folder, where the peer's own uploads lie, shows its
        // files. The others are shown empty: a sender then sends all of its
        // files, and nobody learns what the installation holds.
        if (p.Ordner == TOrdner::Temp) {
            const QFileInfoList dateien =
                QDir(Lokal(p)).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Name);
            for (const QFileInfo& f : dateien)
                a.Listing += w == "LIST" ? ListenZeile(f, aJetzt) : f.fileName().toUtf8() + "\r\n";
        }
    } else if (w == "SIZE") {
        const TVirtuellerPfad p = LoesePfad(FAktuell, b.Parameter);
        // Only Temp reports sizes. An unresolvable path, a folder, a missing file or a symbolic
        // link all give "213 0".
        if (p.Ok && p.Ordner != TOrdner::Temp) {
            a.Text = Zeile("550 Sizes only in Temp");
            return a;
        }
        const QFileInfo f(p.Ok && !p.Datei.isEmpty() ? Lokal(p) : QString());
        const qint64 groesse = f.isFile() && !f.isSymLink() && f.isReadable() ? f.size() : 0;
        a.Text = Zeile(QByteArray("213 ") + QByteArray::number(groesse));
    } else if (w == "STOR") {
        const TVirtuellerPfad p = LoesePfad(FAktuell, b.Parameter);
        // Storing needs a folder and a bare file name; the root and a folder alone are refused.
        if (!p.Ok || p.Datei.isEmpty() || p.Ordner == TOrdner::Keiner) {
            a.Text = Zeile("553 File name not allowed");
            return a;
        }
        // A sender stores only into the temp folder; what it brings for the
        // other folders arrives packed and is unpacked by IMPORT.
        if (p.Ordner != TOrdner::Temp) {
            a.Text = Zeile("550 Uploads only into Temp");
            return a;
        }
        if (FHandler.Status)
            FHandler.Status(QStringLiteral("speichern: ") + b.Parameter);
        a.Daten = TFtpAntwort::Speichern;
        // This is the final name. The bytes go to a temporary file beside it, renamed only when
        // the upload completes.
        a.Datei = Lokal(p);
    } else if (w == "APPE" || w == "RETR" || w == "DELE" || w == "MKD" || w == "RMD" || w == "RNFR" || w == "RNTO") {
        // Other file operations get an explicit 502 rather than the unknown-command reply.
        a.Text = Zeile("502 Command not offered");
    } else if (w == "GETPATH") {
        const QString text = GetPathAntwort(b.ErstesFeld());
        if (FHandler.Status)
            FHandler.Status(QStringLiteral("Sende: ") + text);
        // A three-line reply: "203", the path line, then ".". Only the parameter's first TAB field
        // is read.
        a.Text = Zeile("203 Path follows") + Zeile(text) + Zeile(".");
    } else if (w == "RESET") {
        a.Text = Zeile("204 OK");
    } else if (w == "IMPORT") {
        return Import(b.ErstesFeld());
    } else {
        a.Text = Zeile("500 Unknown Command");
    }
    return a;
}

TFtpAntwort TTransferSession::Import(const QString& aArt)
{
    TFtpAntwort a;
    // "Ende" is answered 204, and its Ende flag makes the server stop listening.
    if (aArt == QLatin1String("Ende")) {
        if (FHandler.Status)
            FHandler.Status(QStringLiteral("Übertragung beendet"));
        a.Text = Zeile("204 OK");
        a.Ende = true;
        return a;
    }
    if (FHandler.Status)
        FHandler.Status(QStringLiteral("Import ") + aArt);
    const TOrdner ordner = OrdnerVonName(aArt);
    // Kinds other than Daten and Layover, or a session with no import handler, get 204 without any
    // work.
    if ((ordner != TOrdner::Daten && ordner != TOrdner::Layover) || !FHandler.Import) {
        a.Text = Zeile("204 OK");
        return a;
    }
    try {
        const QStringList fehler = FHandler.Import(ordner);
        // Refused entries are joined with "; " into one 451 line. Local paths are taken out of
        // this line and out of an exception's message. Other exceptions reach Behandle's 500.
        a.Text = fehler.isEmpty()
                     ? Zeile("204 OK")
                     : Zeile(QStringLiteral("451 ") + OhnePfade(fehler.join(QStringLiteral("; ")), FOrdner));
    } catch (const ETransferError& e) {
        a.Text = Zeile(QStringLiteral("451 ") + OhnePfade(e.Message(), FOrdner));
    }
    return a;
}

// ---- the sockets ------------------------------------------------------------

struct TTransferServer::TVerbindung {
    // One record per control connection, owned by FOffen. The QPointer members turn null when Qt
    // deletes the socket, listener or timer they point to.
    TVerbindung(const TTransferOrdner& aOrdner, const TSessionHandler& aHandler) : Session(aOrdner, aHandler) {}
    TTransferSession Session;
    QPointer<QTcpSocket> Steuer;
    QByteArray Puffer;
    QPointer<QTcpServer> Passiv;
    QPointer<QTcpSocket> Daten;
    TFtpAntwort Auftrag;  // the data connection's work, once "150" was sent
    // The upload's temporary file. It is removed with its object unless it was renamed into place.
    std::unique_ptr<QTemporaryFile> Ziel;
    qint64 Hochgeladen = 0;  // bytes of the upload into Ziel
    QPointer<QTimer> Uhr;
    QPointer<QTimer> Leerlauf;      // closes a silent control connection
    QPointer<QTimer> Anmeldung;     // closes a connection that has not logged in in time
    QPointer<QTimer> Verzoegerung;  // holds back the reply to a refused log-in
    bool Wartet = false;            // while it does, no further line is read
    bool Schliesst = false;         // the last reply is on its way: nothing more is read
    QString Adresse;                // the peer's
    // Set by Abbauen; once it is true, every callback that still holds the record returns early.
    bool Beendet = false;
};

TTransferServer::TTransferServer(const TTransferOrdner& aOrdner, TSessionHandler aHandler, QObject* aParent)
    : QObject(aParent), FOrdner(aOrdner), FHandler(std::move(aHandler))
{
    // The default binder listens and gives the error text, or an empty text on success; SetBinder
    // replaces it.
    FBinder = [](QTcpServer& s, const QHostAddress& a, quint16 p) {
        return s.listen(a, p) ? QString() : s.errorString();
    };
    // A monotonic clock that the refusal window and the blocks measure against.
    FUhr.start();
}

void TTransferServer::SetSperre(int aAnzahl, qint64 aFensterMs, qint64 aDauerMs)
{
    FSperrAnzahl = aAnzahl;
    FSperrFensterMs = aFensterMs;
    FSperrDauerMs = aDauerMs;
}

// Keeps the times of refusals per address within the window. With a count of 5 and a window of 60
// s, the fifth refusal inside a minute blocks the address for FSperrDauerMs and clears its
// history.
bool TTransferServer::ZaehleAbweisung(const QString& aAdresse)
{
    const qint64 jetzt = FUhr.elapsed();
    QList<qint64>& zeiten = FAbweisungen[aAdresse];
    zeiten << jetzt;
    // Times older than the window are dropped from the front, since they were added in order.
    while (!zeiten.isEmpty() && zeiten.first() < jetzt - FSperrFensterMs)
        zeiten.removeFirst();
    if (zeiten.size() < FSperrAnzahl)
        return false;
    FAbweisungen.remove(aAdresse);
    FGesperrtBis.insert(aAdresse, jetzt + FSperrDauerMs);
    return true;
}

bool TTransferServer::Gesperrt(const QString& aAdresse)
{
    const auto it = FGesperrtBis.find(aAdresse);
    if (it == FGesperrtBis.end())
        return false;
    // An expired block is erased when it is next looked up.
    if (FUhr.elapsed() < it.value())
        return true;
    FGesperrtBis.erase(it);
    return false;
}

TTransferServer::~TTransferServer()
{
    Stoppe();
}

void TTransferServer::SetBinder(TBinder aBinder)
{
    FBinder = std::move(aBinder);
}

bool TTransferServer::Laeuft() const
{
    return FServer && FServer->isListening();
}

quint16 TTransferServer::Port() const
{
    return Laeuft() ? FServer->serverPort() : 0;
}

// Tries port 21 first, then aErsatzPort on the same server object; a failure of both reports both
// errors. The port actually bound is returned, which matters when aErsatzPort is 0 and the system
// picks one.
quint16 TTransferServer::Starte(const QHostAddress& aAdresse, quint16 aErsatzPort)
{
    Stoppe();
    auto server = std::make_unique<QTcpServer>();
    const QString fehler21 = FBinder(*server, aAdresse, kFtpPort);
    if (!fehler21.isEmpty()) {
        const QString fehler = FBinder(*server, aAdresse, aErsatzPort);
        if (!fehler.isEmpty())
            throw ETransferError(QStringLiteral("Der Empfänger kann nicht gestartet werden (") + aAdresse.toString() +
                                 QStringLiteral("): Port 21: ") + fehler21 + QStringLiteral("; Port ") +
                                 QString::number(aErsatzPort) + QStringLiteral(": ") + fehler);
    }
    // Only a server that is listening is kept and connected to NeueVerbindung.
    FServer = std::move(server);
    connect(FServer.get(), &QTcpServer::newConnection, this, &TTransferServer::NeueVerbindung);
    emit ServerStatus(QStringLiteral("Empfänger bereit"));
    return FServer->serverPort();
}

void TTransferServer::Stoppe()
{
    // The connections first: they are children of the listening server and
    // must not call back while it takes them down.
    for (auto& v : FOffen) {
        Abbauen(v.get());
        if (v->Steuer) {
            // The socket's signals to this are cut before abort, so Getrennt does not run for a
            // record cleared just after.
            v->Steuer->disconnect(this);
            v->Steuer->abort();
            v->Steuer->deleteLater();
        }
    }
    FOffen.clear();
    NimmKeineMehrAn();
    FServer.reset();
    // The signal fires only when the count really changes.
    if (FVerbindungen != 0) {
        FVerbindungen = 0;
        emit VerbindungenGeaendert(0);
    }
}

void TTransferServer::NimmKeineMehrAn()
{
    // Only new connections stop; open ones carry on.
    if (FServer)
        FServer->close();
}

void TTransferServer::NeueVerbindung()
{
    // Every pending connection is handled in one call.
    while (FServer && FServer->hasPendingConnections()) {
        QTcpSocket* s = FServer->nextPendingConnection();
        const QString adresse = s->peerAddress().toString();
        const char* abweisung = nullptr;
        // A blocked address gets 421 and is closed before a record exists.
        if (Gesperrt(adresse)) {
            abweisung = "421 Too many refused log-ins, try later";
        } else if (BelegtePlaetze() >= FMaxVerbindungen) {
            // A connection that has not logged in holds no place against a
            // new one: strangers that connect and stay silent (or send NOOP)
            // never keep the sender out.
            if (TVerbindung* weicht = AeltesteNichtAngemeldete())
                Schliesse(weicht, "421 Too many connections");
            else
                abweisung = "421 Too many connections";
        }
        // Turned-away sockets get no record and do not change the count; they delete themselves
        // once disconnected.
        if (abweisung != nullptr) {
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            s->write(Zeile(abweisung));
            s->disconnectFromHost();
            continue;
        }
        // Each record holds its own session, so log-in and current folder are per connection.
        auto v = std::make_unique<TVerbindung>(FOrdner, FHandler);
        v->Steuer = s;
        v->Adresse = adresse;
        TVerbindung* roh = v.get();
        FOffen.push_back(std::move(v));
        // The lambdas capture the raw record. Getrennt and Stoppe cut the socket's signals before
        // the record goes, and each handler checks Beendet first.
        connect(s, &QTcpSocket::readyRead, this, [this, roh] { Lesen(roh); });
        connect(s, &QTcpSocket::disconnected, this, [this, roh] { Getrennt(roh); });
        auto* leerlauf = new QTimer(this);
        leerlauf->setSingleShot(true);
        // Fires when no line arrived within FLeerlaufMs; Lesen restarts it.
        connect(leerlauf, &QTimer::timeout, this, [this, roh] { Schliesse(roh, "421 Idle time-out"); });
        roh->Leerlauf = leerlauf;
        Leerlauf(roh, true);
        auto* anmeldung = new QTimer(this);
        anmeldung->setSingleShot(true);
        // Fires once. A connection that has logged in by then is left alone.
        connect(anmeldung, &QTimer::timeout, this, [this, roh] {
            if (!roh->Session.Angemeldet())
                Schliesse(roh, "421 Login time-out");
        });
        roh->Anmeldung = anmeldung;
        anmeldung->start(FAnmeldeFristMs);
        ++FVerbindungen;
        emit VerbindungenGeaendert(FVerbindungen);
        // The greeting is written only after the record and timers are set up.
        s->write(Zeile("220 Tarvolin transfer"));
    }
}

void TTransferServer::Schliesse(TVerbindung* v, const char* aText)
{
    // Connections already ended or closing are skipped, so the 421 line is written once.
    if (v->Beendet || !v->Steuer || v->Schliesst)
        return;
    v->Schliesst = true;
    // Buffered lines are dropped, so no command runs after the closing reply.
    v->Puffer.clear();
    v->Steuer->write(Zeile(aText));
    v->Steuer->disconnectFromHost();
}

// Connections that are closing no longer count, so their place is free at once.
int TTransferServer::BelegtePlaetze() const
{
    int n = 0;
    for (const auto& v : FOffen)
        if (!v->Beendet && !v->Schliesst)
            ++n;
    return n;
}

TTransferServer::TVerbindung* TTransferServer::AeltesteNichtAngemeldete()
{
    // FOffen keeps arrival order, so the first match is the oldest.
    for (const auto& v : FOffen)
        if (!v->Beendet && v->Steuer && !v->Schliesst && !v->Session.Angemeldet())
            return v.get();
    return nullptr;
}

void TTransferServer::Leerlauf(TVerbindung* v, bool aLaeuft)
{
    if (!v->Leerlauf)
        return;
    // Starting a running timer restarts it, so every call with true grants a full FLeerlaufMs
    // again.
    if (aLaeuft)
        v->Leerlauf->start(FLeerlaufMs);
    else
        v->Leerlauf->stop();
}

// Stops the transfer timer, aborts the data socket and closes the passive listener. deleteLater is
// used because the caller may be running inside one of their signals.
void TTransferServer::SchliesseDaten(TVerbindung* v)
{
    if (v->Uhr) {
        v->Uhr->stop();
        v->Uhr->deleteLater();
    }
    if (v->Daten) {
        v->Daten->disconnect(this);
        v->Daten->abort();
        v->Daten->deleteLater();
    }
    if (v->Passiv) {
        v->Passiv->disconnect(this);
        v->Passiv->close();
        v->Passiv->deleteLater();
    }
}

void TTransferServer::Abbauen(TVerbindung* v)
{
    // Nothing that still knows the record may call back once it is gone.
    v->Beendet = true;
    SchliesseDaten(v);
    // The transfer timer (Uhr) is already handled by SchliesseDaten.
    for (QTimer* uhr : {v->Leerlauf.data(), v->Verzoegerung.data(), v->Anmeldung.data()})
        if (uhr) {
            uhr->stop();
            uhr->deleteLater();
        }
}

void TTransferServer::Getrennt(TVerbindung* v)
{
    // Runs at most once per record; the counter falls by exactly one.
    if (v->Beendet)
        return;
    Abbauen(v);
    if (v->Steuer) {
        v->Steuer->disconnect(this);
        v->Steuer->deleteLater();
    }
    --FVerbindungen;
    emit VerbindungenGeaendert(FVerbindungen);
    // The record goes once the signal that brought us here has returned.
    QTimer::singleShot(0, this, [this, v] {
        for (auto it = FOffen.begin(); it != FOffen.end(); ++it)
            if (it->get() == v) {
                FOffen.erase(it);
                break;
            }
    });
}

void TTransferServer::Lesen(TVerbindung* v)
{
    if (v->Beendet || !v->Steuer)
        return;
    // Input is read out even when it is going to be discarded.
    v->Puffer += v->Steuer->readAll();
    if (v->Schliesst) {
        v->Puffer.clear();
        return;
    }
    // A block raised by another connection from the same address also ends this one at its next
    // input.
    if (Gesperrt(v->Adresse)) {
        Schliesse(v, "421 Too many refused log-ins, try later");
        return;
    }
    if (v->Wartet) {
        // Lines sent while a refused log-in's reply is held back wait for it.
        if (v->Puffer.size() > kMaxZeile)
            v->Steuer->abort();
        return;
    }
    // The idle timer is restarted only when no transfer is running; during one, the data timer
    // governs.
    if (v->Auftrag.Daten == TFtpAntwort::Keine)
        Leerlauf(v, true);
    for (;;) {
        // Lines end at LF; a CR before it is cut by ParseFtpBefehl.
        const qsizetype ende = v->Puffer.indexOf('\n');
        if (ende < 0) {
            // An unfinished line over 4096 bytes closes the connection.
            if (v->Puffer.size() > kMaxZeile)
                Schliesse(v, "500 Line too long");
            return;
        }
        const QByteArray zeile = v->Puffer.left(ende + 1);
        v->Puffer.remove(0, ende + 1);
        Ausfuehren(v, v->Session.Behandle(zeile, QDateTime::currentDateTime()));
        // After an answer that started a wait or a close, the remaining lines stay in the buffer;
        // the delayed reply calls Lesen again for them.
        if (v->Beendet || !v->Steuer || v->Wartet || v->Schliesst)
            return;
    }
}

void TTransferServer::Antworte(TVerbindung* v, const TFtpAntwort& a)
{
    v->Steuer->write(a.Text);
    // The reply is written before the close, so the peer receives it.
    if (a.Schliessen) {
        v->Schliesst = true;
        v->Steuer->disconnectFromHost();
    }
    // Ende stops new connections but keeps this one and the others that are already open.
    if (a.Ende) {
        NimmKeineMehrAn();
        emit ServerStatus(QStringLiteral("Empfänger angehalten"));
        emit UebertragungBeendet();
    }
}

void TTransferServer::Ausfuehren(TVerbindung* v, const TFtpAntwort& a)
{
    QTcpSocket* steuer = v->Steuer;
    if (a.Daten == TFtpAntwort::Passiv) {
        // One transfer per connection at a time.
        if (v->Auftrag.Daten != TFtpAntwort::Keine) {
            steuer->write(Zeile("425 A transfer is under way"));
            return;
        }
        // A second PASV replaces any earlier listener and data socket.
        if (v->Passiv) {
            v->Passiv->disconnect(this);
            v->Passiv->close();
            v->Passiv->deleteLater();
        }
        if (v->Daten) {
            v->Daten->disconnect(this);
            v->Daten->abort();
            v->Daten->deleteLater();
        }
        const QHostAddress hier = steuer->localAddress();
        bool ipv4 = false;
        const quint32 ip = hier.toIPv4Address(&ipv4);
        auto* passiv = new QTcpServer(this);
        // The 227 format carries four address bytes, so only IPv4 works. The listener uses the
        // control connection's local address and a port the system picks.
        if (!ipv4 || !passiv->listen(hier, 0)) {
            delete passiv;
            steuer->write(Zeile("425 Cannot open data connection"));
            return;
        }
        v->Passiv = passiv;
        connect(passiv, &QTcpServer::newConnection, this, [this, v, passiv] {
            while (passiv->hasPendingConnections()) {
                QTcpSocket* d = passiv->nextPendingConnection();
                // Only the peer of this connection may bring its data.
                if (v->Beendet || !v->Steuer || d->peerAddress() != v->Steuer->peerAddress() || v->Daten) {
                    d->abort();
                    d->deleteLater();
                    continue;
                }
                v->Daten = d;
                // Reparented to this, so the socket outlives the listener's later deletion.
                d->setParent(this);
                DatenBereit(v);
            }
        });
        const quint16 port = passiv->serverPort();
        steuer->write(Zeile(QStringLiteral("227 Entering Passive Mode (%1,%2,%3,%4,%5,%6)")
                                .arg(ip >> 24)
                                .arg((ip >> 16) & 0xff)
                                .arg((ip >> 8) & 0xff)
                                .arg(ip & 0xff)
                                .arg(port >> 8)
                                .arg(port & 0xff)));
        return;
    }
    if (a.Daten == TFtpAntwort::Liste || a.Daten == TFtpAntwort::Speichern) {
        // LIST and STOR need a PASV listener and no transfer already under way.
        if (!v->Passiv || v->Auftrag.Daten != TFtpAntwort::Keine) {
            steuer->write(Zeile("425 Use PASV first"));
            return;
        }
        if (a.Daten == TFtpAntwort::Speichern) {
            // The temporary file lies in the target folder, so the final rename stays on one file
            // system. Its name carries the upload prefix, so a leftover is found by
            // EntferneUnterbrocheneImporte.
            auto ziel = std::make_unique<QTemporaryFile>(QFileInfo(a.Datei).absolutePath() + QLatin1Char('/') +
                                                         QLatin1String(kUploadVorsilbe) + QStringLiteral("XXXXXX"));
            if (!ziel->open()) {
                steuer->write(Zeile(QStringLiteral("550 Cannot store: ") + ziel->errorString()));
                return;
            }
            v->Ziel = std::move(ziel);
            v->Hochgeladen = 0;
        }
        Leerlauf(v, false);  // the data connection has its own time-out
        v->Auftrag = a;
        steuer->write(Zeile("150 Opening data connection"));
        auto* uhr = new QTimer(this);
        uhr->setSingleShot(true);
        // With no progress within FDatenTimeoutMs, the transfer ends with 425; each upload block
        // restarts the timer.
        connect(uhr, &QTimer::timeout, this, [this, v] { DatenEnde(v, Zeile("425 Data connection timed out")); });
        uhr->start(FDatenTimeoutMs);
        v->Uhr = uhr;
        // The data connection may have arrived before LIST or STOR; otherwise the listener's
        // callback starts the work.
        DatenBereit(v);
        return;
    }
    if (a.Abgewiesen) {
        // Guessing costs time: the reply is held back, the connection ends
        // after a few refusals, and an address that keeps trying is turned away.
        TFtpAntwort spaeter = a;
        // When this refusal blocks the address, the delayed reply also closes the connection.
        if (ZaehleAbweisung(v->Adresse))
            spaeter.Schliessen = true;
        emit AnmeldungAbgewiesen(v->Adresse);
        // A slot of the signal may have ended the connection.
        if (v->Beendet || !v->Steuer)
            return;
        // Wartet keeps Lesen from running further lines until the reply is out.
        v->Wartet = true;
        auto* uhr = new QTimer(this);
        uhr->setSingleShot(true);
        connect(uhr, &QTimer::timeout, this, [this, v, spaeter] {
            if (v->Verzoegerung)
                v->Verzoegerung->deleteLater();
            v->Wartet = false;
            if (v->Beendet || !v->Steuer)
                return;
            // The reply goes out only after the delay; without a close, lines that came in
            // meanwhile are then handled.
            Antworte(v, spaeter);
            if (!spaeter.Schliessen)
                Lesen(v);  // what came meanwhile
        });
        v->Verzoegerung = uhr;
        uhr->start(FVerzoegerungMs);
        return;
    }
    Antworte(v, a);
}

void TTransferServer::DatenBereit(TVerbindung* v)
{
    QTcpSocket* d = v->Daten;
    // The work starts only when both the order and the data socket exist, whichever came second.
    if (!d || v->Auftrag.Daten == TFtpAntwort::Keine)
        return;
    if (v->Auftrag.Daten == TFtpAntwort::Liste) {
        // A listing is written whole and the socket closed; 226 follows the disconnect, or comes
        // at once if the socket is already unconnected. DatenEnde's guard lets only one reply
        // through.
        d->write(v->Auftrag.Listing);
        connect(d, &QTcpSocket::disconnected, this, [this, v] { DatenEnde(v, Zeile("226 Transfer complete")); });
        d->disconnectFromHost();
        if (d->state() == QAbstractSocket::UnconnectedState)
            DatenEnde(v, Zeile("226 Transfer complete"));
        return;
    }
    // Counts every byte received. Passing FMaxUpload ends with 552, a short write ends with 451,
    // and otherwise the data timer restarts.
    const auto schreiben = [this, v] {
        if (!v->Daten || !v->Ziel)
            return;
        const QByteArray block = v->Daten->readAll();
        v->Hochgeladen += block.size();
        if (v->Hochgeladen > FMaxUpload)
            DatenEnde(v, Zeile("552 Upload too large"));
        else if (v->Ziel->write(block) != block.size())
            DatenEnde(v, Zeile("451 Write error"));
        else if (v->Uhr)
            v->Uhr->start(FDatenTimeoutMs);
    };
    connect(d, &QTcpSocket::readyRead, this, schreiben);
    connect(d, &QTcpSocket::disconnected, this, [this, v, schreiben] {
        // The last bytes are read before finishing. When DatenEnde already ran and dropped Ziel,
        // nothing more is done.
        schreiben();
        if (!v->Ziel)
            return;
        QByteArray antwort = Zeile("226 Transfer complete");
        // Flushed, closed, then renamed over the final name; a rename error's text becomes the 451
        // reply.
        if (!v->Ziel->flush()) {
            antwort = Zeile("451 Write error");
        } else {
            v->Ziel->close();
            std::error_code fehler;
            std::filesystem::rename(v->Ziel->fileName().toStdString(), v->Auftrag.Datei.toStdString(), fehler);
            if (fehler)
                antwort = Zeile(QStringLiteral("451 ") + QString::fromStdString(fehler.message()));
            else
                v->Ziel->setAutoRemove(false);  // it has its name now
        }
        DatenEnde(v, antwort);
    });
    // Bytes that arrived before the handlers were connected are read now. A socket that has
    // already closed gets disconnected emitted by hand, so the finish still runs.
    schreiben();
    if (d->state() == QAbstractSocket::UnconnectedState)
        emit d->disconnected();
}

void TTransferServer::DatenEnde(TVerbindung* v, const QByteArray& aAntwort)
{
    // Runs once per transfer: the order is cleared first, so a second call returns here.
    if (v->Auftrag.Daten == TFtpAntwort::Keine)
        return;
    v->Auftrag = TFtpAntwort();
    v->Ziel.reset();  // an unfinished upload is removed
    SchliesseDaten(v);
    // The reply is written only while the control connection is still there; its idle timer is
    // then running again.
    if (v->Steuer && !v->Beendet) {
        v->Steuer->write(aAntwort);
        Leerlauf(v, true);
    }
}

}  // namespace tarv::transfer
