/*
 * Turns a PDF into the converter's XML and that XML into a DOM document. PdfXml runs the converter
 * as a child process in a fresh folder under TempBasis and returns the XML's bytes;
 * LoadXMLDocument always runs CheckXmlNesting before parsing; PdfEinlesen chains both. The
 * converter name and the timeout live in function-local statics that the setters change and PdfXml
 * reads on each call.
 */
#include "PdfEinlesen.h"

#include "CommonSettings.h"
#include "CommonUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>

namespace tarv::pdf {

namespace {

// Empty until SetConverter is called; Converter then falls back to the default name.
QString& ConverterName()
{
    static QString name;
    return name;
}

int& TimeoutMs()
{
    // Two minutes until SetTimeoutMs changes it; each conversion reads it anew.
    static int ms = 120000;
    return ms;
}

// The folder the converter writes into: the program's temp folder when it is set.
// The conversion's own folder in the temp folder: this start and six letters or digits.
const QLatin1String kPdfOrdnerVorsilbe("pdf-");

QString TempBasis()
{
    // mkpath also creates a missing folder; when TempDir is empty or cannot be made, the system
    // temp folder is used instead.
    if (!TempDir.isEmpty() && QDir().mkpath(TempDir))
        return QDir(TempDir).absolutePath();
    return QDir::tempPath();
}

// How deep the elements of an XML text nest. Linear in the text; counting
// stops past aLimit.
int XmlNesting(const QByteArray& aXml, int aLimit)
{
    // Index just past the next aEnd, or the text's size when aEnd never comes, so an unclosed
    // comment or tag ends the scan.
    const auto skipTo = [&aXml](qsizetype aFrom, const char* aEnd) {
        const qsizetype end = aXml.indexOf(aEnd, aFrom);
        return end < 0 ? aXml.size() : end + static_cast<qsizetype>(qstrlen(aEnd));
    };
    int depth = 0;
    int deepest = 0;
    qsizetype i = 0;
    while ((i = aXml.indexOf('<', i)) >= 0) {
        const QByteArrayView head = QByteArrayView(aXml).sliced(i, qMin<qsizetype>(9, aXml.size() - i));
        if (head.startsWith("<!--")) {
            i = skipTo(i + 4, "-->");
        } else if (head.startsWith("<![CDATA[")) {
            i = skipTo(i + 9, "]]>");
        } else if (head.startsWith("<?")) {
            i = skipTo(i + 2, "?>");
        } else if (head.startsWith("<!")) {
            // A document type, perhaps with declarations of its own in brackets.
            const qsizetype close = aXml.indexOf('>', i);
            const qsizetype open = aXml.indexOf('[', i);
            // When a '[' comes before the first '>', the bracketed declarations, which hold '>' of
            // their own, are skipped to ']' first, then to the closing '>'.
            i = open >= 0 && (close < 0 || open < close) ? skipTo(open, "]") : i + 2;
            i = skipTo(i, ">");
        } else if (head.startsWith("</")) {
            depth = qMax(depth - 1, 0);
            i = skipTo(i + 2, ">");
        } else {
            // A start tag, to its end past quoted attribute values.
            char quote = 0;
            qsizetype k = i + 1;
            // Runs to the tag's '>', passing over any '>' inside a quoted attribute value.
            for (; k < aXml.size() && (quote || aXml[k] != '>'); ++k) {
                if (quote && aXml[k] == quote)
                    quote = 0;
                else if (!quote && (aXml[k] == '"' || aXml[k] == '\''))
                    quote = aXml[k];
            }
            // A self-closing tag and a tag left open at the end add no level: "<a><b/></a>" gives
            // 1.
            if (k < aXml.size() && aXml[k - 1] != '/' && ++depth > deepest) {
                deepest = depth;
                // The result is then aLimit + 1, enough for the caller's comparison.
                if (deepest > aLimit)
                    break;
            }
            // Past the end for an unclosed tag; indexOf then finds nothing and the loop ends.
            i = k + 1;
        }
    }
    return deepest;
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
    // PdfXml later looks for the XML at this base name plus ".xml".
    args << aPdf << aAusgabe;
    return args;
}

void CheckXmlNesting(const QByteArray& aXml)
{
    // Before the parser, which takes minutes over absurd nesting before it gives up.
    if (XmlNesting(aXml, MaxXmlNesting) > MaxXmlNesting)
        throw EImportError(
            QStringLiteral("Die umgewandelte PDF-Datei ist zu tief verschachtelt (mehr als %1 Ebenen) und wird nicht "
                           "gelesen.")
                .arg(MaxXmlNesting));
}

namespace {

QByteArray ReadXmlFile(const QString& aXmlFile)
{
    QFile file(aXmlFile);
    if (!file.open(QIODevice::ReadOnly))
        throw EImportError(QStringLiteral("Die umgewandelte PDF-Datei konnte nicht gelesen werden: ") +
                           file.errorString());
    const QByteArray xml = file.readAll();
    // readAll can return partial data after a read error, so the error is checked after it.
    if (file.error() != QFile::NoError)
        throw EImportError(QStringLiteral("Die umgewandelte PDF-Datei konnte nicht gelesen werden: ") +
                           file.errorString());
    return xml;
}

}  // namespace

QDomDocument LoadXMLDocumentFile(const QString& aXmlFile)
{
    return LoadXMLDocument(ReadXmlFile(aXmlFile));
}

QDomDocument LoadXMLDocument(const QByteArray& xml)
{
    CheckXmlNesting(xml);
    QDomDocument doc;
    QString fehler;
    int zeile = 0;
    int spalte = 0;
    if (!doc.setContent(xml, &fehler, &zeile, &spalte)) {
        // The XML reader's own words (in English) are left out.
        throw EImportError(
            QStringLiteral("Die umgewandelte PDF-Datei ist fehlerhaft (Zeile %1, Spalte %2).").arg(zeile).arg(spalte));
    }
    return doc;
}

EImportError MitPdfDatei(const QString& aPdf, const EImportError& aFehler)
{
    return StellenFehler(aPdf, QStringLiteral("nach der Umwandlung"), aFehler.Message());
}

QDomDocument PdfEinlesen(const QString& aPdf, bool aDetail)
{
    const QByteArray xml = PdfXml(aPdf, aDetail);
    // Only errors of loading get the PDF's name added; those of PdfXml pass unchanged.
    try {
        return LoadXMLDocument(xml);
    } catch (const EImportError& e) {
        throw MitPdfDatei(aPdf, e);
    }
}

void RemoveLeftoverPdfFolders()
{
    RemoveTemporaryLeftovers(TempDir, kPdfOrdnerVorsilbe, true);
}

QByteArray PdfXml(const QString& aPdf, bool aDetail)
{
    const QFileInfo pdf(aPdf);
    if (!pdf.isFile() || !pdf.isReadable())
        throw EImportError(QStringLiteral("Die PDF-Datei \"%1\" kann nicht gelesen werden.").arg(aPdf));

    // Our own folder: its content is ours alone and goes with it.
    QTemporaryDir ordner(TempBasis() + QLatin1Char('/') + kPdfOrdnerVorsilbe + QStringLiteral("XXXXXX"));
    // The XXXXXX becomes random characters; the folder and its contents are removed when ordner is
    // destroyed, on every throw below as on return.
    if (!ordner.isValid())
        throw EImportError(QStringLiteral("Kein temporärer Ordner für die PDF-Umwandlung: ") + ordner.errorString());
    // A base name inside the folder; the XML is then expected at <folder>/pdf.xml.
    const QString ausgabe = ordner.filePath(QStringLiteral("pdf"));

    QProcess proc;
    proc.setProgram(Converter());
    proc.setArguments(ConverterArguments(pdf.absoluteFilePath(), ausgabe, aDetail));
    // An empty standard input keeps the converter from waiting for input.
    proc.setStandardInputFile(QProcess::nullDevice());
    proc.start();
    if (!proc.waitForStarted())
        throw EImportError(
            QStringLiteral("Das Programm \"%1\" zum Lesen von PDF-Dateien wurde nicht gefunden oder kann nicht "
                           "gestartet werden (Paket poppler-utils).")
                .arg(Converter()));
    // On timeout the process is killed and awaited, so it has ended before the folder is removed.
    if (!proc.waitForFinished(TimeoutMs())) {
        proc.kill();
        proc.waitForFinished();
        // Milliseconds rounded up to whole seconds, at least one: 120000 gives 120, 1500 gives 2,
        // 0 gives 1.
        const int sekunden = std::max(1, (TimeoutMs() + 999) / 1000);
        throw EImportError(QStringLiteral("Die Umwandlung der PDF-Datei \"%1\" wurde nach %2 abgebrochen.")
                               .arg(pdf.fileName(), sekunden == 1 ? QStringLiteral("einer Sekunde")
                                                                  : QStringLiteral("%1 Sekunden").arg(sekunden)));
    }
    // A crash or a nonzero exit code fails; the converter's standard error, if any, is appended to
    // the message.
    if (proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) {
        const QString meldung = QString::fromLocal8Bit(proc.readAllStandardError()).trimmed();
        throw EImportError(QStringLiteral("Die PDF-Datei \"%1\" konnte nicht umgewandelt werden (Fehler %2)%3")
                               .arg(pdf.fileName())
                               .arg(proc.exitCode())
                               .arg(meldung.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + meldung));
    }
    const QString xml = ausgabe + QStringLiteral(".xml");
    // A successful run without the XML file is reported as a PDF without readable text.
    if (!QFileInfo::exists(xml))
        throw EImportError(QStringLiteral("Die PDF-Datei \"%1\" ergab keinen lesbaren Text.").arg(pdf.fileName()));
    // The bytes are read before ordner goes out of scope and removes the file.
    return ReadXmlFile(xml);
}

}  // namespace tarv::pdf
