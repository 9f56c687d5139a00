/*
 * Builds the rows and header texts of a rotation's detail view. BuildUmlaufDetail walks each local
 * calendar day of the rotation. TagRow gives that day's row with duty and rest times and per diem.
 * FlugRow gives one row per logbook entry of every shift that starts that day. Meanwhile the
 * per-diem and pay-value sums are collected for the header. The current profile is switched per
 * day and per shift while a TProfilRestorer is held for the whole build.
 */
#include "UmlaufDetail.h"

#include "CommonMyDateUtils.h"
#include "CommonUtils.h"
#include "DutyType.h"
#include "FDZRZ.h"
#include "FlugbuchGridModel.h"
#include "Flugbuchitem.h"
#include "ModelAirport.h"
#include "ModelBZW.h"
#include "ModelProfil.h"
#include "ModelUmlauf.h"
#include "Spesensatz.h"

#include <cmath>

namespace {

QString DetailHHNN(TDateTime t)
{
    return FormatDateTime(QStringLiteral("hh:nn"), t);
}
QString Euro(double v)
{
    return FormatFixed(v, 2) + QStringLiteral(" €");
}

TDetailLine TagRow(TUmlObj* U, TDateTime d, TUmlaufDetail& r)
{
    TMTVFDZRZ mtv;
    TLBAFDZRZ lba;
    // Duty and rest spans come from the MTV result. The LBA result is used only for the briefing's
    // date on the first day.
    CalcFDZRZForDate(U, &mtv, &lba, d);
    TDetailLine line;
    line.DayLine = true;
    line.Cells[0].Text = FormatDateTime(QStringLiteral("ddd dd.mmm"), d);
    const TDateTime fdz = mtv.FDZ.Diff();
    const TDateTime rz = mtv.RZ.Diff();
    // Cell 10 holds tab-separated parts: duty time, rest time, per diem, and, when IsCLH, a
    // country. A zero duty or rest time leaves only its tab, so the later parts keep their place.
    QString s = fdz > 0 ? DetailHHNN(fdz) + QLatin1Char('\t') : QStringLiteral("\t");
    s += rz > 0 ? DayFractionToHHMM(rz) + QLatin1Char('\t') : QStringLiteral("\t");
    s += Euro(CalcSpesenTag(U, false, d));
    if (IsCLH()) {
        TDateTime dauer = 0;
        QString land, ort;
        CalcAbwesenheitsSpesen(U, d, TAnreiseZeit(), TAbreiseZeit(), dauer, land, ort);
        s += QLatin1Char(' ') + land;
    }
    line.Cells[10].Text = s;

    // Only the rotation's first local day sets the briefing. A check-in text on the first entry of
    // the first shift replaces the computed briefing start.
    if (d == DateOf(U->Datum()->LTStart())) {
        TDateTime brief = mtv.Briefing.LTStart();
        TBaseSchicht* first = U->FirstSchicht();
        TFlugbuchitem* e = first ? first->FirstFlug() : nullptr;
        if (e && !e->CheckIn().isEmpty())
            brief = UTCTextToLT(e->CheckIn(), DateOf(lba.Briefing.UTCStart()));
        r.Brief = DetailHHNN(brief) + QStringLiteral(" LT");
    }
    return line;
}

TDetailLine FlugRow(TFlugbuchitem* E, const QColor& aGlobal, const QColor& aEdit)
{
    TDetailLine line;
    auto& c = line.Cells;
    c[1].Text = E->FlugNr();
    c[2].Text = E->Von();
    // Actual times count as present when either the start or the end is nonzero; then both cells
    // are filled.
    const bool ist = E->Ist()->UTCStartzeit() != 0 || E->Ist()->UTCEndzeit() != 0;
    c[6].Text = ist ? DetailHHNN(E->Ist()->UTCStart()) : QString();
    c[7].Text = ist ? DetailHHNN(E->Ist()->UTCEnde()) : QString();
    c[3].Text = DetailHHNN(E->Plan()->UTCStart());
    c[4].Text = DetailHHNN(E->Plan()->UTCEnde());
    c[5].Text = E->Nach();
    TDateTime block = E->Flugzeit();
    // Without a logged flight time, the planned span is used. At a standby airport the block cell
    // shows 00:00.
    if (block == 0)
        block = E->Plan()->UTCEnde() - E->Plan()->UTCStart();
    if (E->StandbyAirport)
        block = 0;
    c[8].Text = DetailHHNN(block);
    // The BLZ68 time the logbook grid shows; where the table has no value for
    // the leg that is the block time, and the cell says so.
    const TDateTime blz68 = E->BLZ68();
    c[9].Text = blz68 > 0 ? DetailHHNN(blz68) : QString();
    // The asterisk is added only to a shown value, but the hint is set even when the cell is
    // empty.
    if (!E->HasBLZ68Value() &&
        (E->Typ == DutyType::Flug || E->Typ == DutyType::Sim || E->Typ == DutyType::Ausbildung)) {
        if (!c[9].Text.isEmpty())
            c[9].Text += QLatin1Char('*');
        c[9].Hint = QStringLiteral("Kein BLZ68-Wert hinterlegt: Blockzeit");
    }
    // A layover row clears the time cells and makes cell 0 span all ColCount columns with its own
    // blend. Every cell of any other entry row gets the second blend.
    if (E->Layover) {
        c[8].Text.clear();
        c[9].Text.clear();
        c[9].Hint.clear();
        c[0].Span = TDetailLine::ColCount;
        c[0].Background = BlendColors(aGlobal, aEdit, 205);
        c[0].Text = QStringLiteral("Layover");
    } else {
        for (TDetailCell& cell : c)
            cell.Background = BlendColors(aGlobal, aEdit, 125);
    }
    // The offset from GetTimeDiff2HB at the entry's local end date is appended only when it is
    // nonzero.
    if (!E->Nightstop.isEmpty()) {
        c[10].Text = E->Nightstop;
        const double t = TAirport::GetTimeDiff2HB(E->Nightstop, E->Aktuell()->LTEnddatum());
        if (t != 0)
            c[10].Text = E->Nightstop + QStringLiteral(" (") + FormatUTCOffset(t, TNoUnit::No) + QLatin1Char(')');
    }
    // DH wins over SB when both are set. On a layover row either one replaces "Layover" in cell 0.
    if (E->DH) {
        c[0].Text = QStringLiteral("DH");
        c[0].RightAlign = true;
    } else if (E->StandbyAirport) {
        c[0].Text = QStringLiteral("SB");
        c[0].RightAlign = true;
    }
    return line;
}

}  // namespace

QString UmlTypText(int aTyp, const QString& aUmlNr)
{
    // Kinds not listed, flights among them, show the rotation number unchanged.
    switch (aTyp) {
        case DutyType::Urlaub:
            return QStringLiteral("URLAUB");
        case DutyType::Sim:
            return QStringLiteral("Simulator");
        case DutyType::Emergency:
            return QStringLiteral("Emergency");
        case DutyType::Dienstlich:
            return QStringLiteral("Dienstlich");
        case DutyType::Off:
            return QStringLiteral("OFF");
        case DutyType::Teilzeit:
            return QStringLiteral("TEILZEIT");
        case DutyType::Medical:
            return QStringLiteral("Medical");
        case DutyType::Sonstiges:
            return QStringLiteral("Sonstiges");
        case DutyType::Krank:
            return QStringLiteral("Krank");
        case DutyType::UnbezUrlaub:
            return QStringLiteral("Unbez. Urlaub");
        case DutyType::SbRes:
            return QStringLiteral("Stby/Reserve");
        case DutyType::Ausbildung:
            return QStringLiteral("Ausbildung");
        case DutyType::Sonderurlaub:
            return QStringLiteral("SonderUrlaub");
        case DutyType::Ortstag:
            return QStringLiteral("Ortstag");
        default:
            return aUmlNr;
    }
}

TUmlaufDetail BuildUmlaufDetail(TUmlObj* U, const QColor& aGlobal, const QColor& aEdit)
{
    TUmlaufDetail r;
    // A null rotation yields the defaults: "---" in every header field and no lines.
    if (!U)
        return r;
    TProfilRestorer profil;
    r.IstSichtbar = U->art == 2;
    r.UmlNr = UmlTypText(U->Typ, U->UmlNr);

    double S = 0;
    double B = 0;
    const TDateTime von = DateOf(U->Datum()->LTStart());
    const TDateTime bis = DateOf(U->Datum()->LTEnde());
    // d steps one whole day from the first to the last local date, both included. For example, a
    // rotation from the 3rd to the 5th gives three day rows.
    for (TDateTime d = von; d <= bis; d += 1) {
        SelectProfil(d);
        // The per diem and the day row are computed under the day's profile, before the shift loop
        // switches profiles by UTC start date.
        const double p = CalcSpesenTag(U, false, d);
        r.Lines.push_back(TagRow(U, d, r));
        TBaseSchicht* sh = U->FindSchicht(d);
        // Only shifts whose local start date is d are listed here. The loop moves on through
        // following shifts until one starts on a later day.
        while (sh && sh->Datum()->LTStartdatum() == d) {
            SelectProfil(sh->Datum()->UTCStartdatum());
            for (TFlugbuchitem* e : sh->Items()) {
                r.Lines.push_back(FlugRow(e, aGlobal, aEdit));
                double v = e->BZW68();
                // A missing pay value is estimated by setting Schaetzen for one call. The flag is
                // then set back to false.
                if (v <= 0) {
                    e->Schaetzen = true;
                    v = e->BZW68();
                    e->Schaetzen = false;
                }
                B += v;
            }
            sh = U->NextSchicht(static_cast<TSchicht*>(sh));
        }
        S += p;
    }

    const QString f = QStringLiteral("dd.mmm.yy - hh:nn");
    r.Kopf = FormatDateTime(f, U->Datum()->UTCStart()) + QLatin1Char('\n') + FormatDateTime(f, U->Datum()->UTCEnde());
    // Kinds other than these five get a pay total of 0, though their entry rows are still built.
    if (U->Typ != DutyType::Flug && U->Typ != DutyType::Urlaub && U->Typ != DutyType::Sim &&
        U->Typ != DutyType::Teilzeit && U->Typ != DutyType::Sonderurlaub)
        B = 0;
    const int tage = U->Einsatztage();
    // The per-day value is the total divided by Einsatztage, or 0 when that count is not positive.
    // For example, 12 over 4 days reads "12.00 (3.00 std/tag)".
    r.BZW = FormatFixed(B, 2) + QStringLiteral(" (") + FormatFixed(tage > 0 ? B / tage : 0, 2) +
            QStringLiteral(" std/tag)");
    r.Spesen = Euro(S);
    return r;
}
