#pragma once
// The view model of the main window: the displayed month (bound to the current
// day), the rotation last selected, the file imports the window's commands
// start, the logbook check and the logbook reset (the rebuild of rotations
// after imports and edits).

#include "ViewModelBase.h"

#include <functional>

class TUmlObj;

class TMainViewModel : public TViewModelBase {
    Q_OBJECT
    Q_PROPERTY(double AktMonth READ AktMonth WRITE SetAktMonth)
public:
    explicit TMainViewModel(QObject* parent = nullptr);

    // Any day of the displayed month; today while nothing was set.
    TDateTime AktMonth();
    void SetAktMonth(TDateTime Value);
    TUmlObj* CurrentUml() const { return FCurrentUml; }
    void SetCurrentUml(TUmlObj* Value) { FCurrentUml = Value; }
    bool Resetting() const { return fresetting; }

    // File imports; full file names; failures pass to the caller.
    void BDFLEinlesen(const QString& aFileName);
    void DatenblattEinlesen(const QString& aFileName);
    // ".json" (any case): the crew-API duty plan; anything else: a saved portal page.
    void DutyplanEinlesen(const QString& aFileName);
    void LLEGImport(const QString& aFileName);
    void CrewImport(const QString& aFileName);
    void DelayImport(const QString& aFileName);
    // A saved airport briefing page into the common database.
    void LOAImport(const QString& aFileName);
    void ImportOffBlock(const QString& aFileName);

    // Asks, then checks and corrects the logbook, rebuilds every rotation,
    // enters the per diems and marks the logbook as checked (version 1).
    void FlugbuchPruefen();
    // From GAktuell's earliest changed date; nothing when none is recorded.
    void Flugbuchreset();
    // Rebuilds from aDate on (progress window shown); returns at once while a
    // reset runs.
    void Flugbuchreset(TDateTime aDate);

    // The entry dialog with the type index aTyp preselected (a negative index:
    // its default). The window layer installs the dialog.
    void ShowAddEvent(int aTyp);
    using TAddEventDialog = std::function<void(int aTyp)>;
    static void SetAddEventDialog(TAddEventDialog aDialog);

    // Asks the layover window to show the night stop of the current or next rotation.
    void ShowNextLayover();

    // The export window, which reads the stored type ([Export] Typ) itself.
    void Exportieren();
    // "Outlook", "ICAL", "Google", "Excel", "Text", "ICloud", "Live" for 0 to 6;
    // empty for any other value.
    static QString ExportTypName(int aTyp);

private:
    TDateTime FAktMonth = 0;
    TUmlObj* FCurrentUml = nullptr;  // not owned
    bool fresetting = false;
};
