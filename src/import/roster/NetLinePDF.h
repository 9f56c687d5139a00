#pragma once
// The personal roster printout of the airline crew system ("Individual duty
// plan"), read from its positioned text: a header with the crew member's name,
// home base, airline and period, then tables recognised by their "date"
// column heading: duties (one row per duty or leg, dated by day of month only),
// crews ("Crew Information on Leg"), hotels ("Hotels"); the "Flight time" and
// "Checks" blocks are skipped. Tables may stand side by side on a page.
//
// Reading assembles raw rows; every finished row is completed into a duty, a
// crew or a hotel, and at the end the duties are stored leg by leg with their
// crews after the automatic entries of the roster's period were deleted, all
// in one transaction (TImportEinsatzplan::SaveLegs).
//
// The column rules rest on positions in the converter's page units; for the
// airline "CIB" the duty and crew columns lie at fixed places on the page, for
// the others they are offsets inside the table section of their heading.

#include "BasePDFEinlesen.h"
#include "ImpCrew.h"
#include "ImpFlug.h"
#include "ImpHotel.h"
#include "ModelTyp.h"
#include "Spalte.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TNetLinePDF : public TBasePDFEinlesen {
public:
    enum class TPhase {
        ph_nix,          // outside any table
        ph_Kopf,         // never entered
        ph_Name,         // title line seen
        ph_SpaltenKopf,  // reading a table's column headings
        ph_Flug,         // duty table
        ph_Crew,         // crew table
        ph_Hotel,        // hotel table
        ph_Checks,       // checks block, skipped
        ph_undefined,    // start of every page, and after the end of a duty table
    };

    // Row classes of FlugOK.
    enum TZeile {
        zNichts = 0,    // nothing to keep
        zDienst = 1,    // a duty of its own
        zHotel = 2,     // hotel line of the previous duty
        zFrei = 3,      // off or empty entry, dropped
        zStorno = 4,    // cancelled entry, dropped
        zCheckin = 5,   // check-in or pick-up line: its start goes to the next duty
        zCheckout = 6,  // check-out line of the previous duty
        zOrt = 7,       // an extra place of the previous duty
        zText = 8,      // duty text without place or times: goes to the next duty
    };

    TNetLinePDF();
    ~TNetLinePDF() override;

    // ---- header and state ----
    int PeriodeY = 0;  // top of the "Period:" line of this page; 0 when it has none
    int PlanstartY = 0;
    QString PkNr;
    QString Homebase;
    QString company;  // airline code; preset by the caller, replaced by the header line
    QString Fkt;
    TPhase Phase = TPhase::ph_nix;
    // The roster period. Known before any row is dated: the first page that
    // declares one gives it to the pages before it, and every page that
    // declares one dates its rows from it, wherever its line stands.
    TDateTime Start = 0;
    TDateTime Ende = 0;
    TDateTime Akt = 0;  // running date that day-of-month texts continue
    QString iName;
    QString iVorname;
    QStringList KopfList;
    TInputSource InputSource = TInputSource::DEPDF;

    // ---- results ----
    std::vector<std::unique_ptr<TImpFlug>> Fluglist;  // duties in document order
    TImpCrewList Crewlist;                            // crews by planned UTC start
    TImpHotelList HotelList;
    // What storing did not take: duties that could not be stored as read, one
    // cause each (ImpFlugMangel, the declared period), and the ground duties
    // that took the home base for a place that was no code.
    QStringList Uebersprungen;
    int OrteErsetzt = 0;
    // The listed table sections, in the order they were listed.
    const std::vector<TSpalte*>& SpaltenList() const { return FSpaltenList; }

    // The listed duties storing takes, in document order, after the one place
    // rule: a ground duty at a place that is no code takes the home base
    // (counted in OrteErsetzt), a duty ImpFlugMangel refuses is left out
    // (its cause in Uebersprungen). The period guard is the writer's. Once per
    // read.
    std::vector<TImpFlug*> NachOrtsregel();

    // ---- completion of rows ----
    // The date of a day-of-month text, continuing Akt (into the next month when
    // the day is smaller than Akt's). An impossible date gives 0 and leaves Akt
    // as it was.
    TDateTime IntWandeldatum(const QString& aText);
    // Completes a duty row; a row of class 1 moves into Fluglist (aRow is empty
    // afterwards), the classes 2, 6 and 7 complete the last listed duty. True
    // when the row was listed. A row that fails on the way is not listed.
    bool AnalyseAndAddflug(std::unique_ptr<TImpFlug>& aRow);
    int FlugOK(const TImpFlug& aRow) const;
    // Completes a crew row and lists it by its planned start; false (the row
    // stays with the caller) for a row without date or a failing one.
    bool AnalyseAndAddCrew(std::unique_ptr<TImpCrew>& aCrew);
    // Lists a hotel by its ID; false for one without ID or the table heading.
    bool AnalyseAndAddhotel(std::unique_ptr<TImpHotel>& aHotel);

    // The crew text of a row in list form ("surname, first names surname, ...").
    static bool IsCrewListForm(const QString& aText);
    // The members of a crew row: function, surname and first name, their id made
    // up from the letters of both names.
    static void SplitCrewNames(TImpCrew& aCrew);
    // The CLH form: surnames only, separated by commas.
    static void SplitCrewNamesCLH(TImpCrew& aCrew);

    // Column of a text (offset or absolute position by airline, see above).
    enum TFeld { fDate, fHotel, fCheckinout, fDuty, fReq, fDep, fAb, fAn, fArr, fAC, fRank, fNone };
    static TFeld FlugSpalte(const QString& aCompany, int aLeft, int aSpalteLeft);
    static int CrewSpalte(const QString& aCompany, int aLeft, int aSpalteLeft);
    static int HotelSpalte(const QString& aCompany, int aLeft, int aSpalteLeft);

protected:
    void InitAnalyse() override;
    void ResetPage() override;
    void BeginPage(const TPdfSeite& aPage) override;
    void AnalyseText(const TPdfText& aText) override;
    void SaveImports() override;

private:
    TPhase AnalyseName(const QString& aText);
    void AnalysePkNr(const QString& aText);
    void AnalyseCIBName(const QString& aText);
    void AnalysePeriode(const QString& aText);
    // The period a page declares, read by position before any of its rows
    // ("Period:" and the texts to its right on its line, left of 250): Start,
    // Ende, PeriodeY, and Akt from Start. False, changing nothing, for a page
    // without one.
    bool LiesPeriode(const TPdfSeite& aPage);
    TPhase AnalyseSpalte(int aLeft, int aTop, const QString& aText);
    TSpalte* GetSpalte(int aLeft);
    TSpalte* NeueSpalte();
    void ListeSpalte(TSpalte* aSpalte);
    void SpaltenSchritt(int aLeft);
    void AnalyseFlug(int aLeft, int aTop, const QString& aText);
    void AnalyseCrew(int aLeft, int aTop, const QString& aText);
    void AnalyseHotel(int aLeft, int aTop, const QString& aText);
    // The last duty row is completed when its table ends (by a following
    // block or the gap below it), while the running date is still its own.
    void SchliesseFlug();
    void SchliesseCrew();
    void SchliesseHotel();
    void Planzeiten(TFlugbuchitem& aItem, TDateTime aTag, const QString& aAb, const QString& aAn) const;

    bool FPeriodeGesehen = false;  // a "Period:" line was read
    QString FPeriodeText;          // the texts of the last "Period:" line

    std::unique_ptr<TImpFlug> impFlug;
    std::unique_ptr<TImpCrew> impcrew;
    std::unique_ptr<TImpHotel> impHotel;
    TSpalte* Spalte = nullptr;                       // the current section
    std::vector<std::unique_ptr<TSpalte>> FSpalten;  // every section made (owner)
    std::vector<TSpalte*> FSpaltenList;
};

// Reads the roster printout aFile and stores its duties and crews, then tells
// the user what was read (caption "Dienstplan"); a document that gave no duty
// row is told as such and stores nothing. A file that cannot be converted
// raises EImportError; database errors are raised with nothing written.
void NetlinePDFEinlesen(const QString& aFile);
