/*
 * Builds the TAB-separated text of the logbook. FlugbuchTextKopf gives the header line and
 * FlugbuchTextZeile turns one stored row into one line. FlugbuchTextExport writes the byte-order
 * mark, the header and one line for each row that ForEachFlugdat delivers, all through a
 * QSaveFile. Dates and times use fixed patterns, and free text passes through ExportFeld, so no
 * field holds a TAB or a line break. The file is committed only after every line was written, and
 * a failed write or commit throws EInOutError.
 */
#include "FlugbuchTextExport.h"

#include "CommonUtils.h"
#include "DMPriv.h"
#include "DutyType.h"
#include "Flugbuchitem.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

// Written the same whatever the program's format settings say.
QString ExportDatum(TDateTime aTag)
{
    // The pattern gives a two-digit day and month and a four-digit year, separated by dots.
    return ToQDate(aTag).toString(QStringLiteral("dd.MM.yyyy"));
}

QString ExportUhrzeit(TDateTime aZeit)
{
    // The time is rounded before formatting because the pattern shows no fractions of a second.
    return ToQTime(RoundToSecond(aZeit)).toString(QStringLiteral("hh:mm:ss"));
}

const QChar ExportTab(QLatin1Char('\t'));

QString ExportFeld(QString aText)
{
    // TAB, CR and LF are each replaced in place by a blank, so "a\tb" becomes "a b". aText is a
    // by-value copy, so the caller's string keeps its characters.
    for (QChar& c : aText)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return aText;
}

// A stored time as "hh:mm:ss"; empty when the column is empty.
QString ExportZeit(const QVariant& aWert)
{
    // The string form is checked first, so a null or blank-only value gives an empty field instead
    // of whatever ReadTime would make of it.
    if (aWert.isNull() || tarv::db::ReadString(aWert).trimmed().isEmpty())
        return QString();
    return ExportUhrzeit(tarv::db::ReadTime(aWert));
}

// Gives the export word for the day types listed here and nullptr for any other type. A row of
// another type that also fails the time branch then gets no word field.
const char* Wort(int aTyp)
{
    switch (aTyp) {
        case DutyType::Urlaub:
            return "Urlaub";
        case DutyType::Off:
            return "OFF";
        case DutyType::Teilzeit:
            return "Teilzeit";
        case DutyType::Krank:
            return "Krank";
        case DutyType::UnbezUrlaub:
            return "UBUrlaub";
        case DutyType::Sonderurlaub:
            return "Sond.Urlaub";
        case DutyType::Ortstag:
            return "frei";
        default:
            return nullptr;
    }
}

}  // namespace

QString FlugbuchTextKopf()
{
    return QStringLiteral(
        "Datum\tTyp\tUmlNr\tFlugNr\tVon\tPlanAB\tPlanAN\tNach\tKZ\tAB\tAN\tDH\tLVO\tgelandet\tPIC\t"
        "Bemerkung");
}

QString FlugbuchTextZeile(const TFlugdatZeile& z)
{
    QStringList felder;
    felder << ExportDatum(z.Tag) << QString::number(z.Typ) << ExportFeld(z.UmlNr);
    // Times are written only for a time type that has a flight. Planned times come from the row,
    // actual times only when the flight has them, DH and LVO appear as literal words, and landings
    // are written only when positive.
    if (IsZeitTyp(z.Typ) && z.Flug) {
        const TFlugbuchitem& f = *z.Flug;
        felder << ExportFeld(f.FlugNr()) << ExportFeld(f.Von()) << ExportZeit(z.Ab) << ExportZeit(z.An)
               << ExportFeld(z.Nach) << ExportFeld(z.KZ) << (f.HatIstStart() ? ExportZeit(z.IstAb) : QString())
               << (f.HatIstLandung() ? ExportZeit(z.IstAn) : QString()) << (f.DH ? QStringLiteral("DH") : QString())
               << (f.LVO ? QStringLiteral("LVO") : QString())
               << (f.Gelandet > 0 ? QString::number(f.Gelandet) : QString());
    } else if (const char* wort = Wort(z.Typ)) {
        // The word takes the fourth field, where flight lines hold FlugNr, and PIC and the comment
        // follow it directly.
        felder << QString::fromLatin1(wort);
    }
    // PIC is always written as a number. The comment comes from the flight and is empty when the
    // row has none.
    felder << QString::number(z.PIC) << ExportFeld(z.Flug ? z.Flug->Bemerkung : QString());
    return felder.join(ExportTab);
}

void FlugbuchTextExport(const QString& aFile)
{
    // The error names only the file name, without its directory, followed by the cause.
    const auto fehler = [&aFile](const QString& aUrsache) {
        return EInOutError(
            QStringLiteral("%1 kann nicht geschrieben werden: %2").arg(QFileInfo(aFile).fileName(), aUrsache));
    };
    // QSaveFile writes to a temporary file and renames it on commit. Leaving by an exception
    // before commit discards the temporary file, and the destination stays as it was.
    QSaveFile f(aFile);
    if (!f.open(QIODevice::WriteOnly))
        throw fehler(f.errorString());
    const auto schreibe = [&](const QString& aZeile) {
        // Each line is encoded as UTF-8 and gets CR LF appended. A short write counts as a
        // failure.
        const QByteArray bytes = aZeile.toUtf8() + "\r\n";
        if (f.write(bytes) != bytes.size())
            throw fehler(f.errorString());
    };
    // Writes the three bytes of the UTF-8 byte-order mark before the header.
    if (f.write("\xEF\xBB\xBF", 3) != 3)
        throw fehler(f.errorString());
    schreibe(FlugbuchTextKopf());
    // Rows are written in the order ForEachFlugdat delivers them. An exception from it or from
    // schreibe leaves before commit.
    ForEachFlugdat(RequireDataPriv(), [&](const TFlugdatZeile& z) { schreibe(FlugbuchTextZeile(z)); });
    if (!f.commit())
        throw fehler(f.errorString());
}
