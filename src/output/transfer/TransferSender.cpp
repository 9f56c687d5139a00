/*
 * Drives one sender run as a state machine over FStatus: each pass of the loop does the work of
 * the current state, then moves on by one until state 7. States 0 and 3 compare local files with
 * the receiver's listings through TTransferClient. States 1 and 4 pack into the local temp folder,
 * 2 and 5 upload into the receiver's temp folder, and 6 sends IMPORT for what arrived, then
 * "Ende". The finding states fill FDaten and FLayover, which the packing states read. Callbacks
 * report the state, the current file, progress and the growing list.
 */
#include "TransferSender.h"

#include "CommonSettings.h"
#include "TransferArchive.h"
#include "TransferClient.h"

#include <QDir>
#include <QFile>

namespace tarv::transfer {

namespace {

// Names as they appear in both temp folders. The settings file is read from the program folder but
// uploaded under kTrs.
const QString kDatenZip = QStringLiteral("Daten.zip");
const QString kLayoverZip = QStringLiteral("Layover.zip");
const QString kTrs = QStringLiteral("Umlauf.trs");

// Plain files only, with no symbolic links, sorted by name.
QFileInfoList EigeneDateien(const QString& aOrdner)
{
    return QDir(aOrdner).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Name);
}

bool EnthaeltOhneFall(const QStringList& aListe, const QString& aName)
{
    return aListe.contains(aName, Qt::CaseInsensitive);
}

}  // namespace

TTransferSender::TTransferSender(TTransferClient& aClient, const TTransferOrdner& aOrdner)
    : FClient(aClient), FOrdner(aOrdner)
{
}

// States -1 and 3 fall to the default and give an empty text.
QString TTransferSender::StatusText(int aStatus)
{
    switch (aStatus) {
        case 0:
            return QStringLiteral("Veränderungen werden überprüft...");
        case 1:
            return QStringLiteral("Daten werden gepackt...");
        case 2:
            return QStringLiteral("Datenbank senden...");
        case 4:
            return QStringLiteral("Layover werden gepackt...");
        case 5:
            return QStringLiteral("Layover senden...");
        case 6:
            return QStringLiteral("Rückmeldung abwarten...");
        case 7:
            return QStringLiteral("Synchronisation beendet");
        default:
            return QString();
    }
}

void TTransferSender::SetStatus(int aStatus)
{
    FStatus = aStatus;
    if (OnStatus)
        OnStatus(aStatus);
}

// An empty GetPath answer means the receiver offers no such folder. aGefunden then turns false and
// the caller skips that whole kind. Otherwise the client changes into the folder and its listing
// is read against the current time.
QList<TListenEintrag> TTransferSender::FremdeListe(const QString& aArt, bool& aGefunden)
{
    const QString pfad = FClient.GetPath(aArt);
    aGefunden = !pfad.isEmpty();
    if (!aGefunden)
        return {};
    FClient.Wechsle(pfad);
    return ParseListing(FClient.Liste(), QDateTime::currentDateTime());
}

void TTransferSender::AddDatenDatei(const QString& aName)
{
    // A changed data file brings every file of the data folder that shares its part before the
    // first dot, ignoring case. A changed "Kunden.db" also adds "Kunden.idx" and "kunden.log";
    // names already listed are not repeated.
    const QString basis = aName.section(QLatin1Char('.'), 0, 0);
    for (const QFileInfo& f : EigeneDateien(FOrdner.Daten)) {
        const QString n = f.fileName();
        if (n.section(QLatin1Char('.'), 0, 0).compare(basis, Qt::CaseInsensitive) == 0 && !EnthaeltOhneFall(FDaten, n))
            FDaten << n;
    }
}

void TTransferSender::FindeGeaenderteDaten()
{
    bool gefunden = false;
    const QList<TListenEintrag> fremd = FremdeListe(QStringLiteral("Daten"), gefunden);
    if (!gefunden)
        return;
    // Files that already came in as companions of an earlier file are not compared again.
    for (const QFileInfo& f : EigeneDateien(FOrdner.Daten))
        if (!EnthaeltOhneFall(FDaten, f.fileName()) && IsGeaendert(f, fremd))
            AddDatenDatei(f.fileName());
}

void TTransferSender::FindeGeaenderteLayover()
{
    bool gefunden = false;
    const QList<TListenEintrag> fremd = FremdeListe(QStringLiteral("Layover"), gefunden);
    if (!gefunden)
        return;
    for (const QFileInfo& f : EigeneDateien(FOrdner.Layover))
        if (!EnthaeltOhneFall(FLayover, f.fileName()) && IsGeaendert(f, fremd))
            FLayover << f.fileName();
    // The layover list is sorted without regard to case; the data list keeps the order in which
    // files and their companions were found.
    FLayover.sort(Qt::CaseInsensitive);
}

void TTransferSender::Packe(const QString& aZip, const QString& aOrdner, const QStringList& aNamen)
{
    // While packing, the file figure stays at 100 and the total is aNr*100/aVon: file 3 of 12
    // shows 25. An empty list shows 100.
    PackeArchiv(QDir(FOrdner.Temp).filePath(aZip), aOrdner, aNamen, [this](const QString& aName, int aNr, int aVon) {
        if (OnDatei)
            OnDatei(aName);
        if (OnFortschritt)
            OnFortschritt(100, aVon > 0 ? aNr * 100 / aVon : 100);
    });
}

bool TTransferSender::SendeInTemp(const QStringList& aNamen)
{
    // Without a Temp folder on the receiver, nothing is sent and false is returned. Uebertrage
    // then sends no IMPORT for that archive.
    const QString temp = FClient.GetPath(QStringLiteral("Temp"));
    if (temp.isEmpty())
        return false;
    FClient.Wechsle(temp);
    // Every file is read into memory before the first byte goes out, so the total size is known
    // for the progress figures.
    qint64 gesamt = 0;
    QList<QByteArray> inhalte;
    for (const QString& name : aNamen) {
        const QString quelle =
            name == kTrs ? QDir(FOrdner.Programm).filePath(GetIniFileName()) : QDir(FOrdner.Temp).filePath(name);
        QFile f(quelle);
        if (!f.open(QIODevice::ReadOnly)) {
            if (name == kTrs)  // no settings written yet: nothing to take over
                continue;
            throw ETransferError(QStringLiteral("Die Datei kann nicht gelesen werden: ") + quelle);
        }
        inhalte << f.readAll();
        gesamt += inhalte.last().size();
    }
    qint64 vorher = 0;
    int i = 0;
    // Contents are matched to names by position. The loop stops once the contents run out, which
    // happens when the settings file was skipped.
    for (const QString& name : aNamen) {
        if (i >= inhalte.size())
            break;
        const QByteArray& daten = inhalte.at(i++);
        if (OnDatei)
            OnDatei(name);
        // The file figure comes from this file's bytes, the total from earlier files plus this
        // one. With a first file of 1000 bytes sent and 400 of a second 1000-byte file done, out
        // of 2000, the figures are 40 and 70.
        FClient.Sende(name, daten, [&](qint64 aGesendet) {
            if (OnFortschritt)
                OnFortschritt(daten.isEmpty() ? 100 : static_cast<int>(aGesendet * 100 / daten.size()),
                              gesamt > 0 ? static_cast<int>((vorher + aGesendet) * 100 / gesamt) : 100);
        });
        vorher += daten.size();
    }
    return true;
}

void TTransferSender::Uebertrage()
{
    // Each run starts with empty lists and clears the list shown by the window.
    FDaten.clear();
    FLayover.clear();
    if (OnListe)
        OnListe({});
    bool datenGesendet = false;
    bool layoverGesendet = false;
    SetStatus(0);
    // The connection is checked before every state. An ETransferError, from here or from any
    // client call, ends the run with FStatus left at the state that failed.
    while (FStatus != 7) {
        if (!FClient.Verbunden())
            throw ETransferError(QStringLiteral("Verbindung getrennt"));
        switch (FStatus) {
            case 0:
                FindeGeaenderteDaten();
                if (OnListe)
                    OnListe(FDaten);
                break;
            case 1:
                Packe(kDatenZip, FOrdner.Daten, FDaten);
                break;
            case 2:
                // The settings file travels with the data archive. datenGesendet records whether
                // the receiver had a temp folder to take them.
                datenGesendet = SendeInTemp({kDatenZip, kTrs});
                break;
            case 3:
                if (LayoverCheck)
                    LayoverCheck();
                FindeGeaenderteLayover();
                if (OnListe)
                    OnListe(FDaten + FLayover);
                break;
            case 4:
                Packe(kLayoverZip, FOrdner.Layover, FLayover);
                break;
            case 5:
                layoverGesendet = SendeInTemp({kLayoverZip});
                break;
            case 6:
                // IMPORT is sent only for archives that were uploaded. "Ende" always follows and
                // makes the receiver stop accepting connections.
                if (datenGesendet)
                    FClient.Import(QStringLiteral("Daten"));
                if (layoverGesendet)
                    FClient.Import(QStringLiteral("Layover"));
                FClient.Import(QStringLiteral("Ende"));
                break;
            default:
                break;
        }
        // Every state advances by one, including state 3, which has no status text.
        SetStatus(FStatus + 1);
    }
}

}  // namespace tarv::transfer
