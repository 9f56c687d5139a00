#pragma once
// The current day the program shows, its month, and the earliest date changed in
// the logbook since the last rebuild of shifts and rotations.

#include "DateTime.h"
#include "ModelBase.h"

#include <QString>
#include <atomic>

class TAktuell : public TModelBase {
    Q_OBJECT
    Q_PROPERTY(double AktDay READ AktDay WRITE SetAktDay)
    Q_PROPERTY(double LastModified READ LastModified WRITE SetLastModified)
    Q_PROPERTY(QString AktDayS READ AktDayS)
public:
    explicit TAktuell(QObject* parent = nullptr);

    TDateTime AktDay() const { return FAktday.load(); }
    void SetAktDay(TDateTime v);

    // The earliest changed date; 0 = nothing pending.
    TDateTime LastModified() const { return FLastModified.load(); }
    // Keeps the earlier of the stored and the given date; 0 clears it (the rebuild
    // does so when it has run).
    void SetLastModified(TDateTime v);
    // For everything that changes logbook data: moves the pending date back to the
    // changed date, never forward, and ignores 0, so no writer clears a pending
    // rebuild by accident.
    void MarkModified(TDateTime aDate);

    // While one lives, a change of LastModified is stored at once but announced
    // only when the last one ends: a write that is still open must not make the
    // views reload (or save again) the data it is writing. Main thread only.
    // Left by an exception, the write did not happen and nothing is announced;
    // otherwise what the views do on the announcement may raise from here.
    class TDeferRefresh {
    public:
        explicit TDeferRefresh(TAktuell& aAktuell);
        ~TDeferRefresh() noexcept(false);
        TDeferRefresh(const TDeferRefresh&) = delete;
        TDeferRefresh& operator=(const TDeferRefresh&) = delete;

    private:
        TAktuell& FAktuell;
        int FExceptions;
    };

    TDateTime RebuildDate() const { return FRebuildDate; }
    void SetRebuildDate(TDateTime v) { FRebuildDate = v; }
    int Monat() const { return FMonat; }

    TDateTime firstday() const;
    TDateTime lastday() const;
    int daysinmonth() const;
    // "März 2019"
    QString AktDayS() const;
    // "uml1903" for March 2019.
    QString UmlName() const;
    QString UmlDatName() const;
    // Sets the current day when the three numbers form a date.
    void SetMonth(int year, int month, int day);

    static bool IsSameMonth(TDateTime a, TDateTime b);
    bool IsSameMonth(TDateTime aDate) const;

private:
    std::atomic<double> FAktday;
    int FMonat = 0;
    std::atomic<double> FLastModified{0};
    int FDeferRefresh = 0;
    bool FRefreshDeferred = false;
    TDateTime FRebuildDate = 0;
};

// The one current day of the program.
TAktuell& GAktuell();
