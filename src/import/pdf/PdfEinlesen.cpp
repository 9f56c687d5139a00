#include "PdfEinlesen.h"

#include "CommonSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>

namespace tarv::pdf {

namespace {

QString& ConverterName()
{
    static QString name;
    return name;
}

int& TimeoutMs()
{
    static int ms = 120000;
    return ms;
}

// The folder the converter writes into: the program's temp folder when it is set.
QString TempBasis()
{
    if (!TempDir.isEmpty() && QDir().mkpath(TempDir))
        return QDir(TempDir).absolutePath();
    return QDir::tempPath();
}

}  // namespace

void SetConverter(const QString& aProgramm)
{
    ConverterName() = aProgramm;
}

QString Converter()
{
    return ConverterName().isEmpty() ? QStringLiteral("pdftohtml") : ConverterName();
}

void SetTimeoutMs(int aMs)
{
    TimeoutMs() = aMs;
}

QStringList ConverterArguments(const QString& aPdf, const QString& aAusgabe, bool aDetail)
{
    QStringList args{QStringLiteral("-xml"), QStringLiteral("-q"), QStringLiteral("-i")};
    if (aDetail)
        args << QStringLiteral("-nomerge");
    args << aPdf << aAusgabe;
    return args;
}

QDomDocument LoadXMLDocumentFile(const QString& aXmlFile)
{
    QFile file(aXmlFile);
    if (!file.open(QIODevice::ReadOnly))
        throw EImportError(QStringLiteral("Die umgewandelte PDF-Datei konnte nicht gelesen werden: ") +
                           file.errorString());
    QDomDocument doc;
    QString fehler;
    int zeile = 0;
    int spalte = 0;
    if (!doc.setContent(&file, &fehler, &zeile, &spalte))
        throw EImportError(QStringLiteral("Die umgewandelte PDF-Datei ist fehlerhaft (Zeile %1, Spalte %2): %3")
                               .arg(zeile)
                               .arg(spalte)
                               .arg(fehler));
    return doc;
}

QDomDocument PdfEinlesen(const QString& aPdf, bool aDetail)
{
    const QFileInfo pdf(aPdf);
    if (!pdf.isFile() || !pdf.isReadable())
        throw EImportError(QStringLiteral("Die PDF-Datei \"%1\" kann nicht gelesen werden.").arg(aPdf));

    // Our own folder: its content is ours alone and goes with it.
    QTemporaryDir ordner(TempBasis() + QStringLiteral("/pdf-XXXXXX"));
    if (!ordner.isValid())
        throw EImportError(QStringLiteral("Kein temporärer Ordner für die PDF-Umwandlung: ") + ordner.errorString());
    const QString ausgabe = ordner.filePath(QStringLiteral("pdf"));

    QProcess proc;
    proc.setProgram(Converter());
    proc.setArguments(ConverterArguments(pdf.absoluteFilePath(), ausgabe, aDetail));
    proc.setStandardInputFile(QProcess::nullDevice());
    proc.start();
    if (!proc.waitForStarted())
        throw EImportError(
            QStringLiteral("Das Programm \"%1\" zum Lesen von PDF-Dateien wurde nicht gefunden oder kann nicht "
                           "gestartet werden (Paket poppler-utils).")
                .arg(Converter()));
    if (!proc.waitForFinished(TimeoutMs())) {
        proc.kill();
        proc.waitForFinished();
        const int sekunden = std::max(1, (TimeoutMs() + 999) / 1000);
        throw EImportError(QStringLiteral("Die Umwandlung der PDF-Datei \"%1\" wurde nach %2 abgebrochen.")
                               .arg(pdf.fileName(), sekunden == 1 ? QStringLiteral("einer Sekunde")
                                                                  : QStringLiteral("%1 Sekunden").arg(sekunden)));
    }
    if (proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) {
        const QString meldung = QString::fromLocal8Bit(proc.readAllStandardError()).trimmed();
        throw EImportError(QStringLiteral("Die PDF-Datei \"%1\" konnte nicht umgewandelt werden (Fehler %2)%3")
                               .arg(pdf.fileName())
                               .arg(proc.exitCode())
                               .arg(meldung.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + meldung));
    }
    const QString xml = ausgabe + QStringLiteral(".xml");
    if (!QFileInfo::exists(xml))
        throw EImportError(QStringLiteral("Die PDF-Datei \"%1\" ergab keinen lesbaren Text.").arg(pdf.fileName()));
    return LoadXMLDocumentFile(xml);
}

}  // namespace tarv::pdf
