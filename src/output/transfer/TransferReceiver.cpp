#include "TransferReceiver.h"

#include "CommonSettings.h"
#include "CommonSettingsFile.h"

#include <QDir>
#include <QFile>

namespace tarv::transfer {

QStringList ImportiereArchiv(const TTransferOrdner& aOrdner, TOrdner aArt, const TArchivFortschritt& aFortschritt)
{
    const QString zip = QDir(aOrdner.Temp).filePath(OrdnerName(aArt) + QStringLiteral(".zip"));
    TAuspackErgebnis e;
    try {
        e = PackeAus(zip, aOrdner.Pfad(aArt), aFortschritt);
    } catch (const ETransferError& fehler) {
        throw ETransferError(QStringLiteral("IMPORT FEHLER : ") + fehler.Message());
    }
    QStringList zeilen;
    for (const QString& name : e.Fehler)
        zeilen << QStringLiteral("IMPORT FEHLER : ") + name;
    return zeilen;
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
