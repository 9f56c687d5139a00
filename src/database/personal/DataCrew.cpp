#include "DataCrew.h"

#include "CommonUtils.h"
#include "DMPriv.h"
#include "DataAccess.h"
#include "DbSavepoint.h"
#include "DutyType.h"
#include "Flugbuchitem.h"
#include "LogCategories.h"
#include "ModelAktuell.h"
#include "ModelCrewlist.h"
#include "Seams.h"
#include "SqliteReader.h"
#include "WorkQueue.h"
#include "WorkerConnections.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QMutexLocker>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <thread>
#include <utility>
#include <vector>

using namespace tarv::db;

TDataCrew* DataCrew = nullptr;

namespace {

// Dates of range conditions as stored text; 0 stays a comparable date.
QString RangeDate(TDateTime d)
{
    return DateToIso(d);
}

}  // namespace

// A read ahead: the worker's rows, the range and the file's state when it began.
struct TDataCrew::TVoraus {
    std::future<TGelesen> Zeilen;
    QByteArray Von, Bis;
    TFileState Stand;
};

TDataCrew::TDataCrew(TDataPriv* priv, QObject* parent) : QObject(parent), FPriv(priv ? priv : ::DataPriv)
{
    if (FPriv) {
        connect(FPriv, &TDataPriv::ConnectionChanged, this, &TDataCrew::DropPreload);
        connect(FPriv, &TDataPriv::ConnectionChanged, this, [this] { FFlugCrewUpsert.reset(); });
    }
}

TDataCrew::~TDataCrew()
{
    if (DataCrew == this)
        DataCrew = nullptr;
}

TDataPriv* TDataCrew::Priv() const
{
    if (!FPriv)
        throw EDatabaseError(QStringLiteral("Keine persönliche Datenbank"));
    return FPriv;
}

TDataCrew::TFlightKey TDataCrew::FlightKey(TDateTime aDatum, const QString& aFlugNr, const QString& aStart)
{
    return {static_cast<qint64>(DateOf(aDatum)), aFlugNr.trimmed().toUpper(), aStart.trimmed().toUpper()};
}

// ---- rows of crew queries ---------------------------------------------------------

struct TDataCrew::TCrewColumns {
    int FlugNr, Start, Datum, Position, PkNr, Fkt, SFkt, Von, Nach, Platz;
    int Name, Vorname, Geburtstag, Sendatum1, Sendatum2, Kurs;
};

namespace {

// A field of the current row as the query's reader of that name gives it; an
// absent field (-1) reads empty.
QString TextAt(const TQuery& q, int i)
{
    return i < 0 ? QString() : ReadString(q.Field(i));
}
TDateTime DateAt(const TQuery& q, int i)
{
    return i < 0 ? 0 : ReadDate(q.Field(i));
}
int IntAt(const TQuery& q, int i)
{
    return i < 0 ? 0 : ReadInt(q.Field(i));
}
QString TextAt(const TSqliteReader& q, int i)
{
    return i < 0 ? QString() : q.AsString(i);
}
TDateTime DateAt(const TSqliteReader& q, int i)
{
    return i < 0 ? 0 : q.AsDate(i);
}
int IntAt(const TSqliteReader& q, int i)
{
    return i < 0 ? 0 : q.AsInteger(i);
}

}  // namespace

template <class TSource>
TDataCrew::TCrewColumns TDataCrew::ColumnsOf(const TSource& qry)
{
    // The first field of a name in any case, as the query's own look-up finds it.
    const QStringList names = qry.FieldNames();
    auto at = [&](const char* name) {
        const QLatin1String n(name);
        for (int i = 0; i < names.size(); ++i)
            if (names.at(i).compare(n, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    return {at("FlugNr"),     at("Start"),     at("Datum"),     at("Position"), at("PkNr"), at("Fkt"),
            at("SFkt"),       at("Von"),       at("Nach"),      at("Platz"),    at("Name"), at("Vorname"),
            at("Geburtstag"), at("Sendatum1"), at("Sendatum2"), at("Kurs")};
}

template <class TSource>
TDataCrew::TCrewRow TDataCrew::RowAt(const TSource& qry, const TCrewColumns& col)
{
    // Rows of other queries may lack fields: those stay empty.
    TCrewRow r;
    r.FlugNr = TextAt(qry, col.FlugNr);
    r.Start = TextAt(qry, col.Start);
    r.Datum = DateAt(qry, col.Datum);
    r.Position = IntAt(qry, col.Position);
    r.PkNr = TextAt(qry, col.PkNr);
    r.Fkt = TextAt(qry, col.Fkt);
    if (r.Fkt.isEmpty())
        r.Fkt = TextAt(qry, col.SFkt);
    r.Von = TextAt(qry, col.Von);
    r.Nach = TextAt(qry, col.Nach);
    r.Platz = TextAt(qry, col.Platz);
    r.HasPerson = col.Name >= 0;
    if (r.HasPerson) {
        r.Name = TextAt(qry, col.Name);
        r.Vorname = TextAt(qry, col.Vorname);
        r.Geburtstag = DateAt(qry, col.Geburtstag);
        r.Sendatum1 = DateAt(qry, col.Sendatum1);
        r.Sendatum2 = DateAt(qry, col.Sendatum2);
        r.Kurs = TextAt(qry, col.Kurs);
    }
    return r;
}

TDataCrew::TCrewRow TDataCrew::RowOf(const TQuery& qry)
{
    return RowAt(qry, ColumnsOf(qry));
}

// ---- preloaded rows ----------------------------------------------------------------

namespace {

bool IsAsciiText(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

}  // namespace

void TDataCrew::TakeRange(const QByteArray& aVon, const QByteArray& aBis)
{
    // As SQLite compares a stored text with a bound one: byte by byte.
    const auto inRange = [&](const QByteArray& tag) { return tag >= aVon && tag < aBis; };
    FHeader.clear();
    FMonth.clear();
    for (qsizetype i = 0; i < FGelesen.KopfTage.size(); ++i) {
        const auto& [tag, key] = FGelesen.KopfTage.at(i);
        if (inRange(tag) && !FHeader.contains(key))  // the first header of a flight, as a search finds it
            FHeader.insert(key, FGelesen.KopfNach.at(i));
    }
    // The rows stay where they were read; each flight links its own.
    FNaechste.fill(-1, FGelesen.Zeilen.size());
    for (qsizetype i = 0; i < FGelesen.Zeilen.size(); ++i) {
        if (!inRange(FGelesen.ZeilenTage.at(i)))
            continue;
        TReihe& reihe = FMonth[FGelesen.ZeilenFluege.at(i)];
        if (reihe.Erste < 0)
            reihe.Erste = i;
        else
            FNaechste[reihe.Letzte] = i;
        reihe.Letzte = i;
    }
}

TDataCrew::TGelesen TDataCrew::ReadRange(const QSqlDatabase& db, TDateTime aSD, TDateTime aED)
{
    const QString von = RangeDate(aSD);
    const QString bis = RangeDate(aED);
    TGelesen gelesen;
    gelesen.Von = von.toUtf8();
    gelesen.Bis = bis.toUtf8();
    bool ascii = true;

    // Both queries read their rows straight from SQLite: a month's crews are
    // hundreds of rows, and the driver's conversions would be most of the work.
    // A row's stored day text, as the range's bounds are compared with it.
    const auto tagText = [&ascii](const TSqliteReader& r, int col) {
        const QString tag = r.AsString(col);
        ascii = ascii && IsAsciiText(tag);
        return tag.toLatin1();
    };
    // The flights' header rows (position 0) on their own, in the order the index
    // on the day gives them.
    const auto readHeaders = [&] {
        TSqliteReader check(db, QStringLiteral("SELECT FlugNr, Start, Datum, PkNr, Von, Nach, \"Position\", Platz\n"
                                               "FROM \"FlugCrew\" Flugcrew\n"
                                               "WHERE   (position=0)\n"
                                               "   AND  (Datum >= :Vondatum)\n"
                                               "   AND  (Datum < :BisDatum)"));
        check.Bind(QStringLiteral("Vondatum"), von);
        check.Bind(QStringLiteral("BisDatum"), bis);
        const TCrewColumns hc = ColumnsOf(check);
        for (check.Open(); !check.Eof(); check.Next()) {
            gelesen.KopfTage.append(
                {tagText(check, hc.Datum),
                 FlightKey(check.AsDate(hc.Datum), check.AsString(hc.FlugNr), check.AsString(hc.Start))});
            gelesen.KopfNach.append(check.AsString(hc.Nach));
        }
    };

    // The members' rows come by day as the index on the day gives them, and each
    // day's rows are put in the order of flight, departure, position and staff
    // number here: SQLite sorting every row of a long range is most of the read.
    // Keys this order cannot compare as SQLite does (a blob, text that is not
    // ASCII, a position that is no whole number) leave the order to SQLite: the
    // rows are read again sorted there.
    const QString select = QStringLiteral(
        "SELECT Flugcrew.FlugNr, Flugcrew.Datum, Flugcrew.Start,\n"
        "       Flugcrew.\"Position\", Flugcrew.PkNr,\n"
        "       Crew.Name, Crew.Vorname, Crew.Geburtstag,\n"
        "       Crew.sendatum1, Crew.sendatum2, Crew.kurs,\n"
        "       Flugcrew.Fkt, FlugCrew.Von, Flugcrew.Nach, Flugcrew.Platz\n"
        "FROM \"FlugCrew\" Flugcrew\n"
        "LEFT OUTER JOIN \"crew\" Crew\n"
        "  ON  (Flugcrew.PkNr = Crew.PkNr)\n"
        "WHERE   (Flugcrew.Datum >= :vondatum)\n"
        "   AND  (Flugcrew.Datum < :bisdatum)\n"
        "ORDER BY Flugcrew.Datum");
    const auto readRows = [&](bool aSqlOrder) {
        TSqliteReader qry(db, aSqlOrder ? select + QStringLiteral(", Flugcrew.FlugNr, Flugcrew.Start,\n"
                                                                  "         Flugcrew.\"Position\", Flugcrew.PkNr")
                                        : select);
        qry.Bind(QStringLiteral("vondatum"), von);
        qry.Bind(QStringLiteral("bisdatum"), bis);
        const TCrewColumns rc = ColumnsOf(qry);
        // One day's rows with their position's null, sorted when the day ends.
        struct TTagesZeile {
            TCrewRow Row;
            bool OhnePosition;
        };
        std::vector<TTagesZeile> tag;
        QByteArray tagBytes;
        QString dayText;
        const auto byKey = [](const TTagesZeile& a, const TTagesZeile& b) {
            // As SQLite orders them: null first, ASCII text by its bytes.
            const auto text = [](const QString& x, const QString& y) {
                if (x.isNull() || y.isNull())
                    return int(y.isNull()) - int(x.isNull());
                return x.compare(y);
            };
            if (const int c = text(a.Row.FlugNr, b.Row.FlugNr))
                return c < 0;
            if (const int c = text(a.Row.Start, b.Row.Start))
                return c < 0;
            if (a.OhnePosition != b.OhnePosition)
                return a.OhnePosition;
            if (a.Row.Position != b.Row.Position)
                return a.Row.Position < b.Row.Position;
            return text(a.Row.PkNr, b.Row.PkNr) < 0;
        };
        // The day's rows are sorted by their places in it, which keeps the rows
        // where they are until each is taken over in its turn.
        std::vector<size_t> folge;
        const auto endOfDay = [&] {
            folge.resize(tag.size());
            std::iota(folge.begin(), folge.end(), size_t(0));
            // Rows often come in this order already: then sorting changes nothing.
            if (!aSqlOrder && !std::is_sorted(tag.begin(), tag.end(), byKey))
                std::stable_sort(folge.begin(), folge.end(), [&](size_t a, size_t b) { return byKey(tag[a], tag[b]); });
            for (const size_t k : folge) {
                gelesen.ZeilenTage.append(tagBytes);
                const TCrewRow& row = tag[k].Row;
                gelesen.ZeilenFluege.append(FlightKey(row.Datum, row.FlugNr, row.Start));
                gelesen.Zeilen.append(std::move(tag[k].Row));
            }
            tag.clear();
        };
        // A text key as this order compares it: none, or ASCII text.
        const auto plainText = [](int aType, const QString& aText) {
            return aType == SQLITE_NULL || (aType == SQLITE_TEXT && IsAsciiText(aText));
        };
        for (qry.Open(); !qry.Eof(); qry.Next()) {
            // The reader hands the same day's text on while it does not change.
            const QString text = qry.AsString(rc.Datum);
            const bool sameDay =
                !dayText.isNull() &&
                (text.constData() == dayText.constData() ? text.size() == dayText.size() : text == dayText);
            if (!sameDay) {
                endOfDay();
                dayText = text;
                const bool asciiDay = IsAsciiText(text);
                ascii = ascii && asciiDay;
                if (!aSqlOrder && !asciiDay)
                    return false;
                tagBytes = text.toLatin1();
            }
            // The storage classes as stored, before the row's values are read.
            const int flugNrType = qry.Type(rc.FlugNr);
            const int startType = qry.Type(rc.Start);
            const int pkNrType = qry.Type(rc.PkNr);
            const int positionType = qry.Type(rc.Position);
            TCrewRow row = RowAt(qry, rc);
            if (!aSqlOrder &&
                (!plainText(flugNrType, row.FlugNr) || !plainText(startType, row.Start) ||
                 !plainText(pkNrType, row.PkNr) || (positionType != SQLITE_INTEGER && positionType != SQLITE_NULL)))
                return false;
            // The header rows are those whose stored position is the whole number
            // 0, taken in the order the index gives them, as their own query would.
            if (!aSqlOrder && positionType == SQLITE_INTEGER && row.Position == 0 &&
                qry.Field(rc.Position).toLongLong() == 0) {
                gelesen.KopfTage.append({tagBytes, FlightKey(row.Datum, row.FlugNr, row.Start)});
                gelesen.KopfNach.append(row.Nach);
            }
            tag.push_back({std::move(row), positionType == SQLITE_NULL});
        }
        endOfDay();
        return true;
    };
    // The rows sorted here bring the header rows along; otherwise they are read
    // on their own first.
    if (!readRows(false)) {
        gelesen.KopfTage.clear();
        gelesen.KopfNach.clear();
        gelesen.ZeilenTage.clear();
        gelesen.ZeilenFluege.clear();
        gelesen.Zeilen.clear();
        readHeaders();
        readRows(true);
    }
    gelesen.Teilbar = ascii;
    return gelesen;
}

void TDataCrew::PreloadCrewlistenVoraus(TDateTime aSD, TDateTime aED)
{
    // An earlier read ahead nobody took is dropped first.
    std::unique_ptr<TVoraus> alt;
    {
        QMutexLocker lock(&FLock);
        alt = std::move(FVoraus);
    }
    alt.reset();
    if (aED <= aSD) {
        QMutexLocker lock(&FLock);
        FAlt.reset();
        return;
    }
    const QSqlDatabase db = Priv()->Connection();
    const QString file = Priv()->DatabaseFile();
    // The worker sees what is committed: nothing of an open transaction, and
    // perhaps newer rows than a statement still running here.
    if (!IsIdle(db) || !QFileInfo(file).isFile())
        return;
    auto voraus = std::make_unique<TVoraus>();
    voraus->Von = RangeDate(aSD).toUtf8();
    voraus->Bis = RangeDate(aED).toUtf8();
    voraus->Stand = FileStateOf(db);
    if (!voraus->Stand.Valid)
        return;
    // The ticket is taken here, so that closing the file waits for the worker.
    std::shared_ptr<TWorkerTicket> ticket = RegisterWorker({file});
    std::shared_ptr<TGelesen> frei;
    {
        QMutexLocker lock(&FLock);
        frei = std::move(FAlt);
    }
    voraus->Zeilen = tarv::TWorkQueue::Shared().Run([ticket, file, aSD, aED, frei = std::move(frei)]() mutable {
        // The rows replaced before are let go here rather than on the caller's thread.
        frei.reset();
        TWorkerConnections conn(ticket);
        // The file is being closed: nothing read, nothing taken.
        if (conn.StopRequested())
            return TGelesen();
        const QSqlDatabase eigene = conn.Open(QString::fromLatin1(TDataPriv::ConnectionName), file);
        return ReadRange(eigene, aSD, aED);
    });
    QMutexLocker lock(&FLock);
    FVoraus = std::move(voraus);
}

bool TDataCrew::TakeVoraus(const QSqlDatabase& db, const QByteArray& aVon, const QByteArray& aBis)
{
    std::unique_ptr<TVoraus> voraus;
    {
        QMutexLocker lock(&FLock);
        voraus = std::move(FVoraus);
    }
    if (!voraus)
        return false;
    TGelesen gelesen;
    try {
        gelesen = voraus->Zeilen.get();
    } catch (const std::exception& e) {
        // The preload reads the file itself and raises what it finds.
        qCWarning(lcDb) << "Crew rows read ahead not taken:" << e.what();
        return false;
    }
    // Only rows that are all the file holds for the range are taken: the range
    // within them, their day texts compared as stored and the file unchanged.
    if (!gelesen.Teilbar || aVon < voraus->Von || aBis > voraus->Bis)
        return false;
    const TFileState now = FileStateOf(db);
    if (!now.Valid || now != voraus->Stand)
        return false;
    gelesen.Stand = voraus->Stand;
    QMutexLocker lock(&FLock);
    FAlt = std::make_shared<TGelesen>(std::exchange(FGelesen, std::move(gelesen)));
    TakeRange(aVon, aBis);
    FLoaded = true;
    return true;
}

void TDataCrew::PreloadCrewlisten(TDateTime aSD, TDateTime aED, bool doit)
{
    const QByteArray von = RangeDate(aSD).toUtf8();
    const QByteArray bis = RangeDate(aED).toUtf8();
    {
        QMutexLocker lock(&FLock);
        if (FLoaded && !doit && aSD == FVonDatum && aED == FBisDatum)
            return;
    }
    const QSqlDatabase db = Priv()->Connection();
    if (doit) {
        // A forced preload reads the file now.
        QMutexLocker lock(&FLock);
        FVoraus.reset();
    } else if (TakeVoraus(db, von, bis)) {
        QMutexLocker lock(&FLock);
        FVonDatum = aSD;
        FBisDatum = aED;
        return;
    }
    {
        // A range within the rows read last, the file unchanged since: the
        // queries would give just those of its rows whose day text lies in it.
        QMutexLocker lock(&FLock);
        if (FLoaded && !doit && FGelesen.Teilbar && von >= FGelesen.Von && bis <= FGelesen.Bis) {
            const TFileState now = FileStateOf(db);
            if (now.Valid && now == FGelesen.Stand) {
                TakeRange(von, bis);
                FVonDatum = aSD;
                FBisDatum = aED;
                return;
            }
        }
    }

    // The state before the reads: a commit after it moves it, so that these rows
    // are never taken for newer ones.
    const TFileState stand = FileStateOf(db);
    TGelesen gelesen = ReadRange(db, aSD, aED);
    gelesen.Stand = stand;
    gelesen.Teilbar = gelesen.Teilbar && stand.Valid;

    QMutexLocker lock(&FLock);
    FGelesen = std::move(gelesen);
    TakeRange(von, bis);
    FVonDatum = aSD;
    FBisDatum = aED;
    FLoaded = true;
}

void TDataCrew::GetPreloadRange(TDateTime& aSD, TDateTime& aED) const
{
    QMutexLocker lock(&FLock);
    aSD = FVonDatum;
    aED = FBisDatum;
}

bool TDataCrew::IsPreloaded() const
{
    QMutexLocker lock(&FLock);
    return FLoaded;
}

void TDataCrew::DropPreload()
{
    QMutexLocker lock(&FLock);
    FVoraus.reset();
    FAlt.reset();
    FLoaded = false;
    FHeader.clear();
    FMonth.clear();
    FNaechste.clear();
    FGelesen = TGelesen();
}

// ---- crew lists ---------------------------------------------------------------------

TCrew* TDataCrew::CrewOf(const TCrewRow& row, const TFlugbuchitem* VorFlug, const TFlugbuchitem* NachFlug)
{
    auto* c = new TCrew();
    c->PkNr = row.PkNr;
    c->Fkt = row.Fkt;
    c->Von = row.Von;
    c->Nach = row.Nach;
    c->Position = row.Position;
    c->Platz = row.Platz;
    c->FlugNr = row.FlugNr;
    c->Datum = row.Datum;
    if (row.HasPerson) {
        c->Vorname = row.Vorname;
        c->Name = row.Name;
        c->Geburtstag = row.Geburtstag;
        c->Kurs = row.Kurs;
        // Cabin crew count from their second seniority date only.
        if (row.Sendatum2 > 0 || c->Fkt.startsWith(QLatin1Char('C')))
            c->Einstellung = row.Sendatum2;
        else
            c->Einstellung = row.Sendatum1;
        if (c->Einstellung == 0)
            c->Einstellung = tarv::Now();
    }
    c->Kommt = !VorFlug || c->Von != VorFlug->FlugNr();
    c->geht = !NachFlug || c->Nach != NachFlug->FlugNr();
    return c;
}

std::unique_ptr<TCrew> TDataCrew::GetCrew(const TQuery& ds, const TFlugbuchitem* VorFlug, const TFlugbuchitem* NachFlug)
{
    return std::unique_ptr<TCrew>(CrewOf(RowOf(ds), VorFlug, NachFlug));
}

int TDataCrew::CrewRang(const TCrew* aCrew)
{
    // TCrew's role tests (isCPT, isSFO, isFO, isFE, isAC, isPurser) in their
    // order, from one pass over the function's pairs of letters.
    const QString& fkt = aCrew->Fkt;
    const qsizetype n = fkt.size();
    const char16_t* const z = reinterpret_cast<const char16_t*>(fkt.constData());
    bool cc = false, ka = false, sf = false, fo = false, fe = false, ac = false, ck = false;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const char16_t b = z[i + 1];
        switch (z[i]) {
            case u'C':
                cc = cc || b == u'C';
                ck = ck || b == u'K';
                break;
            case u'K':
                ka = ka || b == u'A';
                break;
            case u'S':
                sf = sf || b == u'F';
                break;
            case u'F':
                fo = fo || b == u'O';
                fe = fe || b == u'E';
                break;
            case u'A':
                ac = ac || b == u'C';
                break;
            default:
                break;
        }
    }
    if (cc || ka || (n >= 2 && z[0] == u'C' && z[1] == u'P'))
        return 0;
    if (sf && !fo)
        return 1;
    if (fo)
        return 2;
    if (fe)
        return 3;
    if (ac && aCrew->isAC())  // the user's own position too
        return 4;
    if ((n >= 1 && z[0] == u'P') || ck)
        return 5;
    return 6;
}

bool TDataCrew::CompareCrew(const TCrew* a, const TCrew* b)
{
    const int ra = CrewRang(a);
    const int rb = CrewRang(b);
    if (ra != rb)
        return ra < rb;
    return a->Position < b->Position;
}

std::unique_ptr<TCrewList> TDataCrew::GetMonthCrewlist(const TFlugbuchitem* VorFlug, const TFlugbuchitem* Flug,
                                                       const TFlugbuchitem* NachFlug)
{
    auto list = std::make_unique<TCrewList>();
    if (!Flug)
        return list;
    // CompareCrew's order with each member's role rank worked out once; the
    // same sort on the same comparisons gives the same order.
    struct TRanked {
        int Rang;
        int Position;
        std::unique_ptr<TCrew> Crew;
    };
    std::vector<TRanked> crews;
    {
        QMutexLocker lock(&FLock);
        if (!FLoaded)
            return list;
        const auto it = FMonth.constFind(FlightKey(Flug->Plan()->UTCStartdatum(), Flug->FlugNr(), Flug->Von()));
        if (it != FMonth.constEnd()) {
            for (qsizetype i = it->Erste; i >= 0; i = FNaechste.at(i)) {
                const TCrewRow& row = FGelesen.Zeilen.at(i);
                if (row.Position == 0 || row.PkNr.isEmpty())
                    continue;
                std::unique_ptr<TCrew> c(CrewOf(row, VorFlug, NachFlug));
                const int rang = CrewRang(c.get());
                crews.push_back({rang, c->Position, std::move(c)});
            }
        }
    }
    std::sort(crews.begin(), crews.end(), [](const TRanked& a, const TRanked& b) {
        return a.Rang != b.Rang ? a.Rang < b.Rang : a.Position < b.Position;
    });
    for (TRanked& c : crews)
        list->AddCrew(c.Crew.release());
    return list;
}

TDataCrew::TFlightKey TDataCrew::FlightKeyOf(const TFlugbuchitem& aFlug)
{
    return FlightKey(aFlug.Plan()->UTCStartdatum(), aFlug.FlugNr(), aFlug.Von());
}

namespace {

// The people's names by staff number, when the join of a crew row with its
// person finds the same as a look-up of the row's staff number (plain text)
// among them: every staff number of the people stored once and as text, and
// neither table compares by a collation of its own. nullopt otherwise.
std::optional<QHash<QString, QString>> NamenNachPkNr(const QSqlDatabase& db)
{
    TSqliteReader tabellen(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND "
                                              "(name = 'crew' COLLATE NOCASE OR name = 'flugcrew' COLLATE NOCASE)"));
    for (tabellen.Open(); !tabellen.Eof(); tabellen.Next())
        if (tabellen.AsString(0).contains(QLatin1String("collate"), Qt::CaseInsensitive))
            return std::nullopt;
    QHash<QString, QString> namen;
    TSqliteReader qry(db, QStringLiteral("SELECT PkNr, Name FROM \"crew\""));
    for (qry.Open(); !qry.Eof(); qry.Next()) {
        const int typ = qry.Type(0);
        if (typ == SQLITE_NULL)
            continue;  // joins nothing
        const QString pkNr = qry.AsString(0);
        if (typ != SQLITE_TEXT || namen.contains(pkNr))
            return std::nullopt;
        namen.insert(pkNr, qry.AsString(1));
    }
    return namen;
}

}  // namespace

TDataCrew::TCrewNamen TDataCrew::CrewNamen(TDateTime aSD, TDateTime aED,
                                           const std::function<bool(const QString&)>& aNimm)
{
    return TNamenLeser(Priv()->Connection(), aNimm).Lesen(aSD, aED);
}

TDataCrew::TNamenLeser::TNamenLeser(QSqlDatabase aDb, std::function<bool(const QString&)> aNimm)
    : FDb(std::move(aDb)), FNimm(std::move(aNimm)), FLeute(NamenNachPkNr(FDb))
{
}

TDataCrew::TNamenLeser::~TNamenLeser() = default;

TDataCrew::TCrewNamen TDataCrew::TNamenLeser::Lesen(TDateTime aSD, TDateTime aED)
{
    // The rows as the preload reads them, of the fields a name needs: by day as
    // the index gives them, each flight's members put in the preload's order
    // of a day (number, departure, position, staff number) here; keys that
    // order cannot compare as SQLite does leave the order to SQLite, as there.
    const QString where = QStringLiteral(
        "WHERE   (Flugcrew.Datum >= :vondatum)\n"
        "   AND  (Flugcrew.Datum < :bisdatum)\n"
        "ORDER BY Flugcrew.Datum");
    const QString select = QStringLiteral(
                               "SELECT Flugcrew.FlugNr, Flugcrew.Datum, Flugcrew.Start,\n"
                               "       Flugcrew.\"Position\", Flugcrew.PkNr, Flugcrew.Fkt,\n"
                               "       Crew.Name\n"
                               "FROM \"FlugCrew\" Flugcrew\n"
                               "LEFT OUTER JOIN \"crew\" Crew\n"
                               "  ON  (Flugcrew.PkNr = Crew.PkNr)\n") +
                           where;
    // Where every staff number of the people stands once as text, a member's
    // name is looked up in them, which spares the join on every row; the
    // members' own staff numbers are then plain text too (else SQLite orders).
    const QSqlDatabase& db = FDb;
    const std::optional<QHash<QString, QString>>& leute = FLeute;
    const QString ohneJoin = QStringLiteral(
                                 "SELECT Flugcrew.FlugNr, Flugcrew.Datum, Flugcrew.Start,\n"
                                 "       Flugcrew.\"Position\", Flugcrew.PkNr, Flugcrew.Fkt\n"
                                 "FROM \"FlugCrew\" Flugcrew\n") +
                             where;
    // The role rank and choice of a function, worked out once per function.
    const auto rolleVon = [this](const QString& aFkt) {
        auto it = FRollen.constFind(aFkt);
        if (it == FRollen.cend()) {
            TCrew probe;
            probe.Fkt = aFkt;
            it = FRollen.insert(aFkt, {CrewRang(&probe), FNimm(aFkt)});
        }
        return it.value();
    };
    struct TMitglied {
        int Tag;  // the how-manieth day text read: the days' order
        QString FlugNr, Start;
        int Position;
        QString PkNr, Fkt;
        TRolle Rolle;
        QString Name;  // only of the members taken
    };
    QHash<TFlightKey, std::vector<TMitglied>> fluege;
    const auto readRows = [&](bool aSqlOrder) {
        fluege.clear();
        TSqliteReader qry(db, aSqlOrder ? select + QStringLiteral(", Flugcrew.FlugNr, Flugcrew.Start,\n"
                                                                  "         Flugcrew.\"Position\", Flugcrew.PkNr")
                              : leute   ? ohneJoin
                                        : select);
        qry.Bind(QStringLiteral("vondatum"), RangeDate(aSD));
        qry.Bind(QStringLiteral("bisdatum"), RangeDate(aED));
        const TCrewColumns rc = ColumnsOf(qry);
        const auto plainText = [](int aType, const QString& aText) {
            return aType == SQLITE_NULL || (aType == SQLITE_TEXT && IsAsciiText(aText));
        };
        QString dayText;
        int tag = -1;
        QString lastFlugNr, lastStart;
        TDateTime lastDatum = 0;
        std::vector<TMitglied>* flug = nullptr;
        for (qry.Open(); !qry.Eof(); qry.Next()) {
            const QString text = qry.AsString(rc.Datum);
            const bool sameDay =
                !dayText.isNull() &&
                (text.constData() == dayText.constData() ? text.size() == dayText.size() : text == dayText);
            if (!sameDay) {
                if (!aSqlOrder && !IsAsciiText(text))
                    return false;
                dayText = text;
                ++tag;
                flug = nullptr;
            }
            const int flugNrType = qry.Type(rc.FlugNr);
            const int startType = qry.Type(rc.Start);
            const int pkNrType = qry.Type(rc.PkNr);
            const int positionType = qry.Type(rc.Position);
            const QString flugNr = TextAt(qry, rc.FlugNr);
            const QString start = TextAt(qry, rc.Start);
            const QString pkNr = TextAt(qry, rc.PkNr);
            if (!aSqlOrder &&
                (!plainText(flugNrType, flugNr) || !plainText(startType, start) || !plainText(pkNrType, pkNr) ||
                 (positionType != SQLITE_INTEGER && positionType != SQLITE_NULL)))
                return false;
            // Header rows and members without staff number are in no crew list.
            const int position = IntAt(qry, rc.Position);
            if (position == 0 || pkNr.isEmpty())
                continue;
            const TDateTime datum = DateAt(qry, rc.Datum);
            // A flight's rows mostly follow each other: its key is made once for them.
            if (!flug || datum != lastDatum || flugNr != lastFlugNr || start != lastStart) {
                flug = &fluege[FlightKey(datum, flugNr, start)];
                lastDatum = datum;
                lastFlugNr = flugNr;
                lastStart = start;
            }
            QString fkt = TextAt(qry, rc.Fkt);
            if (fkt.isEmpty())
                fkt = TextAt(qry, rc.SFkt);
            const TRolle rolle = rolleVon(fkt);
            QString name;
            if (rolle.Nimm)
                name = !aSqlOrder && leute ? leute->value(pkNr) : TextAt(qry, rc.Name);
            flug->push_back({tag, flugNr, start, position, pkNr, std::move(fkt), rolle, std::move(name)});
        }
        return true;
    };
    const bool eigeneOrdnung = readRows(false);
    if (!eigeneOrdnung)
        readRows(true);

    // As SQLite orders them: null first, ASCII text by its bytes.
    const auto text = [](const QString& x, const QString& y) {
        if (x.isNull() || y.isNull())
            return int(y.isNull()) - int(x.isNull());
        return x.compare(y);
    };
    const auto byKey = [&text](const TMitglied& a, const TMitglied& b) {
        if (a.Tag != b.Tag)
            return a.Tag < b.Tag;
        if (const int c = text(a.FlugNr, b.FlugNr))
            return c < 0;
        if (const int c = text(a.Start, b.Start))
            return c < 0;
        if (a.Position != b.Position)
            return a.Position < b.Position;
        return text(a.PkNr, b.PkNr) < 0;
    };
    TCrewNamen namen;
    namen.reserve(fluege.size());
    struct TRanked {
        int Rang;
        int Position;
        const TMitglied* Mitglied;
    };
    std::vector<TRanked> crews;
    for (auto it = fluege.begin(); it != fluege.end(); ++it) {
        std::vector<TMitglied>& mitglieder = it.value();
        if (std::none_of(mitglieder.cbegin(), mitglieder.cend(), [](const TMitglied& m) { return m.Rolle.Nimm; }))
            continue;
        if (eigeneOrdnung)
            std::stable_sort(mitglieder.begin(), mitglieder.end(), byKey);
        // GetMonthCrewlist's sort on the same sequence of keys: the same order.
        crews.clear();
        for (const TMitglied& m : mitglieder)
            crews.push_back({m.Rolle.Rang, m.Position, &m});
        std::sort(crews.begin(), crews.end(), [](const TRanked& a, const TRanked& b) {
            return a.Rang != b.Rang ? a.Rang < b.Rang : a.Position < b.Position;
        });
        auto list = std::make_shared<TCrewList>();
        for (const TRanked& r : crews) {
            if (!r.Mitglied->Rolle.Nimm)
                continue;
            auto* c = new TCrew();
            c->PkNr = r.Mitglied->PkNr;
            c->Fkt = r.Mitglied->Fkt;
            c->Name = r.Mitglied->Name;
            c->Position = r.Mitglied->Position;
            list->AddCrew(c);
        }
        namen.insert(it.key(), std::move(list));
    }
    return namen;
}

bool TDataCrew::TNamenLeser::TageGetrennt(TDateTime aSD, TDateTime aED)
{
    // A collation of the tables' own would compare the texts otherwise.
    if (!FLeute)
        return false;
    TSqliteReader qry(FDb, QStringLiteral("SELECT DISTINCT Datum FROM \"FlugCrew\"\n"
                                          "WHERE (Datum >= :vondatum) AND (Datum < :bisdatum)"));
    qry.Bind(QStringLiteral("vondatum"), RangeDate(aSD));
    qry.Bind(QStringLiteral("bisdatum"), RangeDate(aED));
    for (qry.Open(); !qry.Eof(); qry.Next()) {
        if (qry.Type(0) != SQLITE_TEXT)
            return false;
        const QString text = qry.AsString(0);
        if (!IsAsciiText(text))
            return false;
        const TDateTime tag = DateOf(qry.AsDate(0));
        if (text < RangeDate(tag) || !(text < RangeDate(tag + 1)))
            return false;
    }
    return true;
}

std::unique_ptr<TCrewNamenVorab> TDataCrew::CrewNamenVorab(TDateTime aSD, TDateTime aED,
                                                           std::function<bool(const QString&)> aNimm)
{
    const QSqlDatabase db = Priv()->Connection();
    if (InTransaction(db))
        return std::make_unique<TCrewNamenVorab>(CrewNamen(aSD, aED, aNimm));
    const QString file = Priv()->DatabaseFile();
    return std::make_unique<TCrewNamenVorab>(file, RegisterWorker({file}), aSD, aED, std::move(aNimm));
}

// ---- crew names read on a thread of their own ----------------------------------------

namespace {

// Days per part of a read: the first part is there soon, and the parts are
// few enough that preparing their queries costs little.
constexpr qint64 kTageJeTeil = 61;

}  // namespace

// What the reading thread and the asking one share. The parts are written by
// the reading thread only before it counts them as read (under the lock), and
// read by the asking one only after it saw them counted.
struct TCrewNamenVorab::TZustand {
    qint64 Von = 0;  // the range's days [Von, Bis)
    qint64 Bis = 0;
    std::vector<TDataCrew::TCrewNamen> Teile;  // sized before the thread starts
    std::function<bool(const QString&)> Nimm;
    std::atomic<bool> Stop{false};

    std::mutex Lock;
    std::condition_variable Gelesen;
    int Fertig = 0;            // parts read, from the first on
    bool Entschieden = false;  // the parts are read by days (TageGetrennt)
    bool Ganz = false;         // the whole range stands in the first part
    bool Ende = false;         // the thread reads no more
    std::exception_ptr Fehler;

    std::thread Faden;

    int TeilVon(qint64 aTag) const { return int((aTag - Von) / kTageJeTeil); }
    void Lesen(const QString& aFile, const std::shared_ptr<TWorkerTicket>& aTicket);
};

void TCrewNamenVorab::TZustand::Lesen(const QString& aFile, const std::shared_ptr<TWorkerTicket>& aTicket)
{
    std::exception_ptr fehler;
    {
        TWorkerConnections conn(aTicket);
        try {
            TDataCrew::TNamenLeser leser(conn.Open(QString::fromLatin1(TDataPriv::ConnectionName), aFile), Nimm);
            const auto abgebrochen = [&] { return Stop.load() || conn.StopRequested(); };
            if (!leser.TageGetrennt(TDateTime(Von), TDateTime(Bis))) {
                // The rows of a day may lie among those of another: read at once.
                TDataCrew::TCrewNamen alle = leser.Lesen(TDateTime(Von), TDateTime(Bis));
                std::lock_guard lock(Lock);
                Teile.front() = std::move(alle);
                Ganz = true;
                Fertig = int(Teile.size());
            } else {
                {
                    std::lock_guard lock(Lock);
                    Entschieden = true;
                    Gelesen.notify_all();
                }
                for (int i = 0; i < int(Teile.size()) && !abgebrochen(); ++i) {
                    const qint64 von = Von + i * kTageJeTeil;
                    TDataCrew::TCrewNamen teil = leser.Lesen(TDateTime(von), TDateTime(qMin(von + kTageJeTeil, Bis)));
                    Teile[i] = std::move(teil);
                    std::lock_guard lock(Lock);
                    Fertig = i + 1;
                    Gelesen.notify_all();
                }
            }
            if (Fertig < int(Teile.size()) && conn.StopRequested())
                throw EDatabaseError(
                    QStringLiteral("Die Crews wurden nicht zu Ende gelesen: die Datenbank wird "
                                   "geschlossen."));
        } catch (...) {
            fehler = std::current_exception();
        }
    }
    std::lock_guard lock(Lock);
    Fehler = fehler;
    Ende = true;
    Gelesen.notify_all();
}

TCrewNamenVorab::TCrewNamenVorab(QString aFile, std::shared_ptr<TWorkerTicket> aTicket, TDateTime aSD, TDateTime aED,
                                 std::function<bool(const QString&)> aNimm)
    : FZustand(std::make_unique<TZustand>())
{
    TZustand& z = *FZustand;
    z.Von = static_cast<qint64>(DateOf(aSD));
    z.Bis = qMax(static_cast<qint64>(DateOf(aED)), z.Von);
    z.Teile.resize(size_t(qMax(z.TeilVon(z.Bis - 1) + 1, 1)));
    z.Nimm = std::move(aNimm);
    z.Faden = std::thread([&z, file = std::move(aFile), ticket = std::move(aTicket)] { z.Lesen(file, ticket); });
}

TCrewNamenVorab::TCrewNamenVorab(TDataCrew::TCrewNamen aNamen) : FZustand(std::make_unique<TZustand>()), FGanz(true)
{
    TZustand& z = *FZustand;
    z.Teile.push_back(std::move(aNamen));
    z.Ganz = true;
    z.Ende = true;
    z.Fertig = 1;
}

TCrewNamenVorab::~TCrewNamenVorab()
{
    Beenden();
}

void TCrewNamenVorab::Beenden()
{
    TZustand& z = *FZustand;
    z.Stop.store(true);
    if (z.Faden.joinable())
        z.Faden.join();
}

const TCrewList* TCrewNamenVorab::Crew(const TDataCrew::TFlightKey& aKey)
{
    TZustand& z = *FZustand;
    const bool drin = aKey.Tag >= z.Von && aKey.Tag < z.Bis;
    const int teil = drin ? z.TeilVon(aKey.Tag) : 0;
    // A day outside the range has no list when the parts are read by days;
    // whether they are is known once the thread has looked at the rows.
    if (!FGanz && (drin ? teil >= FGesehen : !FEntschieden)) {
        std::unique_lock lock(z.Lock);
        z.Gelesen.wait(lock, [&] { return z.Ende || z.Ganz || (drin ? z.Fertig > teil : z.Entschieden); });
        FGanz = z.Ganz;
        FEntschieden = z.Entschieden;
        FGesehen = z.Fertig;
        if (!FGanz && (drin ? z.Fertig <= teil : !z.Entschieden)) {
            if (z.Fehler)
                std::rethrow_exception(z.Fehler);
            throw EDatabaseError(QStringLiteral("Die Crews wurden nicht zu Ende gelesen."));
        }
    }
    if (!FGanz && !drin)
        return nullptr;
    const TDataCrew::TCrewNamen& namen = z.Teile[FGanz ? 0 : size_t(teil)];
    const auto it = namen.constFind(aKey);
    return it == namen.cend() ? nullptr : it->get();
}

std::unique_ptr<TCrewList> TDataCrew::GetCrewlist(const TFlugbuchitem* VorFlug, const TFlugbuchitem* Flug,
                                                  const TFlugbuchitem* NachFlug)
{
    auto list = std::make_unique<TCrewList>();
    if (!Flug)
        return list;
    const TDateTime tag = Flug->Plan()->UTCStartdatum();
    auto qry = Priv()->GetNewQry();
    qry->Add(QStringLiteral("SELECT Flugcrew.FlugNr,Flugcrew.Von, Flugcrew.Datum,"));
    qry->Add(QStringLiteral("Flugcrew.\"Position\",Flugcrew.PkNr, Crew.Name, Crew.Vorname,"));
    qry->Add(QStringLiteral("Crew.Geburtstag, crew.sendatum1,crew.sendatum2,crew.kurs,"));
    qry->Add(QStringLiteral("FlugCrew.Fkt,FlugCrew.Von,FlugCrew.Nach,Flugcrew.Platz"));
    qry->Add(QStringLiteral("FROM \"FlugCrew\" Flugcrew"));
    qry->Add(QStringLiteral(" INNER JOIN \"crew\" Crew"));
    qry->Add(QStringLiteral("  ON  (Flugcrew.PkNr = Crew.PkNr)"));
    qry->Add(QStringLiteral("WHERE (Flugcrew.FlugNr = :ParamFlugNr)"));
    qry->Add(QStringLiteral("  AND (Flugcrew.Start = :ParamVon)"));
    qry->Add(QStringLiteral("  AND (Flugcrew.Datum = :ParamTag)"));
    qry->Add(QStringLiteral("  AND (Crew.PkNr <> '')"));
    qry->Add(QStringLiteral("ORDER BY Flugcrew.\"Position\", Flugcrew.PkNr"));
    qry->ParamByName(QStringLiteral("ParamFlugNr"), Flug->FlugNr());
    qry->ParamByName(QStringLiteral("ParamVon"), Flug->Von());
    qry->ParamByName(QStringLiteral("ParamTag"), DateValue(tag));
    qry->Open();
    for (qry->First(); !qry->Eof(); qry->Next()) {
        TCrewRow row = RowOf(*qry);
        if (row.PkNr.isEmpty() && row.Position != 0)
            continue;
        TCrew* c = CrewOf(row, VorFlug, NachFlug);
        c->LetztGeflogenam = LetztGeflogenAm(c->PkNr, tag);
        list->AddCrew(c);
    }
    list->Sort(&TDataCrew::CompareCrew);
    return list;
}

TDateTime TDataCrew::LetztGeflogenAm(const QString& aPkNr, TDateTime aDatum)
{
    auto qry = Priv()->GetNewQry();
    qry->Add(QStringLiteral("SELECT DISTINCT Datum, PkNr, Start, flugcrew.FlugNr, flug.von, flug.nach, flug.tag"));
    qry->Add(QStringLiteral("FROM \"FlugCrew\" Flugcrew"));
    qry->Add(QStringLiteral("INNER JOIN \"flugdat\" flug"));
    qry->Add(QStringLiteral("WHERE (flug.flugnr = flugcrew.flugnr)"));
    qry->Add(QStringLiteral("     AND (flug.tag = Datum)"));
    qry->Add(QStringLiteral("     AND (flug.von = Start)"));
    qry->Add(QStringLiteral("     AND (PkNr = :pPknr)"));
    qry->Add(QStringLiteral("     AND (Datum < :pDatum)"));
    qry->Add(QStringLiteral("ORDER BY PkNr, Datum"));
    qry->ParamByName(QStringLiteral("pPknr"), aPkNr);
    qry->ParamByName(QStringLiteral("pDatum"), RangeDate(aDatum));
    qry->Open();
    if (qry->IsEmpty())
        return 0;
    qry->Last();
    return qry->AsDate(QStringLiteral("Datum"));
}

// ---- aircraft type from the crew list ------------------------------------------------

QString TDataCrew::EquipmentToMuster(const QString& aCode)
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("AB6"), QStringLiteral("A300")}, {QStringLiteral("319"), QStringLiteral("A319")},
        {QStringLiteral("31J"), QStringLiteral("A319")}, {QStringLiteral("31K"), QStringLiteral("A319")},
        {QStringLiteral("320"), QStringLiteral("A320")}, {QStringLiteral("32J"), QStringLiteral("A320")},
        {QStringLiteral("321"), QStringLiteral("A321")}, {QStringLiteral("330"), QStringLiteral("A330")},
        {QStringLiteral("33Z"), QStringLiteral("A330")}, {QStringLiteral("332"), QStringLiteral("A330")},
        {QStringLiteral("333"), QStringLiteral("A330")}, {QStringLiteral("340"), QStringLiteral("A343")},
        {QStringLiteral("342"), QStringLiteral("A342")}, {QStringLiteral("343"), QStringLiteral("A343")},
        {QStringLiteral("34V"), QStringLiteral("A343")}, {QStringLiteral("34P"), QStringLiteral("A343")},
        {QStringLiteral("34Z"), QStringLiteral("A343")}, {QStringLiteral("34D"), QStringLiteral("A346")},
        {QStringLiteral("346"), QStringLiteral("A346")}, {QStringLiteral("733"), QStringLiteral("B733")},
        {QStringLiteral("767"), QStringLiteral("B767")}, {QStringLiteral("777"), QStringLiteral("B777")},
        {QStringLiteral("737"), QStringLiteral("B735")}, {QStringLiteral("735"), QStringLiteral("B735")},
        {QStringLiteral("744"), QStringLiteral("B744")}, {QStringLiteral("747"), QStringLiteral("B742")},
        {QStringLiteral("748"), QStringLiteral("B748")}, {QStringLiteral("74H"), QStringLiteral("B748")},
        {QStringLiteral("757"), QStringLiteral("B753")}, {QStringLiteral("752"), QStringLiteral("B752")},
        {QStringLiteral("753"), QStringLiteral("B753")}, {QStringLiteral("380"), QStringLiteral("A380")},
        {QStringLiteral("388"), QStringLiteral("A380")},
    };
    return table.value(aCode, aCode);
}

bool TDataCrew::CheckCrewVorhanden(TFlugbuchitem* Flug)
{
    if (!Flug)
        return false;
    QString code;
    {
        QMutexLocker lock(&FLock);
        if (!FLoaded)
            return false;
        const auto it = FHeader.constFind(FlightKey(Flug->Plan()->UTCStartdatum(), Flug->FlugNr(), Flug->Von()));
        if (it == FHeader.constEnd())
            return false;
        code = it.value();
    }
    Flug->AC = EquipmentToMuster(code);
    if (Flug->AC != Flug->Muster && Flug->KZ.isEmpty() && Flug->Typ != DutyType::Sim &&
        (Flug->AC.startsWith(QLatin1Char('A')) || Flug->AC.startsWith(QLatin1Char('B'))))
        Flug->Muster = Flug->AC;
    return true;
}

// ---- writes ---------------------------------------------------------------------------

void TDataCrew::InsertCrew(const QString& aPkNr, const QString& aVorname, const QString& aNachname, const QString& aFkt,
                           const QString& aFlotte, TDateTime aGeburtstag, TDateTime aSendat1, TDateTime aSendat2,
                           int aSenRang)
{
    const QString pknr = UpperAscii(aPkNr.trimmed());
    if (pknr.isEmpty())
        return;
    TFieldValues values{{QStringLiteral("Vorname"), aVorname.toUpper()}, {QStringLiteral("Name"), aNachname.toUpper()}};
    if (!aFkt.isEmpty())
        values.append({QStringLiteral("Fkt"), aFkt});
    if (!aFlotte.isEmpty())
        values.append({QStringLiteral("Flotte"), aFlotte});
    if (aGeburtstag != 0)
        values.append({QStringLiteral("Geburtstag"), DateValue(aGeburtstag)});
    if (aSendat1 != 0)
        values.append({QStringLiteral("SenDatum1"), DateValue(aSendat1)});
    if (aSendat2 != 0)
        values.append({QStringLiteral("SenDatum2"), DateValue(aSendat2)});
    if (aSenRang != 0)
        values.append({QStringLiteral("SenRang"), aSenRang});
    UpsertRow(Priv()->Connection(), QStringLiteral("crew"), {{QStringLiteral("PkNr"), pknr}}, values);
}

void TDataCrew::InsertFlugCrew(const QString& aFlugNr, const QString& aStart, TDateTime aDatum, const QString& aFkt,
                               const QString& aPkNr, const QString& aVon, const QString& aNach, int aPosi,
                               const QString& aPlatz, bool aNachDelete)
{
    const QString pknr = UpperAscii(aPkNr.trimmed());
    if (pknr.isEmpty() && aPosi >= 1)
        return;
    if (!FFlugCrewUpsert)
        FFlugCrewUpsert = std::make_unique<tarv::db::TUpsertQuery>(
            Priv()->Connection(), QStringLiteral("flugcrew"),
            QStringList{QStringLiteral("FlugNr"), QStringLiteral("Start"), QStringLiteral("Datum"),
                        QStringLiteral("Position")},
            QStringList{QStringLiteral("PkNr"), QStringLiteral("Fkt"), QStringLiteral("Von"), QStringLiteral("Nach"),
                        QStringLiteral("Platz")});
    const QList<QVariant> keys{aFlugNr, aStart, DateValue(aDatum), aPosi};
    const QList<QVariant> values{pknr, aFkt.left(6), aVon, aNach, aPlatz};
    if (aNachDelete)
        FFlugCrewUpsert->UpsertNew(keys, values);
    else
        FFlugCrewUpsert->Upsert(keys, values);
    GAktuell().MarkModified(DateOf(aDatum));
}

void TDataCrew::DeleteFlugcrew(const QString& aFlugNr, const QString& aStart, TDateTime aDatum)
{
    auto qry = Priv()->GetNewQry();
    qry->Add(QStringLiteral("DELETE FROM flugcrew"));
    qry->Add(QStringLiteral("WHERE  (FlugNr = :pFlugnr) and (Start = :pStart) and (Datum = :pDatum)"));
    qry->ParamByName(QStringLiteral("pFlugnr"), aFlugNr);
    qry->ParamByName(QStringLiteral("pStart"), aStart);
    qry->ParamByName(QStringLiteral("pDatum"), DateValue(aDatum));
    qry->ExecSQL();
    GAktuell().MarkModified(DateOf(aDatum));
}

void TDataCrew::SaveFlugcrew(const QString& aFlugNr, const QString& aStart, TDateTime aDatum, const QString& aAC,
                             const QList<TFlugCrewEintrag>& aCrew, const std::optional<QString>& aKopfVon)
{
    {
        // A transaction of its own, or a part of the caller's.
        TSavepoint trans(Priv()->Connection(), QStringLiteral("saveflugcrew"));
        QString kopfVon = aKopfVon.value_or(QString());
        if (!aKopfVon) {
            auto qry = Priv()->GetNewQry();
            qry->Add(QStringLiteral("SELECT Von FROM flugcrew"));
            qry->Add(
                QStringLiteral("WHERE (FlugNr = :pFlugnr) and (Start = :pStart) and (Datum = :pDatum) and "
                               "(Position = 0)"));
            qry->ParamByName(QStringLiteral("pFlugnr"), aFlugNr);
            qry->ParamByName(QStringLiteral("pStart"), aStart);
            qry->ParamByName(QStringLiteral("pDatum"), DateValue(aDatum));
            qry->Open();
            if (!qry->IsEmpty())
                kopfVon = qry->AsString(QStringLiteral("Von"));
            qry->Close();
        }
        DeleteFlugcrew(aFlugNr, aStart, aDatum);
        InsertFlugCrew(aFlugNr, aStart, aDatum, QString(), QString(), kopfVon, aAC, 0, QString());
        for (const TFlugCrewEintrag& m : aCrew) {
            // A member given only by staff number keeps the names stored for it.
            QString vorname = m.Vorname, name = m.Name, fkt;
            if (vorname.isEmpty() && name.isEmpty())
                FindCrewNameByPkNr(m.PkNr, vorname, name, fkt);
            InsertCrew(m.PkNr, vorname, name, m.Fkt, QString(), 0, 0, 0, 0);
            InsertFlugCrew(aFlugNr, aStart, aDatum, m.Fkt, m.PkNr, m.Von, m.Nach, m.Position, m.Platz);
        }
        trans.Release();
    }
    // The month views read the new crew with their next preload.
    DropPreload();
}

bool TDataCrew::FindCrewByPkNr(const QString& aPkNr, QString& aVorname, QString& aName, QString& aFkt, TDateTime& aSen1,
                               TDateTime& aSen2, QString& aKurs)
{
    const QString pknr = aPkNr.toUpper();
    aVorname.clear();
    aName.clear();
    aFkt.clear();
    auto qry = Priv()->GetNewQry();
    qry->Add(QStringLiteral("SELECT PkNr, Name, Vorname, Fkt, Sendatum1, Sendatum2, Kurs FROM crew"));
    qry->Add(QStringLiteral("WHERE PkNr=:pPkNr"));
    qry->ParamByName(QStringLiteral("pPkNr"), pknr);
    qry->Open();
    if (qry->IsEmpty())
        return false;
    aName = qry->AsString(QStringLiteral("Name"));
    aVorname = qry->AsString(QStringLiteral("Vorname"));
    aFkt = qry->AsString(QStringLiteral("Fkt"));
    aSen1 = qry->AsDate(QStringLiteral("Sendatum1"));
    aSen2 = qry->AsDate(QStringLiteral("Sendatum2"));
    aKurs = qry->AsString(QStringLiteral("Kurs"));
    return true;
}

bool TDataCrew::FindCrewNameByPkNr(const QString& aPkNr, QString& aVorname, QString& aName, QString& aFkt)
{
    TDateTime s1 = 0, s2 = 0;
    QString kurs;
    return FindCrewByPkNr(aPkNr, aVorname, aName, aFkt, s1, s2, kurs);
}

// ---- seniority list -------------------------------------------------------------------

QString TDataCrew::SenFktParam(const QString& aFkt)
{
    if (aFkt.startsWith(QLatin1Char('C')))
        return QStringLiteral("C%");
    if (aFkt == QLatin1String("PUR"))
        return QStringLiteral("P%");
    return aFkt;
}

QStringList TDataCrew::SenFilterValues(bool aKabine, const QString& aColumn)
{
    static const QStringList erlaubt = {QStringLiteral("Fkt"), QStringLiteral("Flotte"), QStringLiteral("Firma")};
    if (!erlaubt.contains(aColumn))
        throw EDatabaseError(QStringLiteral("Unbekannte Spalte der Senioritätsliste: ") + aColumn);
    auto qry = Priv()->GetNewQry();
    qry->Add(QStringLiteral("SELECT DISTINCT ") + aColumn);
    qry->Add(QStringLiteral("FROM crew Crew"));
    qry->Add(aKabine ? QStringLiteral("WHERE (SenRang<0)") : QStringLiteral("WHERE (SenRang>0)"));
    qry->Open();
    QStringList values;
    for (qry->First(); !qry->Eof(); qry->Next())
        values.append(qry->AsString(aColumn));
    return values;
}

void TDataCrew::SaveSenListe(TSenListe aListe, const QList<TSenRow>& aRows)
{
    const QSqlDatabase db = Priv()->Connection();
    TTransactionGuard trans(db);
    if (aListe == TSenListe::Cockpit)
        ExecSQL(db, QStringLiteral("UPDATE crew SET SenRang = NULL, SenDatum1 = NULL, SenDatum2 = NULL "
                                   "WHERE SenRang > 0"));
    else if (aListe == TSenListe::Kabine)
        ExecSQL(db, QStringLiteral("UPDATE crew SET SenRang = NULL, Flotte = NULL, Geburtstag = NULL, "
                                   "SenDatum1 = NULL, SenDatum2 = NULL, Firma = NULL, Kurs = NULL "
                                   "WHERE SenRang < 0"));
    for (const TSenRow& r : aRows) {
        TFieldValues values{{QStringLiteral("Vorname"), r.Vorname}, {QStringLiteral("Name"), r.Name},
                            {QStringLiteral("SenRang"), r.SenRang}, {QStringLiteral("Fkt"), r.Fkt},
                            {QStringLiteral("Flotte"), r.Flotte},   {QStringLiteral("Firma"), r.Firma}};
        if (aListe == TSenListe::Kabine)
            values.append({QStringLiteral("Kurs"), r.Kurs});
        if (r.Geburtstag != 0)
            values.append({QStringLiteral("Geburtstag"), DateValue(r.Geburtstag)});
        if (r.SenDatum1 != 0)
            values.append({QStringLiteral("SenDatum1"), DateValue(r.SenDatum1)});
        if (r.SenDatum2 != 0)
            values.append({QStringLiteral("SenDatum2"), DateValue(r.SenDatum2)});
        try {
            UpsertRow(db, QStringLiteral("crew"), {{QStringLiteral("PkNr"), r.PkNr}}, values);
        } catch (const EDatabaseError& e) {
            throw EDatabaseError(QStringLiteral("Personalnummer %1: %2").arg(r.PkNr, e.Message()));
        }
    }
    trans.Commit();
    // The month views read the new names with their next preload.
    DropPreload();
}

QList<TDataCrew::TSenRow> TDataCrew::SenListe(bool aKabine, const QString& aFirma, const QString& aFlotte,
                                              const QString& aFkt, int aSort)
{
    auto qry = Priv()->GetNewQry();
    qry->Add(aKabine ? QStringLiteral("SELECT SenRang, Kurs, PkNr, Name, Vorname, Firma, Fkt, Flotte, Geburtstag, "
                                      "SenDatum1, SenDatum2")
                     : QStringLiteral("SELECT SenRang, PkNr, Name, Vorname, Firma, Fkt, Flotte, Geburtstag, "
                                      "SenDatum1,SenDatum2"));
    qry->Add(QStringLiteral("FROM crew"));
    qry->Add(aKabine ? QStringLiteral("WHERE (SenRang<0)") : QStringLiteral("WHERE (SenRang>0)"));
    if (!aFirma.isEmpty())
        qry->Add(QStringLiteral("AND (Firma = :FirmaName)"));
    if (!aFkt.isEmpty())
        qry->Add(QStringLiteral("AND (Fkt LIKE :FktName)"));
    if (!aFlotte.isEmpty())
        qry->Add(QStringLiteral("AND (Flotte = :FlotteName)"));
    switch (aSort) {
        case 1:
            qry->Add(QStringLiteral("ORDER BY Name, Vorname"));
            break;
        case 2:
            qry->Add(QStringLiteral("ORDER BY Geburtstag"));
            break;
        case 3:
            qry->Add(QStringLiteral("ORDER BY PkNr"));
            break;
        default:
            qry->Add(aKabine ? QStringLiteral("ORDER BY SenRang DESC") : QStringLiteral("ORDER BY SenRang"));
            break;
    }
    if (!aFirma.isEmpty())
        qry->ParamByName(QStringLiteral("FirmaName"), aFirma);
    if (!aFkt.isEmpty())
        qry->ParamByName(QStringLiteral("FktName"), SenFktParam(aFkt));
    if (!aFlotte.isEmpty())
        qry->ParamByName(QStringLiteral("FlotteName"), aFlotte);
    qry->Open();
    QList<TSenRow> rows;
    for (qry->First(); !qry->Eof(); qry->Next()) {
        TSenRow r;
        r.SenRang = qry->AsInteger(QStringLiteral("SenRang"));
        if (aKabine)
            r.Kurs = qry->AsString(QStringLiteral("Kurs"));
        r.PkNr = qry->AsString(QStringLiteral("PkNr"));
        r.Name = qry->AsString(QStringLiteral("Name"));
        r.Vorname = qry->AsString(QStringLiteral("Vorname"));
        r.Firma = qry->AsString(QStringLiteral("Firma"));
        r.Fkt = qry->AsString(QStringLiteral("Fkt"));
        r.Flotte = qry->AsString(QStringLiteral("Flotte"));
        r.Geburtstag = qry->AsDate(QStringLiteral("Geburtstag"));
        r.SenDatum1 = qry->AsDate(QStringLiteral("SenDatum1"));
        r.SenDatum2 = qry->AsDate(QStringLiteral("SenDatum2"));
        rows.append(r);
    }
    return rows;
}

QString TDataCrew::CrewIdAusNamen(const QString& aId, const QString& aVorname, const QString& aNachname,
                                  const QString& aFkt)
{
    // An id keeps 8 characters: a number goes in place of its last letters.
    // Names are stored whole; rows of older versions hold only their first 30
    // characters, and match as well.
    constexpr int kPkNrLaenge = 8;
    constexpr int kNameLaenge = 30;
    const QString basis = UpperAscii(aId.trimmed()).left(kPkNrLaenge);
    if (basis.isEmpty())
        return QString();
    const QString vorname = aVorname.trimmed().toUpper();
    const QString name = aNachname.trimmed().toUpper();
    for (int nr = 1;; ++nr) {
        const QString zusatz = nr == 1 ? QString() : QString::number(nr);
        const QString id = basis.left(kPkNrLaenge - zusatz.size()) + zusatz;
        // Looked up exactly as InsertCrew stores it (letters beyond ASCII keep their case).
        auto qry = Priv()->GetNewQry();
        qry->Add(QStringLiteral("SELECT Name, Vorname FROM crew WHERE PkNr = :pPkNr"));
        qry->ParamByName(QStringLiteral("pPkNr"), id);
        qry->Open();
        if (qry->IsEmpty()) {
            InsertCrew(id, vorname, name, aFkt, QString(), 0, 0, 0, 0);
            return id;
        }
        const auto gleich = [](const QString& aGespeichert, const QString& aName) {
            const QString g = aGespeichert.trimmed().toUpper();
            return g == aName || g == aName.left(kNameLaenge).trimmed();
        };
        if (gleich(qry->AsString(QStringLiteral("Name")), name) &&
            gleich(qry->AsString(QStringLiteral("Vorname")), vorname))
            return id;
    }
}

void TDataCrew::FillUpCrewname(const QString& aPkNr, QString& aVorname, QString& aNachname, QString& aFkt)
{
    const QString pknr = UpperAscii(aPkNr.trimmed());
    if (pknr.isEmpty())
        return;
    aVorname = aVorname.toUpper();
    aNachname = aNachname.toUpper();
    auto qry = Priv()->GetNewQry();
    qry->Add(QStringLiteral("select * from crew"));
    qry->Add(QStringLiteral("where PkNr = :pPkNr"));
    qry->ParamByName(QStringLiteral("pPkNr"), pknr);
    qry->Open();
    if (qry->IsEmpty())
        return;
    aVorname = qry->AsString(QStringLiteral("Vorname"));
    aNachname = qry->AsString(QStringLiteral("Name"));
    if (aFkt.isEmpty())
        aFkt = qry->AsString(QStringLiteral("Fkt"));
}

TDateTime TDataCrew::BCRLDatumPruefen(TDateTime aTag, const QString& aVon, const QString& aNach)
{
    const TDateTime tag = DateOf(aTag);
    auto qry = Priv()->GetNewQry();
    qry->Add(QStringLiteral("SELECT Tag FROM flugdat"));
    qry->Add(QStringLiteral("WHERE (Tag >= :pVon AND Tag < :pBis) AND (von = :pStart) AND (nach = :pZiel)"));
    qry->ParamByName(QStringLiteral("pVon"), RangeDate(tag));
    qry->ParamByName(QStringLiteral("pBis"), RangeDate(tag + 2));
    qry->ParamByName(QStringLiteral("pStart"), aVon.trimmed().toUpper());
    qry->ParamByName(QStringLiteral("pZiel"), aNach.trimmed().toUpper());
    qry->Open();
    bool amTag = false, danach = false;
    for (qry->First(); !qry->Eof(); qry->Next()) {
        const TDateTime t = DateOf(qry->AsDate(QStringLiteral("Tag")));
        amTag = amTag || t == tag;
        danach = danach || t == tag + 1;
    }
    return danach && !amTag ? tag + 1 : tag;
}

bool TDataCrew::RichtigerFlug(TDateTime& SD, const QString& aFlugNr, const QString& aVon, const QString& aNach)
{
    const TDateTime gesucht = DateOf(SD);
    const QString flugnr = EntryFlugNr(aFlugNr);
    auto qry = Priv()->GetNewQry();
    qry->Add(QStringLiteral("SELECT * FROM flugdat"));
    qry->Add(QStringLiteral("WHERE"));
    qry->Add(QStringLiteral("(Tag >= :Startdatum AND Tag <=:Enddatum)"));
    qry->Add(QStringLiteral("ORDER BY Tag, Leg"));
    qry->ParamByName(QStringLiteral("Startdatum"), RangeDate(gesucht - 1));
    qry->ParamByName(QStringLiteral("Enddatum"), RangeDate(gesucht + 1));
    qry->Open();

    bool result = false;
    std::unique_ptr<TFlugbuchitem> prev;
    for (qry->First(); !qry->Eof(); qry->Next()) {
        std::unique_ptr<TFlugbuchitem> f = Priv()->ReadFlug(*qry);
        f->ZeitenKorrigieren(prev.get());
        if (f->FlugNr() == flugnr && f->Von().compare(aVon.trimmed(), Qt::CaseInsensitive) == 0 &&
            f->Nach().compare(aNach.trimmed(), Qt::CaseInsensitive) == 0) {
            SD = f->Plan()->UTCStartdatum();
            result = true;
            if (SD == gesucht)
                break;
        }
        prev = std::move(f);
    }
    return result;
}
