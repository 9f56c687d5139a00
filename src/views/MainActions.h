#pragma once
// The file imports of the main window's commands: which files the open dialog
// offers, where it opens, what runs for each chosen file and what the user is
// told before and after. The window supplies the file dialog and the busy
// display; the imports themselves are the installed import services.

#include "ViewModelBase.h"

#include <QString>
#include <QStringList>
#include <functional>

class TMainViewModel;

enum class TMainImport {
    RosterPDF,   // "Condor/CIB/CLH/GWI/LHI/AeroLogic PDF-Pläne einlesen"
    ICAL,        // "Import ICAL (Condor/Condor Berlin)"
    OffBlock,    // "Flugbuch - OFFBlock"
    Datenblatt,  // "Datenblatt einlesen"
    Dutyplan,    // "Dutyplan Einlesen"
    BDFL,        // "BDFL einlesen"
    Crew,        // "Crewlisten einlesen"
    Buchung,     // "Buchungen einlesen"
    Delay,       // "Delays einlesen"
    LLEG,        // "LLEG einlesen"
    WUK,         // "WUK einlesen"
    BLZ68,       // "BLZ68 einlesen"
    Airport,     // "Airport einlesen"
    SeniorityCOC,
    SeniorityCAB,
    StammlisteCLH,
    LOA,  // "LOA einlesen"
};

class TMainActions : public TViewModelBase {
    Q_OBJECT
public:
    explicit TMainActions(TMainViewModel* aMain, QObject* parent = nullptr);

    // One entry of the open dialog's filter list (index from 1).
    struct TFilter {
        QString Beschreibung;
        QStringList Muster;
    };
    static const QList<TFilter>& Filters();
    // "Beschreibung (m1 m2)" per entry, for the dialog.
    static QStringList FilterTexts();

    // The chosen files in the dialog's order; empty on cancel. The index is
    // the filter to preselect, the folder empty when the dialog opens where
    // it was last.
    std::function<QStringList(int aFilter, const QString& aFolder)> ChooseFiles;
    // Busy display (wait cursor, progress) on and off; the detail names the file.
    std::function<void(bool aBusy)> SetBusy;
    std::function<void(const QString& aDetail, int aPos, int aTotal)> Progress;
    // After the chosen files were read (also when some failed), before the
    // closing message: the window shows what the import changed.
    std::function<void(TMainImport aImport)> Eingelesen;

    static QString Caption(TMainImport aImport);
    static int FilterOf(TMainImport aImport);
    // The folder the dialog opens in; empty: where it was last.
    static QString FolderOf(TMainImport aImport);
    // Whether the import this command needs is installed.
    bool Available(TMainImport aImport) const;
    // Runs the command: dialog, the import per chosen file, the rebuild, the
    // messages. Nothing happens on cancel. A file that fails does not stop the
    // others; after the rebuild of what was stored, the failures reach the
    // caller as one ETarvException that names each failed file with its cause
    // (the busy display is ended by then, the closing message not shown).
    void Run(TMainImport aImport);

private:
    void ImportFile(TMainImport aImport, const QString& aFile);
    TMainViewModel* FMain;
};
