#include "BegrenzterAbruf.h"

#include "CommonUtils.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Qt's own buffer of a reply stays small: what came is taken out at once.
constexpr qint64 kLesePuffer = 256 * 1024;

// Qt reports an HTTP error status as an error of its own; the answer itself may
// still be whole. The errors of the connection (1 to 99) say it broke.
bool IstHttpStatusFehler(QNetworkReply::NetworkError aFehler, int aStatus)
{
    const int f = int(aFehler);
    return aStatus >= 400 && (f < 1 || f > 99);
}

// Answers that never carry a body, whatever length they declare.
bool HatBody(int aStatus)
{
    return aStatus >= 200 && aStatus != 204 && aStatus != 304;
}

QString SekundenText(int aMs)
{
    return aMs % 1000 == 0 ? QString::number(aMs / 1000) : FormatFixed(aMs / 1000.0, 1);
}

}  // namespace

namespace {

// A count in its unit with aStellen decimals; without decimals the whole units.
QString ByteTextMit(qint64 aBytes, int aStellen)
{
    if (aBytes < 1024)
        return QStringLiteral("%1 Bytes").arg(aBytes);
    const bool mb = aBytes >= 1024 * 1024;
    const qint64 einheit = mb ? 1024 * 1024 : 1024;
    const QString zahl =
        aStellen == 0 ? QString::number(aBytes / einheit) : FormatFixed(double(aBytes) / double(einheit), aStellen);
    return zahl + (mb ? QStringLiteral(" MB") : QStringLiteral(" kB"));
}

}  // namespace

QString ByteText(qint64 aBytes, qint64 aNeben)
{
    if (aNeben < 0 || aNeben == aBytes)
        return ByteTextMit(aBytes, 0);
    // The same rule for both counts, so that each text finds the other's decimals.
    for (int stellen = 0; stellen <= 3; ++stellen) {
        if (ByteTextMit(aBytes, stellen) != ByteTextMit(aNeben, stellen))
            return ByteTextMit(aBytes, stellen);
    }
    return QStringLiteral("%1 Bytes").arg(aBytes);
}

QNetworkRequest BegrenzteAnfrage(QNetworkRequest aRequest)
{
    aRequest.setRawHeader("Accept-Encoding", "identity");
    return aRequest;
}

TBegrenzterAbruf::TBegrenzterAbruf(QNetworkReply* aReply, const TAbrufGrenzen& aGrenzen, QObject* aParent)
    : QObject(aParent), FReply(aReply), FGrenzen(aGrenzen)
{
    // Qt unpacks a body only when the request left the encoding to it; then the
    // bytes on the wire are not what arrives here.
    FUngepackt = !FReply->request().rawHeader("Accept-Encoding").isEmpty();
    FReply->setReadBufferSize(kLesePuffer);
    // A request with a body reaches Qt's transfer only on the next turn of the
    // event loop; the buffer set before that would not hold there, and an answer
    // read meanwhile could fill memory. Set once more right after that turn (and
    // when the request went out), before any answer can be read.
    const auto nochmals = [this] {
        if (FReply && !Fertig())
            FReply->setReadBufferSize(kLesePuffer);
    };
    QMetaObject::invokeMethod(this, nochmals, Qt::QueuedConnection);
    connect(FReply, &QNetworkReply::requestSent, this, nochmals);
    connect(FReply, &QNetworkReply::metaDataChanged, this, &TBegrenzterAbruf::KopfDa);
    connect(FReply, &QNetworkReply::readyRead, this, &TBegrenzterAbruf::Lesen);
    // Counted as Qt takes the bytes, also when it holds back readyRead while more
    // keep coming.
    connect(FReply, &QNetworkReply::downloadProgress, this, [this](qint64 aAngekommen, qint64) {
        if (!Fertig() && aAngekommen > FGrenzen.MaxBytes + kLesePuffer)
            Scheitern(ZuGross, QStringLiteral("die Antwort ist größer als die erlaubten %1; sie wurde nicht "
                                              "weiter gelesen")
                                   .arg(ByteText(FGrenzen.MaxBytes)));
    });
    connect(FReply, &QNetworkReply::finished, this, &TBegrenzterAbruf::AmEnde);
    FFrist.setSingleShot(true);
    connect(&FFrist, &QTimer::timeout, this, [this] {
        Scheitern(FristAbgelaufen,
                  QStringLiteral("keine vollständige Antwort innerhalb von %1 s").arg(SekundenText(FGrenzen.FristMs)));
    });
    FFrist.start(std::max(0, FGrenzen.FristMs));
    if (FGrenzen.StillstandMs > 0) {
        FStillstand.setSingleShot(true);
        connect(&FStillstand, &QTimer::timeout, this, [this] {
            Scheitern(FristAbgelaufen,
                      QStringLiteral("seit %1 s kamen keine Daten mehr").arg(SekundenText(FGrenzen.StillstandMs)));
        });
        FStillstand.start(FGrenzen.StillstandMs);
    }
    if (FReply->isFinished())
        AmEnde();
}

TBegrenzterAbruf::~TBegrenzterAbruf()
{
    if (!FReply)
        return;
    FReply->disconnect(this);
    if (!FReply->isFinished())
        FReply->abort();
    FReply->deleteLater();
}

QByteArray TBegrenzterAbruf::Kopf(const QByteArray& aName) const
{
    return FReply ? FReply->rawHeader(aName) : QByteArray();
}

qint64 TBegrenzterAbruf::Angekuendigt() const
{
    if (!FReply)
        return -1;
    const QVariant laenge = FReply->header(QNetworkRequest::ContentLengthHeader);
    return laenge.isValid() ? laenge.toLongLong() : -1;
}

void TBegrenzterAbruf::KopfDa()
{
    if (Fertig() || !FReply)
        return;
    FStatus = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const qint64 laenge = Angekuendigt();
    if (laenge > FGrenzen.MaxBytes)
        Scheitern(ZuGross, QStringLiteral("die Antwort wäre %1 groß, mehr als die erlaubten %2")
                               .arg(ByteText(laenge, FGrenzen.MaxBytes), ByteText(FGrenzen.MaxBytes, laenge)));
}

void TBegrenzterAbruf::Lesen()
{
    while (!Fertig() && FReply && FReply->bytesAvailable() > 0) {
        const QByteArray stueck = FReply->read(kLesePuffer);
        if (stueck.isEmpty())
            break;
        FEmpfangen += stueck.size();
        if (FStillstand.isActive())
            FStillstand.start();
        if (FEmpfangen > FGrenzen.MaxBytes) {
            Scheitern(ZuGross, QStringLiteral("die Antwort ist größer als die erlaubten %1; sie wurde nicht "
                                              "weiter gelesen")
                                   .arg(ByteText(FGrenzen.MaxBytes)));
            return;
        }
        if (FZiel) {
            const QString fehler = FZiel(stueck);
            if (!fehler.isEmpty()) {
                Scheitern(ZielFehler, fehler);
                return;
            }
        } else {
            FBody += stueck;
        }
        emit Fortschritt(FEmpfangen, Angekuendigt());
    }
}

void TBegrenzterAbruf::AmEnde()
{
    if (Fertig() || !FReply)
        return;
    Lesen();
    if (Fertig())
        return;
    const QVariant status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError fehler = FReply->error();
    const qint64 laenge = Angekuendigt();
    const QByteArray kodierung = FReply->rawHeader("Content-Encoding").trimmed().toLower();
    const bool gepackt = !kodierung.isEmpty() && kodierung != "identity";
    // A body Qt unpacked itself has no length on the wire to compare with: whether
    // it came whole cannot be told (the requests of BegrenzteAnfrage never get one).
    const bool unpruefbar = gepackt && !FUngepackt && HatBody(status.toInt());
    const bool zuKurz = status.isValid() && laenge >= 0 && FEmpfangen < laenge && HatBody(status.toInt());
    if (!status.isValid())
        Ende(KeineVerbindung, QStringLiteral("keine Verbindung (%1)").arg(FReply->errorString()));
    else if (unpruefbar)
        Ende(Unvollstaendig, QStringLiteral("die gepackte Antwort (%1) lässt sich nicht auf Vollständigkeit prüfen")
                                 .arg(QString::fromLatin1(kodierung)));
    else if (zuKurz)
        // Whether the sender's close reaches Qt as an error or as the end: the
        // body is shorter than declared.
        Ende(Unvollstaendig, QStringLiteral("die Antwort brach nach %1 von %2 Bytes ab").arg(FEmpfangen).arg(laenge));
    else if (fehler != QNetworkReply::NoError && !IstHttpStatusFehler(fehler, status.toInt()))
        Ende(Unvollstaendig, QStringLiteral("die Verbindung brach ab (%1)").arg(FReply->errorString()));
    else
        Ende(Ganz, {});
    emit Beendet();
}

void TBegrenzterAbruf::Abbrechen(const QString& aGrund)
{
    Scheitern(Abgebrochen, aGrund.isEmpty() ? QStringLiteral("abgebrochen") : aGrund);
}

void TBegrenzterAbruf::Scheitern(TErgebnis aErgebnis, const QString& aFehler)
{
    if (Fertig())
        return;
    Ende(aErgebnis, aFehler);
    if (FReply && !FReply->isFinished()) {
        FReply->disconnect(this);
        // A reply that has its error already ends by itself.
        if (FReply->error() == QNetworkReply::NoError)
            FReply->abort();
    }
    emit Beendet();
}

void TBegrenzterAbruf::Ende(TErgebnis aErgebnis, const QString& aFehler)
{
    FFrist.stop();
    FStillstand.stop();
    if (FReply)
        FStatus = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    FErgebnis = aErgebnis;
    FFehler = aFehler;
}

void TBegrenzterAbruf::Warte(const std::function<bool()>& aAbgebrochen)
{
    if (Fertig())
        return;
    TAbbrechbaresWarten warten(aAbgebrochen);
    connect(this, &TBegrenzterAbruf::Beendet, &warten, &TAbbrechbaresWarten::Beenden);
    if (warten.Warte() == TAbbrechbaresWarten::Abgebrochen)
        Abbrechen();
}

TAbbrechbaresWarten::TAbbrechbaresWarten(std::function<bool()> aAbgebrochen, int aFristMs)
    : FAbgebrochen(std::move(aAbgebrochen)), FFristMs(aFristMs)
{
}

void TAbbrechbaresWarten::Beenden()
{
    Aus(Beendet);
}

void TAbbrechbaresWarten::Aus(TEnde aEnde)
{
    if (FAus)
        return;
    FAus = true;
    FEnde = aEnde;
    FSchleife.quit();
}

TAbbrechbaresWarten::TEnde TAbbrechbaresWarten::Warte()
{
    if (FAus)
        return FEnde;
    QTimer frist;
    frist.setSingleShot(true);
    connect(&frist, &QTimer::timeout, this, [this] { Aus(Frist); });
    if (FFristMs >= 0)
        frist.start(FFristMs);
    QTimer blick;
    if (FAbgebrochen) {
        connect(&blick, &QTimer::timeout, this, [this] {
            if (FAbgebrochen())
                Aus(Abgebrochen);
        });
        blick.start(50);
    }
    FSchleife.exec();
    return FEnde;
}

std::unique_ptr<TBegrenzterAbruf> BegrenztSenden(QNetworkAccessManager& aNetz, const QNetworkRequest& aRequest,
                                                 const QByteArray& aMethode, const QByteArray& aBody,
                                                 const TAbrufGrenzen& aGrenzen)
{
    const QNetworkRequest r = BegrenzteAnfrage(aRequest);
    // Without a body Qt starts the transfer at once, and the read buffer holds
    // from its first byte on.
    QNetworkReply* reply = aBody.isEmpty() && aMethode != "POST" && aMethode != "PUT" && aMethode != "PATCH"
                               ? aNetz.sendCustomRequest(r, aMethode)
                               : aNetz.sendCustomRequest(r, aMethode, aBody);
    return std::make_unique<TBegrenzterAbruf>(reply, aGrenzen);
}

std::unique_ptr<TBegrenzterAbruf> BegrenztAbrufen(QNetworkAccessManager& aNetz, const QNetworkRequest& aRequest,
                                                  const QByteArray& aMethode, const QByteArray& aBody,
                                                  const TAbrufGrenzen& aGrenzen,
                                                  const std::function<bool()>& aAbgebrochen)
{
    auto abruf = BegrenztSenden(aNetz, aRequest, aMethode, aBody, aGrenzen);
    if (aAbgebrochen && aAbgebrochen())
        abruf->Abbrechen();
    abruf->Warte(aAbgebrochen);
    return abruf;
}
