#include "LLEGEinlesen.h"

#include "APILLEG.h"
#include "ApiZeit.h"
#include "CommonMyDateUtils.h"
#include "CommonUtils.h"
#include "DMPriv.h"
#include "ImpFlug.h"
#include "Importer.h"
#include "ModelProfil.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

// A time of day written "hh:mm" or "hhmm"; -1 when the text is no time.
// Midnight is a time like any other.
TDateTime LLEGZeit(const QString& aWert)
{
    QString t = aWert.trimmed();
    if (!t.contains(QLatin1Char(':')) && t.size() > 2)
        t.insert(2, QLatin1Char(':'));
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const QRegularExpressionMatch m = re.match(t);
    TDateTime v = -1;
    if (!m.hasMatch() || !TryEncodeTime(m.captured(1).toInt(), m.captured(2).toInt(), 0, 0, v))
        return -1;
    return v;
}

// A non-empty, readable time replaces aZiel; anything else leaves it.
void SetzeZeit(TDateTime& aZiel, const QString& aWert)
{
    const TDateTime t = LLEGZeit(aWert);
    if (t >= 0)
        aZiel = t;
}

// Cuts the text up to the first aTrenner off aText and returns it trimmed (all
// of the text when aTrenner does not occur).
QString Schnitt(QString& aText, QChar aTrenner)
{
    return FetchToken(aText, aTrenner).trimmed();
}

// Characters 3 to 5 of a registration (the cockpit form); the whole of it for
// the cabin of LH.
QString Kennzeichen(const QString& aWert)
{
    return IsLHKabine() ? aWert : aWert.mid(2, 3);
}

void Landung(TLLEG& r, const QString& aWert)
{
    if (aWert == QLatin1String("Y"))
        r.Gelandet = 1;
    else if (aWert == QLatin1String("N"))
        r.Gelandet = -1;
}

void Datum(TLLEG& r, const QString& aWert)
{
    r.Datum = ParseDate(aWert.left(9), 0);
    r.Tag = r.Datum != 0 ? DayOf(r.Datum) : 0;
}

// "OUT: hhmm OFF: hhmm ON: hhmm IN: hhmm ...": OUT and IN; aRest keeps what
// follows the IN time.
void OutIn(TLLEG& r, QString& aRest)
{
    FetchToken(aRest, QLatin1Char(':'));
    aRest = aRest.trimmed();
    const QString out = Schnitt(aRest, QLatin1Char('O'));
    for (int i = 0; i < 3; ++i)
        FetchToken(aRest, QLatin1Char(':'));
    aRest = aRest.trimmed();
    const QString in = Schnitt(aRest, QLatin1Char(' '));
    SetzeZeit(r.FlOUT, out);
    SetzeZeit(r.FlIN, in);
}

// Flight number, date and departure from a name "LLEG" + yymmdd + "_" +
// flight number + "_" + departure + "." + extension.
void AusDateiname(TLLEG& r, const QString& aFile)
{
    const QString name = QFileInfo(aFile).fileName();
    if (!name.startsWith(QLatin1String("LLEG"), Qt::CaseInsensitive))
        return;
    r.Datum = ParseDate(name.mid(8, 2) + QLatin1Char('.') + name.mid(6, 2) + QLatin1Char('.') + name.mid(4, 2), 0);
    QString rest = name;
    FetchToken(rest, QLatin1Char('_'));
    r.FlugNr = FetchToken(rest, QLatin1Char('_'));
    r.Von = FetchToken(rest, QLatin1Char('.'));
}

void KeyLayout(TLLEG& r, const QStringList& aZeilen)
{
    static const char* const keys[] = {
        "FLIGHT DATE", "AIRCRAFT REGISTRATION", "DEPARTURE AIRPORT", "OUT", "IN", "FLTLOG-OUT", "FLTLOG-IN", "LANDING",
        "LOW VIS"};
    for (qsizetype i = 0; i < aZeilen.size(); ++i) {
        QString zeile = UpperAscii(TrimControl(aZeilen[i]));
        for (int k = 0; k < static_cast<int>(std::size(keys)); ++k) {
            const QLatin1String key(keys[k]);
            if (!zeile.startsWith(key))
                continue;
            QString wert = zeile.mid(key.size()).trimmed();
            // A value may stand alone on the next line.
            if (wert.isEmpty() && i + 1 < aZeilen.size())
                wert = UpperAscii(TrimControl(aZeilen[i + 1]));
            zeile = wert;
            switch (k) {
                case 0:
                    Datum(r, wert);
                    break;
                case 1:
                    r.KZ = Kennzeichen(wert);
                    break;
                case 2:
                    r.Von = wert.left(5).trimmed();
                    break;
                case 3:
                case 5:
                    SetzeZeit(r.FlOUT, wert);
                    break;
                case 4:
                case 6:
                    SetzeZeit(r.FlIN, wert);
                    break;
                case 7:
                    Landung(r, wert);
                    break;
                case 8:
                    if (wert == QLatin1String("Y"))
                        r.LVO = true;
                    break;
            }
        }
    }
}

void DatalinkLayout(TLLEG& r, const QStringList& aZeilen)
{
    for (const QString& z : aZeilen) {
        QString s = TrimControl(z);
        if (s.startsWith(QLatin1String("FLIGHT NUMBER"))) {
            FetchToken(s, QLatin1Char(':'));
            s = s.trimmed();
            r.FlugNr = Schnitt(s, QLatin1Char('A'));
        } else if (s.startsWith(QLatin1String("FLIGHT DATE"))) {
            FetchToken(s, QLatin1Char(':'));
            s = s.trimmed();
            Datum(r, s);
            FetchToken(s, QLatin1Char(':'));
            r.KZ = Kennzeichen(s.trimmed());
        } else if (s.contains(QLatin1String("DEPARTURE AIRPORT"))) {
            FetchToken(s, QLatin1Char(':'));
            r.Von = s.trimmed().left(5).trimmed();
        } else if (s.startsWith(QLatin1String("OUT"))) {
            OutIn(r, s);
        }
        if (s.contains(QLatin1String("FLTLOG-OUT"))) {
            FetchToken(s, QLatin1Char(':'));
            const QString out = Schnitt(s, QLatin1Char('F'));
            FetchToken(s, QLatin1Char(':'));
            s = s.trimmed();
            const QString in = Schnitt(s, QLatin1Char(' '));
            SetzeZeit(r.FlOUT, out);
            SetzeZeit(r.FlIN, in);
        } else if (s.contains(QLatin1String("LANDING"))) {
            FetchToken(s, QLatin1Char(':'));
            const QString landung = Schnitt(s, QLatin1Char('L'));
            FetchToken(s, QLatin1Char(':'));
            s = s.trimmed();
            const QString lvo = Schnitt(s, QLatin1Char(' '));
            Landung(r, landung);
            if (lvo == QLatin1String("Y"))
                r.LVO = true;
        }
    }
}

void LLEGLayout(TLLEG& r, const QStringList& aZeilen)
{
    for (const QString& z : aZeilen) {
        QString s = TrimControl(z);
        if (s.startsWith(QLatin1String("LLEG"))) {
            FetchToken(s, QLatin1Char(' '));
            r.FlugNr = Schnitt(s, QLatin1Char('/'));
            bool ok = false;
            r.Tag = Schnitt(s, QLatin1Char(' ')).toInt(&ok);
            if (!ok)
                throw EConvertError(QStringLiteral("Der Tag des Berichts ist keine Zahl."));
        } else if (s.contains(QLatin1String("REGISTRATION"))) {
            FetchToken(s, QLatin1Char(':'));
            r.KZ = s.trimmed().mid(2, 3);
        } else if (s.contains(QLatin1String("DEPARTURE AIRPORT"))) {
            FetchToken(s, QLatin1Char(':'));
            r.Von = s.trimmed().left(3);
        } else if (s.startsWith(QLatin1String("OUT "))) {
            OutIn(r, s);
        }
        if (!s.contains(QLatin1String("F.LOG-OUT")))
            continue;
        QString v = TextAfter(QStringLiteral("F.LOG-OUT"), s);
        FetchToken(v, QLatin1Char(':'));
        v = v.trimmed();
        const QString out = Schnitt(v, QLatin1Char(' '));
        v = TextAfter(QStringLiteral("F.LOG-IN"), v);
        FetchToken(v, QLatin1Char(':'));
        v = v.trimmed();
        const QString in = Schnitt(v, QLatin1Char(' '));
        SetzeZeit(r.FlOUT, out);
        SetzeZeit(r.FlIN, in);
        v = TextAfter(QStringLiteral("LDG BY PIC"), v);
        FetchToken(v, QLatin1Char(':'));
        v = v.trimmed();
        if (v.startsWith(QLatin1Char('Y')))
            r.Landby = TLandby::PIC;
        else if (v.startsWith(QLatin1Char('N')))
            r.Landby = TLandby::FO;
        v = TextAfter(QStringLiteral("LVO"), v);
        FetchToken(v, QLatin1Char(':'));
        v = v.trimmed();
        if (!v.isEmpty())
            r.LVO = v.startsWith(QLatin1Char('Y'));
    }
}

// An ISO 8601 time of the API; none when the text is empty. A text that is
// no such time is refused naming the file aName and the field aFeld.
TDateTime JsonZeit(const QString& aIso, const QString& aName, const char* aFeld)
{
    if (aIso.trimmed().isEmpty())
        return -1;
    try {
        return ApiZeitUTC(aIso);
    } catch (const EImportError& e) {
        throw StellenFehler(aName, QStringLiteral("Feld \"%1\"").arg(QLatin1String(aFeld)), e.Message());
    }
}

void JsonLesen(TLLEG& r, const QByteArray& aBytes, const QString& aName)
{
    const std::unique_ptr<TAPILLEGClass> doc = LoadJsonRecordBytes<TAPILLEGClass>(aBytes, QFileInfo(aName).fileName());
    r.FlugNr = DesignatorToFlugNr(doc->flightDesignator);
    r.Von = doc->departureAirport;
    r.Datum = doc->flightDate.trimmed().isEmpty() ? 0 : DateOf(JsonZeit(doc->flightDate, aName, "flightDate"));
    r.Tag = r.Datum != 0 ? DayOf(r.Datum) : 0;
    r.KZ = doc->tailsign;
    r.LVO = doc->lowVisibilityApproach.contains(QLatin1String("true"));
    if (doc->landingPerformed.contains(QLatin1String("true")))
        r.Gelandet = 1;
    else if (doc->landingPerformed.contains(QLatin1String("false")))
        r.Gelandet = -1;
    const APILLEG::TEventsClass& e = doc->events;
    r.FlOUT = JsonZeit(e.aircraft.out, aName, "aircraft.out");
    r.FlIN = JsonZeit(e.aircraft.in, aName, "aircraft.in");
    // The crew's flight log overrides what the aircraft reported.
    if (!e.flightLog.out.trimmed().isEmpty())
        r.FlOUT = JsonZeit(e.flightLog.out, aName, "flightLog.out");
    if (!e.flightLog.in.trimmed().isEmpty())
        r.FlIN = JsonZeit(e.flightLog.in, aName, "flightLog.in");
}

QStringList Zeilen(const QByteArray& aBytes)
{
    QStringList zeilen = DecodeUtf8Or1252(aBytes).split(QLatin1Char('\n'));
    for (QString& z : zeilen)
        if (z.endsWith(QLatin1Char('\r')))
            z.chop(1);
    return zeilen;
}

}  // namespace

std::unique_ptr<TLLEG> LLEGLesen(const QString& aFile)
{
    QFile f(aFile);
    if (!f.open(QIODevice::ReadOnly))
        throw EImportError(
            QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(aFile, f.errorString()));
    return LLEGLesenDaten(f.readAll(), aFile);
}

std::unique_ptr<TLLEG> LLEGLesenDaten(const QByteArray& aBytes, const QString& aName)
{
    auto r = std::make_unique<TLLEG>();
    if (QFileInfo(aName).suffix().toLower() == QLatin1String("json")) {
        JsonLesen(*r, aBytes, aName);
        return r;
    }
    const QStringList zeilen = Zeilen(aBytes);
    const QString erste = zeilen.isEmpty() ? QString() : zeilen.first();
    try {
        AusDateiname(*r, aName);
        if (erste.startsWith(QLatin1String("LLEG"))) {
            LLEGLayout(*r, zeilen);
        } else {
            // The key and DATALINK layouts take the day from the name as well.
            r->Tag = r->Datum != 0 ? DayOf(r->Datum) : 0;
            if (erste.startsWith(QLatin1String("DATALINK")))
                DatalinkLayout(*r, zeilen);
            else
                KeyLayout(*r, zeilen);
        }
    } catch (const EConvertError&) {
        // A report that breaks a conversion names no flight: the record is
        // cleared and no flight takes it.
        r->Reset();
    }
    return r;
}

bool LLEGEinlesen(const QString& aFile)
{
    const std::unique_ptr<TLLEG> r = LLEGLesen(aFile);
    // A report names its flight and gives at least one of its values; an
    // empty or foreign file under a report's name gives neither.
    // (A crew-API document is known by its structure already.)
    const bool json = QFileInfo(aFile).suffix().toLower() == QLatin1String("json");
    const bool werte = r->FlOUT >= 0 || r->FlIN >= 0 || !r->KZ.trimmed().isEmpty() || r->Gelandet != 0 || r->LVO;
    if (!json && (!r->isOK() || !werte))
        throw NichtsErkannt(aFile, QStringLiteral("keinen Landebericht (LLEG) mit Flug und Zeiten"));
    if (!r->isOK())
        return false;
    return RequireDataPriv().LLEGInsFlugbuch(*r);
}
