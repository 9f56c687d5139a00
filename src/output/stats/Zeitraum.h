#pragma once
// A period of whole days chosen as a calendar month, a quarter, a year or a free
// range (the period strip of the statistics window, the logbook printout and
// the export dialog keep theirs here). Every change of a date is announced to
// the bindings ("Vondate", "Bisdate"); from-date <= to-date after every change.

#include "DateTime.h"
#include "ModelBase.h"

#include <QString>

enum class TZeitraumModus { Frei, Monat, Quartal, Jahr };

class TZeitraum : public TModelBase {
    Q_OBJECT
    Q_PROPERTY(double Vondate READ Vondate WRITE SetVondate)
    Q_PROPERTY(double Bisdate READ Bisdate WRITE SetBisdate)
public:
    explicit TZeitraum(QObject* parent = nullptr);

    TDateTime Vondate() const { return FVondate; }
    TDateTime Bisdate() const { return FBisdate; }
    // Whole days; a from-date after the to-date moves the to-date along, and a
    // to-date before the from-date the from-date.
    void SetVondate(TDateTime aValue);
    void SetBisdate(TDateTime aValue);

    TZeitraumModus Modus() const { return FModus; }
    // Chooses the mode (Frei: free range) and re-derives the period.
    void SetModus(TZeitraumModus aModus);
    // The mode button pressed: pressing the one that is down releases it.
    void ToggleModus(TZeitraumModus aModus);
    // The period from the to-date for the current mode: its month, its quarter,
    // its year; in free range only the order of the dates is kept.
    void DateChange();
    // A month (in year mode the year) chosen from the pick menu: its first day
    // becomes the from-date or the to-date, then the period is re-derived.
    void PickMonat(bool aVonDate, int aJahr, int aMonat);

    // A date typed into the from-field (aVonDate) or the to-field: "dd.mm.yyyy"
    // (or "dd.mm.yy"), a month with its year ("März 2024", "Mär 2024", "3.2024")
    // or a year alone ("2024", its first day). The period is then re-derived as
    // after a pick. False, and nothing changes, when the text is none of these.
    bool TextEingabe(bool aVonDate, const QString& aText);

    // Display format of both dates: "DD.MM.YYYY" until a mode is chosen, then as
    // the mode says ("YYYY", "MMMM YYYY", "MMMM YYYY", "DD.MM.YYYY").
    QString Format() const { return FFormat; }
    QString VonText() const;
    QString BisText() const;
    // The from-date is shown (not in month and year mode).
    bool VonSichtbar() const { return FModus != TZeitraumModus::Monat && FModus != TZeitraumModus::Jahr; }

    // The name of the iCalendar file for the period, always with its year:
    // "tarv Y2019.ics", "tarv 2019 Q03.ics", "tarv 2019 M06.ics",
    // "tarv 2019-03-05 - 2019-04-17.ics".
    QString CreateFilename() const;

signals:
    // A date or the mode changed (the shown texts may differ).
    void Changed();

private:
    QString Text(TDateTime aDate) const;

    TDateTime FVondate = 0;
    TDateTime FBisdate = 0;
    TZeitraumModus FModus = TZeitraumModus::Frei;
    QString FFormat;
};
