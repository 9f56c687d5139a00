/*
 * Holds one logbook month as a Qt table model whose grid row 0 carries the column titles, so model
 * row n is grid row n+1. Flugbucheinlesen rebuilds the grid under a model reset: a title row, then
 * one day line per day of the month, each with a date in FDayDates. Each entry is then placed by
 * FindRow either on a flight row of its own (FDayDates 0) or on its day's line. CalcRow reads a
 * flight row's cells back into its entry and refreshes its derived cells and colours, and
 * CalcGesamt totals the month from the carried-over shares plus every row's entry. While FFilling
 * is set, row inserts and per-row dataChanged signals are left to the surrounding reset.
 */
#include "FlugbuchGridModel.h"

#include "CommonMyDateUtils.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DutyType.h"
#include "Flugbuchitem.h"
#include "ModelBLZ68.h"
#include "ModelBaseTime.h"
#include "ModelProfil.h"
#include "ModelSchicht.h"
#include "RepositoryLayover.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixel widths per column; column 17 has 0 here and BesetzeCols also forces it to 0, so it is
// never shown.
constexpr int DefaultWidths[TFlugbuchGridModel::ColCount] = {100, 75, 45, 50, 50, 45, 45, 35, 50,  50,
                                                             35,  55, 55, 55, 55, 55, 55, 0,  200, 100};
const char* const Titles[TFlugbuchGridModel::ColCount] = {
    "Datum", "FlugNr",  "Von",   "Plan", "Plan", "Nach",  "Type", "KZ", "Ab",   "An",
    "LDG",   "Std:Min", "Blz68", "LSW",  "BZW",  "BZW68", "PIC",  "",   "Crew", "Bemerkung"};

// Font colour of column 0 on the row of today's date.
const QColor Rot(0xFF, 0x00, 0x00);

// "hh:nn" as FormatDateTime writes it, without going through the general format.
QString HHNN(TDateTime t)
{
    // The value is split into hours and minutes of its time-of-day part; the date part plays no
    // role here.
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(t, h, m, s, ms);
    // Only values of at most two digits each fit the fixed five characters; anything else is left
    // to the general formatter.
    if (h < 0 || h > 99 || m < 0 || m > 99)
        return FormatDateTime(QStringLiteral("hh:nn"), t);
    // Builds the five characters directly, e.g. 9 h 5 min gives '0','9',':','0','5' = "09:05".
    const char16_t text[5] = {static_cast<char16_t>(u'0' + h / 10), static_cast<char16_t>(u'0' + h % 10), u':',
                              static_cast<char16_t>(u'0' + m / 10), static_cast<char16_t>(u'0' + m % 10)};
    return QString(reinterpret_cast<const QChar*>(text), 5);
}
// As FormatDateOrEmpty("hh:nn", ...): empty for 0 unless forced.
QString HHNNForced(TDateTime t, bool force)
{
    // A zero time shows as an empty cell unless forced, so a forced midnight reads "00:00".
    return t == 0 && !force ? QString() : HHNN(t);
}
QString Fix(double v)
{
    return FormatFixed(v, 2);
}
int Digit(QChar c)
{
    // -1 marks a non-digit, which lets callers test all four positions of "hh:nn" with one
    // comparison each.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - u'0' : -1;
}
// A time typed into a cell; 0 when it is none. The cells' own "hh:nn" is read
// directly, with StrToZeitHHMM's result; anything else goes through it.
TDateTime CellTime(const QString& t)
{
    // An empty cell is no time and reads as 0.
    if (t.isEmpty())
        return 0;
    // Fast path for exactly "hh:nn": e.g. "07:45" encodes 7 h 45 min; "25:00" fails TryEncodeTime
    // and also gives 0.
    if (t.size() == 5 && t.at(2) == QLatin1Char(':')) {
        const int h1 = Digit(t.at(0)), h2 = Digit(t.at(1)), m1 = Digit(t.at(3)), m2 = Digit(t.at(4));
        if (h1 >= 0 && h2 >= 0 && m1 >= 0 && m2 >= 0) {
            TDateTime v = 0;
            return TryEncodeTime(h1 * 10 + h2, m1 * 10 + m2, 0, 0, v) ? v : 0;
        }
    }
    // Every other form, e.g. "745" or text with spaces, goes through the general parser on the
    // trimmed text.
    return StrToZeitHHMM(t.trimmed());
}
// The cell holds a time: one that reads as 0 counts only when it was typed as
// digits (midnight), not when the cell is empty or holds no time.
bool CellHasTime(const QString& t)
{
    // Any non-zero time is a time.
    if (CellTime(t) != 0)
        return true;
    const QString s = t.trimmed();
    bool digit = false;
    // A text reading as 0 counts only if it is made of digits and colons with at least one digit:
    // "00:00" or "0" is midnight, while "" or "ab" is no time.
    for (const QChar c : s) {
        if (Digit(c) >= 0)
            digit = true;
        else if (c != QLatin1Char(':'))
            return false;
    }
    return digit;
}

}  // namespace

// w is c1's share out of 256: each channel is (a*w + b*(255-w)) >> 8, e.g. a=255, b=0, w=180 gives
// 179.
QColor BlendColors(const QColor& c1, const QColor& c2, int w)
{
    const auto mix = [w](int a, int b) { return (a * w + b * (255 - w)) >> 8; };
    return QColor(mix(c1.red(), c2.red()), mix(c1.green(), c2.green()), mix(c1.blue(), c2.blue()));
}

QColor ColorFromBGR(int aValue)
{
    // The lowest byte is red and the highest blue, so 0xE6FFFF gives red 0xFF, green 0xFF, blue
    // 0xE6.
    return QColor(aValue & 0xFF, (aValue >> 8) & 0xFF, (aValue >> 16) & 0xFF);
}

TFlugbuchGridModel::TFlugbuchGridModel(QObject* parent) : QAbstractTableModel(parent)
{
    // Widths start at the defaults; BesetzeCols later replaces them from the settings.
    for (int c = 0; c < ColCount; ++c)
        FColWidths[static_cast<size_t>(c)] = DefaultWidths[c];
}

// ---- table model ---------------------------------------------------------------------

int TFlugbuchGridModel::rowCount(const QModelIndex& parent) const
{
    // The title row lives in FRows but is shown through headerData, so it is not counted as a
    // model row.
    return parent.isValid() ? 0 : std::max(0, RowCount() - 1);
}

int TFlugbuchGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColCount;
}

QVariant TFlugbuchGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // Grid row = model row + 1 because of the title row at grid row 0.
    const int row = index.row() + 1;
    const int col = index.column();
    if (row >= RowCount())
        return {};
    const TFlugCell& c = Cell(col, row);
    switch (role) {
        case Qt::DisplayRole:
            return c.Text;
        case Qt::BackgroundRole:
            // A cell without its own colour falls back to the flight colour, in the same way as
            // the font below.
            return c.Background.isValid() ? c.Background : FColors.flugcolor;
        case Qt::ForegroundRole:
            return c.Font.isValid() ? c.Font : FColors.fontflugcolor;
        case Qt::TextAlignmentRole:
            return static_cast<int>(c.Align);
        case FlugRole:
            // The row's entry pointer, null on a line without entry; the view must not take
            // ownership of it.
            return QVariant::fromValue(static_cast<void*>(GetFlugRow(row)));
        case MarkerRole:
            return Markers(col, row);
        case SpanRole:
            return c.Span;
        case FontDeltaRole:
            return c.FontDelta;
        default:
            return {};
    }
}

QVariant TFlugbuchGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the column headers are served here; vertical headers go to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return ColTitle(section);
    if (role == Qt::ToolTipRole) {
        const QString tip = ColToolTip(section);
        // Columns without a tip return an empty QVariant so that no empty tooltip is shown.
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    if (role == Qt::BackgroundRole)
        return FColors.daycolor;
    if (role == Qt::ForegroundRole)
        return FColors.fontnormcolor;
    return {};
}

QString TFlugbuchGridModel::ColToolTip(int col)
{
    switch (col) {
        case 3:
            return QStringLiteral("Geplante Abflugzeit (UTC)");
        case 4:
            return QStringLiteral("Geplante Ankunftszeit (UTC)");
        case 8:
            return QStringLiteral("Abflugzeit Off-Block (UTC)");
        case 9:
            return QStringLiteral("Ankunftszeit On-Block (UTC)");
        default:
            return QString();
    }
}

QString TFlugbuchGridModel::TimeBaseText()
{
    return QStringLiteral("Alle Zeiten in UTC");
}

Qt::ItemFlags TFlugbuchGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const int row = index.row() + 1;
    // Cells that CanSelect refuses are disabled altogether, not just read-only.
    if (!CanSelect(index.column(), row))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (EditorKind(index.column(), row) != TEditorKind::None)
        f |= Qt::ItemIsEditable;
    return f;
}

// ---- rows ----------------------------------------------------------------------------

TFlugbuchGridModel::TRow TFlugbuchGridModel::NewRow() const
{
    // Every new row starts coloured as a flight row; day lines recolour their first two cells
    // afterwards.
    TRow r;
    for (TFlugCell& c : r) {
        c.Background = FColors.flugcolor;
        c.Font = FColors.fontflugcolor;
    }
    return r;
}

int TFlugbuchGridModel::InsertRowAt(int R)
{
    // Clamped so a row never goes before the title row; RowCount() itself appends at the end.
    R = std::clamp(R, 1, RowCount());
    // During a fill the reset covers the change, so row signals are only sent when editing; model
    // row R-1 matches grid row R.
    if (!FFilling)
        beginInsertRows({}, R - 1, R - 1);
    FRows.insert(FRows.begin() + R, std::make_unique<TRow>(NewRow()));
    // FDayDates must stay parallel to FRows; 0 marks the new row as a flight row until a caller
    // sets a date.
    FDayDates.insert(FDayDates.begin() + R, 0);
    if (!FFilling)
        endInsertRows();
    return R;
}

void TFlugbuchGridModel::SetRowEntry(int R, TFlugbuchitem* E)
{
    // The entry, its ID and its type live in the row's column-0 cell; passing null clears all
    // three.
    TFlugCell& c = Cell(0, R);
    c.fFlug = E;
    c.fFlugID = E ? E->ID() : QString();
    c.typ = E ? E->Typ : 0;
}

TFlugbuchitem* TFlugbuchGridModel::GetFlugRow(int row) const
{
    // Row 0 and out-of-range rows have no entry, so callers can probe neighbours without bounds
    // checks.
    if (row <= 0 || row >= RowCount())
        return nullptr;
    return Cell(0, row).fFlug;
}

int TFlugbuchGridModel::GetRefDatumRow(int r) const
{
    // Beyond the last row there is no reference, and 0 is returned as the title row.
    if (r >= RowCount())
        return 0;
    while (r > 0) {
        const TFlugbuchitem* e = GetFlugRow(r);
        // Walks up over the legs of a shift until it reaches a line without entry, a layover, a
        // whole-day entry or a day line; that row's date is the day the legs belong to.
        if (!e || e->Layover || IsGanztag(e->Typ, e->Plan()->Diff()) || IsDayRow(r))
            break;
        --r;
    }
    return r;
}

TDateTime TFlugbuchGridModel::GetRefDatum(int row) const
{
    const int r = GetRefDatumRow(row);
    // Row 0 stands for no date at all, and 0 is returned.
    if (r <= 0)
        return 0;
    if (const TFlugbuchitem* e = GetFlugRow(r))
        return e->SchichtDatum();
    // A day line without entry carries its date only in FDayDates.
    return FDayDates[static_cast<size_t>(r)];
}

TFlugbuchitem* TFlugbuchGridModel::GetNextFlug(int& r) const
{
    // r is advanced in place so the caller learns which row the returned entry is on.
    ++r;
    if (TFlugbuchitem* e = GetFlugRow(r))
        return e;
    // When the next row has no entry, GetRefDatumRow returns that row itself, so the line after it
    // is tried, e.g. from row 8 past an empty day line at 9 to row 10.
    r = GetRefDatumRow(r) + 1;
    return GetFlugRow(r);
}

// R must be preset by the caller; it ends as the entry's own row when true, else as the row to
// insert before. Example: day line of the 5th at row 7 and leg 1 of a shift at row 8; for leg 2
// the scan sets R to 7, then to 8 as the preceding leg, and the final ++R gives 9.
bool TFlugbuchGridModel::FindRow(const TFlugbuchitem* X, int& R) const
{
    const TDateTime D = X->SchichtDatum();
    bool found = false;
    for (int r = 1; r < RowCount() && !found; ++r) {
        if (const TFlugbuchitem* e = GetFlugRow(r)) {
            // Every earlier entry moves the insertion point past itself.
            if (e->SchichtDatum() < D)
                R = r;
            // The preceding leg of the same shift pulls the point right behind it even across date
            // changes, and continue skips the same-date checks.
            if (X->isSameSchicht(e) && e->Leg() == X->Leg() - 1) {
                R = r;
                continue;
            }
            if (e->SchichtDatum() == D) {
                if (e->Leg() < X->Leg()) {
                    R = r;
                } else if (e->Leg() >= 0 && e->Leg() == X->Leg()) {
                    R = r;
                    found = true;
                } else if (X->Leg() == -1) {
                    // Entries inserted since the last save have no leg yet: only
                    // the entry itself is its row (two new ones may look alike).
                    R = r;
                    found = e == X;
                }
            }
        } else if (IsDayRow(r) && D >= FDayDates[static_cast<size_t>(r)]) {
            // An entry-less day line up to the entry's date also moves the point, so an entry goes
            // below its day line.
            R = r;
        }
    }
    if (!found)
        ++R;
    return found;
}

int TFlugbuchGridModel::FocusRow(TDateTime D) const
{
    // The first row whose reference day is on or after D's date; 0 when D is later than every row.
    for (int r = 1; r < RowCount(); ++r)
        if (GetRefDatum(r) >= DateOf(D))
            return r;
    return 0;
}

// ---- filling -------------------------------------------------------------------------

void TFlugbuchGridModel::Flugbucheinlesen(TFlugList* aList, TDateTime aFirstday, TDateTime aAktDay, TDateTime aToday)
{
    // Everything is rebuilt inside one reset, and FFilling mutes the per-row signals of
    // InsertRowAt and CalcRow.
    beginResetModel();
    FFilling = true;
    TProfilRestorer profil;
    TBlz68Batch blz68;  // read once for all rows
    ResetFlugbuch(aFirstday, aAktDay);
    // Carries hold the shares of entries begun in the previous month; totals are restarted too
    // before CalcGesamt adds the rows.
    FCarryLZW = FCarryBZW = FCarryBZW68 = FCarryBlock = FCarryPIC = 0;
    FCarryLandungen = 0;
    gesFlugZ = gesPIC = gesLSW = gesIstBZW = ges68BZW = 0;
    GesLandungen = 0;

    const TDateTime F = DateOf(aFirstday);
    // N is the first day of the next month; F to N is the month shown.
    const TDateTime N = IncMonth(F, 1);
    const int M0 = MonthOf(F);
    if (aList) {
        // Room for a row per entry, so that inserting them moves rows but never copies the grid.
        FRows.reserve(FRows.size() + static_cast<size_t>(aList->Count()));
        FDayDates.reserve(FDayDates.size() + static_cast<size_t>(aList->Count()));
        for (TFlugbuchitem* E : *aList) {
            // The loop stops at the first entry of the next month, which relies on the list being
            // ordered by shift date.
            if (E->SchichtDatum() >= N)
                break;
            if (E->Plan()->LTStart() >= F) {
                // Timed, non-layover entries get flight rows; layovers and whole-day kinds go onto
                // day lines.
                if (IsZeitTyp(E->Typ) && !E->Layover)
                    AddFlugRow(E);
                else
                    AddDayEntry(E);
            } else if (E->Plan()->LTEnde() > F &&
                       (E->Typ == DutyType::Flug || E->Typ == DutyType::Sim || E->Typ == DutyType::Ausbildung)) {
                // Begun in the previous month: its share of this month counts.
                SelectProfil(E->Plan()->UTCStartdatum());
                // Only this month's share of each value counts, taken under the profile of the
                // entry's UTC start date.
                FCarryLZW += E->ZeitOfMonth(M0, E->LZW());
                FCarryBZW += E->ZeitOfMonth(M0, E->BZW());
                FCarryBZW68 += E->ZeitOfMonth(M0, E->BZW68());
                // Deadhead legs add no block or PIC time but still add work times and landings.
                if (!E->DH) {
                    FCarryBlock += E->ZeitOfMonth(M0, MinutenDesTages(E->Flugzeit()));
                    FCarryPIC += E->ZeitOfMonth(M0, E->PIC);
                }
                FCarryLandungen += E->LandungofMonth(M0);
            }
        }
    }
    // Nightstops need every row in place, so they come before the totals.
    calcNightstop(0);
    CalcGesamt();

    FTodayRow = 0;
    // Today is marked only when it falls inside the month shown.
    if (aToday >= F && aToday < N) {
        FTodayRow = FocusRow(aToday);
        if (FTodayRow > 0)
            Cell(0, FTodayRow).Font = Rot;
    }
    FFilling = false;
    endResetModel();
    // The separate signal lets listeners refresh the month totals after the reset.
    emit RowsRecomputed();
}

void TFlugbuchGridModel::ResetFlugbuch(TDateTime aFirstday, TDateTime aAktDay)
{
    // FRows and FDayDates are rebuilt together; row 0 is the title row with no date.
    FRows.clear();
    FDayDates.clear();
    FRows.push_back(std::make_unique<TRow>(NewRow()));
    FDayDates.push_back(0);
    BesetzeTitle(aFirstday);
    FAktday = aAktDay;
}

void TFlugbuchGridModel::BesetzeTitle(TDateTime aFirstday)
{
    BesetzeCols();
    const TDateTime F = StartOfTheMonth(aFirstday);
    const int n = DaysInMonth(F);
    // One day line per calendar day; FLastDay ends as the month's last date and bounds CalcGesamt.
    for (int d = 1; d <= n; ++d) {
        const TDateTime date = F + d - 1;
        FRows.push_back(std::make_unique<TRow>(NewRow()));
        FDayDates.push_back(date);
        const int r = RowCount() - 1;
        Cell(0, r).Text = FormatDateTime(QStringLiteral("dd.mm.yy ddd"), date);
        // The day text in column 0 is followed by one cell spanning all remaining columns.
        Cell(1, r).Span = ColCount - 1;
        Cell(0, r).Background = Cell(1, r).Background = FColors.daycolor;
        Cell(0, r).Font = Cell(1, r).Font = FColors.fontnormcolor;
        FLastDay = date;
    }
}

void TFlugbuchGridModel::BesetzeCols()
{
    // The title row is created if the grid is still empty.
    if (FRows.empty()) {
        FRows.push_back(std::make_unique<TRow>(NewRow()));
        FDayDates.push_back(0);
    }
    for (int c = 0; c < ColCount; ++c)
        Cell(c, 0).Text = QString::fromUtf8(Titles[c]);

    auto& w = FColWidths;
    using namespace Settings;
    // Saved widths are used only when the first saved width is positive; non-positive single
    // entries keep the current width.
    if (Flubu::col[0] > 0) {
        for (int c = 0; c < Flubu::ColCount; ++c)
            if (Flubu::col[c] > 0)
                w[static_cast<size_t>(c)] = Flubu::col[c];
    } else {
        for (int c = 0; c < ColCount; ++c)
            w[static_cast<size_t>(c)] = DefaultWidths[c];
    }
    // Column 17 stays hidden whatever the settings say.
    w[17] = 0;
    if (!Anzeige::Bemerkung)
        w[19] = 0;
    else if (w[19] == 0)
        w[19] = 100;
    if (!Anzeige::Crew)
        w[18] = 0;
    else if (w[18] == 0)
        w[18] = 200;
    // Columns 12 and 15 are shown or hidden together.
    if (!Anzeige::BZW68) {
        w[15] = 0;
        w[12] = 0;
    } else if (w[15] == 0) {
        w[15] = w[12] = 45;
        Cell(12, 0).Text = QStringLiteral("Blz68");
    }
    // LSW and BZW widths are fixed sizes set by their display switches, not saved widths.
    w[13] = Anzeige::LSW ? 40 : 0;
    w[14] = Anzeige::BZW ? 45 : 0;
    if (!Anzeige::PIC)
        w[16] = 0;
    else if (w[16] == 0)
        w[16] = 40;
    if (!Anzeige::Muster)
        w[6] = 0;
    else if (w[6] == 0)
        w[6] = 45;
    w[19] = 100;
}

QString TFlugbuchGridModel::CrewText(TFlugbuchitem* E) const
{
    const TCrewList* C = E->CrewListe();
    if (!C)
        return QString();
    QString s;
    // A deadhead shows captain, second column and purser with empty places kept, e.g. no captain
    // and no SFOFO gives "; ; P" and after the clean-up below "P".
    if (E->DH) {
        s = C->Cpt() + QStringLiteral("; ") + C->SFOFO() + QStringLiteral("; ") + C->Purser();
    } else {
        s = C->Cpt();
        if (!s.isEmpty())
            s += QStringLiteral("; ");
        s += C->SFOFO() + QStringLiteral("; ");
        // The user's own position is left out of the list: FO skips the FO name, PUR the purser.
        if (AktPosition != QLatin1String("FO"))
            s += C->FO() + QStringLiteral("; ");
        if (!C->FE().isEmpty())
            s += C->FE() + QStringLiteral("; ");
        if (!C->AC().isEmpty())
            s += C->AC() + QStringLiteral("; ");
        if (AktPosition != QLatin1String("PUR"))
            s += C->Purser();
    }
    s = s.trimmed();
    // Trailing separators of empty last names are removed one by one.
    while (s.endsWith(QLatin1Char(';')))
        s = s.chopped(1).trimmed();
    s.replace(QStringLiteral("; ;"), QStringLiteral(";"));
    if (s.startsWith(QStringLiteral("; ")))
        s.remove(0, 2);
    // When every named position was empty, the list's All() text is shown instead.
    if (s.isEmpty())
        s = C->All();
    return s;
}

void TFlugbuchGridModel::AddFlugRow(TFlugbuchitem* E)
{
    int R = 0;
    // R starts at 0 as FindRow expects; when found, R is the entry's existing row and its cells
    // are rebuilt.
    bool found = FindRow(E, R);
    // An existing day line is never turned into a flight row.
    if (found && IsDayRow(R)) {
        // The day line keeps its own entry; the flight goes below it.
        ++R;
        found = false;
    }
    if (!found)
        R = InsertRowAt(R);
    for (int c = 0; c < ColCount; ++c) {
        TFlugCell& cell = Cell(c, R);
        cell = TFlugCell();
        cell.Background = FColors.flugcolor;
        cell.Font = FColors.fontflugcolor;
    }
    // Zero in FDayDates keeps this row from being taken as a day line.
    FDayDates[static_cast<size_t>(R)] = 0;
    Cell(18, R).FontDelta = -2;
    SetRowEntry(R, E);

    Cell(1, R).Text = E->FlugNr();
    Cell(2, R).Text = E->Von();
    Cell(5, R).Text = E->Nach();
    // Planned times show "00:00" once a start date exists; actual times once either of them is
    // set, so a midnight off-block beside a set on-block still shows.
    const bool planForced = E->Plan()->UTCStartdatum() > 0;
    Cell(3, R).Text = HHNNForced(E->Plan()->UTCStartzeit(), planForced);
    Cell(4, R).Text = HHNNForced(E->Plan()->UTCEndzeit(), planForced);
    const bool istForced = E->Ist()->UTCStartzeit() != 0 || E->Ist()->UTCEndzeit() != 0;
    Cell(8, R).Text = E->OhneStartzeit() ? QString() : HHNNForced(E->Ist()->UTCStartzeit(), istForced);
    Cell(9, R).Text = E->OhneLandezeit() ? QString() : HHNNForced(E->Ist()->UTCEndzeit(), istForced);
    // PIC is stored in minutes and HHNN takes days: 90 / 1440 = 0.0625 gives "01:30".
    Cell(16, R).Text = E->PIC != 0 ? HHNN(E->PIC / 1440.0) : QString();
    Cell(19, R).Text = E->OnlyBemerkung();
    Cell(10, R).Text = E->Gelandet > 0 ? QString::number(E->Gelandet) : QString();
    if (Settings::Anzeige::Crew && E->CrewListe())
        Cell(18, R).Text = CrewText(E);
    Cell(7, R).Text = E->KZ;
    // The type column falls back to the entry's AC text when no aircraft type is set.
    Cell(6, R).Text = E->Muster.isEmpty() ? E->AC : E->Muster;
    Cell(17, R).Text = E->Typ == DutyType::Sim          ? QStringLiteral("SIM")
                       : E->Typ == DutyType::Ausbildung ? QStringLiteral("Ausb")
                                                        : QString();

    // The editable actual columns get a light tint, the same base tint ColorDelay starts from.
    const QColor P = BlendColors(FColors.flugcolor, ColorFromBGR(0xE6FFFF), 180);
    for (int c : {8, 9, 7, 10})
        Cell(c, R).Background = P;
    Cell(10, R).Align = Qt::AlignCenter;

    QString marker;
    switch (E->Typ) {
        case DutyType::Flug:
            if (E->DH) {
                marker = QStringLiteral("DH");
                Cell(11, R).Align = Qt::AlignRight | Qt::AlignVCenter;
            } else if (E->LVO) {
                marker = QStringLiteral("LVO");
            } else if (GetRefDatum(R) != E->Plan()->UTCStartdatum()) {
                marker = FormatDateTime(QStringLiteral("dd.mm"), E->Plan()->UTCStartdatum());
            }
            break;
        case DutyType::Sim:
            marker = QStringLiteral("SIM");
            break;
        case DutyType::Emergency:
            marker = QStringLiteral("EM");
            break;
        case DutyType::Dienstlich:
            marker = QStringLiteral("dienst");
            break;
        case DutyType::Medical:
            marker = QStringLiteral("Medical");
            break;
        case DutyType::SbRes:
            marker = QStringLiteral("SB/Res");
            break;
        case DutyType::Ausbildung:
            marker = QStringLiteral("Ausb");
            break;
        default:
            break;
    }
    Cell(0, R).Text = marker;
    Cell(0, R).Align = Qt::AlignRight | Qt::AlignVCenter;
    // CalcRow reads the cells back into the entry, so the texts above must be complete first.
    CalcRow(R);
}

void TFlugbuchGridModel::AddDayEntry(TFlugbuchitem* E)
{
    int R = 0;
    // FindRow's result is not used; R is the insertion point, or the entry's row when found.
    FindRow(E, R);
    // Steps back to the last row before that point, never above row 1.
    R = std::max(1, R - 1);
    if (R >= RowCount())
        return;
    // A day's entries go on its day lines, never onto a flight's row.
    while (R > 1 && !IsDayRow(R))
        --R;
    // The day line is taken already: a new line of the same date is inserted after the day's other
    // such lines and becomes a day line by its date.
    if (GetFlugRow(R)) {
        // The day line holds an entry already (leave and OFF on one day): the
        // next one gets a line of its own below it, after those of the day.
        const TDateTime tag = FDayDates[static_cast<size_t>(R)];
        ++R;
        while (R < RowCount() && IsWeitereTageszeile(R) && FDayDates[static_cast<size_t>(R)] == tag)
            ++R;
        R = InsertRowAt(R);
        FDayDates[static_cast<size_t>(R)] = tag;
        Cell(1, R).Span = ColCount - 1;
        Cell(0, R).Background = Cell(1, R).Background = FColors.daycolor;
        Cell(0, R).Font = Cell(1, R).Font = FColors.fontnormcolor;
    }
    TProfilRestorer profil;
    SelectProfil(E->Plan()->UTCStartdatum());
    SetRowEntry(R, E);
    Cell(0, R).Span = 1;
    const double bzw = E->BZW();
    const double lzw = E->LZW();
    // Without work times the caption spans the whole line; otherwise it stops after 12 columns so
    // columns 13 to 15 can show the values.
    if (bzw <= 0 && lzw <= 0) {
        Cell(1, R).Span = ColCount - 1;
    } else {
        Cell(1, R).Span = 12;
        for (int c = 1; c < ColCount; ++c) {
            Cell(c, R).Background = FColors.daycolor;
            Cell(c, R).Font = FColors.fontnormcolor;
        }
    }
    Cell(1, R).Background = FColors.daycolor;
    Cell(1, R).Font = FColors.fontnormcolor;
    Cell(1, R).Text = E->FormatCaption();
    // A Flug entry on a day line is a layover, shown with its route.
    if (E->Typ == DutyType::Flug) {
        Cell(1, R).Text = QStringLiteral("Layover");
        Cell(2, R).Text = E->Von();
        Cell(5, R).Text = E->Nach();
    }
    if (E->Typ == DutyType::Flug || E->Typ == DutyType::Sonstiges) {
        Cell(3, R).Text = HHNNForced(E->Plan()->UTCStartzeit(), true);
        Cell(4, R).Text = HHNNForced(E->Plan()->UTCEndzeit(), true);
    }
    Cell(13, R).Text = lzw > 0 ? Fix(lzw) : QString();
    Cell(14, R).Text = bzw > 0 ? Fix(bzw) : QString();
    const double bzw68 = E->BZW68();
    Cell(15, R).Text = bzw68 > 0 ? Fix(bzw68) : QString();
}

void TFlugbuchGridModel::ReadRow(TFlugbuchitem* E, int R)
{
    const TDateTime startDatum = E->Plan()->UTCStartdatum();
    // The planned start takes the entry's UTC start date and the planned end the shift date, each
    // with the cell's time of day.
    E->Plan()->SetUTCStart(startDatum + CellTime(Cell(3, R).Text));
    E->Plan()->SetUTCEnde(DateOf(E->SchichtDatum()) + CellTime(Cell(4, R).Text));
    const TDateTime ab = CellTime(Cell(8, R).Text);
    const TDateTime an = CellTime(Cell(9, R).Text);
    // A time not typed stays missing: no block time until both are there.
    if (ab == 0 && an == 0)
        E->SetIstZeiten(startDatum, std::nullopt, std::nullopt);
    else
        E->SetIstZeiten(startDatum, CellHasTime(Cell(8, R).Text) ? std::optional(ab) : std::nullopt,
                        CellHasTime(Cell(9, R).Text) ? std::optional(an) : std::nullopt);
    E->ZeitenKorrigieren(nullptr);
    E->SetNach(Cell(5, R).Text);
    E->SetVon(Cell(2, R).Text);
    E->KZ = Cell(7, R).Text;
    E->Muster = Cell(6, R).Text;
    E->SetOnlyBemerkung(Cell(19, R).Text);
    // Cell 16 is read back into minutes: "01:30" gives 0.0625 * 1440 = 90.
    E->PIC = static_cast<int>(RoundHalfEven(CellTime(Cell(16, R).Text) * 24 * 60));
    const QString ldg = Cell(10, R).Text;
    int n = 0;
    // An empty landings cell means 0; a non-number leaves the stored count unchanged.
    if (ldg.isEmpty())
        E->Gelandet = 0;
    else if (TryStrToInt(ldg, n))
        E->Gelandet = n;
    // Only the listed entry kinds take the flight number from column 1.
    if (E->Typ == DutyType::Flug || E->Typ == DutyType::Dienstlich || E->Typ == DutyType::Sonstiges ||
        E->Typ == DutyType::SbRes)
        E->SetFlugNr(Cell(1, R).Text);
}

void TFlugbuchGridModel::CalcRow(int R)
{
    TFlugbuchitem* E = GetFlugRow(R);
    if (!E)
        return;
    TProfilRestorer profil;
    SelectProfil(E->Plan()->UTCStartdatum());
    // A whole-day entry or layover on a day line has no times in its cells:
    // reading them back would wipe its route and times.
    const bool flugZeile = !IsDayRow(R);
    if (flugZeile)
        ReadRow(E, R);
    const TDateTime B = E->Flugzeit();
    // As captain the whole block time counts as PIC, overriding what was typed; a deadhead always
    // gets 0.
    if (AktPosition == QLatin1String("CPT"))
        E->PIC = static_cast<int>(RoundHalfEven(B * 24 * 60));
    if (E->DH)
        E->PIC = 0;
    if (flugZeile) {
        Cell(11, R).Text = B > 0 ? HHNN(B) : QString();
        Cell(16, R).Text = E->PIC >= 1 ? HHNN(E->PIC / 1440.0) : QString();
        const TDateTime blz68 = E->BLZ68();
        Cell(12, R).Text = blz68 > 0 ? HHNN(blz68) : QString();
        Cell(10, R).Text = E->Gelandet >= 1 ? QString::number(E->Gelandet) : QString();
    }
    const double lzw = E->LZW(), bzw = E->BZW(), bzw68 = E->BZW68();
    Cell(13, R).Text = lzw > 0 ? Fix(lzw) : QString();
    Cell(14, R).Text = bzw > 0 ? Fix(bzw) : QString();
    Cell(15, R).Text = bzw68 > 0 ? Fix(bzw68) : QString();
    // Day lines get no colours and send no dataChanged here; RowChanged covers them when editing.
    if (!flugZeile)
        return;
    ColorBZW(E, R);
    ColorDelay(E, Settings::Flugbuch::DEPDelay, 8, R, E->Plan()->UTCStart(), E->Ist()->UTCStart());
    ColorDelay(E, Settings::Flugbuch::ARRDelay, 9, R, E->Plan()->UTCEnde(), E->Ist()->UTCEnde());
    // While filling, the reset's end repaints everything.
    if (!FFilling)
        emit dataChanged(index(R - 1, 0), index(R - 1, ColCount - 1));
}

void TFlugbuchGridModel::ColorBZW(TFlugbuchitem* E, int R)
{
    const QColor H = BlendColors(FColors.flugcolor, ColorFromBGR(0xFFE6E6), 25);
    // Both columns are reset before the larger of the two is marked again.
    Cell(14, R).Background = FColors.flugcolor;
    Cell(15, R).Background = FColors.flugcolor;
    const double bzw = E->BZW(), bzw68 = E->BZW68();
    if (Settings::Flugbuch::BZW && bzw68 + bzw > 0)
        Cell(bzw > bzw68 ? 14 : 15, R).Background = H;
}

void TFlugbuchGridModel::ColorDelay(TFlugbuchitem* E, bool aFlag, int aCol, int R, TDateTime p, TDateTime a)
{
    QColor colour = BlendColors(FColors.flugcolor, ColorFromBGR(0xE6FFFF), 180);
    // Colour is only computed when the setting is on and an actual time of day or a block time
    // exists.
    if (aFlag && (TimeOf(a) != 0 || E->Flugzeit() > 0)) {
        TDateTime d = a - p;
        // A gap of more than half a day is taken across midnight: planned 23:50 and actual 00:10
        // of the same date give -0.986, negated 0.986, then 1 - 0.986 = 0.014 days, i.e. 20
        // minutes late.
        if (std::fabs(d) > 0.5) {
            d = -d;
            if (d > 0)
                d = 1 - d;
        }
        // Only lateness is coloured; an early time keeps the base tint.
        if (d > 0) {
            const int m = MinutenDesTages(d);
            const double f = std::min(m / 50.0, 1.0);
            // Redness grows to its maximum at 50 minutes: 20 minutes gives f 0.4, g 153 and colour
            // (255,153,128); g stops at 25 so that g - 25 never drops below 0.
            const int g = std::max(255 - static_cast<int>(RoundHalfEven(f * 255)), 25);
            colour = BlendColors(FColors.flugcolor, QColor(255, g, g - 25), 50);
        }
    }
    Cell(aCol, R).Background = colour;
}

void TFlugbuchGridModel::CalcGesamt()
{
    TProfilRestorer profil;
    // Totals start from the previous month's carries, then add every row with an entry, flight
    // rows and day lines alike.
    gesFlugZ = FCarryBlock;
    gesPIC = FCarryPIC;
    gesLSW = FCarryLZW;
    gesIstBZW = FCarryBZW;
    ges68BZW = FCarryBZW68;
    GesLandungen = FCarryLandungen;
    // The month of the active day decides which share of each entry counts.
    const int A = MonthOf(FAktday);
    for (int r = 1; r < RowCount(); ++r) {
        TFlugbuchitem* E = GetFlugRow(r);
        // Entries starting after the month's last day add nothing.
        if (!E || E->Plan()->UTCStartdatum() > FLastDay)
            continue;
        SelectProfil(E->Plan()->UTCStartdatum());
        gesIstBZW += E->ZeitOfMonth(A, E->BZW());
        gesLSW += E->ZeitOfMonth(A, E->LZW());
        ges68BZW += E->ZeitOfMonth(A, E->BZW68());
        if (!E->DH)
            gesFlugZ += E->ZeitOfMonth(A, MinutenDesTages(E->Flugzeit()));
        if (E->LandungofMonth(A) > 0)
            GesLandungen += E->Gelandet;
        gesPIC += E->ZeitOfMonth(A, E->PIC);
    }
}

QString TFlugbuchGridModel::gesFlugZText() const
{
    // Minutes are rounded half-even before formatting.
    return MinutesToHHMM(static_cast<int>(RoundHalfEven(gesFlugZ)));
}
QString TFlugbuchGridModel::gesPICText() const
{
    return MinutesToHHMM(static_cast<int>(RoundHalfEven(gesPIC)));
}
QString TFlugbuchGridModel::gesLSWText() const
{
    return Fix(gesLSW);
}
QString TFlugbuchGridModel::gesIstBZWText() const
{
    return Fix(gesIstBZW);
}
QString TFlugbuchGridModel::ges68BZWText() const
{
    return Fix(ges68BZW);
}
QString TFlugbuchGridModel::GesLandText() const
{
    return QString::number(GesLandungen);
}

void TFlugbuchGridModel::calcNightstop(int aFirstRow)
{
    TProfilRestorer profil;
    for (int r = aFirstRow; r < RowCount(); ++r) {
        TFlugbuchitem* E = GetFlugRow(r);
        int n = r;
        TFlugbuchitem* X = GetNextFlug(n);
        // A non-layover entry is a shift's last leg when no entry follows or the next one belongs
        // to another shift; only those can end in a nightstop.
        if (E && !E->Layover && (!X || !X->isSameSchicht(E)))
            MarkNightstop(E, r);
    }
}

void TFlugbuchGridModel::MarkNightstop(TFlugbuchitem* E, int r)
{
    // With the setting off the cell colour and the stored nightstop are both cleared.
    if (r < 1 || !Settings::Flugbuch::Nightstop) {
        if (r >= 1)
            Cell(5, r).Background = FColors.flugcolor;
        E->Nightstop.clear();
        return;
    }
    SelectProfil(E->Plan()->UTCStartdatum());
    const QString nach = Cell(5, r).Text;
    // Ending at home or with no arrival text is no nightstop, and previous markings stay as they
    // are.
    if (nach.isEmpty() || nach == AktHomebase)
        return;
    Cell(5, r).Background = BlendColors(FColors.flugcolor, ColorFromBGR(0xCDFFCD), 50);
    E->Nightstop = E->Nach();
    // The hotel is looked up for the arrival only when the entry has none and a layover repository
    // exists.
    if (E->Hotel().isEmpty() && RepositoryLayover) {
        QString hotel;
        RepositoryLayover->GetHotel(E->Nach(), false, hotel);
        if (!hotel.isEmpty())
            E->SetHotel(hotel);
    }
}

void TFlugbuchGridModel::SettingsChanged()
{
    // Column widths and every row are rebuilt under one reset, as in Flugbucheinlesen.
    beginResetModel();
    FFilling = true;
    BesetzeCols();
    for (int r = 1; r < RowCount(); ++r)
        CalcRow(r);
    calcNightstop(0);
    CalcGesamt();
    FFilling = false;
    endResetModel();
    emit RowsRecomputed();
}

// ---- markers and hints -----------------------------------------------------------------

int TFlugbuchGridModel::Markers(int col, int row) const
{
    TFlugbuchitem* E = GetFlugRow(row);
    if (!E)
        return 0;
    int m = 0;
    // Each marker is a separate bit, so several can be combined on one cell.
    if (col == 0 && E->Typ == DutyType::Flug && !E->CheckIn().isEmpty())
        m |= MarkCheckIn;
    if (col == 1 && E->Typ == DutyType::Flug && Settings::Anzeige::Buchung && !E->FormatBuchung().isEmpty())
        m |= MarkBuchung;
    if (col == 5 && Settings::Anzeige::Hotel && !E->Hotel().isEmpty())
        m |= MarkHotel;
    return m;
}

QString TFlugbuchGridModel::HintText(int col, int row)
{
    TFlugbuchitem* E = GetFlugRow(row);
    if (!E)
        return QString();
    switch (col) {
        case 1: {
            const QString ci = E->CheckIn();
            return ci.isEmpty() ? E->FormatBuchung()
                                : QStringLiteral("CheckIn: ") + ci + QLatin1Char('\n') + E->FormatBuchung();
        }
        case 7:
            return E->Muster;
        case 5:
            // Showing the hint can store a looked-up hotel on the entry.
            if (E->Hotel().isEmpty() && RepositoryLayover && !E->Nightstop.isEmpty()) {
                QString hotel;
                RepositoryLayover->GetHotel(E->Nightstop, false, hotel);
                if (!hotel.isEmpty())
                    E->SetHotel(hotel);
            }
            return E->Hotel();
        case 8:
        case 9:
            return E->FormatDelay();
        default:
            return QString();
    }
}

// ---- editing ---------------------------------------------------------------------------

TFlugbuchGridModel::TEditorKind TFlugbuchGridModel::EditorKind(int col, int row) const
{
    // A day line shows its entry's caption over the columns; what is typed there
    // would never reach an entry.
    if (row <= 0 || row >= RowCount() || IsDayRow(row))
        return TEditorKind::None;
    const TFlugbuchitem* E = GetFlugRow(row);
    // Only the listed type numbers, and no layover, can have their flight number, type,
    // registration, landings and PIC edited.
    const bool flugTyp =
        E && !E->Layover && (E->Typ == 1 || E->Typ == 3 || E->Typ == 5 || E->Typ == 9 || E->Typ == 13 || E->Typ == 14);
    switch (col) {
        case 2:
        case 3:
        case 4:
        case 5:
        case 8:
        case 9:
            return TEditorKind::Edit;
        case 1:
        case 6:
        case 7:
        case 10:
        case 16:
            return flugTyp ? TEditorKind::Edit : TEditorKind::None;
        case 0:
            // The deadhead/LVO list is offered only for type 1 entries that are not layovers.
            return E && E->Typ == 1 && !E->Layover ? TEditorKind::DHList : TEditorKind::None;
        default:
            return TEditorKind::None;
    }
}

bool TFlugbuchGridModel::CanSelect(int col, int row) const
{
    if (row <= 0 || row >= RowCount() || col < 0 || col >= ColCount)
        return false;
    // Lines without entry are selectable in every column; rows with entries only up to landings,
    // plus PIC, crew and comment.
    if (!GetFlugRow(row))
        return true;
    return col <= 10 || col == 16 || col == 18 || col == 19;
}

bool TFlugbuchGridModel::IsWeitereTageszeile(int r) const
{
    // An extra line of a day: a day line whose date equals the line above, as AddDayEntry creates
    // them.
    return r > 1 && r < RowCount() && IsDayRow(r) &&
           FDayDates[static_cast<size_t>(r - 1)] == FDayDates[static_cast<size_t>(r)];
}

void TFlugbuchGridModel::RemoveRowAt(int R)
{
    // Row 0 and rows out of range are never removed.
    if (R <= 0 || R >= RowCount())
        return;
    beginRemoveRows({}, R - 1, R - 1);
    FRows.erase(FRows.begin() + R);
    FDayDates.erase(FDayDates.begin() + R);
    endRemoveRows();
    // Keeps the today marker row in step: rows below move up and a removed today row clears it.
    if (FTodayRow > R)
        --FTodayRow;
    else if (FTodayRow == R)
        FTodayRow = 0;
}

void TFlugbuchGridModel::RowChanged(int R)
{
    if (R > 0 && R < RowCount())
        emit dataChanged(index(R - 1, 0), index(R - 1, ColCount - 1));
    // Sent even for an invalid row so that the totals are refreshed.
    emit RowsRecomputed();
}
