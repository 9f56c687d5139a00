/*
 * Keeps the month of logbook entries that the logbook page edits, and keeps unsaved edits from
 * being lost. A change of the current month and each TCheckUpdatesPending message both reach
 * AskSave. AskSave first lets the grid commit its open editor, then asks whether to save. Save
 * writes the whole month while GAktuell's refresh is deferred, then rebuilds from the first day of
 * that month. FlugList loads the list lazily through a replaceable static loader. FListDay records
 * which month the list holds, so saving and the month checks use the list's month, not the
 * program's current day.
 */
#include "ViewModelFlugbuch.h"

#include "CommonUtils.h"
#include "DMPriv.h"
#include "Flugbuchitem.h"
#include "LogbookServices.h"
#include "MessagesBase.h"
#include "ModelAktuell.h"
#include "ModelEinsatzplan.h"
#include "ModelProfil.h"
#include "ModelSchicht.h"

#include <QTimer>
#include <optional>

namespace {

// One loader is shared by every instance and created on first use. While it is empty, LoadList
// falls back to the duty-plan query.
TFlugbuchViewModel::TMonthLoader& MonthLoader()
{
    static TFlugbuchViewModel::TMonthLoader loader;
    return loader;
}

// QChar(13) is a carriage return that puts the question on a second line.
const QString SaveQuestion =
    QStringLiteral("Flugbuch ist noch nicht gespeichert! ") + QChar(13) + QStringLiteral("Jetzt Speichern ?");

}  // namespace

TFlugbuchViewModel::TFlugbuchViewModel(QObject* parent) : TAktuellViewModel(parent)
{
    // Every change of the current month passes through LoadMonth, so unsaved edits are asked about
    // before the list is replaced.
    SetOnAktMonthChanged([this](TDateTime d) { LoadMonth(d); });
    // The lambda captures this, so the id is kept and the destructor removes the subscription
    // before the object goes.
    fsubid = MessageManager().SubscribeToMessage<TCheckUpdatesPending>(
        [this](QObject*, const TCheckUpdatesPending&) { AskSave(QStringLiteral("Flugbuch speichern (U)")); });
}

TFlugbuchViewModel::~TFlugbuchViewModel()
{
    MessageManager().Unsubscribe<TCheckUpdatesPending>(fsubid);
}

void TFlugbuchViewModel::SetMonthLoader(TMonthLoader aLoader)
{
    MonthLoader() = std::move(aLoader);
}

std::unique_ptr<TFlugList> TFlugbuchViewModel::LoadList(TDateTime aDate)
{
    // An installed loader takes precedence over the database.
    if (MonthLoader())
        return MonthLoader()(aDate);
    // Without a personal database the page gets an empty list rather than an error.
    if (!DataPriv)
        return std::make_unique<TFlugList>();
    // The reader selects the profile of every entry; the page keeps its own.
    TProfilRestorer profil;
    return TEinsatzplan::AlleFluegeimMonat(aDate);
}

TFlugList* TFlugbuchViewModel::FlugList()
{
    // The first access loads the month of GAktuell's current day. Later accesses return the same
    // list until ReloadList replaces it.
    if (!FFlugList)
        ReloadList(GAktuell().AktDay());
    return FFlugList.get();
}

void TFlugbuchViewModel::SetModified(bool Value)
{
    FModified = Value;
    // The notification is sent on every call, even when the value is unchanged.
    NotifyPropertyChanged(QStringLiteral("Modified"));
}

bool TFlugbuchViewModel::AskSave(const QString& aTitle)
{
    // Text still open in the grid's editor is committed first, so it can set FModified before the
    // check below.
    if (FOnCommitEdits)
        FOnCommitEdits();
    if (!FModified)
        return true;
    // Only this branch can return false: the user chose to save and Save failed.
    if (AskYesNo(SaveQuestion, aTitle))
        return Save();  // a failed save keeps the edits marked as unsaved
    // Answering no drops the edits by clearing the flag, so the caller's reload discards them.
    SetModified(false);
    return true;
}

void TFlugbuchViewModel::ReloadList(TDateTime aDate)
{
    // The old list is freed first. If LoadList then throws, FFlugList stays empty and FListDay
    // unchanged, so the next FlugList call loads again.
    FFlugList.reset();
    FFlugList = LoadList(aDate);
    FListDay = aDate;
}

void TFlugbuchViewModel::LoadMonth(TDateTime D)
{
    // For example, a list filled on the 3rd and a new day of the 28th of the same month count as
    // the same month.
    const bool sameMonth = FFlugList && StartOfTheMonth(FListDay) == StartOfTheMonth(D);
    // Back on the month whose edits could not be saved: they are still shown.
    if (sameMonth && FModified)
        return;
    if (!AskSave(QStringLiteral("Flugbuch speichern (R)"))) {
        // Saving failed: keep the edits and return to their month once the
        // current change of day has run its course.
        if (!sameMonth) {
            const TDateTime back = FListDay;
            // The zero-delay single shot runs from the event loop after this call returns, and Qt
            // drops it if this object is destroyed first. The month change it causes then finds
            // sameMonth and FModified set, and returns without touching the edits.
            QTimer::singleShot(0, this, [back] { GAktuell().SetAktDay(back); });
        }
        return;
    }
    // Reached after a save, a no, or when there was nothing to save. A change of day within the
    // same month with no edits also reads the list again.
    ReloadList(D);
}

void TFlugbuchViewModel::DoRebuild(TDateTime aDate)
{
    // The save question and the reload for aDate's month come before the base class's own rebuild.
    LoadMonth(aDate);
    TAktuellViewModel::DoRebuild(aDate);
}

void TFlugbuchViewModel::LoescheFluegeImMonat()
{
    // Uses AktDay, not FListDay, so it acts on the program's current month even when the list
    // holds another one.
    TEinsatzplan::LoescheFluegeimMonat(AktDay());
}

bool TFlugbuchViewModel::Save()
{
    if (FOnSave)
        FOnSave();
    // If no list exists yet, FlugList loads the current month here, and that unchanged list is
    // what gets written.
    TFlugList* list = FlugList();
    // The month the list holds, also when the program's current day has moved on.
    const TDateTime monat = StartOfTheMonth(FListDay);
    std::optional<QString> fehler;
    {
        // The deferral ends when this block closes, after the flag has been set and before the
        // message box or the rebuild below.
        TAktuell::TDeferRefresh gespeichert(GAktuell());
        try {
            RequireDataPriv().SaveMonth(monat, list->Items());
            SetModified(false);
        } catch (const std::exception& e) {
            SetModified(true);
            fehler = QString::fromUtf8(e.what());
        }
    }
    if (fehler) {
        ShowInfo(QStringLiteral("Das Flugbuch wurde nicht gespeichert, die Änderungen sind noch offen.\n") + *fehler,
                 QStringLiteral("Datenbank"));
        return false;
    }
    // The rebuild starts at the first day of the saved month. For example, a list held for the
    // 17th rebuilds from the 1st.
    RunRebuild(true, monat);
    return true;
}

bool TFlugbuchViewModel::CompleteFlug(const QString& FlugNr, QString& Von, QString& Nach, TDateTime& Ab, TDateTime& An)
{
    std::optional<TDataPriv::TFlugRoute> route;
    try {
        // A read failure is reported and returns false without touching any out-parameter.
        route = RequireDataPriv().LatestFlugRoute(FlugNr);
    } catch (const std::exception& e) {
        ShowInfo(QStringLiteral("Der Flug %1 wurde nicht gelesen.\n").arg(FlugNr) + QString::fromUtf8(e.what()),
                 QStringLiteral("Datenbank"));
        return false;
    }
    // An empty departure accepts the stored route. A typed departure that differs from it rejects
    // the match.
    if (!route || (!Von.isEmpty() && Von != route->Von))
        return false;
    // All four out-parameters are overwritten together, and only on success.
    Von = route->Von;
    Nach = route->Nach;
    Ab = route->Ab;
    An = route->An;
    return true;
}
