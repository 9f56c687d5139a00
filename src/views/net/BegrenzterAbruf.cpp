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

QString ByteText(qint64 aBytes)
{
    if (aBytes < 1024)
        return QStringLiteral("%1 Bytes").arg(aBytes);
    if (aBytes < 1024 * 1024)
        return QStringLiteral("%1 kB").arg(aBytes / 1024);
    return QStringLiteral("%1 MB").arg(aBytes / (1024 * 1024));
}

TBegrenzterAbruf::TBegrenzterAbruf(QNetworkReply* aReply, const TAbrufGrenzen& aGrenzen, QObject* aParent)
    : QObject(aParent), FReply(aReply), FGrenzen(aGrenzen)
{
    FReply->setReadBufferSize(kLesePuffer);
    connect(FReply, &QNetworkReply::metaDataChanged, this, &TBegrenzterAbruf::KopfDa);
    connect(FReply, &QNetworkReply::readyRead, this, &TBegrenzterAbruf::Lesen);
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
                               .arg(ByteText(laenge), ByteText(FGrenzen.MaxBytes)));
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
    // Qt unpacks a compressed body itself; its declared length is that of the packed one.
    const bool zuKurz = status.isValid() && laenge >= 0 && FEmpfangen < laenge &&
                        (kodierung.isEmpty() || kodierung == "identity") && HatBody(status.toInt());
    if (!status.isValid())
        Ende(KeineVerbindung, QStringLiteral("keine Verbindung (%1)").arg(FReply->errorString()));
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

std::unique_ptr<TBegrenzterAbruf> BegrenztAbrufen(QNetworkAccessManager& aNetz, const QNetworkRequest& aRequest,
                                                  const QByteArray& aMethode, const QByteArray& aBody,
                                                  const TAbrufGrenzen& aGrenzen,
                                                  const std::function<bool()>& aAbgebrochen)
{
    auto abruf = std::make_unique<TBegrenzterAbruf>(aNetz.sendCustomRequest(aRequest, aMethode, aBody), aGrenzen);
    if (aAbgebrochen && aAbgebrochen())
        abruf->Abbrechen();
    abruf->Warte(aAbgebrochen);
    return abruf;
}
