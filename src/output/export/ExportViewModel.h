#pragma once
// The logic of the export dialog "Export nach...": the target of the chosen
// type (setting Typ of section Export), the period, the duty groups, and one run
// of the export protocol with every step reported into the dialog's log.
//
// A run: the rotations whose start or end date lies in the period are loaded;
// the period of the deletion is widened to the earliest start and the latest end
// of them (so a rotation across the month end is replaced as a whole); the target
// connects, deletes its earlier entries of that period and, unless "Nur Löschen"
// is on for a calendar target, writes the selected rotations and the birthdays.
// The crews of the period's months are preloaded for the run and the range
// before is put back, also after a failure. Nothing else is caught: an error
// ends the run and reaches the dialog.

#include "CustomExport.h"
#include "ViewModelBase.h"

#include <QStringList>
#include <functional>
#include <memory>

class TUmlaufList;
class TKalenderZugang;

class TExportViewModel : public TViewModelBase {
    Q_OBJECT
public:
    // Target numbers.
    enum { Outlook = 0, ICAL = 1, Google = 2, Excel = 3, Text = 4, ICloud = 5, Live = 6 };

    explicit TExportViewModel(QObject* parent = nullptr);
    ~TExportViewModel() override;

    void SetDoOnInfo(TInform aInfo) { FDoOnInfo = std::move(aInfo); }
    // The period: the current month.
    void Reset();
    TDateTime expVondate() const { return FVondate; }
    TDateTime expBisdate() const { return FBisdate; }
    void SetexpVondate(TDateTime aWert);
    void SetexpBisdate(TDateTime aWert);

    // One run into the target of Typ; a type without target does nothing.
    // A file target whose file is there already asks before it replaces it;
    // false when the user keeps the old file (nothing is written then).
    bool ExportCal(TExportParam aParam);
    // Hands the selected rotations and the birthdays of the period to the target.
    void ExportNow(const TUmlaufList& aListe);
    void GetCrews();
    void ResetCrews();
    // The duty groups the user exports.
    static bool IsTypGewaehlt(int aTyp);
    // Widens the period to the rotations' earliest local start and latest local end.
    static void ErweitereZeitraum(TExportParam& aParam, const TUmlaufList& aListe);

    // The target of Typ (none for 4 to 6). Tests replace the maker.
    std::unique_ptr<TCustomExport> CreateExportInterface();
    using TZielMacher = std::function<std::unique_ptr<TCustomExport>(int aTyp)>;
    void SetZielMacher(TZielMacher aMacher) { FMacher = std::move(aMacher); }
    TCustomExport* ExportInterface() const { return FExportInterface.get(); }

    // The calendar choice: the list goes out as a TDirSelectMessage; the answer is
    // its Selected (the current choice when nobody answers).
    QString SelectFromList(const QStringList& aListe, const QString& aAktuell);
    // Lists the Outlook calendars and stores the choice in OutlKal.
    void SelectOutlookDir();
    // Lists the Google calendars and stores the choice in GoogleKal.
    void SelectGoogleCal();

    TKalenderZugang& GoogleZugang();
    TKalenderZugang& GraphZugang();
    // "Abbrechen": the running calendar request (or sign-in, or wait) ends and
    // the run fails with that cause. A new run or choice starts uncancelled.
    void Abbrechen() { FAbbruch = true; }
    bool Abgebrochen() const { return FAbbruch; }

private:
    void Info(const QString& aText) const;

    TInform FDoOnInfo;
    std::unique_ptr<TCustomExport> FExportInterface;
    TDateTime FVondate = 0;
    TDateTime FBisdate = 0;
    TDateTime FSavedSD = 0;
    TDateTime FSavedED = 0;
    TZielMacher FMacher;
    std::unique_ptr<TKalenderZugang> FGoogle;
    std::unique_ptr<TKalenderZugang> FGraph;
    bool FAbbruch = false;
};
