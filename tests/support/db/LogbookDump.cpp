/*
 * Turns database tables into stable text and compares that text with expected files. DumpTables
 * reads each table whole, writes each value through Canonical and sorts the rows, so storage order
 * does not matter. DumpLogbook applies DumpTables to the fixed logbook tables. MatchesGolden
 * either rewrites the expected file or compares it with the text and reports the lines that
 * differ.
 */
#include "LogbookDump.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tarv::test {

namespace {

QString Canonical(const QVariant& v)
{
    // NULL is written as a word, so a missing value differs from an empty string.
    if (v.isNull())
        return QStringLiteral("NULL");
    // Doubles are written with 12 significant digits, so noise in the last bits does not change
    // the text: 1.0/3 becomes 0.333333333333.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 12);
    return v.toString();
}

}  // namespace

QString DumpTables(const QSqlDatabase& db, const QStringList& tables)
{
    QString out;
    for (const QString& table : tables) {
        QSqlQuery q(db);
        // An unreadable table, such as one that does not exist, is noted in the output and the
        // other tables are still dumped, so the comparison shows the note.
        if (!q.exec(QStringLiteral("select * from ") + table)) {
            out += QStringLiteral("[%1] not readable: %2\n").arg(table, q.lastError().text());
            continue;
        }
        QStringList names;
        for (int i = 0; i < q.record().count(); ++i)
            names << q.record().fieldName(i);
        QStringList rows;
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < names.size(); ++i)
                cols << Canonical(q.value(i));
            rows << cols.join(QStringLiteral(" | "));
        }
        // Rows are sorted as text, so the result is the same whatever order the query returns.
        rows.sort();
        // Each table gets a heading with its name, then a line starting with "#" that holds the
        // column names, then its rows.
        out += QStringLiteral("[%1]\n# %2\n").arg(table, names.join(QStringLiteral(" | ")));
        for (const QString& r : rows)
            out += r + QLatin1Char('\n');
    }
    return out;
}

QString DumpLogbook(const QSqlDatabase& db)
{
    return DumpTables(db, {QStringLiteral("flugbuch"), QStringLiteral("flugdat"), QStringLiteral("flugcrew"),
                           QStringLiteral("kontoeuro")});
}

::testing::AssertionResult MatchesGolden(const QString& aFile, const QString& aActual)
{
    QFile f(aFile);
    // Only the value 1 switches to writing the file. An unset variable or any other value leads to
    // a comparison.
    if (qEnvironmentVariableIntValue("TARV_UPDATE_GOLDEN") == 1) {
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ::testing::AssertionFailure() << "cannot write " << aFile.toStdString();
        f.write(aActual.toUtf8());
        return ::testing::AssertionSuccess();
    }
    if (!f.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "missing expected file " << aFile.toStdString()
                                             << " (run with TARV_UPDATE_GOLDEN=1 to write it); actual:\n"
                                             << aActual.toStdString();
    const QString expected = QString::fromUtf8(f.readAll());
    if (expected == aActual)
        return ::testing::AssertionSuccess();
    // Lines are compared by membership, not position: an expected line missing from the actual
    // text is marked "- ", and a new line is marked "+ ". A line that only moved or appears a
    // different number of times is not listed.
    const QStringList e = expected.split(QLatin1Char('\n'));
    const QStringList a = aActual.split(QLatin1Char('\n'));
    std::string diff;
    for (const QString& l : e)
        if (!a.contains(l))
            diff += "- " + l.toStdString() + "\n";
    for (const QString& l : a)
        if (!e.contains(l))
            diff += "+ " + l.toStdString() + "\n";
    return ::testing::AssertionFailure() << aFile.toStdString() << " differs:\n" << diff;
}

}  // namespace tarv::test
