#include "BuchungEinlesen.h"

#include "CommonMyDateUtils.h"
#include "CommonUtils.h"
#include "DMPriv.h"
#include "Flugbuchitem.h"
#include "Importer.h"

#include <QFile>
#include <QStringConverter>
#include <limits>
#include <optional>

namespace {

// The next blank-separated token of aRest; aRest keeps what follows, trimmed.
QString NextToken(QString& aRest)
{
    aRest = aRest.trimmed();
    qsizetype p = 0;
    while (p < aRest.size() && !aRest[p].isSpace())
        ++p;
    const QString token = aRest.left(p);
    aRest = aRest.mid(p).trimmed();
    return token;
}

// A figure of the printout ("008" is 8); 0 for anything that is no number.
int Zahl(const QString& aText)
{
    return StrToIntDef(aText.trimmed(), 0);
}

// A count of line aZeile (from 0) of file aName: a figure below 0 is no
// count of seats or passengers, and refuses the printout naming file and line.
int Anzahl(const QString& aText, qsizetype aZeile, const QString& aName)
{
    const int n = Zahl(aText);
    if (n < 0)
        throw ZeilenFehler(aName, aZeile + 1, QStringLiteral("Die Anzahl %1 ist kleiner als 0").arg(aText.trimmed()));
    return n;
}

// Sums stay within the figures' range, whatever a file holds.
int Plus(int a, int b)
{
    const qint64 s = static_cast<qint64>(a) + b;
    if (s > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (s < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(s);
}

// The digits right before position aPos (blanks between them and aPos skipped).
int ZahlVor(const QString& aText, qsizetype aPos)
{
    qsizetype ende = aPos;
    while (ende > 0 && aText[ende - 1] == QLatin1Char(' '))
        --ende;
    qsizetype anfang = ende;
    while (anfang > 0 && aText[anfang - 1] >= QLatin1Char('0') && aText[anfang - 1] <= QLatin1Char('9'))
        --anfang;
    return Zahl(aText.mid(anfang, ende - anfang));
}

const QLatin1String KlassenBuchstaben("FCEM");

TBuchungClass* Kabine(TBuchung& aBuchung, int aNr)
{
    switch (aNr) {
        case 0:
            return aBuchung.FirstClass();
        case 1:
            return aBuchung.ComfortClass();
        case 2:
            return aBuchung.PrimEcoClass();
        default:
            return aBuchung.EcoClass();
    }
}

// The cabin class of a booking-class letter; nullptr for a letter of none.
TBuchungClass* KabineVon(TBuchung& aBuchung, QChar aLetter)
{
    if (aLetter.isNull())
        return nullptr;
    if (aLetter == QLatin1Char('F'))
        return aBuchung.FirstClass();
    if (QLatin1String("CDIJPRZ").contains(aLetter))
        return aBuchung.ComfortClass();
    if (QLatin1String("EGN").contains(aLetter))
        return aBuchung.PrimEcoClass();
    if (QLatin1String("BHKLMQSTUVWXY").contains(aLetter))
        return aBuchung.EcoClass();
    return nullptr;
}

bool IstKopf(const QString& aZeile)
{
    if (aZeile.startsWith(QLatin1String("BOP")))
        return !aZeile.startsWith(QLatin1String("BOP END"));
    return aZeile.startsWith(QLatin1String("BO ")) && !aZeile.startsWith(QLatin1String("BO END"));
}

// "BO[P] <flight number>/<date>/<departure>...".
void Kopf(const QString& aZeile, TBuchungsDruck& aDruck, TDateTime aRefDate)
{
    QString rest = aZeile;
    NextToken(rest);
    aDruck.FlugNr = UpperAscii(RemoveBlanks(FetchToken(rest, QLatin1Char('/')).trimmed()));
    aDruck.Datum = ParseDate(FetchToken(rest, QLatin1Char('/')), aRefDate);
    aDruck.Von = NextToken(rest).left(3);
}

// The header of line aNr (from 0) of file aName; a date that is no day names both.
void KopfZeile(const QString& aZeile, qsizetype aNr, const QString& aName, TBuchungsDruck& aDruck, TDateTime aRefDate)
{
    try {
        Kopf(aZeile, aDruck, aRefDate);
    } catch (const EConvertError& e) {
        throw ZeilenFehler(aName, aNr + 1, e.Message());
    }
}

// Seats per cabin on the second line after the header ("CFG 8F(8) 30C(30)
// 250M(250)"), booked passengers as running totals on the "T/B" lines.
void LeseBO(const QStringList& aZeilen, qsizetype aAb, TDateTime aRefDate, const QString& aName, TBuchungsDruck& aDruck)
{
    TBuchung& b = *aDruck.Buchung;
    int summe[4] = {0, 0, 0, 0};
    for (qsizetype i = aAb; i < aZeilen.size(); ++i) {
        const QString zeile = aZeilen[i].trimmed();
        if (IstKopf(zeile)) {
            // A later header starts the printout again: it counts once.
            if (i > aAb)
                break;
            KopfZeile(zeile, i, aName, aDruck, aRefDate);
            i += 2;
            if (i >= aZeilen.size())
                break;
            QString rest = aZeilen[i].trimmed();
            NextToken(rest);
            for (int k = 0; k < 4; ++k) {
                const qsizetype p = rest.indexOf(KlassenBuchstaben[k]);
                if (p < 0)
                    continue;
                Kabine(b, k)->SetTotal(Anzahl(rest.left(p), i, aName));
                const qsizetype zu = rest.indexOf(QLatin1Char(')'), p);
                rest = rest.mid(zu >= 0 ? zu + 1 : p + 1);
            }
        } else if (zeile.startsWith(QLatin1String("T/B"))) {
            QString rest = zeile;
            NextToken(rest);
            for (int k = 0; k < 4; ++k) {
                const qsizetype p = rest.indexOf(KlassenBuchstaben[k]);
                if (p >= 0)
                    summe[k] = Plus(summe[k], ZahlVor(rest, p));
            }
            for (int k = 0; k < 4; ++k)
                Kabine(b, k)->SetBooked(summe[k]);
        }
    }
    qint64 gebucht = 0;
    for (int s : summe)
        gebucht += s;
    aDruck.Gelesen = gebucht > 0;
}

// One row per booking class inside the section that a line beginning with
// "BKD" opens: class letter and one more column (or, continuing the class of
// the row before, one token of two or more characters), booked, one column,
// total. A row that ends after its total, an empty line and a header close
// the section. The line after "TTL PER LEG" holds the leg's totals.
void LeseBOP(const QStringList& aZeilen, qsizetype aAb, TDateTime aRefDate, const QString& aName,
             TBuchungsDruck& aDruck)
{
    TBuchung& b = *aDruck.Buchung;
    bool offen = false;
    QChar klasse;
    for (qsizetype i = aAb; i < aZeilen.size(); ++i) {
        const QString zeile = aZeilen[i].trimmed();
        if (IstKopf(zeile)) {
            // A later header starts the printout again: it counts once.
            if (i > aAb)
                break;
            KopfZeile(zeile, i, aName, aDruck, aRefDate);
            offen = false;
            continue;
        }
        QString rest = zeile;
        if (offen && !zeile.isEmpty()) {
            const QString erstes = NextToken(rest);
            if (erstes.size() == 1) {
                NextToken(rest);
                klasse = erstes[0].toUpper();
            }
            const int gebucht = Anzahl(NextToken(rest), i, aName);
            NextToken(rest);
            const int gesamt = Anzahl(NextToken(rest), i, aName);
            if (TBuchungClass* c = KabineVon(b, klasse)) {
                // The figure is the total of its row: each row adds its own,
                // also the first of a class (whose booked count would
                // otherwise become its total too).
                const int total = Plus(c->Total(), gesamt);
                c->SetBooked(Plus(c->Booked(), gebucht));
                c->SetTotal(total);
            }
        }
        if (offen && rest.isEmpty())
            offen = false;
        if (rest.startsWith(QLatin1String("BKD")))
            offen = true;
        if (rest.contains(QLatin1String("TTL PER LEG")))
            ++i;
    }
    aDruck.Gelesen = true;
}

}  // namespace

QStringList BuchungZeilen(const QByteArray& aBytes)
{
    QString text;
    const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(aBytes);
    if (bom && *bom != QStringConverter::Utf8) {
        QStringDecoder decoder(*bom);
        text = decoder.decode(aBytes);
    } else {
        text = DecodeUtf8Or1252(aBytes);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

TBuchungsDruck BuchungLesen(const QByteArray& aBytes, TDateTime aRefDate, const QString& aName)
{
    TBuchungsDruck druck;
    const QStringList zeilen = BuchungZeilen(aBytes);
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        const QString zeile = zeilen[i].trimmed();
        if (zeile.startsWith(QLatin1String("BOP")) && !zeile.startsWith(QLatin1String("BOP END"))) {
            druck.Layout = TBuchungsDruck::BOP;
            LeseBOP(zeilen, i, aRefDate, aName, druck);
            break;
        }
        if (zeile.startsWith(QLatin1String("BO ")) && !zeile.startsWith(QLatin1String("BO END"))) {
            druck.Layout = TBuchungsDruck::BO;
            LeseBO(zeilen, i, aRefDate, aName, druck);
            break;
        }
    }
    return druck;
}

bool BuchungSpeichern(const TBuchungsDruck& aDruck)
{
    if (aDruck.Datum <= 0 || aDruck.FlugNr.isEmpty())
        return false;
    TDataPriv& priv = RequireDataPriv();
    const std::unique_ptr<TFlugbuchitem> flug = priv.LoadFlug(aDruck.Datum, aDruck.FlugNr, aDruck.Von);
    if (!flug)
        return false;
    flug->SetBuchung(aDruck.Buchung->RawData());
    return priv.SaveFlug(flug.get());
}

bool BuchungEinlesen(const QString& aFile, TDateTime aRefDate)
{
    QFile file(aFile);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(aFile, file.errorString()));
    const TBuchungsDruck druck = BuchungLesen(file.readAll(), aRefDate, aFile);
    if (druck.Layout == TBuchungsDruck::Keins)
        throw NichtsErkannt(aFile, QStringLiteral("keinen Buchungsdruck (Kopfzeile \"BO\" oder \"BOP\")"));
    if (druck.Gelesen)
        BuchungSpeichern(druck);
    return druck.Gelesen;
}
