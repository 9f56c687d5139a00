#pragma once
// The window "Sender": connects to the receiver of another installation at
// the typed address, finds the changed data and layover files, packs and
// uploads them with the settings and has the receiver unpack them. While it
// is the program's active window both databases are closed; when another
// window of the program becomes active (or it closes) the connection ends, the databases reopen and every view
// reloads. Made once on first use and kept; shown modally.

#include "TransferClient.h"
#include "TransferDialog.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

class TFormsender : public TTransferDialog {
    Q_OBJECT
public:
    explicit TFormsender(QWidget* parent = nullptr);
    ~TFormsender() override;

    void FormActivate() override;
    void FormDeactivate() override;
    // Leaving the address field: groups lose their leading zeros; the result
    // becomes the setting [Sync] IP.
    void IPEditoldExit();
    // "Verbinden"/"Trennen".
    void BtnVerbindenClick();
    // "Übertragung starten".
    void BtnStartClick();

    tarv::transfer::TTransferClient& Client() { return *FClient; }
    int Status() const { return FStatus; }
    QString StatusLine() const;
    QStringList Dateien() const;

protected:
    bool KannSchliessen() const override { return !FLaeuft; }  // not while a transfer runs

private:
    void SetStatus(int aStatus);
    void Verbindungszustand();

    std::unique_ptr<tarv::transfer::TTransferClient> FClient;
    QComboBox* FComboEigeneIP;
    QLineEdit* FIPEdit;
    QPushButton* FBtnVerbinden;
    QLabel* FZustand;
    QListWidget* FListe;
    QPushButton* FBtnStart;
    QLabel* FStatusLine;
    QProgressBar* FDateiBar;
    QProgressBar* FGesamtBar;
    QProgressBar* FWarteBar;
    int FStatus = -1;
    bool FAktiv = false;
    bool FLaeuft = false;
};

void ShowFormsender(QWidget* aOwner);
void FreeFormsender();
