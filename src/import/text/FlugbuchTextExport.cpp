#include "FlugbuchTextExport.h"

#include "CommonUtils.h"
#include "DMPriv.h"
#include "DutyType.h"
#include "Flugbuchitem.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

// Written the same whatever the program's format settings say.
QString Datum(TDateTime aTag)
{
    return ToQDate(aTag).toString(QStringLiteral("dd.MM.yyyy"));
}

QString Uhrzeit(TDateTime aZeit)
{
    return ToQTime(RoundToSecond(aZeit)).toString(QStringLiteral("hh:mm:ss"));
}

const QChar Tab(QLatin1Char('\t'));

QString Feld(QString aText)
{
    for (QChar& c : aText)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return aText;
}

// A stored time as "hh:mm:ss"; empty when the column is empty.
QString Zeit(const QVariant& aWert)
{
    if (aWert.isNull() || tarv::db::ReadString(aWert).trimmed().isEmpty())
        return QString();
    return Uhrzeit(tarv::db::ReadTime(aWert));
}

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
    felder << Datum(z.Tag) << QString::number(z.Typ) << Feld(z.UmlNr);
    if (IsZeitTyp(z.Typ) && z.Flug) {
        const TFlugbuchitem& f = *z.Flug;
        felder << Feld(f.FlugNr()) << Feld(f.Von()) << Zeit(z.Ab) << Zeit(z.An) << Feld(z.Nach) << Feld(z.KZ)
               << (f.HatIstStart() ? Zeit(z.IstAb) : QString()) << (f.HatIstLandung() ? Zeit(z.IstAn) : QString())
               << (f.DH ? QStringLiteral("DH") : QString()) << (f.LVO ? QStringLiteral("LVO") : QString())
               << (f.Gelandet > 0 ? QString::number(f.Gelandet) : QString());
    } else if (const char* wort = Wort(z.Typ)) {
        felder << QString::fromLatin1(wort);
    }
    felder << QString::number(z.PIC) << Feld(z.Flug ? z.Flug->Bemerkung : QString());
    return felder.join(Tab);
}

void FlugbuchTextExport(const QString& aFile)
{
    const auto fehler = [&aFile](const QString& aUrsache) {
        return EInOutError(
            QStringLiteral("%1 kann nicht geschrieben werden: %2").arg(QFileInfo(aFile).fileName(), aUrsache));
    };
    QSaveFile f(aFile);
    if (!f.open(QIODevice::WriteOnly))
        throw fehler(f.errorString());
    const auto schreibe = [&](const QString& aZeile) {
        const QByteArray bytes = aZeile.toUtf8() + "\r\n";
        if (f.write(bytes) != bytes.size())
            throw fehler(f.errorString());
    };
    if (f.write("\xEF\xBB\xBF", 3) != 3)
        throw fehler(f.errorString());
    schreibe(FlugbuchTextKopf());
    ForEachFlugdat(RequireDataPriv(), [&](const TFlugdatZeile& z) { schreibe(FlugbuchTextZeile(z)); });
    if (!f.commit())
        throw fehler(f.errorString());
}
