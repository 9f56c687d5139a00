#pragma once
// One HTTP transfer whose answer is not trusted: its body is read with a ceiling
// on its size and the whole transfer has a deadline counted from its start (a
// server that sends a byte now and then does not hold it open). Every client of
// the program that talks to a server reads through it; only the embedded browser
// of the online window, which loads through its own engine, bounds its downloads
// itself.
//
// An answer is whole when the server's status came and its body arrived as
// declared, the connection unbroken; an HTTP error status is a whole answer too.
// Anything else is a failure with a German text: no connection, the ceiling
// passed, the deadline passed, a body shorter than its Content-Length, a
// cancellation, a target that refused the data.
//
// The ceiling holds whatever the framing (Content-Length, chunked, up to the
// close): the reply gets a small read buffer, also when Qt starts the transfer
// of a request with a body only later, and the bytes are counted as they arrive.
// The request asks for the body unpacked (BegrenzteAnfrage), so that the bytes on
// the wire are what is counted against the declared length: a compressed answer
// cut short fails like any other.

#include <QByteArray>
#include <QEventLoop>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

struct TAbrufGrenzen {
    qint64 MaxBytes = 4 * 1024 * 1024;  // the most the body may hold
    int FristMs = 60 * 1000;            // from the request's start to its end
    int StillstandMs = 0;               // the longest time without data; 0: no such limit
};

class TBegrenzterAbruf : public QObject {
    Q_OBJECT
public:
    enum TErgebnis {
        Laeuft,
        Ganz,
        KeineVerbindung,
        ZuGross,
        FristAbgelaufen,
        Unvollstaendig,
        Abgebrochen,
        ZielFehler,
    };
    // The body's pieces go here instead of into Body(); a text it returns ends
    // the transfer as failed with that text.
    using TZiel = std::function<QString(const QByteArray&)>;

    // Takes aReply over (it goes with this object) and starts the deadline.
    TBegrenzterAbruf(QNetworkReply* aReply, const TAbrufGrenzen& aGrenzen, QObject* aParent = nullptr);
    ~TBegrenzterAbruf() override;

    void SetZiel(TZiel aZiel) { FZiel = std::move(aZiel); }
    // Ends a running transfer as cancelled (aGrund: the text, else "abgebrochen").
    void Abbrechen(const QString& aGrund = {});
    // Processes events until the transfer has ended; aAbgebrochen is asked
    // every 50 ms and ends it as cancelled when it says so.
    void Warte(const std::function<bool()>& aAbgebrochen = {});

    TErgebnis Ergebnis() const { return FErgebnis; }
    bool IstGanz() const { return FErgebnis == Ganz; }
    bool Fertig() const { return FErgebnis != Laeuft; }
    // The HTTP status; 0 when none came.
    int Status() const { return FStatus; }
    const QByteArray& Body() const { return FBody; }
    // Why the transfer failed, in German; empty when the answer is whole.
    const QString& Fehler() const { return FFehler; }
    // A header of the answer; empty when it has none.
    QByteArray Kopf(const QByteArray& aName) const;

signals:
    void Beendet();
    // Bytes received so far and the declared total (-1 when unknown).
    void Fortschritt(qint64 aEmpfangen, qint64 aGesamt);

private:
    void Lesen();
    void KopfDa();
    void AmEnde();
    void Scheitern(TErgebnis aErgebnis, const QString& aFehler);
    void Ende(TErgebnis aErgebnis, const QString& aFehler);
    qint64 Angekuendigt() const;

    QPointer<QNetworkReply> FReply;
    TAbrufGrenzen FGrenzen;
    TZiel FZiel;
    QTimer FFrist;
    QTimer FStillstand;
    TErgebnis FErgebnis = Laeuft;
    int FStatus = 0;
    QByteArray FBody;
    QString FFehler;
    qint64 FEmpfangen = 0;
    bool FUngepackt = false;  // the request asked for the body as it is on the wire
};

// A wait in the event loop that the user can cancel. It ends when Beenden is
// called (connect the awaited signal to it), when its deadline passes, or when
// the cancel question, asked every 50 ms, says so; Warte tells which.
class TAbbrechbaresWarten : public QObject {
public:
    enum TEnde { Beendet, Frist, Abgebrochen };
    // aFristMs < 0: no deadline; an empty aAbgebrochen: no question.
    explicit TAbbrechbaresWarten(std::function<bool()> aAbgebrochen, int aFristMs = -1);
    void Beenden();
    // Processes events until the wait ends; at once when Beenden came before.
    TEnde Warte();

private:
    void Aus(TEnde aEnde);

    std::function<bool()> FAbgebrochen;
    int FFristMs;
    QEventLoop FSchleife;
    bool FAus = false;
    TEnde FEnde = Beendet;
};

// aRequest as the bounded fetch sends it: it asks for the body unpacked
// ("Accept-Encoding: identity").
QNetworkRequest BegrenzteAnfrage(QNetworkRequest aRequest);

// Sends a request (aMethode with aBody, BegrenzteAnfrage) and starts its bounded
// fetch; a request without body goes without one.
std::unique_ptr<TBegrenzterAbruf> BegrenztSenden(QNetworkAccessManager& aNetz, const QNetworkRequest& aRequest,
                                                 const QByteArray& aMethode, const QByteArray& aBody,
                                                 const TAbrufGrenzen& aGrenzen);

// Sends a request (aMethode with aBody) and waits for its bounded answer.
std::unique_ptr<TBegrenzterAbruf> BegrenztAbrufen(QNetworkAccessManager& aNetz, const QNetworkRequest& aRequest,
                                                  const QByteArray& aMethode, const QByteArray& aBody,
                                                  const TAbrufGrenzen& aGrenzen,
                                                  const std::function<bool()>& aAbgebrochen = {});

// A byte count as the messages show it: "900 Bytes", "64 kB", "4 MB". With
// aNeben, another count the message names beside it, enough decimals that the
// two texts differ when the counts do ("4,5 MB" beside "4 MB").
QString ByteText(qint64 aBytes, qint64 aNeben = -1);
