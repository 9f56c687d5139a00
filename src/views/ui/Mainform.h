#pragma once
// The program's main window: the toolbar with the month navigation, the
// duty-plan chart of the current month on top, and the pages (profile,
// logbook, notices, per diem, airports, rotation detail) below it. It owns the
// main view model, listens on the message bus for requests to show a rotation,
// a layover, a hint, a page or progress, and carries the start and the end of
// the program's main run (first steps, start timer, closing).

#include "DateTime.h"
#include "UmlaufKennung.h"

#include <QHash>
#include <QMainWindow>
#include <functional>

class QAction;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class TFlugbuchframe;
class TFlugbuchitem;
class TFrameEinsatzplan;
class THinweisframe;
class TProfilframe;
class TMainActions;
class TMainViewModel;
class TSenListeForm;
class TUmlObj;

class TMainform : public QMainWindow {
    Q_OBJECT
public:
    // Runs the window's first steps (FormCreate).
    explicit TMainform(QWidget* parent = nullptr);
    // Stores placement and settings, ends the listeners (FormDestroy).
    ~TMainform() override;

    // Created on first use; registers the window's message listeners.
    TMainViewModel* ViewModel();

    // Buttons, menus and logbook columns for the airline of today's profile.
    void ConfigProgramforProfil();
    // The page control's change handler; also run after programmatic switches
    // that need the page's frame.
    void PagecontrolChange();
    // Shows the rotation on the detail page (nothing without one); it becomes
    // the rotation selected.
    void OnShowDetail(TUmlObj* aUml);
    // The rotation printout with the rotation chosen (nullptr: none).
    void OnDruckUmlauf(TUmlObj* aUml);
    // The rotation selected in the main window: the one the user picked last,
    // a bar of the duty-plan chart (also by its "Detail") or a line of the
    // logbook grid (the leg's rotation, or the rotation of the day); without
    // a pick, the rotation of the grid's current line. Empty when none.
    TUmlaufKennung GewaehlterUmlauf();
    void SetExportTyp(int aTyp);
    void ActHinweisExecute();
    // The airport page with that airport shown (IATA or ICAO code).
    void ShowAirport(const QString& aCode);
    // The logbook page with the row of a stored entry selected (the entry as
    // read from the database, known by its day and leg); the month shown must
    // be the entry's. False when the grid has no such row.
    bool ZeigeEintrag(const TFlugbuchitem& aEintrag);
    void ActTermineExecute();
    void ApplyWindowState();
    void StoreWindowState();
    // The aircraft-types window; with a code, a new type of that code first.
    // With a code: whether the common database knows it afterwards.
    bool MusterAnlegen(const QString& aMuster);

    // Month navigation.
    void DecMonth();
    void IncMonth();
    void Now();
    void BuildCalendarPopup();
    void CalendarMonthClick(int aYear, int aMonth);
    QMenu* PopCalMenu() const { return FPopCalMenu; }

    // "Flugbuch sichern": asks, lets the user confirm the folder, writes the
    // archive. True when an archive was written.
    bool ActSichernExecute();
    // "Flugbuch wiederherstellen".
    void ActRestoreExecute();
    // The open dialog of the file imports: the import filters, aFilter (from
    // 1) chosen, opened in aFolder (empty: where it was last). File names match
    // a filter whatever their case.
    static QFileDialog* NewImportDialog(QWidget* aParent, int aFilter, const QString& aFolder);

    // The folder dialog of the backup; replaceable (tests). True on OK.
    std::function<bool(QString& aFolder)> BackupFolderDialog;
    // The file choice of the restore; replaceable (tests). Empty on cancel.
    std::function<QString(const QString& aFolder)> RestoreFileDialog;

    // Closing: saves pending edits, offers the backup after more than 7 days,
    // keeps the picture of the window for the next splash. Always true.
    bool FormCloseQuery();
    // The start timer's work (about a second after the window is shown).
    void GlobaltimerTimer();
    bool AppisClosing() const { return FAppisClosing; }

    // Restores or raises the window (or its active modal dialog); a second
    // start of the program asks for this.
    void BringToFront();

    // The file imports of the commands (made with the menus).
    TMainActions* Imports() const { return FImports; }

    // Long operations disable the commands until they finish.
    void SetCommandsEnabled(bool aEnabled);

    // The main window's title: the version; the program's name only when the
    // window system does not append it.
    static QString WindowTitle();

    // ---- For tests and the screenshot ----
    QAction* Action(const QString& aCaption) const { return FActions.value(aCaption); }
    QMenu* Menu(const QString& aCaption) const { return FMenus.value(aCaption); }
    QToolButton* Button(const QString& aName) const { return FButtons.value(aName); }
    // A control of the command bar is switched on (it may still sit in the
    // bar's overflow when the window is narrow).
    bool BarWidgetShown(QWidget* aWidget) const;
    QToolBar* Commandbar() const { return FMainpanel; }
    QTabWidget* Pagecontrol() const { return FPagecontrol; }
    QWidget* Page(const QString& aName) const;
    QWidget* ActivePage() const;
    QLineEdit* MonatEdit() const { return FMonatEdit; }
    QWidget* PanelProgress() const { return FPanelProgress; }
    QLabel* ProgressCaption() const { return FProgressCaption; }
    QProgressBar* Progressbar() const { return FProgressbar; }
    QWidget* Panel1() const { return FPanel1; }
    bool TermineEntered() const { return FTermineEntered; }
    QString HintText() const { return FHintText; }
    QTimer* Globaltimer() const { return FGlobaltimer; }
    // The logbook page on TabFlugbuch, made in FormCreate.
    TFlugbuchframe* FlugbuchFrame = nullptr;
    // The airport briefing page's frame, made when the page is first shown.
    QWidget* LOAFrame = nullptr;
    QWidget* Spesenframe = nullptr;  // the per-diem page's frame, made on first use
    // The seniority list, made on first use.
    TSenListeForm* FSenListeForm = nullptr;
    // The duty-plan chart on Panel1, made in FormCreate.
    TFrameEinsatzplan* EinsatzplanFrame = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    // Unsubscribes and frees the view model; the main window is none any more.
    void ReleaseViewModel();
    void FormActivate();
    void BuildMenus();
    void BuildToolbar(QToolBar* bar);
    QAction* AddBarWidget(QToolBar* bar, QWidget* widget);
    void SetBarWidgetShown(QWidget* widget, bool shown);
    QAction* AddAction(QMenu* menu, const QString& caption, std::function<void()> handler);
    void Guarded(const std::function<void()>& work);
    void SetActivePage(QWidget* page);
    // A progress message of a long operation; during a file import it is shown
    // under the import's own caption ("Import " and the file), which stays.
    void ShowProgress(const QString& aText, int aPos, int aTotal);
    // The caption of the file being imported ("Import " and the file); empty
    // when the import has ended.
    void ShowImportProgress(const QString& aTitel, int aPos, int aTotal);
    void ShowHint(QObject* aControl, const QString& aHint);
    void ShowPageByMessage(int aShowTyp);
    void ShowLayoverWindow(const QString& aIATA);
    // "Layover-Info": the window on the night stop of the current or next
    // rotation; empty when the layover window is not installed.
    std::function<void()> NextLayoverHandler();
    QWidget* GetDetailFrame();
    // The rotation of the logbook grid's current line; empty when none.
    TUmlaufKennung UmlaufImGrid();
    void Info(const QString& aText);

    TMainViewModel* FViewModel = nullptr;
    TMainActions* FImports = nullptr;
    QAction* AddImport(QMenu* menu, int aImport);  // aImport: a TMainImport
    int fIdDetail = 0;
    int fIdDruck = 0;
    int fIdLayover = 0;
    int fIdHint = 0;
    int fIdLayScan = 0;
    int fIDMainShow = 0;
    bool FTermineEntered = false;
    bool FAppisClosing = false;
    bool FProgrammaticSwitch = false;

    QHash<QString, QAction*> FActions;
    QHash<QString, QMenu*> FMenus;
    QHash<QString, QToolButton*> FButtons;
    QToolBar* FMainpanel = nullptr;
    QHash<QWidget*, QAction*> FBarActions;
    QWidget* FPanelProgress = nullptr;
    QLabel* FProgressCaption = nullptr;
    QProgressBar* FProgressbar = nullptr;
    QLineEdit* FMonatEdit = nullptr;
    QMenu* FPopCalMenu = nullptr;
    QSplitter* FSplitter = nullptr;
    QWidget* FPanel1 = nullptr;
    QTabWidget* FPagecontrol = nullptr;
    QHash<QString, QWidget*> FPages;
    QWidget* FDetailFrame = nullptr;  // a TDetailframe
    THinweisframe* FHinweisFrame = nullptr;
    TProfilframe* FProfilFrame = nullptr;
    // The rotation picked last in the chart; the grid's line counts instead
    // when the user moved it afterwards. Identities only: the rotation lists
    // are read anew at every reload.
    TUmlaufKennung FAuswahl;
    bool FAuswahlImGrid = false;
    QString FHintText;
    QString FImportTitel;  // caption of the file being imported
    QTimer* FGlobaltimer = nullptr;
    // The settings file of this window's run: its end writes the settings only
    // while the variables still hold that file's values.
    QString FSettingsFile;
};

// The main window of the running program (null before it is created).
extern TMainform* Mainform;
