/*
 * Builds and drives the receiving side of a transfer. The dialog owns a TTransferServer whose
 * session handler writes into the left status label and runs imports through Importiere; the
 * server's signals update the connection count, the right status, the error list and the
 * Start/Stop state. FormActivate and FormDeactivate bracket a session: activation closes both
 * databases, clears old errors and starts the server, and deactivation stops it, takes over the
 * settings, reopens the databases and asks the views to reload. FAktiv makes repeated calls of
 * either do nothing. One instance is kept in a guarded pointer and reused by ShowFormEmpfaenger.
 */
#include "FormEmpfaenger.h"

#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DMComm.h"
#include "DMPriv.h"
#include "MessagesBase.h"
#include "ModelAktuell.h"
#include "TransferReceiver.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QLabel>
#include <QListWidget>
#include <QNetworkInterface>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tarv::transfer;

namespace {

// Guarded pointer: it turns null by itself when the dialog is deleted, so ShowFormEmpfaenger
// builds a new one after FreeFormEmpfaenger.
QPointer<TFormEmpfaenger> gFormEmpfaenger;

// The four program folders in the order the transfer code takes them, read from the folder globals
// each time this is called.
TTransferOrdner ProgrammOrdner()
{
    return {ProgDir, DataDir, LayoverDir, TempDir};
}

}  // namespace

TFormEmpfaenger::TFormEmpfaenger(QWidget* parent, TTransferServer::TBinder aBinder) : TTransferDialog(parent)
{
    setObjectName(QStringLiteral("FormEmpfaenger"));
    setWindowTitle(QStringLiteral("Empfänger"));
    // Both callbacks capture this, so they are only valid while the dialog and the FServer it owns
    // exist.
    TSessionHandler handler;
    handler.Status = [this](const QString& aText) {
        FStatusLinks->setText(aText);
        // repaint draws at once instead of waiting for the event loop, so the text shows even
        // during long work on this thread.
        FStatusLinks->repaint();
    };
    handler.Import = [this](TOrdner aArt) { return Importiere(aArt); };
    FServer = std::make_unique<TTransferServer>(ProgrammOrdner(), handler);
    // Without a binder the server keeps its own way of binding.
    if (aBinder)
        FServer->SetBinder(std::move(aBinder));

    auto* main = new QVBoxLayout(this);
    auto* zeile1 = new QHBoxLayout();
    zeile1->addWidget(new QLabel(QStringLiteral("Empfänger gestartet :"), this));
    FStartzeit = new QLabel(this);
    FStartzeit->setObjectName(QStringLiteral("Startzeit"));
    zeile1->addWidget(FStartzeit, 1);
    zeile1->addWidget(new QLabel(QStringLiteral("Verbindungen :"), this));
    FVerbindungen = new QLabel(QStringLiteral("0"), this);
    FVerbindungen->setObjectName(QStringLiteral("Verbindungen"));
    zeile1->addWidget(FVerbindungen);
    main->addLayout(zeile1);

    auto* zeile2 = new QHBoxLayout();
    zeile2->addWidget(new QLabel(QStringLiteral("IP-Adresse : "), this));
    FComboIPAddress = new QComboBox(this);
    FComboIPAddress->setObjectName(QStringLiteral("comboIPAddress"));
    zeile2->addWidget(FComboIPAddress);
    FHostname = new QLabel(this);
    FHostname->setObjectName(QStringLiteral("Hostname"));
    zeile2->addWidget(FHostname, 1);
    main->addLayout(zeile2);
    // While it listens, the address to type on the sender, large, and a warning:
    // the account is the same in every installation.
    FAdresse = new QLabel(this);
    FAdresse->setObjectName(QStringLiteral("Adresse"));
    FAdresse->setAlignment(Qt::AlignCenter);
    FAdresse->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont gross = FAdresse->font();
    gross.setPointSizeF(gross.pointSizeF() * 2);
    gross.setBold(true);
    FAdresse->setFont(gross);
    main->addWidget(FAdresse);
    FHinweis = new QLabel(QStringLiteral("Empfänger aktiv – nur im eigenen Netz verwenden"), this);
    FHinweis->setObjectName(QStringLiteral("Hinweis"));
    FHinweis->setAlignment(Qt::AlignCenter);
    QFont fett = FHinweis->font();
    fett.setBold(true);
    FHinweis->setFont(fett);
    FHinweis->hide();
    main->addWidget(FHinweis);

    auto* knoepfe = new QHBoxLayout();
    FBtnStart = new QPushButton(QStringLiteral("Start"), this);
    FBtnStart->setObjectName(QStringLiteral("btnStart"));
    knoepfe->addWidget(FBtnStart);
    knoepfe->addStretch(1);
    auto* schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    schliessen->setObjectName(QStringLiteral("btnClose"));
    knoepfe->addWidget(schliessen);
    main->addLayout(knoepfe);

    FFortschritt = new QProgressBar(this);
    FFortschritt->setObjectName(QStringLiteral("Fortschritt"));
    FFortschritt->hide();
    main->addWidget(FFortschritt);
    auto* status = new QHBoxLayout();
    FStatusLinks = new QLabel(this);
    FStatusLinks->setObjectName(QStringLiteral("StatusLinks"));
    FStatusRechts = new QLabel(this);
    FStatusRechts->setObjectName(QStringLiteral("StatusRechts"));
    status->addWidget(FStatusLinks, 1);
    status->addWidget(FStatusRechts, 1);
    main->addLayout(status);
    FFehler = new QListWidget(this);
    FFehler->setObjectName(QStringLiteral("Fehlerliste"));
    FFehler->hide();
    main->addWidget(FFehler);

    connect(FBtnStart, &QPushButton::clicked, this, &TFormEmpfaenger::BtnStartClick);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::reject);
    // The server reports the number of open connections, and the label follows each change.
    connect(FServer.get(), &TTransferServer::VerbindungenGeaendert, this,
            [this](int n) { FVerbindungen->setText(QString::number(n)); });
    connect(FServer.get(), &TTransferServer::ServerStatus, FStatusRechts, &QLabel::setText);
    connect(FServer.get(), &TTransferServer::AnmeldungAbgewiesen, this,
            [this](const QString& aAdresse) { ZeigeFehler({QStringLiteral("Anmeldung abgewiesen von ") + aAdresse}); });
    // The transfer is over: nobody else gets in until "Start" is pressed.
    connect(FServer.get(), &TTransferServer::UebertragungBeendet, this, [this] {
        FStartzeit->setText(QString());
        ZeigeZustand();
    });

    // The computer's own addresses; the loopback one last (both ends on one computer).
    QStringList adressen;
    QStringList schleife;
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            (a.isLoopback() ? schleife : adressen) << a.toString();
    FComboIPAddress->addItems(adressen + schleife);
    // The index is set before the change signal is connected, so this first choice does not call
    // ComboIPAddressChange.
    FComboIPAddress->setCurrentIndex(0);
    FHostname->setText(QHostInfo::localHostName());
    connect(FComboIPAddress, &QComboBox::currentIndexChanged, this, &TFormEmpfaenger::ComboIPAddressChange);
    resize(520, 240);
    // The layover scanner brings the layover store up to date.
    MessageManager().SendMessage(this, new TLayoverMessage(ly_Check, QString()));
}

// Same teardown as losing activation; it does nothing if the window never became active.
TFormEmpfaenger::~TFormEmpfaenger()
{
    FormDeactivate();
}

QString TFormEmpfaenger::Adresse() const
{
    return FAdresse->text();
}

QStringList TFormEmpfaenger::Fehler() const
{
    return Zeilen(FFehler);
}

QString TFormEmpfaenger::StatusLinks() const
{
    return FStatusLinks->text();
}

QString TFormEmpfaenger::StatusRechts() const
{
    return FStatusRechts->text();
}

void TFormEmpfaenger::Starte()
{
    // The address is read from the combo each time, so a restart from ComboIPAddressChange uses
    // the newly chosen entry.
    const QHostAddress adresse(FComboIPAddress->currentText());
    try {
        // The configured port is clamped before narrowing, e.g. 70000 becomes 65535 and -1 becomes
        // 0; the label then shows the port the server returns, not the requested one.
        const quint16 port = FServer->Starte(adresse, static_cast<quint16>(qBound(0, Settings::Sync::Port, 65535)));
        FAdresse->setText(adresse.toString() + QLatin1Char(':') + QString::number(port));
        FStartzeit->setText(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    } catch (const ETransferError& e) {
        // A failed start leaves the address and start time empty and puts the reason into the
        // right status; ZeigeZustand then shows "Start" again.
        FAdresse->setText(QString());
        FStartzeit->setText(QString());
        FStatusRechts->setText(e.Message());
    }
    ZeigeZustand();
}

void TFormEmpfaenger::Stoppe()
{
    FServer->Stoppe();
    FStartzeit->setText(QString());
    FAdresse->setText(QString());
    ZeigeZustand();
}

// Button text, warning and address all derive from whether the server runs, so every path that can
// change that ends by calling this.
void TFormEmpfaenger::ZeigeZustand()
{
    const bool laeuft = FServer->Laeuft();
    FBtnStart->setText(laeuft ? QStringLiteral("Stop") : QStringLiteral("Start"));
    FHinweis->setVisible(laeuft);
    // This also covers the end of a transfer, where the signal handler only clears the start time.
    if (!laeuft)
        FAdresse->setText(QString());
}

void TFormEmpfaenger::ZeigeFehler(const QStringList& aZeilen)
{
    FFehler->addItems(aZeilen);
    FFehler->scrollToBottom();
    FFehler->show();
    // Grows the window to 280 pixels high to make room for the list; FormActivate shrinks it back
    // to 240.
    resize(width(), 280);
}

bool TFormEmpfaenger::HinweisSichtbar() const
{
    // isHidden rather than isVisible, so the answer does not depend on whether the dialog itself
    // is on screen.
    return !FHinweis->isHidden();
}

// Pending edits are saved first, then both databases are disconnected, and only after that does
// the server start listening.
void TFormEmpfaenger::FormActivate()
{
    if (FAktiv)
        return;
    FAktiv = true;
    FStatusLinks->setText(QString());
    // Views with unsaved edits save them before the files may be replaced.
    MessageManager().SendMessage(this, new TCheckUpdatesPending(GAktuell().AktDay()));
    if (DataPriv)
        DataPriv->SetConnected(false);
    if (Datacom)
        Datacom->SetConnected(false);
    FVerbindungen->setText(QStringLiteral("0"));
    FFehler->clear();
    FFehler->hide();
    resize(width(), 240);
    Starte();
}

// The server stops before the settings are taken over. Each failure is collected instead of
// thrown, so the databases still reopen and the views still reload when the settings fail, and all
// problems are shown together at the end.
void TFormEmpfaenger::FormDeactivate()
{
    if (!FAktiv)
        return;
    FAktiv = false;
    Stoppe();
    QString problem;
    try {
        UebernimmEinstellungen(ProgrammOrdner());
    } catch (const std::exception& e) {
        problem = QString::fromUtf8(e.what());
    }
    try {
        if (Datacom)
            Datacom->SetConnected(true);
        if (DataPriv && !DataPriv->Connected())
            DataPriv->connectdatabase();
    } catch (const std::exception& e) {
        // Example: a settings failure "A" and a reconnect failure "B" are shown as "A" and "B" on
        // two lines.
        problem += (problem.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromUtf8(e.what());
    }
    MessageManager().SendMessage(this, new TReloadMessage(GAktuell().AktDay()));
    if (!problem.isEmpty())
        ShowInfo(problem, QStringLiteral("Empfänger"));
}

void TFormEmpfaenger::BtnStartClick()
{
    // The temp folder is emptied on both Start and Stop.
    ClearTempDir();
    if (FServer->Laeuft()) {
        Stoppe();
    } else {
        Starte();
        // Old error lines are dropped on a new start; the list itself stays shown if it was.
        FFehler->clear();
    }
}

// Acts only while the server runs; when stopped, the next Starte simply reads the new entry.
void TFormEmpfaenger::ComboIPAddressChange()
{
    if (FServer->Laeuft())
        Starte();
}

// Called through the session handler when an archive arrives. It runs the import on this thread
// with a percentage bar, shows any error lines and also returns them to the server.
QStringList TFormEmpfaenger::Importiere(TOrdner aArt)
{
    FFortschritt->setValue(0);
    FFortschritt->show();
    QStringList fehler;
    try {
        fehler = ImportiereArchiv(ProgrammOrdner(), aArt, [this](const QString& aName, int aNr, int aVon) {
            FStatusRechts->setText(aName);
            // Percent of parts done: part 3 of 12 gives 25; a total of 0 shows 100 instead of
            // dividing by zero.
            FFortschritt->setValue(aVon > 0 ? aNr * 100 / aVon : 100);
            FFortschritt->repaint();
            FStatusRechts->repaint();
        });
    } catch (const ETransferError& e) {
        // An ETransferError becomes one more error line, so the caller gets a list; other
        // exceptions pass through.
        fehler << e.Message();
    }
    FFortschritt->hide();
    FStatusRechts->setText(QString());
    if (!fehler.isEmpty())
        ZeigeFehler(fehler);
    return fehler;
}

// The owner counts only on first use; exec blocks until the dialog closes.
void ShowFormEmpfaenger(QWidget* aOwner)
{
    if (!gFormEmpfaenger)
        gFormEmpfaenger = new TFormEmpfaenger(aOwner);
    gFormEmpfaenger->exec();
}

void FreeFormEmpfaenger()
{
    // Deleting a null pointer does nothing, so a call before any Show or a second call has no
    // effect.
    delete gFormEmpfaenger.data();
}
