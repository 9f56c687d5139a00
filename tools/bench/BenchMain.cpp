// tarv_bench: measures the program's core work on a synthetic logbook next to the
// same work done by SQLite or zlib alone, in one run, and prints a table of
// medians and ratios.
//
//   tarv_bench [--years 3,30] [--repeat 5] [--work DIR] [--seed N] [--fresh] [--planned] [--output-only]
//              [--print-only] [--cpus N]
//
// --output-only runs only the output operations (BenchOutput.cpp), --print-only
// of them only the logbook printouts.
// --cpus N pins the benchmark to the first N processors it may use (its child
// runs and helper programs inherit the mask), so that a figure can be taken
// again on as many processors of another machine.
// Each size's logbook is generated once into DIR/<years>y (kept for later runs
// with the same seed) into DIR/<years>y-actual, its past flights with actual times
// and landings as a real logbook has them; with --planned into DIR/<years>y, its
// flights with planned times only (no night time is computed then). --actuals, the
// default, is still taken. Timings are wall-clock medians of the repetitions.

#include "AirportLookupSql.h"
#include "BenchOutput.h"
#include "CommonRebuild.h"
#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "DMComm.h"
#include "DMPriv.h"
#include "DataAccess.h"
#include "DataCrew.h"
#include "DataRoot.h"
#include "FlugCalcThread.h"
#include "FlugbuchGridModel.h"
#include "FlugbuchLookupSql.h"
#include "Flugbuchitem.h"
#include "Flugdaten.h"
#include "GesamtStatistikViewModel.h"
#include "LogbookGenerator.h"
#include "LogbookServices.h"
#include "ModelAirport.h"
#include "ModelAktuell.h"
#include "ModelCrewlist.h"
#include "ModelEinsatzplan.h"
#include "ModelProfil.h"
#include "ModelSchicht.h"
#include "ModelSpesen.h"
#include "PersonalBackup.h"
#include "ProgramStart.h"
#include "ProgressformSink.h"
#include "RepositoryBLZ68.h"
#include "Seams.h"
#include "SpesenSql.h"
#include "SqliteFloor.h"
#include "UmlaufStoreSql.h"
#include "ViewModelFlugbuch.h"
#include "ViewModelMain.h"

#include <fcntl.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

double Median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    if (v.isEmpty())
        return 0;
    const qsizetype n = v.size();
    return n % 2 ? v.at(n / 2) : (v.at(n / 2 - 1) + v.at(n / 2)) / 2;
}

namespace {

constexpr int GeneratorVersion = 2;
// The logbook ends before this day; "today" stands in the middle of its last year.
const TDateTime LogbookEnd = EncodeDate(2026, 1, 1);
const TDateTime BenchToday = EncodeDateTime(2025, 6, 15, 12, 0);
const TDateTime BenchMonth = EncodeDate(2025, 6, 1);

struct TOptions {
    QList<int> Years{3, 30};
    int Repeat = 5;
    QString Work;
    quint64 Seed = 20240611;
    bool Fresh = false;
    bool Actuals = true;      // past flights with actual times (--planned: without)
    bool OutputOnly = false;  // only the operations of BenchOutput
    bool PrintOnly = false;   // of them only the printouts
};

// Median milliseconds of repeat runs of fn (before runs untimed before each).
double Time(int repeat, const std::function<void()>& fn, const std::function<void()>& before = {})
{
    QList<double> ms;
    for (int i = 0; i < repeat; ++i) {
        if (before)
            before();
        QElapsedTimer t;
        t.start();
        fn();
        ms.append(t.nsecsElapsed() / 1e6);
    }
    return Median(ms);
}

// Peak resident memory in KiB since the last ResetPeakRss (VmHWM).
long PeakRssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Starts a new peak from the memory in use now (Linux: "5" to clear_refs).
void ResetPeakRss()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

void Fail(const QString& text)
{
    std::fprintf(stderr, "tarv_bench: %s\n", qPrintable(text));
    std::exit(1);
}

// ---- the program's modules on a data root -------------------------------------------------

void SetProfile()
{
    ProfilListe.Clear();
    TProfil p;
    p.Datum = EncodeDate(1980, 1, 1);
    p.Firma = QStringLiteral("LH");
    p.Position = QStringLiteral("FO");
    p.Homebase = QStringLiteral("FRA");
    p.Muster = QStringLiteral("A320");
    ProfilListe.Add(p);
    SelectProfil(tarv::Today());
}

// The look-ups and stores the program's start-up installs, for the benchmark's
// own opening of the modules (without the main window).
struct TBenchServices {
    TSqlAirportLookup Airports;
    TDatacomFlugbuchLookup FlugbuchLookup;
    TSqlUmlaufStore UmlaufStore;
    TSqlSpesenSource Spesen;
};

std::unique_ptr<TBenchServices>& BenchServices()
{
    static std::unique_ptr<TBenchServices> services;
    return services;
}

void InstallServices()
{
    BenchServices() = std::make_unique<TBenchServices>();
    SetAirportLookup(&BenchServices()->Airports);
    SetFlugbuchCommonLookup(&BenchServices()->FlugbuchLookup);
    SetBlz68Source(std::make_shared<TBlz68SqlSource>());
    SetUmlaufStore(&BenchServices()->UmlaufStore);
    SetSpesenSource(&BenchServices()->Spesen);
    // The main window's rebuild, logbook check and per diems, as the start-up installs them.
    TLogbookServices& s = LogbookServices();
    s.Rebuild = [](bool aSilent, TDateTime aDate) { Rebuild(aSilent, aDate); };
    s.CheckDatabase = [] { RequireDataPriv().CheckDatabase(); };
    s.AlleSpesenEintragen = [] { AlleSpesenEintragen(); };
}

void OpenModules(const QString& root)
{
    tarv::SetDataRoot(root);
    if (!InitDirectories())
        Fail(QStringLiteral("folders of %1").arg(root));
    LoadSettings();
    SetProfile();
    // A user who has entered his data and does not want the tip window at start.
    Settings::TipOfTheDay::OnStart = false;
    Settings::Einstell::Hinweis = false;
    Settings::User::PKNr = QStringLiteral("0012345");
    Settings::User::Vorname = QStringLiteral("BENCH");
    Settings::User::Name = QStringLiteral("MARK");
    // The export folders as a new installation writes them, below the data root
    // wherever the logbook is copied to (not this machine's absolute path).
    Settings::Path::ICAL = Settings::Path::IPhone = Settings::Path::Excel = QStringLiteral(".\\export\\");
    SaveSettings();
    DataPriv = new TDataPriv();
    DataPriv->SetVersion(1);  // checked once already, as a logbook in use is
    DataCrew = new TDataCrew();
    Datacom = new TDatacom();
    InstallServices();
    GAktuell().SetAktDay(DateOf(tarv::Now()));
}

void CloseModules()
{
    LogbookServices() = TLogbookServices();
    SetBlz68Source(nullptr);
    SetFlugbuchCommonLookup(nullptr);
    SetUmlaufStore(nullptr);
    SetSpesenSource(nullptr);
    SetAirportLookup(nullptr);
    TAirport::ClearCache();
    BenchServices().reset();
    delete Datacom;
    Datacom = nullptr;
    delete DataCrew;
    DataCrew = nullptr;
    delete DataPriv;
    DataPriv = nullptr;
}

// The month page: the view model's entries of the month and the grid filled from them.
int LoadMonthIntoGrid(TDateTime day)
{
    GAktuell().SetAktDay(day);
    TFlugbuchViewModel vm;
    TFlugbuchGridModel grid;
    TFlugList* list = vm.FlugList();
    grid.Flugbucheinlesen(list, GAktuell().firstday(), day, tarv::Today());
    return grid.RowCount();
}

// Every month of the logbook loaded into the grid, written out cell by cell with the
// totals and each entry's crew: two builds give the same text when they fill the
// grid alike.
void DumpMonths(TDateTime from, TDateTime to)
{
    auto color = [](const QColor& c) { return c.isValid() ? c.name() : QStringLiteral("-"); };
    for (TDateTime m = from; m < to; m = IncMonth(m, 1)) {
        GAktuell().SetAktDay(m);
        TFlugbuchViewModel vm;
        TFlugbuchGridModel grid;
        TFlugList* list = vm.FlugList();
        grid.Flugbucheinlesen(list, GAktuell().firstday(), m, tarv::Today());
        QString out = QStringLiteral("month %1: %2 rows, today %3, totals %4 %5 %6 %7 %8 %9\n")
                          .arg(DateToIso(m))
                          .arg(grid.RowCount())
                          .arg(grid.TodayRow())
                          .arg(grid.gesFlugZText(), grid.gesPICText(), grid.gesLSWText(), grid.gesIstBZWText(),
                               grid.ges68BZWText(), grid.GesLandText());
        for (int r = 0; r < grid.RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < TFlugbuchGridModel::ColCount; ++c) {
                const TFlugCell& x = grid.Cell(c, r);
                cells << QStringLiteral("%1{%2 %3 %4 %5 %6 %7 %8 %9}")
                             .arg(x.Text, color(x.Background), color(x.Font))
                             .arg(int(x.Align))
                             .arg(x.Span)
                             .arg(x.FontDelta)
                             .arg(x.fFlugID)
                             .arg(x.typ)
                             .arg(x.fFlug != nullptr);
            }
            out += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
        for (TFlugbuchitem* e : *list) {
            out += QStringLiteral("entry %1 AC %2 Muster %3 Nightstop %4 Hotel %5 PIC %6 crew")
                       .arg(e->ID(), e->AC, e->Muster, e->Nightstop, e->Hotel(), QString::number(e->PIC));
            if (const TCrewList* c = e->CrewListe()) {
                for (const TCrew* x : c->GetEnumerable())
                    out += QStringLiteral(" [%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13 %14 %15]")
                               .arg(x->FlugNr, DateTimeToIso(x->Datum), x->PkNr, x->Vorname, x->Name, x->Fkt, x->Von,
                                    x->Nach, QString::number(x->Kommt))
                               .arg(x->geht)
                               .arg(x->Position)
                               .arg(x->Platz, DateTimeToIso(x->Geburtstag), DateTimeToIso(x->Einstellung), x->Kurs);
            } else {
                out += QStringLiteral(" none");
            }
            out += QLatin1Char('\n');
        }
        std::fputs(out.toUtf8().constData(), stdout);
        DataCrew->DropPreload();
    }
}

// The first day of the logbook.
TDateTime FirstDay()
{
    auto q = DataPriv->GetNewQry();
    q->Add(QStringLiteral("select min(Tag) as T from flugdat"));
    q->Open();
    return DateOf(q->AsDateTime(QStringLiteral("T")));
}

// The career totals of the statistics window's page "Gesamtauswertung", night time
// included ("längere Rechenzeit" ticked): the scan on its worker thread, waited for.
TFlugCalcErgebnis CareerTotals()
{
    const TFlugCalcDatenbank db = TFlugCalcDatenbank::OfProgram();
    TFlugCalcAuftrag a;
    a.Quelle = db.Fabrik();
    a.Files = db.Files();
    a.Start = TStartwerte::FromSettings();
    a.Today = tarv::Today();
    a.Nacht = [](const TFlugbuchitem& f, bool& nachtLandung) { return 60 * CalcNachtzeit(f, nachtLandung); };
    TFlugCalcRunner runner;
    TFlugCalcErgebnis result;
    QEventLoop loop;
    QObject::connect(&runner, &TFlugCalcRunner::Fertig, &loop, [&](const TFlugCalcErgebnis& e) {
        result = e;
        loop.quit();
    });
    runner.Start(std::move(a));
    loop.exec();
    if (result.Fehler > 0 || result.Abgebrochen)
        Fail(QStringLiteral("career totals: %1").arg(result.ErsterFehler));
    return result;
}

// The statistics window's figures of the whole logbook (its view model alone).
void Statistics(TGesamtStatistikViewModel& vm, TDateTime from)
{
    vm.InitWerte(from, LogbookEnd - 1);
    vm.Calc();
}

QString Num(double v)
{
    return QString::number(v, 'g', 15);
}

// Every row of the career totals and every figure of the statistics, and each
// flight's night time, as text: two builds give the same text when they compute alike.
void DumpTotals(const TFlugCalcErgebnis& e)
{
    std::printf("totals: %d of %d entries, %d errors, this year %s\n", e.Lauf, e.Ges, e.Fehler,
                qPrintable(Num(e.JahrFlug)));
    for (const TFlugGes& g : e.FlugSt) {
        const QStringList cells{g.Muster,          g.LDGMuster,   Num(g.Flug),  Num(g.Sim),   Num(g.Pic),
                                Num(g.Nacht),      Num(g.M12),    Num(g.Ldg),   Num(g.LVO),   Num(g.NLDG),
                                Num(g.LDGM12),     Num(g.LDGT90), Num(g.L90_1), Num(g.L90_2), Num(g.L90_3),
                                Num(g.NVersaeumt), Num(g.Meilen)};
        std::printf("%s\n", qPrintable(cells.join(QLatin1Char(' '))));
    }
}

void DumpStatistics(TGesamtStatistikViewModel& vm)
{
    auto bucket = [](const TFlugStat& b) {
        return QStringList{Num(b.Date()), Num(b.Landung),   Num(b.AnzFluege),  Num(b.Flugzeit), Num(b.Pic),
                           Num(b.BZW),    Num(b.BZW68),     Num(b.LZW),        Num(b.Simtime),  Num(b.LVO),
                           Num(b.DH),     Num(b.Nachtzeit), Num(b.AnzNaechte), Num(b.Monat),    Num(b.Jahr)}
            .join(QLatin1Char(' '));
    };
    for (const QStringList& row : vm.MonatsTabelle())
        std::printf("%s\n", qPrintable(row.join(QLatin1Char('|'))));
    for (int i = 0; i < vm.FlugStCount(); ++i)
        std::printf("month %s\n", qPrintable(bucket(vm.GetFlugSt(i))));
    for (int i = 0; i < vm.FlugJahrStCount(); ++i)
        std::printf("year %s\n", qPrintable(bucket(vm.GetFlugJahrSt(i))));
    for (const auto& w : vm.JahresWerte())
        std::printf("jahr %d %s %s\n", w.Jahr, qPrintable(Num(w.Stunden)), qPrintable(Num(w.BZW68)));
    for (const TFluegeST& f : vm.FluegeWerte() + vm.KZWerte())
        std::printf("count %s %d %d\n", qPrintable(f.Nach), f.Anz, f.Ldg);
}

void DumpNightLegs()
{
    auto q = DataPriv->GetNewQry();
    q->Add(QStringLiteral("select * from flugdat where Typ = 1 order by Tag, Leg"));
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        const std::unique_ptr<TFlugbuchitem> f = DataPriv->ReadFlug(*q);
        bool nachtLandung = false;
        const double minuten = 60 * CalcNachtzeit(*f, nachtLandung);
        std::printf("%s %d %s %s %.4f %d\n", qPrintable(DateTimeToIso(f->Plan()->UTCStart())), f->Leg(),
                    qPrintable(f->Von()), qPrintable(f->Nach()), minuten, nachtLandung ? 1 : 0);
    }
}

// ---- floors: SQLite and zlib alone ----------------------------------------------------------

// The logbook file opened through SQLite's C interface alone.
sqlite3* OpenSqliteFile(const QString& dbFile)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(dbFile).constData(), &db) != SQLITE_OK)
        Fail(QStringLiteral("sqlite open"));
    return db;
}

class TSqlite {
public:
    explicit TSqlite(const QString& file) : FDb(OpenSqliteFile(file)) {}
    ~TSqlite() { sqlite3_close(FDb); }
    void Exec(const char* sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(FDb, sql, nullptr, nullptr, &err) != SQLITE_OK)
            Fail(QString::fromUtf8(err ? err : "sqlite exec"));
    }
    // Steps through every row, touching every column; returns the rows.
    int ReadAll(const char* sql, const QList<QByteArray>& binds = {}, QList<QList<QByteArray>>* keep = nullptr)
    {
        sqlite3_stmt* st = Prepare(sql);
        for (int i = 0; i < binds.size(); ++i)
            sqlite3_bind_text(st, i + 1, binds.at(i).constData(), int(binds.at(i).size()), SQLITE_TRANSIENT);
        int n = 0;
        size_t bytes = 0;
        const int cols = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            QList<QByteArray> row;
            for (int c = 0; c < cols; ++c) {
                const unsigned char* t = sqlite3_column_text(st, c);
                const int len = sqlite3_column_bytes(st, c);
                bytes += size_t(len) + (t ? 1 : 0);
                if (keep)
                    row.append(t ? QByteArray(reinterpret_cast<const char*>(t), len) : QByteArray());
            }
            if (keep)
                keep->append(row);
            ++n;
        }
        sqlite3_finalize(st);
        Sink += bytes;
        return n;
    }
    // Inserts rows (all columns as text or null) into table.
    void InsertAll(const char* table, const QList<QByteArray>& columns, const QList<QList<QByteArray>>& rows)
    {
        QByteArray sql = QByteArray("insert into ") + table + " (" + columns.join(',') + ") values (";
        for (int i = 0; i < columns.size(); ++i)
            sql += i ? ",?" : "?";
        sql += ")";
        sqlite3_stmt* st = Prepare(sql.constData());
        for (const auto& row : rows) {
            sqlite3_reset(st);
            for (int i = 0; i < row.size(); ++i) {
                if (row.at(i).isNull())
                    sqlite3_bind_null(st, i + 1);
                else
                    sqlite3_bind_text(st, i + 1, row.at(i).constData(), int(row.at(i).size()), SQLITE_TRANSIENT);
            }
            if (sqlite3_step(st) != SQLITE_DONE)
                Fail(QString::fromUtf8(sqlite3_errmsg(FDb)));
        }
        sqlite3_finalize(st);
    }
    QList<QByteArray> Columns(const char* table)
    {
        QList<QList<QByteArray>> rows;
        ReadAll(QByteArray("pragma table_info(") + table + ")", {}, &rows);
        QList<QByteArray> names;
        for (const auto& r : rows)
            names.append('"' + r.at(1) + '"');
        return names;
    }
    sqlite3_stmt* Prepare(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(FDb, sql, -1, &st, nullptr) != SQLITE_OK)
            Fail(QString::fromUtf8(sqlite3_errmsg(FDb)));
        return st;
    }
    size_t Sink = 0;

private:
    sqlite3* FDb = nullptr;
};

size_t FloorSink = 0;

void RebuildFloor(const QString& dbFile)
{
    using namespace floor_c;
    sqlite3* db = OpenFloorDb(dbFile);
    FloorSink += ReadAll(db, "select * from flugdat order by Tag, Leg");
    {
        TRows rotations, layovers;
        Keep(db, "select * from flugbuch where typ <> -1", "flugbuch", rotations);
        Keep(db, "select * from flugdat where Bez = 'LAY'", "flugdat", layovers);
        Exec(db, "delete from flugbuch where typ <> -1");
        Exec(db, "delete from flugdat where Bez = 'LAY'");
        InsertAll(db, rotations);
        InsertAll(db, layovers);
    }
    Exec(db, "commit");
    sqlite3_close(db);
}

// The logbook check's floor: the "VACUUM" the check runs, the rebuild's floor, one
// pass over every crew row and the automatic per-diem rows taken out and written
// again, after one pass over the rotations, in one transaction.
void CheckFloor(const QString& dbFile)
{
    using namespace floor_c;
    {
        sqlite3* db = OpenSqliteFile(dbFile);
        Exec(db, "pragma journal_mode = wal");
        Exec(db, "VACUUM");
        sqlite3_close(db);
    }
    RebuildFloor(dbFile);
    sqlite3* db = OpenFloorDb(dbFile);
    FloorSink += ReadAll(db, "select * from flugcrew");
    FloorSink += ReadAll(db, "select * from flugbuch where typ = 1 order by Startdatum, Startzeit");
    {
        TRows perDiems;
        Keep(db, "select * from kontoeuro where Auto = 1", "kontoeuro", perDiems);
        Exec(db, "delete from kontoeuro where Auto = 1");
        InsertAll(db, perDiems);
    }
    Exec(db, "commit");
    sqlite3_close(db);
}

QByteArray IsoDay(TDateTime d)
{
    return QDate(1899, 12, 30).addDays(qint64(std::floor(d))).toString(Qt::ISODate).toLatin1();
}

// The bare queries of the month on an open connection: its rows, then the two crew
// queries of the days around it.
void MonthFloor(TSqlite& db, TDateTime month, bool withCrews)
{
    const TDateTime first = month;
    const TDateTime last = IncMonth(month, 1) - 1;
    db.ReadAll("select * from flugdat where (Tag >= ?) and (Tag <= ?) order by Tag, Leg",
               {IsoDay(first), IsoDay(last)});
    if (!withCrews)
        return;
    const QList<QByteArray> range{IsoDay(first - 5), IsoDay(last + 5)};
    db.ReadAll(
        "select FlugNr, Start, Datum, PkNr, Von, Nach, \"Position\", Platz from flugcrew "
        "where (position = 0) and (Datum >= ?) and (Datum < ?)",
        range);
    db.ReadAll(
        "select f.FlugNr, f.Datum, f.Start, f.\"Position\", f.PkNr, c.Name, c.Vorname, c.Geburtstag, "
        "c.sendatum1, c.sendatum2, c.kurs, f.Fkt, f.Von, f.Nach, f.Platz from flugcrew f "
        "left outer join crew c on (f.PkNr = c.PkNr) where (f.Datum >= ?) and (f.Datum < ?) "
        "order by f.Datum, f.FlugNr, f.Start, f.\"Position\", f.PkNr",
        range);
}

// The career totals' floor: block time, landings and the rest summed per type in one query.
const char* const TotalsGroupBy =
    "select Muster, count(*), sum(Gelandet), sum(PIC), sum(LVO), "
    "sum((strftime('%s', coalesce(IstAn, An)) - strftime('%s', coalesce(IstAb, Ab)) + 86400) % 86400) "
    "from flugdat where (Typ = 1) or (Typ = 3) or (Typ = 14) group by Muster";
// The statistics' floor: the same per calendar month of the period.
const char* const StatsGroupBy =
    "select substr(Tag, 1, 7) as M, count(*), sum(Gelandet), sum(PIC), sum(DH), sum(LVO), "
    "sum((strftime('%s', coalesce(IstAn, An)) - strftime('%s', coalesce(IstAb, Ab)) + 86400) % 86400) "
    "from flugdat where (Tag >= ?) and (Tag <= ?) group by M";

QStringList BackupFiles(const TBackupFolders& f)
{
    QStringList files;
    QDirIterator it(f.DataDir, {QStringLiteral("tarvpers*.*")}, QDir::Files);
    while (it.hasNext())
        files << it.next();
    const QString ini = QDir(f.ProgDir).filePath(GetIniFileName());
    if (QFile::exists(ini))
        files << ini;
    files.sort();
    return files;
}

// gzip -6 of each file into outDir; returns the bytes written.
qint64 GzipFiles(const QStringList& files, const QString& outDir)
{
    QDir().mkpath(outDir);
    qint64 total = 0;
    for (const QString& path : files) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            Fail(path);
        const QByteArray data = in.readAll();
        z_stream zs{};
        deflateInit2(&zs, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        QByteArray out(int(deflateBound(&zs, uLong(data.size()))), Qt::Uninitialized);
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        zs.avail_in = uInt(data.size());
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = uInt(out.size());
        deflate(&zs, Z_FINISH);
        out.truncate(int(zs.total_out));
        deflateEnd(&zs);
        QFile o(QDir(outDir).filePath(QFileInfo(path).fileName() + QStringLiteral(".gz")));
        if (!o.open(QIODevice::WriteOnly) || o.write(out) != out.size())
            Fail(o.fileName());
        o.flush();
        total += out.size();
    }
    return total;
}

// Each file in independent 16 KiB zlib streams at a level (stored when one does not
// get smaller), one after another into outFile, as the archive packs them; returns
// the bytes written.
qint64 DeflateBlocks(const QStringList& files, const QString& outFile, int level)
{
    constexpr int Block = 16384;
    QFile o(outFile);
    if (!o.open(QIODevice::WriteOnly))
        Fail(outFile);
    z_stream zs{};
    deflateInit2(&zs, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    QByteArray chunk(Block, Qt::Uninitialized), packed(Block, Qt::Uninitialized);
    for (const QString& path : files) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            Fail(path);
        qint64 got;
        while ((got = in.read(chunk.data(), Block)) > 0) {
            deflateReset(&zs);
            zs.next_in = reinterpret_cast<Bytef*>(chunk.data());
            zs.avail_in = uInt(got);
            zs.next_out = reinterpret_cast<Bytef*>(packed.data());
            zs.avail_out = Block;
            const bool small = deflate(&zs, Z_FINISH) == Z_STREAM_END;
            o.write(small ? packed.constData() : chunk.constData(), small ? qint64(zs.total_out) : got);
        }
    }
    deflateEnd(&zs);
    o.flush();
    return o.size();
}

// gunzip of each file into outDir, written durably as gzip's --synchronous writes
// them: each file synced before it is closed, then the folder. A restore must
// have its files on the disk before they take the place of the live ones.
void GunzipFiles(const QString& gzDir, const QString& outDir)
{
    QDir().mkpath(outDir);
    const QStringList names = QDir(gzDir).entryList({QStringLiteral("*.gz")}, QDir::Files);
    QByteArray buf(1 << 20, Qt::Uninitialized);
    const auto syncOrFail = [](int fd, const QString& what) {
        if (fd < 0 || ::fsync(fd) != 0)
            Fail(what);
    };
    for (const QString& name : names) {
        QFile in(QDir(gzDir).filePath(name));
        in.open(QIODevice::ReadOnly);
        const QByteArray data = in.readAll();
        QFile o(QDir(outDir).filePath(name.chopped(3)));
        if (!o.open(QIODevice::WriteOnly))
            Fail(o.fileName());
        z_stream zs{};
        inflateInit2(&zs, 15 + 16);
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        zs.avail_in = uInt(data.size());
        int rc;
        do {
            zs.next_out = reinterpret_cast<Bytef*>(buf.data());
            zs.avail_out = uInt(buf.size());
            rc = inflate(&zs, Z_NO_FLUSH);
            o.write(buf.constData(), buf.size() - zs.avail_out);
        } while (rc == Z_OK);
        inflateEnd(&zs);
        if (!o.flush())
            Fail(o.fileName());
        syncOrFail(o.handle(), o.fileName());
    }
    const int folder = ::open(QFile::encodeName(outDir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    syncOrFail(folder, outDir);
    ::close(folder);
}

// SQLite's integrity check of every database among the files in aDir, each read
// through a mapping of the file as the restore reads it.
void CheckDatabases(const QString& aDir)
{
    const QByteArray header("SQLite format 3\0", 16);
    for (const QString& name : QDir(aDir).entryList(QDir::Files)) {
        const QString file = QDir(aDir).filePath(name);
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly) || f.read(header.size()) != header)
            continue;
        f.close();
        TSqlite db(file);
        db.Exec("PRAGMA mmap_size = 1073741824");
        db.Exec("PRAGMA integrity_check");
    }
}

// ---- one size ------------------------------------------------------------------------------

struct TResult {
    int Years = 0;
    int Entries = 0, CrewRows = 0;
    qint64 Bytes = 0;
    double Rebuild = 0, RebuildFloor = 0;
    long RebuildPeak = 0, FloorPeak = 0;  // KiB, each in a process of its own
    double Month = 0, MonthRows = 0, MonthCrews = 0;
    double Backup = 0, Gzip = 0, Blocks1 = 0, Blocks6 = 0;
    qint64 ArchiveBytes = 0, GzipBytes = 0, Blocks1Bytes = 0, Blocks6Bytes = 0;
    double Totals = 0, TotalsFloor = 0, Stats = 0, StatsFloor = 0;
    double Restore = 0, Gunzip = 0, GunzipChecked = 0;
    double Start = 0, StartEmpty = 0;
    double StartExec = 0;              // the program's executable, to its window shown
    double Check = 0, CheckFloor = 0;  // each on a fresh copy of the logbook
};

QString RootOf(const TOptions& o, int years)
{
    return QDir(o.Work).filePath((o.Actuals ? QStringLiteral("%1y-actual") : QStringLiteral("%1y")).arg(years));
}

int CountRows(const QString& table)
{
    auto q = DataPriv->GetNewQry();
    q->Add(QStringLiteral("select count(*) as N from ") + table);
    q->Open();
    return q->AsInteger(QStringLiteral("N"));
}

// Earlier runs gave the generated logbooks an index of their own on the crews'
// date, before the program's schema had one: every crew row written was then
// kept in two equal indexes, which no user's logbook has. It goes, and the
// logbook stays as it grew (no VACUUM: a packed file splits pages sooner).
void DropOwnIndex(const QString& root)
{
    TSqlite db(QDir(root).filePath(QStringLiteral("Data/tarvpers.s3db")));
    db.Exec("DROP INDEX IF EXISTS bench_flugcrew_datum");
}

void Prepare(const TOptions& o, int years)
{
    const QString root = RootOf(o, years);
    const QString marker =
        QDir(root).filePath(QStringLiteral("generated-v%1-seed%2").arg(GeneratorVersion).arg(o.Seed));
    if (QFile::exists(marker) && !o.Fresh) {
        DropOwnIndex(root);
        return;
    }
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    OpenModules(root);
    QElapsedTimer t;
    t.start();
    const TGeneratedLogbook g = GenerateLogbook(years, o.Seed + quint64(years), LogbookEnd, o.Actuals ? BenchToday : 0);
    Rebuild(true, 0);  // the rotations as the program keeps them
    CloseModules();
    std::fprintf(stderr, "generated %d years: %d entries, %d flights, %d crew rows in %.1f s\n", years, g.Entries,
                 g.Flights, g.CrewRows, t.elapsed() / 1000.0);
    QFile m(marker);
    m.open(QIODevice::WriteOnly);
}

// A data root's files and the contents of its settings files (the ini files the
// program's end writes): equal before and after a run that must leave it as it is.
using TFolderState = QList<std::pair<QString, QByteArray>>;

TFolderState FolderState(const QString& root)
{
    TFolderState state;
    const QDir from(root);
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QByteArray content;
        if (file.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive)) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly))
                Fail(file);
            content = f.readAll();
        }
        state.append({from.relativeFilePath(file), content});
    }
    std::sort(state.begin(), state.end());
    return state;
}

// A fresh copy of the data root at aRoot in aWork, the program's modules left
// closed: its folder.
QString CopyClosed(const QString& aRoot, const QString& aWork)
{
    const TBenchContext closed{[](const QString&) {}, [] {}, Time, ResetPeakRss, PeakRssKb};
    return CopyScratch(aRoot, aWork, closed);
}

// The program started as a user starts it: its executable beside the benchmark's
// on the data root at, from the start of the process to its main window shown (the
// line of its stopwatch), then ended. Milliseconds. On a screen when the benchmark
// has one (DISPLAY), so that the drawing contexts are made as on a desktop.
double ExecStartOnce(const QString& at)
{
    QFile ini(QDir(at).filePath(QStringLiteral("Umlauf.ini")));
    if (!ini.open(QIODevice::Append))
        Fail(QStringLiteral("Umlauf.ini of %1").arg(at));
    ini.write("\n[TipOfTheDay]\nOnStart=0\n");
    ini.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tarvolin.time.info=true"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"),
               env.contains(QStringLiteral("DISPLAY")) ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setReadChannel(QProcess::StandardError);
    QElapsedTimer t;
    t.start();
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tarvolin"), {QStringLiteral("--root"), at});
    QByteArray err;
    while (!err.contains("Start bis zum Hauptfenster")) {
        if (!p.waitForReadyRead(120000))
            Fail(QStringLiteral("program start on %1: %2").arg(at, QString::fromLocal8Bit(err)));
        err += p.readAllStandardError();
    }
    const double ms = t.nsecsElapsed() / 1e6;
    p.terminate();
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
    }
    return ms;
}

// The program's own start to the main window shown, and its end. Questions are
// answered No and messages go unseen: nobody sits at the screen.
void StartOnce(const QString& at, const std::function<void(QWidget*)>& shown = {})
{
    struct TNobody : tarv::IUserDialogs {
        void Inform(const QString&, const QString&, tarv::DialogIcon) override {}
        bool Ask(const QString&, const QString&) override { return false; }
    };
    static TNobody nobody;
    tarv::SetDataRoot(at);
    int rc = 0;
    TStartSeams seams;
    seams.Dialogs = &nobody;
    if (!StartProgram(rc, seams))
        Fail(QStringLiteral("start-up"));
    QWidget* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits("QMainWindow")) {
            w->show();
            main = w;
        }
    }
    QCoreApplication::processEvents();
    if (shown && main)
        shown(main);
    EndProgram();
}

// "Flugbuch überprüfen" as the main window runs it, its question answered Yes:
// the check and corrections, the full rebuild, the per diems of every rotation,
// with the program's progress window.
void LogbookCheck()
{
    struct TYes : tarv::IUserDialogs {
        void Inform(const QString&, const QString&, tarv::DialogIcon) override {}
        bool Ask(const QString&, const QString&) override { return true; }
    } yes;
    tarv::IUserDialogs* before = tarv::InstalledUserDialogs();
    tarv::SetUserDialogs(&yes);
    // The program's own progress window shows the check's passes and the rebuild's
    // steps, painted as they are in the program (offscreen here).
    TProgressformSink progress;
    tarv::db::SetProgressSink(&progress);
    {
        TMainViewModel vm;
        vm.FlugbuchPruefen();
    }
    tarv::db::SetProgressSink(nullptr);
    tarv::SetUserDialogs(before);
}

// A child run of this program: one operation, its peak memory on stdout.
long PeakOfChild(const QString& root, const QString& op)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), op, root});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        Fail(QStringLiteral("child %1").arg(op));
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed().toLong();
}

// A child run: "rebuild" or "floor" print the operation's peak memory; "month"
// loads the month fifty times, "rebuildtimes" prints the fastest and the median of
// 25 rebuilds, "monthfloor" runs its bare queries fifty times,
// "monthdump" writes every month's grid and crews (to compare two builds), "start"
// starts the program once, "shot" starts it once and saves pictures of what the
// main window shows (to compare two builds), "restore" backs up and restores once,
// "gunzip" unpacks the gzip files of a measured run once (the restore's floor),
// "totals" computes the career totals with night time once, "stats" the statistics
// view model ten times, each for a profiler; "totalsdump", "statsdump" and
// "nightlegs" (each flight's night time) write their results (to compare two builds).
TBenchContext Context();

int RunChild(const QString& op, const QString& root)
{
    OpenModules(root);
    ResetPeakRss();  // the peak of the operation alone, from the memory of the open program
    if (op == QLatin1String("rebuild")) {
        Rebuild(true, 0);
    } else if (op == QLatin1String("rebuildtimes")) {
        // 25 rebuilds in a row: the fastest and the median time, for comparing
        // two builds on a machine under load (the fastest run is the least disturbed).
        QList<double> ms;
        for (int i = 0; i < 25; ++i)
            ms.append(Time(1, [] { Rebuild(true, 0); }));
        std::printf("%.2f %.2f\n", *std::min_element(ms.cbegin(), ms.cend()), Median(ms));
        CloseModules();
        return 0;
    } else if (op == QLatin1String("month")) {
        for (int i = 0; i < 50; ++i) {
            DataCrew->DropPreload();
            LoadMonthIntoGrid(BenchMonth);
        }
    } else if (op == QLatin1String("monthdump")) {
        DumpMonths(EncodeDate(1994, 1, 1), LogbookEnd);
        CloseModules();
        return 0;
    } else if (op == QLatin1String("monthfloor")) {
        TSqlite db(DataPriv->DatabaseFile());
        for (int i = 0; i < 50; ++i)
            MonthFloor(db, BenchMonth, true);
    } else if (op == QLatin1String("totals") || op == QLatin1String("totalsdump")) {
        const TFlugCalcErgebnis e = CareerTotals();
        if (op == QLatin1String("totalsdump")) {
            DumpTotals(e);
            CloseModules();
            return 0;
        }
    } else if (op == QLatin1String("stats") || op == QLatin1String("statsdump")) {
        const TDateTime from = FirstDay();
        for (int i = 0; i < 10; ++i) {
            TGesamtStatistikViewModel vm;
            Statistics(vm, from);
            if (op == QLatin1String("statsdump")) {
                DumpStatistics(vm);
                CloseModules();
                return 0;
            }
        }
    } else if (op == QLatin1String("nightlegs")) {
        DumpNightLegs();
        CloseModules();
        return 0;
    } else if (op == QLatin1String("start")) {
        CloseModules();
        StartOnce(CopyClosed(root, QDir(root).filePath(QStringLiteral(".."))));
        std::printf("%ld\n", PeakRssKb());
        return 0;
    } else if (op == QLatin1String("shot")) {
        // Pictures of the main window as the start-up shows it, then of each tab page
        // (to compare what two builds show): shot-<logbook>-<n>.png beside the logbook.
        CloseModules();
        const QString stem = QDir(root).filePath(QStringLiteral("../shot-") + QFileInfo(root).fileName());
        StartOnce(CopyClosed(root, QDir(root).filePath(QStringLiteral(".."))), [&](QWidget* main) {
            main->grab().save(stem + QStringLiteral("-0.png"));
            int n = 0;
            for (QTabWidget* tabs : main->findChildren<QTabWidget*>()) {
                for (int i = 0; i < tabs->count(); ++i) {
                    tabs->setCurrentIndex(i);
                    QCoreApplication::processEvents();
                    main->grab().save(stem + QStringLiteral("-%1.png").arg(++n));
                }
            }
        });
        return 0;
    } else if (op == QLatin1String("check")) {
        LogbookCheck();
    } else if (op == QLatin1String("checktimes")) {
        // Five checks in a row, each on a fresh copy of the logbook beside it (the
        // logbook itself stays as it is): the fastest and the median time.
        CloseModules();
        const QString logbook = QDir(root).absolutePath();
        const QString work = QDir(logbook).filePath(QStringLiteral(".."));
        QList<double> ms;
        for (int i = 0; i < 5; ++i)
            ms.append(Time(1, LogbookCheck, [&] { CopyScratch(logbook, work, Context()); }));
        std::printf("%.1f %.1f\n", *std::min_element(ms.cbegin(), ms.cend()), Median(ms));
        CloseModules();
        return 0;
    } else if (op == QLatin1String("checkfloor")) {
        CheckFloor(DataPriv->DatabaseFile());
    } else if (op == QLatin1String("gunzip")) {
        const QDir work(QDir(root).filePath(QStringLiteral("..")));
        const QString gzDir = work.filePath(QStringLiteral("gzip-") + QFileInfo(root).fileName());
        if (QDir(gzDir).isEmpty())
            Fail(gzDir);
        GunzipFiles(gzDir, work.filePath(QStringLiteral("gunzip-child")));
    } else if (op == QLatin1String("restore")) {
        TBackupFolders folders{ProgDir, DataDir, TempDir};
        TDataPrivBackupDatabase db(*DataPriv);
        const QString backupDir = QDir(root).filePath(QStringLiteral("../backup-child/"));
        if (!BackupPersonalData(backupDir, BenchToday, folders, db))
            Fail(QStringLiteral("backup"));
        if (!RestorePersonalData(QDir::cleanPath(backupDir + GetBackupName(BenchToday)), folders, db))
            Fail(QStringLiteral("restore"));
    } else {
        RebuildFloor(DataPriv->DatabaseFile());
    }
    std::printf("%ld\n", PeakRssKb());
    CloseModules();
    return 0;
}

TResult Measure(const TOptions& o, int years)
{
    TResult r;
    r.Years = years;
    const QString root = RootOf(o, years);
    const QString emptyRoot = QDir(o.Work).filePath(QStringLiteral("empty"));
    if (!QFileInfo(emptyRoot).isDir()) {
        QDir().mkpath(emptyRoot);
        OpenModules(emptyRoot);
        CloseModules();
    }

    OpenModules(root);
    r.Entries = CountRows(QStringLiteral("flugdat"));
    r.CrewRows = CountRows(QStringLiteral("flugcrew"));
    const QString dbFile = DataPriv->DatabaseFile();
    r.Bytes = QFileInfo(dbFile).size();

    r.Rebuild = Time(o.Repeat, [] { Rebuild(true, 0); });
    r.RebuildFloor = Time(o.Repeat, [&] { RebuildFloor(dbFile); });

    {
        TSqlite floorDb(dbFile);        // one connection for the floors' queries, open throughout
        LoadMonthIntoGrid(BenchMonth);  // the month's file pages in the cache, as for the floor
        r.Month = Time(
            o.Repeat, [] { LoadMonthIntoGrid(BenchMonth); }, [] { DataCrew->DropPreload(); });
        r.MonthRows = Time(o.Repeat, [&] { MonthFloor(floorDb, BenchMonth, false); });
        r.MonthCrews = Time(o.Repeat, [&] { MonthFloor(floorDb, BenchMonth, true); });

        r.Totals = Time(o.Repeat, [] { CareerTotals(); });
        r.TotalsFloor = Time(o.Repeat, [&] { floorDb.ReadAll(TotalsGroupBy); });
        const TDateTime from = FirstDay();
        r.Stats = Time(o.Repeat, [&] {
            TGesamtStatistikViewModel vm;
            Statistics(vm, from);
        });
        r.StatsFloor = Time(o.Repeat, [&] { floorDb.ReadAll(StatsGroupBy, {IsoDay(from), IsoDay(LogbookEnd - 1)}); });
    }

    TBackupFolders folders{ProgDir, DataDir, TempDir};
    const QString backupDir = QDir(o.Work).filePath(QStringLiteral("backup-%1y/").arg(years));
    const QString gzDir = QDir(o.Work).filePath(QStringLiteral("gzip-%1y").arg(years));
    QDir(backupDir).removeRecursively();
    QDir(gzDir).removeRecursively();
    TDataPrivBackupDatabase db(*DataPriv);
    r.Backup = Time(o.Repeat, [&] {
        if (!BackupPersonalData(backupDir, BenchToday, folders, db))
            Fail(QStringLiteral("backup"));
    });
    const QString archive = QDir::cleanPath(backupDir + GetBackupName(BenchToday));
    r.ArchiveBytes = QFileInfo(archive).size();
    db.CloseConnection();
    const QStringList files = BackupFiles(folders);
    db.Reconnect();
    r.Gzip = Time(o.Repeat, [&] { r.GzipBytes = GzipFiles(files, gzDir); });
    const QString blocks = QDir(o.Work).filePath(QStringLiteral("blocks-%1y").arg(years));
    r.Blocks1 = Time(o.Repeat, [&] { r.Blocks1Bytes = DeflateBlocks(files, blocks, 1); });
    r.Blocks6 = Time(o.Repeat, [&] { r.Blocks6Bytes = DeflateBlocks(files, blocks, 6); });

    r.Restore = Time(o.Repeat, [&] {
        if (!RestorePersonalData(archive, folders, db))
            Fail(QStringLiteral("restore"));
    });
    const QString gunzipDir = QDir(o.Work).filePath(QStringLiteral("gunzip-%1y").arg(years));
    r.Gunzip = Time(o.Repeat, [&] { GunzipFiles(gzDir, gunzipDir); });
    // The restore checks every database it unpacks whole before they take the old
    // ones' place: the same unpacking on one thread and SQLite's own integrity check
    // of each database among the files.
    r.GunzipChecked = Time(o.Repeat, [&] {
        GunzipFiles(gzDir, gunzipDir);
        CheckDatabases(gunzipDir);
    });
    CloseModules();

    // "Flugbuch überprüfen" and its floor in turns, each on a fresh copy of the logbook.
    {
        const auto copy = [&] { CopyScratch(root, o.Work, Context()); };
        QList<double> check, floor;
        for (int i = 0; i < o.Repeat; ++i) {
            check << Time(1, LogbookCheck, copy);
            floor << Time(
                1, [] { CheckFloor(DataPriv->DatabaseFile()); }, copy);
        }
        r.Check = Median(check);
        r.CheckFloor = Median(floor);
        CloseModules();
    }

    // Start-up: the program's own start to the main window shown, and its end, each
    // on a fresh copy of the data root (the end stores the window's placement and
    // settings there; the logbooks stay as they were made).
    const TFolderState rootBefore = FolderState(root), emptyBefore = FolderState(emptyRoot);
    QString copy;
    const auto start = [&] { StartOnce(copy); };
    r.Start = Time(o.Repeat, start, [&] { copy = CopyClosed(root, o.Work); });
    r.StartEmpty = Time(o.Repeat, start, [&] { copy = CopyClosed(emptyRoot, o.Work); });
    QList<double> exec;
    for (int i = 0; i < o.Repeat; ++i)
        exec.append(ExecStartOnce(CopyClosed(root, o.Work)));
    r.StartExec = Median(exec);
    SetProfile();
    if (FolderState(root) != rootBefore || FolderState(emptyRoot) != emptyBefore)
        Fail(QStringLiteral("the start-up rows changed %1 or %2").arg(root, emptyRoot));

    r.RebuildPeak = PeakOfChild(root, QStringLiteral("rebuild"));
    r.FloorPeak = PeakOfChild(root, QStringLiteral("floor"));
    return r;
}

void Print(const QList<TResult>& results, int repeat)
{
    cpu_set_t set;
    const int machine = int(std::thread::hardware_concurrency());
    const int usable = sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : machine;
    std::printf("Medians of %d runs; %d of the machine's %d processors usable.\n\n", repeat, usable, machine);
    const TRatioTable table(results);
    table.Row(
        QStringLiteral("full rebuild of rotations (floor: read every row, rewrite rotations, one transaction, the "
                       "program's pragmas and cache)"),
        [](const TResult& r) { return std::pair(r.Rebuild, r.RebuildFloor); });
    table.Row(QStringLiteral("\"Flugbuch überprüfen\" as the main window runs it, on a copy of the logbook (floor: "
                             "VACUUM, the rebuild's floor, every crew row, the automatic per diems rewritten)"),
              [](const TResult& r) { return std::pair(r.Check, r.CheckFloor); });
    table.Row(QStringLiteral("one month into the grid (floor: the month's rows)"),
              [](const TResult& r) { return std::pair(r.Month, r.MonthRows); });
    table.Row(QStringLiteral("one month into the grid (floor: rows and the two crew queries)"),
              [](const TResult& r) { return std::pair(r.Month, r.MonthCrews); });
    table.Row(QStringLiteral("backup of the personal data (floor: zlib gzip -6)"),
              [](const TResult& r) { return std::pair(r.Backup, r.Gzip); });
    table.Row(QStringLiteral("backup of the personal data (floor: zlib level 1 on the same 16 KiB blocks)"),
              [](const TResult& r) { return std::pair(r.Backup, r.Blocks1); });
    table.Row(QStringLiteral("backup of the personal data (floor: zlib level 6 on the same 16 KiB blocks)"),
              [](const TResult& r) { return std::pair(r.Backup, r.Blocks6); });
    table.Row(QStringLiteral("restore (floor: zlib gunzip)"),
              [](const TResult& r) { return std::pair(r.Restore, r.Gunzip); });
    table.Row(
        QStringLiteral("restore (floor: zlib gunzip on one thread and SQLite's integrity check of each database)"),
        [](const TResult& r) { return std::pair(r.Restore, r.GunzipChecked); });
    table.Row(QStringLiteral("start-up to the main window (floor: empty logbook)"),
              [](const TResult& r) { return std::pair(r.Start, r.StartEmpty); });
    table.Row(QStringLiteral("the program started as a user starts it, to its main window shown (floor: the same "
                             "start inside the benchmark's process)"),
              [](const TResult& r) { return std::pair(r.StartExec, r.Start); });
    table.Row(QStringLiteral("career totals with night time (floor: one GROUP BY per type)"),
              [](const TResult& r) { return std::pair(r.Totals, r.TotalsFloor); });
    table.Row(QStringLiteral("statistics view model, whole logbook (floor: one GROUP BY per month)"),
              [](const TResult& r) { return std::pair(r.Stats, r.StatsFloor); });
    std::printf("\n");
    for (const TResult& r : results) {
        std::printf(
            "%d y: %d logbook rows, %d crew rows, %.1f MB; archive %.2f MB = %.2f× gzip (%.2f MB), "
            "16 KiB blocks at level 1 %.2f MB, at level 6 %.2f MB; "
            "rebuild peak memory %ld KiB = %.2f× the floor's %ld KiB\n",
            r.Years, r.Entries, r.CrewRows, r.Bytes / 1e6, r.ArchiveBytes / 1e6,
            double(r.ArchiveBytes) / double(std::max<qint64>(1, r.GzipBytes)), r.GzipBytes / 1e6, r.Blocks1Bytes / 1e6,
            r.Blocks6Bytes / 1e6, r.RebuildPeak, double(r.RebuildPeak) / double(std::max(1L, r.FloorPeak)),
            r.FloorPeak);
    }
    if (results.size() >= 2 && results.first().Rebuild > 0)
        std::printf(
            "growth %d y / %d y: rebuild %.2f×, logbook check %.2f×, career totals with night time %.2f×, "
            "statistics %.2f×\n",
            results.last().Years, results.first().Years, results.last().Rebuild / results.first().Rebuild,
            results.last().Check / results.first().Check, results.last().Totals / results.first().Totals,
            results.last().Stats / results.first().Stats);
}

// Pins the process to the first n processors of its affinity mask; false when
// it may use fewer or the mask cannot be set. Called before any thread starts,
// so every later thread, child run and helper program inherits the mask.
bool PinToCpus(int n)
{
    cpu_set_t allowed;
    if (n < 1 || sched_getaffinity(0, sizeof(allowed), &allowed) != 0 || CPU_COUNT(&allowed) < n)
        return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < n; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &set);
            ++taken;
        }
    }
    return sched_setaffinity(0, sizeof(set), &set) == 0;
}

TBenchContext Context()
{
    return {OpenModules, CloseModules, Time, ResetPeakRss, PeakRssKb};
}

}  // namespace

int main(int argc, char* argv[])
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--cpus") == 0 && !PinToCpus(std::atoi(argv[i + 1]))) {
            std::fprintf(stderr, "tarv_bench: cannot pin to %s processors\n", argv[i + 1]);
            return 1;
        }
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tarv::SetNowFunction([] { return BenchToday; });
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--child") && IsOutputChild(args.at(2)))
        return RunOutputChild(args.at(2), args.at(3), Context());
    if (args.size() == 4 && args.at(1) == QLatin1String("--child"))
        return RunChild(args.at(2), args.at(3));

    TOptions o;
    o.Work = QDir::current().filePath(QStringLiteral("bench-data"));
    for (int i = 1; i < args.size(); i += 2) {
        const QString& k = args.at(i);
        if (k == QLatin1String("--fresh") || k == QLatin1String("--actuals") || k == QLatin1String("--planned")) {
            if (k == QLatin1String("--fresh"))
                o.Fresh = true;
            else
                o.Actuals = k == QLatin1String("--actuals");
            --i;
            continue;
        }
        if (k == QLatin1String("--output-only") || k == QLatin1String("--print-only")) {
            o.OutputOnly = true;
            o.PrintOnly = o.PrintOnly || k == QLatin1String("--print-only");
            --i;
            continue;
        }
        if (i + 1 >= args.size())
            Fail(QStringLiteral("%1 without a value").arg(k));
        const QString& v = args.at(i + 1);
        if (k == QLatin1String("--years")) {
            o.Years.clear();
            for (const QString& y : v.split(QLatin1Char(',')))
                o.Years << y.toInt();
        } else if (k == QLatin1String("--repeat")) {
            o.Repeat = std::max(1, v.toInt());
        } else if (k == QLatin1String("--work")) {
            o.Work = QDir(v).absolutePath();
        } else if (k == QLatin1String("--seed")) {
            o.Seed = v.toULongLong();
        } else if (k == QLatin1String("--cpus")) {
            // pinned at the start of main
        } else {
            Fail(QStringLiteral(
                "usage: tarv_bench [--years 3,30] [--repeat 5] [--work DIR] [--seed N] [--fresh] [--planned] "
                "[--output-only] [--print-only] [--cpus N]"));
        }
    }
    QList<TResult> results;
    QList<TOutputResult> output;
    for (int y : o.Years) {
        Prepare(o, y);
        if (!o.OutputOnly)
            results << Measure(o, y);
        output << MeasureOutput(RootOf(o, y), o.Work, y, o.Repeat, o.PrintOnly, Context());
    }
    if (!o.OutputOnly)
        Print(results, o.Repeat);
    PrintOutput(output);
    return 0;
}
