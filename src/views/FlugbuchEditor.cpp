/*
 * Turns what is typed into the logbook grid into entry data. EditorDataToGrid runs when a cell
 * editor closes, and its steps run in order: it normalises the text (upper case, time completion
 * against a reference, flight-number prefix, landings), asks about unknown airports and aircraft
 * types, writes the cell, recalculates the row and totals, and offers to undo a block time over 20
 * hours. Other methods add and delete entries in both the view model's flight list and the grid,
 * set the DH/LVO flags and remarks, and choose where the cursor goes next. The grid model and the
 * view model are shared, and each change sets the view model's modified flag.
 */
#include "FlugbuchEditor.h"

#include "CommonUtils.h"
#include "DMComm.h"
#include "FlugbuchGridModel.h"
#include "Flugbuchitem.h"
#include "ModelAirport.h"
#include "ModelProfil.h"
#include "ModelSchicht.h"
#include "ViewModelFlugbuch.h"

#include <cmath>

namespace {

// "hh:nn" read as minutes of the day; false when it is no time of day.
bool Minuten(const QString& s, int& aMinuten)
{
    // Accepts exactly five characters with the colon at index 2. "9:30" fails on length and
    // "24:00" fails on range.
    if (s.size() != 5 || s.at(2) != QLatin1Char(':'))
        return false;
    bool okH = false, okM = false;
    const int h = s.left(2).toInt(&okH);
    const int m = s.mid(3, 2).toInt(&okM);
    if (!okH || !okM || h < 0 || h > 23 || m < 0 || m > 59)
        return false;
    aMinuten = h * 60 + m;
    return true;
}

QString HHNN(int aMinuten)
{
    // Wraps into 0..1439, also for negative values. Example: −30 gives 1410, which is "23:30";
    // 1470 gives "00:30".
    aMinuten = ((aMinuten % 1440) + 1440) % 1440;
    return QStringLiteral("%1:%2")
        .arg(aMinuten / 60, 2, 10, QLatin1Char('0'))
        .arg(aMinuten % 60, 2, 10, QLatin1Char('0'));
}

// Longer than any flight: a block time above it comes from a mistyped time.
constexpr TDateTime MaxBlockzeit = 20.0 / 24.0;

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

TFlugbuchEditor::TFlugbuchEditor(TFlugbuchGridModel* aGrid, TFlugbuchViewModel* aViewModel)
    : FGrid(aGrid), FViewModel(aViewModel)
{
    // These are default callbacks. Without Datacom every aircraft type counts as present, and no
    // type is found for a registration.
    OnAirportBekannt = [](const QString& code) { return TAirport::GetAirport(code) != TAirport::EmptyAirport(); };
    OnMusterVorhanden = [](const QString& m) { return !Datacom || Datacom->IsMusterVorhanden(m); };
    OnFindMuster = [](const QString& kz, TDateTime d) { return Datacom ? Datacom->FindMuster(kz, d) : QString(); };
}

// ---- completion rules ----------------------------------------------------------------

void TFlugbuchEditor::CompleteTime(QString& T, const QString& Ref)
{
    // Five characters are taken as they are; EditorDataToGrid checks them afterwards with Minuten.
    if (T.size() == 5)
        return;
    const QString original = T;
    QString t = T;
    if (const qsizetype p = t.indexOf(QLatin1Char(':')); p >= 0)
        t.remove(p, 1);
    // With no reference, the text is padded to four digits: "930" becomes "09:30" and "5" becomes
    // "00:05".
    if (Ref.isEmpty()) {
        while (t.size() < 4)
            t.prepend(QLatin1Char('0'));
        t.insert(2, QLatin1Char(':'));
        T = t;
        return;
    }
    QString r = Ref;
    if (const qsizetype p = r.indexOf(QLatin1Char(':')); p >= 0)
        r.remove(p, 1);
    const bool nurMinuten = t.size() < 3;
    // The missing leading digits come from the reference. Example: with reference "14:20", typing
    // "35" gives "1435", then "14:35"; typing "5" takes "142" and gives "14:25".
    for (qsizetype i = 4 - t.size(); i >= 1; --i) {
        // If the reference is too short to give the digits, the typed text is kept, and the time
        // check then refuses it.
        if (i > r.size()) {
            T = original;
            return;
        }
        t.prepend(r.at(i - 1));
    }
    if (t.size() < 3 || r.size() < 3) {
        T = original;
        return;
    }
    t.insert(2, QLatin1Char(':'));
    r.insert(2, QLatin1Char(':'));
    if (nurMinuten) {
        int tm = 0, rm = 0;
        if (!Minuten(t, tm) || !Minuten(r, rm)) {
            T = original;
            return;
        }
        // A minutes-only entry more than 30 but less than 60 minutes from the reference moves to
        // the next hour. Example: reference 14:50 and "10" gives 14:10, 40 below, so 15:10.
        // Reference 14:05 and "50" gives 14:50, 45 above, so 13:50. After the first shift the
        // second test cannot hold.
        if (rm - tm > 30 && rm - tm < 60) {
            tm += 60;
            t = HHNN(tm);
        }
        if (tm - rm > 30 && tm - rm < 60) {
            tm -= 60;
            t = HHNN(tm);
        }
    }
    T = t;
}

QString TFlugbuchEditor::CompleteFlugNrText(const QString& T, const QString& aPrefix)
{
    // Only text that starts with a digit is completed. "12" becomes "012" and "0123" becomes
    // "123", each then gets the prefix.
    if (T.isEmpty() || !IsDigit(T.at(0)))
        return T;
    QString s = T;
    while (s.size() < 3)
        s.prepend(QLatin1Char('0'));
    if (s.size() == 4 && s.at(0) == QLatin1Char('0'))
        s.remove(0, 1);
    if (IsDigit(s.at(0)))
        s.prepend(aPrefix);
    return s;
}

// ---- closing an editor ---------------------------------------------------------------

int TFlugbuchEditor::DHIndex(int R) const
{
    const TFlugbuchitem* E = FGrid->GetFlugRow(R);
    if (!E)
        return 0;
    // LVO wins over DH: index 2, then 1, and 0 for neither or for no entry.
    if (E->LVO)
        return 2;
    return E->DH ? 1 : 0;
}

void TFlugbuchEditor::EditorDataToGrid(int C, int R, const QString& aText, int aIndex)
{
    // Row 0, and any cell outside the grid, is ignored.
    if (R <= 0 || R >= FGrid->RowCount() || C < 0 || C >= TFlugbuchGridModel::ColCount)
        return;
    TFlugbuchitem* E = FGrid->GetFlugRow(R);
    // 1.
    oldValue = FGrid->Cell(C, R).Text;
    QString T = aText;
    if (C == 0) {
        // Column 0 only changes the flags of a type-1 entry. Index 1 means DH, 2 means LVO, and
        // any other value clears both.
        if (!E || E->Typ != 1 || aIndex < 0)
            return;
        const bool dh = aIndex == 1, lvo = aIndex == 2;
        if (dh == E->DH && lvo == E->LVO)
            return;
        E->DH = dh;
        E->LVO = lvo;
        DHCheckboxClick(E, R);
        // The flags count for the row's times at once, also when they are taken off.
        Recalc(R);
        return;
    }
    // 2.
    if (T == oldValue)
        return;
    // 4.
    if ((C == 1 || C == 2 || C == 5 || C == 7 || C == 10) && T != QLatin1String("Urlaub") &&
        T != QLatin1String("Teilzeit"))
        T = T.toUpper();
    // 7. Times are completed and checked before anything changes: a text that
    // is no time of day is refused and the cell keeps its value.
    if (IsZeitSpalte(C) && !T.isEmpty()) {
        // Ist Ab (8) is completed from Plan Ab (3), and Ist An (9) from Plan An (4). Columns 3, 4
        // and 16 have no reference and are only padded.
        QString ref;
        if (C == 8)
            ref = FGrid->Cell(3, R).Text;
        else if (C == 9)
            ref = FGrid->Cell(4, R).Text;
        const QString getippt = T;
        CompleteTime(T, ref);
        int minuten = 0;
        if (!Minuten(T, minuten)) {
            ShowInfo(ZellName(C, R) + QStringLiteral(": \"") + getippt +
                         QStringLiteral("\" ist keine Uhrzeit.\nBitte als hhmm oder hh:mm eingeben."),
                     QStringLiteral("Falsche eingabe"));
            return;
        }
    }
    // An airport code the airport table does not know is taken only when confirmed.
    if ((C == 2 || C == 5) && !T.isEmpty() && T != oldValue && OnAirportBekannt && !OnAirportBekannt(T)) {
        if (!AskYesNo(QStringLiteral("Flughafen ") + T + QStringLiteral(" ist nicht bekannt (") + ZellName(C, R) +
                          QStringLiteral("). Trotzdem übernehmen?"),
                      QStringLiteral("Flughafen")))
            return;
    }
    // Kept so that a refused block time can restore the earlier modified state.
    const bool warGeaendert = FViewModel->Modified();
    // 3.
    FViewModel->SetModified(true);
    TProfilRestorer profil;
    if (E)
        SelectProfil(E->Plan()->UTCStartdatum());
    // 5.
    if (C == 1 && !T.isEmpty() && IsDigit(T.at(0)))
        T = CompleteFlugNrText(T, AktFlugNrPrefix);
    if (C == 1 && !T.isEmpty() && T != oldValue)
        CompleteFlugNr(T, R);
    // 6.
    if (C == 10 && !T.isEmpty()) {
        // A space or "L" counts as one landing. A value that is not a number only gives a warning
        // and is still written.
        if (T == QLatin1String(" ") || T == QLatin1String("L"))
            T = QStringLiteral("1");
        int n = 0;
        if (!TryStrToInt(T, n))
            ShowInfo(QStringLiteral("Landung"), QStringLiteral("Falsche eingabe"));
    }
    // 8.
    if (C == 6 && !T.isEmpty()) {
        if (OnMusterVorhanden && !OnMusterVorhanden(T.toUpper())) {
            const QString alt = oldValue;
            oldValue = T;
            if (AskYesNo(QStringLiteral("Muster ") + T + QStringLiteral(" ist nicht vorhanden. Jetzt anlegen?"),
                         QStringLiteral("Flugzeugmuster"))) {
                // Declining, or failing to create the type, clears the text, so the cell ends up
                // empty.
                if (!OnMusterAnlegen || !OnMusterAnlegen(T.toUpper()))
                    T.clear();
            } else {
                T.clear();
            }
            oldValue = alt;
        }
        T = T.toUpper();
    }
    // 9.
    if (C == 7 && !T.isEmpty() && OnFindMuster) {
        // The registration is completed only on a copy for the lookup; the cell keeps the text as
        // typed. A type that is found overwrites column 6.
        QString kz = T;
        TFlugbuchitem::CompleteKennzeichen(kz);
        const QString muster = OnFindMuster(kz, FGrid->GetRefDatum(R));
        if (!muster.isEmpty())
            FGrid->Cell(6, R).Text = muster;
    }
    // 11.
    FGrid->Cell(C, R).Text = T;
    // 12.
    if (C <= 10 || C == 16 || C == 19)
        Recalc(R);
    else
        FGrid->RowChanged(R);
    // A landing before the take-off gives a day's block time less a little: a
    // block time over 20 hours is kept only when confirmed, else the cell and
    // the entry go back to what they were.
    const TDateTime dauer = BlockDauer(C, R);
    // Example: a duration of 0.9 day is 1296 minutes and is shown as "21:36". Anything above 20/24
    // ≈ 0.833 day is asked about.
    const long minuten = std::lround(dauer * 24 * 60);
    if (dauer > MaxBlockzeit &&
        !AskYesNo(QStringLiteral("Die Blockzeit wäre %1:%2 Stunden (%3). Liegt die Landung vor dem Start? "
                                 "Trotzdem übernehmen?")
                      .arg(minuten / 60, 2, 10, QLatin1Char('0'))
                      .arg(minuten % 60, 2, 10, QLatin1Char('0'))
                      .arg(ZellName(C, R)),
                  QStringLiteral("Blockzeit"))) {
        // Only this cell goes back. Airports, times and types that completion wrote into other
        // cells stay.
        FGrid->Cell(C, R).Text = oldValue;
        Recalc(R);
        FViewModel->SetModified(warGeaendert);
    }
}

bool TFlugbuchEditor::IsZeitSpalte(int C)
{
    return C == 3 || C == 4 || C == 8 || C == 9 || C == 16;
}

QString TFlugbuchEditor::ZellName(int C, int R) const
{
    QString spalte;
    switch (C) {
        case 3:
            spalte = QStringLiteral("Plan Ab");
            break;
        case 4:
            spalte = QStringLiteral("Plan An");
            break;
        default:
            spalte = FGrid->ColTitle(C);
    }
    QString name = QStringLiteral("\"") + spalte + QStringLiteral("\"");
    const TDateTime tag = FGrid->GetRefDatum(R);
    // The date is added only when the row has a reference day.
    if (tag > 0)
        name += QStringLiteral(" am ") + FormatDateTime(QStringLiteral("dd.mm.yy"), tag);
    if (const TFlugbuchitem* E = FGrid->GetFlugRow(R); E && !E->FlugNr().isEmpty())
        name += QStringLiteral(", ") + E->FlugNr();
    return name;
}

TDateTime TFlugbuchEditor::BlockDauer(int C, int R) const
{
    const TFlugbuchitem* E = FGrid->GetFlugRow(R);
    // Rows without an entry, and day rows, give 0, so no question is asked.
    if (!E || FGrid->IsDayRow(R))
        return 0;
    // Only once both times of the pair are there: a missing one reads as 00:00.
    const auto beide = [this, R](int a, int b) {
        return !FGrid->Cell(a, R).Text.isEmpty() && !FGrid->Cell(b, R).Text.isEmpty();
    };
    // Only an edit inside a pair can trigger the check: 8/9 for actual times, 3/4 for planned
    // times.
    if ((C == 8 || C == 9) && beide(8, 9))
        return E->Ist()->Diff();
    if ((C == 3 || C == 4) && beide(3, 4))
        return E->Plan()->Diff();
    return 0;
}

void TFlugbuchEditor::Recalc(int R)
{
    // The row is calculated first, because the totals are summed from it.
    FGrid->CalcRow(R);
    FGrid->CalcGesamt();
    FGrid->RowChanged(R);
}

void TFlugbuchEditor::CompleteFlugNr(const QString& F, int R)
{
    QString von, nach;
    TDateTime ab = 0, an = 0;
    // When the view model knows no such flight, the cells stay as they are.
    if (!FViewModel->CompleteFlug(F, von, nach, ab, an))
        return;
    FGrid->Cell(2, R).Text = von;
    FGrid->Cell(5, R).Text = nach;
    FGrid->Cell(3, R).Text = FormatDateTime(QStringLiteral("hh:nn"), ab);
    FGrid->Cell(4, R).Text = FormatDateTime(QStringLiteral("hh:nn"), an);
}

void TFlugbuchEditor::DHCheckboxClick(TFlugbuchitem* E, int R)
{
    TFlugCell& c0 = FGrid->Cell(0, R);
    // DH comes before LVO. Rows that are neither DH nor of type 1 keep their cells as they are;
    // only the totals and the modified flag change.
    if (E->DH) {
        FGrid->Cell(11, R).Align = Qt::AlignRight | Qt::AlignVCenter;
        c0.Text = QStringLiteral("DH");
        c0.Align = Qt::AlignRight | Qt::AlignVCenter;
    } else if (E->Typ == 1) {
        FGrid->Cell(11, R).Align = Qt::AlignLeft | Qt::AlignVCenter;
        if (E->LVO) {
            c0.Text = QStringLiteral("LVO");
            c0.Align = Qt::AlignRight | Qt::AlignVCenter;
        } else {
            c0.Text.clear();
            c0.Align = Qt::AlignLeft | Qt::AlignVCenter;
        }
    }
    FGrid->CalcGesamt();
    FViewModel->SetModified(true);
}

// ---- rows ------------------------------------------------------------------------------

int TFlugbuchEditor::EinfuegenFlug(int R)
{
    const TDateTime tag = DateOf(FGrid->GetRefDatum(R));
    // With no reference day nothing is added, and the caller keeps row R.
    if (tag <= 0)
        return R;
    // A new leg starts and ends at 00:00 of that day. It has leg −1 and type 1 and goes into both
    // the list and the grid.
    auto* E = new TFlugbuchitem();
    E->Plan()->SetUTCStart(tag);
    E->Plan()->SetUTCEnde(tag);
    E->SetSchichtDatum(tag);
    E->SetLeg(-1);
    E->Typ = 1;
    FViewModel->FlugList()->Add(E);
    FGrid->AddFlugRow(E);
    FGrid->CalcGesamt();
    FViewModel->SetModified(true);
    int neu = R;
    // If the row is not found, neu stays R.
    FGrid->FindRow(E, neu);
    FGrid->RowChanged(neu);
    return neu;
}

QString TFlugbuchEditor::LoeschName(int R) const
{
    const TFlugbuchitem* E = FGrid->GetFlugRow(R);
    if (!E)
        return QString();
    // Gives the name used in the delete question: "Layover", "Flug" with its number, or the text
    // of column 1.
    if (E->Layover)
        return QStringLiteral("Layover");
    if (E->Typ == 1)  // a new leg has no flight number yet
        return E->FlugNr().trimmed().isEmpty() ? QStringLiteral("Flug") : QStringLiteral("Flug ") + E->FlugNr();
    return FGrid->Cell(1, R).Text;
}

bool TFlugbuchEditor::LoeschenFlug(int R)
{
    TFlugbuchitem* E = FGrid->GetFlugRow(R);
    if (!E)
        return false;
    if (!AskYesNo(LoeschName(R) + QStringLiteral(" wirklich löschen ?"), QStringLiteral("Eintrag löschen")))
        return false;
    DeleteFlug(E, R);
    return true;
}

void TFlugbuchEditor::DeleteFlug(TFlugbuchitem* E, int R)
{
    if (!E)
        return;
    // These types have a row of their own, which is removed. The legs after it are renumbered
    // until a row with no entry, or with leg 1 or lower, is reached. Example: deleting leg 2 of 4
    // turns legs 3 and 4 into 2 and 3.
    const bool eigeneZeile = !E->Layover && (E->Typ == 1 || E->Typ == 3 || E->Typ == 4 || E->Typ == 5 || E->Typ == 8 ||
                                             E->Typ == 9 || E->Typ == 13 || E->Typ == 14);
    if (eigeneZeile && FGrid->GetFlugRow(R) == E) {
        FGrid->RemoveRowAt(R);
        for (int r = R; r < FGrid->RowCount(); ++r) {
            TFlugbuchitem* X = FGrid->GetFlugRow(r);
            if (!X || X->Leg() <= 1)
                break;
            X->SetLeg(X->Leg() - 1);
            FGrid->CalcRow(r);
        }
    } else if (FGrid->GetFlugRow(R) == E && FGrid->IsWeitereTageszeile(R)) {
        // A day's further line goes with its entry.
        FGrid->RemoveRowAt(R);
    } else if (FGrid->GetFlugRow(R) == E) {
        // Otherwise the row stays: its entry columns are cleared and cell 0 is unlinked from the
        // entry.
        for (int c : {1, 13, 14, 15})
            FGrid->Cell(c, R).Text.clear();
        TFlugCell& c0 = FGrid->Cell(0, R);
        c0.fFlug = nullptr;
        c0.fFlugID.clear();
        c0.typ = 0;
    }
    // The entry leaves the list in every case, even when row R does not show it.
    FViewModel->FlugList()->Remove(E);
    FGrid->CalcGesamt();
    FViewModel->SetModified(true);
    // The min keeps the index inside the grid once a row has been removed.
    FGrid->RowChanged(std::min(R, FGrid->RowCount() - 1));
}

// ---- buttons ---------------------------------------------------------------------------

bool TFlugbuchEditor::IsCrewRow(int R) const
{
    const TFlugbuchitem* E = FGrid->GetFlugRow(R);
    // A crew row is one with an aircraft set, or a type-1 or type-3 entry that is not a layover.
    return E && (!E->AC.isEmpty() || ((E->Typ == 1 || E->Typ == 3) && !E->Layover));
}

bool TFlugbuchEditor::CrewEnabled(int R) const
{
    const TFlugbuchitem* E = FGrid->GetFlugRow(R);
    return IsCrewRow(R) || (E && E->Typ == 14 && !E->Layover);
}

bool TFlugbuchEditor::BemerkEnabled(int R) const
{
    return FGrid->GetFlugRow(R) != nullptr;
}

void TFlugbuchEditor::SetBemerkung(int R, const QString& aBemerkung)
{
    TFlugbuchitem* E = FGrid->GetFlugRow(R);
    if (!E)
        return;
    E->Bemerkung = aBemerkung;
    // The cell shows only what OnlyBemerkung takes from the full remark.
    FGrid->Cell(19, R).Text = E->OnlyBemerkung();
    FViewModel->SetModified(true);
    Recalc(R);
}

bool TFlugbuchEditor::EnterZiel(int C, int R, int& aCol, int& aRow) const
{
    // Enter moves one column to the right from columns 7 to 9. Column 10 moves on to column 7 of
    // the next flight row.
    if (C >= 7 && C <= 9) {
        aCol = C + 1;
        aRow = R;
        return true;
    }
    if (C != 10)
        return false;
    aCol = 7;
    // The next flight's registration; without one the cursor stays on the
    // flight just typed, so that what follows (a new leg) goes below it.
    for (int r = R + 1; r < FGrid->RowCount(); ++r) {
        const TFlugbuchitem* E = FGrid->GetFlugRow(r);
        if (E && !E->Layover && (E->Typ == 1 || E->Typ == 5 || E->Typ == 9)) {
            aRow = r;
            return true;
        }
    }
    aRow = R;
    return true;
}

int TFlugbuchEditor::NextCrewRow(int R) const
{
    // When no crew row is found, both searches return R. The backward search stops at row 1 and
    // never reaches row 0.
    for (int r = R + 1; r < FGrid->RowCount(); ++r)
        if (IsCrewRow(r))
            return r;
    return R;
}

int TFlugbuchEditor::PrevCrewRow(int R) const
{
    for (int r = R - 1; r > 0; --r)
        if (IsCrewRow(r))
            return r;
    return R;
}
