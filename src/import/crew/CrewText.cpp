/*
 * Reads flight crew lists from text into a TImportResult: file bytes are decoded, split into lines
 * and passed to one of three line readers (column layout, table layout, simulator). Each reader
 * holds the crew being built in a unique_ptr. A header line hands that crew to aResult.Crews
 * through Abschliessen, and NeueCrew starts the next one. NeueCrew returns null when the header
 * lacks a flight number or a readable date, so members up to the next header are dropped. The
 * table-layout reader collects flight fields and one pending member across t, r and f lines, and
 * stores them when the next row, table or the end arrives.
 */
#include "CrewText.h"

#include "CommonExceptions.h"
#include "CommonMyDateUtils.h"
#include "CommonUtils.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>

namespace {

// A line with a tab anywhere in it is split at tabs; otherwise it is split at spaces or read by
// fixed columns.
const QChar CrewTab = QLatin1Char('\t');

// The part of aText before the first aDelim; all of it without one.
QString CrewVor(const QString& aText, QChar aDelim)
{
    const qsizetype p = aText.indexOf(aDelim);
    return p < 0 ? aText : aText.left(p);
}

// The part before the first "-"; empty when there is none.
QString VorStrich(const QString& aText)
{
    const qsizetype p = aText.indexOf(QLatin1Char('-'));
    return p < 0 ? QString() : aText.left(p).trimmed();
}

// Characters aVon to aBis (1-based, both included) of a line, as far as it goes.
QString Spalte(const QString& aZeile, int aVon, int aBis)
{
    // mid stops at the line end, so a short line gives a shorter or empty piece; Spalte(r, 13, 15)
    // is r.mid(12, 3).
    return aZeile.mid(aVon - 1, aBis - aVon + 1);
}

// Splits at the first comma and trims both parts: "X, Y Z" gives Name "X" and VorName "Y Z".
// Without a comma the whole field is Name.
void NamenTeilen(const QString& aFeld, TImpCrewName& aName)
{
    const qsizetype p = aFeld.indexOf(QLatin1Char(','));
    aName.Name = (p < 0 ? aFeld : aFeld.left(p)).trimmed();
    aName.VorName = p < 0 ? QString() : aFeld.mid(p + 1).trimmed();
}

// The crew of a flight header; nullptr (and a skipped entry) without a flight
// number or a date.
std::unique_ptr<TImpCrew> NeueCrew(const QString& aFlugNr, TDateTime aDatum, const QString& aVon, const QString& aNach,
                                   TImportResult& aResult)
{
    if (aFlugNr.trimmed().isEmpty()) {
        aResult.Uebersprungen << QStringLiteral("ohne Flugnummer");
        return nullptr;
    }
    // CrewDatum returns 0 for an unreadable date, so such a header is counted as skipped instead
    // of raising.
    if (aDatum <= 0) {
        aResult.Uebersprungen << QStringLiteral("ohne Datum");
        return nullptr;
    }
    auto c = std::make_unique<TImpCrew>();
    c->SetFlugNr(aFlugNr.trimmed());
    c->SetVon(aVon.trimmed().toUpper());
    c->SetNach(aNach.trimmed().toUpper());
    c->Plan()->SetUTCStartdatum(aDatum);
    return c;
}

// Leaves aCrew null in every case, so the next header starts empty and a repeated call stores
// nothing twice.
void Abschliessen(std::unique_ptr<TImpCrew>& aCrew, TImportResult& aResult)
{
    if (aCrew)
        aResult.Crews.Add(std::move(aCrew));
    aCrew.reset();
}

}  // namespace

QString CrewTextDecode(const QByteArray& aBytes)
{
    return DecodeUtf8Or1252(aBytes);
}

QStringList CrewTextZeilen(const QString& aText)
{
    QStringList zeilen = aText.split(QLatin1Char('\n'));
    for (QString& z : zeilen)
        if (z.endsWith(QLatin1Char('\r')))
            z.chop(1);
    // Drops only a final empty line, the piece a closing line end leaves; empty lines inside the
    // text stay, and an empty text gives no lines.
    if (!zeilen.isEmpty() && zeilen.last().isEmpty())
        zeilen.removeLast();
    return zeilen;
}

TDateTime CrewDatum(const QString& aText, TDateTime aHeute)
{
    try {
        // Only EConvertError becomes 0; any other exception from ParseDate reaches the caller.
        return ParseDate(aText, aHeute);
    } catch (const EConvertError&) {
        return 0;  // a date the calendar does not have
    }
}

void CrewTextLesen(const QString& aText, TDateTime aHeute, TImportResult& aResult)
{
    const QStringList zeilen = CrewTextZeilen(aText);
    // The table layout is chosen only when the first line is exactly "BCRL"; any other text, an
    // empty one too, goes to the column reader.
    if (!zeilen.isEmpty() && zeilen.first() == QLatin1String("BCRL"))
        BCRLTextLesen(zeilen, aHeute, aResult);
    else
        BCILTextLesen(zeilen, aHeute, aResult);
}

void BCILTextLesen(const QStringList& aZeilen, TDateTime aHeute, TImportResult& aResult)
{
    std::unique_ptr<TImpCrew> crew;
    // Set by an FKT line and cleared by each header, so member lines count only between an FKT
    // line and the next BCIL line.
    bool mitglieder = false;
    for (const QString& zeile : aZeilen) {
        if (zeile.startsWith(QLatin1String("BCIL"))) {
            Abschliessen(crew, aResult);
            mitglieder = false;
            const QChar sep = zeile.contains(CrewTab) ? CrewTab : QLatin1Char(' ');
            QString s = zeile;
            FetchToken(s, sep);
            const QString nummer = FetchToken(s, QLatin1Char('/'));
            // The number ends one character before the first '-': in "X123 -1" the dash is at 5
            // and left(4) gives "X123". Without a dash, strich - 1 is -2 and is clamped to 0, so
            // the number is empty and the header is skipped.
            const qsizetype strich = nummer.indexOf(QLatin1Char('-'));
            const QString flugnr = RemoveBlanks(nummer.left(std::max<qsizetype>(0, strich - 1)).trimmed());
            const TDateTime datum = CrewDatum(FetchToken(s, sep), aHeute);
            s = s.trimmed();
            const QString route = RemoveBlanks(FetchToken(s, sep));
            FetchToken(s, QLatin1Char(':'));
            const QString geraet = FetchToken(s, sep).trimmed();
            // The departure is the route's first three characters and the arrival its columns 13
            // to 15.
            crew = NeueCrew(flugnr, datum, route.left(3), Spalte(route, 13, 15), aResult);
            if (crew) {
                crew->KopfVon = route;
                crew->KopfNach = geraet;
            }
            continue;
        }
        if (zeile.startsWith(QLatin1String("FKT"))) {
            mitglieder = true;
            continue;
        }
        if (!mitglieder || zeile.trimmed().isEmpty())
            continue;
        auto m = std::make_unique<TImpCrewName>();
        // QStringList::value gives empty text for a missing field, so a short tab line still fills
        // every member field.
        if (zeile.contains(CrewTab)) {
            const QStringList f = zeile.split(CrewTab);
            m->Fkt = f.value(0).trimmed();
            NamenTeilen(f.value(1), *m);
            m->id = f.value(2).trimmed();
            m->Von = VorStrich(f.value(3));
            m->Nach = VorStrich(f.value(4));
        } else {
            m->Fkt = Spalte(zeile, 1, 5).trimmed();
            NamenTeilen(Spalte(zeile, 8, 32).trimmed(), *m);
            m->id = Spalte(zeile, 34, 41).trimmed();
            m->Von = RemoveBlanks(Spalte(zeile, 45, 52).trimmed());
            m->Nach = RemoveBlanks(Spalte(zeile, 62, 69).trimmed());
        }
        // A member under a skipped header is parsed and then discarded.
        if (crew)
            crew->CrewName.push_back(std::move(m));
    }
    Abschliessen(crew, aResult);
}

void BCRLTextLesen(const QStringList& aZeilen, TDateTime aHeute, TImportResult& aResult)
{
    std::unique_ptr<TImpCrew> crew;
    QString tabelle;
    int zeilenNr = 0;
    // The flight of the FLIGHTDATA table.
    QString flugnr, von, nach, abZeit, anZeit, geraet;
    TDateTime datum = 0;
    TImpCrewName offen;

    const auto mitgliedAblegen = [&] {
        // A member is stored only if it has a name and a row number above 0; row 0 and a row
        // number that is not an integer are never stored. offen is cleared either way, so no field
        // carries into the next row.
        if (zeilenNr > 0 && crew && !offen.Name.isEmpty())
            crew->CrewName.push_back(std::make_unique<TImpCrewName>(offen));
        offen = TImpCrewName();
    };
    const auto flugAblegen = [&] {
        Abschliessen(crew, aResult);
        // Closes the crew of the previous FLIGHTDATA table, which its member tables filled. The
        // fields are then cleared, so a table missing field 1 or 2 is skipped rather than reusing
        // old values.
        crew = NeueCrew(flugnr, datum, von, nach, aResult);
        if (crew) {
            // With von "ABC", times "0810" and "1015" and nach "XYZ", this gives
            // "ABC0810-1015XYZ".
            crew->KopfVon = von + abZeit + QLatin1Char('-') + anZeit + nach;
            crew->KopfNach = geraet;
        }
        flugnr.clear();
        von.clear();
        nach.clear();
        abZeit.clear();
        anZeit.clear();
        geraet.clear();
        datum = 0;
    };

    for (const QString& roh : aZeilen.mid(1)) {
        const QString zeile = roh.trimmed();
        const QChar sep = zeile.contains(CrewTab) ? CrewTab : QLatin1Char(' ');
        QString rest = zeile;
        FetchToken(rest, sep);
        // The ending table is finished before tabelle is overwritten: FLIGHTDATA yields its crew,
        // and a member table yields its last pending row.
        if (zeile.startsWith(QLatin1Char('t'))) {
            if (tabelle == QLatin1String("FLIGHTDATA"))
                flugAblegen();
            else if (tabelle == QLatin1String("COCPIT") || tabelle == QLatin1String("CABIN"))
                mitgliedAblegen();
            tabelle = rest.trimmed();
            zeilenNr = 0;
        } else if (zeile.startsWith(QLatin1Char('r'))) {
            mitgliedAblegen();
            // A row number that is not numeric becomes 0, so the field lines of that row are
            // ignored.
            zeilenNr = StrToIntDef(rest.trimmed(), 0);
        } else if (zeile.startsWith(QLatin1Char('f')) && zeilenNr > 0) {
            const int feld = StrToIntDef(FetchToken(rest, sep).trimmed(), -1);
            const QString wert = rest;
            if (tabelle == QLatin1String("FLIGHTDATA")) {
                QString w = wert.trimmed();
                switch (feld) {
                    case 1:
                        flugnr = CrewVor(w, QLatin1Char(' '));
                        break;
                    case 2:
                        datum = CrewDatum(w, aHeute);
                        break;
                    case 3:
                    case 4: {
                        const QString code = FetchToken(w, QLatin1Char(' ')).trimmed();
                        const QString zeit = CrewVor(w, QLatin1Char('/')).trimmed();
                        (feld == 3 ? von : nach) = code;
                        (feld == 3 ? abZeit : anZeit) = zeit;
                        break;
                    }
                    case 5:
                        geraet = TextAfter(QStringLiteral(":"), w).trimmed();
                        break;
                    default:
                        break;
                }
            } else if (tabelle == QLatin1String("COCPIT")) {
                if (feld == 0)
                    offen.Fkt = wert.trimmed();
                else if (feld == 1)
                    NamenTeilen(wert, offen);
                else if (feld == 2)
                    offen.id = wert.trimmed();
            } else if (tabelle == QLatin1String("CABIN")) {
                int nr = 0;
                // A positive whole number in field 0 marks the member as "FB"; any other text is
                // kept as the function.
                if (feld == 0)
                    offen.Fkt = TryStrToInt(wert.trimmed(), nr) && nr > 0 ? QStringLiteral("FB") : wert.trimmed();
                else if (feld == 3)
                    NamenTeilen(wert, offen);
                else if (feld == 4)
                    offen.id = wert.trimmed();
                else if (feld == 9)
                    offen.Von = CrewVor(wert, QLatin1Char('-')).trimmed();
                else if (feld == 10)
                    offen.Nach = CrewVor(wert, QLatin1Char('-')).trimmed();
            }
        }
    }
    // The last table is finished as a 't' line would finish it, and then the crew is stored.
    if (tabelle == QLatin1String("FLIGHTDATA"))
        flugAblegen();
    else
        mitgliedAblegen();
    Abschliessen(crew, aResult);
}

void SimCrewLesen(const QString& aText, TDateTime aHeute, TImportResult& aResult)
{
    std::unique_ptr<TImpCrew> crew;
    for (const QString& roh : CrewTextZeilen(aText)) {
        const QString zeile = roh.trimmed();
        if (zeile.startsWith(QLatin1String("SIMCR"))) {
            Abschliessen(crew, aResult);
            QString s = zeile;
            FetchToken(s, CrewTab);
            const QString kopf = RemoveBlanks(FetchToken(s, QLatin1Char('_')));
            const QString tag = kopf.mid(3, 7);
            // A six-character tag abcdef is read as "ef.cd.ab"; a tag of any other length goes to
            // CrewDatum unchanged.
            const TDateTime datum =
                tag.size() == 6
                    ? CrewDatum(tag.mid(4, 2) + QLatin1Char('.') + tag.mid(2, 2) + QLatin1Char('.') + tag.left(2),
                                aHeute)
                    : CrewDatum(tag, aHeute);
            // The simulator name serves as the flight number, so a header without it is skipped.
            const QString sim = CrewVor(FetchToken(s, QLatin1Char('.')), QLatin1Char('_')).trimmed();
            crew = NeueCrew(sim, datum, QString(), QString(), aResult);
            if (crew) {
                crew->Simulator = true;
                crew->KopfVon = QStringLiteral("SIM");
                crew->KopfNach = sim;
            }
            continue;
        }
        if (!crew)
            continue;
        // The untrimmed line is split so that empty leading fields keep their positions; field 0
        // is not used.
        const QStringList f = roh.split(CrewTab);
        auto m = std::make_unique<TImpCrewName>();
        m->Fkt = f.value(1).trimmed();
        m->Platz = f.value(2).trimmed();
        NamenTeilen(f.value(3), *m);
        m->id = f.value(4).trimmed();
        // Every line after the header takes a position, an empty one too.
        crew->CrewName.push_back(std::move(m));
    }
    Abschliessen(crew, aResult);
}

QByteArray CrewDateiLesen(const QString& aFile)
{
    QFile f(aFile);
    if (!f.open(QIODevice::ReadOnly))
        throw EImportError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                               .arg(QFileInfo(aFile).fileName(), f.errorString()));
    const QByteArray bytes = f.readAll();
    // A read that fails partway raises as well, instead of yielding short data.
    if (f.error() != QFile::NoError)
        throw EImportError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                               .arg(QFileInfo(aFile).fileName(), f.errorString()));
    return bytes;
}

void CrewTextEinlesen(const QString& aFile, TDateTime aHeute, TImportResult& aResult)
{
    CrewTextLesen(CrewTextDecode(CrewDateiLesen(aFile)), aHeute, aResult);
}

void SimCrewEinlesen(const QString& aFile, TDateTime aHeute, TImportResult& aResult)
{
    SimCrewLesen(CrewTextDecode(CrewDateiLesen(aFile)), aHeute, aResult);
}
