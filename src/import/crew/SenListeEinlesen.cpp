#include "SenListeEinlesen.h"

#include "CommonUtils.h"
#include "Datumsbereich.h"
#include "ImpFlug.h"
#include "ImportText.h"
#include "Importer.h"
#include "InstallPoint.h"

#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <optional>

namespace {

// Field n (from 1) of a record, trimmed; empty when the record is shorter.
QString Feld(const QStringList& aFelder, int n)
{
    return n <= aFelder.size() ? aFelder[n - 1].trimmed() : QString();
}

// The year of a date text "dd.mm.<year>" when it is a whole number of any
// length but two (two digits are read by SenDatum's pivot); none otherwise.
std::optional<qint64> GanzesJahr(const QString& aText)
{
    const QString t = aText.trimmed();
    if (t.size() < 7 || t.size() - 6 == 2)
        return std::nullopt;
    bool ok = false;
    const qint64 jahr = t.mid(6).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return jahr;
}

// The dates of a record in the order they are set: the first that cannot be
// read leaves it and the ones after it unset. A date outside the years a
// logbook holds (IstImportTag) is refused with aFehler.
void SetzeDaten(std::initializer_list<std::pair<QString, TDateTime*>> aDaten,
                const std::function<EImportError(const QString&)>& aFehler)
{
    bool weiter = true;
    for (const auto& [text, ziel] : aDaten) {
        *ziel = 0;
        if (!weiter)
            continue;
        const std::optional<qint64> jahr = GanzesJahr(text);
        const bool gelesen = SenDatum(text, *ziel);
        const bool ausserhalb = gelesen ? !IstImportTag(*ziel)
                                        : jahr && !IstImportJahr(static_cast<int>(std::clamp<qint64>(*jahr, 0, 99999)));
        if (ausserhalb)
            throw aFehler(
                QStringLiteral("Das Datum %1 liegt nicht %2.").arg(ImportAuszug(text), ImportJahreZwischen()));
        if (!gelesen) {
            *ziel = 0;
            weiter = false;
        }
    }
}

// The fields a record of each layout has, at least (cockpit and cabin ten,
// CLH thirteen): a shorter one has lost a field and the rest are shifted.
int SenFelder(TSenListe aListe)
{
    return aListe == TSenListe::CLH ? 13 : 10;
}

// A staff number of the lists: letters and digits, at least one digit
// ("123456", "C123"); a function code ("CP") or a date is none.
bool IstSenPersonalnummer(const QString& aText)
{
    bool ziffer = false;
    for (QChar c : aText) {
        if (IstAsciiZiffer(c))
            ziffer = true;
        else if (!IstAsciiBuchstabe(c))
            return false;
    }
    return ziffer;
}

}  // namespace

bool SenDatum(const QString& aText, TDateTime& aDatum)
{
    const QString t = aText.trimmed();
    if (t.size() < 8)
        return false;
    bool okT = false, okM = false, okJ = false;
    const int tag = t.mid(0, 2).toInt(&okT);
    const int monat = t.mid(3, 2).toInt(&okM);
    // "yy" by the pivot (00-40 the 2000s, 41-99 the 1900s), "yyyy" whole.
    const QString jahrText = t.mid(6);
    const bool ziffern = std::all_of(jahrText.begin(), jahrText.end(), [](QChar c) { return IstAsciiZiffer(c); });
    if (!ziffern || (jahrText.size() != 2 && jahrText.size() != 4))
        return false;
    const int jj = jahrText.toInt(&okJ);
    if (!okT || !okM || !okJ)
        return false;
    const int jahr = jahrText.size() == 4 ? jj : jj <= 40 ? 2000 + jj : 1900 + jj;
    return TryEncodeDate(jahr, monat, tag, aDatum);
}

QList<TDataCrew::TSenRow> SenListeLese(TSenListe aListe, const QString& aText)
{
    const QChar trenner = aListe == TSenListe::CLH ? QLatin1Char(',') : QLatin1Char(';');
    // The CLH master data begin after their header record.
    bool imKopf = aListe == TSenListe::CLH;
    QList<TDataCrew::TSenRow> rows;
    const QStringList zeilen = ImportZeilen(aText);
    for (int i = 0; i < zeilen.size(); ++i) {
        const QString& zeile = zeilen[i];
        if (zeile.left(10).trimmed().isEmpty())
            continue;
        if (imKopf) {
            imKopf = !zeile.startsWith(QLatin1String("ID"));
            continue;
        }
        const auto fehler = [&](const QString& aGrund) {
            // The line stands on a line of its own, cut and cleaned as every
            // reader quotes a damaged text, without the quotes; not when the
            // cause quotes it already (a line without separators is its first field).
            const QString auszug = ImportAuszug(zeile);
            if (aGrund.contains(ImportAuszug(zeile.trimmed())))
                return EImportError(QStringLiteral("Zeile %1: %2").arg(i + 1).arg(aGrund));
            return EImportError(
                QStringLiteral("Zeile %1: %2\n%3").arg(i + 1).arg(aGrund, auszug.mid(1, auszug.size() - 2)));
        };
        const QStringList f = zeile.split(trenner);
        TDataCrew::TSenRow r;
        bool ok = false;
        r.SenRang = Feld(f, 1).toInt(&ok);
        if (!ok)
            throw fehler(
                QStringLiteral("Die Senioritätsnummer %1 ist keine ganze Zahl.").arg(ImportAuszug(Feld(f, 1))));
        // The sign tells the lists apart when stored (the cabin's ranks are kept
        // negative): a negative number in a seniority list would land in the other.
        if (r.SenRang < 0 && aListe != TSenListe::CLH)
            throw fehler(QStringLiteral("Die Senioritätsnummer %1 ist negativ.").arg(ImportAuszug(Feld(f, 1))));
        QString geburtstag, sen1, sen2;
        switch (aListe) {
            case TSenListe::Cockpit:
                r.Name = Feld(f, 2).toUpper();
                r.Vorname = Feld(f, 3).toUpper();
                r.PkNr = Feld(f, 4);
                geburtstag = Feld(f, 5);
                sen1 = Feld(f, 6);
                sen2 = Feld(f, 7);
                r.Firma = Feld(f, 8);
                r.Flotte = Feld(f, 9);
                r.Fkt = Feld(f, 10);
                if (r.Firma.isEmpty())
                    r.Firma = QStringLiteral("LH");
                SetzeDaten({{geburtstag, &r.Geburtstag}, {sen1, &r.SenDatum1}, {sen2, &r.SenDatum2}}, fehler);
                break;
            case TSenListe::Kabine:
                r.SenRang = -r.SenRang;
                r.Name = Feld(f, 2).toUpper();
                r.Vorname = Feld(f, 3).toUpper();
                r.PkNr = Feld(f, 4);
                r.Firma = Feld(f, 5);
                geburtstag = Feld(f, 6);
                sen1 = Feld(f, 7);
                r.Kurs = Feld(f, 8);
                r.Fkt = Feld(f, 9);
                r.Flotte = Feld(f, 10);
                if (r.Flotte.contains(QLatin1String("PUR")))
                    r.Fkt = QStringLiteral("PUR");
                if (r.Flotte.contains(QLatin1String("FB")))
                    r.Fkt += QStringLiteral("FB");
                SetzeDaten({{geburtstag, &r.Geburtstag}, {sen1, &r.SenDatum1}}, fehler);
                break;
            case TSenListe::CLH:
                r.Name = Feld(f, 3);
                r.Vorname = Feld(f, 4);
                r.Fkt = Feld(f, 7);
                r.Flotte = Feld(f, 8);
                r.PkNr = Feld(f, 9);
                geburtstag = Feld(f, 12);
                r.Firma = Feld(f, 13);
                if (r.Firma.isEmpty())
                    r.Firma = QStringLiteral("CLH");
                SetzeDaten({{geburtstag, &r.Geburtstag}}, fehler);
                break;
        }
        r.PkNr = UpperAscii(r.PkNr);
        if (r.PkNr.isEmpty())
            throw fehler(QStringLiteral("Die Personalnummer fehlt."));
        if (f.size() < SenFelder(aListe))
            throw fehler(
                QStringLiteral("Die Zeile hat %1 Felder statt mindestens %2.").arg(f.size()).arg(SenFelder(aListe)));
        for (const QString& feld : f)
            if (HatSteuerzeichen(feld.trimmed()))
                throw fehler(QStringLiteral("Die Zeile enthält Steuerzeichen."));
        if (!IstSenPersonalnummer(r.PkNr))
            throw fehler(QStringLiteral("%1 ist keine Personalnummer.").arg(ImportAuszug(r.PkNr)));
        rows << r;
    }
    return rows;
}

void SenListeEinlesen(TSenListe aListe, const QString& aFile)
{
    const QList<TDataCrew::TSenRow> rows = [&] {
        try {
            return SenListeLese(aListe, ImportText(LeseImportDatei(aFile)));
        } catch (const EImportError& e) {
            throw EImportError(QStringLiteral("Die Datei \"%1\", ").arg(QFileInfo(aFile).fileName()) + e.Message());
        }
    }();
    // Storing clears the stored list of that kind: a file without a single
    // row (an empty or foreign file) would leave it empty.
    if (rows.isEmpty())
        throw NichtsErkannt(aFile, aListe == TSenListe::CLH       ? QStringLiteral("keine Stammdaten der CLH (nach der "
                                                                                         "Kopfzeile \"ID\")")
                                   : aListe == TSenListe::Cockpit ? QStringLiteral("keine Senioritätsliste Cockpit")
                                                                  : QStringLiteral("keine Senioritätsliste Kabine"));
    RequireInstalled(DataCrew != nullptr, "DataCrew");
    DataCrew->SaveSenListe(aListe, rows);
}

void SenListeCOCEinlesen(const QString& aFile)
{
    SenListeEinlesen(TSenListe::Cockpit, aFile);
}

void SenListeCABEinlesen(const QString& aFile)
{
    SenListeEinlesen(TSenListe::Kabine, aFile);
}

void StammdatenCLHEinlesen(const QString& aFile)
{
    SenListeEinlesen(TSenListe::CLH, aFile);
}
