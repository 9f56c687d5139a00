/*
 * Evaluates one year of rotations for tax purposes. Auswerten first builds and writes the
 * commuting table, then builds the per-rotation and per-day per-diem tables and writes them, and
 * finally reports both file paths. A throw from a write stops the later steps. Each calculation
 * clears its tables and loads the year's rotations afresh. Both depend on the public settings
 * fields: year, additional place, distances, travel times and training flags.
 */
#include "SteuernViewModel.h"

#include "CommonUtils.h"
#include "DataRoot.h"
#include "DutyType.h"
#include "Flugbuchitem.h"
#include "ModelEinsatzplan.h"
#include "ModelProfil.h"
#include "ModelSchicht.h"
#include "ModelUmlauf.h"
#include "Seams.h"
#include "SpesenViewModel.h"
#include "Spesensatz.h"
#include "SteuerWorkbooks.h"

#include <QDir>
#include <cmath>

namespace {

// These duty types count as a trip to the place of work; SbRes counts here but not in the per
// diem.
bool InFahrten(int aTyp)
{
    using namespace DutyType;
    return aTyp == Flug || aTyp == Sim || aTyp == Emergency || aTyp == Dienstlich || aTyp == Medical || aTyp == SbRes ||
           aTyp == Ausbildung;
}

// Dienstlich counts only when the second argument is false. CalcSteuernPauschale passes
// DienstInPauschale, so with the default true, office duties are left out.
bool InPauschale(int aTyp, bool aDienstAusgelassen)
{
    using namespace DutyType;
    if (aTyp == Dienstlich)
        return !aDienstAusgelassen;
    return aTyp == Flug || aTyp == Sim || aTyp == Emergency || aTyp == Medical || aTyp == Ausbildung;
}

std::unique_ptr<TUmlaufList> UmlaeufeDesJahres(int aJahr)
{
    return TEinsatzplan::AlleEinsaetzeVonBis(EncodeDate(aJahr, 1, 1), EncodeDate(aJahr + 1, 1, 1));
}

// The duty code of the rotation: the flight number of its first shift's first leg.
QString Dienstcode(TUmlObj& aUml)
{
    TBaseSchicht* s = aUml.FirstSchicht();
    if (!s || !s->FirstFlug())
        return QString();
    return s->FirstFlug()->FlugNr().trimmed();
}

}  // namespace

void TSteuernViewModel::Reset()
{
    int y = 0, m = 0, d = 0;
    // Resets the year to the current year; the other values go back to zero or empty.
    DecodeDate(tarv::Today(), y, m, d);
    Jahr = y;
    TimeOrtBack = TimeHomeBack = TimeOrtHin = TimeHomeHin = 0;
    EMIsWeiterbildung = SimIsWeiterbildung = false;
    Ort.clear();
    WBSymbols.clear();
    KMOrt = KMHome = 0;
    DienstInPauschale = true;
}

QString TSteuernViewModel::TypText(int aTyp)
{
    switch (aTyp) {
        case DutyType::Flug:
            return QStringLiteral("Einsatz");
        case DutyType::Sim:
            return QStringLiteral("Sim");
        case DutyType::Emergency:
            return QStringLiteral("Emergency");
        case DutyType::Medical:
            return QStringLiteral("Medical");
        case DutyType::SbRes:
            return QStringLiteral("Stby/Res");
        default:
            return QStringLiteral("???");
    }
}

bool TSteuernViewModel::IsWeiterbildung(TUmlObj& aUml) const
{
    // Sim and Emergency count as training through their flags. Dienstlich counts only through a
    // code listed in WBSymbols.
    if (aUml.Typ == DutyType::Sim && SimIsWeiterbildung)
        return true;
    if (aUml.Typ == DutyType::Emergency && EMIsWeiterbildung)
        return true;
    if (aUml.Typ != DutyType::Dienstlich || WBSymbols.trimmed().isEmpty())
        return false;
    // Whole codes only: "S" is not a part of "SIM;EK".
    const QString code = Dienstcode(aUml);
    if (code.isEmpty())
        return false;
    // Codes are separated by ";" and compared trimmed and case-insensitively, so "SIM; ek" matches
    // the code "EK".
    for (const QString& s : WBSymbols.split(QLatin1Char(';')))
        if (s.trimmed().compare(code, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TSteuernViewModel::FahrtenFile() const
{
    // The year is part of the file name, so each year keeps its own workbook.
    return QDir(tarv::DataRoot()).filePath(QStringLiteral("fahrten") + QString::number(Jahr) + QStringLiteral(".xlsx"));
}

QString TSteuernViewModel::PauschaleFile() const
{
    return QDir(tarv::DataRoot())
        .filePath(QStringLiteral("pauschale") + QString::number(Jahr) + QStringLiteral(".xlsx"));
}

void TSteuernViewModel::CalcSteuernNS()
{
    // Ort is trimmed and upper-cased because it is compared with Nightstop() by exact equality
    // below.
    Ort = Ort.trimmed().toUpper();
    FFahrten.clear();
    std::unique_ptr<TUmlaufList> liste = UmlaeufeDesJahres(Jahr);
    for (TUmlObj* u : *liste) {
        if (!InFahrten(u->Typ))
            continue;
        TFahrtZeile z;
        z.Von = DateOf(u->Datum()->LTStartdatum());
        z.Bis = DateOf(u->Datum()->LTEnddatum());
        z.Typ = TypText(u->Typ);
        z.Tage = u->Einsatztage();
        const bool wb = IsWeiterbildung(*u);
        // A rotation counts either as a trip to the home base or as a training trip, never both.
        z.Ziel1 = wb ? 0 : 1;
        z.Bildung = wb ? 1 : 0;
        // Ziel2 counts shifts, not rotations: two shifts with their night stop at Ort give 2.
        if (!Ort.isEmpty())
            for (TBaseSchicht* s : *u->SchichtList())
                if (s->Nightstop() == Ort)
                    ++z.Ziel2;
        FFahrten.push_back(z);
    }
}

void TSteuernViewModel::CalcTage(TUmlObj& aUml, TEinsatzZeile& aEinsatz)
{
    // Only the days of the evaluated year: a rotation over New Year has its
    // days in the year each belongs to.
    const TDateTime erster = std::max(DateOf(aUml.Datum()->LTStartdatum()), EncodeDate(Jahr, 1, 1));
    const TDateTime letzter = std::min(DateOf(aUml.Datum()->LTEnddatum()), EncodeDate(Jahr, 12, 31));
    // Steps one day at a time; every day adds one detail row and one day to the rotation's Tage.
    for (TDateTime t = erster; t <= letzter; t += 1) {
        TDetailZeile d;
        d.UmlNr = aEinsatz.UmlNr;
        d.Datum = t;
        TDateTime dauer = 0;
        // The statutory rate uses the travel times from and to home, and the result is rounded to
        // cents.
        d.Pauschale = SpesenCent(CalcAbwesenheitsSpesen(&aUml, t, TAnreiseZeit(TimeHomeHin), TAbreiseZeit(TimeHomeBack),
                                                        dauer, d.Land, d.Ort));
        // The duration is in days. A duration of 0.5 gives 12 hours; the 1e-9 keeps a value a hair
        // below a whole hour from dropping to the hour before.
        d.Stunden = static_cast<int>(std::floor(dauer * 24 + 1e-9));
        d.Erhalten = SpesenCent(CalcSpesenTag(&aUml, false, t));
        // The sum is rounded again at each step so it matches the cent values in the detail rows.
        aEinsatz.Erhalten = SpesenCent(aEinsatz.Erhalten + d.Erhalten);
        ++aEinsatz.Tage;
        FDetail.push_back(d);
    }
}

void TSteuernViewModel::CalcSteuernPauschale()
{
    FEinsatz.clear();
    FDetail.clear();
    std::unique_ptr<TUmlaufList> liste = UmlaeufeDesJahres(Jahr);
    TProfilRestorer profil;
    for (TUmlObj* u : *liste) {
        if (!InPauschale(u->Typ, DienstInPauschale))
            continue;
        // The rates and rules of the airline flown for at the time.
        SelectProfil(u->Datum()->UTCStartdatum());
        TEinsatzZeile e;
        // The UTC start in "yyyymmddhh" is the rotation's key; every detail row of the rotation
        // carries it.
        e.UmlNr = FormatDateTime(QStringLiteral("yyyymmddhh"), u->Datum()->UTCStart());
        // The absence starts the home travel time before the local start and ends the home travel
        // time after the local end.
        const TDateTime ab = u->Datum()->LTStart() - TimeHomeHin;
        const TDateTime an = u->Datum()->LTEnde() + TimeHomeBack;
        e.Startdatum = DateOf(ab);
        e.Startzeit = TimeOf(ab);
        e.Enddatum = DateOf(an);
        e.Endzeit = TimeOf(an);
        e.Art = TypText(u->Typ);
        CalcTage(*u, e);
        FEinsatz.push_back(e);
    }
}

void TSteuernViewModel::SchreibeFahrten() const
{
    TSteuerWerte w;
    w.Jahr = Jahr;
    w.KMHome = KMHome;
    w.KMOrt = KMOrt;
    w.Homebase = AktHomebase;
    w.Ort = Ort;
    WriteFahrtenWorkbook(FahrtenFile(), w, FFahrten);
}

void TSteuernViewModel::SchreibePauschale() const
{
    WritePauschaleWorkbook(PauschaleFile(), Jahr, FEinsatz, FDetail);
}

void TSteuernViewModel::Auswerten()
{
    CalcSteuernNS();
    SchreibeFahrten();
    CalcSteuernPauschale();
    SchreibePauschale();
    // "\r" separates the lines of the message.
    ShowInfo(QStringLiteral("Die Fahrtenauswertung wird in der Datei \r---> ") + FahrtenFile() +
                 QStringLiteral(" <--- gespeichert.\rDie Neuberechnung der Verpflegungspauschale wird in der "
                                "Datei \r---> ") +
                 PauschaleFile() + QStringLiteral(" <--- gespeichert."),
             QStringLiteral("Steuerliche Auswertung"));
}
