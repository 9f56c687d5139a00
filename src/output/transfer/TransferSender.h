#pragma once
// The sender's run of a transfer ("Übertragung starten"): finds the data and
// layover files the receiver lacks or holds older, packs them into
// "Daten.zip" and "Layover.zip", uploads both with the settings file (as
// "Umlauf.trs") into the receiver's temp folder and has the receiver unpack
// them. The states and their texts are those of the window's status line.

#include "TransferProtocol.h"

#include <QDateTime>
#include <QStringList>
#include <functional>

namespace tarv::transfer {

class TTransferClient;

class TTransferSender {
public:
    TTransferSender(TTransferClient& aClient, const TTransferOrdner& aOrdner);

    // The status text of a state (-1 to 7).
    static QString StatusText(int aStatus);

    std::function<void(int aStatus)> OnStatus;
    // The file being packed or sent.
    std::function<void(const QString& aName)> OnDatei;
    // File and total progress in per cent.
    std::function<void(int aDatei, int aGesamt)> OnFortschritt;
    // The list of files to send, as it grows.
    std::function<void(const QStringList& aNamen)> OnListe;
    // Brings the layover store up to date before the layover files are compared.
    std::function<void()> LayoverCheck;

    // States 0 to 7. ETransferError ends the run early (a refused folder or
    // upload, a dropped connection, an error reply); IMPORT is sent only for
    // the archives that arrived.
    void Uebertrage();

    int Status() const { return FStatus; }
    const QStringList& Daten() const { return FDaten; }
    const QStringList& Layover() const { return FLayover; }

private:
    void SetStatus(int aStatus);
    QList<TListenEintrag> FremdeListe(const QString& aArt, bool& aGefunden);
    void FindeGeaenderteDaten();
    void FindeGeaenderteLayover();
    void AddDatenDatei(const QString& aName);
    void Packe(const QString& aZip, const QString& aOrdner, const QStringList& aNamen);
    bool SendeInTemp(const QStringList& aNamen);

    TTransferClient& FClient;
    TTransferOrdner FOrdner;
    int FStatus = -1;
    QStringList FDaten;
    QStringList FLayover;
};

}  // namespace tarv::transfer
