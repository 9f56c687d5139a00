/*
 * Drives the sending side of a transfer. The dialog owns a TTransferClient, connects it to the
 * typed address and, on "Übertragung starten", hands it to a TTransferSender that runs the whole
 * transfer inside the click while its callbacks update the status line, file list and bars.
 * FormActivate closes both databases and fills the address fields from the settings;
 * FormDeactivate disconnects, reopens the databases and asks the views to reload. FAktiv stops
 * either from repeating, and FLaeuft blocks a second start, closing and the deactivation. One
 * instance is kept and reused by ShowFormsender.
 */
#include "FormSender.h"

#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DMComm.h"
#include "DMPriv.h"
#include "MessagesBase.h"
#include "ModelAktuell.h"
#include "TransferSender.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkInterface>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tarv::transfer;

namespace {

// Guarded pointer: it becomes null when the dialog is deleted, so the next Show builds a new one.
QPointer<TFormsender> gFormsender;

}  // namespace

// The client exists from construction on, so Verbindungszustand and the Getrennt connection can
// use it before any connect.
TFormsender::TFormsender(QWidget* parent) : TTransferDialog(parent), FClient(std::make_unique<TTransferClient>())
{
    setObjectName(QStringLiteral("Formsender"));
    setWindowTitle(QStringLiteral("Sender"));
    auto* main = new QVBoxLayout(this);
    auto* zeile1 = new QHBoxLayout();
    zeile1->addWidget(new QLabel(QStringLiteral("Dieser Rechner"), this));
    FComboEigeneIP = new QComboBox(this);
    FComboEigeneIP->setObjectName(QStringLiteral("ComboEigeneIP"));
    zeile1->addWidget(FComboEigeneIP, 1);
    main->addLayout(zeile1);
    auto* zeile2 = new QHBoxLayout();
    zeile2->addWidget(new QLabel(QStringLiteral("Ziel Rechner"), this));
    FIPEdit = new QLineEdit(this);
    FIPEdit->setObjectName(QStringLiteral("IPEdit"));
    FIPEdit->setPlaceholderText(QStringLiteral("192.168.1.2 oder 192.168.1.2:2121"));
    zeile2->addWidget(FIPEdit, 1);
    FBtnVerbinden = new QPushButton(QStringLiteral("Verbinden"), this);
    FBtnVerbinden->setObjectName(QStringLiteral("btnVerbinden"));
    zeile2->addWidget(FBtnVerbinden);
    FZustand = new QLabel(QStringLiteral("nicht verbunden"), this);
    FZustand->setObjectName(QStringLiteral("Zustand"));
    zeile2->addWidget(FZustand);
    main->addLayout(zeile2);
    FListe = new QListWidget(this);
    FListe->setObjectName(QStringLiteral("Dateiliste"));
    main->addWidget(FListe, 1);
    FDateiBar = new QProgressBar(this);
    FGesamtBar = new QProgressBar(this);
    FWarteBar = new QProgressBar(this);
    FWarteBar->setRange(0, 0);  // runs while the receiver unpacks
    // All three bars start hidden; SetStatus decides which ones show.
    for (QProgressBar* b : {FDateiBar, FGesamtBar, FWarteBar}) {
        b->hide();
        main->addWidget(b);
    }
    FStatusLine = new QLabel(this);
    FStatusLine->setObjectName(QStringLiteral("StatusLine"));
    main->addWidget(FStatusLine);
    auto* knoepfe = new QHBoxLayout();
    FBtnStart = new QPushButton(QStringLiteral("Übertragung starten"), this);
    FBtnStart->setObjectName(QStringLiteral("btnStart"));
    // Stays disabled until Verbindungszustand sees a connection.
    FBtnStart->setEnabled(false);
    knoepfe->addWidget(FBtnStart);
    knoepfe->addStretch(1);
    auto* schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    schliessen->setObjectName(QStringLiteral("btnClose"));
    knoepfe->addWidget(schliessen);
    main->addLayout(knoepfe);

    connect(FIPEdit, &QLineEdit::editingFinished, this, &TFormsender::IPEditoldExit);
    connect(FBtnVerbinden, &QPushButton::clicked, this, &TFormsender::BtnVerbindenClick);
    connect(FBtnStart, &QPushButton::clicked, this, &TFormsender::BtnStartClick);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::reject);
    // When the client reports a drop, the labels and buttons follow.
    connect(FClient.get(), &TTransferClient::Getrennt, this, &TFormsender::Verbindungszustand);
    resize(560, 420);
}

TFormsender::~TFormsender()
{
    // Same teardown as losing activation; it is skipped if the window is not active or a transfer
    // is running.
    FormDeactivate();
}

QString TFormsender::StatusLine() const
{
    return FStatusLine->text();
}

QStringList TFormsender::Dateien() const
{
    return Zeilen(FListe);
}

void TFormsender::FormActivate()
{
    if (FAktiv)
        return;
    FAktiv = true;
    FWarteBar->hide();
    // The layover check and the save of pending edits come before both databases are disconnected.
    MessageManager().SendMessage(this, new TLayoverMessage(ly_Check, QString()));
    MessageManager().SendMessage(this, new TCheckUpdatesPending(GAktuell().AktDay()));
    if (DataPriv)
        DataPriv->SetConnected(false);
    if (Datacom)
        Datacom->SetConnected(false);
    FIPEdit->setText(Settings::Sync::IP);
    FComboEigeneIP->clear();
    QStringList adressen;
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            adressen << a.toString();
    FComboEigeneIP->addItems(adressen);
    // Reselects the saved own address; if it is no longer present, indexOf gives -1 and the first
    // entry is taken.
    const int gewaehlt = static_cast<int>(adressen.indexOf(Settings::Sync::SenderIP));
    FComboEigeneIP->setCurrentIndex(gewaehlt >= 0 ? gewaehlt : 0);
}

void TFormsender::FormDeactivate()
{
    // While a transfer runs, the connection and the closed databases stay as they are, and FAktiv
    // stays true so a later call still does the teardown.
    if (!FAktiv || FLaeuft)
        return;
    FAktiv = false;
    FClient->Trenne();
    // Refreshes the labels and buttons at once after the disconnect.
    Verbindungszustand();
    QString problem;
    try {
        if (Datacom)
            Datacom->SetConnected(true);
        if (DataPriv && !DataPriv->Connected())
            DataPriv->connectdatabase();
    } catch (const std::exception& e) {
        problem = QString::fromUtf8(e.what());
    }
    MessageManager().SendMessage(this, new TReloadMessage(GAktuell().AktDay()));
    if (!problem.isEmpty())
        ShowInfo(problem, QStringLiteral("Sender"));
}

void TFormsender::IPEditoldExit()
{
    // The result goes both to the field and to the setting, so BtnVerbindenClick reads the same
    // text from Settings::Sync::IP.
    const QString text = NormalizeAdresse(FIPEdit->text());
    FIPEdit->setText(text);
    Settings::Sync::IP = text;
}

void TFormsender::Verbindungszustand()
{
    const bool verbunden = FClient->Verbunden();
    FZustand->setText(verbunden ? QStringLiteral("verbunden") : QStringLiteral("nicht verbunden"));
    FBtnVerbinden->setText(verbunden ? QStringLiteral("Trennen") : QStringLiteral("Verbinden"));
    FBtnStart->setEnabled(verbunden && !FLaeuft);
}

void TFormsender::BtnVerbindenClick()
{
    if (FClient->Verbunden()) {
        FClient->Trenne();
    } else {
        // Runs the leave handler first, so an address typed without leaving the field is still
        // normalized and used.
        IPEditoldExit();
        QString host;
        // kFtpPort is the starting value passed in, which TrenneHostPort may replace with a port
        // written in the address.
        quint16 port = kFtpPort;
        if (!TrenneHostPort(Settings::Sync::IP, host, port)) {
            ShowInfo(QStringLiteral("Die Adresse des Empfängers ist ungültig: ") + Settings::Sync::IP,
                     QStringLiteral("Sender"));
        } else {
            try {
                FClient->Verbinde(host, port);
            } catch (const ETransferError& e) {
                ShowInfo(e.Message(), QStringLiteral("Sender"));
            }
        }
    }
    // Status -1 after each connect or disconnect resets the status line and hides every bar.
    SetStatus(-1);
    Verbindungszustand();
}

void TFormsender::SetStatus(int aStatus)
{
    FStatus = aStatus;
    FStatusLine->setText(TTransferSender::StatusText(aStatus));
    // The two bars show for statuses 1, 2, 4 and 5 and the waiting bar only for 6; any other
    // value, such as -1, hides all three. Each call resets both bars to 0.
    const bool balken = aStatus == 1 || aStatus == 2 || aStatus == 4 || aStatus == 5;
    FDateiBar->setVisible(balken);
    FGesamtBar->setVisible(balken);
    FDateiBar->setValue(0);
    FGesamtBar->setValue(0);
    FWarteBar->setVisible(aStatus == 6);
    // repaint draws at once, since the transfer keeps this thread busy.
    repaint();
}

// The whole transfer runs inside this call; the flag and the disabled buttons keep out a second
// start, a reconnect and closing until it returns.
void TFormsender::BtnStartClick()
{
    if (FLaeuft)
        return;
    FLaeuft = true;
    FBtnStart->setEnabled(false);
    FBtnVerbinden->setEnabled(false);
    ClearTempDir();
    FListe->clear();
    // The sender lives only for this call and works through the dialog's client, so the connection
    // outlasts the transfer.
    TTransferSender sender(*FClient, {ProgDir, DataDir, LayoverDir, TempDir});
    sender.OnStatus = [this](int s) { SetStatus(s); };
    sender.OnDatei = [this](const QString& aName) {
        FStatusLine->setText(aName);
        FStatusLine->repaint();
    };
    sender.OnFortschritt = [this](int aDatei, int aGesamt) {
        FDateiBar->setValue(aDatei);
        FGesamtBar->setValue(aGesamt);
    };
    sender.OnListe = [this](const QStringList& aNamen) {
        FListe->clear();
        FListe->addItems(aNamen);
    };
    sender.LayoverCheck = [this] { MessageManager().SendMessage(this, new TLayoverMessage(ly_Check, QString())); };
    QString problem;
    try {
        sender.Uebertrage();
    } catch (const std::exception& e) {
        problem = QString::fromUtf8(e.what());
    }
    // Reset whether or not the transfer failed, before any message is shown; Verbindungszustand
    // enables Start again only if still connected.
    FLaeuft = false;
    FBtnVerbinden->setEnabled(true);
    Verbindungszustand();
    if (!problem.isEmpty()) {
        // The failure text stays in the status line after the message box closes.
        FStatusLine->setText(problem);
        ShowInfo(problem, QStringLiteral("Sender"));
    }
}

void ShowFormsender(QWidget* aOwner)
{
    if (!gFormsender)
        gFormsender = new TFormsender(aOwner);
    // The owner counts only on first use; exec blocks until the dialog closes.
    gFormsender->exec();
}

void FreeFormsender()
{
    // Deleting a null pointer does nothing, so a call before any Show has no effect.
    delete gFormsender.data();
}
