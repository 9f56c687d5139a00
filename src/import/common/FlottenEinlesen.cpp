/*
 * Reads the first worksheet of a fleet workbook into aircraft periods and stores them. SpaltenVon
 * finds the columns by their headers, and FlottenPerioden walks the rows below them. A row with a
 * construction number starts an aircraft's period, and rows without one but with an operator split
 * that period. A period with status 1 stays open until the next row decides where it ends; any
 * other status is handed on at once. Only periods with a start day and a "D-" registration
 * survive. AircraftListeEinlesen stores them through Datacom.
 */
#include "FlottenEinlesen.h"

#include "DMComm.h"
#include "Importer.h"
#include "InstallPoint.h"
#include "Seams.h"

#include <QFileInfo>
#include <optional>

namespace {

// Headers are looked for in row 3, only in its first 11 columns, and data rows follow from row 4.
constexpr int KopfZeileNr = 3;
constexpr int ErsteZeile = 4;
constexpr int KopfSpalten = 11;

// Column numbers count from 1; 0 means the header was not found, and FlottenPerioden then reads
// that column as empty text.
struct TSpalten {
    int CN = 0, FF = 0, Reg = 0, Operator = 0, Typ = 0, Status = 0, DD = 0;
};

// Headers are compared in upper case; when two columns carry the same header, the later one wins.
TSpalten SpaltenVon(const TXlsBlatt& aBlatt)
{
    TSpalten s;
    for (int c = 1; c <= KopfSpalten; ++c) {
        const QString kopf = XlsText(aBlatt.Zelle(KopfZeileNr, c)).toUpper();
        if (kopf == QLatin1String("C/N"))
            s.CN = c;
        else if (kopf == QLatin1String("F/F"))
            s.FF = c;
        else if (kopf.startsWith(QLatin1String("REGI")))
            s.Reg = c;
        else if (kopf == QLatin1String("OPERATOR"))
            s.Operator = c;
        else if (kopf == QLatin1String("TYPE"))
            s.Typ = c;
        else if (kopf == QLatin1String("ST"))
            s.Status = c;
        else if (kopf == QLatin1String("D/D") || kopf == QLatin1String("DEL/DATE"))
            s.DD = c;
    }
    // Without an "OPERATOR" header, the column right of the registration is taken, e.g.
    // registration in column 4 gives operator column 5.
    if (s.Operator == 0 && s.Reg != 0)
        s.Operator = s.Reg + 1;
    return s;
}

// Exact texts only; anything else, the empty text included, gives 1, the status FlottenPerioden
// keeps open for following operator rows.
int StatusVon(const QString& aText)
{
    if (aText == QLatin1String("C"))
        return 0;
    if (aText == QLatin1String("SCR"))
        return 2;
    if (aText == QLatin1String("STD"))
        return 4;
    if (aText == QLatin1String("W/O"))
        return 5;
    return 1;
}

}  // namespace

// File-name prefixes are tried in this order. Asterisks are dropped from the type text for the
// Airbus, Embraer, Canadair, ATR and BAE branches and the fallback, while the Boeing branches read
// aTyp unchanged.
QString FlottenTypCode(const QString& aDateiname, const QString& aTyp, const QString& aSubTyp)
{
    const QString& n = aDateiname;
    const QString r = QString(aTyp).remove(QLatin1Char('*'));
    const auto beginnt = [&n](const char* s) { return n.startsWith(QLatin1String(s)); };
    if (beginnt("AIRBUS-320") || beginnt("AIRBUS-300"))
        return QStringLiteral("A") + r.left(3);
    // Example: "330-200" gives "A" + "33" + the fifth character '2' = "A332"; a text shorter than
    // five characters gives its first three characters.
    if (beginnt("AIRBUS-330"))
        return r.size() >= 5 ? QStringLiteral("A") + r.left(2) + r[4] : QStringLiteral("A") + r.left(3);
    if (n == QLatin1String("BOEING-727.XLS")) {
        if (aTyp.startsWith(QLatin1Char('1')))
            return QStringLiteral("B721");
        if (aTyp.startsWith(QLatin1Char('2')))
            return QStringLiteral("B722");
        return QStringLiteral("B727");
    }
    // Example: "BOEING-747.XLS" with type "400" gives "B" + "74" + "4" = "B744".
    for (const char* familie : {"737", "747", "757", "767"})
        if (n.startsWith(QStringLiteral("BOEING-") + QLatin1String(familie)))
            return QStringLiteral("B") + QLatin1String(familie).left(2) + aTyp.left(1);
    if (beginnt("BOEING-777"))
        return aTyp.startsWith(QLatin1Char('8')) ? QStringLiteral("B787") : QStringLiteral("B777");
    if (beginnt("DC-8"))
        return aSubTyp;
    if (beginnt("EMBRAER"))
        return QStringLiteral("E") + r.left(3);
    if (beginnt("CANADAIR"))
        return QStringLiteral("CRJ") + r.left(1);
    if (beginnt("ATR"))
        return QStringLiteral("AT") + r.left(2);
    // Types starting with "R" map to RJ codes, the others to B46x codes; "100" is tested before
    // "70" or "200", and neither found gives RJ85 or B463.
    if (beginnt("BAE")) {
        const QString t = r.trimmed();
        if (t.startsWith(QLatin1Char('R'))) {
            if (t.contains(QLatin1String("100")))
                return QStringLiteral("RJ1H");
            return t.contains(QLatin1String("70")) ? QStringLiteral("RJ70") : QStringLiteral("RJ85");
        }
        if (t.contains(QLatin1String("100")))
            return QStringLiteral("B461");
        return t.contains(QLatin1String("200")) ? QStringLiteral("B462") : QStringLiteral("B463");
    }
    return r;
}

bool FlottenDatum(const TXlsZelle& aZelle, TDateTime& aDatum)
{
    aDatum = 0;
    // A date cell loses its time of day; false when nothing positive remains.
    if (aZelle.Art == TXlsZelle::TArt::Datum) {
        aDatum = DateOf(aZelle.Datum);
        return aDatum > 0;
    }
    if (aZelle.Art != TXlsZelle::TArt::Text && aZelle.Art != TXlsZelle::TArt::Zahl)
        return false;
    QString t = XlsText(aZelle);
    // The letter is removed wherever it occurs in the text, not only at its start.
    if (t.startsWith(QLatin1Char('s')))
        t.remove(QLatin1Char('s'));
    else if (t.startsWith(QLatin1Char('r')))
        t.remove(QLatin1Char('r'));
    t = t.trimmed();
    // Examples: "65" becomes "01.01.65", "05.95" becomes "01.05.95", "0105.95" becomes "01.05.95";
    // "s12.05.95" stays as it is once the 's' is gone.
    if (t.size() == 2)
        t = QStringLiteral("01.01.") + t;
    else if (t.size() == 5)
        t = QStringLiteral("01.") + t;
    else if (t.size() > 3 && t[2] != QLatin1Char('.'))
        t.insert(2, QLatin1Char('.'));  // "0105.95": the day without its point
    // A day or month written 00 becomes 01, e.g. "00.05.95" gives "01.05.95".
    if (t.startsWith(QLatin1String("00")))
        t.replace(QLatin1String("00."), QLatin1String("01."));
    const QStringList teile = t.split(QLatin1Char('.'));
    if (teile.size() != 3 || (teile[2].size() != 2 && teile[2].size() != 4))
        return false;
    bool okT = false, okM = false, okJ = false;
    const int tag = teile[0].toInt(&okT);
    const int monat = teile[1].toInt(&okM);
    int jahr = teile[2].toInt(&okJ);
    if (!okT || !okM || !okJ || jahr < 0)
        return false;
    if (teile[2].size() == 2) {
        // The lists reach back to the 1950s: a year that would lie ahead is one of the 1900s.
        TDateTime d = 0;
        // The two-digit year is first tried in the 2000s. Example: "01.01.30" would be 2030, after
        // today, so 1930; "01.01.05" gives 2005.
        jahr += TryEncodeDate(2000 + jahr, monat, tag, d) && d > tarv::Today() ? 1900 : 2000;
    }
    return TryEncodeDate(jahr, monat, tag, aDatum);
}

std::vector<TAircraftPeriode> FlottenPerioden(const TXlsBlatt& aBlatt, const QString& aDateiname)
{
    // FlottenTypCode compares against the upper-case file name without its folder.
    const QString name = QFileInfo(aDateiname).fileName().toUpper();
    const TSpalten sp = SpaltenVon(aBlatt);
    const TDateTime offen = AircraftOffenesEnde();
    std::vector<TAircraftPeriode> perioden;
    std::optional<TAircraftPeriode> offenePeriode;
    const auto speichere = [&](TAircraftPeriode p) {
        if (p.Von > 0 && p.Tailsign.startsWith(QLatin1String("D-")))
            perioden.push_back(std::move(p));
    };
    // Heading rows, which have neither a construction number nor an operator, set the sub-type
    // from column 3 with hyphens removed, e.g. "DC-8-63" gives "DC863". It holds for the rows
    // below until the next heading row.
    QString subTyp;
    TXlsZelle ffVorher;
    for (int z = ErsteZeile; z <= aBlatt.LetzteZeile(); ++z) {
        const auto text = [&](int c) { return c > 0 ? XlsText(aBlatt.Zelle(z, c)) : QString(); };
        const QString cn = text(sp.CN);
        const QString reg = text(sp.Reg);
        const QString op = text(sp.Operator);
        const QString status = text(sp.Status);
        if (cn.isEmpty() && op.isEmpty()) {
            const QString kopf = XlsText(aBlatt.Zelle(z, 3));
            if (!kopf.isEmpty())
                subTyp = QString(kopf).remove(QLatin1Char('-'));
        }
        const QString typ = FlottenTypCode(name, text(sp.Typ), subTyp);
        // An empty first-flight cell takes the cell of the row above, so rows grouped under one
        // first-flight entry share it.
        TXlsZelle ff = sp.FF > 0 ? aBlatt.Zelle(z, sp.FF) : TXlsZelle();
        if (ff.IsLeer())
            ff = ffVorher;
        ffVorher = ff;
        TDateTime lieferung = 0;
        if (sp.DD > 0)
            FlottenDatum(aBlatt.Zelle(z, sp.DD), lieferung);

        // A new aircraft closes the previous aircraft's open period with the open end.
        if (!cn.isEmpty()) {
            if (offenePeriode) {
                offenePeriode->Bis = offen;
                speichere(*offenePeriode);
                offenePeriode.reset();
            }
            TAircraftPeriode p;
            p.Tailsign = reg;
            p.Type = typ;
            p.Owner = op;
            FlottenDatum(ff, p.Erstflug);
            // The start is the delivery day, else the first flight; the first flight in turn falls
            // back to the start.
            p.Von = lieferung;
            if (p.Von == 0)
                p.Von = p.Erstflug;
            if (p.Erstflug == 0)
                p.Erstflug = p.Von;
            p.Status = StatusVon(status);
            p.Bis = offen;
            // Only status 1 stays open, because an operator row below may still end it.
            if (p.Status != 1)
                speichere(p);
            else
                offenePeriode = p;
        } else if (!op.isEmpty() && offenePeriode) {
            // A change of operator: the period before ends the day before the delivery.
            TAircraftPeriode p = *offenePeriode;
            // Example: a delivery on 1 March ends the previous period on 28 February; without a
            // delivery day the previous period keeps the open end.
            offenePeriode->Bis = lieferung > 0 ? lieferung - 1 : offen;
            speichere(*offenePeriode);
            offenePeriode.reset();
            if (!reg.isEmpty())
                p.Tailsign = reg;
            // The copy keeps type and first flight. With no delivery day its start is 0, so
            // speichere drops it.
            p.Von = lieferung;
            p.Owner = op;
            p.Status = StatusVon(status);
            p.Bis = offen;
            if (p.Status != 1)
                speichere(p);
            else
                offenePeriode = p;
        }
    }
    // The sheet's last open period ends open.
    if (offenePeriode) {
        offenePeriode->Bis = offen;
        speichere(*offenePeriode);
    }
    return perioden;
}

std::vector<TAircraftPeriode> FlottenLese(const QByteArray& aXls, const QString& aDateiname)
{
    return FlottenPerioden(LeseXlsBlattAus(aXls, QStringLiteral("eine Flottenliste")), aDateiname);
}

void AircraftListeEinlesen(const QString& aFile)
{
    const std::vector<TAircraftPeriode> perioden =
        FlottenPerioden(LeseXlsBlatt(aFile, QStringLiteral("eine Flottenliste")), aFile);
    // An empty result is reported before Datacom is checked, and nothing is stored.
    if (perioden.empty())
        throw NichtsErkannt(aFile,
                            QStringLiteral("keine Flugzeuge einer Flottenliste (Kennzeichen \"D-\" mit Beginn)"));
    RequireInstalled(Datacom != nullptr, "Datacom");
    StoreAircraftPerioden(Datacom->Connection(), perioden);
}
