/*
 * Builds a bar chart with one row per month of duty rotations. Init creates an empty row for each
 * month, starting with the month of aVon. Laden takes the rotations, and AddUmlaufMonat cuts each
 * one to a month through a TDrawUml and adds a bar to that month's row. A rotation that runs into
 * a later month gets a copy for its end month. The bars keep raw pointers into FUmlaeufe, so Laden
 * clears them whenever it replaces the list. The static functions derive the per-month values: day
 * types, summed values and free days.
 */
#include "EinsatzChart.h"

#include "CommonUtils.h"
#include "DrawUmlauf.h"
#include "ModelUmlauf.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The chart's columns are the days of January 2000.
TDateTime AufJanuar2000(TDateTime aWert)
{
    // Every month is drawn on the same axis. The 17th at 06:30 becomes the 17th of that January at
    // 06:30.
    return EncodeDate(2000, 1, DayOf(aWert)) + TimeOf(aWert);
}

}  // namespace

TEinsatzChart::TEinsatzChart() : FUmlaeufe(std::make_unique<TUmlaufList>()) {}

TEinsatzChart::~TEinsatzChart() = default;

QString TEinsatzChart::Caption(int aJahr, int aMonat)
{
    static const char* const namen[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // aMonat must be 1 to 12. Month 3 of a year ending in 5 gives "Mar05".
    return QString::fromLatin1(namen[aMonat - 1]) + QStringLiteral("%1").arg(aJahr % 100, 2, 10, QLatin1Char('0'));
}

void TEinsatzChart::Init(TDateTime aVon, int aAnzmonat)
{
    FMonate.clear();
    FUmlaeufe = std::make_unique<TUmlaufList>();
    TDateTime m = StartOfTheMonth(aVon);
    // Each pass moves on by one month; aAnzmonat of 0 or less gives no rows.
    for (int i = 0; i < aAnzmonat; ++i, m = IncMonth(m, 1)) {
        TEinsatzMonat monat;
        monat.Jahr = YearOf(m);
        monat.Monat = MonthOf(m);
        monat.Caption = Caption(monat.Jahr, monat.Monat);
        FMonate.push_back(std::move(monat));
    }
}

void TEinsatzChart::Laden(std::unique_ptr<TUmlaufList> aUmlaeufe,
                          const std::function<void(const QString&, const QString&)>& aFehler)
{
    for (TEinsatzMonat& m : FMonate)
        m.Balken.clear();
    FUmlaeufe = aUmlaeufe ? std::move(aUmlaeufe) : std::make_unique<TUmlaufList>();
    // The end months' parts join the list behind the rotations read.
    const QList<TUmlObj*> umlaeufe = FUmlaeufe->Items();
    for (TUmlObj* u : umlaeufe) {
        try {
            u->SetUmlRZ(0);
            u->art = 4;
            const TDateTime start = StartOfTheMonth(u->Datum()->LTStartdatum());
            const TDateTime ende = StartOfTheMonth(u->Datum()->LTEnddatum());
            AddUmlaufMonat(u, start);
            // Only the start month and the end month get a bar.
            if (ende != start) {
                auto b = std::make_unique<TUmlObj>();
                b->Assign(u);
                // The "B" suffix keeps the copy's bar Id apart from the original's.
                b->UmlNr = u->UmlNr + QLatin1Char('B');
                b->SetUmlRZ(0);
                b->art = 4;
                TUmlObj* teil = b.get();
                // The list takes ownership, so the pointer teil stays valid as long as the list
                // does.
                FUmlaeufe->Add(b.release());
                AddUmlaufMonat(teil, ende);
            }
        } catch (const std::exception& e) {
            // A failing rotation is reported with its start date, and the loop goes on with the
            // next one.
            if (aFehler)
                aFehler(QString::fromUtf8(e.what()), DateToStr(u->Datum()->LTStartdatum()));
        }
    }
}

void TEinsatzChart::AddUmlaufMonat(TUmlObj* aUml, TDateTime aMonat)
{
    auto drawer = std::make_shared<TDrawUml>(aUml);
    drawer->CutAnzeige(aMonat, IncMonth(aMonat, 1));
    const TAnzeige& a = drawer->Anzeige();
    // A cut that leaves nothing of the rotation in this month adds no bar.
    if (a.LTStart() > a.LTEnde())
        return;
    const TDateTime von = a.LTStart();
    // A bar goes to the row of its cut start month; if no such row exists, the bar is dropped.
    auto row = std::find_if(FMonate.begin(), FMonate.end(),
                            [von](const TEinsatzMonat& m) { return m.Jahr == YearOf(von) && m.Monat == MonthOf(von); });
    if (row == FMonate.end())
        return;
    TEinsatzBalken b;
    b.Id = aUml->Key() + aUml->UmlNr;
    b.Uml = aUml;
    b.StartTag = DayOf(von);
    b.Start = AufJanuar2000(von);
    b.Ende = AufJanuar2000(a.LTEnde());
    double tage = a.LTEnde() - von;
    if (tage < 0)
        tage += 1;
    // Dauer is in seconds: 1.5 days give 129600, plus UmlRZ(), which Laden set to 0.
    b.Dauer = static_cast<int>(std::lround(tage * 86400.0)) + aUml->UmlRZ();
    b.Drawer = std::move(drawer);
    row->Balken.push_back(std::move(b));
}

TEinsatzTagArt TEinsatzChart::TagArt(const TEinsatzMonat& aMonat, int aTag)
{
    const TDateTime erster = aMonat.ErsterTag();
    if (aTag > DaysInMonth(erster))
        return TEinsatzTagArt::Leer;
    // Days past the month's end are Leer, for example day 30 in February. A DayOfWeek of 1 is
    // taken as Sunday.
    return DayOfWeek(erster + aTag - 1) == 1 ? TEinsatzTagArt::Sonntag : TEinsatzTagArt::Werktag;
}

double TEinsatzChart::BZWSumme(const TEinsatzMonat& aMonat)
{
    const TDateTime erster = aMonat.ErsterTag();
    double summe = 0;
    for (const TEinsatzBalken& b : aMonat.Balken)
        summe += b.Uml->Datum()->LTStart() < erster ? b.Uml->UmlBZW2 : b.Uml->UmlBZW;
    return summe;
}

int TEinsatzChart::FreieTage(const TEinsatzMonat& aMonat)
{
    const TDateTime erster = aMonat.ErsterTag();
    const int tage = DaysInMonth(erster);
    // Indexed by day 1 to 31, with index 0 unused. Overlapping bars mark a day only once.
    std::array<bool, 32> belegt{};
    for (const TEinsatzBalken& b : aMonat.Balken) {
        const int n = b.Uml->GetEinsatztageMonat(erster);
        for (int d = b.StartTag; d < b.StartTag + n && d <= 31; ++d)
            belegt[static_cast<size_t>(d)] = true;
    }
    int frei = tage;
    for (int d = 1; d <= tage; ++d)
        if (belegt[static_cast<size_t>(d)])
            --frei;
    return frei;
}

QString TEinsatzChart::BZWText(const TEinsatzMonat& aMonat)
{
    const double summe = BZWSumme(aMonat);
    // An empty text stands for a sum of zero or less.
    return summe > 0 ? FormatFixed(summe, 2) : QString();
}

QString TEinsatzChart::FreiText(int aAnspruch, int aFreieTage)
{
    // A claim of 10 with 12 free days gives "10/+2"; with 8 free days it gives "10/-2".
    const int saldo = aFreieTage - aAnspruch;
    return QString::number(aAnspruch) + QLatin1Char('/') + (saldo >= 0 ? QStringLiteral("+") : QString()) +
           QString::number(saldo);
}
