/*
 * Turns each main-window import command into a fixed sequence. Def looks up the command's row of
 * settings, and Run asks the window's ChooseFiles hook for files with that row's filter and
 * folder. It then hands each file to ImportFile, which dispatches either to an installed import
 * service or to the main view model. A row's filter is a 1-based position in Filters. The window
 * sets the hooks ChooseFiles, SetBusy, Progress and Eingelesen before Run, and an empty one is
 * skipped.
 */
#include "MainActions.h"

#include "CommonExceptions.h"
#include "CommonSettings.h"
#include "CommonUtils.h"
#include "LogbookServices.h"
#include "ModelAktuell.h"
#include "ViewModelMain.h"

#include <QFileInfo>

namespace {

// Which settings folder the open dialog starts in; fNone maps to an empty folder, so the dialog
// opens where it was last.
enum TFolder { fNone, fBdfl, fProg, fCrew, fBuchung, fDelay, fLLEG, fLOA };

// The fixed behaviour of one command. filter is the 1-based position in Filters, e.g. 7 selects
// "BDFL (bdfl*.txt)". before, after and afterCaption may be nullptr, and then Run shows no
// message.
struct TDef {
    const char* caption;
    int filter;
    TFolder folder;
    bool multi;          // every chosen file, else only the first
    bool reset;          // rebuild of the rotations afterwards
    bool busy;           // wait cursor during the loop
    bool progress;       // position per file reported
    const char* before;  // message before reading, caption "Einlesen"
    const char* after;   // message afterwards
    const char* afterCaption;
};

// Indexes the table by the enumerator's value, so the rows must stay in TMainImport's order. BDFL
// has value 5 and reads the sixth row, "BDFL einlesen" with filter 7 and folder fBdfl. A new
// enumerator needs a row at the same position.
const TDef& Def(TMainImport aImport)
{
    static const TDef defs[] = {
        {"Condor/CIB/CLH/GWI/LHI/AeroLogic PDF-Pläne einlesen", 18, fNone, true, true, true, true, nullptr, nullptr,
         nullptr},
        {"Import ICAL (Condor/Condor Berlin)", 19, fNone, true, true, false, false, nullptr, nullptr, nullptr},
        {"Flugbuch - OFFBlock", 23, fNone, true, true, false, false, nullptr, nullptr, nullptr},
        {"Datenblatt einlesen", 13, fBdfl, false, false, false, false, "Datenblatt wird eingelesen", "Fertig",
         "Datenblatt einlesen"},
        {"Dutyplan Einlesen", 21, fBdfl, true, true, false, false, "Dutyplan wird eingelesen", "Fertig",
         "Dutyplan einlesen"},
        {"BDFL einlesen", 7, fBdfl, true, true, false, false, "BDFL wird eingelesen", "Fertig", "BDFL einlesen"},
        {"Crewlisten einlesen", 20, fCrew, true, true, true, true, nullptr, nullptr, nullptr},
        {"Buchungen einlesen", 15, fBuchung, true, false, true, false, nullptr, nullptr, nullptr},
        {"Delays einlesen", 16, fDelay, true, false, true, false, nullptr, nullptr, nullptr},
        {"LLEG einlesen", 8, fLLEG, true, true, false, false, nullptr, nullptr, nullptr},
        {"WUK einlesen", 12, fBdfl, true, false, false, false, "WUK-Tabelle(n) werden eingelesen",
         "Wuk-Tabelle(n) sind eingelesen", "Einlesen"},
        {"BLZ68 einlesen", 6, fProg, true, false, true, false, nullptr, nullptr, nullptr},
        {"Airport einlesen", 3, fProg, true, false, true, true, nullptr, "Fertig !", "List-of-Airport"},
        {"Senioritätsliste COC einlesen", 11, fCrew, false, false, true, false, nullptr, nullptr, nullptr},
        {"Senioritätsliste CAB einlesen", 11, fCrew, false, false, true, false, nullptr, nullptr, nullptr},
        {"Stammliste CLH", 9, fCrew, false, false, true, false, nullptr, nullptr, nullptr},
        {"LOA einlesen", 17, fLOA, true, false, true, false, nullptr, nullptr, nullptr},
    };
    return defs[static_cast<int>(aImport)];
}

}  // namespace

TMainActions::TMainActions(TMainViewModel* aMain, QObject* parent) : TViewModelBase(parent), FMain(aMain) {}

const QList<TMainActions::TFilter>& TMainActions::Filters()
{
    static const QList<TFilter> filters = [] {
        const char* const table[][2] = {
            {"Umlauf", "uml*.zip"},
            {"Layover", "lay*.txt;*.doc;*.pdf"},
            {"Airport", "*.xls"},  // the fleet-list import reads workbooks
            {"Flugbuch", "f*.txt"},
            {"TimeTable", "gmt*.dat"},
            {"BLZ68", "blz*.pdf"},
            {"BDFL", "bdfl*.txt"},
            {"LLEG", "LLEG*.txt;LLEG*.json"},
            {"Text-Datei", "*.txt"},
            {"Crew-text", "crew*.txt"},
            {"Senioritätsliste", "sen*.*"},
            {"Wechselumrechnungskurs", "WUK*.xls"},
            {"Datenblatt", "BCDM*.htm*"},
            {"Flugbuch Sicherung", "backuptarv*.se"},
            {"Buchungen", "Buch*.txt"},
            {"Delays", "Delay*.ht*"},
            {"LOA", "loa*.htm"},
            {"Dienstpläne (Condor/CLH/GWI/CIB)", "*.pdf"},
            {"ICAL-Dienstpläne (Condor/CIB)", "*.ics"},
            {"Crewlisten", "crew*.htm*;crewSim*.txt;crew*.json"},
            {"Dutyplan", "dutyplan*.html;dutyplan*.json"},
            {"Dutyplan (API)", "dutyplan*.json"},
            {"OFFBlock (Text)", "OFF*.txt"},
        };
        QList<TFilter> list;
        for (const auto& row : table)
            list.append({QString::fromUtf8(row[0]), QString::fromUtf8(row[1]).split(QLatin1Char(';'))});
        return list;
    }();
    return filters;
}

QStringList TMainActions::FilterTexts()
{
    QStringList texts;
    for (const TFilter& f : Filters())
        texts << f.Beschreibung + QStringLiteral(" (") + f.Muster.join(QLatin1Char(' ')) + QLatin1Char(')');
    return texts;
}

QString TMainActions::Caption(TMainImport aImport)
{
    return QString::fromUtf8(Def(aImport).caption);
}

int TMainActions::FilterOf(TMainImport aImport)
{
    return Def(aImport).filter;
}

QString TMainActions::FolderOf(TMainImport aImport)
{
    switch (Def(aImport).folder) {
        case fBdfl:
            return BdflDir;
        case fProg:
            return ProgDir;
        case fCrew:
            return CrewDir;
        case fBuchung:
            return BuchungDir;
        case fDelay:
            return DelayDir;
        case fLLEG:
            return LLEGDir;
        case fLOA:
            return LOADir;
        case fNone:
            break;
    }
    return QString();
}

bool TMainActions::Available(TMainImport aImport) const
{
    const TImportServices& s = ImportServices();
    switch (aImport) {
        // Each command is there with its own format's reader; a file of the
        // other format goes to that reader's hook (a missing one says so).
        case TMainImport::RosterPDF:
            return static_cast<bool>(s.RosterPDFEinlesen);
        case TMainImport::ICAL:
            return static_cast<bool>(s.ICALEinlesen);
        case TMainImport::OffBlock:
            return static_cast<bool>(s.OffBlockEinlesen);
        case TMainImport::Datenblatt:
            return static_cast<bool>(s.DatenblattEinlesen);
        case TMainImport::Dutyplan:
            // Either reader serves the command; a file of the other kind is
            // refused as not available.
            return s.DutyplanAPIEinlesen || s.DutyplanPageEinlesen;
        case TMainImport::BDFL:
            return static_cast<bool>(s.BDFLEinlesen);
        case TMainImport::Crew:
            return static_cast<bool>(s.CrewlisteEinlesen);
        case TMainImport::Buchung:
            return static_cast<bool>(s.BuchungEinlesen);
        case TMainImport::Delay:
            return static_cast<bool>(s.DelayEinlesen);
        case TMainImport::LLEG:
            return static_cast<bool>(s.LLEGEinlesen);
        case TMainImport::WUK:
            return static_cast<bool>(s.WUKEinlesen);
        case TMainImport::BLZ68:
            return static_cast<bool>(s.BLZ68Einlesen);
        case TMainImport::Airport:
            return static_cast<bool>(s.FlottenEinlesen);
        case TMainImport::SeniorityCOC:
            return static_cast<bool>(s.SeniorityCOCEinlesen);
        case TMainImport::SeniorityCAB:
            return static_cast<bool>(s.SeniorityCABEinlesen);
        case TMainImport::StammlisteCLH:
            return static_cast<bool>(s.StammlisteCLHEinlesen);
        case TMainImport::LOA:
            return static_cast<bool>(s.LOAEinlesen);
    }
    return false;
}

void TMainActions::ImportFile(TMainImport aImport, const QString& aFile)
{
    const TImportServices& s = ImportServices();
    // Wraps the single-argument hooks: an empty hook raises ETarvException with the given label in
    // the message. An import missing from this build thus reaches Run's per-file error list like
    // any read failure.
    auto call = [&](const std::function<void(const QString&)>& f, const char* what) {
        if (!f)
            throw ETarvException(QStringLiteral("Der Import \"%1\" ist in dieser Version nicht verfügbar.")
                                     .arg(QString::fromUtf8(what)));
        f(aFile);
    };
    // OffBlock, Datenblatt, Dutyplan, BDFL, Crew, Delay, LLEG and LOA go through the main view
    // model, so FMain must be set for them; the rest go straight to their hook.
    switch (aImport) {
        // Both commands share this branch and IsPDFFile decides by the file. A .pdf chosen under
        // ICAL still goes to the PDF reader, and any other file chosen under RosterPDF goes to the
        // iCalendar reader.
        case TMainImport::RosterPDF:
        case TMainImport::ICAL:
            // The file's name decides, whichever command chose it.
            if (IsPDFFile(aFile))
                call(s.RosterPDFEinlesen, "PDF");
            else
                call(s.ICALEinlesen, "ICAL");
            return;
        case TMainImport::OffBlock:
            FMain->ImportOffBlock(aFile);
            return;
        case TMainImport::Datenblatt:
            FMain->DatenblattEinlesen(aFile);
            return;
        case TMainImport::Dutyplan:
            FMain->DutyplanEinlesen(aFile);
            return;
        case TMainImport::BDFL:
            FMain->BDFLEinlesen(aFile);
            return;
        case TMainImport::Crew:
            FMain->CrewImport(aFile);
            return;
        case TMainImport::Delay:
            FMain->DelayImport(aFile);
            return;
        case TMainImport::LLEG:
            FMain->LLEGImport(aFile);
            return;
        case TMainImport::Buchung:
            // Buchung's hook takes a second argument, so it cannot go through call. Calling call
            // with an empty function reuses its exception when the hook is missing. The day passed
            // along is the current day of GAktuell.
            if (!s.BuchungEinlesen)
                call({}, "Buchungen");
            s.BuchungEinlesen(aFile, GAktuell().AktDay());
            return;
        case TMainImport::WUK:
            call(s.WUKEinlesen, "WUK");
            return;
        case TMainImport::BLZ68:
            call(s.BLZ68Einlesen, "BLZ68");
            return;
        case TMainImport::Airport:
            call(s.FlottenEinlesen, "Airport");
            return;
        case TMainImport::SeniorityCOC:
            call(s.SeniorityCOCEinlesen, "Senioritätsliste");
            return;
        case TMainImport::SeniorityCAB:
            call(s.SeniorityCABEinlesen, "Senioritätsliste");
            return;
        case TMainImport::StammlisteCLH:
            call(s.StammlisteCLHEinlesen, "Stammliste CLH");
            return;
        case TMainImport::LOA:
            FMain->LOAImport(aFile);
            return;
    }
}

// The order of steps is: the dialog, the trimming to one file and the before message. Inside the
// busy scope come the per-file loop, Eingelesen and the rebuild. Only after the scope come the
// collected errors or the after message.
void TMainActions::Run(TMainImport aImport)
{
    const TDef& d = Def(aImport);
    // With no dialog hook no files can be chosen, so the command ends silently, as on cancel.
    if (!ChooseFiles)
        return;
    QStringList files = ChooseFiles(d.filter, FolderOf(aImport));
    if (files.isEmpty())
        return;
    // Commands with multi false keep only the first chosen file; a Datenblatt import of three
    // files reads just the first.
    if (!d.multi)
        files = files.mid(0, 1);
    if (d.before)
        ShowInfo(QString::fromUtf8(d.before), QStringLiteral("Einlesen"));

    // Turns the busy display on when created and off when destroyed, so the display ends on any
    // exit from the block, an exception included.
    struct BusyScope {
        const std::function<void(bool)>& f;
        bool on;
        BusyScope(const std::function<void(bool)>& f, bool on) : f(f), on(on)
        {
            if (on && f)
                f(true);
        }
        ~BusyScope()
        {
            if (on && f)
                f(false);
        }
    };
    // A file that fails does not keep the others from being read, nor the
    // rotations of the stored ones from being regrouped; the failures are told
    // together at the end, each with its file.
    QStringList fehler;
    // The program's own Exception carries its text in Message, other std::exceptions in what(). An
    // empty text becomes "Unbekannter Fehler", so no error line is blank.
    const auto ursache = [](const std::exception& e) {
        const auto* eigene = dynamic_cast<const Exception*>(&e);
        const QString text = eigene ? eigene->Message() : QString::fromUtf8(e.what());
        return text.isEmpty() ? QStringLiteral("Unbekannter Fehler") : text;
    };
    {
        // A command that reports progress also gets the busy display. Airport has both flags,
        // Crewlisten too, and WUK has neither.
        BusyScope busy(SetBusy, d.busy || d.progress);
        for (int i = 0; i < files.size(); ++i) {
            // Progress counts from 1: the third of five files reports 3 and 5. Airport shows only
            // the file name, every other command "Import " and the full path.
            if (d.progress && Progress)
                Progress(aImport == TMainImport::Airport ? QFileInfo(files[i]).fileName()
                                                         : QStringLiteral("Import ") + files[i],
                         i + 1, static_cast<int>(files.size()));
            try {
                ImportFile(aImport, files[i]);
            } catch (const std::exception& e) {
                // Each failure names its file once: a cause that opens with it
                // ("Die Datei "x" enthält ...", "x.xls: ...", "x.xls ist ...")
                // stands alone.
                const QString name = QFileInfo(files[i]).fileName();
                const QString text = ursache(e);
                // For file x.xls, the cause "x.xls: Blatt fehlt" stays as it is, while "Zeile 3
                // ungültig" becomes "x.xls: Zeile 3 ungültig".
                const bool genannt = text.startsWith(QStringLiteral("Die Datei \"") + name + QLatin1Char('"')) ||
                                     text.startsWith(name + QLatin1Char(':')) ||
                                     text.startsWith(name + QLatin1Char(' '));
                fehler << (genannt ? text : name + QStringLiteral(": ") + text);
            }
        }
        // Called once after the loop even when every file failed, so the window can show what the
        // files that did succeed changed.
        if (Eingelesen)
            Eingelesen(aImport);
        // The rebuild runs after all files, also when some failed, so the rotations of what was
        // stored are regrouped. Its own failure joins the list rather than hiding the file errors.
        if (d.reset && FMain) {
            try {
                FMain->Flugbuchreset();
            } catch (const std::exception& e) {
                fehler << QStringLiteral("Neuaufbau der Einsätze: ") + ursache(e);
            }
        }
    }
    // Thrown only after the busy scope has closed, one line per failure under "Nicht eingelesen:".
    // The after message is then skipped.
    if (!fehler.isEmpty())
        throw ETarvException(QStringLiteral("Nicht eingelesen:\n") + fehler.join(QLatin1Char('\n')));
    if (d.after)
        ShowInfo(QString::fromUtf8(d.after), QString::fromUtf8(d.afterCaption));
}
