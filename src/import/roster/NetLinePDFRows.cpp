// Completing the raw rows of the roster printout into duties, crews and
// hotels, and storing them.

#include "NetLinePDF.h"

#include "CommonMyDateUtils.h"
#include "CommonUtils.h"
#include "DutyType.h"
#include "Flugbuchitem.h"
#include "ImportEinsatzplan.h"
#include "Importer.h"
#include "ModelAktuell.h"
#include "ModelProfil.h"
#include "ModelTyp.h"

#include <QFileInfo>
#include <exception>

namespace {

// Removes every "- " pair. For example, "A- B" becomes "AB".
QString OhneStrichBlank(QString s)
{
    return s.remove(QStringLiteral("- "));
}

}  // namespace

// ---- dates -----------------------------------------------------------------------

TDateTime TNetLinePDF::IntWandeldatum(const QString& aText)
{
    bool ok = false;
    // The day comes from the first two characters, otherwise from characters 3–4. For example, "Mo
    // 07" fails at "Mo" and then gives 7. When both fail, the day is 1.
    int tag = aText.mid(0, 2).trimmed().toInt(&ok);
    if (!ok || tag == 0) {
        tag = aText.mid(3, 2).trimmed().toInt(&ok);
        if (!ok)
            tag = 1;
    }
    int jahr = 0;
    int monat = 0;
    int aktTag = 0;
    DecodeDate(Akt, jahr, monat, aktTag);
    // Only a smaller day moves to the next month. For example, with Akt on 28 January, "03"
    // becomes 3 February; with Akt on 31 December, "02" becomes 2 January of the next year.
    if (tag < aktTag && ++monat > 12) {
        monat = 1;
        ++jahr;
    }
    TDateTime datum = 0;
    // For example, with Akt on 31 January, "30" tries 30 February, which fails and gives 0.
    if (!TryEncodeDate(jahr, monat, tag, datum))
        return 0;  // no such day: the running date stays where it was
    Akt = datum;
    return datum;
}

void TNetLinePDF::Planzeiten(TFlugbuchitem& aItem, TDateTime aTag, const QString& aAb, const QString& aAn) const
{
    TBasetime* plan = aItem.Plan();
    // The date is set before the times; an empty time string leaves the time as it was.
    plan->SetUTCStartdatum(aTag);
    if (!aAb.isEmpty())
        plan->SetUTCStartzeit(StrToZeitHHMM(aAb));
    if (!aAn.isEmpty())
        plan->SetUTCEndzeit(StrToZeitHHMM(aAn));
}

// ---- duties ----------------------------------------------------------------------

int TNetLinePDF::FlugOK(const TImpFlug& r) const
{
    // The rules are applied in sequence and a later match overrides an earlier one. For example, a
    // cancelled "X" row that carries a hotel ends as zHotel.
    int res = zDienst;
    if (r.Plan()->UTCStartdatum() == 0)
        res = zNichts;
    // A row with duty text but no place or times is text for the next duty, but only for types 1,
    // 5 and 9.
    if (r.sdep.isEmpty() && r.sab.isEmpty() && r.san.isEmpty() && !r.SDuty.isEmpty() &&
        (r.Typ == 1 || r.Typ == 5 || r.Typ == 9))
        res = zText;
    const QString nr = r.FlugNr();
    if (!r.sStops.isEmpty() || nr.isEmpty() || nr == QLatin1String("CO_DLH"))
        res = zNichts;
    if (nr == QLatin1String("OA") || nr == QLatin1String("-") || nr == QLatin1String("--") || nr == QLatin1String("O"))
        res = zFrei;
    // "OFF" is dropped for LHI and kept as a duty for every other airline.
    if (nr == QLatin1String("OFF"))
        res = company == QLatin1String("LHI") ? zFrei : zDienst;
    if (nr == QLatin1String("OFF_M"))
        res = zDienst;
    if (nr == QLatin1String("X"))
        res = zStorno;
    if (nr == QLatin1String("PICK UP"))
        res = zCheckin;
    if (!r.sCheckinout.isEmpty()) {
        if (r.sCheckinout.contains(QLatin1String("S/U")))
            res = zCheckin;
        if (r.sCheckinout.contains(QLatin1String("C/I")))
            res = zCheckin;
        if (r.sCheckinout.contains(QLatin1String("C/O")))
            res = zCheckout;
        // The deadhead flag makes a duty of a row that has one: a row whose
        // code gave no type would be stored as a deleted entry.
        if (r.sCheckinout.contains(QLatin1String("DH")) && r.Typ != DutyType::Geloescht)
            res = zDienst;
    }
    if (!r.SHotel.isEmpty())
        res = zHotel;
    // An extra place is recognised only when nothing else applied, and only for a row with a
    // departure but no times.
    if (res == zNichts && r.sab.isEmpty() && r.san.isEmpty() && !r.sdep.isEmpty())
        res = zOrt;
    // A day the month does not have is no duty, whatever its code says.
    if (res == zDienst && r.Plan()->UTCStartdatum() == 0)
        res = zNichts;
    return res;
}

bool TNetLinePDF::AnalyseAndAddflug(std::unique_ptr<TImpFlug>& aRow)
{
    if (!aRow)
        return false;
    TImpFlug& r = *aRow;
    try {
        // The texts as the converter gave them may carry blanks at their ends.
        for (QString* feld : {&r.sdep, &r.sarr, &r.sab, &r.san, &r.sreq, &r.sAC, &r.SHotel, &r.sCheckinout})
            *feld = TrimControl(*feld);

        // A row without a date text takes the running date; a row with one continues it.
        TDateTime tag = Akt;
        if (!r.SDate.isEmpty())
            tag = IntWandeldatum(r.SDate);
        Planzeiten(r, tag, r.sab, r.san);
        TBasetime* plan = r.Plan();
        // An end before the start is raised to the start. For example, 23:00 and 01:00 on the same
        // day give an end of 23:00.
        if (plan->UTCStart() > plan->UTCEnde())
            plan->SetUTCEnde(plan->UTCStart());

        // A row without a departure takes the request text after its first blank, or nothing when
        // the request has no blank.
        if (!r.sreq.isEmpty() && r.sdep.isEmpty()) {
            const qsizetype blank = r.sreq.indexOf(QLatin1Char(' '));
            r.sdep = blank < 0 ? QString() : r.sreq.mid(blank + 1);
        }
        r.SetVon(r.sdep);
        r.SetNach(r.sarr);

        if (IsGW() && r.sAC == QLatin1String("AB"))
            r.sAC = QStringLiteral("A319");
        if (IsCLH()) {
            if (r.sAC == QLatin1String("AR8"))
                r.sAC = QStringLiteral("RJ85");
            else if (r.sAC == QLatin1String("E90"))
                r.sAC = QStringLiteral("E190");
            else if (r.sAC == QLatin1String("E95"))
                r.sAC = QStringLiteral("E195");
        }
        // A bare "319", "320" or "321" gets its "A" prefix. For example, "320" becomes "A320".
        if (r.sAC == QLatin1String("319") || r.sAC == QLatin1String("320") || r.sAC == QLatin1String("321"))
            r.sAC.prepend(QLatin1Char('A'));
        r.Muster = r.sAC;
        r.AC = r.sAC;  // the equipment code of the crew's header row

        r.SDuty = r.SDuty.trimmed();
        // A check cell "DH/X 1" flags deadheading and puts "X 1" in front of the duty text.
        if (r.sCheckinout.startsWith(QLatin1String("DH/"))) {
            r.DH = true;
            r.sCheckinout.remove(0, 3);
            r.SDuty = r.sCheckinout + r.SDuty;
        }
        if (r.SDuty.startsWith(QLatin1String("DH/"))) {
            r.DH = true;
            r.SDuty.remove(0, 3);
        }
        r.SDuty = r.SDuty.trimmed();
        if (r.SDuty.startsWith(QLatin1String("TAXI")) || r.SDuty.startsWith(QLatin1String("TRAIN")))
            r.DH = true;

        // A deadhead is type 1. With a departure, a different arrival, or the same place with a
        // duty text starting with AktFlugNrPrefix, also gives type 1 (deadheading when no aircraft
        // is given). No arrival but an aircraft gives 3. Otherwise the code decides, and a
        // whole-day code with a time span becomes 9.
        if (r.DH) {
            r.Typ = 1;
        } else if (!r.Von().isEmpty()) {
            if (!r.Nach().isEmpty() &&
                (r.Von() != r.Nach() || (!AktFlugNrPrefix.isEmpty() && r.SDuty.startsWith(AktFlugNrPrefix)))) {
                r.Typ = 1;
                if (r.sAC.isEmpty())
                    r.DH = true;
            } else if (r.Nach().isEmpty() && !r.sAC.isEmpty()) {
                r.Typ = 3;
            } else {
                r.Typ = ClassifyDutyCode(r.SDuty, InputSource);
                if (IsGanztagTyp(r.Typ) && plan->UTCStart() < plan->UTCEnde())
                    r.Typ = 9;
            }
        } else {
            r.Typ = ClassifyDutyCode(r.SDuty, InputSource);
        }

        // A row without times covers its whole UTC day, from 00:00 to 23:59.
        if (plan->UTCStart() == plan->UTCEnde() && plan->UTCStartzeit() == 0) {
            const TDateTime d = plan->UTCStartdatum();
            plan->SetUTCStart(d);
            plan->SetUTCEnde(d + StrToZeitHHMM(QStringLiteral("23:59")));
        }
        if (!r.Von().isEmpty() && r.Nach().isEmpty())
            r.SetNach(r.Von());
        // FlugOK reads the number that is set here from the duty text.
        r.SetFlugNr(r.SDuty);

        const int klasse = FlugOK(r);
        if (klasse == zDienst) {
            if (IsGanztagTyp(r.Typ)) {
                // A whole-day duty gets leg 0 and spans its local day, from 00:00 to 23:59, with
                // the local date as its shift date.
                r.SetLeg(0);
                const TDateTime lt = plan->LTStartdatum();
                plan->SetLTStart(lt);
                plan->SetLTEnde(lt + StrToZeitHHMM(QStringLiteral("23:59")));
                r.SetSchichtDatum(lt);
            } else {
                r.SetSchichtDatum(plan->UTCStartdatum());
            }
            // aRow is empty afterwards, which is how the callers tell that the row was listed.
            Fluglist.push_back(std::move(aRow));
            return true;
        }
        // Hotel, check-out and place rows complete the last listed duty, and they are lost when
        // there is none. Check-in and text rows are passed on by AnalyseFlug instead.
        if (Fluglist.empty())
            return false;
        TImpFlug& l = *Fluglist.back();
        if (klasse == zHotel)
            l.SHotel = r.SHotel;
        else if (klasse == zCheckout)
            l.sCheckout = r.san;
        else if (klasse == zOrt)
            l.SInfo += QLatin1Char(' ') + r.sdep;
        return false;
    } catch (const std::exception&) {
        // A row that cannot be completed is left out; the roster goes on.
        return false;
    }
}

// ---- crews and hotels ------------------------------------------------------------

bool TNetLinePDF::IsCrewListForm(const QString& aText)
{
    // The list form is detected by the "crew on event:" marker or by a single word before the
    // first comma. For example, "A, B C" is the list form, while "CP A, B" is not, because "CP A"
    // has a blank.
    if (aText.contains(QLatin1String("crew on event:")))
        return true;
    const QString vorKomma = aText.section(QLatin1Char(','), 0, 0).trimmed();
    return !vorKomma.isEmpty() && !vorKomma.contains(QLatin1Char(' '));
}

void TNetLinePDF::SplitCrewNames(TImpCrew& c)
{
    QString s = c.snames;
    s.remove(QStringLiteral("cockpit:"));
    s.remove(QStringLiteral("continued on next page"));
    // The form is decided before "crew on event:" is removed, since that marker decides it by
    // itself.
    const bool liste = IsCrewListForm(s);
    s.remove(QStringLiteral("crew on event:"));
    s.replace(QStringLiteral("cabin:"), QStringLiteral(", "));
    s = s.trimmed();
    while (!s.isEmpty()) {
        QString fkt;
        QString name;
        QString vorname;
        // In list form, the last word of each second piece is the next surname and is pushed back.
        // For example, "A, B C, D E" gives A with B, then "C,D E" gives C with "D E".
        if (liste) {
            name = FetchTokenStr(s, QStringLiteral(",")).trimmed();
            const QString w = FetchTokenStr(s, QStringLiteral(",")).trimmed();
            if (s.isEmpty()) {
                vorname = w;
            } else {
                QStringList woerter = w.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                const QString naechster = woerter.isEmpty() ? QString() : woerter.takeLast();
                vorname = woerter.join(QLatin1Char(' ')).trimmed();
                s.prepend(naechster + QLatin1Char(','));
            }
        } else {
            // Otherwise the entries are "function surname, first name" groups, separated by
            // commas.
            fkt = FetchTokenStr(s, QStringLiteral(" ")).trimmed();
            name = FetchTokenStr(s, QStringLiteral(",")).trimmed();
            vorname = FetchTokenStr(s, QStringLiteral(",")).trimmed();
        }
        if (!name.isEmpty()) {
            auto m = std::make_unique<TImpCrewName>();
            m->Fkt = fkt;
            m->Name = OhneStrichBlank(name);
            m->VorName = OhneStrichBlank(vorname);
            // For example, "ABCDEFG" with "HI" gives the id "ABCDEFHI".
            m->id = m->Name.left(6) + m->VorName.left(2);
            m->IdAusNamen = true;
            c.CrewName.push_back(std::move(m));
        }
        s = s.trimmed();
    }
}

void TNetLinePDF::SplitCrewNamesCLH(TImpCrew& c)
{
    QString s = c.snames;
    s.remove(QStringLiteral("cockpit:"));
    s.remove(QStringLiteral("crew on event:"));
    s.replace(QStringLiteral("cabin:"), QStringLiteral(", "));
    s = s.trimmed();
    while (!s.isEmpty()) {
        const QString name = FetchTokenStr(s, QStringLiteral(",")).trimmed();
        if (!name.isEmpty()) {
            auto m = std::make_unique<TImpCrewName>();
            m->Name = OhneStrichBlank(name);
            // The id here is made from the surname alone, at most 6 letters.
            m->id = m->Name.left(6);
            m->IdAusNamen = true;
            c.CrewName.push_back(std::move(m));
        }
        s = s.trimmed();
    }
}

bool TNetLinePDF::AnalyseAndAddCrew(std::unique_ptr<TImpCrew>& aCrew)
{
    if (!aCrew)
        return false;
    TImpCrew& c = *aCrew;
    try {
        // A row that no date cell opened is refused before anything is parsed.
        if (c.sDate == QLatin1String("undefined"))
            return false;
        TDateTime tag = Akt;
        if (!c.sDate.isEmpty())
            tag = IntWandeldatum(c.sDate);
        Planzeiten(c, tag, TrimControl(c.sab), TrimControl(c.san));
        c.SetVon(TrimControl(c.sdep));
        c.SetNach(TrimControl(c.sarr));
        if (c.Nach().isEmpty())
            c.SetNach(c.Von());
        c.sduty = c.sduty.trimmed();
        if (c.sduty.contains(QLatin1String("DH/"))) {
            c.DH = true;
            c.sduty.remove(0, 3);
        }
        if (c.sduty == QLatin1String("BUS"))
            c.DH = true;
        c.sduty = c.sduty.trimmed();
        // Different places make a flight; otherwise the duty code decides the type.
        if (!c.Von().isEmpty() && !c.Nach().isEmpty() && c.Von() != c.Nach())
            c.Typ = 1;
        else
            c.Typ = ClassifyDutyCode(c.sduty, InputSource);
        c.SetFlugNr(c.sduty);
        // The names are split before the date check below, so a refused crew still has its names
        // parsed.
        if (company == QLatin1String("CLH"))
            SplitCrewNamesCLH(c);
        else
            SplitCrewNames(c);
        // A day that does not exist leaves the crew without a date: it belongs to no duty.
        if (c.sDate.isEmpty() || tag == 0)
            return false;
        Crewlist.Add(std::move(aCrew));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TNetLinePDF::AnalyseAndAddhotel(std::unique_ptr<TImpHotel>& aHotel)
{
    if (!aHotel)
        return false;
    TImpHotel& h = *aHotel;
    const QString id = TrimControl(h.ID);
    // The "Hotels" heading can be taken as an ID by the column rules, so it is refused here.
    if (id.isEmpty() || id == QLatin1String("Hotels"))
        return false;
    h.ID = id;
    h.Adresse = OhneStrichBlank(h.Adresse.trimmed());
    h.Tel = TrimControl(h.Tel);
    HotelList.Add(std::move(aHotel));
    return true;
}

// ---- storing ---------------------------------------------------------------------

std::vector<TImpFlug*> TNetLinePDF::NachOrtsregel()
{
    // The home-base replacement is counted before ImpFlugMangel is checked, so a duty that is then
    // refused still counts. A second call would count every duty again.
    std::vector<TImpFlug*> legs;
    for (const auto& f : Fluglist) {
        // A ground duty keeps its day at the home base when its place is no
        // code; a flight whose place or number cannot be read is not stored.
        if (ImpOrtAufHeimatbasis(*f))
            ++OrteErsetzt;
        if (const QString mangel = ImpFlugMangel(*f); !mangel.isEmpty()) {
            Uebersprungen << mangel;
            continue;
        }
        legs.push_back(f.get());
    }
    return legs;
}

void TNetLinePDF::SaveImports()
{
    // A document without a duty row is no roster: the logbook stays untouched.
    if (Fluglist.empty())
        return;
    // The days of the duties run on from the period: without it they are
    // guesses, and the period's deletion would hit other days.
    if (Start <= 0 || Ende <= 0 || Ende < Start) {
        // Three cases are told apart: no period line at all, an end before the start, or a period
        // that cannot be read.
        const QString datei = QFileInfo(FName).fileName();
        if (!FPeriodeGesehen)
            throw EImportError(
                QStringLiteral("In der Datei \"%1\" steht kein Zeitraum (\"Period:\"); es wurde nichts eingelesen.")
                    .arg(datei));
        if (Start > 0 && Ende > 0)
            throw EImportError(QStringLiteral("Der Zeitraum %1 in der Datei \"%2\" endet vor seinem Beginn; es "
                                              "wurde nichts eingelesen.")
                                   .arg(ImportAuszug(FPeriodeText), datei));
        throw EImportError(
            QStringLiteral("Der Zeitraum %1 in der Datei \"%2\" ist nicht lesbar; es wurde nichts eingelesen.")
                .arg(ImportAuszug(FPeriodeText), datei));
    }

    // All crew fields are upper-cased before the crews are attached to their legs.
    for (int i = 0; i < Crewlist.Count(); ++i)
        for (const auto& m : Crewlist.At(i)->CrewName) {
            m->id = m->id.toUpper();
            m->Fkt = m->Fkt.toUpper();
            m->Name = m->Name.toUpper();
            m->VorName = m->VorName.toUpper();
        }

    std::vector<TImportEinsatzplan::TLegMitCrew> legs;
    legs.reserve(Fluglist.size());
    for (TImpFlug* f : NachOrtsregel()) {
        // Text passed on from a text-only or place row becomes part of the remark.
        const QString info = f->SInfo.trimmed();
        if (!info.isEmpty())
            f->Bemerkung += info;
        if (!f->sCheckin.isEmpty())
            f->SetCheckIn(TrimControl(f->sCheckin));
        if (!f->sCheckout.isEmpty())
            f->SetCheckOut(TrimControl(f->sCheckout));
        if (!f->SHotel.isEmpty()) {
            // The hotel is looked up by its ID; an empty result leaves the duty without a hotel.
            const QString hotel = HotelList.Findhotel(f->SHotel).trimmed();
            if (!hotel.isEmpty())
                f->SetHotel(hotel);
        }
        legs.push_back({f, Crewlist.GetCrews(f)});
    }
    // One transaction: the period's automatic entries go, every leg and its crew come.
    // Rows the period does not cover (a rotation running past its end aside)
    // are no part of this roster.
    const TImportEinsatzplan::TErgebnis ergebnis = TImportEinsatzplan::SaveLegs(legs, Start, Ende, {Start, Ende});
    // Each row outside the period adds its cause once.
    for (int i = 0; i < ergebnis.AusserhalbZeitraum; ++i)
        Uebersprungen << ergebnis.Ursache;
    Uebersprungen << ergebnis.Uebersprungen;
    // The last listed duty's start is used, even if that duty was refused.
    GAktuell().SetLastModified(Fluglist.back()->Plan()->UTCStart());
}

void NetlinePDFEinlesen(const QString& aFile)
{
    // The airline is preset for the running application, and a header line can replace it.
    TNetLinePDF reader;
    if (IsGW())
        reader.company = QStringLiteral("GWI");
    else if (IsCIB())
        reader.company = QStringLiteral("CIB");
    else if (IsCondor())
        reader.company = QStringLiteral("CFG");
    reader.Einlesen(aFile, false, true, true);
    // This runs whenever a period was read, even when no duty row was found.
    if (reader.Start != 0)
        GAktuell().SetLastModified(reader.Start);

    if (reader.Fluglist.empty()) {
        ShowInfo(QStringLiteral("In der Datei \"%1\" wurde kein Dienstplan gefunden; es wurde nichts eingelesen.")
                     .arg(QFileInfo(aFile).fileName()),
                 QStringLiteral("Dienstplan"));
        return;
    }
    // Character 13 separates the lines of the message.
    const QChar cr(13);
    ShowInfo(QStringLiteral("Dienstplan von ") + reader.iVorname + QLatin1Char(' ') + reader.iName +
                 QStringLiteral(" (") + reader.PkNr + QLatin1Char(')') + cr + QStringLiteral("Homebase: ") +
                 reader.Homebase + QStringLiteral(" company: ") + reader.company + cr + QStringLiteral("Periode: ") +
                 DateToStr(reader.Start) + QStringLiteral(" - ") + DateToStr(reader.Ende) + cr +
                 QStringLiteral(" eingelesen!") + ImportNachtrag(reader.Uebersprungen, reader.OrteErsetzt, cr),
             QStringLiteral("Dienstplan"));
}
