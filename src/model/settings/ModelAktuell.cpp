/*
 * Holds the program's current day and the pending earliest changed date, both as atomics. Changes
 * are announced through NotifyPropertyChanged and Refresh. SetLastModified only moves the pending
 * date earlier, or sets it when nothing is pending. TDeferRefresh guards nest by counting, and the
 * announcement waits until the outermost guard ends. GAktuell hands out the one shared instance.
 */
#include "ModelAktuell.h"

#include "Seams.h"

#include <exception>

TAktuell::TAktuell(QObject* parent) : TModelBase(parent), FAktday(tarv::Today()) {}

void TAktuell::SetAktDay(TDateTime v)
{
    FAktday.store(v);
    NotifyPropertyChanged(QStringLiteral("AktDay"));
    Refresh();
}

void TAktuell::SetLastModified(TDateTime v)
{
    const TDateTime stored = FLastModified.load();
    // With stored 45000, v 44990 is kept and v 45010 is ignored; a stored 0 takes any v.
    if (stored == 0 || stored > v) {
        FLastModified.store(v);
        // Inside a guard the date is stored now, but the announcement waits for the guard's end.
        if (FDeferRefresh > 0) {
            FRefreshDeferred = true;
            return;
        }
        NotifyPropertyChanged(QStringLiteral("LastModified"));
        Refresh();
    }
}

// Records how many exceptions were in flight at construction, so the destructor can tell whether a
// new one is leaving its scope.
TAktuell::TDeferRefresh::TDeferRefresh(TAktuell& aAktuell) : FAktuell(aAktuell), FExceptions(std::uncaught_exceptions())
{
    ++FAktuell.FDeferRefresh;
}

TAktuell::TDeferRefresh::~TDeferRefresh() noexcept(false)
{
    // Only the outermost guard announces, and only if a change was held back. The flag is reset
    // first, so an exceptional exit does not hand a stale flag to the next guard.
    if (--FAktuell.FDeferRefresh > 0 || !FAktuell.FRefreshDeferred)
        return;
    FAktuell.FRefreshDeferred = false;
    if (std::uncaught_exceptions() > FExceptions)
        return;
    FAktuell.NotifyPropertyChanged(QStringLiteral("LastModified"));
    FAktuell.Refresh();
}

void TAktuell::MarkModified(TDateTime aDate)
{
    // A 0 would clear the pending date through SetLastModified.
    if (aDate == 0)
        return;
    SetLastModified(aDate);
}

TDateTime TAktuell::firstday() const
{
    return StartOfTheMonth(AktDay());
}

TDateTime TAktuell::lastday() const
{
    return DateOf(EndOfTheMonth(AktDay()));
}

int TAktuell::daysinmonth() const
{
    return DaysInMonth(AktDay());
}

QString TAktuell::AktDayS() const
{
    return FormatDateTime(QStringLiteral("mmmm yyyy"), AktDay());
}

QString TAktuell::UmlName() const
{
    return QStringLiteral("uml") + FormatDateTime(QStringLiteral("yymm"), AktDay());
}

QString TAktuell::UmlDatName() const
{
    return UmlName() + QStringLiteral("dat");
}

void TAktuell::SetMonth(int year, int month, int day)
{
    TDateTime d = 0;
    if (TryEncodeDate(year, month, day, d))
        SetAktDay(d);
}

bool TAktuell::IsSameMonth(TDateTime a, TDateTime b)
{
    int ya, ma, da, yb, mb, db;
    DecodeDate(a, ya, ma, da);
    DecodeDate(b, yb, mb, db);
    return ya == yb && ma == mb;
}

bool TAktuell::IsSameMonth(TDateTime aDate) const
{
    return IsSameMonth(aDate, AktDay());
}

TAktuell& GAktuell()
{
    // Created on the first call and never deleted.
    static TAktuell* instance = new TAktuell();
    return *instance;
}
