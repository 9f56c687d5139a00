#pragma once
// The view model of the duty-plan chart: loads the rotations of the 25 months
// around the current month with the request deadlines of the following month
// and the days that hold a birthday, keeps the rotation the user clicked, and
// turns the chart's menu commands into bus messages.

#include "ModelUmlauf.h"
#include "UmlaufKennung.h"
#include "ViewModelAktuell.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <set>

struct TBelegt;
class TDrawUml;
class TFlugbuchitem;

class TEinsatzPlanViewModel : public TAktuellViewModel {
    Q_OBJECT
public:
    explicit TEinsatzPlanViewModel(QObject* parent = nullptr);
    ~TEinsatzPlanViewModel() override;

    // Loaded for the current day first when there is no list yet.
    TUmlaufList* UmlaufList();
    TDateTime Requestschluss() const { return FRequestschluss; }
    TDateTime FixPunkt() const { return FFixPunkt; }
    TDateTime Streichschluss() const { return FStreichschluss; }
    // The rotation of the selected bar; a reload lets go of it.
    TUmlObj* Current() const { return FCurrent; }
    // The user selected a bar (nullptr: none); a rotation is announced to the
    // handler of SetOnAuswahl.
    void SetCurrent(TUmlObj* aUml);
    void SetOnAuswahl(std::function<void(TUmlObj* aUml)> aHandler) { FOnAuswahl = std::move(aHandler); }
    // Told the identity of a rotation Loeschen deleted, after the rebuild, so
    // that what shows or remembers it lets go of it.
    void SetOnGeloescht(std::function<void(const TUmlaufKennung&)> aHandler) { FOnGeloescht = std::move(aHandler); }

    // Figures of AktDay's month.
    int Anspruch() const;
    int ET() const;
    double GesBZW() const;
    // The three of aDay's month at once; its rotations are read once for the last two.
    static void MonatsWerte(TDateTime aDay, double& aGesBZW, int& aAnspruch, int& aET);

    // Asks views to save pending edits, then loads the deadlines of the month
    // after aDate's month (aDate 0: AktDay), the birthdays and the rotations
    // from 12 months before to 13 months after it.
    void ReloadUmlaeufe(TDateTime aDate);
    // A birthday is stored for the day and month of aDay (read at the reload).
    bool IsGeburtstag(TDateTime aDay) const;

    void ShowDetail();
    void Drucken();
    // aCaption is "Layoverinfo " followed by the code.
    void ShowLayover(const QString& aCaption);
    void ShowGeburtstag(QObject* aControl, TDateTime aDay);
    // Asks, naming the rotation, then tells pending edits to save, deletes the
    // rotation with its entries and rebuilds from its start. False when there
    // was nothing to delete or the user declined. Database errors reach the caller.
    bool Loeschen();
    // Called after the new rotations were read and before the old list is
    // freed: whatever points into the old list lets go of it here.
    void SetOnListeErsetzen(std::function<void()> aHandler) { FOnListeErsetzen = std::move(aHandler); }
    // The captions of the layover entries of Current's menu.
    QStringList LayoverCaptions() const;

    // The rotation of a logbook line: the one whose UTC span holds the entry's
    // planned start (one of the entry's kind first), or for a day line without
    // an entry (aFlug nullptr) the one whose local days hold aTag (a flight,
    // simulator or training rotation first); nullptr when none.
    static TUmlObj* UmlaufAm(const TUmlaufList& aListe, const TFlugbuchitem* aFlug, TDateTime aTag);

    static TDrawUml* GetDrawUmlFromBel(const TBelegt* aBel);
    static TUmlObj* GetUmlFromBel(const TBelegt* aBel);

protected:
    void DoRebuild(TDateTime aDate) override;

private:
    // The rotation of the loaded list with that UTC start and type; nullptr when none.
    TUmlObj* FindUmlauf(TDateTime aUTCStart, int aTyp);

    std::unique_ptr<TUmlaufList> FUmlList;
    TDateTime FRequestschluss = 0;
    TDateTime FFixPunkt = 0;
    TDateTime FStreichschluss = 0;
    TUmlObj* FCurrent = nullptr;
    std::set<int> FGeburtstage;  // month * 100 + day
    std::function<void()> FOnListeErsetzen;
    std::function<void(TUmlObj*)> FOnAuswahl;
    std::function<void(const TUmlaufKennung&)> FOnGeloescht;
};
