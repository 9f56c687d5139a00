#include "BenchOutput.h"

#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "CustomExport.h"
#include "DMPriv.h"
#include "ExportForm.h"
#include "FlugbuchDruck.h"
#include "ICALEinlesen.h"
#include "ICALExport.h"
#include "ModelAktuell.h"
#include "ModelProfil.h"
#include "MyPreview.h"
#include "NetLinePDF.h"
#include "PainterDevice.h"
#include "PdfEinlesen.h"
#include "RosterDoc.h"
#include "Seams.h"
#include "SqliteFloor.h"
#include "VCalendar.h"
#include "ViewModelMain.h"
#include "Zeitraumframe.h"

#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextLayout>
#include <algorithm>
#include <cstdio>

namespace {

void Fail(const QString& aText)
{
    std::fprintf(stderr, "tarv_bench: %s\n", qPrintable(aText));
    std::exit(1);
}

// The generated logbooks end on the last day of 2025.
TDateTime FirstDay(int aYears)
{
    return EncodeDate(2026 - aYears, 1, 1);
}
const TDateTime LastDay = EncodeDate(2025, 12, 31);

// Nobody at the screen: questions are answered No, messages go unseen.
struct TNobody : tarv::IUserDialogs {
    void Inform(const QString&, const QString&, tarv::DialogIcon) override {}
    bool Ask(const QString&, const QString&) override { return false; }
};

class TDialogsScope {
public:
    TDialogsScope() : FBefore(tarv::InstalledUserDialogs()) { tarv::SetUserDialogs(&FNobody); }
    ~TDialogsScope() { tarv::SetUserDialogs(FBefore); }
    TDialogsScope(const TDialogsScope&) = delete;
    TDialogsScope& operator=(const TDialogsScope&) = delete;

private:
    TNobody FNobody;
    tarv::IUserDialogs* FBefore;
};

// The print windows of a user who prints every page without looking at the preview.
class TBenchPrintUi : public IPrintUi {
public:
    TBenchPrintUi() : FBefore(PrintUi()) { SetPrintUi(this); }
    ~TBenchPrintUi() override { SetPrintUi(FBefore); }
    TBenchPrintUi(const TBenchPrintUi&) = delete;
    TBenchPrintUi& operator=(const TBenchPrintUi&) = delete;
    bool AskPrintRange(QPrinter&, int, int&, int&) override { return true; }
    bool ShowPreview(TPreviewPage&) override { return false; }
    std::unique_ptr<IPrintProgress> ShowProgress(int, std::function<void()>) override
    {
        struct TNone : IPrintProgress {
            void SetProgress(int) override {}
        };
        return std::make_unique<TNone>();
    }

private:
    IPrintUi* FBefore;
};

QString IcsDir(const QString& aRoot)
{
    return QDir::cleanPath(aRoot + QStringLiteral("/../ics-") + QFileInfo(aRoot).fileName());
}

// The export of the days without the window; the file written.
QString ExportDays(const QString& aRoot, TDateTime aVon, TDateTime aBis, const QString& aName)
{
    Settings::Path::ICAL = IcsDir(aRoot);
    TExportParam p;
    p.von = aVon;
    p.bis = aBis;
    p.fname = aName;
    TICALExport target;
    ExportZeitraum(target, p, [](const QString&) {});
    return target.ZielDatei();
}

// The export of every year of the logbook without the window.
QString ExportAll(const QString& aRoot, int aYears)
{
    return ExportDays(aRoot, FirstDay(aYears), LastDay, QStringLiteral("export.ics"));
}

// The same export through its window, as the user starts it there.
void ExportAllInWindow(const QString& aRoot, int aYears)
{
    Settings::Path::ICAL = IcsDir(aRoot);
    // The window asks before it replaces a file of the same name; each run
    // writes it anew, as a first export does.
    const QDir ics(Settings::Path::ICAL);
    for (const QString& alt : ics.entryList({QStringLiteral("tarv *.ics")}, QDir::Files))
        QFile::remove(ics.filePath(alt));
    TExportForm form(nullptr);
    form.show();
    QCoreApplication::processEvents();
    form.SelectTargetButton(1);  // the iCalendar file
    form.Zeitraum()->SetVondate(FirstDay(aYears));
    form.Zeitraum()->SetBisdate(LastDay);
    if (!form.ExportStarten())
        Fail(QStringLiteral("export in its window"));
}

// The exported file as a roster of another calendar: the import refuses the
// program's own export.
QString RosterIcs(const QString& aExport, const QString& aName)
{
    QFile in(aExport);
    if (!in.open(QIODevice::ReadOnly))
        Fail(aExport);
    QByteArray bytes = in.readAll();
    bytes.replace(TVCalendar::EigeneProdID.toUtf8(), "-//Bench//Roster//EN");
    const QString out = QFileInfo(aExport).absoluteDir().filePath(aName);
    QFile o(out);
    if (!o.open(QIODevice::WriteOnly) || o.write(bytes) != bytes.size())
        Fail(out);
    return out;
}

// A month's roster printout of a short-haul pilot: a duty day of two legs with
// check-in and check-out every other day, the crews on the next page.
// aNext: the roster of January 2026, the month after the generated logbooks' last
// (roster-next.pdf); otherwise June 2025, a month inside them (roster.pdf).
QString RosterPdf(const QString& aDir, bool aNext = false)
{
    using tarv::test::RosterCrew;
    using tarv::test::RosterDoc;
    using tarv::test::RosterDuty;
    static const char* const days[] = {"01", "03", "05", "07", "09", "11", "13", "15",
                                       "17", "19", "21", "23", "25", "27", "29"};
    static const char* const nummern[][2] = {{"4U710", "4U711"}, {"4U712", "4U713"}, {"4U720", "4U721"}};
    static const char* const ziele[] = {"TXL", "HAM", "MUC"};
    std::vector<RosterDuty> duties;
    std::vector<RosterCrew> crews;
    for (int i = 0; i < 15; ++i) {
        const char* hin = nummern[i % 3][0];
        const char* her = nummern[i % 3][1];
        const char* ziel = ziele[i % 3];
        duties.push_back({.date = days[i], .ab = "04:10", .cio = "C/I"});
        duties.push_back({.duty = hin, .dep = "FRA", .ab = "05:00", .an = "06:10", .arr = ziel, .ac = "AB"});
        duties.push_back({.duty = her, .dep = ziel, .ab = "07:00", .an = "08:10", .arr = "FRA", .ac = "AB"});
        duties.push_back({.an = "08:40", .cio = "C/O"});
        crews.push_back({days[i],
                         hin,
                         "FRA",
                         "05:00",
                         "06:10",
                         ziel,
                         {"cockpit: CP MUELLER, HANS, FO SCHMIDT, EVA", "cabin: PU MEIER, ANNA, FA KOCH, LENA"}});
        crews.push_back({days[i],
                         her,
                         ziel,
                         "07:00",
                         "08:10",
                         "FRA",
                         {"cockpit: CP MUELLER, HANS, FO SCHMIDT, EVA", "cabin: PU MEIER, ANNA, FA KOCH, LENA"}});
    }
    RosterDoc doc;
    doc.Header(QStringLiteral("FRAGWI/A320/4711/CREW-CP X"),
               QStringLiteral("Individual duty plan for MUELLER, HANS (123456)"),
               aNext ? QStringLiteral("01JAN26 - 31JAN26") : QStringLiteral("01JUN25 - 30JUN25"));
    doc.DutyTable(120, 30, duties);
    doc.NewPage();
    doc.CrewTable(60, 30, crews);
    const QString file = QDir(aDir).filePath(aNext ? QStringLiteral("roster-next.pdf") : QStringLiteral("roster.pdf"));
    QFile o(file);
    const QByteArray pdf = doc.Pdf();
    if (!o.open(QIODevice::WriteOnly) || o.write(pdf) != pdf.size())
        Fail(file);
    return file;
}

void Pdftohtml(const QString& aPdf)
{
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-q"), QStringLiteral("-i"), aPdf,
                                          dir.filePath(QStringLiteral("pdf"))});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        Fail(QStringLiteral("pdftohtml"));
}

void PdfPrinter(QPrinter& aPrinter, const QString& aFile)
{
    aPrinter.setOutputFormat(QPrinter::PdfFormat);
    aPrinter.setOutputFileName(aFile);
    aPrinter.setPageSize(QPageSize(QPageSize::A4));
    aPrinter.setPageOrientation(QPageLayout::Portrait);
    aPrinter.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
}

// The logbook printout of the days with the names of captain and first
// officer, as the user prints it without looking at the preview; the pages.
int PrintDays(const QString& aFile, TDateTime aVon, TDateTime aBis)
{
    TBenchPrintUi ui;
    QPrinter printer(QPrinter::HighResolution);
    PdfPrinter(printer, aFile);
    TMyPreview preview(nullptr, &printer);
    TFlugbuchDruck druck;
    druck.Vondate = aVon;
    druck.Bisdate = aBis;
    druck.Optionen.Vorschau = false;
    druck.Optionen.CPT = true;
    druck.Optionen.FO = true;
    druck.Run(preview);
    return druck.PageCount();
}

// The printout of every year; the pages.
int PrintAll(const QString& aFile, int aYears)
{
    return PrintDays(aFile, FirstDay(aYears), LastDay);
}

// The printout of 2024, a year of every generated logbook; the pages.
int PrintYear(const QString& aFile)
{
    return PrintDays(aFile, EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31));
}

// The draw calls of a printout's pages as its print device gets them: texts
// with their font and position, lines with their pen, page turns. Texts are
// measured as the printer's device measures them.
class TRecordedPages : public TPainterDevice {
public:
    enum class TKind { Text, Line, Page };
    struct TCall {
        TKind Kind = TKind::Page;
        int X = 0, Y = 0, X2 = 0, Y2 = 0;
        int Font = -1;  // index into Fonts
        QString Text;
        QPen Pen;
        QColor Color;
    };
    TRecordedPages() : TPainterDevice(nullptr) {}

    std::vector<TCall> Calls;
    QList<QPair<QFont, int>> Fonts;  // font and resolution of the texts
    QPageLayout Layout;              // the printer's paper
    int Resolution = 0;

    void TextOut(int x, int y, const QFont& aFont, int aPpi, const QString& aText) override
    {
        qsizetype font = Fonts.indexOf(qMakePair(aFont, aPpi));
        if (font < 0) {
            font = Fonts.size();
            Fonts.append(qMakePair(aFont, aPpi));
        }
        Calls.push_back({TKind::Text, x, y, 0, 0, int(font), aText, QPen(), TextColor});
    }
    void MoveTo(int x, int y) override { FPos = QPoint(x, y); }
    void LineTo(int x, int y) override
    {
        Calls.push_back({TKind::Line, FPos.x(), FPos.y(), x, y, -1, QString(), Pen, QColor()});
        FPos = QPoint(x, y);
    }
    void NewPage() override { Calls.push_back(TCall()); }
    int PageCount() const
    {
        return 1 + int(std::count_if(Calls.begin(), Calls.end(), [](const TCall& c) { return c.Kind == TKind::Page; }));
    }

    // The logbook printout draws nothing else.
    void TextRect(const QRect&, int, int, const QFont&, int, const QString&) override { Unexpected(); }
    void Rectangle(int, int, int, int) override { Unexpected(); }
    void RoundRect(int, int, int, int, int, int) override { Unexpected(); }
    void FrameRect(const QRect&) override { Unexpected(); }
    void FillRect(const QRect&) override { Unexpected(); }
    void Arc(int, int, int, int, int, int, int, int) override { Unexpected(); }
    void Chord(int, int, int, int, int, int, int, int) override { Unexpected(); }
    void StretchDraw(const QRect&, const QImage&) override { Unexpected(); }
    void BrushCopy(const QRect&, const QImage&, const QRect&, QColor) override { Unexpected(); }
    void FloodFill(int, int, QColor, bool) override { Unexpected(); }
    void Clear(int, int) override { Unexpected(); }

private:
    static void Unexpected() { Fail(QStringLiteral("the printout drew what the recording does not know")); }
    QPoint FPos;
};

// The pages of the printout of every year with crew names drawn onto the
// recording, as the printer's run draws them (its paper and canvas).
void RecordPrintAll(TRecordedPages& aPages, int aYears)
{
    QPrinter printer(QPrinter::HighResolution);
    PdfPrinter(printer, QDir::temp().filePath(QStringLiteral("tarv-bench-unused.pdf")));
    aPages.Layout = printer.pageLayout();
    aPages.Resolution = printer.resolution();
    TFlugbuchDruck druck;
    druck.Vondate = FirstDay(aYears);
    druck.Bisdate = LastDay;
    druck.Optionen.CPT = true;
    druck.Optionen.FO = true;
    druck.LoadFlugList(RequireDataPriv());
    druck.LoadCrews();
    TMyPreviewCanvas canvas;
    canvas.SetMaseinheit(TMasEinheit::umCentimeter);
    TMyPreview::SetupPrintCanvas(canvas, TPrinterMetrics::Of(printer));
    canvas.SetCanvas(&aPages);
    druck.SetZeilen(canvas.twipMaxY);
    for (int page = 1; page <= druck.PageCount(); ++page) {
        if (page > 1)
            canvas.ClearCanvas();
        canvas.PageNumber = page;
        druck.DrawPage(canvas, page);
    }
}

// Qt's own PDF output of the recorded pages: the same texts in the same fonts
// and the same lines through QPdfWriter and QPainter, on the printer's paper at
// its resolution. Each text is laid out once per font and then drawn from its
// glyphs, the least Qt needs to write a text it writes again.
void PrintFloor(const QString& aFile, const TRecordedPages& aPages)
{
    QPdfWriter writer(aFile);
    writer.setResolution(aPages.Resolution);
    writer.setPageLayout(aPages.Layout);
    QPainter p(&writer);
    struct TFace {
        QFont Font;
        qreal Ascent = 0;
        QHash<QString, QList<QGlyphRun>> Runs;
    };
    std::vector<TFace> faces;
    for (const auto& [font, ppi] : aPages.Fonts) {
        const QFont used = TPainterDevice::FontAt(font, ppi, writer.logicalDpiY());
        faces.push_back({used, QFontMetricsF(used, &writer).ascent(), {}});
    }
    for (const TRecordedPages::TCall& c : aPages.Calls) {
        switch (c.Kind) {
            case TRecordedPages::TKind::Text: {
                TFace& face = faces[c.Font];
                auto it = face.Runs.find(c.Text);
                if (it == face.Runs.end()) {
                    QTextLayout layout(c.Text, face.Font, &writer);
                    layout.beginLayout();
                    QTextLine line = layout.createLine();
                    line.setPosition(QPointF(0, 0));
                    layout.endLayout();
                    QList<QGlyphRun> runs = line.glyphRuns();
                    for (QGlyphRun& run : runs) {
                        QList<QPointF> at = run.positions();
                        for (QPointF& pos : at)
                            pos.ry() -= line.ascent();
                        run.setPositions(at);
                    }
                    it = face.Runs.insert(c.Text, runs);
                }
                p.setPen(c.Color);
                for (const QGlyphRun& run : it.value())
                    p.drawGlyphRun(QPointF(c.X, c.Y + face.Ascent), run);
                break;
            }
            case TRecordedPages::TKind::Line:
                p.setPen(c.Pen);
                p.setBrush(Qt::NoBrush);
                p.drawLine(c.X, c.Y, c.X2, c.Y2);
                break;
            case TRecordedPages::TKind::Page:
                writer.newPage();
                break;
        }
    }
    p.end();
}

// python3-icalendar parsing the file (every event's start decoded) and writing
// it again: the medians in milliseconds, or -1 when the module is missing.
std::pair<double, double> PythonIcs(const QString& aFile, const QString& aWork, int aRepeat)
{
    const QString script = QDir(aWork).filePath(QStringLiteral("ics_floor.py"));
    QFile s(script);
    const QByteArray text =
        "import statistics, sys, time\n"
        "import icalendar\n"
        "path, out, n = sys.argv[1], sys.argv[2], int(sys.argv[3])\n"
        "data = open(path, 'rb').read()\n"
        "parse, write = [], []\n"
        "for i in range(n):\n"
        "    t = time.perf_counter()\n"
        "    cal = icalendar.Calendar.from_ical(data)\n"
        "    starts = [e.decoded('dtstart') for e in cal.walk('VEVENT')]\n"
        "    parse.append(time.perf_counter() - t)\n"
        "    t = time.perf_counter()\n"
        "    with open(out, 'wb') as f:\n"
        "        f.write(cal.to_ical())\n"
        "    write.append(time.perf_counter() - t)\n"
        "print(statistics.median(parse) * 1000, statistics.median(write) * 1000)\n";
    if (!s.open(QIODevice::WriteOnly) || s.write(text) != text.size())
        Fail(script);
    s.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The system's interpreter, which the Debian package python3-icalendar serves.
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
    p.start(python, {script, aFile, QDir(aWork).filePath(QStringLiteral("python.ics")), QString::number(aRepeat)});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "tarv_bench: python3-icalendar not available (tools/deps.sh installs it)\n");
        return {-1, -1};
    }
    const QStringList v = QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    return {v.value(0).toDouble(), v.value(1).toDouble()};
}

// Resident memory now in KiB (VmRSS).
long RssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return 0;
}

long PeakOfChild(const QString& aRoot, const QString& aOp)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), aOp, aRoot});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        Fail(QStringLiteral("child %1").arg(aOp));
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')).last().toLong();
}

// The years of a logbook's folder: "30y" and "30y-actual" are 30.
int YearsOf(const QString& aRoot)
{
    const QString name = QFileInfo(aRoot).fileName();
    return name.left(name.indexOf(QLatin1Char('y'))).toInt();
}

// Writes every file and folder below aDir to the disk, as a logbook in use has
// long been there. A data root made or copied just before a run is still in the
// page cache, and the run's first commit (its fsync of the database file) would
// wait for all of it to be written: for a copy of the 30-year logbook some 60 ms
// of the import's 70, whatever the import itself writes.
void SyncTree(const QString& aDir)
{
    QStringList paths{aDir};
    QDirIterator it(aDir, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    for (const QString& path : paths) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            Fail(QStringLiteral("open %1").arg(path));
        const bool ok = ::fsync(fd) == 0;
        ::close(fd);
        if (!ok)
            Fail(QStringLiteral("fsync %1").arg(path));
    }
}

// A logbook of nobody yet, for the imports: made again before every run.
QString FreshScratch(const QString& aWork, const TBenchContext& aContext)
{
    const QString scratch = QDir(aWork).filePath(QStringLiteral("scratch"));
    aContext.Close();
    QDir(scratch).removeRecursively();
    QDir().mkpath(scratch);
    aContext.Open(scratch);
    SyncTree(scratch);
    return scratch;
}

// Every file of a data root copied into aTo (emptied first).
void CopyRoot(const QString& aRoot, const QString& aTo)
{
    QDir(aTo).removeRecursively();
    const QDir from(aRoot);
    QDirIterator it(aRoot, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString to = QDir(aTo).filePath(from.relativeFilePath(file));
        QDir().mkpath(QFileInfo(to).absolutePath());
        if (!QFile::copy(file, to))
            Fail(to);
    }
}

// A copy of the logbook holding only its last three years (2023 to 2025), as
// if it had been begun then: the printout of 2024 is the same in it, without
// the years before. Left closed and on the disk.
QString RecentCopy(const QString& aRoot, const QString& aWork, int aYears, const TBenchContext& aContext)
{
    const QString copy = QDir(aWork).filePath(QStringLiteral("%1y-recent").arg(aYears));
    aContext.Close();
    CopyRoot(aRoot, copy);
    aContext.Open(copy);
    {
        const QSqlDatabase db = RequireDataPriv().Connection();
        tarv::db::ExecSQL(db, QStringLiteral("begin"));
        tarv::db::ExecSQL(db, QStringLiteral("delete from flugdat where Tag < '2023-01-01'"));
        tarv::db::ExecSQL(db, QStringLiteral("delete from flugbuch where Startdatum < '2023-01-01'"));
        tarv::db::ExecSQL(db, QStringLiteral("delete from flugcrew where Datum < '2023-01-01'"));
        // The month sums of a logbook that keeps them.
        if (tarv::db::TableNames(db).contains(QStringLiteral("flugdatsumme"))) {
            tarv::db::ExecSQL(db, QStringLiteral("delete from flugdatoffen where Monat < '2023-01'"));
            tarv::db::ExecSQL(db, QStringLiteral("delete from flugdatsumme where Monat < '2023-01'"));
        }
        tarv::db::ExecSQL(db, QStringLiteral("commit"));
        tarv::db::ExecSQL(db, QStringLiteral("vacuum"));
    }
    aContext.Close();
    SyncTree(copy);
    return copy;
}

}  // namespace

// A copy of the user's logbook (every file of the data root) for the imports:
// made again before every run, so that each run meets the same logbook.
QString CopyScratch(const QString& aRoot, const QString& aWork, const TBenchContext& aContext)
{
    const QString scratch = QDir(aWork).filePath(QStringLiteral("scratch-copy"));
    aContext.Close();
    CopyRoot(aRoot, scratch);
    aContext.Open(scratch);
    SyncTree(scratch);
    return scratch;
}

namespace {

// The roster import's own work: what NetlinePDFEinlesen does after the
// converter, on the converter's document given (reading it and storing).
class TRosterOwnWork : public TNetLinePDF {
public:
    void Run(const QString& aPdf, const QByteArray& aXml)
    {
        if (IsGW())
            company = QStringLiteral("GWI");
        else if (IsCIB())
            company = QStringLiteral("CIB");
        else if (IsCondor())
            company = QStringLiteral("CFG");
        FName = aPdf;
        AnalyseDocument(PdfSeiten(aXml));
        SaveImports();
        if (Start != 0)
            GAktuell().SetLastModified(Start);
    }
};

// The roster PDF's rows: the import alone, the converter alone, the import
// into a copy of the logbook, and both imports with the rebuild after them.
void MeasureRoster(TOutputResult& r, const QString& aRoot, const QString& aWork, int repeat,
                   const TBenchContext& aContext)
{
    const auto none = std::function<void()>();
    const QString pdf = RosterPdf(aWork);
    // The import and the converter alone in turns, four times as many runs as
    // the other rows (a run takes some 30 ms): the converter's own time swings
    // by a third from one batch of runs to the next, and the import's share is
    // the small difference of the two.
    const auto einlesen = [&] { NetlinePDFEinlesen(pdf); };
    const auto umwandeln = [&] { Pdftohtml(pdf); };
    const auto frisch = [&] { FreshScratch(aWork, aContext); };
    // The same import into a copy of the user's logbook of this size, as a user
    // imports next month's roster into the logbook of his years.
    const auto kopie = [&] { CopyScratch(aRoot, aWork, aContext); };
    // As the main window runs it: the import, then the rebuild from its first day.
    const auto mitNeuaufbau = [&] {
        NetlinePDFEinlesen(pdf);
        TMainViewModel().Flugbuchreset();
    };
    // The roster of the month after the logbook's last, as a user imports his next
    // month: no rotation of the logbook is regrouped after it.
    const QString next = RosterPdf(aWork, true);
    const auto naechsterMonat = [&] {
        NetlinePDFEinlesen(next);
        TMainViewModel().Flugbuchreset();
    };
    // The import's own work into a copy of the logbook, the converter's document
    // given, against the same change of the logbook file (the rows it took out and
    // wrote, found once) written through SQLite's C interface into a copy.
    const QByteArray xml = tarv::pdf::PdfXml(pdf);
    const auto eigene = [&] { TRosterOwnWork().Run(pdf, xml); };
    // The logbook as the import meets it: the copy as the program opened it.
    CopyScratch(aRoot, aWork, aContext);
    const QString dbFile = RequireDataPriv().DatabaseFile();
    const QString vorher = QDir(aWork).filePath(QStringLiteral("roster-before.s3db"));
    floor_c::Snapshot(dbFile, vorher);
    eigene();
    aContext.Close();
    const floor_c::TChange change(vorher, dbFile);
    floor_c::RemoveDatabase(vorher);
    r.RosterDeleted = change.Deleted();
    r.RosterInserted = change.Inserted();
    const auto boden = [&] { change.Replay(RequireDataPriv().DatabaseFile()); };
    QList<double> import, converter, intoLogbook, rebuilt, rebuiltLogbook, nextEmpty, nextLogbook, own, ownFloor;
    for (int i = 0; i < 4 * repeat; ++i) {
        own << aContext.Time(1, eigene, kopie);
        ownFloor << aContext.Time(1, boden, kopie);
        import << aContext.Time(1, einlesen, frisch);
        converter << aContext.Time(1, umwandeln, none);
        intoLogbook << aContext.Time(1, einlesen, kopie);
        rebuilt << aContext.Time(1, mitNeuaufbau, frisch);
        rebuiltLogbook << aContext.Time(1, mitNeuaufbau, kopie);
        nextEmpty << aContext.Time(1, naechsterMonat, frisch);
        nextLogbook << aContext.Time(1, naechsterMonat, kopie);
    }
    r.RosterOwn = Median(own);
    r.RosterOwnFloor = Median(ownFloor);
    r.RosterNext = Median(nextEmpty);
    r.RosterNextLogbook = Median(nextLogbook);
    r.Roster = Median(import);
    r.Pdftohtml = Median(converter);
    r.RosterLogbook = Median(intoLogbook);
    r.RosterRebuild = Median(rebuilt);
    r.RosterRebuildLogbook = Median(rebuiltLogbook);
}

}  // namespace

bool IsOutputChild(const QString& aOp)
{
    static const QStringList ops{
        QStringLiteral("icsexport"),     QStringLiteral("icswindow"),   QStringLiteral("icsread"),
        QStringLiteral("icslisting"),    QStringLiteral("icsimport"),   QStringLiteral("roster"),
        QStringLiteral("rosterrebuild"), QStringLiteral("rostertimes"), QStringLiteral("print"),
        QStringLiteral("printyear"),     QStringLiteral("printfloor")};
    return ops.contains(aOp);
}

// "icsexport" and "icsread" print the operation's peak memory (the read takes the
// roster.ics of an earlier measured run), "icslisting" prints what the read kept
// (to compare two builds), "icswindow", "icsimport" (the last year's roster of an
// earlier run into the logbook given),
// "roster" (June 2025 into the logbook given), "rosterrebuild" (the same and the
// rebuild the main window follows it with), "rostertimes" (the benchmark's
// roster rows alone, twenty runs each, their medians printed), "print" (every year) and
// "printyear" (2024) run once, for a profiler; "printfloor" records the pages
// of "print", then runs "print" and the floor once each, as the benchmark's
// rows do after the recording (a profiler compares PrintDays with PrintFloor).
int RunOutputChild(const QString& aOp, const QString& aRoot, const TBenchContext& aContext)
{
    TDialogsScope nobody;
    if (aOp == QLatin1String("rostertimes")) {
        TOutputResult r;
        const QString root = QDir(aRoot).absolutePath();
        MeasureRoster(r, root, QDir(root).filePath(QStringLiteral("..")), 5, aContext);
        std::printf(
            "import %.2f ms, converter %.2f ms, into the copy %.2f ms, with the rebuild %.2f ms, into the copy "
            "%.2f ms: share %.0f %% / %.0f %%, rebuild copy against empty %.2f×; the next month with the rebuild "
            "%.2f ms, into the copy %.2f ms (%.2f×); own work into the copy %.2f ms, its floor %.2f ms (%.2f×, "
            "%d rows out, %d in)\n",
            r.Roster, r.Pdftohtml, r.RosterLogbook, r.RosterRebuild, r.RosterRebuildLogbook,
            100.0 * (r.Roster - r.Pdftohtml) / r.Roster, 100.0 * (r.RosterLogbook - r.Pdftohtml) / r.RosterLogbook,
            r.RosterRebuildLogbook / r.RosterRebuild, r.RosterNext, r.RosterNextLogbook,
            r.RosterNextLogbook / r.RosterNext, r.RosterOwn, r.RosterOwnFloor, r.RosterOwn / r.RosterOwnFloor,
            r.RosterDeleted, r.RosterInserted);
        return 0;
    }
    aContext.Open(aRoot);
    aContext.ResetPeak();
    const long base = RssKb();
    const int years = YearsOf(aRoot);
    const QString roster = QDir(IcsDir(aRoot)).filePath(QStringLiteral("roster.ics"));
    if (aOp == QLatin1String("icsexport")) {
        ExportAll(aRoot, years);
    } else if (aOp == QLatin1String("icswindow")) {
        ExportAllInWindow(aRoot, years);
    } else if (aOp == QLatin1String("icsread")) {
        TICALEinlesen reader;
        reader.Lesen(roster);
    } else if (aOp == QLatin1String("icslisting")) {
        TICALEinlesen reader;
        const auto items = reader.Lesen(roster);
        std::fputs(TICALEinlesen::Listing(items).toUtf8().constData(), stdout);
        std::printf("%zu kept, %d without start\n", items.size(), reader.OhneBeginn());
    } else if (aOp == QLatin1String("icsimport")) {
        // The last year's roster of the largest measured logbook.
        const QDir work(QDir(aRoot).filePath(QStringLiteral("..")));
        QString file = work.filePath(QStringLiteral("ics-30y/roster-year.ics"));
        if (!QFileInfo::exists(file))
            file = work.filePath(QStringLiteral("ics-3y/roster-year.ics"));
        TICALEinlesen().Importiere(file);
    } else if (aOp == QLatin1String("roster")) {
        NetlinePDFEinlesen(RosterPdf(QDir(aRoot).filePath(QStringLiteral(".."))));
    } else if (aOp == QLatin1String("rosterrebuild")) {
        NetlinePDFEinlesen(RosterPdf(QDir(aRoot).filePath(QStringLiteral(".."))));
        TMainViewModel().Flugbuchreset();
    } else if (aOp == QLatin1String("print")) {
        PrintAll(QDir(aRoot).filePath(QStringLiteral("../print-child.pdf")), years);
    } else if (aOp == QLatin1String("printyear")) {
        PrintYear(QDir(aRoot).filePath(QStringLiteral("../print-year-child.pdf")));
    } else if (aOp == QLatin1String("printfloor")) {
        TRecordedPages pages;
        RecordPrintAll(pages, years);
        PrintAll(QDir(aRoot).filePath(QStringLiteral("../print-child.pdf")), years);
        PrintFloor(QDir(aRoot).filePath(QStringLiteral("../print-floor-child.pdf")), pages);
    }
    // The operation's own memory: the peak above what the open program held.
    std::printf("%ld\n", aContext.Peak() - base);
    aContext.Close();
    return 0;
}

// The printouts of a logbook: the year's, in turns with the same in a copy
// holding only the last three years (each run just after its logbook is
// opened), then every year's against its floor, the two in turns.
void MeasurePrint(TOutputResult& r, const QString& aRoot, const QString& aWork, int aYears, int aRepeat,
                  const TBenchContext& aContext)
{
    const auto none = std::function<void()>();
    const QString recent = RecentCopy(aRoot, aWork, aYears, aContext);
    // A run of eleven pages takes some tens of milliseconds: four times as many
    // runs as the other rows.
    const QString year = QDir(aWork).filePath(QStringLiteral("print-year-%1y.pdf").arg(aYears));
    const QString yearRecent = QDir(aWork).filePath(QStringLiteral("print-year-%1y-recent.pdf").arg(aYears));
    const auto open = [&aContext](const QString& aWhich) {
        return [&aContext, aWhich] {
            aContext.Close();
            aContext.Open(aWhich);
        };
    };
    QList<double> whole, recentOnly;
    for (int i = 0; i < 4 * aRepeat; ++i) {
        whole << aContext.Time(
            1, [&] { r.PagesYear = PrintYear(year); }, open(aRoot));
        recentOnly << aContext.Time(
            1, [&] { r.PagesYearRecent = PrintYear(yearRecent); }, open(recent));
    }
    if (r.PagesYearRecent != r.PagesYear)
        Fail(QStringLiteral("the printout of 2024 has %1 pages, in the copy of the last years %2")
                 .arg(r.PagesYear)
                 .arg(r.PagesYearRecent));
    r.PrintYear = Median(whole);
    r.PrintYearRecent = Median(recentOnly);
    aContext.Close();
    aContext.Open(aRoot);
    TRecordedPages pages;
    RecordPrintAll(pages, aYears);
    const QString print = QDir(aWork).filePath(QStringLiteral("print-%1y.pdf").arg(aYears));
    QList<double> printout, floor;
    for (int i = 0; i < aRepeat; ++i) {
        printout << aContext.Time(
            1, [&] { r.Pages = PrintAll(print, aYears); }, none);
        floor << aContext.Time(
            1, [&] { PrintFloor(print + QStringLiteral(".floor.pdf"), pages); }, none);
    }
    if (pages.PageCount() != r.Pages)
        Fail(QStringLiteral("the recorded printout has %1 pages, the printout %2").arg(pages.PageCount()).arg(r.Pages));
    r.Print = Median(printout);
    r.PrintFloor = Median(floor);
}

TOutputResult MeasureOutput(const QString& aRoot, const QString& aWork, int aYears, int aRepeat, bool aPrintOnly,
                            const TBenchContext& aContext)
{
    TDialogsScope nobody;
    TOutputResult r;
    r.Years = aYears;
    const int repeat = aRepeat;
    const auto none = std::function<void()>();

    aContext.Open(aRoot);
    MeasurePrint(r, aRoot, aWork, aYears, repeat, aContext);
    if (aPrintOnly) {
        aContext.Close();
        return r;
    }
    QString exported;
    r.Export = aContext.Time(
        repeat, [&] { exported = ExportAll(aRoot, aYears); }, none);
    r.ExportWindow = aContext.Time(
        repeat, [&] { ExportAllInWindow(aRoot, aYears); }, none);
    r.IcsBytes = QFileInfo(exported).size();
    aContext.Close();

    const QString roster = RosterIcs(exported, QStringLiteral("roster.ics"));
    // The import stores at most a year: ten months of the logbook's last year (the
    // rotations that run over the period's ends stay within the year).
    aContext.Open(aRoot);
    const QString rosterYear =
        RosterIcs(ExportDays(aRoot, EncodeDate(2025, 2, 1), EncodeDate(2025, 11, 30), QStringLiteral("year.ics")),
                  QStringLiteral("roster-year.ics"));
    aContext.Close();
    {
        TVObjStorage s;
        s.LoadFromFile(roster);
        r.IcsEvents = s.Count() ? s.Item(0)->Count() : 0;
    }
    FreshScratch(aWork, aContext);
    r.Read = aContext.Time(
        repeat, [&] { TICALEinlesen().Lesen(roster); }, none);
    r.Import = aContext.Time(
        repeat, [&] { TICALEinlesen().Importiere(rosterYear); }, [&] { FreshScratch(aWork, aContext); });
    MeasureRoster(r, aRoot, aWork, repeat, aContext);
    aContext.Close();

    std::tie(r.PyParse, r.PyWrite) = PythonIcs(roster, aWork, repeat);
    r.PyParseYear = PythonIcs(rosterYear, aWork, repeat).first;
    r.ExportPeak = PeakOfChild(aRoot, QStringLiteral("icsexport"));
    r.ReadPeak = PeakOfChild(aRoot, QStringLiteral("icsread"));
    return r;
}

void PrintOutput(const QList<TOutputResult>& aResults)
{
    if (aResults.isEmpty())
        return;
    std::printf("\n");
    const TRatioTable table(aResults);
    const TOutputResult& smallest = aResults.first();
    table.Row(
        QStringLiteral("printout of 2024 with crew names (floor: the same on the %1-year logbook)").arg(smallest.Years),
        [&](const TOutputResult& r) { return std::pair(r.PrintYear, smallest.PrintYear); });
    table.Row(QStringLiteral("printout of 2024 with crew names (floor: the same on a copy of the logbook holding "
                             "only 2023 to 2025)"),
              [](const TOutputResult& r) { return std::pair(r.PrintYear, r.PrintYearRecent); });
    table.Row(QStringLiteral("printout of all years with crew names (floor: Qt's PDF output of the same pages)"),
              [](const TOutputResult& r) { return std::pair(r.Print, r.PrintFloor); });
    const bool all = std::any_of(aResults.begin(), aResults.end(), [](const TOutputResult& r) { return r.Export > 0; });
    if (!all) {
        std::printf("\n");
        for (const TOutputResult& r : aResults)
            std::printf("%d y: printout of 2024 %d pages, of all years %d pages, %.0f pages/s\n", r.Years, r.PagesYear,
                        r.Pages, r.Print > 0 ? r.Pages * 1000.0 / r.Print : 0.0);
        if (aResults.size() >= 2)
            std::printf("growth %d y / %d y: printout of 2024 %.2f×, of all years %.2f×\n", aResults.last().Years,
                        smallest.Years, smallest.PrintYear > 0 ? aResults.last().PrintYear / smallest.PrintYear : 0.0,
                        smallest.Print > 0 ? aResults.last().Print / smallest.Print : 0.0);
        return;
    }
    table.Row(QStringLiteral("iCalendar export of all years (floor: python3-icalendar writing the file)"),
              [](const TOutputResult& r) { return std::pair(r.Export, r.PyWrite); });
    table.Row(QStringLiteral("iCalendar export of all years through its window (floor: the export without it)"),
              [](const TOutputResult& r) { return std::pair(r.ExportWindow, r.Export); });
    table.Row(QStringLiteral("iCalendar read of that file (floor: python3-icalendar parsing it)"),
              [](const TOutputResult& r) { return std::pair(r.Read, r.PyParse); });
    table.Row(QStringLiteral("iCalendar import of ten months, read and store (floor: python3-icalendar parsing it)"),
              [](const TOutputResult& r) { return std::pair(r.Import, r.PyParseYear); });
    table.Row(QStringLiteral("roster PDF, one month (floor: pdftohtml alone)"),
              [](const TOutputResult& r) { return std::pair(r.Roster, r.Pdftohtml); });
    table.Row(QStringLiteral("roster PDF, one month into a copy of the logbook (floor: pdftohtml alone)"),
              [](const TOutputResult& r) { return std::pair(r.RosterLogbook, r.Pdftohtml); });
    table.Row(QStringLiteral("roster PDF, one month into a copy of the logbook, the import's own work: reading the "
                             "converted document and storing (floor: the rows it changed, written through SQLite's "
                             "C interface in one transaction)"),
              [](const TOutputResult& r) { return std::pair(r.RosterOwn, r.RosterOwnFloor); });
    table.Row(QStringLiteral("roster PDF, one month into a copy of the logbook (floor: the same into an empty one)"),
              [](const TOutputResult& r) { return std::pair(r.RosterLogbook, r.Roster); });
    table.Row(QStringLiteral("roster PDF and the rebuild the main window follows it with, into a copy of the logbook "
                             "(floor: the same into an empty one)"),
              [](const TOutputResult& r) { return std::pair(r.RosterRebuildLogbook, r.RosterRebuild); });
    table.Row(QStringLiteral("roster PDF of the month after the logbook's last and the rebuild after it, into a copy "
                             "of the logbook (floor: the same into an empty one)"),
              [](const TOutputResult& r) { return std::pair(r.RosterNextLogbook, r.RosterNext); });
    std::printf("\n");
    for (const TOutputResult& r : aResults) {
        std::printf(
            "%d y: iCalendar file %.1f MB, %d events; export peak %ld KiB = %.2f× the file, read peak %ld KiB = "
            "%.2f× the file; roster PDF our share %.0f %% into an empty logbook, %.0f %% into a copy of the "
            "logbook; roster PDF of a month inside the logbook with the rebuild %+.1f ms into the copy against an "
            "empty logbook; printout of 2024 %d pages, of all years %d pages, %.0f pages/s\n",
            r.Years, r.IcsBytes / 1e6, r.IcsEvents, r.ExportPeak,
            r.ExportPeak * 1024.0 / std::max<qint64>(1, r.IcsBytes), r.ReadPeak,
            r.ReadPeak * 1024.0 / std::max<qint64>(1, r.IcsBytes),
            r.Roster > 0 ? 100.0 * (r.Roster - r.Pdftohtml) / r.Roster : 0.0,
            r.RosterLogbook > 0 ? 100.0 * (r.RosterLogbook - r.Pdftohtml) / r.RosterLogbook : 0.0,
            r.RosterRebuildLogbook - r.RosterRebuild, r.PagesYear, r.Pages,
            r.Print > 0 ? r.Pages * 1000.0 / r.Print : 0.0);
    }
    if (aResults.size() >= 2) {
        const TOutputResult& a = aResults.first();
        const TOutputResult& b = aResults.last();
        auto growth = [](double x, double y) { return x > 0 ? y / x : 0.0; };
        std::printf(
            "growth %d y / %d y: export %.2f×, export in its window %.2f×, read %.2f×, import %.2f×, roster PDF "
            "into the logbook %.2f×, printout of all years %.2f×, of 2024 %.2f× (file %.2f×)\n",
            b.Years, a.Years, growth(a.Export, b.Export), growth(a.ExportWindow, b.ExportWindow),
            growth(a.Read, b.Read), growth(a.Import, b.Import), growth(a.RosterLogbook, b.RosterLogbook),
            growth(a.Print, b.Print), growth(a.PrintYear, b.PrintYear), growth(double(a.IcsBytes), double(b.IcsBytes)));
    }
}
