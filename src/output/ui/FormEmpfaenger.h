#pragma once
// The window "Empfänger": while it is the program's active window both
// databases are closed and the transfer server runs on the chosen local
// address; when another window of the program becomes active (or it closes;
// switching to another program does not count) the server stops, the
// profile sections of a received "Umlauf.trs" are taken over, the databases
// reopen and every view reloads. While the server listens the window shows
// its address and port large with a warning, refused log-ins go to the error
// list, and once the sender's "IMPORT Ende" is answered the server no longer
// listens. Made once on first use and kept; shown modally.

#include "TransferDialog.h"
#include "TransferServer.h"

#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

class TFormEmpfaenger : public TTransferDialog {
    Q_OBJECT
public:
    // aBinder: how the server binds its address (tests replace it).
    explicit TFormEmpfaenger(QWidget* parent = nullptr, tarv::transfer::TTransferServer::TBinder aBinder = {});
    ~TFormEmpfaenger() override;

    // The window became the active one: databases closed, server started.
    void FormActivate() override;
    // It stopped being the active one: server stopped, settings taken over,
    // databases reopened, views reloaded.
    void FormDeactivate() override;
    // "Start"/"Stop": empties the temp folder, then starts or stops the server.
    void BtnStartClick();
    // Another address chosen: the server moves there.
    void ComboIPAddressChange();

    tarv::transfer::TTransferServer& Server() { return *FServer; }
    // The address and port the server listens on as shown ("address:port"),
    // empty while it does not listen.
    QString Adresse() const;
    // The warning shown while the server listens.
    bool HinweisSichtbar() const;
    QStringList Fehler() const;
    QString StatusLinks() const;
    QString StatusRechts() const;

private:
    void Starte();
    void Stoppe();
    void ZeigeZustand();
    // Lines added to the error list, which is shown.
    void ZeigeFehler(const QStringList& aZeilen);
    QStringList Importiere(tarv::transfer::TOrdner aArt);

    std::unique_ptr<tarv::transfer::TTransferServer> FServer;
    QLabel* FStartzeit;
    QLabel* FVerbindungen;
    QComboBox* FComboIPAddress;
    QLabel* FHostname;
    QLabel* FAdresse;
    QLabel* FHinweis;
    QPushButton* FBtnStart;
    QLabel* FStatusLinks;
    QLabel* FStatusRechts;
    QProgressBar* FFortschritt;
    QListWidget* FFehler;
    bool FAktiv = false;
};

// The one window of the program, made on first use with the owner given then.
void ShowFormEmpfaenger(QWidget* aOwner);
void FreeFormEmpfaenger();
