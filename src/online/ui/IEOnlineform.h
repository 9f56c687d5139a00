#pragma once
// "Crewportal", the window of the online import: the boxes that choose what to fetch, the
// access-mode switch ("New OpenAPI": crew API on, gateway off), "Anmelden" that runs the
// work list, the list with each item's state and progress, and the browser in which the
// portal pages and log-in forms appear. The main window opens a new one modally for each
// use. The logic lies in TOnlineViewModel.

#include "OnlineViewModel.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListView;
class QPushButton;
class TOAuth2AuthenticatorLH;
class TToDoListModel;

// The browser of the window: the driver the work items use and the widget that shows its
// page (none for a browser without a page of its own).
struct TOnlineBrowser {
    std::unique_ptr<IWebInterface> Web;
    QWidget* View = nullptr;
};
using TOnlineBrowserFactory = std::function<TOnlineBrowser(QWidget* aParent)>;

class TIEOnlineform : public QDialog {
    Q_OBJECT
public:
    explicit TIEOnlineform(QWidget* parent = nullptr);
    ~TIEOnlineform() override;

    // How a window makes its browser: Qt WebEngine unless a test installs another.
    static TOnlineBrowserFactory& BrowserFactory();

    TOnlineViewModel& ViewModel() const { return *FViewModel; }
    CrewApi::TCrewApiRequest& Request() const { return *FRequest; }
    QCheckBox* Box(const char* aName) const;
    QPushButton* Slider() const { return Slider_OpenAPI; }
    QPushButton* AnmeldenButton() const { return Anmeldenbutton; }
    QPushButton* EinstellButton() const { return EinstellBtn; }
    QPushButton* SchliessenButton() const { return sButton2; }
    QLabel* DetailNext() const { return LabelDetailNext; }
    QLabel* DetailLast() const { return LabelDetailLast; }
    QLabel* Footer() const { return FFooter; }
    QListView* ToDoList() const { return FToDoList; }
    QGroupBox* PanelCRA() const { return FPanelCRA; }

    // "Anmelden": runs the list, then the box with the outcome and the reset.
    void AnmeldenbuttonClick();
    // "Schließen": stops a run; the window closes once the run has unwound.
    void SchliessenClick();
    // "Einstellung": the settings, then the reset (not during a run).
    void EinstellBtnClick();

    void done(int aResult) override;

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    void OnNotify(TToDoItem* aItem, TToDoAction aAction);
    void ResetControls();
    void UpdateFooter();
    void Reset();
    void Box(QCheckBox* aBox, const std::function<void()>& aAdd, const std::function<void()>& aDelete);
    // Runs the work and shows its error in a box.
    void Guarded(const std::function<void()>& aWork);

    TOnlineBrowser FBrowser;
    TOAuth2AuthenticatorLH* FOAuth;
    std::unique_ptr<CrewApi::TCrewApiRequest> FRequest;
    std::unique_ptr<TOnlineViewModel> FViewModel;
    TToDoListModel* FModel;
    int FIdLayScan = 0;
    bool FShown = false;
    bool FCloseAfterRun = false;

    QPushButton *Slider_OpenAPI, *Anmeldenbutton, *EinstellBtn, *sButton2;
    QCheckBox *CheckEinsatzAkt, *CheckEinsatzPrior, *CheckEinsatzNext, *CheckNext, *CheckLast;
    QCheckBox *CheckDaten, *CheckRequest, *CheckLayover, *CheckLOA;
    QLabel *LabelDetailNext, *LabelDetailLast, *LabelProgress, *FFooter;
    QGroupBox* FPanelCRA;
    QListView* FToDoList;
};

// Opens a new window modally over aOwner and frees it after it closed.
void ShowIEOnlineform(QWidget* aOwner);
