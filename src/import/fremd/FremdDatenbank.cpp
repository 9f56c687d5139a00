/*
 * Turns the tables of a foreign logbook database into TFremdFlug rows. FremdLayoutVon uses the
 * table names, matched without regard to case, to decide which of two layouts the database has: a
 * LOG table, or tbl_FlugBuch with its crew rows in tbl_CrewList. FremdFluege then runs that
 * layout's reader, which maps each row field by field, and filters the result through
 * FremdFlugPruefen, noting the reason for each refused row. A row without a day aborts the whole
 * read with EImportError instead of being skipped.
 */
#include "FremdDatenbank.h"

#include "Datumsbereich.h"
#include "Importer.h"

#include <algorithm>
#include <cmath>

namespace {

QString TabelleNamens(const QStringList& aTabellen, const char* aName)
{
    for (const QString& t : aTabellen)
        if (t.compare(QLatin1String(aName), Qt::CaseInsensitive) == 0)
            return t;
    return QString();
}

QString Text(const TFremdZeile& z, const char* aFeld)
{
    // A field the row lacks gives an empty text.
    return z.value(QLatin1String(aFeld)).toString().trimmed();
}

// Times are day numbers with the time of day as a fraction; for example 2.75 gives day 2 through
// TagVon and 0.75 through TageszeitVon. A non-numeric or infinite value counts as 0.
TDateTime Zeit(const TFremdZeile& z, const char* aFeld)
{
    const QVariant v = z.value(QLatin1String(aFeld));
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

TDateTime TagVon(TDateTime t)
{
    // This is floor, not truncation, so -0.25 gives day -1 and time of day 0.75.
    return std::floor(t);
}

TDateTime TageszeitVon(TDateTime t)
{
    return t - std::floor(t);
}

bool Ja(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        // A text field "T..."/"Y..."; a yes/no field as exported, "1" (or -1).
        const QString t = v.toString().trimmed();
        return t.startsWith(QLatin1Char('T'), Qt::CaseInsensitive) ||
               t.startsWith(QLatin1Char('Y'), Qt::CaseInsensitive) || t == QLatin1String("1") ||
               t == QLatin1String("-1");
    }
    // Any other value counts by its integer value: non-zero is true, and null or an unreadable
    // value is false.
    return v.toInt() != 0;
}

void PruefeDatum(const TFremdFlug& f, const QString& aTabelle)
{
    // A row without a day cannot be placed; one whose day the logbook cannot
    // hold is left out with the others (FremdFlugPruefen).
    if (f.Datum == 0)
        throw EImportError(QStringLiteral("%1, Zeile %2: kein gültiges Datum.").arg(aTabelle).arg(f.Zeile));
}

std::vector<TFremdFlug> FlugBuchFluege(const TFremdDatenbank& aDb)
{
    const QString tabelle = TabelleNamens(aDb.Tabellen, "tbl_FlugBuch");
    const QString crewTabelle = TabelleNamens(aDb.Tabellen, "tbl_CrewList");
    QHash<QString, std::vector<TFremdCrew>> crews;
    for (const TFremdZeile& z : aDb.Zeilen.value(crewTabelle)) {
        TFremdCrew m;
        m.PkNr = Text(z, "Pk");
        // "surname,first name": the first name as written after the comma.
        const QString name = z.value(QStringLiteral("Name")).toString();
        // For example "A,B" gives Name "A" and Vorname "B". The parts are not trimmed, so "A, B"
        // keeps the blank before "B", and a text without a comma goes entirely into Name.
        const qsizetype komma = name.indexOf(QLatin1Char(','));
        m.Name = komma < 0 ? name : name.left(komma);
        m.Vorname = komma < 0 ? QString() : name.mid(komma + 1);
        m.Fkt = Text(z, "Fkt");
        // Crew rows are grouped by the text of their flight's ID, in table order.
        crews[Text(z, "FlugBuchID")].push_back(m);
    }
    std::vector<TFremdFlug> fluege;
    int zeile = 0;
    for (const TFremdZeile& z : aDb.Zeilen.value(tabelle)) {
        TFremdFlug f;
        // Zeile numbers the rows from 1 in the order read, for use in error messages.
        f.Zeile = ++zeile;
        f.Datum = TagVon(Zeit(z, "Datum"));
        PruefeDatum(f, tabelle);
        f.Ab = TageszeitVon(Zeit(z, "Zeit von"));
        f.An = TageszeitVon(Zeit(z, "Zeit bis"));
        // The flight number keeps at most 7 characters, upper-cased, before the rules below
        // compare it.
        f.FlugNr = Text(z, "FlugNr").left(7).toUpper();
        f.KZ = Text(z, "Registration");
        f.Muster = Text(z, "Type");
        f.LVO = Ja(z.value(QStringLiteral("LVO")));
        f.Gelandet = z.value(QStringLiteral("Ldgs")).toInt();
        f.Von = Text(z, "Ort von");
        f.Nach = Text(z, "Ort bis");
        // PIC-SF is a time of day turned into whole minutes: 0.0625 × 1440 gives 90.
        f.PIC = static_cast<int>(std::lround(TageszeitVon(Zeit(z, "PIC-SF")) * 1440));
        f.Bemerkung = z.value(QStringLiteral("Bemerkung")).toString();
        // For example Fkt "U" with FlugNr "OFF" ends with type 6; Fkt "DH" only sets the flag and
        // keeps the type.
        const QString fkt = Text(z, "Fkt");
        // A later rule wins.
        if (fkt == QLatin1String("U"))
            f.Typ = 2;
        if (fkt == QLatin1String("K"))
            f.Typ = 11;
        if (fkt == QLatin1String("LH"))
            f.Typ = 5;
        if (f.FlugNr == QLatin1String("OFF"))
            f.Typ = 6;
        if (f.FlugNr == QLatin1String("=="))
            f.Typ = 16;
        if (fkt == QLatin1String("=="))
            f.Typ = 16;
        if (f.FlugNr.contains(QLatin1String("SIM")))
            f.Typ = 3;
        if (fkt == QLatin1String("DH"))
            f.DH = true;
        if (fkt == QLatin1String("SIM"))
            f.Typ = 3;
        // Every row of this layout is marked as having crew; a flight ID without crew rows gets an
        // empty list.
        f.MitCrew = true;
        f.Crew = crews.value(Text(z, "FlugBuchID"));
        fluege.push_back(std::move(f));
    }
    return fluege;
}

std::vector<TFremdFlug> LOGFluege(const TFremdDatenbank& aDb)
{
    const QString tabelle = TabelleNamens(aDb.Tabellen, "LOG");
    QList<TFremdZeile> zeilen = aDb.Zeilen.value(tabelle);
    // Rows are stable-sorted by day, then by departure time of day; rows with equal keys keep
    // table order, and Zeile counts in this sorted order.
    std::stable_sort(zeilen.begin(), zeilen.end(), [](const TFremdZeile& a, const TFremdZeile& b) {
        const TDateTime da = TagVon(Zeit(a, "DAT")), db = TagVon(Zeit(b, "DAT"));
        if (da != db)
            return da < db;
        return TageszeitVon(Zeit(a, "ATD")) < TageszeitVon(Zeit(b, "ATD"));
    });
    std::vector<TFremdFlug> fluege;
    int zeile = 0;
    for (const TFremdZeile& z : zeilen) {
        TFremdFlug f;
        f.Zeile = ++zeile;
        f.Datum = TagVon(Zeit(z, "DAT"));
        PruefeDatum(f, tabelle);
        f.Ab = TageszeitVon(Zeit(z, "ATD"));
        f.An = TageszeitVon(Zeit(z, "ATA"));
        f.FlugNr = Text(z, "FLT").left(7).toUpper();
        f.KZ = Text(z, "REG");
        f.Gelandet = Ja(z.value(QStringLiteral("LDG"))) ? 1 : 0;
        f.Von = Text(z, "DEP");
        f.Nach = Text(z, "ARR");
        f.Bemerkung = z.value(QStringLiteral("INF")).toString();
        const QString typ = Text(z, "TYP");
        if (f.FlugNr.contains(QLatin1String("SIM")))
            f.Typ = 3;
        if (typ == QLatin1String("HO"))
            f.Typ = 2;
        if (typ == QLatin1String("DT"))
            f.Typ = 5;
        if (typ == QLatin1String("DH"))
            f.DH = true;
        // Only a SIM flight number with TYP "CS" or "CL" reaches 14, since the HO and DT rules
        // exclude those TYP values.
        if (f.Typ == 3 && (typ == QLatin1String("CS") || typ == QLatin1String("CL")))
            f.Typ = 14;
        // The remark is matched case-sensitively, so "cat" does not count.
        f.LVO = f.Bemerkung.contains(QLatin1String("CAT")) || f.Bemerkung.contains(QLatin1String("LVO"));
        fluege.push_back(std::move(f));
    }
    return fluege;
}

}  // namespace

TFremdLayout FremdLayoutVon(const TFremdDatenbank& aDb)
{
    // LOG is checked first, so a database holding both layouts is read as LOG.
    if (!TabelleNamens(aDb.Tabellen, "LOG").isEmpty())
        return TFremdLayout::LOG;
    if (!TabelleNamens(aDb.Tabellen, "tbl_FlugBuch").isEmpty())
        return TFremdLayout::FlugBuch;
    return TFremdLayout::Keins;
}

QStringList FremdTabellen(const QStringList& aTabellen)
{
    const QString log = TabelleNamens(aTabellen, "LOG");
    if (!log.isEmpty())
        return {log};
    // Without LOG, the list holds whichever of the two FlugBuch tables are found, in this order;
    // if neither is found it is empty.
    QStringList t;
    for (const char* name : {"tbl_FlugBuch", "tbl_CrewList"}) {
        const QString n = TabelleNamens(aTabellen, name);
        if (!n.isEmpty())
            t << n;
    }
    return t;
}

std::vector<TFremdFlug> FremdFluege(const TFremdDatenbank& aDb)
{
    QStringList uebersprungen;
    // The skip reasons are discarded.
    return FremdFluege(aDb, uebersprungen);
}

std::vector<TFremdFlug> FremdFluege(const TFremdDatenbank& aDb, QStringList& aUebersprungen, int* aOrteErsetzt)
{
    // The rules of every foreign reader: a damaged file's days outside the
    // logbook's years and its shifted fields ("F" to "RAMUC") leave the row out.
    const auto pruefe = [&aUebersprungen, aOrteErsetzt](std::vector<TFremdFlug> aFluege) {
        std::erase_if(aFluege, [&aUebersprungen, aOrteErsetzt](TFremdFlug& f) {
            switch (FremdFlugPruefen(f, aOrteErsetzt)) {
                case TFremdMangel::Keiner:
                    return false;
                case TFremdMangel::Datum:
                    aUebersprungen << QStringLiteral("mit Datum außerhalb %1").arg(ImportJahreText());
                    return true;
                case TFremdMangel::Ort:
                    aUebersprungen << QStringLiteral("ohne lesbaren Ort");
                    return true;
            }
            // A value outside the listed cases drops the row without recording a reason.
            return true;
        });
        return aFluege;
    };
    switch (FremdLayoutVon(aDb)) {
        case TFremdLayout::LOG:
            return pruefe(LOGFluege(aDb));
        case TFremdLayout::FlugBuch:
            return pruefe(FlugBuchFluege(aDb));
        case TFremdLayout::Keins:
            break;
    }
    // Reached only when neither layout's table exists.
    throw EImportError(
        QStringLiteral("Die Datenbank enthält weder die Tabelle \"tbl_FlugBuch\" noch die Tabelle \"LOG\"."));
}
