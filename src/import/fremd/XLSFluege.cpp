/*
 * Reads flights from the first worksheet of a legacy Excel workbook, one row per flight in fixed
 * columns. XLSFluege walks the rows from 2 onwards and reads the date cell first, dropping rows
 * without a usable day. It then reads the other columns, folds the crew names into the comment and
 * passes the row through FremdFlugPruefen. ZeitVon accepts the several ways a time of day can be
 * stored. Rows left out are recorded with their row number, but a cell that cannot be read at all
 * raises EImportError for the whole sheet. XLSFluegeHinweis turns those records into a message for
 * the user.
 */
#include "XLSFluege.h"

#include "CommonUtils.h"
#include "Datumsbereich.h"
#include "Importer.h"

#include <QFileInfo>
#include <cmath>

namespace {

const QChar Trenner(6);  // closes a name part of the comment

// The message names the row, the column, an excerpt of the cell's text and what the cell is not.
EImportError Fehler(int aZeile, int aSpalte, const QString& aWas, const TXlsZelle& aZelle)
{
    return EImportError(QStringLiteral("Zeile %1, Spalte %2: %3 ist %4.")
                            .arg(aZeile)
                            .arg(aSpalte)
                            .arg(ImportAuszug(XlsText(aZelle)), aWas));
}

// A time of day: a time or date cell, a day fraction, or a text "hh:mm" or "hhmm".
TDateTime ZeitVon(const TXlsBlatt& aBlatt, int aZeile, int aSpalte)
{
    // Every kind of cell yields only the fraction of the day; floor drops the date part.
    const TXlsZelle& z = aBlatt.Zelle(aZeile, aSpalte);
    switch (z.Art) {
        case TXlsZelle::TArt::Leer:
            return 0;
        case TXlsZelle::TArt::Zeit:
        case TXlsZelle::TArt::Datum:
            // Example: a cell holding 45000.75 gives 0.75, which is 18:00.
            return z.Datum - std::floor(z.Datum);
        case TXlsZelle::TArt::Zahl:
            // Non-finite, negative or too large numbers fall through to the error below.
            if (std::isfinite(z.Zahl) && z.Zahl >= 0 && z.Zahl < 2958466)
                return z.Zahl - std::floor(z.Zahl);
            break;
        case TXlsZelle::TArt::Text: {
            const QString t = z.Text.trimmed();
            if (t.isEmpty())
                return 0;
            QString h, m;
            if (t.contains(QLatin1Char(':'))) {
                h = t.section(QLatin1Char(':'), 0, 0);
                m = t.section(QLatin1Char(':'), 1, 1);
            } else if (t.size() == 4) {
                h = t.left(2);
                m = t.mid(2);
            }
            bool okH = false, okM = false;
            TDateTime zeit = 0;
            // "24:00", the end of the day, is 00:00 as a time of day, as a day
            // fraction of 1 is.
            if (TryEncodeTime(h.toInt(&okH), m.toInt(&okM), 0, 0, zeit) && okH && okM)
                return zeit - std::floor(zeit);
            break;
        }
    }
    // Reached for a number out of range, for a text that is no time and for any other kind of
    // cell.
    throw Fehler(aZeile, aSpalte, QStringLiteral("keine Uhrzeit"), z);
}

}  // namespace

QStringList XLSKoepfe(const TXlsBlatt& aBlatt)
{
    QStringList koepfe;
    // Empty header cells are skipped, so a position in the list need not match the column number.
    for (int c = 1; c <= aBlatt.LetzteSpalte(); ++c) {
        const QString k = XlsText(aBlatt.Zelle(1, c));
        if (!k.isEmpty())
            koepfe << k;
    }
    return koepfe;
}

std::vector<TFremdFlug> XLSFluege(const TXlsBlatt& aBlatt, QStringList* aUebersprungen, int* aOrteErsetzt)
{
    const auto ueberspringe = [aUebersprungen](int aZeile, const QString& aWas) {
        if (aUebersprungen)
            *aUebersprungen << QStringLiteral("Zeile %1: %2").arg(aZeile).arg(aWas);
    };
    std::vector<TFremdFlug> fluege;
    for (int r = 2; r <= aBlatt.LetzteZeile(); ++r) {
        const TXlsZelle& datum = aBlatt.Zelle(r, 1);
        TFremdFlug f;
        // Zeile is the sheet's own row number, so messages point to the row the user sees.
        f.Zeile = r;
        // An empty date cell, or the number 0 below, skips the row silently, without an entry in
        // aUebersprungen.
        if (datum.IsLeer())
            continue;
        if (datum.Art == TXlsZelle::TArt::Datum) {
            // Only the date part is kept; a time stored in the date cell is dropped.
            f.Datum = std::floor(datum.Datum);
        } else if (datum.Art == TXlsZelle::TArt::Zahl) {
            if (datum.Zahl == 0)
                continue;
            // A non-finite number becomes day 0, which is then left to IstImportTag.
            f.Datum = std::isfinite(datum.Zahl) ? std::floor(datum.Zahl) : 0;
        }
        // A text or time cell in the date column stops the reading of the whole sheet, not just
        // this row.
        if (datum.Art != TXlsZelle::TArt::Datum && datum.Art != TXlsZelle::TArt::Zahl)
            throw Fehler(r, 1, QStringLiteral("kein Datum"), datum);
        // A day no logbook holds is a damaged cell: the row is left out
        // before its other cells are read.
        if (!IstImportTag(f.Datum)) {
            ueberspringe(r, QStringLiteral("Datum außerhalb %1").arg(ImportJahreText()));
            continue;
        }
        const auto text = [&](int c) { return XlsText(aBlatt.Zelle(r, c)); };
        // The flight number is cut to seven characters and upper-cased before the "SIM" test, so
        // "sim" also marks a simulator.
        f.FlugNr = text(2).left(7).toUpper();
        f.Von = text(3);
        f.Ab = ZeitVon(aBlatt, r, 4);
        f.An = ZeitVon(aBlatt, r, 5);
        f.Nach = text(6);
        f.KZ = RemoveBlanks(text(7));
        // Only exactly "x" counts as a landing; "X" does not.
        if (text(8) == QLatin1String("x"))
            f.Gelandet = 1;
        const QString kapitaen = text(9);
        const QString copilot = text(10);
        f.Bemerkung = text(11);
        if (!kapitaen.isEmpty() && kapitaen != QLatin1String("N/A"))
            f.Bemerkung = QStringLiteral("CP: ") + kapitaen + Trenner + f.Bemerkung;
        // The copilot part is added after the captain's, so it ends up first. Captain A, copilot B
        // and comment C give "SFO/FO: B", Trenner, "CP: A", Trenner, "C".
        if (!copilot.isEmpty())
            f.Bemerkung = QStringLiteral("SFO/FO: ") + copilot + Trenner + f.Bemerkung;
        // The type is set before FremdFlugPruefen, so the home-base rule sees the simulator.
        if (f.FlugNr == QLatin1String("SIM"))
            f.Typ = 3;
        // A simulator at a place that is no code keeps its day at the home
        // base; a flight there is left out.
        QString ort;
        // The day already passed IstImportTag above, so a refusal here is for a place, and ort
        // then holds that place.
        if (FremdFlugPruefen(f, aOrteErsetzt, &ort) != TFremdMangel::Keiner) {
            ueberspringe(r, QStringLiteral("Ort %1 ist kein Flughafen-Code").arg(ImportAuszug(ort)));
            continue;
        }
        fluege.push_back(std::move(f));
    }
    return fluege;
}

QString XLSFluegeHinweis(const QString& aFile, const QStringList& aUebersprungen, int aOrteErsetzt)
{
    QString text = ImportZeilenHinweis(QStringLiteral("Nicht übernommen aus \"%1\":").arg(QFileInfo(aFile).fileName()),
                                       aUebersprungen, QStringLiteral("weitere Zeilen"));
    // The home-base line is added only when at least one place was replaced.
    if (aOrteErsetzt > 0)
        text += QLatin1Char('\n') + OrteNichtLesbar(aOrteErsetzt);
    return text;
}

std::vector<TFremdFlug> XLSFluegeLese(const QByteArray& aXls)
{
    // Reads without aUebersprungen or aOrteErsetzt, so the rows left out are not reported to the
    // caller.
    return XLSFluege(LeseXlsBlattAus(aXls, QStringLiteral("eine Tabelle von Flügen")));
}
