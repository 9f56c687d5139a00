#include "FlugdatVortrag.h"

#include "DataAccess.h"
#include "DutyType.h"

#include <sqlite3.h>
#include <QSqlDriver>
#include <QVariant>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace {

sqlite3* Handle(const QSqlDatabase& db)
{
    if (!db.isOpen())
        throw EDatabaseError(QStringLiteral("Keine Verbindung zur Datenbank"));
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0 || !*static_cast<sqlite3* const*>(h.constData()))
        throw EDatabaseError(QStringLiteral("Keine SQLite-Verbindung: ") + db.driverName());
    return *static_cast<sqlite3* const*>(h.constData());
}

class TStatement {
public:
    TStatement(sqlite3* aDb, const char* aSql) : FDb(aDb)
    {
        if (sqlite3_prepare_v2(aDb, aSql, -1, &FStmt, nullptr) != SQLITE_OK)
            throw Error();
    }
    ~TStatement() { sqlite3_finalize(FStmt); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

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
        return EDatabaseError(QStringLiteral("Die Summen des Flugbuchs wurden nicht gelesen: ") +
                              QString::fromUtf8(sqlite3_errmsg(FDb)));
    }
    sqlite3* FDb;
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

}  // namespace

TFlugdatVortrag FlugdatVortrag(const QSqlDatabase& aDb, const QString& aAbTag, const QString& aBisTag,
                               const TFlugdatAuswahl& a)
{
    // Every row: a row stored under a day in another form may sort anywhere.
    // The caller's days are passed over here rather than in the query, where
    // every day would be compared as a number first.
    TStatement q(Handle(aDb),
                 "select rowid, Tag, Typ, DH, Flugnr, Bez, LVO, Gelandet, PIC, Ab, An, IstAb, IstAn from flugdat");
    const QByteArray abUtf8 = aAbTag.toUtf8();
    const std::string_view ab(abUtf8.constData(), size_t(abUtf8.size()));
    const QByteArray bisUtf8 = aBisTag.toUtf8();
    const std::string_view bis(bisUtf8.constData(), size_t(bisUtf8.size()));
    TFlugdatVortrag v;
    while (q.Step()) {
        const auto einzeln = [&] { v.Einzeln.push_back(q.Int(cRowid)); };
        const std::string_view tag = q.Type(cTag) == SQLITE_TEXT ? q.Text(cTag) : std::string_view();
        if (tag >= ab && tag <= bis)
            continue;  // the caller's days, whatever their form
        if (!IsTag(tag)) {
            einzeln();
            continue;
        }
        if (tag > bis)
            continue;  // after the caller's days
        qint64 typ = 0;
        bool dh = false;
        std::string_view nr, bez;
        if (q.Type(cTyp) != SQLITE_INTEGER || !Ganzzahl(q, cTyp, typ) || !Flag(q, cDH, dh) || !Ascii(q, cFlugnr, nr) ||
            !Ascii(q, cBez, bez)) {
            einzeln();
            continue;
        }
        // TFlugbuchDruck::IsSelected and Zaehlt of the entry.
        const bool layover = bez.find("LAY") != std::string_view::npos;
        const bool typOk = typ == DutyType::Flug ? a.Flug : typ == DutyType::Sim ? a.Sim : a.Rest;
        const bool sb = nr.size() >= 2 && Gross(nr[0]) == 'S' && Gross(nr[1]) == 'B';
        if (!typOk || (dh && !a.DH) || sb || (layover && !a.Rest) || dh)
            continue;
        bool lvo = false;
        qint64 landungen = 0, pic = 0;
        if (!Flag(q, cLVO, lvo) || !Ganzzahl(q, cGelandet, landungen) || !Ganzzahl(q, cPIC, pic)) {
            einzeln();
            continue;
        }
        int minuten = 0;
        if (typ == DutyType::Flug || typ == DutyType::Sim || typ == DutyType::Ausbildung) {
            int istAb = 0, istAn = 0;
            bool ohneAb = false, ohneAn = false, leer = false;
            if (!Zeit(q, cIstAb, istAb, ohneAb) || !Zeit(q, cIstAn, istAn, ohneAn)) {
                einzeln();
                continue;
            }
            bool standby = false;
            if (typ == DutyType::Flug && a.LHorLCAG) {
                const std::string_view sieben = nr.substr(0, 7);
                for (size_t i = 0; i + 1 < sieben.size() && !standby; ++i)
                    standby = Gross(sieben[i]) == 'S' && Gross(sieben[i + 1]) == 'B';
            }
            // A leg without its take-off or its landing has no block time.
            const int d = layover || standby || ohneAb || ohneAn ? 0 : Spanne(istAb, istAn);
            if (d > 0) {
                // A flight planned over a whole day has no actual times.
                int planAb = 0, planAn = 0;
                if (typ == DutyType::Flug &&
                    (!Zeit(q, cAb, planAb, leer) || !Zeit(q, cAn, planAn, leer) || Spanne(planAb, planAn) >= 86000)) {
                    einzeln();
                    continue;
                }
                minuten = typ == DutyType::Sim && std::abs(d - 4 * 3600) <= 299 ? 240 : d / 60;
            }
        }
        v.Minuten += minuten;
        v.Landungen += landungen;
        v.LVO += lvo ? 1 : 0;
        v.PIC += pic;
    }
    return v;
}
