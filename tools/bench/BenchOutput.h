#pragma once
// The output side of tarv_bench: the iCalendar export (with and without its
// window), reading and importing the exported file, a month's roster PDF import
// and the logbook printout of all years with crew names, each next to its floor
// (python3-icalendar, pdftohtml alone, Qt's PDF output alone).

#include <QList>
#include <QString>
#include <functional>

// What the main part of the benchmark lends to this part.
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
    double Roster = 0, Pdftohtml = 0;
    int Pages = 0;
    double Print = 0, PrintFloor = 0;
};

// The child runs of this part ("icsexport", "icswindow", "icsread", "icslisting",
// "icsimport", "roster", "print"): true when op is one of them.
bool IsOutputChild(const QString& aOp);
int RunOutputChild(const QString& aOp, const QString& aRoot, const TBenchContext& aContext);

TOutputResult MeasureOutput(const QString& aRoot, const QString& aWork, int aYears, int aRepeat,
                            const TBenchContext& aContext);
void PrintOutput(const QList<TOutputResult>& aResults);
