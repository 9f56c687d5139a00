#pragma once
// The logbook printout: the entries of a period as a table in the manner of a
// paper pilot's logbook, one line per entry, the page totals under each page,
// and on the last page the totals of the period and the running grand total
// that starts from the start values of the settings. Page units are 0.01 mm.

#include "DataCrew.h"
#include "DateTime.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TCrewList;
class TDataPriv;
class TFlugbuchitem;
class TMyPreview;
class TMyPreviewCanvas;

// The check boxes of the printout dialog.
struct TFlugbuchDruckOptionen {
    bool Flug = true;        // "Flugeinsätze": entries of type 1
    bool DH = true;          // deadhead entries
    bool Sim = true;         // "Simulator": entries of type 3
    bool Rest = false;       // every other type, and layover entries
    bool Plan = false;       // "Plan An/Ab": planned times and destination
    bool Ist = true;         // "Ist An/Ab": actual times
    bool BZW = true;         // pay-value column
    bool Landungen = true;   // landings with the LVO notes
    bool LVO = true;         // shown, read by nothing: the landings column carries LVO
    bool PIC = true;         // PIC-time column
    bool Bemerkung = false;  // comment column
    bool CPT = false;        // crew names of these roles
    bool SFO = false;
    bool FO = false;
    bool PU = false;
    bool Vorschau = true;  // the preview only, no print

    bool CrewSelected() const { return CPT || SFO || FO || PU; }
};

// Where the columns stand, in page units; an absent column has -1. Columns
// follow each other from left to right, and those after an absent one move left.
struct TFlugbuchSpalten {
    int Datum = 1000;
    int DHEnde = 3000;  // "DH" ends here
    int Flugnr = 3200;
    int Von = 4700;
    int PlanAb = -1;  // with "Plan An/Ab"
    int PlanAn = -1;
    int PlanNach = -1;
    int AC = 0;      // P
    int IstAb = -1;  // with "Ist An/Ab"
    int IstAn = -1;
    int Nach = -1;     // N, only without planned times
    int Flugzeit = 0;  // R
    int BZW = -1;      // B
    int Landung = -1;  // S
    int PIC = -1;      // T
    int U = 0;         // the next column after them: crew, comment, foot labels
    int Crew = -1;     // U with a crew box ticked
    int BemerkungTitel = -1;
    int LinieEnde = 0;  // end of the rule under the titles

    static TFlugbuchSpalten Of(const TFlugbuchDruckOptionen& aOpt);
};

// Landings, LVO count, BZW, block minutes and PIC minutes.
struct TFlugbuchSummen {
    double Landungen = 0;
    double LVO = 0;
    double BZW = 0;
    double Minuten = 0;
    double PIC = 0;
    // The entry's values; its BZW only with aBZW.
    void Add(const TFlugbuchitem& aFlug, bool aBZW = true);
};

// What the rows stored before a printout's days add to its running totals
// (FlugdatVortrag): the selected entries that count, their block minutes,
// landings, LVO and PIC minutes; no BZW and no start values. Rows whose stored
// values the sum cannot vouch for are named, to be read as entries with the
// period's rows.
struct TFlugbuchVortrag {
    TFlugbuchSummen Summen;
    QString AbTag;                // rows from this day (ISO text) on are read as entries...
    QString BisTag;               // ...up to this day; the later ones add nothing
    std::vector<qint64> Einzeln;  // rowids of other rows to be read as entries
};

class TFlugbuchDruck {
public:
    TFlugbuchDruck();
    ~TFlugbuchDruck();

    TFlugbuchDruckOptionen Optionen;
    TDateTime Vondate = 0;
    TDateTime Bisdate = 0;
    // The crew of an entry (nullptr: none); by default from the crews read
    // for the period (LoadCrews or StartCrews).
    std::function<const TCrewList*(const TFlugbuchitem&)> Crewliste;

    // The entry is printed: its type's box is ticked, a deadhead only with
    // "DH", never a flight number beginning with "SB", a layover only with "Rest".
    bool IsSelected(const TFlugbuchitem& aFlug) const;
    // The entry adds to the sums: every printed entry but a deadhead, whose
    // time is no block time. Page, period and running sums take the same ones.
    static bool Zaehlt(const TFlugbuchitem& aFlug);

    // Reads the entries of the period by day and leg and collects them
    // (Collect) with the carried totals of the days before it (Vortrag).
    void LoadFlugList(TDataPriv& aPriv);
    // The running totals' sums of the rows stored before the period's days
    // (see TFlugbuchVortrag).
    TFlugbuchVortrag Vortrag(TDataPriv& aPriv) const;
    // Keeps the selected entries of the period in order and sums them; the
    // running totals take the start values, aVortrag and every selected entry
    // up to the period's end. The running totals carry no BZW (none is printed).
    void Collect(std::vector<std::unique_ptr<TFlugbuchitem>> aAlle, const TFlugbuchSummen& aVortrag = {});
    // Reads the crews of the period's days from the crew module, their members
    // in the roles of the ticked crew boxes (nothing without one).
    void LoadCrews();
    // The same read started on a thread of its own (TCrewNamenVorab): a row
    // waits for its crew only until the part of the period with its day is
    // read, and raises when it could not be. Run starts it.
    void StartCrews();

    // Lines per page from the printable height in page units (at least 1).
    void SetZeilen(int aPageHeight);
    int Zeilen() const { return FZeilen; }
    int PageCount() const { return static_cast<int>(FFlugList.size()) / FZeilen + 1; }
    const std::vector<std::unique_ptr<TFlugbuchitem>>& FlugList() const { return FFlugList; }

    // One print or preview run on the engine: collect, read the crews when
    // wanted, preview, and without "Vorschau" the print dialog and the print.
    void Run(TMyPreview& aPreview);
    // The engine's paint callback: draws page aPage.
    void DrawPage(TMyPreviewCanvas& aCanvas, int aPage);

    TFlugbuchSummen Periode;
    TFlugbuchSummen Laufend;
    TFlugbuchSummen Seite;

    // Text of the flight column by duty type.
    static QString FlugText(const TFlugbuchitem& aFlug);
    // BZW cut (not rounded) to two decimals, with the decimal comma.
    static QString BZWText(double aBZW);

private:
    // Drops the crews read before; true when the period's crews are to be read.
    bool CrewsVergessen();
    void DrawHeader(TMyPreviewCanvas& c, int aPage, const TFlugbuchSpalten& s);
    void DrawRow(TMyPreviewCanvas& c, const TFlugbuchitem& f, int y, bool aBold, const TFlugbuchSpalten& s);
    void DrawFoot(TMyPreviewCanvas& c, int aPage, const TFlugbuchSpalten& s);
    void WriteSums(TMyPreviewCanvas& c, const TFlugbuchSummen& aSum, int y, int aPicX, bool aBZW,
                   const TFlugbuchSpalten& s);

    std::function<bool(const QString&)> CrewRollen() const;

    std::vector<std::unique_ptr<TFlugbuchitem>> FFlugList;
    TDataCrew::TCrewNamen FCrews;
    std::unique_ptr<TCrewNamenVorab> FCrewsVorab;
    int FZeilen = 49;
};
