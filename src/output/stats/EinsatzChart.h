#pragma once
// The duties of a period as a month chart (the statistics page "Einsätze"):
// one row per month, one column per day of the month (1 to 31). Every rotation
// is a bar on the row of its local start month; one that ends in a later month
// gets a second part, its number with "B", on the row of its end month (a
// rotation over three months shows only its first and last). Under a month's
// name: the BZW of its bars and the days off against the month's entitlement.

#include "DateTime.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TDrawUml;
class TUmlObj;
class TUmlaufList;

// One month part of a rotation.
struct TEinsatzBalken {
    QString Id;                        // the rotation's key and number ("240430-0800" + "4711" or "4711B")
    TUmlObj* Uml = nullptr;            // held by the chart's rotation list
    std::shared_ptr<TDrawUml> Drawer;  // the bar, its range cut to the month
    int StartTag = 0;                  // day of the month of the cut local start
    // The cut local start and end put on the days of the same number in
    // January 2000 (the chart's columns), the times of day kept.
    TDateTime Start = 0;
    TDateTime Ende = 0;
    int Dauer = 0;  // seconds
};

struct TEinsatzMonat {
    int Jahr = 0;
    int Monat = 0;
    QString Caption;  // "Mar19"
    std::vector<TEinsatzBalken> Balken;

    TDateTime ErsterTag() const { return EncodeDate(Jahr, Monat, 1); }
};

enum class TEinsatzTagArt {
    Werktag,  // a day of the month
    Sonntag,  // a Sunday of the month (by its own calendar)
    Leer      // a column beyond the month's last day
};

class TEinsatzChart {
public:
    TEinsatzChart();
    ~TEinsatzChart();
    TEinsatzChart(const TEinsatzChart&) = delete;
    TEinsatzChart& operator=(const TEinsatzChart&) = delete;

    // Empty rows for aAnzmonat months from aVon's month on; no rotations.
    void Init(TDateTime aVon, int aAnzmonat);
    // Takes the rotations and places their month parts; the parts of the end
    // months are appended to the list. A rotation that cannot be placed is
    // reported to aFehler (message, the rotation's start date) and the others
    // go on.
    void Laden(std::unique_ptr<TUmlaufList> aUmlaeufe,
               const std::function<void(const QString& aText, const QString& aCaption)>& aFehler);

    const std::vector<TEinsatzMonat>& Monate() const { return FMonate; }
    const TUmlaufList& Umlaeufe() const { return *FUmlaeufe; }

    // What column aTag (1 to 31) is in the row's month.
    static TEinsatzTagArt TagArt(const TEinsatzMonat& aMonat, int aTag);
    // The pay value of the row's bars: a part whose rotation began before the
    // month counts its BZW of the later month.
    static double BZWSumme(const TEinsatzMonat& aMonat);
    // Days of the month covered by no bar.
    static int FreieTage(const TEinsatzMonat& aMonat);
    // The lines under the month's name: the BZW sum with two decimals (empty
    // when none), and the entitlement with the free days' balance ("10/+2").
    static QString BZWText(const TEinsatzMonat& aMonat);
    static QString FreiText(int aAnspruch, int aFreieTage);

    // The row's caption for a month ("Jan" to "Dec" and the two-digit year).
    static QString Caption(int aJahr, int aMonat);

private:
    void AddUmlaufMonat(TUmlObj* aUml, TDateTime aMonat);

    std::vector<TEinsatzMonat> FMonate;
    std::unique_ptr<TUmlaufList> FUmlaeufe;
};
