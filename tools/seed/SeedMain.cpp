// Builds the shipped common database tarvcomm.s3db from the CSV files under
// resources/seed, with the program's own schema of the common database.
//
//   tarv_seed <folder of the CSV files> <output file>
//
// The time-zone periods come from the system's time-zone database. The file is
// written beside the target and renamed into place.

#include "CommonSchema.h"
#include "DataAccess.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QTimeZone>
#include <cstdio>

using namespace tarv::db;

namespace {

using TRow = QHash<QString, QString>;

// Outside quotes each comma ends a field; a quote switches to quoted mode, where commas are kept
// and a doubled quote gives one quote character. Tracing a,"b,""c""",d gives the three fields a,
// b,"c" and d. A quote in the middle of a field also switches modes, so x"y,z" becomes the single
// field xy,z.
QStringList ParseCsvLine(const QString& line)
{
    QStringList fields;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                    cur += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cur += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last field is added after the loop, so a line ending in a comma yields a trailing empty
    // field and an empty line yields one empty field.
    fields << cur;
    return fields;
}

// Returns one map per data line, keyed by the header's column names. A file that cannot be opened
// throws EDatabaseError; an empty file gives no rows.
QList<TRow> ReadCsv(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("cannot read ") + file);
    // The text is split at newlines before any parsing, so a quoted field cannot span lines. Blank
    // lines are dropped here.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QList<TRow> rows;
    if (lines.isEmpty())
        return rows;
    // Trimming the header also removes a Windows line end, which data lines lose at the chop
    // below.
    const QStringList header = ParseCsvLine(lines.first().trimmed());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringList values = ParseCsvLine(line);
        TRow row;
        // Every header column gets an entry: missing trailing values become empty strings, and
        // values beyond the header are dropped.
        for (qsizetype c = 0; c < header.size(); ++c)
            row.insert(header[c], c < values.size() ? values[c] : QString());
        rows << row;
    }
    return rows;
}

// Offsets of a zone from 2000 to 2037 as periods [start, ende) in UTC.
int WriteZone(const QSqlDatabase& db, const QString& name)
{
    // An unknown zone name writes nothing and counts 0.
    const QTimeZone zone(name.toUtf8());
    if (!zone.isValid())
        return 0;
    const QDateTime from(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(2038, 1, 1), QTime(0, 0), Qt::UTC);
    QDateTime start = from;
    // The offset in force on 2000-01-01 opens the first period.
    int offset = zone.offsetFromUtc(from);
    int rows = 0;
    auto write = [&](const QDateTime& a, const QDateTime& b, int secs) {
        InsertRow(db, QStringLiteral("tz"),
                  {{QStringLiteral("tz"), name},
                   {QStringLiteral("start"), DateTimeValue(FromQDateTime(a))},
                   {QStringLiteral("ende"), DateTimeValue(FromQDateTime(b))},
                   {QStringLiteral("diff"), secs / 3600.0}});
        ++rows;
    };
    // Starting one second after from keeps a transition at exactly from out of the list, since its
    // offset is already in offset. Transitions that keep the same offset are skipped, so one
    // period spans them.
    for (const auto& t : zone.transitions(from.addSecs(1), to)) {
        const QDateTime at = t.atUtc.toUTC();
        if (t.offsetFromUtc == offset)
            continue;
        // diff is stored in hours: 3600 seconds gives 1.0, and 19800 gives 5.5.
        write(start, at, offset);
        start = at;
        offset = t.offsetFromUtc;
    }
    // The open period is closed at 2038, so a zone without transitions gets a single row from 2000
    // to 2038.
    write(start, to, offset);
    return rows;
}

void Build(const QString& dir, const QString& out)
{
    // Any old file is removed first, so the schema is always created on an empty database.
    QFile::remove(out);
    QSqlDatabase db = OpenSqlite(QStringLiteral("seed"), out);
    // No journal and no syncing, because a failed build is thrown away and only a finished file is
    // renamed into place.
    ExecSQL(db, QStringLiteral("PRAGMA journal_mode = OFF"));
    ExecSQL(db, QStringLiteral("PRAGMA synchronous = 0"));
    CreateCommonSchema(db);
    // Every insert below runs in this one transaction, which is committed at the end.
    TTransactionGuard guard(db);

    // Countries are looked up by ISO code for each airport. With a duplicate code, the later row
    // wins in this hash, but both rows are inserted.
    QHash<QString, TRow> countries;
    for (const auto& c : ReadCsv(dir + QStringLiteral("/countries.csv"))) {
        countries.insert(c[QStringLiteral("ISO")], c);
        const int numeric = c[QStringLiteral("CurrencyNumeric")].toInt();
        InsertRow(
            db, QStringLiteral("countrywukcode"),
            {{QStringLiteral("country"), c[QStringLiteral("ISO")]},
             {QStringLiteral("Numcode"), numeric},
             // The rate sheets name the euro's country "Europa" (see the rate import).
             {QStringLiteral("landwuk"), numeric == 978 ? QStringLiteral("Europa") : c[QStringLiteral("NameDE")]}});
    }

    // Per-diem rates: the yearly tables and the current rates by country.
    QHash<QString, TRow> current;
    // Rows whose Table column is spesen are kept as the current rates per country. Every other row
    // goes into the table it names.
    for (const auto& r : ReadCsv(dir + QStringLiteral("/spesen_de.csv"))) {
        const QString table = r[QStringLiteral("Table")];
        if (table == QLatin1String("spesen")) {
            current.insert(r[QStringLiteral("LandCode")], r);
            continue;
        }
        InsertRow(db, table,
                  {{QStringLiteral("LandCode"), r[QStringLiteral("LandCode")]},
                   {QStringLiteral("SP814"), r[QStringLiteral("SP814")].toDouble()},
                   {QStringLiteral("SP1424"), r[QStringLiteral("SP1424")].toDouble()},
                   {QStringLiteral("SP24"), r[QStringLiteral("SP24")].toDouble()},
                   {QStringLiteral("SPNacht"), r[QStringLiteral("SPNacht")].toDouble()}});
    }

    QSet<QString> zones;
    // Collects the distinct time zones to expand later, and the IATA codes that already have a
    // spesen row.
    QSet<QString> spesenDone;
    int airports = 0;
    for (const auto& a : ReadCsv(dir + QStringLiteral("/airports.csv"))) {
        const QString iso = a[QStringLiteral("ISO")];
        // An ISO code with no country row gives an empty row, so the country names come out empty
        // and europa false.
        const TRow country = countries.value(iso);
        const QString tz = a[QStringLiteral("Timezone")];
        const bool europa = country.value(QStringLiteral("Europa")) == QLatin1String("1");
        InsertRow(db, QStringLiteral("airports"),
                  {{QStringLiteral("AIRPKurz"), a[QStringLiteral("IATA")]},
                   {QStringLiteral("AIRPLang"), a[QStringLiteral("ICAO")]},
                   {QStringLiteral("Name"), a[QStringLiteral("Name")]},
                   {QStringLiteral("Stadt"), a[QStringLiteral("City")]},
                   {QStringLiteral("Land"), country.value(QStringLiteral("NameDE"))},
                   {QStringLiteral("country"), iso},
                   {QStringLiteral("ISO"), iso},
                   {QStringLiteral("Lat"), a[QStringLiteral("Lat")].toDouble()},
                   {QStringLiteral("Lon"), a[QStringLiteral("LonWest")].toDouble()},
                   {QStringLiteral("Europa"), europa},
                   {QStringLiteral("Timezone"), tz},
                   {QStringLiteral("TZ"), tz},
                   {QStringLiteral("Status"), 0}});
        ++airports;
        if (!tz.isEmpty())
            zones.insert(tz);
        const QString iata = a[QStringLiteral("IATA")];
        // Airports without an IATA code get no spesen row, and for a repeated code only the first
        // airport counts.
        if (iata.isEmpty() || spesenDone.contains(iata))
            continue;
        spesenDone.insert(iata);
        // Every airport gets its country and Europe flag; rates only where shipped.
        const TRow rate = current.value(iso);
        InsertRow(db, QStringLiteral("spesen"),
                  {{QStringLiteral("iata"), iata},
                   {QStringLiteral("Land"), country.value(QStringLiteral("NameDE"))},
                   {QStringLiteral("Country"), country.value(QStringLiteral("NameEN"))},
                   {QStringLiteral("Landcode"), iso},
                   {QStringLiteral("Europa"), europa},
                   {QStringLiteral("SP814"), rate.value(QStringLiteral("SP814")).toDouble()},
                   {QStringLiteral("SP1424"), rate.value(QStringLiteral("SP1424")).toDouble()},
                   {QStringLiteral("SP24"), rate.value(QStringLiteral("SP24")).toDouble()},
                   {QStringLiteral("SPNacht"), rate.value(QStringLiteral("SPNacht")).toDouble()}});
    }

    // Sorting makes the tz rows come out in the same order on every build.
    QStringList zoneList(zones.begin(), zones.end());
    zoneList.sort();
    int periods = 0;
    for (const auto& z : zoneList)
        periods += WriteZone(db, z);

    for (const auto& t : ReadCsv(dir + QStringLiteral("/aircrafttypes.csv")))
        InsertRow(db, QStringLiteral("aircrafttypes"),
                  {{QStringLiteral("Type"), t[QStringLiteral("Type")]},
                   {QStringLiteral("Hersteller"), t[QStringLiteral("Hersteller")]},
                   {QStringLiteral("Modell"), t[QStringLiteral("Modell")]},
                   {QStringLiteral("Aircrafttype"), t[QStringLiteral("Aircrafttype")]},
                   {QStringLiteral("Engines"), t[QStringLiteral("Engines")].toInt()},
                   {QStringLiteral("Enginetyp"), t[QStringLiteral("Enginetyp")]},
                   {QStringLiteral("Weightclass"), t[QStringLiteral("Weightclass")]}});

    for (const auto& d : ReadCsv(dir + QStringLiteral("/delaycodes.csv")))
        InsertRow(db, QStringLiteral("delaycodes"),
                  {{QStringLiteral("Code"), d[QStringLiteral("Code")].toInt()},
                   {QStringLiteral("Bezeichnung"), d[QStringLiteral("Bezeichnung")]},
                   {QStringLiteral("Cat"), d[QStringLiteral("Cat")]}});

    // VACUUM runs after the commit, because SQLite cannot vacuum inside a transaction.
    guard.Commit();
    ExecSQL(db, QStringLiteral("VACUUM"));
    std::printf("tarvcomm.s3db: %d airports, %d zones, %d time-zone periods\n", airports,
                static_cast<int>(zoneList.size()), periods);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarv_seed <csv folder> <output file>\n");
        return 2;
    }
    // Arguments are decoded with the local 8-bit encoding.
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    // The database is built under a .part name and renamed only on success, so the output path
    // never holds a half-built file.
    const QString part = out + QStringLiteral(".part");
    try {
        Build(dir, part);
        // The connection is closed before the file's permissions are changed and it is renamed.
        CloseConnection(QStringLiteral("seed"));
        // A shipped file, read by every user of an installation (the program makes a new
        // database for its owner only).
        QFile::setPermissions(
            part, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        // The old file is removed first, because QFile::rename fails when the target exists.
        QFile::remove(out);
        if (!QFile::rename(part, out))
            throw EDatabaseError(QStringLiteral("cannot rename ") + part);
    } catch (const std::exception& e) {
        // On any exception the connection is closed and the partial file deleted. The exit code is
        // 1, while wrong usage gives 2.
        CloseConnection(QStringLiteral("seed"));
        QFile::remove(part);
        std::fprintf(stderr, "tarv_seed: %s\n", e.what());
        return 1;
    }
    return 0;
}
