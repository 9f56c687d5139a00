#pragma once
// "Export nach...": the export dialog. The user picks a target (Outlook, ICAL,
// Google, Excel), a period, the duty groups and extras, the folders and
// calendars, and starts the run; every step goes into the log below. The main
// window creates it once and keeps it.

#include <QDialog>
#include <QElapsedTimer>
#include <QMap>
#include <QStringList>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class QWidget;
class TExportViewModel;
class TZeitraumframe;

class TExportForm : public QDialog {
    Q_OBJECT
public:
    explicit TExportForm(QWidget* parent);
    ~TExportForm() override;

    TExportViewModel* ViewModel();
    TZeitraumframe* Zeitraum() const { return FZeitraum; }
    // The log with every line of the run so far.
    QPlainTextEdit* Log();
    QCheckBox* Check(const QString& aName) const;
    QAbstractButton* ZielButton(int aTyp) const;
    QLineEdit* Dir(const QString& aName) const;
    // Presses the button of the target number (Typ); "Nur Löschen" follows it.
    void SelectTargetButton(int aTyp);
    // The run of "Export Starten": failures are logged and shown with their cause.
    // True when the run went through (false also when the user kept an
    // existing file instead of replacing it).
    bool ExportStarten();
    // Ends a running calendar run at its next request; enabled only while a run goes.
    QPushButton* AbbrechenButton() const { return FAbbrechen; }
    // Closing the dialog while a run goes cancels the run instead.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // While a run or a calendar sign-in goes: "Abbrechen" on, "Export" and
    // "Schließen" off, and closing the dialog cancels; all back at the scope's end.
    class TLaufScope {
    public:
        explicit TLaufScope(TExportForm& aForm);
        ~TLaufScope();
        TLaufScope(const TLaufScope&) = delete;
        TLaufScope& operator=(const TLaufScope&) = delete;

    private:
        TExportForm& FForm;
    };

    QWidget* BaueAuswahl();
    QWidget* BaueZusatz();
    QWidget* BaueOptionen();
    QWidget* BaueVerzeichnisse();
    QCheckBox* NeuerCheck(QWidget* aEltern, const char* aName, const QString& aText, bool* aSetting);
    void LoadOptions();
    void StoreSliderOptions();
    void ShowFolders();
    void StoreFolders();
    void ZielGeklickt();
    void AllesGeklickt(bool aAn);
    void MarkierungGeklickt(bool aAn);
    void OrdnerWaehlen(QLineEdit* aEdit);
    void KalenderWaehlen(bool aGoogle);
    void AddInfoLine(const QString& aText);
    // Shows the log below the settings, the dialog kept within the screen.
    void ZeigeDetails();
    // Cuts the dialog to the screen's free area and moves it inside.
    void ImBildschirmHalten();
    // Appends the lines gathered since the last time to the log in one piece.
    void ShowPendingLines();

    TExportViewModel* FViewModel = nullptr;
    TZeitraumframe* FZeitraum = nullptr;
    QButtonGroup* FZiele = nullptr;
    QMap<QString, QCheckBox*> FChecks;
    QMap<QCheckBox*, bool*> FSettings;
    QMap<QString, QLineEdit*> FDirs;
    QWidget* FDetail = nullptr;
    QLabel* FInfo = nullptr;
    QProgressBar* FProgress = nullptr;
    QPlainTextEdit* FLog = nullptr;
    // Lines not yet in the log, shown at the latest when the event loop runs
    // again or a tenth of a second after the last showing.
    QStringList FPending;
    QTimer* FPendingTimer = nullptr;
    QElapsedTimer FLastShown;
    QPushButton* FExport = nullptr;
    QPushButton* FAbbrechen = nullptr;
    QPushButton* FSchliessen = nullptr;
    bool FLaeuft = false;
    QAction* FTabelle = nullptr;
    QAction* FSmartphone = nullptr;
    int FDirSelId = -1;
};

// Opens the dialog (created once, kept) modally over aParent.
void ShowExportForm(QWidget* aParent);
// Frees the kept dialog (end of the program).
void FreeExportForm();
