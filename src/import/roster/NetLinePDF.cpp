// Reading the roster printout: header fields, the phase machine over the texts,
// the table sections and the column rules that assemble texts into raw rows.

#include "NetLinePDF.h"

#include "CommonMyDateUtils.h"
#include "CommonUtils.h"
#include "Seams.h"

#include <algorithm>
#include <exception>

namespace {

// Exact, case-sensitive comparison: an empty or lower-case code counts as any other airline, so
// its columns are read as offsets inside their section.
bool IsCIBCompany(const QString& aCompany)
{
    return aCompany == QLatin1String("CIB");
}

// The part cut from aRest up to aDelim (removed with it); all of aRest when
// the delimiter is missing.
QString Vor(QString& aRest, const QString& aDelim)
{
    return FetchTokenStr(aRest, aDelim);
}

}  // namespace

TNetLinePDF::TNetLinePDF() = default;
TNetLinePDF::~TNetLinePDF() = default;

// ---- columns ---------------------------------------------------------------------

TNetLinePDF::TFeld TNetLinePDF::FlugSpalte(const QString& aCompany, int aLeft, int aSpalteLeft)
{
    // One column range: a position belongs to the first entry whose bound `bis` is greater than
    // it, so the entries must stay in ascending order of `bis`.
    struct TBereich {
        int bis;
        TFeld feld;
    };
    if (IsCIBCompany(aCompany)) {
        // For CIB the position on the page is compared directly. For example, a text at left 250
        // is not below 93 or 200 but is below 330, so it is read as fDuty. Anything from 640 on is
        // fNone and dropped.
        static const TBereich cib[] = {{93, fDate}, {200, fHotel}, {330, fDuty}, {370, fReq}, {390, fDep},
                                       {430, fAb},  {500, fAn},    {540, fArr},  {592, fAC},  {640, fRank}};
        for (const TBereich& b : cib)
            if (aLeft < b.bis)
                return b.feld;
        return fNone;
    }
    // For other airlines the offset from the section's left edge is compared. For example, with a
    // section at 40 and a text at 90 the offset is 50, which is not below 50 but is below 135, so
    // it is fDuty. A text left of its section has a negative offset and lands in fDate.
    static const TBereich andere[] = {{10, fDate}, {42, fHotel}, {50, fCheckinout}, {135, fDuty}, {145, fReq},
                                      {160, fDep}, {190, fAb},   {230, fAn},        {270, fArr},  {300, fAC}};
    const int o = aLeft - aSpalteLeft;
    for (const TBereich& b : andere)
        if (o < b.bis)
            return b.feld;
    return fNone;
}

// The numbers are the cases AnalyseCrew switches on: 1 is a date that opens a row, 9 opens a row
// without a date, 3 is the duty text, 5 and 6 are the places, 10 and 11 are the times, and 15 is
// names.
int TNetLinePDF::CrewSpalte(const QString& aCompany, int aLeft, int aSpalteLeft)
{
    // The CIB columns are absolute positions. For example, left 115 is not below 110 but is below
    // 120, so it gives 9: a new crew row without a date.
    if (IsCIBCompany(aCompany)) {
        if (aLeft < 110)
            return 1;
        if (aLeft < 120)
            return 9;
        if (aLeft < 220)
            return 3;
        if (aLeft < 320)
            return 5;
        if (aLeft < 380)
            return 10;
        if (aLeft < 430)
            return 11;
        if (aLeft < 490)
            return 6;
        if (aLeft < 520)
            return 7;
        return 15;
    }
    // The offset is taken inside the section. For example, an offset of 50 gives 3 (duty text),
    // and an offset of 370 or more gives 9 again, which opens another row.
    const int o = aLeft - aSpalteLeft;
    if (o < 10)
        return 9;
    if (o < 20)
        return 1;
    if (o < 35)
        return 15;
    if (o < 100)
        return 3;
    if (o < 200)
        return 5;
    if (o < 240)
        return 10;
    if (o < 300)
        return 11;
    if (o < 370)
        return 6;
    return 9;
}

// The numbers are AnalyseHotel's cases: 16 opens a hotel with its ID, 15 is address text, 17 is
// the phone, and 9 falls to the default case and is ignored.
int TNetLinePDF::HotelSpalte(const QString& aCompany, int aLeft, int aSpalteLeft)
{
    // Unlike the duty and crew columns, hotel columns are offsets inside the section for CIB as
    // well.
    const int o = aLeft - aSpalteLeft;
    if (o < 15)
        return 16;
    if (IsCIBCompany(aCompany)) {
        if (o < 300)
            return 15;
        // For CIB, an offset of 400 gives 9 (ignored) and an offset of 600 gives 17 (phone).
        return o < 550 ? 9 : 17;
    }
    if (o < 100)
        return 15;
    // For other airlines, an offset of 150 gives the phone (17) and an offset of 300 is ignored
    // (9).
    return o < 260 ? 17 : 9;
}

// ---- document and page -----------------------------------------------------------

void TNetLinePDF::InitAnalyse()
{
    // The base class's state is reset first. Then every header field, result list and open row of
    // this reader is emptied, so a second read on the same object starts clean.
    TBasePDFEinlesen::InitAnalyse();
    PkNr.clear();
    iName.clear();
    iVorname.clear();
    Start = 0;
    Ende = 0;
    FPeriodeGesehen = false;
    FPeriodeText.clear();
    Uebersprungen.clear();
    OrteErsetzt = 0;
    Fluglist.clear();
    Crewlist.Clear();
    HotelList = TImpHotelList();
    FSpaltenList.clear();
    FSpalten.clear();
    KopfList.clear();
    impFlug.reset();
    impcrew.reset();
    impHotel.reset();
    // FSpalten, which owned every section, was cleared above, so the old pointer would be left
    // dangling.
    Spalte = nullptr;
    // AnalysePkNr switches this to CLHPDF once the header names CLH. ClassifyDutyCode later reads
    // it.
    InputSource = TInputSource::DEPDF;
    // Rows are dated from the period: it is known before the first of them,
    // also when the converter put its line after the rows or on a later page.
    for (const TPdfSeite& seite : Seiten)
        if (LiesPeriode(seite))
            break;
}

// Takes the first "Period:" text of the page. Only texts on exactly the same top count as its
// line; a text one unit higher or lower is not part of it.
bool TNetLinePDF::LiesPeriode(const TPdfSeite& aPage)
{
    const TPdfText* marke = nullptr;
    for (const auto& teil : aPage.Teile)
        if (const auto* t = std::get_if<TPdfText>(&teil); t && t->text == QLatin1String("Period:")) {
            marke = t;
            break;
        }
    if (!marke)
        return false;
    std::vector<const TPdfText*> zeile;
    for (const auto& teil : aPage.Teile)
        if (const auto* t = std::get_if<TPdfText>(&teil);
            t && t != marke && t->top == marke->top && t->left < 250 && t->text != QLatin1String("Period:"))
            zeile.push_back(t);
    // The texts are sorted left to right. The sort is stable, so pieces at the same left keep the
    // converter's order.
    std::stable_sort(zeile.begin(), zeile.end(),
                     [](const TPdfText* a, const TPdfText* b) { return a->left < b->left; });
    PeriodeY = marke->top;
    // Start and Ende are zeroed first, so a line split into two texts parses right. For example,
    // the first text "a -" sets only Start. The second text has no dash, and because Start is set
    // while Ende is still 0, AnalysePeriode takes it as the end.
    Start = 0;
    Ende = 0;
    FPeriodeGesehen = true;
    FPeriodeText.clear();
    for (const TPdfText* t : zeile)
        AnalysePeriode(t->text);
    // Day-of-month texts on this page continue from the period's first day.
    Akt = Start;
    return true;
}

void TNetLinePDF::BeginPage(const TPdfSeite& aPage)
{
    // A page without its own period keeps the values of the last page that had one, because
    // LiesPeriode changes nothing then.
    LiesPeriode(aPage);
}

void TNetLinePDF::ResetPage()
{
    TBasePDFEinlesen::ResetPage();
    // 0 means no period line is known, which turns off the position-based CIB name check in
    // AnalyseText.
    PeriodeY = 0;
    PlanstartY = 0;
    Phase = TPhase::ph_undefined;
    // The duty row still open at the page end is completed now. When the running date has reached
    // or passed the period's end, it is put back to Start first, so the row's day is resolved from
    // the start instead of rolling into the following month.
    if (impFlug) {
        if (Akt >= Ende)
            Akt = Start;
        AnalyseAndAddflug(impFlug);
        impFlug.reset();
    }
    if (impcrew) {
        if (Akt >= Ende)
            Akt = Start;
        SchliesseCrew();
    }
    // Called whether or not a hotel is open; SchliesseHotel ignores an empty one.
    SchliesseHotel();
    KopfList.clear();
}

void TNetLinePDF::SchliesseFlug()
{
    // A listed row is moved out by AnalyseAndAddflug. Otherwise the reset below discards the row,
    // so a row is never completed twice.
    if (impFlug)
        AnalyseAndAddflug(impFlug);
    impFlug.reset();
}

void TNetLinePDF::SchliesseCrew()
{
    // AnalyseAndAddCrew leaves a refused row in place, so the reset below is what discards it.
    if (impcrew)
        AnalyseAndAddCrew(impcrew);
    impcrew.reset();
}

void TNetLinePDF::SchliesseHotel()
{
    if (impHotel)
        AnalyseAndAddhotel(impHotel);
    impHotel.reset();
}

// ---- sections --------------------------------------------------------------------

TSpalte* TNetLinePDF::NeueSpalte()
{
    // FSpalten owns the section. The returned pointer stays valid when the vector grows, because
    // only the unique_ptr moves and not the section itself.
    FSpalten.push_back(std::make_unique<TSpalte>());
    return FSpalten.back().get();
}

void TNetLinePDF::ListeSpalte(TSpalte* aSpalte)
{
    // Null is ignored and a section already listed is not added twice. The check is a linear
    // search, which keeps the list in first-listed order.
    if (!aSpalte)
        return;
    for (const TSpalte* s : FSpaltenList)
        if (s == aSpalte)
            return;
    FSpaltenList.push_back(aSpalte);
}

TSpalte* TNetLinePDF::GetSpalte(int aLeft)
{
    // Searches from the newest listed section backwards for one that starts at or left of the text
    // and has a heading. For example, with sections at 40 and 300, a text at 320 gets the section
    // at 300 and a text at 100 gets the one at 40.
    for (auto it = FSpaltenList.rbegin(); it != FSpaltenList.rend(); ++it)
        if ((*it)->left <= aLeft && (*it)->Top != 0)
            return *it;
    // When no section matches, a blank section with Top 0 is made and listed. GetSpalte never
    // returns such a section itself, so every further miss adds another one.
    TSpalte* leer = NeueSpalte();
    FSpaltenList.push_back(leer);
    return leer;
}

void TNetLinePDF::SpaltenSchritt(int aLeft)
{
    // Only while column headings are being read does a block heading list the current section and
    // switch to the section at its position.
    if (Phase != TPhase::ph_SpaltenKopf)
        return;
    ListeSpalte(Spalte);
    Spalte = GetSpalte(aLeft);
}

TNetLinePDF::TPhase TNetLinePDF::AnalyseSpalte(int aLeft, int aTop, const QString& aText)
{
    // Each "date" heading opens a new section. The previous section ends 10 units left of this
    // heading and is listed first, so the new Nr counts it. For example, with two sections listed,
    // the new one gets Nr 3.
    if (aText == QLatin1String("date")) {
        if (Spalte) {
            Spalte->right = aLeft - 10;
            ListeSpalte(Spalte);
        }
        TSpalte* neu = NeueSpalte();
        neu->Nr = static_cast<int>(FSpaltenList.size()) + 1;
        neu->Top = aTop;
        // For CIB, the section's edge lies 15 units left of its "date" heading.
        neu->left = IsCIBCompany(company) ? aLeft - 15 : aLeft;
        Spalte = neu;
    }
    // Texts on the heading line, or above it, keep the reader in heading mode. The first text
    // below the heading line ends it.
    if (!Spalte || Spalte->Top >= aTop)
        return TPhase::ph_SpaltenKopf;
    ListeSpalte(Spalte);
    Spalte = GetSpalte(aLeft);
    // The table becomes a duty table while no crew has been listed, and a crew table after that.
    // The crew table's days are read again from the period's first day.
    if (Crewlist.Count() == 0)
        return TPhase::ph_Flug;
    Akt = Start;
    return TPhase::ph_Crew;
}

// ---- header ----------------------------------------------------------------------

TNetLinePDF::TPhase TNetLinePDF::AnalyseName(const QString& aText)
{
    QString s = aText;
    // The title variants are removed longest first. Removing "Individual duty plan" first would
    // leave "for" behind in front of the name, and a lone "for" left over is cleared just below.
    for (const char* titel : {"Individual duty plan for", "Individual duty planfor", "Individual duty plan"}) {
        s.remove(QString::fromLatin1(titel));
        s = s.trimmed();
    }
    if (s == QLatin1String("for"))
        s.clear();
    // Returning ph_nix stops name reading. CIB names are read by position instead
    // (AnalyseCIBName).
    if (s.contains(QLatin1String("Net")) || IsCIBCompany(company))
        return TPhase::ph_nix;

    // The form here is "surname, first names (number)". For LHI the name also loses everything up
    // to its first blank. For example, "A B, C (1)" gives the name "B", the first name "C" and the
    // number "1".
    if ((company == QLatin1String("GWI") || company == QLatin1String("LHI")) && s.contains(QLatin1Char('('))) {
        iName = Vor(s, QStringLiteral(","));
        if (company == QLatin1String("LHI")) {
            const qsizetype blank = iName.indexOf(QLatin1Char(' '));
            iName = blank < 0 ? QString() : iName.mid(blank + 1);
        }
        iVorname = Vor(s, QStringLiteral("("));
        PkNr = Vor(s, QStringLiteral(")"));
    } else if (company == QLatin1String("CLH")) {
        iName = Vor(s, QStringLiteral(","));
        iVorname = s;
    } else if (company == QLatin1String("CFG")) {
        // The CFG form is "number surname, first names", so the first blank-separated word is the
        // number.
        PkNr = Vor(s, QStringLiteral(" "));
        iName = Vor(s, QStringLiteral(","));
        iVorname = s;
    } else if (company == QLatin1String("BOX")) {
        // The name is taken only from a text with a comma, and the first name is set only once a
        // name is known. Airlines not listed here set nothing, but the phase stays ph_Name.
        if (s.contains(QLatin1Char(',')))
            iName = Vor(s, QStringLiteral(","));
        if (!iName.isEmpty() && iVorname.isEmpty())
            iVorname = s;
    }
    iName = iName.trimmed();
    iVorname = iVorname.trimmed();
    PkNr = PkNr.trimmed();
    // ph_Name keeps the next text in name reading as well, since AnalyseText calls AnalyseName
    // while Phase is ph_Name.
    return TPhase::ph_Name;
}

void TNetLinePDF::AnalysePkNr(const QString& aText)
{
    // Read once: a home base that is already set means the header line was taken.
    if (!Homebase.isEmpty())
        return;
    QString s = aText;
    // Tracing "ABCXYZ/q/123/ r-FO x": the first field gives the home base "ABC" and the airline
    // "XYZ" (at most 9 characters, replacing the preset). The second field is skipped. The third
    // gives the number "123". The text up to the dash is skipped, and the first word after it,
    // "FO", becomes Fkt.
    const QString erster = Vor(s, QStringLiteral("/"));
    Homebase = erster.mid(0, 3);
    company = erster.mid(3, 9);
    Vor(s, QStringLiteral("/"));
    PkNr = Vor(s, QStringLiteral("/")).trimmed();
    Vor(s, QStringLiteral("-"));
    Fkt = Vor(s, QStringLiteral(" ")).trimmed();
    if (company == QLatin1String("CLH"))
        InputSource = TInputSource::CLHPDF;
}

void TNetLinePDF::AnalyseCIBName(const QString& aText)
{
    QString s = aText;
    // The CIB name line reads "number surname, first names".
    PkNr = Vor(s, QStringLiteral(" ")).trimmed();
    iName = Vor(s, QStringLiteral(",")).trimmed();
    iVorname = s.trimmed();
}

void TNetLinePDF::AnalysePeriode(const QString& aText)
{
    // Each piece is kept for the error messages of SaveImports, even when it does not parse.
    FPeriodeText = AppendWithBlank(FPeriodeText, aText.trimmed());
    try {
        QString rest = aText.trimmed();
        QString von = Vor(rest, QStringLiteral("-")).trimmed();
        QString bis = rest.trimmed();
        // A piece without a dash that arrives after Start is set is the end of a split line, not a
        // new start.
        if (Start > 0 && Ende == 0) {
            bis = von;
            von.clear();
        }
        const TDateTime heute = tarv::Today();
        if (!von.isEmpty())
            Start = ParseDate(von, heute);
        if (!bis.isEmpty())
            Ende = ParseDate(bis, heute);
        // The running date follows Start after every piece.
        Akt = Start;
    } catch (const std::exception&) {
        // A period that is no date leaves its day unset; storing refuses
        // such a roster (SaveImports).
    }
}

// ---- texts -----------------------------------------------------------------------

void TNetLinePDF::AnalyseText(const TPdfText& p)
{
    const QString& t = p.text;
    const int top = p.top;
    const int left = p.left;

    // Each text passes through all of the checks below in order, and one text can trigger several
    // of them. For example, a "date" heading can start headings and end them again in the same
    // call.
    if (t.startsWith(QLatin1String("Individual")))
        Phase = TPhase::ph_Name;
    if (Phase == TPhase::ph_Name)
        Phase = AnalyseName(t);
    // Header data is taken from texts in the top-left corner, until a number is known, and not
    // while the title is being read.
    if (top < 100 && left < 100 && PkNr.isEmpty() && Phase != TPhase::ph_Name)
        AnalysePkNr(t);
    // The CIB name line lies 30 to 40 units below the period line.
    if (PeriodeY != 0 && IsCIBCompany(company) && top >= PeriodeY + 30 && top <= PeriodeY + 40)
        AnalyseCIBName(t);
    // Outside of headings, the section follows each text's position, so tables standing side by
    // side each use their own column offsets.
    if (Phase != TPhase::ph_nix && Phase != TPhase::ph_SpaltenKopf && Phase != TPhase::ph_undefined)
        Spalte = GetSpalte(left);

    // For CIB, an "H1" text near the left edge also starts the hotel table.
    if (t == QLatin1String("Hotels") || (t == QLatin1String("H1") && left < 110 && IsCIBCompany(company))) {
        SpaltenSchritt(left);
        SchliesseFlug();
        Phase = TPhase::ph_Hotel;
    }
    // A crew heading completes the open duty and any open crew, and the crew days restart from the
    // period's first day.
    if (t == QLatin1String("Crew Information on Leg") || t == QLatin1String("Crew Info on Leg") ||
        t == QLatin1String("Crew Information on Ground Activity") ||
        t == QLatin1String("Crew Info on Ground Activity")) {
        SpaltenSchritt(left);
        SchliesseFlug();
        Phase = TPhase::ph_Crew;
        SchliesseCrew();
        Akt = Start;
    }
    if (t.contains(QLatin1String("Flight time"))) {
        SpaltenSchritt(left);
        SchliesseFlug();
        Phase = TPhase::ph_nix;
    }
    if (t.contains(QLatin1String("Checks"))) {
        SpaltenSchritt(left);
        SchliesseFlug();
        Phase = TPhase::ph_Checks;
        Akt = Start;
    }
    // In the crew table a "date" heading does not start heading reading; the section found by
    // position is kept instead.
    if (Phase != TPhase::ph_SpaltenKopf && Phase != TPhase::ph_Crew && t == QLatin1String("date"))
        Phase = TPhase::ph_SpaltenKopf;
    // When AnalyseSpalte returns ph_Flug or ph_Crew, this same text is read as a table cell by the
    // checks below.
    if (Phase == TPhase::ph_SpaltenKopf)
        Phase = AnalyseSpalte(left, top, t);

    if (Phase == TPhase::ph_Flug && Spalte && top > Spalte->Top) {
        // A text 95 units or more below the open duty row ends the duty table. For example, with a
        // row at 300, a text at 395 closes it, while a text at 394 still goes into a row. After
        // this, ph_undefined keeps later texts out of the duty table until a new heading appears.
        if (impFlug && top >= impFlug->row + 95) {
            Phase = TPhase::ph_undefined;  // the duty table ended above this text
            SchliesseFlug();
        } else {
            AnalyseFlug(left, top, t);
        }
    }
    // Crew and hotel cells are read only below a section that has a heading.
    if (Phase == TPhase::ph_Crew && Spalte && Spalte->Top > 0 && top > Spalte->Top)
        AnalyseCrew(left, top, t);
    if (Phase == TPhase::ph_Hotel && Spalte && Spalte->Top > 0 && top > Spalte->Top)
        AnalyseHotel(left, top, t);
}

// ---- rows ------------------------------------------------------------------------

void TNetLinePDF::AnalyseFlug(int aLeft, int aTop, const QString& aText)
{
    // The first cell opens a row at its own top.
    if (!impFlug) {
        impFlug = std::make_unique<TImpFlug>();
        impFlug->row = aTop;
    }
    // When RowChanged reports a new line, the new row takes over the date text, so lines of the
    // same day without a date cell keep that day. Reading the same day again does not advance Akt,
    // because only a smaller day moves to the next month.
    if (RowChanged(impFlug->row, aTop)) {
        auto neu = std::make_unique<TImpFlug>();
        neu->SDate = impFlug->SDate;
        AnalyseAndAddflug(impFlug);
        // impFlug is still set here only when the row was not listed. A check-in row passes its
        // start time to the next duty, and a text-only row passes its duty text on as that duty's
        // info.
        if (impFlug) {  // not listed: the row may hand something on
            const int klasse = FlugOK(*impFlug);
            if (klasse == zCheckin)
                neu->sCheckin = impFlug->sab;
            else if (klasse == zText)
                neu->SInfo = impFlug->SDuty;
        }
        impFlug = std::move(neu);
        impFlug->row = aTop;
    }

    TImpFlug& f = *impFlug;
    // Without a section, the offsets are taken from 0.
    switch (FlugSpalte(company, aLeft, Spalte ? Spalte->left : 0)) {
        case fDate:
            f.SDate = aText;
            break;
        case fHotel:
            f.SHotel = aText;
            break;
        case fCheckinout:
            f.sCheckinout = aText;
            break;
        case fDuty:
            // The duty text is concatenated, since it may arrive in several pieces. Every other
            // cell overwrites the value of an earlier one.
            f.SDuty += aText;
            break;
        case fReq:
            f.sreq = aText;
            break;
        case fDep:
            f.sdep = aText;
            break;
        case fAb:
            f.sab = aText;
            break;
        case fAn:
            f.san = aText;
            break;
        case fArr:
            f.sarr = aText;
            break;
        case fAC:
            f.sAC = aText;
            break;
        case fRank:
            f.SRank = aText;
            break;
        case fNone:
            break;
    }
}

void TNetLinePDF::AnalyseCrew(int aLeft, int aTop, const QString& aText)
{
    // The placeholder "undefined" makes AnalyseAndAddCrew drop a row that no date or row-start
    // cell ever opened.
    if (!impcrew) {
        impcrew = std::make_unique<TImpCrew>();
        impcrew->row = aTop;
        impcrew->sDate = QStringLiteral("undefined");
    }
    int spalte = CrewSpalte(company, aLeft, Spalte ? Spalte->left : 0);
    // For airlines other than CIB, any cell below a row's first line is name text unless it opens
    // a new row. For example, a duty-column cell on the second line is added to the names.
    if (!IsCIBCompany(company) && aTop > impcrew->row && spalte != 1 && spalte != 9)
        spalte = 15;
    switch (spalte) {
        case 1:
        case 9:
            // The previous crew is completed before the new row replaces it. Only column 1 carries
            // a real date.
            SchliesseCrew();
            impcrew = std::make_unique<TImpCrew>();
            impcrew->row = aTop;
            impcrew->sDate = spalte == 1 ? aText : QStringLiteral("undefined");
            break;
        case 3:
            impcrew->sduty += aText;
            break;
        case 5:
            impcrew->sdep = aText;
            break;
        case 6:
            impcrew->sarr = aText;
            break;
        case 10:
            impcrew->sab = aText;
            break;
        case 11:
            impcrew->san = aText;
            break;
        case 15:
            impcrew->snames += QLatin1Char(' ') + aText;
            break;
        default:
            break;
    }
}

void TNetLinePDF::AnalyseHotel(int aLeft, int, const QString& aText)
{
    // Cells that come before any ID fill a hotel with no ID, which AnalyseAndAddhotel refuses.
    if (!impHotel)
        impHotel = std::make_unique<TImpHotel>();
    // Any hotel cell that HotelSpalte does not map to 15, 16 or 17 falls to the default case and
    // is ignored.
    switch (HotelSpalte(company, aLeft, Spalte ? Spalte->left : 0)) {
        case 16:
            SchliesseHotel();
            impHotel = std::make_unique<TImpHotel>();
            impHotel->ID = aText;
            break;
        case 15:
            impHotel->Adresse += QLatin1Char(' ') + aText;
            break;
        case 17:
            impHotel->Tel = aText;
            break;
        default:
            break;
    }
}
