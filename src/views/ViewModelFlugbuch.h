#pragma once
// The logbook entries of the month the logbook page shows: loaded for the
// program's current month, guarded against unsaved edits when the month
// changes or a rebuild comes, written back as a whole in one transaction and
// followed by a rebuild of the rotations.

#include "ViewModelAktuell.h"

#include <QString>
#include <functional>
#include <memory>

class TFlugList;

class TFlugbuchViewModel : public TAktuellViewModel {
    Q_OBJECT
    Q_PROPERTY(bool Modified READ Modified WRITE SetModified)
public:
    using TOnSave = std::function<void()>;
    // Reads the entries of the month of a date (with their crews).
    using TMonthLoader = std::function<std::unique_ptr<TFlugList>(TDateTime aDate)>;

    explicit TFlugbuchViewModel(QObject* parent = nullptr);
    ~TFlugbuchViewModel() override;

    // The entries of the month; loaded for GAktuell's month on first access.
    TFlugList* FlugList();

    bool Modified() const { return FModified; }
    void SetModified(bool Value);

    const TOnSave& OnSave() const { return FOnSave; }
    void SetOnSave(TOnSave Value) { FOnSave = std::move(Value); }
    // Raised before the view model looks whether there are unsaved edits (a
    // month change, a rebuild, the program closing): the grid takes the text
    // still open in its editor first, so that the save question covers it.
    const TOnSave& OnCommitEdits() const { return FOnCommitEdits; }
    void SetOnCommitEdits(TOnSave Value) { FOnCommitEdits = std::move(Value); }

    // Asks to save unsaved edits, then loads the entries of the month of D.
    // Edits that could not be saved are never dropped: the list stays, and the
    // program's current day goes back to the list's month.
    void LoadMonth(TDateTime D);
    // Deletes the stored entries of the month of AktDay; raises on failure.
    void LoescheFluegeImMonat();
    // Writes the whole month the list holds in one transaction, then rebuilds the
    // rotations from the first day of that month. The views hear of the write
    // only when it is committed and marked as saved, so a save asked for by a
    // month change neither asks again nor reloads the list it is writing. A
    // failed write is rolled back and reported; the edits stay in the list and
    // stay marked as unsaved (false).
    bool Save();
    // Route and planned times of the latest stored flight with that number. A
    // given departure must match. False (nothing changed) when none is found.
    bool CompleteFlug(const QString& FlugNr, QString& Von, QString& Nach, TDateTime& Ab, TDateTime& An);

    // The reader of a month's entries; tests may replace it. An empty function
    // restores the duty-plan query of the personal database (the month's rows
    // and the crews of the days around it, each read with one query).
    static void SetMonthLoader(TMonthLoader aLoader);

protected:
    void DoRebuild(TDateTime aDate) override;

private:
    // False when the user wanted the edits saved and saving failed: they stay.
    bool AskSave(const QString& aTitle);
    void ReloadList(TDateTime aDate);
    static std::unique_ptr<TFlugList> LoadList(TDateTime aDate);

    std::unique_ptr<TFlugList> FFlugList;
    TDateTime FListDay = 0;  // a day of the month the list holds
    TOnSave FOnSave;
    TOnSave FOnCommitEdits;
    bool FModified = false;
    int fsubid = 0;
};
