#include "FlugdatVortrag.h"

#include "DataAccess.h"
#include "DutyType.h"

#include <sqlite3.h>
#include <QVariant>
#include <array>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <string_view>

namespace {

class TStatement {
public:
    // aSchreiben: the statement makes the kept sums (its failure says so).
    TStatement(sqlite3* aDb, const char* aSql, bool aSchreiben = false) : FDb(aDb), FSchreiben(aSchreiben)
    {
        if (sqlite3_prepare_v2(aDb, aSql, -1, &FStmt, nullptr) != SQLITE_OK)
            throw Error();
    }
    ~TStatement() { sqlite3_finalize(FStmt); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    void Reset()
    {
        sqlite3_reset(FStmt);
        sqlite3_clear_bindings(FStmt);
    }
    void Bind(int i, std::string_view v)
    {
        if (sqlite3_bind_text(FStmt, i, v.data(), int(v.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            throw Error();
    }
    void Bind(int i, qint64 v)
    {
        if (sqlite3_bind_int64(FStmt, i, v) != SQLITE_OK)
            throw Error();
    }
    // Runs a statement that returns no row.
    void Run()
    {
        while (Step()) {
        }
        Reset();
    }

    // The next row; false after the last.
    bool Step()
    {
        const int rc = sqlite3_step(FStmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw Error();
    }
    int Type(int col) const { return sqlite3_column_type(FStmt, col); }
    qint64 Int(int col) const { return sqlite3_column_int64(FStmt, col); }
    std::string_view Text(int col) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, col));
        return p ? std::string_view(p, size_t(sqlite3_column_bytes(FStmt, col))) : std::string_view();
    }

private:
    EDatabaseError Error() const
    {
        return EDatabaseError((FSchreiben ? QStringLiteral("Die Summen des Flugbuchs wurden nicht geschrieben: ")
                                          : QStringLiteral("Die Summen des Flugbuchs wurden nicht gelesen: ")) +
                              QString::fromUtf8(sqlite3_errmsg(FDb)));
    }
    sqlite3* FDb;
    bool FSchreiben;
    sqlite3_stmt* FStmt = nullptr;
};

bool Ziffer(char c)
{
    return c >= '0' && c <= '9';
}

int Zahl2(const char* p)
{
    return (p[0] - '0') * 10 + (p[1] - '0');
}

// "yyyy-MM-dd" of a day of the calendar from 1900-01-03 on (day 2 of the
// program's count, so that neither it nor the day before is 0).
bool IsTag(std::string_view t)
{
    if (t.size() != 10 || t[4] != '-' || t[7] != '-')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!Ziffer(t[i]))
            return false;
    const int y = Zahl2(t.data()) * 100 + Zahl2(t.data() + 2);
    const int m = Zahl2(t.data() + 5);
    const int d = Zahl2(t.data() + 8);
    static constexpr int Tage[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1)
        return false;
    const bool schalt = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= (m == 2 && schalt ? 29 : Tage[m - 1]) && t >= std::string_view("1900-01-03");
}

// Seconds of a time of day "hh:mm:ss"; -1 for anything else.
int Sekunden(std::string_view t)
{
    if (t.size() != 8 || t[2] != ':' || t[5] != ':')
        return -1;
    for (int i : {0, 1, 3, 4, 6, 7})
        if (!Ziffer(t[i]))
            return -1;
    const int h = Zahl2(t.data());
    const int m = Zahl2(t.data() + 3);
    const int s = Zahl2(t.data() + 6);
    return h < 24 && m < 60 && s < 60 ? h * 3600 + m * 60 + s : -1;
}

// A stored time of day or none (0, leer); false for another form.
bool Zeit(const TStatement& q, int col, int& aSekunden, bool& aLeer)
{
    aLeer = q.Type(col) == SQLITE_NULL;
    aSekunden = aLeer ? 0 : q.Type(col) == SQLITE_TEXT ? Sekunden(q.Text(col)) : -1;
    return aSekunden >= 0;
}

// Seconds from one time of day to the next, over midnight; 0 for the same.
int Spanne(int aVon, int aBis)
{
    return ((aBis - aVon) % 86400 + 86400) % 86400;
}

// A whole number as ReadInt reads it (none: 0); false for another form.
bool Ganzzahl(const TStatement& q, int col, qint64& v)
{
    switch (q.Type(col)) {
        case SQLITE_NULL:
            v = 0;
            return true;
        case SQLITE_INTEGER:
            v = q.Int(col);
            return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
        default:
            return false;
    }
}

// A flag as ReadBool reads a stored number or none; false for another form.
bool Flag(const TStatement& q, int col, bool& v)
{
    const int type = q.Type(col);
    v = type == SQLITE_INTEGER && q.Int(col) != 0;
    return type == SQLITE_NULL || type == SQLITE_INTEGER;
}

// A text of printable ASCII or none (empty); false for anything else.
bool Ascii(const TStatement& q, int col, std::string_view& v)
{
    const int type = q.Type(col);
    v = type == SQLITE_TEXT ? q.Text(col) : std::string_view();
    if (type == SQLITE_NULL)
        return true;
    if (type != SQLITE_TEXT)
        return false;
    for (char c : v)
        if (c < 0x20 || c > 0x7e)
            return false;
    return true;
}

char Gross(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

enum : int { cRowid, cTag, cTyp, cDH, cFlugnr, cBez, cLVO, cGelandet, cPIC, cAb, cAn, cIstAb, cIstAn };

#define SPALTEN "rowid, Tag, Typ, DH, Flugnr, Bez, LVO, Gelandet, PIC, Ab, An, IstAb, IstAn"

// A day stored as this program writes it ("yyyy-MM-dd", a day of the calendar
// from 1900-01-03 on): never null, so that its negation holds every other row.
#define TAG_GUELTIG                                                                                            \
    "(typeof(Tag) = 'text' AND Tag GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND Tag >= '1900-01-03' " \
    "AND date(julianday(Tag)) IS Tag)"

// A row that adds nothing in any selection: no take-off time (so no block
// time), and no landing, LVO or PIC minutes. Such rows (the rebuild's layover
// days) come and go without touching a month's sums.
QString Leer(const char* x)
{
    return QStringLiteral(
               "(%1.IstAb IS NULL AND ifnull(%1.Gelandet, 0) = 0 AND ifnull(%1.LVO, 0) = 0 AND "
               "ifnull(%1.PIC, 0) = 0)")
        .arg(QLatin1String(x));
}

// A row's values as the sums take them, each part with whether it is in the
// form this program writes it.
struct TWerte {
    bool Kopf = false;  // Typ a whole number, DH a flag, flight number and designation printable ASCII
    qint64 Typ = 0;
    bool DH = false;
    std::string_view Nr, Bez;
    bool Zahlen = false;  // LVO a flag, landings and PIC minutes whole numbers
    bool LVO = false;
    qint64 Landungen = 0, PIC = 0;
    bool Zeiten = false;  // IstAb and IstAn times of day or none
    int IstAb = 0, IstAn = 0;
    bool OhneAb = false, OhneAn = false;
    bool Plan = false;  // Ab and An times of day or none
    int PlanSpanne = 0;

    bool Layover() const { return Bez.find("LAY") != std::string_view::npos; }
    // A flight number beginning with "SB" (never counted) or holding it within
    // its first seven characters (a standby of LH and LCAG).
    bool SB() const { return Nr.size() >= 2 && Gross(Nr[0]) == 'S' && Gross(Nr[1]) == 'B'; }
    bool SBInSieben() const
    {
        const std::string_view sieben = Nr.substr(0, 7);
        for (size_t i = 0; i + 1 < sieben.size(); ++i)
            if (Gross(sieben[i]) == 'S' && Gross(sieben[i + 1]) == 'B')
                return true;
        return false;
    }
    bool MitBlockzeit() const { return Typ == DutyType::Flug || Typ == DutyType::Sim || Typ == DutyType::Ausbildung; }
    // The block time in seconds: none for a layover, a standby or a leg
    // without its take-off or its landing.
    int Block(bool aStandby) const { return Layover() || aStandby || OhneAb || OhneAn ? 0 : Spanne(IstAb, IstAn); }
    // A flight planned over a whole day has no actual times: it is read as an entry.
    bool GanzerTag() const { return Typ == DutyType::Flug && (!Plan || PlanSpanne >= 86000); }
    // The minutes of a block time; a simulator duty within 299 seconds of 4 hours counts 4 hours.
    int Minuten(int aBlock) const
    {
        return Typ == DutyType::Sim && std::abs(aBlock - 4 * 3600) <= 299 ? 240 : aBlock / 60;
    }
};

TWerte Lesen(const TStatement& q)
{
    TWerte w;
    w.Kopf = q.Type(cTyp) == SQLITE_INTEGER && Ganzzahl(q, cTyp, w.Typ) && Flag(q, cDH, w.DH) &&
             Ascii(q, cFlugnr, w.Nr) && Ascii(q, cBez, w.Bez);
    w.Zahlen = Flag(q, cLVO, w.LVO) && Ganzzahl(q, cGelandet, w.Landungen) && Ganzzahl(q, cPIC, w.PIC);
    w.Zeiten = Zeit(q, cIstAb, w.IstAb, w.OhneAb) && Zeit(q, cIstAn, w.IstAn, w.OhneAn);
    int planAb = 0, planAn = 0;
    bool leer = false;
    w.Plan = Zeit(q, cAb, planAb, leer) && Zeit(q, cAn, planAn, leer);
    w.PlanSpanne = Spanne(planAb, planAn);
    return w;
}

// What a row with a day in the stored form adds as TDataPriv::ReadFlug makes
// it an entry and the printout counts it, or its rowid in Einzeln.
void ZeileZaehlen(const TStatement& q, const TFlugdatAuswahl& a, TFlugdatVortrag& v)
{
    const auto einzeln = [&] { v.Einzeln.push_back(q.Int(cRowid)); };
    if (!IsTag(q.Text(cTag))) {
        einzeln();
        return;
    }
    const TWerte w = Lesen(q);
    if (!w.Kopf) {
        einzeln();
        return;
    }
    // TFlugbuchDruck::IsSelected and Zaehlt of the entry.
    const bool typOk = w.Typ == DutyType::Flug ? a.Flug : w.Typ == DutyType::Sim ? a.Sim : a.Rest;
    if (!typOk || w.DH || w.SB() || (w.Layover() && !a.Rest))
        return;
    if (!w.Zahlen) {
        einzeln();
        return;
    }
    int minuten = 0;
    if (w.MitBlockzeit()) {
        if (!w.Zeiten) {
            einzeln();
            return;
        }
        const int block = w.Block(w.Typ == DutyType::Flug && a.LHorLCAG && w.SBInSieben());
        if (block > 0) {
            if (w.GanzerTag()) {
                einzeln();
                return;
            }
            minuten = w.Minuten(block);
        }
    }
    v.Minuten += minuten;
    v.Landungen += w.Landungen;
    v.LVO += w.LVO ? 1 : 0;
    v.PIC += w.PIC;
}

// ---- the sums of a month, for every selection ----------------------------------------------

// The kinds of counted rows a selection takes or leaves as a whole. FlugSB: a
// flight with "SB" within its first seven characters, whose block time LH and
// LCAG do not count.
// artMarke: the row that marks a month's sums as whole.
enum TArt : int { artMarke, artFlug, artFlugSB, artSim, artRest, artFlugLay, artSimLay, artRestLay, artAnzahl };

struct TSumme {
    qint64 Minuten = 0;
    qint64 Landungen = 0;
    qint64 LVO = 0;
    qint64 PIC = 0;
    bool Null() const { return !Minuten && !Landungen && !LVO && !PIC; }
};

using TMonat = std::array<TSumme, artAnzahl>;

// Adds a row with a day in the stored form to its kind; false when the row is
// not in a form every selection sums alike (then the month is counted row by
// row). A deadhead and a flight number beginning with "SB" add nothing.
bool ZeileEinordnen(const TStatement& q, TMonat& m)
{
    if (!IsTag(q.Text(cTag)))
        return false;
    const TWerte w = Lesen(q);
    if (!w.Kopf)
        return false;
    if (w.DH || w.SB())
        return true;
    if (!w.Zahlen)
        return false;
    int minuten = 0;
    if (w.MitBlockzeit()) {
        if (!w.Zeiten)
            return false;
        const int block = w.Block(false);
        if (block > 0) {
            if (w.GanzerTag())
                return false;
            minuten = w.Minuten(block);
        }
    }
    const bool layover = w.Layover();
    const TArt art = w.Typ == DutyType::Flug  ? (layover          ? artFlugLay
                                                 : w.SBInSieben() ? artFlugSB
                                                                  : artFlug)
                     : w.Typ == DutyType::Sim ? (layover ? artSimLay : artSim)
                                              : (layover ? artRestLay : artRest);
    TSumme& s = m[art];
    s.Minuten += minuten;
    s.Landungen += w.Landungen;
    s.LVO += w.LVO ? 1 : 0;
    s.PIC += w.PIC;
    return true;
}

// The month's sums as the selection takes them (ZeileZaehlen of each row).
void Nehmen(const TMonat& m, const TFlugdatAuswahl& a, TFlugdatVortrag& v)
{
    const auto add = [&v](const TSumme& s, bool mitMinuten) {
        v.Minuten += mitMinuten ? s.Minuten : 0;
        v.Landungen += s.Landungen;
        v.LVO += s.LVO;
        v.PIC += s.PIC;
    };
    if (a.Flug) {
        add(m[artFlug], true);
        add(m[artFlugSB], !a.LHorLCAG);
    }
    if (a.Sim)
        add(m[artSim], true);
    if (a.Rest) {
        add(m[artRest], true);
        add(m[artRestLay], true);
        if (a.Flug)
            add(m[artFlugLay], true);
        if (a.Sim)
            add(m[artSimLay], true);
    }
}

// "yyyy-MM": the month of a stored day's text, or empty.
std::string_view MonatVon(std::string_view t)
{
    if (t.size() < 8 || t[4] != '-' || t[7] != '-')
        return {};
    for (int i : {0, 1, 2, 3, 5, 6})
        if (!Ziffer(t[i]))
            return {};
    return t.substr(0, 7);
}

// The rows of one month (or of its days before a day), with a day in the stored form.
class TMonatsZeilen {
public:
    explicit TMonatsZeilen(sqlite3* aDb, bool aSchreiben = false)
        : FQ(aDb, "select " SPALTEN " from flugdat where Tag >= ?1 and Tag < ?2 and " TAG_GUELTIG, aSchreiben)
    {
    }
    // The month's rows; aBis: the day before which they end (empty: the month's end).
    void Oeffnen(std::string_view aMonat, std::string_view aBis = {})
    {
        FQ.Reset();
        FQ.Bind(1, std::string(aMonat) + '-');
        // ':' follows every digit: the month's last possible day is before it.
        FQ.Bind(2, aBis.empty() ? std::string(aMonat) + "-:" : std::string(aBis));
    }
    // The month's sums by kind; false when a row is to be counted alone.
    bool Einordnen(std::string_view aMonat, TMonat& m)
    {
        m = TMonat();
        Oeffnen(aMonat);
        while (FQ.Step())
            if (!ZeileEinordnen(FQ, m))
                return false;
        return true;
    }
    void Zaehlen(std::string_view aMonat, std::string_view aBis, const TFlugdatAuswahl& a, TFlugdatVortrag& v)
    {
        Oeffnen(aMonat, aBis);
        while (FQ.Step())
            ZeileZaehlen(FQ, a, v);
    }

private:
    TStatement FQ;
};

// The logbook keeps month sums (a file this program's schema steps made).
bool HatSummen(sqlite3* aDb)
{
    TStatement q(aDb,
                 "select count(*) from sqlite_master where type = 'table' and name in ('flugdatsumme', "
                 "'flugdatoffen')");
    return q.Step() && q.Int(0) == 2;
}

// Every row at once, for a first day in another form than the stored one.
TFlugdatVortrag AlleZeilen(sqlite3* aDb, std::string_view ab, std::string_view bis, const TFlugdatAuswahl& a)
{
    TStatement q(aDb, "select " SPALTEN " from flugdat");
    TFlugdatVortrag v;
    while (q.Step()) {
        const std::string_view tag = q.Type(cTag) == SQLITE_TEXT ? q.Text(cTag) : std::string_view();
        if (tag >= ab && tag <= bis)
            continue;  // the caller's days, whatever their form
        if (IsTag(tag) && tag > bis)
            continue;  // after the caller's days
        if (!IsTag(tag))
            v.Einzeln.push_back(q.Int(cRowid));
        else
            ZeileZaehlen(q, a, v);
    }
    return v;
}

}  // namespace

TFlugdatVortrag FlugdatVortrag(const QSqlDatabase& aDb, const QString& aAbTag, const QString& aBisTag,
                               const TFlugdatAuswahl& a)
{
    sqlite3* db = tarv::db::HandleOf(aDb);
    const QByteArray abUtf8 = aAbTag.toUtf8();
    const std::string_view ab(abUtf8.constData(), size_t(abUtf8.size()));
    const QByteArray bisUtf8 = aBisTag.toUtf8();
    const std::string_view bis(bisUtf8.constData(), size_t(bisUtf8.size()));
    const std::string_view abMonat = MonatVon(ab);
    if (ab.size() != 10 || abMonat.empty() || !HatSummen(db))
        return AlleZeilen(db, ab, bis, a);

    // The months whose sums are kept.
    struct TBekannt {
        TMonat Summen;
        bool Ganz = false;  // the month's mark is stored
    };
    std::map<std::string, TBekannt, std::less<>> bekannt;
    {
        TStatement q(db, "select Monat, Art, Minuten, Landungen, LVO, PIC from flugdatsumme where Monat < ?1");
        q.Bind(1, abMonat);
        while (q.Step()) {
            const qint64 art = q.Int(1);
            if (art < 0 || art >= artAnzahl)
                continue;
            TBekannt& b = bekannt[std::string(q.Text(0))];
            b.Summen[size_t(art)] = {q.Int(2), q.Int(3), q.Int(4), q.Int(5)};
            b.Ganz = b.Ganz || art == artMarke;
        }
    }

    // Month by month before the first day, each found through the day's index.
    TFlugdatVortrag v;
    TMonatsZeilen zeilen(db);
    TStatement naechster(db, "select Tag from flugdat where Tag > ?1 and Tag < ?2 order by Tag limit 1");
    std::string nach;
    for (;;) {
        naechster.Reset();
        naechster.Bind(1, nach);
        naechster.Bind(2, ab);
        if (!naechster.Step())
            break;
        const std::string tag(naechster.Text(0));
        const std::string_view monat = MonatVon(tag);
        if (monat.empty()) {
            nach = tag;  // a day in another form: below
            continue;
        }
        if (monat == abMonat) {
            zeilen.Zaehlen(monat, ab, a, v);  // the first day's month up to it
            break;
        }
        const auto it = bekannt.find(monat);
        TMonat m;
        if (it != bekannt.end() && it->second.Ganz)
            Nehmen(it->second.Summen, a, v);
        else if (zeilen.Einordnen(monat, m))
            Nehmen(m, a, v);
        else
            zeilen.Zaehlen(monat, {}, a, v);
        nach = std::string(monat) + "-:";
    }

    // Rows with a day in another form may sort anywhere: they are read as entries.
    TStatement anders(db, "select rowid, Tag from flugdat where not " TAG_GUELTIG);
    while (anders.Step()) {
        const std::string_view tag = anders.Type(1) == SQLITE_TEXT ? anders.Text(1) : std::string_view();
        if (tag >= ab && tag <= bis)
            continue;  // the caller's days, whatever their form
        v.Einzeln.push_back(anders.Int(0));
    }
    return v;
}

void FlugdatSummenAuffrischen(const QSqlDatabase& aDb)
{
    sqlite3* db = tarv::db::HandleOf(aDb);
    if (!HatSummen(db))
        return;
    std::vector<std::string> offen;
    {
        TStatement q(db, "select Monat from flugdatoffen", true);
        while (q.Step())
            offen.emplace_back(q.Type(0) == SQLITE_TEXT ? q.Text(0) : std::string_view());
    }
    if (offen.empty())
        return;
    TMonatsZeilen zeilen(db, true);
    TStatement weg(db, "delete from flugdatsumme where Monat = ?1", true);
    TStatement neu(db,
                   "insert into flugdatsumme (Monat, Art, Minuten, Landungen, LVO, PIC) values (?1, ?2, ?3, ?4, "
                   "?5, ?6)",
                   true);
    TStatement erledigt(db, "delete from flugdatoffen where Monat = ?1", true);
    for (const std::string& monat : offen) {
        TMonat m;
        if (monat.size() == 7 && MonatVon(monat + '-') == monat) {
            // A month with a row to be counted alone stays open and is counted row by row.
            if (!zeilen.Einordnen(monat, m))
                continue;
            weg.Reset();
            weg.Bind(1, monat);
            weg.Run();
            // The mark (kind 0, no sums) says the month is whole.
            for (int art = 0; art < artAnzahl; ++art) {
                const TSumme& s = m[size_t(art)];
                if (art != artMarke && s.Null())
                    continue;
                neu.Reset();
                neu.Bind(1, monat);
                neu.Bind(2, qint64(art));
                neu.Bind(3, s.Minuten);
                neu.Bind(4, s.Landungen);
                neu.Bind(5, s.LVO);
                neu.Bind(6, s.PIC);
                neu.Run();
            }
        }
        erledigt.Reset();
        erledigt.Bind(1, monat);
        erledigt.Run();
    }
}

void FlugdatSummenAnlegen(const QSqlDatabase& aDb, bool aNeu)
{
    sqlite3* db = tarv::db::HandleOf(aDb);
    const auto run = [db](const QString& sql) { TStatement(db, sql.toUtf8().constData(), true).Run(); };
    // Sums kept without their triggers may have missed a change: made anew. A
    // logbook that has them all, and its index, is left as it is (every opening).
    {
        TStatement q(db,
                     "select count(*), ifnull(sum(name = 'IdxTagAnders'), 0) from sqlite_master where name in "
                     "('flugdatsumme', 'flugdatoffen', 'flugdatsumme_neu', 'flugdatsumme_weg', "
                     "'flugdatsumme_anders', 'IdxTagAnders')");
        const bool zeile = q.Step();  // an aggregate: always one row
        const bool index = zeile && q.Int(1) == 1;
        const bool ganz = zeile && q.Int(0) - q.Int(1) == 5;
        if (ganz && index && !aNeu)
            return;
        aNeu = aNeu || !ganz;
    }
    // A logbook table of another make, without the columns summed, keeps no sums.
    {
        TStatement q(db,
                     "select count(*) from pragma_table_info('flugdat') where lower(name) in ('tag', 'typ', "
                     "'dh', 'flugnr', 'bez', 'lvo', 'gelandet', 'pic', 'ab', 'an', 'istab', 'istan')");
        if (!q.Step() || q.Int(0) != 12)
            return;
    }
    run(
        QStringLiteral("CREATE TABLE IF NOT EXISTS flugdatsumme (Monat TEXT NOT NULL, Art INTEGER NOT NULL, "
                       "Minuten INTEGER NOT NULL, Landungen INTEGER NOT NULL, LVO INTEGER NOT NULL, PIC INTEGER "
                       "NOT NULL, PRIMARY KEY (Monat, Art))"));
    run(QStringLiteral("CREATE TABLE IF NOT EXISTS flugdatoffen (Monat TEXT NOT NULL PRIMARY KEY)"));
    run(QStringLiteral("CREATE INDEX IF NOT EXISTS IdxTagAnders ON flugdat (Tag) WHERE NOT " TAG_GUELTIG));
    // A changed row opens its month; its sums are made again by the next rebuild.
    const auto oeffnen = [](const char* x) {
        return QStringLiteral(
                   "INSERT OR IGNORE INTO flugdatoffen (Monat) SELECT substr(%1.Tag, 1, 7) WHERE "
                   "typeof(%1.Tag) = 'text' AND %1.Tag GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-*'; "
                   "DELETE FROM flugdatsumme WHERE Monat = substr(%1.Tag, 1, 7);")
            .arg(QLatin1String(x));
    };
    run(QStringLiteral("CREATE TRIGGER IF NOT EXISTS flugdatsumme_neu AFTER INSERT ON flugdat WHEN NOT %1 BEGIN %2 END")
            .arg(Leer("NEW"), oeffnen("NEW")));
    run(QStringLiteral("CREATE TRIGGER IF NOT EXISTS flugdatsumme_weg AFTER DELETE ON flugdat WHEN NOT %1 BEGIN %2 END")
            .arg(Leer("OLD"), oeffnen("OLD")));
    run(QStringLiteral("CREATE TRIGGER IF NOT EXISTS flugdatsumme_anders AFTER UPDATE OF Tag, Typ, DH, Flugnr, Bez, "
                       "LVO, Gelandet, PIC, Ab, An, IstAb, IstAn ON flugdat WHEN NOT (%1 AND %2) BEGIN %3 %4 END")
            .arg(Leer("OLD"), Leer("NEW"), oeffnen("OLD"), oeffnen("NEW")));
    if (!aNeu)
        return;
    // Every month is made anew from the rows stored.
    run(QStringLiteral("DELETE FROM flugdatsumme"));
    run(
        QStringLiteral("INSERT OR IGNORE INTO flugdatoffen (Monat) SELECT DISTINCT substr(Tag, 1, 7) FROM flugdat "
                       "WHERE " TAG_GUELTIG));
    FlugdatSummenAuffrischen(aDb);
}

// A unity build compiles later files in the same unit.
#undef TAG_GUELTIG
#undef SPALTEN
