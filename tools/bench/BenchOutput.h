#pragma once
// The output side of tarv_bench: the iCalendar export (with and without its
// window), reading and importing the exported file, a month's roster PDF import
// and the logbook printout of all years with crew names, each next to its floor
// (python3-icalendar, pdftohtml alone, Qt's PDF output of the same pages alone);
// and the printout of one year (2024), whose time should not grow with the
// years before it.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>

// What the main part of the benchmark lends to this part.
// The middle of the values (the mean of the two middle ones for an even count); 0 for none.
double Median(QList<double> v);

struct TBenchContext {
    std::function<void(const QString&)> Open;  // opens the program's modules on a data root
    std::function<void()> Close;
    // Median milliseconds of repeat runs of fn, "before" run untimed before each.
    std::function<double(int, const std::function<void()>&, const std::function<void()>&)> Time;
    std::function<void()> ResetPeak;  // starts a new peak of resident memory
    std::function<long()> Peak;       // the peak in KiB since then
};

struct TOutputResult {
    int Years = 0;
    qint64 IcsBytes = 0;
    int IcsEvents = 0;
    double Export = 0, ExportWindow = 0, PyWrite = 0;
    double Read = 0, PyParse = 0;
    double Import = 0, PyParseYear = 0;  // the last year's file
    long ExportPeak = 0, ReadPeak = 0;   // KiB, each in a child of its own
    double Roster = 0, Pdftohtml = 0;    // the import into an empty logbook
    double RosterLogbook = 0;            // the same into a copy of the logbook of this size
    // The import followed by the main window's rebuild from its first day, into
    // an empty logbook and into a copy of the logbook.
    double RosterRebuild = 0, RosterRebuildLogbook = 0;
    // The import's own work into a copy of the logbook (the converter's document
    // given) and its floor: the same change of the logbook file through SQLite's C
    // interface; the rows that change took out and wrote.
    double RosterOwn = 0, RosterOwnFloor = 0;
    int RosterDeleted = 0, RosterInserted = 0;
    // The same with the roster of the month after the logbook's last.
    double RosterNext = 0, RosterNextLogbook = 0;
    int Pages = 0;
    double Print = 0, PrintFloor = 0;
    int PagesYear = 0;     // the printout of 2024
    double PrintYear = 0;  // the same with crew names
    // The same in a copy of the logbook holding only 2023 to 2025.
    int PagesYearRecent = 0;
    double PrintYearRecent = 0;
};

// A copy of the user's logbook at aRoot (every file of its data root) in aWork,
// opened and on the disk: made again before every run that changes it.
QString CopyScratch(const QString& aRoot, const QString& aWork, const TBenchContext& aContext);

// The child runs of this part ("icsexport", "icswindow", "icsread", "icslisting",
// "icsimport", "roster", "print"): true when op is one of them.
bool IsOutputChild(const QString& aOp);
int RunOutputChild(const QString& aOp, const QString& aRoot, const TBenchContext& aContext);

// aPrintOnly: only the printouts (the rows of the other operations stay empty).
TOutputResult MeasureOutput(const QString& aRoot, const QString& aWork, int aYears, int aRepeat, bool aPrintOnly,
                            const TBenchContext& aContext);
void PrintOutput(const QList<TOutputResult>& aResults);

// A markdown table of operations against their floors: for each size of aResults
// the operation's time, its floor's time and their ratio ("–" where one is missing).
// Row's getter gives the pair (time, floor) of one result.
template <class TRes>
class TRatioTable {
public:
    explicit TRatioTable(const QList<TRes>& aResults) : FResults(aResults)
    {
        QStringList head{QStringLiteral("operation")};
        for (const TRes& r : FResults)
            head << QStringLiteral("%1 y").arg(r.Years) << QStringLiteral("floor %1 y").arg(r.Years)
                 << QStringLiteral("ratio %1 y").arg(r.Years);
        Line(head);
        QStringList sep;
        for (int i = 0; i < head.size(); ++i)
            sep << QStringLiteral("---");
        Line(sep);
    }
    template <class Get>
    void Row(const QString& aName, Get aGet) const
    {
        QStringList cells{aName};
        for (const TRes& r : FResults) {
            const auto [a, b] = aGet(r);
            cells << Ms(a) << Ms(b)
                  << (a > 0 && b > 0 ? QString::number(a / b, 'f', 2) + QStringLiteral("×") : QStringLiteral("–"));
        }
        Line(cells);
    }

private:
    static QString Ms(double v)
    {
        if (v < 0)
            return QStringLiteral("–");
        return QString::number(v, 'f', v >= 100 ? 0 : 1) + QStringLiteral(" ms");
    }
    static void Line(const QStringList& aCells)
    {
        std::printf("| %s |\n", qPrintable(aCells.join(QStringLiteral(" | "))));
    }
    const QList<TRes>& FResults;
};
