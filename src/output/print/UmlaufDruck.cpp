/*
 * Lays out a rotation: its shifts with their legs, each in frames the view model hands out, then
 * optionally the crew of each leg. DrawPage walks the whole layout on every call, and TLauf.Page
 * picks the one page whose contents are actually drawn. Page 0 draws nothing and only advances the
 * layout, and Seiten uses this to count pages. Run connects the preview: painting draws one page,
 * and layout measures on a 1×1 image at the printer's resolution. It then prints a preview pass
 * and, unless preview only, a pass on paper.
 */
#include "UmlaufDruck.h"

#include "CommonMyDateUtils.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "CrewPreload.h"
#include "DataCrew.h"
#include "FDZRZ.h"
#include "Flugbuchitem.h"
#include "ModelAirport.h"
#include "ModelCrewlist.h"
#include "ModelSchicht.h"
#include "ModelUmlauf.h"
#include "MyPreview.h"
#include "MyPreviewCanvas.h"
#include "PainterDevice.h"
#include "PrintDevice.h"
#include "Seams.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

const QString Schrift = QStringLiteral("ARIAL");

}  // namespace

// The state of one walk through the layout.
struct TUmlaufDruck::TLauf {
    // The canvas of this walk, referenced and not owned.
    TMyPreviewCanvas& c;
    int Page;  // the page drawn; 0: none
    // Defaults only; DrawPage overwrites Normal and Klein before use.
    int Normal = 12;
    int Klein = 11;
    // Line height of "X" in the Normal size, set in DrawPage before any frame is opened.
    int h = 0;

    // Compares with the view model's current page, which advances only inside NeuerRahmen. Page 0
    // therefore never draws.
    bool Zeichnen(const TDruckUmlaufViewModel& vm) const { return Page > 0 && vm.Page == Page; }
    void Groesse(int aGroesse, bool aBold)
    {
        c.SetFont(PrintFont(Schrift, aGroesse));
        c.SetBold(aBold);
    }
    // Measures in the canvas's current font, so callers select the size and weight with Groesse
    // first.
    int W(const QString& aText) const { return c.TextWidth(aText); }
    void Stift(int aBreite)
    {
        // Widths of the original's pens on a screen pixel, a quarter millimetre each.
        if (c.Device())
            c.Device()->Pen = QPen(Qt::black, std::max(1, c.ConvWidth(25.0 * aBreite)));
    }
};

TUmlaufDruck::TUmlaufDruck() = default;
TUmlaufDruck::~TUmlaufDruck() = default;

std::unique_ptr<TCrewList> TUmlaufDruck::CrewVon(const TFlugbuchitem* aVor, const TFlugbuchitem* aFlug,
                                                 const TFlugbuchitem* aNach) const
{
    // The Crewliste hook wins when set. Otherwise the month list is tried, then the day list when
    // it is null or empty. The result is never null: with no source it is an empty list.
    if (Crewliste)
        return Crewliste(aVor, aFlug, aNach);
    if (!DataCrew)
        return std::make_unique<TCrewList>();
    std::unique_ptr<TCrewList> crew = DataCrew->GetMonthCrewlist(aVor, aFlug, aNach);
    if (!crew || crew->Count() == 0)
        crew = DataCrew->GetCrewlist(aVor, aFlug, aNach);
    return crew ? std::move(crew) : std::make_unique<TCrewList>();
}

QString TUmlaufDruck::JahreText(double aEinstellung, double aGeburtstag, double aJetzt)
{
    // A missing birthday blanks both parts. A missing hire date blanks only the first, as in
    // "-/40".
    if (aGeburtstag == 0)
        return QStringLiteral("-/-");
    const auto jahre = [aJetzt](double aSeit) {
        return aSeit == 0 ? QStringLiteral("-")
                          : QString::number(static_cast<int>(std::floor((aJetzt - aSeit) / 365.25)));
    };
    return jahre(aEinstellung) + QLatin1Char('/') + jahre(aGeburtstag);
}

void TUmlaufDruck::NeuerRahmen(TLauf& l)
{
    // The frame advances on every walk, drawn or not, so measuring and drawing reach the same page
    // numbers.
    const QRect r = FViewModel.NeuerRahmen(l.c.twipMaxY);
    if (!l.Zeichnen(FViewModel))
        return;
    l.Stift(1);
    // The border is drawn 100 units left of the frame rectangle on both sides.
    l.c.MoveTo(r.left() - 100, r.top());
    l.c.LineTo(r.right() - 100, r.top());
    l.c.LineTo(r.right() - 100, r.bottom());
    l.c.LineTo(r.left() - 100, r.bottom());
    l.c.LineTo(r.left() - 100, r.top());
}

void TUmlaufDruck::DrawBlanks(TLauf& l, int x, int y)
{
    if (!l.Zeichnen(FViewModel))
        return;
    l.Stift(1);
    // Three underlines sit on the bottom of a text line starting at x, at fixed offsets.
    const int yy = y + l.c.TextHeight(QStringLiteral("X"));
    l.c.Line(x, yy, 500);
    l.c.Line(x + 600, yy, 1000);
    l.c.Line(x + 1700, yy, 1000);
}

int TUmlaufDruck::DrawLeg(TLauf& l, TFlugbuchitem& f, int x, int y)
{
    TMyPreviewCanvas& c = l.c;
    // The hook, when set, replaces the DataCrew check.
    if (TypErgaenzen)
        TypErgaenzen(f);
    else if (DataCrew)
        DataCrew->CheckCrewVorhanden(&f);
    // Destination's difference to home base at the leg's end date. Zero suppresses the HB note.
    const double diff = TAirport::GetTimeDiff2HB(f.Nach(), f.Plan()->LTEnddatum());
    const int y2 = y + c.TextHeight(QStringLiteral("X"));
    // Keeps room left of x1 for the "DH" marker of a deadhead leg.
    x += l.W(QStringLiteral("DH"));
    const int x1 = x;
    const bool zeichnen = l.Zeichnen(FViewModel);
    // A layover leg prints only "Layover" and its destination, and has no second line.
    if (f.Layover) {
        l.Groesse(l.Normal, false);
        if (zeichnen)
            c.TextOut(x1, y, QStringLiteral("Layover "));
        x += l.W(QStringLiteral("Layover "));
        l.Groesse(l.Normal, true);
        if (zeichnen)
            c.TextOut(x, y, f.Nach());
        return x + l.W(f.Nach());
    }
    l.Groesse(l.Normal, true);
    // Advances by the width of a template rather than of the text, so columns line up on every
    // row. For example, the flight number always takes the width of "LH XXXX ".
    const auto schreibe = [&](const QString& aText, const QString& aBreite) {
        if (zeichnen)
            c.TextOut(x, y, aText);
        x += l.W(aBreite);
    };
    if (f.DH && zeichnen)
        c.TextOut(x1 - l.W(QStringLiteral("DH")), y, QStringLiteral("DH"));
    schreibe(f.FlugNr(), QStringLiteral("LH XXXX "));
    schreibe(f.Von(), QStringLiteral("XXXX "));
    schreibe(FormatDateTime(QStringLiteral("hh:nn"), f.Plan()->UTCStart()), QStringLiteral("XX:XX "));
    schreibe(FormatDateTime(QStringLiteral("hh:nn"), f.Plan()->UTCEnde()), QStringLiteral("XX:XX "));
    // Start of the destination column, where the HB note is aligned.
    const int xN = x;
    schreibe(f.Nach(), QStringLiteral("XXXX "));
    l.Groesse(l.Normal, false);
    schreibe(f.Muster.isEmpty() ? f.AC : f.Muster, QStringLiteral("XXXX "));
    l.Groesse(l.Klein, false);
    if (zeichnen) {
        // With Details, the booking and the HB note go on the second line, the note ending at the
        // destination column. Without Details, the offset follows on the same line, one "XXX " to
        // the right of that column.
        if (Details) {
            c.TextOut(x1, y2, f.FormatBuchung());
            if (diff != 0)
                c.TextOut(xN - l.W(QStringLiteral("HB: ")), y2,
                          QStringLiteral("HB: ") + FormatUTCOffset(diff, TNoUnit::No));
        } else if (diff != 0) {
            c.TextOut(xN + l.W(QStringLiteral("XXX ")), y, FormatUTCOffset(diff, TNoUnit::Yes));
        }
    }
    // Leaves Normal regular selected, so the caller measures in the font it expects.
    l.Groesse(l.Normal, false);
    return x;
}

void TUmlaufDruck::DrawCrew(TLauf& l, const TCrewList& aCrew, int& x, int& y)
{
    TMyPreviewCanvas& c = l.c;
    // Taken once, so all members' years in this list use the same instant.
    const TDateTime jetzt = tarv::Now();
    for (const TCrew* m : aCrew.Items()) {
        if (l.Zeichnen(FViewModel)) {
            l.Groesse(l.Klein, false);
            x = FViewModel.Rahmen.left() + 100;
            const auto schreibe = [&](const QString& aText, const QString& aBreite) {
                c.TextOut(x, y, aText);
                x += l.W(aBreite);
            };
            schreibe(m->Fkt, QStringLiteral("XXX "));
            schreibe(m->PkNr, QStringLiteral("XXXXXXX "));
            schreibe(m->Name, QStringLiteral("XXXXXXXXXXXXXXXX "));
            schreibe(m->Vorname, QStringLiteral("XXXXXXXXXXXXXXXX "));
            schreibe(JahreText(m->Einstellung, m->Geburtstag, jetzt), QStringLiteral("XX/XX "));
            l.Groesse(l.Normal, false);
            l.Stift(1);
            const int yy = y + c.TextHeight(QStringLiteral("X"));
            // The line runs from the end of the columns to 130 units before the frame's right
            // edge.
            c.Line(x, yy, FViewModel.Rahmen.right() - 130, yy);
        }
        // Set even when not drawing, so both walks measure the same row heights.
        l.Groesse(l.Normal, false);
        y += c.TextHeight(QStringLiteral("X"));
        // Opens a new frame before a row would touch the bottom and restarts in its top-left
        // corner.
        if (y + c.TextHeight(QStringLiteral("X")) >= FViewModel.Rahmen.bottom()) {
            NeuerRahmen(l);
            y = FViewModel.Rahmen.top() + 100;
            x = FViewModel.Rahmen.left() + 100;
        }
    }
}

void TUmlaufDruck::DrawCrewLists(TLauf& l)
{
    TMyPreviewCanvas& c = l.c;
    NeuerRahmen(l);
    int x = FViewModel.Rahmen.left();
    int y = FViewModel.Rahmen.top() + 100;
    // Layover days carry no crew: they neither print a list nor part two
    // legs with the same crew.
    QList<TFlugbuchitem*> legs;
    for (TFlugbuchitem* f : Umlauf->FlugList()->Items())
        if (!f->Layover)
            legs << f;
    std::unique_ptr<TCrewList> vorListe;
    for (qsizetype i = 0; i < legs.size(); ++i) {
        TFlugbuchitem* f = legs[i];
        const TFlugbuchitem* vor = i > 0 ? legs[i - 1] : nullptr;
        const TFlugbuchitem* nach = i + 1 < legs.size() ? legs[i + 1] : nullptr;
        x = FViewModel.Rahmen.left();
        if (TypErgaenzen)
            TypErgaenzen(*f);
        else if (DataCrew)
            DataCrew->CheckCrewVorhanden(f);
        std::unique_ptr<TCrewList> liste = CrewVon(vor, f, nach);
        // In Kompakt mode, a leg with the same crew as the previous leg is skipped. Its list still
        // becomes the one the next leg is compared with.
        const bool gleich = Crew == TCrewDruck::Kompakt && vorListe && liste->IsSameCrew(vorListe.get());
        if (!gleich) {
            l.Groesse(l.Normal, false);
            // Members plus three lines. Example: 5 members at h = 240 need 1920. The block moves
            // to a new frame only if it fits an empty one; otherwise it starts here and DrawCrew
            // wraps it.
            const int need = (liste->Count() + 3) * l.h;
            const QRect& r = FViewModel.Rahmen;
            if (y + need >= r.bottom() && need < r.bottom() - r.top()) {
                NeuerRahmen(l);
                x = FViewModel.Rahmen.left();
                y = FViewModel.Rahmen.top() + 100;
            }
            l.Groesse(l.Normal, true);
            if (l.Zeichnen(FViewModel))
                c.TextOut(x, y, FormatDateTime(QStringLiteral("dd.mmm"), f->Plan()->UTCStartdatum()));
            DrawLeg(l, *f, x + l.W(QStringLiteral("XX.XXX ")), y);
            // A leg takes two lines with Details, one without, the same as in DrawPage.
            y += Details ? 2 * l.h : l.h;
            l.Groesse(l.Normal, false);
            DrawCrew(l, *liste, x, y);
        }
        vorListe = std::move(liste);
    }
}

void TUmlaufDruck::DrawPage(TMyPreviewCanvas& c, int aPage)
{
    // Page is set from aPage; the other fields keep their defaults until below.
    TLauf l{c, aPage};
    TDruckUmlaufViewModel& vm = FViewModel;
    // The canvas counts from the printable corner already, on paper as in
    // the preview: the grid starts at the margins.
    vm.Start();
    vm.CalcMaxSpalten(c.twipMaxX);
    // NormalSchrift receives a function that selects a size and returns the width of the measuring
    // line in it. Klein is always one size smaller.
    l.Normal = TDruckUmlaufViewModel::NormalSchrift([&l](int aGroesse) {
        l.Groesse(aGroesse, false);
        return l.W(TDruckUmlaufViewModel::MessZeile());
    });
    l.Klein = l.Normal - 1;
    l.Groesse(l.Normal, false);
    l.h = c.TextHeight(QStringLiteral("X"));
    // Without a rotation no frame is opened, and Seiten reports one page.
    if (!Umlauf)
        return;

    // Filled again for each shift by CalcFDZRZForSchicht before its header is drawn.
    TMTVFDZRZ mtv;
    TLBAFDZRZ lba;
    NeuerRahmen(l);
    int y = vm.Rahmen.top();
    int x = vm.Rahmen.left();
    // Set at the end of each shift from an estimate of whether the next one fits the current
    // frame.
    bool neuerRahmen = false;
    const QList<TBaseSchicht*> schichten = Umlauf->SchichtList()->Items();
    const int breite = Settings::Druck::Umlaufbreite;
    for (qsizetype i = 0; i < schichten.size(); ++i) {
        TBaseSchicht* s = schichten[i];
        CalcFDZRZForSchicht(Umlauf, s, &mtv, &lba);
        l.Groesse(l.Normal, true);
        // A shift starts either a new frame or, when drawing, a separator line across the
        // configured width.
        if (neuerRahmen) {
            NeuerRahmen(l);
            y = vm.Rahmen.top();
            x = vm.Rahmen.left();
            neuerRahmen = false;
        } else if (l.Zeichnen(vm)) {
            l.Stift(1);
            c.Line(x - 100, y, breite);
        }
        // A layover shift is a single line: the date, "Layover" and the night stop.
        if (s->Layover()) {
            y += 100;
            if (l.Zeichnen(vm)) {
                c.TextOut(x + l.W(QStringLiteral("DH")), y,
                          FormatDateTime(QStringLiteral("ddd dd.mmm"), s->Datum()->LTStartdatum()));
                l.Groesse(l.Normal, false);
                c.TextOut(x + 2000, y, QStringLiteral("Layover "));
                const int xs = x + 2000 + l.W(QStringLiteral("Layover "));
                l.Groesse(l.Normal, true);
                c.TextOut(xs, y, s->Nightstop());
            }
            y += l.h + 100;
            x = vm.Rahmen.left();
        } else {
            if (l.Zeichnen(vm)) {
                l.Stift(2);
                // The two-unit pen draws a line under the two-line header, 100 units below its top
                // plus two lines.
                c.Line(x - 100, y + 100 + 2 * l.h, breite);
            }
            y += 100;
            if (l.Zeichnen(vm)) {
                c.TextOut(x, y, FormatDateTime(QStringLiteral("ddd dd.mmm.yy"), s->Datum()->LTStartdatum()));
                // Only the first shift shows the briefing. It comes from the MTV result unless the
                // first leg has a check-in text, which is converted to local time on the LBA
                // briefing's date. Other shifts show an underlined pickup field.
                if (i == 0) {
                    TDateTime briefing = mtv.Briefing.LTStart();
                    const TFlugbuchitem* erster = s->Count() > 0 ? (*s)[0] : nullptr;
                    if (erster && !erster->CheckIn().isEmpty())
                        briefing = UTCTextToLT(erster->CheckIn(), DateOf(lba.Briefing.LTStart()));
                    c.TextOut(x + 5900, y,
                              QStringLiteral("Briefing : ") + FormatDateTime(QStringLiteral("hh:nn"), briefing) +
                                  QStringLiteral(" LT"));
                } else {
                    c.TextOut(x + 5900, y, QStringLiteral("Pickup : "));
                    l.Stift(1);
                    c.Line(x + 5900 + l.W(QStringLiteral("Pickup : ")), y + l.h, 1000);
                }
                l.Groesse(l.Klein, false);
                const int xw = x + 2000 + l.W(QStringLiteral("XXX: "));
                c.TextOut(x + 2000, y, QStringLiteral("FDZ: "));
                c.TextOut(xw, y, DayFractionToHHMM(mtv.FDZ.Diff()));
                // The RZ line appears only when its time is positive.
                if (mtv.RZ.Diff() > 0) {
                    c.TextOut(x + 2000, y + l.h, QStringLiteral("RZ: "));
                    c.TextOut(xw, y + l.h, DayFractionToHHMM(mtv.RZ.Diff()));
                }
            }
            l.Groesse(l.Normal, false);
            // The header's two lines plus a 200 gap, whether or not it was drawn.
            y += 2 * l.h + 200;
            for (TFlugbuchitem* f : s->Items()) {
                // DrawLeg returns the x after its columns, where the underlines begin.
                const int ende = DrawLeg(l, *f, x, y);
                DrawBlanks(l, ende, y);
                y += Details ? 2 * l.h : l.h;
                x = vm.Rahmen.left();
            }
            y += 100;
        }
        // Does the next shift still fit into this frame?
        if (i + 1 >= schichten.size()) {
            neuerRahmen = true;
        } else {
            const TBaseSchicht* n = schichten[i + 1];
            const int zeile = Details ? 2 * l.h : l.h;
            // Layovers need one line plus 150; leg shifts need legs + 2 lines plus 200. Example: 3
            // legs, h = 240 and no Details need y + 1400 to stay within the bottom.
            neuerRahmen = n->Layover() ? y + l.h + 150 > vm.Rahmen.bottom()
                                       : y + (n->Count() + 2) * zeile + 200 > vm.Rahmen.bottom();
        }
    }
    // Crew lists follow the shifts in their own frames unless the crew print mode is Ohne.
    if (Crew != TCrewDruck::Ohne)
        DrawCrewLists(l);
}

int TUmlaufDruck::Seiten(TMyPreviewCanvas& aCanvas)
{
    DrawPage(aCanvas, 0);
    // The measuring walk leaves the view model on its last page, which is the count; it is at
    // least 1.
    return std::max(1, FViewModel.Page);
}

void TUmlaufDruck::Run(TMyPreview& p, bool aVorschau)
{
    p.SetMaseinheit(TMasEinheit::umCentimeter);
    // Each painted page walks the whole layout again and draws only that page.
    p.SetOnPaint([this](TMyPreviewCanvas& c, int aPage) { DrawPage(c, aPage); });
    // The measuring pass walks the layout at the printer's resolution, on the
    // paper of each run, also the one chosen in the print dialog.
    p.SetOnLayout([this, &p](int, int) {
        // A 1×1 image and its painter exist only for measuring, and nothing drawn on them is
        // shown. Passing the image lets FloodFill work there too.
        QImage bild(1, 1, QImage::Format_RGB32);
        QPainter painter(&bild);
        TPainterDevice device(&painter, nullptr, &bild);
        TMyPreviewCanvas c;
        c.SetMaseinheit(TMasEinheit::umCentimeter);
        c.SetIncOffset(p.IncOffset());
        // The printer's metrics make text measure at the printer's resolution, so page breaks
        // match the paper.
        TMyPreview::SetupPrintCanvas(c, TPrinterMetrics::Of(p.Printer()));
        c.SetCanvas(&device);
        return Seiten(c);
    });
    // The crew rows of the rotation's days (a day either side for legs that
    // cross midnight), for the crew lists and the aircraft types.
    const TDateTime von = Umlauf ? Umlauf->Datum()->UTCStartdatum() - 1 : 0;
    const TDateTime bis = Umlauf ? Umlauf->Datum()->UTCEnddatum() + 1 : 0;
    TCrewPreload crews(Umlauf != nullptr, von, bis);
    try {
        // The preview pass always runs, and EndDoc is called even when BeginDoc fails.
        p.SetPreviewMode(true);
        if (p.BeginDoc())
            p.Print();
        p.EndDoc();
        // The paper pass calls EndDoc only after a successful BeginDoc.
        if (!aVorschau) {
            p.SetPreviewMode(false);
            if (p.BeginDoc()) {
                p.Print();
                p.EndDoc();
            }
        }
    } catch (...) {
        // Any exception first ends the open document, then propagates.
        p.EndDoc();
        throw;
    }
}
