/*
 * Fills the open personal database with a logbook that depends only on the seed. GenerateLogbook
 * walks day by day from aYears before aEnd up to the day before aEnd. For each step it draws one
 * kind of day from TWriter's main generator, and that kind says how many days it covers. TWriter
 * first writes 3000 crew members, then writes each day as logbook rows through the program's save
 * function and as crew rows through the crew module, counting both in the caller's
 * TGeneratedLogbook. Actual times and landings come from a second generator, so the planned duties
 * are the same whatever aIstBis is. All writes happen inside one savepoint, which is released only
 * if no save throws.
 */
#include "LogbookGenerator.h"

#include "DMPriv.h"
#include "DataCrew.h"
#include "DbSavepoint.h"
#include "Flugbuchitem.h"
#include "ModelBaseTime.h"

#include <QStringList>
#include <stdexcept>

namespace {

// splitmix64: the same sequence on every platform and library.
class TRandom {
public:
    // The state starts as the seed itself, so equal seeds give equal sequences and so equal
    // logbooks.
    explicit TRandom(quint64 seed) : FState(seed) {}
    quint64 Next()
    {
        // Each call moves the state on by a fixed step and returns that state mixed by shifts,
        // xors and multiplications.
        quint64 z = (FState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // lo..hi inclusive
    int Between(int lo, int hi) { return lo + int(Next() % quint64(hi - lo + 1)); }
    // Between(1, 100) gives 100 equally drawn values, so Chance(70) is true for 70 of them; 0 is
    // never true and 100 is always true.
    bool Chance(int percent) { return Between(1, 100) <= percent; }
    template <typename T>
    const T& Pick(const QList<T>& list)
    {
        // Every list passed here is filled: Kurz, Lang, and the crew lists with 400, 500 and 2100
        // numbers.
        return list.at(Between(0, int(list.size()) - 1));
    }

private:
    quint64 FState;
};

// The home base where every rotation starts and ends; ground duties are set there too.
const QString Home = QStringLiteral("FRA");
// Airports of the shipped common database.
const QList<QString> Kurz = {QStringLiteral("MUC"), QStringLiteral("HAM"), QStringLiteral("TXL"), QStringLiteral("DUS"),
                             QStringLiteral("STR"), QStringLiteral("NUE"), QStringLiteral("LEJ"), QStringLiteral("VIE"),
                             QStringLiteral("ZRH"), QStringLiteral("GVA"), QStringLiteral("AMS"), QStringLiteral("BRU"),
                             QStringLiteral("CPH"), QStringLiteral("ARN"), QStringLiteral("OSL"), QStringLiteral("HEL"),
                             QStringLiteral("MAD"), QStringLiteral("BCN"), QStringLiteral("LIS"), QStringLiteral("FCO"),
                             QStringLiteral("MXP"), QStringLiteral("ATH"), QStringLiteral("IST"), QStringLiteral("WAW"),
                             QStringLiteral("PRG"), QStringLiteral("BUD"), QStringLiteral("DUB"), QStringLiteral("MAN"),
                             QStringLiteral("EDI"), QStringLiteral("LHR"), QStringLiteral("CDG")};
// Destinations of long-haul rotations, one picked for each out leg.
const QList<QString> Lang = {
    QStringLiteral("JFK"), QStringLiteral("EWR"), QStringLiteral("ORD"), QStringLiteral("LAX"), QStringLiteral("SFO"),
    QStringLiteral("MIA"), QStringLiteral("IAD"), QStringLiteral("BOS"), QStringLiteral("YYZ"), QStringLiteral("GRU"),
    QStringLiteral("EZE"), QStringLiteral("NRT"), QStringLiteral("HND"), QStringLiteral("PEK"), QStringLiteral("PVG"),
    QStringLiteral("HKG"), QStringLiteral("SIN"), QStringLiteral("BKK"), QStringLiteral("DEL"), QStringLiteral("BOM"),
    QStringLiteral("JNB"), QStringLiteral("CPT"), QStringLiteral("DXB"), QStringLiteral("MEX"), QStringLiteral("IAH"),
    QStringLiteral("ATL"), QStringLiteral("SEA"), QStringLiteral("DEN")};

// TDateTime counts in days, so an hour is 1/24 and a minute 1/1440; every duration below is built
// from these two.
constexpr TDateTime Hour = 1.0 / 24.0;
constexpr TDateTime Minute = Hour / 60.0;

class TWriter {
public:
    // Ist gets a seed derived from the main one. Drawing actual times therefore never moves R, and
    // the planned rows stay the same with or without aIstBis.
    TWriter(quint64 seed, TGeneratedLogbook& out, TDateTime istBis)
        : R(seed), Ist(seed ^ 0x5DEECE66Dull), IstBis(istBis), Out(out)
    {
        // Personnel numbers are 100000 + 7·i, padded to seven digits (i = 2 gives "0100014"). The
        // first 400 are captains, the next 500 first officers and the remaining 2100 cabin crew.
        for (int i = 0; i < 3000; ++i) {
            const QString pk = QStringLiteral("%1").arg(100000 + i * 7, 7, 10, QLatin1Char('0'));
            const int rolle = i < 400 ? 0 : (i < 900 ? 1 : 2);
            Leute[rolle].append(pk);
            DataCrew->InsertCrew(
                pk, QStringLiteral("VORNAME%1").arg(i), QStringLiteral("NAME%1").arg(i),
                rolle == 0 ? QStringLiteral("CPT") : (rolle == 1 ? QStringLiteral("FO") : QStringLiteral("FA")),
                QString(), 0, 0, 0, 0);
        }
    }

    TRandom R;
    TRandom Ist;  // actual times and landings: a sequence of their own
    // Flights that start before this get actual times and perhaps a landing.
    TDateTime IstBis = 0;
    TGeneratedLogbook& Out;
    QList<QString> Leute[3];  // captains, first officers, cabin

    void Save(TFlugbuchitem& f)
    {
        // The exception leaves GenerateLogbook before sp.Release is reached.
        if (!DataPriv->SaveNewFlug(&f))
            throw std::runtime_error("logbook row not written");
        // Entries counts every row, duties included; Flight counts only in Flug.
        ++Out.Entries;
    }

    // One leg with its crew; returns its UTC end.
    TDateTime Flug(const QString& von, const QString& nach, TDateTime start, TDateTime block, const QString& umlnr,
                   TDateTime schicht, bool lang)
    {
        TFlugbuchitem f;
        f.Typ = 1;
        // Flight numbers are drawn from LH100 to LH1999, so repeats happen; the crew rows below
        // are written under this number, the departure and the day.
        f.SetFlugNr(QStringLiteral("LH%1").arg(R.Between(100, 1999)));
        f.SetVon(von);
        f.SetNach(nach);
        f.Plan()->SetUTCStart(start);
        f.Plan()->SetUTCEnde(start + block);
        // Only here is Ist drawn. Departure is 5 minutes early to 25 late, the block is 10 minutes
        // shorter to 15 longer, and half the flights land on average.
        if (start < IstBis) {
            const TDateTime ab = start + Ist.Between(-5, 25) * Minute;
            f.Ist()->SetUTCStart(ab);
            f.Ist()->SetUTCEnde(ab + block + Ist.Between(-10, 15) * Minute);
            f.Gelandet = Ist.Chance(50) ? 1 : 0;
        }
        f.SetSchichtDatum(schicht);
        f.SetLeg(-1);
        f.umlnr = umlnr;
        f.Muster = lang ? QStringLiteral("A346") : QStringLiteral("A320");
        // Registration D-A followed by one letter from A to Z.
        f.KZ = QStringLiteral("D-A%1").arg(QChar(u'A' + R.Between(0, 25)));
        Save(f);
        ++Out.Flights;

        const QString fnr = f.FlugNr();
        const TDateTime tag = DateOf(start);
        // A header row with no function and no person, carrying the aircraft type "346" or "320";
        // it is counted in CrewRows like the members.
        DataCrew->InsertFlugCrew(fnr, von, tag, QString(), QString(), von,
                                 lang ? QStringLiteral("346") : QStringLiteral("320"), 0, QString());
        ++Out.CrewRows;
        // Positions are numbered from 1 in writing order: captain, one first officer (two on long
        // haul), then the purser and the rest of the cabin. A short-haul leg with 3 cabin crew
        // thus writes 5 member rows plus the header, 6 in all.
        const int kabine = lang ? R.Between(10, 14) : R.Between(3, 5);
        int pos = 1;
        auto mitglied = [&](int rolle, const QString& fkt) {
            DataCrew->InsertFlugCrew(fnr, von, tag, fkt, R.Pick(Leute[rolle]), von, nach, pos++, QString());
            ++Out.CrewRows;
        };
        mitglied(0, QStringLiteral("CPT"));
        mitglied(1, QStringLiteral("FO"));
        if (lang)
            mitglied(1, QStringLiteral("FO"));
        for (int i = 0; i < kabine; ++i)
            mitglied(2, i == 0 ? QStringLiteral("PU") : QStringLiteral("FA"));
        // The planned end, not the actual one, so the next leg's time never depends on Ist.
        return start + block;
    }

    // A ground duty at the home base; its times are local, as offsets from the start of the day.
    void Dienst(int typ, const QString& code, TDateTime tag, TDateTime vonLT, TDateTime bisLT)
    {
        TFlugbuchitem f;
        f.Typ = typ;
        f.SetFlugNr(code);
        f.SetVon(Home);
        f.SetNach(Home);
        f.Plan()->SetLTStart(tag + vonLT);
        f.Plan()->SetLTEnde(tag + bisLT);
        f.SetSchichtDatum(tag);
        f.SetLeg(-1);
        Save(f);
    }

    QString UmlNr()
    {
        // Most rotations come with the duty plan's number, which repeats over the years.
        return R.Chance(70) ? QString::number(R.Between(1000, 9999)) : QString();
    }

    // A short-haul day: 2-4 legs from the home base and back.
    void Kurzstrecke(TDateTime tag)
    {
        // Start is 06:00 to 10:00 local in quarter hours: Between(24, 40)·15 minutes, so 30 gives
        // 07:30, which is then converted to UTC.
        const int legs = R.Between(2, 4);
        const QString nr = UmlNr();
        TDateTime t = LTToUTC(tag + R.Between(6 * 4, 10 * 4) * 15 * Minute);
        QString von = Home;
        for (int i = 0; i < legs; ++i) {
            // The last leg returns home; with four legs the second does too, giving two
            // out-and-back pairs.
            const bool heim = i == legs - 1 || (legs == 4 && i == 1);
            const QString nach = heim ? Home : (von == Home ? R.Pick(Kurz) : R.Pick(Kurz));
            // If the picked airport equals the one just left, the leg goes home instead, so no leg
            // starts and ends at the same airport.
            const QString ziel = (von != Home && !heim && nach == von) ? Home : nach;
            // Block of 50 to 150 minutes, followed by 40 to 70 minutes on the ground before the
            // next departure.
            t = Flug(von, ziel, t, R.Between(50, 150) * Minute, nr, tag, false) + R.Between(40, 70) * Minute;
            von = ziel;
        }
    }

    // A long-haul rotation: out, 1-3 layover days, back. Returns the days it takes.
    int Langstrecke(TDateTime tag)
    {
        const QString ziel = R.Pick(Lang);
        const QString nr = UmlNr();
        const int layover = R.Between(1, 3);
        // Block of 7 to 12 hours in quarter hours; the return leg differs from it by up to one
        // hour either way.
        const TDateTime block = R.Between(7 * 4, 12 * 4) * 15 * Minute;
        const TDateTime ab = LTToUTC(tag + R.Between(9 * 4, 14 * 4) * 15 * Minute);
        Flug(Home, ziel, ab, block, nr, tag, true);
        // Layover 2 from day d returns on d + 3 and uses 5 days, counting the day after.
        const TDateTime rueckTag = tag + layover + 1;
        const TDateTime rueck = LTToUTC(rueckTag + R.Between(15 * 4, 21 * 4) * 15 * Minute);
        // The return's duty day is the UTC date of its departure, not the first day of the
        // rotation.
        Flug(ziel, Home, rueck, block + R.Between(-4, 4) * 15 * Minute, nr, DateOf(rueck), true);
        return layover + 2 + 1;  // out, layover days, back, the day after
    }
};

}  // namespace

TGeneratedLogbook GenerateLogbook(int aYears, quint64 aSeed, TDateTime aEnd, TDateTime aIstBis)
{
    TGeneratedLogbook out;
    int y, m, d;
    DecodeDate(aEnd, y, m, d);
    // Same month and day, aYears earlier.
    const TDateTime first = EncodeDate(y - aYears, m, d);
    out.First = first;
    out.Last = aEnd - 1;
    tarv::db::TSavepoint sp(DataPriv->Connection(), QStringLiteral("generate"));
    TWriter w(aSeed, out, aIstBis);
    TDateTime tag = first;
    while (tag < aEnd) {
        // Draws 1–62 give short haul and 63–72 long haul. A long rotation needs at least six more
        // days before aEnd; otherwise a draw of 63–72 falls to standby. 73–76 give STBY, 77–78 DP,
        // 79–80 RC1, 81–82 leave, and the rest a day off.
        const int r = w.R.Between(1, 100);
        int tage = 1;
        if (r <= 62) {
            w.Kurzstrecke(tag);
        } else if (r <= 72 && tag + 6 < aEnd) {
            tage = w.Langstrecke(tag);
        } else if (r <= 76) {
            w.Dienst(13, QStringLiteral("STBY"), tag, 4 * Hour, 16 * Hour);
        } else if (r <= 78) {
            w.Dienst(5, QStringLiteral("DP"), tag, 8 * Hour, 16 * Hour);
        } else if (r <= 80) {
            w.Dienst(3, QStringLiteral("RC1"), tag, 7 * Hour, 13 * Hour);
        } else if (r <= 82) {
            // The last block of leave may reach past aEnd; the inner loop stops writing there, and
            // tag then ends the outer loop.
            tage = w.R.Between(3, 14);  // leave
            for (int i = 0; i < tage && tag + i < aEnd; ++i)
                w.Dienst(2, QStringLiteral("U"), tag + i, 0, GanzerTag);
        } else {
            w.Dienst(6, QStringLiteral("OFF"), tag, 0, GanzerTag);
        }
        tag += tage;
    }
    // Only reached when every save succeeded.
    sp.Release();
    return out;
}
