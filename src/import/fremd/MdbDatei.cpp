/*
 * Reads an Access database by running the mdbtools programs as child processes and parsing their
 * text output. MdbLese first checks the file's header and size, then lists the tables with
 * mdb-tables and asks FremdTabellen which of them are needed. It exports each needed table with
 * mdb-export as CSV, using a fixed date format. FremdCsvZeilen turns that CSV into rows keyed by
 * the header names and converts quoted dates to TDateTime. MdbLeseAus writes the given bytes to a
 * temporary file first; the QTemporaryDir removes that file when it goes out of scope after
 * reading.
 */
#include "MdbDatei.h"

#include "Importer.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

constexpr int SeitenGroesse = 2048;  // Jet 3; Jet 4 pages are twice as large
constexpr int Wartezeit = 60000;     // ms for one tool run
// Passed to mdb-export for both -D and -T, so dates and times arrive in the one shape DatumVon
// accepts.
const char* const DatumsFormat = "%Y-%m-%d %H:%M:%S";

// "yyyy-mm-dd hh:mm:ss" as the export writes dates; false for any other text.
bool DatumVon(const QString& aText, TDateTime& aDatum)
{
    // Only the exact 19-character shape with its separators passes. The numeric parts are then
    // left to TryEncodeDate and TryEncodeTime to reject.
    if (aText.size() != 19 || aText[4] != QLatin1Char('-') || aText[7] != QLatin1Char('-') ||
        aText[10] != QLatin1Char(' ') || aText[13] != QLatin1Char(':') || aText[16] != QLatin1Char(':'))
        return false;
    // Example: "1899-12-29 06:00:00" gives d = -1 and z = 0.25. Since d is negative, the result is
    // -1.25.
    TDateTime d = 0, z = 0;
    if (!TryEncodeDate(aText.mid(0, 4).toInt(), aText.mid(5, 2).toInt(), aText.mid(8, 2).toInt(), d) ||
        !TryEncodeTime(aText.mid(11, 2).toInt(), aText.mid(14, 2).toInt(), aText.mid(17, 2).toInt(), 0, z))
        return false;
    // Before 30.12.1899 the time of day counts away from the day, as Access keeps it.
    aDatum = d < 0 ? d - z : d + z;
    return true;
}

// The output of one tool run; EImportError with the cause when it fails.
QByteArray Werkzeug(const char* aName, const QStringList& aArgs, const QString& aDatei)
{
    // The tool is searched for on the PATH. When it is absent, the message names the package to
    // install.
    const QString programm = QStandardPaths::findExecutable(QString::fromLatin1(aName));
    if (programm.isEmpty())
        throw EImportError(QStringLiteral("%1 fehlt (Paket mdbtools).").arg(QString::fromLatin1(aName)));
    QProcess p;
    p.start(programm, aArgs);
    // A run gets Wartezeit ms. A hanging tool is killed and waited for, so no child process stays
    // behind, and then the file is reported as unreadable.
    if (!p.waitForFinished(Wartezeit)) {
        p.kill();
        p.waitForFinished();
        throw EImportError(QStringLiteral("%1 ist keine lesbare Access-Datenbank: keine Antwort von %2.")
                               .arg(QFileInfo(aDatei).fileName(), QString::fromLatin1(aName)));
    }
    // A crash or a non-zero exit code is reported as an unreadable database. At most 200
    // characters of the tool's stderr are given as the cause.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString grund = QString::fromUtf8(p.readAllStandardError()).trimmed().left(200);
        throw EImportError(QStringLiteral("%1 ist keine lesbare Access-Datenbank%2")
                               .arg(QFileInfo(aDatei).fileName(),
                                    grund.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + grund));
    }
    // The whole output is held in memory and read only after the process has ended.
    return p.readAllStandardOutput();
}

}  // namespace

// Parses in two passes: first character by character into a list of fields per line, then into
// rows keyed by the names of the first line.
QList<TFremdZeile> FremdCsvZeilen(const QByteArray& aCsv)
{
    const QString text = QString::fromUtf8(aCsv);
    QList<QList<QVariant>> zeilen;
    QList<QVariant> zeile;
    QString feld;
    // inQuotes is true while inside a quoted field. quotiert remembers that the current field was
    // quoted, so an empty pair of quotes still yields an empty string rather than null.
    bool inQuotes = false, quotiert = false;
    const auto feldEnde = [&] {
        if (quotiert) {
            TDateTime d = 0;
            // Only quoted fields are tried as dates. An unquoted text that looks like a date stays
            // text, and an unquoted empty field becomes a null QVariant.
            zeile << (DatumVon(feld, d) ? QVariant(d) : QVariant(feld));
        } else {
            zeile << (feld.isEmpty() ? QVariant() : QVariant(feld));
        }
        feld.clear();
        quotiert = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes is one literal quote, so "a""b" gives a"b.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    feld += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                feld += c;
            }
        } else if (c == QLatin1Char('"') && feld.isEmpty() && !quotiert) {
            inQuotes = true;
            quotiert = true;
        } else if (c == QLatin1Char(',')) {
            feldEnde();
        } else if (c == QLatin1Char('\n')) {
            feldEnde();
            zeilen << zeile;
            zeile.clear();
        } else if (c != QLatin1Char('\r')) {
            feld += c;
        }
    }
    // The number counts the completed lines, header included, which matches the numbering used
    // below. With the header and two rows complete, an open field is reported in row 3.
    if (inQuotes)
        throw EImportError(QStringLiteral("Ein Feld der Zeile %1 ist nicht geschlossen.").arg(zeilen.size()));
    // A last line without a newline is still taken. A text that ends in a newline adds no empty
    // row.
    if (!feld.isEmpty() || quotiert || !zeile.isEmpty()) {
        feldEnde();
        zeilen << zeile;
    }
    QList<TFremdZeile> rows;
    if (zeilen.isEmpty())
        return rows;
    QStringList namen;
    for (const QVariant& n : zeilen.front())
        namen << n.toString();
    // Data rows are numbered from 1. Rows shorter than the header simply lack the missing fields,
    // while longer ones are refused.
    for (int z = 1; z < zeilen.size(); ++z) {
        if (zeilen[z].size() > namen.size())
            throw EImportError(QStringLiteral("Die Zeile %1 hat mehr Felder als Spalten.").arg(z));
        TFremdZeile row;
        // Null fields are left out, so a missing key and an empty field mean the same. When header
        // names repeat, the later field wins.
        for (int i = 0; i < zeilen[z].size(); ++i)
            if (!zeilen[z][i].isNull())
                row.insert(namen[i], zeilen[z][i]);
        rows << row;
    }
    return rows;
}

TFremdDatenbank MdbLese(const QString& aFile)
{
    const QString name = QFileInfo(aFile).fileName();
    // The tools read whole pages: a file that is no database of pages is refused first.
    QFile f(aFile);
    if (!f.open(QIODevice::ReadOnly))
        throw EImportError(QStringLiteral("%1 ist nicht lesbar: %2").arg(name, f.errorString()));
    const QByteArray kopf = f.read(0x20);
    // The header must hold at least 0x20 bytes with "Standard Jet DB" from byte 4. The file size
    // must be a whole number of SeitenGroesse pages, at least two; Jet 4 pages are multiples of
    // that size, so both versions pass.
    if (kopf.size() < 0x20 || !kopf.mid(4, 15).startsWith("Standard Jet DB") || f.size() < 2 * SeitenGroesse ||
        f.size() % SeitenGroesse != 0)
        throw EImportError(QStringLiteral("%1 ist keine lesbare Access-Datenbank (*.mdb).").arg(name));
    f.close();

    TFremdDatenbank db;
    // The tool's output is split at newlines, and blank lines and surrounding spaces are dropped.
    for (const QByteArray& t : Werkzeug("mdb-tables", {QStringLiteral("-1"), aFile}, aFile).split('\n')) {
        const QString tabelle = QString::fromUtf8(t).trimmed();
        if (!tabelle.isEmpty())
            db.Tabellen << tabelle;
    }
    const QString format = QString::fromLatin1(DatumsFormat);
    // Only the tables FremdTabellen picks are exported. The other tables appear in Tabellen but
    // have no rows.
    for (const QString& t : FremdTabellen(db.Tabellen)) {
        const QByteArray csv = Werkzeug("mdb-export",
                                        {QStringLiteral("-D"), format, QStringLiteral("-T"), format,
                                         QStringLiteral("-b"), QStringLiteral("strip"), aFile, t},
                                        aFile);
        try {
            // A CSV error is raised again with the file name and table name in front.
            db.Zeilen.insert(t, FremdCsvZeilen(csv));
        } catch (const EImportError& e) {
            throw EImportError(QStringLiteral("%1, Tabelle %2: %3").arg(name, t, e.Message()));
        }
    }
    return db;
}

TFremdDatenbank MdbLeseAus(const QByteArray& aBytes)
{
    // The directory and the file in it are removed when dir goes out of scope, after MdbLese has
    // returned.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw EImportError(QStringLiteral("Kein Platz für die Datenbank: %1").arg(dir.errorString()));
    QFile f(dir.filePath(QStringLiteral("fremd.mdb")));
    // A short write counts as a failure, so MdbLese never sees a truncated copy.
    if (!f.open(QIODevice::WriteOnly) || f.write(aBytes) != aBytes.size())
        throw EImportError(QStringLiteral("Kein Platz für die Datenbank: %1").arg(f.errorString()));
    f.close();
    return MdbLese(f.fileName());
}
