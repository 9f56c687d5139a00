#include "TransferArchive.h"

#include "TransferProtocol.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <quazipnewinfo.h>
#include <unzip.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>

namespace tarv::transfer {

void PackeArchiv(const QString& aZip, const QString& aOrdner, const QStringList& aNamen,
                 const TArchivFortschritt& aFortschritt)
{
    QFile::remove(aZip);
    QuaZip zip(aZip);
    if (!zip.open(QuaZip::mdCreate))
        throw ETransferError(QStringLiteral("Das Archiv kann nicht angelegt werden: ") + aZip);
    int nr = 0;
    for (const QString& name : aNamen) {
        ++nr;
        if (aFortschritt)
            aFortschritt(name, nr, static_cast<int>(aNamen.size()));
        const QString pfad = QDir(aOrdner).filePath(QFileInfo(name).fileName());
        QFile quelle(pfad);
        if (!quelle.open(QIODevice::ReadOnly))
            throw ETransferError(QStringLiteral("Die Datei kann nicht gelesen werden: ") + pfad + QStringLiteral(" (") +
                                 quelle.errorString() + QLatin1Char(')'));
        QuaZipFile ziel(&zip);
        if (!ziel.open(QIODevice::WriteOnly, QuaZipNewInfo(QFileInfo(name).fileName(), pfad)))
            throw ETransferError(QStringLiteral("Das Archiv kann nicht geschrieben werden: ") + aZip);
        while (!quelle.atEnd()) {
            const QByteArray block = quelle.read(1 << 16);
            if (block.isEmpty() && quelle.error() != QFile::NoError)
                throw ETransferError(QStringLiteral("Die Datei kann nicht gelesen werden: ") + pfad);
            if (ziel.write(block) != block.size())
                throw ETransferError(QStringLiteral("Das Archiv kann nicht geschrieben werden: ") + aZip);
        }
        ziel.close();
        if (ziel.getZipError() != ZIP_OK)
            throw ETransferError(QStringLiteral("Das Archiv kann nicht geschrieben werden: ") + aZip);
    }
    zip.close();
    if (zip.getZipError() != ZIP_OK)
        throw ETransferError(QStringLiteral("Das Archiv kann nicht geschrieben werden: ") + aZip);
}

bool IstBloesserName(const QString& aName)
{
    if (aName.isEmpty() || aName == QLatin1String(".") || aName == QLatin1String(".."))
        return false;
    for (const QChar c : aName)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 ||
            c.unicode() == 0x7f)
            return false;
    return true;
}

namespace {

// One entry into aZiel/aName through a temporary file; false when it fails.
bool SchreibeEintrag(QuaZip& aZip, const QString& aZiel, const QString& aName, const QDateTime& aZeit)
{
    QuaZipFile quelle(&aZip);
    if (!quelle.open(QIODevice::ReadOnly))
        return false;
    QTemporaryFile tmp(QDir(aZiel).filePath(QStringLiteral(".tarv-import-XXXXXX")));
    if (!tmp.open())
        return false;
    bool ok = true;
    char puffer[1 << 15];
    for (;;) {
        const qint64 n = quelle.read(puffer, sizeof puffer);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (tmp.write(puffer, n) != n) {
            ok = false;
            break;
        }
    }
    quelle.close();
    ok = ok && quelle.getZipError() == UNZ_OK && tmp.flush();  // the checksum is checked on closing
    if (ok && aZeit.isValid())
        tmp.setFileTime(aZeit, QFileDevice::FileModificationTime);
    tmp.close();
    if (!ok)
        return false;
    std::error_code fehler;
    std::filesystem::rename(tmp.fileName().toStdString(), QDir(aZiel).filePath(aName).toStdString(), fehler);
    if (fehler)
        return false;
    tmp.setAutoRemove(false);  // it has its name now
    return true;
}

}  // namespace

TAuspackErgebnis PackeAus(QIODevice& aArchiv, const QString& aZiel, const TArchivFortschritt& aFortschritt)
{
    // An archive without files is only its end record, which the unzip side
    // does not open: nothing to unpack.
    if (aArchiv.size() == 22) {
        const QByteArray ende = aArchiv.peek(22);
        if (ende.startsWith("PK\x05\x06") && ende.mid(8, 4) == QByteArray(4, '\0'))
            return {};
    }
    QuaZip zip(&aArchiv);
    if (!zip.open(QuaZip::mdUnzip))
        throw ETransferError(QStringLiteral("Das Archiv kann nicht gelesen werden."));
    TAuspackErgebnis e;
    const int anzahl = zip.getEntriesCount();
    int nr = 0;
    for (bool weiter = zip.goToFirstFile(); weiter; weiter = zip.goToNextFile()) {
        ++nr;
        QuaZipFileInfo64 info;
        const QString name = zip.getCurrentFileInfo(&info) ? info.name : zip.getCurrentFileName();
        if (aFortschritt)
            aFortschritt(name, nr, anzahl);
        if (!IstBloesserName(name) || !SchreibeEintrag(zip, aZiel, name, info.dateTime))
            e.Fehler << name;
        else
            e.Dateien << name;
    }
    if (zip.getZipError() != UNZ_OK && zip.getZipError() != UNZ_END_OF_LIST_OF_FILE)
        e.Fehler << QStringLiteral("(Archiv beschädigt)");
    zip.close();
    return e;
}

TAuspackErgebnis PackeAus(const QString& aZip, const QString& aZiel, const TArchivFortschritt& aFortschritt)
{
    QFile datei(aZip);
    if (!datei.open(QIODevice::ReadOnly))
        throw ETransferError(QStringLiteral("Das Archiv fehlt: ") + QFileInfo(aZip).fileName());
    try {
        return PackeAus(datei, aZiel, aFortschritt);
    } catch (const ETransferError&) {
        throw ETransferError(QStringLiteral("Das Archiv kann nicht gelesen werden: ") + QFileInfo(aZip).fileName());
    }
}

}  // namespace tarv::transfer
