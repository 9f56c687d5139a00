#include "TransferReceiver.h"

#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "PersonalBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarv::transfer {

namespace {

QString ImportFehler(const QString& aText)
{
    return QStringLiteral("IMPORT FEHLER : ") + aText;
}

// The received data files take the restore's road: unpacked into a staging
// folder of their own, each database checked, then placed through the restore
// journal. Anything refused leaves every file as it was.
QStringList ImportiereDaten(const TTransferOrdner& aOrdner, const QString& aZip, const TArchivFortschritt& aFortschritt)
{
    const TBackupFolders ordner{aOrdner.Programm, aOrdner.Daten, aOrdner.Temp};
    if (!QFileInfo::exists(aZip))
        throw ETransferError(ImportFehler(QStringLiteral("Das Archiv fehlt: ") + QFileInfo(aZip).fileName()));
    QString problem;
    const QString staging = ReceivedDataStaging(ordner, problem);
    if (staging.isEmpty())
        throw ETransferError(ImportFehler(problem));
    TAuspackErgebnis e;
    try {
        // The staging folder's own names are no names of received files.
        TAuspackGrenzen grenzen;
        grenzen.Vorbehalten = IsStagingOwnName;
        e = PackeAus(aZip, staging, aFortschritt, {}, grenzen);
    } catch (const ETransferError& fehler) {
        DropReceivedDataStaging(staging, ordner);
        throw ETransferError(ImportFehler(fehler.Message()));
    } catch (...) {
        DropReceivedDataStaging(staging, ordner);
        throw;
    }
    if (!e.Fehler.isEmpty()) {
        // One entry refused refuses the archive: no part of it is placed.
        DropReceivedDataStaging(staging, ordner);
        QStringList zeilen;
        for (const QString& name : e.Fehler)
            zeilen << ImportFehler(name);
        return zeilen;
    }
    if (!PlaceReceivedData(staging, ordner, problem))
        throw ETransferError(ImportFehler(problem));
    return {};
}

}  // namespace

QStringList ImportiereArchiv(const TTransferOrdner& aOrdner, TOrdner aArt, const TArchivFortschritt& aFortschritt)
{
    const QString zip = QDir(aOrdner.Temp).filePath(OrdnerName(aArt) + QStringLiteral(".zip"));
    if (aArt == TOrdner::Daten)
        return ImportiereDaten(aOrdner, zip, aFortschritt);
    TAuspackErgebnis e;
    try {
        e = PackeAus(zip, aOrdner.Pfad(aArt), aFortschritt);
    } catch (const ETransferError& fehler) {
        throw ETransferError(ImportFehler(fehler.Message()));
    }
    QStringList zeilen;
    for (const QString& name : e.Fehler)
        zeilen << ImportFehler(name);
    return zeilen;
}

void EntferneUnterbrocheneImporte(const TTransferOrdner& aOrdner)
{
    RemoveTemporaryLeftovers(aOrdner.Daten, QLatin1String(kImportVorsilbe), false);
    RemoveTemporaryLeftovers(aOrdner.Layover, QLatin1String(kImportVorsilbe), false);
    RemoveTemporaryLeftovers(aOrdner.Temp, QLatin1String(kUploadVorsilbe), false);
}

bool UebernimmEinstellungen(const TTransferOrdner& aOrdner)
{
    const QString trs = QDir(aOrdner.Temp).filePath(QStringLiteral("Umlauf.trs"));
    if (!QFile::exists(trs))
        return false;
    CopyProfilSections(trs, SettingsFileName());
    QFile::remove(trs);
    LoadSettings();
    return true;
}

}  // namespace tarv::transfer
