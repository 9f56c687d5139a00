// The readers of text files: the first byte picks the reader, the rest is the
// file's bytes. A new text reader is one line in the table below, bytes in.

#include "BDFL.h"
#include "BuchungEinlesen.h"
#include "CrewText.h"
#include "Datumsbereich.h"
#include "FlottenEinlesen.h"
#include "Flugnummer.h"
#include "FuzzCrews.h"
#include "FuzzDienste.h"
#include "FuzzSupport.h"
#include "ImpCrewPruefen.h"
#include "ImpOFFBlock.h"
#include "ImportText.h"
#include "LLEGEinlesen.h"
#include "MdbDatei.h"
#include "Ortscode.h"
#include "Seams.h"
#include "SenListeEinlesen.h"
#include "WUKEinlesen.h"
#include "XLSFluege.h"
#include "XlsBlatt.h"

#include <algorithm>

namespace {

using tarv::fuzz::Expect;
using tarv::fuzz::ExpectCrews;

// Times of a landing report are a time of day (24:00 included) or none. (A day of the month the
// report gives is taken as it stands: a day the month lacks finds no flight.)
bool Zeit(TDateTime t)
{
    return t == -1 || (t >= 0 && t <= 1);
}

void Landebericht(const QByteArray& aBytes, const char* aName)
{
    const std::unique_ptr<TLLEG> r = LLEGLesenDaten(aBytes, QString::fromLatin1(aName));
    Expect(r != nullptr, "no record");
    Expect(Zeit(r->FlOUT) && Zeit(r->FlIN), "a landing report's time outside the day");
}

// The name gives flight number, date and departure where the text does not.
void LandeberichtBenannt(const QByteArray& aBytes)
{
    Landebericht(aBytes, "LLEG240515_LH400_FRA.txt");
}

void LandeberichtOhneName(const QByteArray& aBytes)
{
    Landebericht(aBytes, "bericht.txt");
}

void CrewText(const QByteArray& aBytes)
{
    TImportResult r;
    CrewTextLesen(CrewTextDecode(aBytes), tarv::Now(), r);
    ExpectCrews(r);
}

void SimCrew(const QByteArray& aBytes)
{
    TImportResult r;
    SimCrewLesen(CrewTextDecode(aBytes), tarv::Now(), r);
    ExpectCrews(r);
}

// A booking counts seats and passengers: none below 0.
void Buchung(const QByteArray& aBytes)
{
    const TBuchungsDruck d = BuchungLesen(aBytes, tarv::Now());
    Expect(d.Buchung != nullptr, "a booking printout without its booking");
    for (TBuchungClass* c :
         {d.Buchung->FirstClass(), d.Buchung->ComfortClass(), d.Buchung->PrimEcoClass(), d.Buchung->EcoClass()})
        Expect(c->Booked() >= 0 && c->Total() >= 0, "a count below 0");
}

// A duty the list hands on lies in a logbook year, a flight between two
// airport codes under a flight number; a declared period runs forwards.
void Dienstliste(const QByteArray& aBytes)
{
    TImportResult r;
    TBDFL::Lese(aBytes, r);
    Expect(!r.Zeitraum.Erklaert() || (IstImportTag(r.Zeitraum.Von) && r.Zeitraum.Bis >= r.Zeitraum.Von),
           "a period outside the logbook's years or backwards");
    for (const auto& f : r.Flights) {
        Expect(f && f->Typ != -1, "a refused duty in the result");
        Expect(IstImportTag(f->SchichtDatum()), "a duty outside the logbook's years");
        Expect(ImpFlugMangel(*f).isEmpty(), "a duty with an unreadable place or text");
        Expect(f->Typ != 1 || IstFlugNummer(f->FlugNr()), "a flight without flight number");
    }
    tarv::fuzz::ExpectGespeichert(r.Flights, r.Zeitraum);
}

void OffBlock(const QByteArray& aBytes)
{
    TImportResult r;
    TImpOFFBlock::Lese(aBytes, r);
}

// The workbooks come as the sheet their reader (tarvolin-xls, a process of its
// own) prints: the program reads that text.
void Wechselkurse(const QByteArray& aBytes)
{
    // A rate is more than none, its month one of the years readers take.
    for (const TWukKurs& k : WUKKurse(XlsBlattAusText(aBytes))) {
        Expect(k.InEuro > 0, "a rate of 0 or less");
        Expect(IstImportMonat(k.Jahr, k.Monat), "a month outside the years readers take");
    }
}

// Every row of a list is a person with a staff number of letters and digits
// (a digit among them) and names without control characters; cabin ranks are
// negative.
template <TSenListe L>
void SenListe(const QByteArray& aBytes)
{
    for (const auto& r : SenListeLese(L, ImportText(aBytes))) {
        Expect(!r.PkNr.isEmpty(), "a crew member without staff number");
        Expect(std::any_of(r.PkNr.cbegin(), r.PkNr.cend(), [](QChar c) { return c.isDigit(); }) &&
                   std::all_of(r.PkNr.cbegin(), r.PkNr.cend(),
                               [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); }),
               "a staff number that is none");
        for (const QString& t : {r.Name, r.Vorname, r.Fkt, r.Flotte, r.Firma, r.Kurs})
            Expect(!HatSteuerzeichen(t), "a control character in a crew member's data");
        Expect(L != TSenListe::Kabine || r.SenRang <= 0, "a cabin rank above 0");
    }
}

// Only German registrations with a start are stored, none ending before it starts.
void Flottenliste(const QByteArray& aBytes)
{
    for (const TAircraftPeriode& p : FlottenPerioden(XlsBlattAusText(aBytes), QStringLiteral("BOEING-737.XLS"))) {
        Expect(p.Tailsign.startsWith(QLatin1String("D-")), "a foreign registration stored");
        Expect(p.Von > 0, "a period without start");
    }
}

// A flight lies on a day readers take, at places of the rule, its times within
// the day.
void Flugliste(const QByteArray& aBytes)
{
    for (const TFremdFlug& f : XLSFluege(XlsBlattAusText(aBytes))) {
        Expect(IstImportTag(f.Datum), "a flight outside the days readers take");
        Expect((f.Von.isEmpty() || IstOrtCode(f.Von)) && (f.Nach.isEmpty() || IstOrtCode(f.Nach)),
               "a stored place outside the place rule");
        Expect(f.Ab >= 0 && f.Ab < 1 && f.An >= 0 && f.An < 1, "a time outside the day");
    }
}

// A table as mdb-export writes it, taken as a logbook of the LOG layout.
void AccessExport(const QByteArray& aBytes)
{
    TFremdDatenbank db;
    db.Tabellen = {QStringLiteral("LOG")};
    db.Zeilen.insert(QStringLiteral("LOG"), FremdCsvZeilen(aBytes));
    for (const TFremdFlug& f : FremdFluege(db)) {
        Expect(f.Datum >= 1 && f.Datum <= 73051, "a flight outside the logbook's days");
        Expect((f.Von.isEmpty() || IstOrtCode(f.Von)) && (f.Nach.isEmpty() || IstOrtCode(f.Nach)),
               "a place that is no airport code");
    }
}

const tarv::fuzz::TReader kReaders[] = {
    {"Landebericht", LandeberichtBenannt},
    {"Landebericht ohne Namen", LandeberichtOhneName},
    {"Crewliste Text", CrewText},
    {"Simulator-Crew", SimCrew},
    {"Buchung", Buchung},
    {"BDFL", Dienstliste},
    {"OFF-Block", OffBlock},
    {"Wechselkurse", Wechselkurse},
    {"Senioritätsliste Cockpit", SenListe<TSenListe::Cockpit>},
    {"Senioritätsliste Kabine", SenListe<TSenListe::Kabine>},
    {"Stammdaten CLH", SenListe<TSenListe::CLH>},
    {"Flottenliste", Flottenliste},
    {"Flugliste", Flugliste},
    {"Access-Export", AccessExport},
};

}  // namespace

TARV_FUZZ_READER_TABLE(kReaders, "LH")
