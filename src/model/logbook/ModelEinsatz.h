#pragma once
// One dated duty or flight leg: where it starts and ends, planned and actual
// times, its leg number within the day, its flight number and the date of the
// duty shift it belongs to.

#include "DateTime.h"
#include "ModelBaseTime.h"

#include <QObject>
#include <QString>
#include <memory>

class TEinsatz : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Von READ Von WRITE SetVon)
    Q_PROPERTY(QString Nach READ Nach WRITE SetNach)
    Q_PROPERTY(int Leg READ Leg WRITE SetLeg)
    Q_PROPERTY(QString FlugNr READ FlugNr WRITE SetFlugNr)
    Q_PROPERTY(double SchichtDatum READ SchichtDatum WRITE SetSchichtDatum)
    Q_PROPERTY(QString ID READ ID)
public:
    TEinsatz();
    ~TEinsatz() override;

    // Copies the values of another duty (the own time spans stay, their values
    // are copied); anything that is not a duty changes nothing.
    virtual void Assign(const TEinsatz* Source);

    TBasetime* Ist() const { return fIst.get(); }
    TBasetime* Plan() const { return fPlan.get(); }
    // Takes ownership of the given span and frees the one held so far.
    void SetIst(TBasetime* Value);
    void SetPlan(TBasetime* Value);

    const QString& Von() const { return fVon; }
    void SetVon(const QString& v) { fVon = v; }
    const QString& Nach() const { return fNach; }
    void SetNach(const QString& v) { fNach = v; }
    int Leg() const { return fLeg; }
    void SetLeg(int v) { fLeg = v; }
    const QString& FlugNr() const { return FFlugNr; }
    // Keeps the first 7 characters, upper case.
    void SetFlugNr(const QString& v);
    TDateTime SchichtDatum() const { return FSchichtDatum; }
    void SetSchichtDatum(TDateTime v) { FSchichtDatum = v; }

    // The actual times when either actual time of day is set, else the planned ones.
    TBasetime* Aktuell() const;
    // Shift date "dd.mm.yyyy", "|", flight number, "|", departure.
    QString ID() const;
    // Planned UTC start in the local time of the departure airport.
    TDateTime LTDep() const;
    // Planned UTC end in the local time of the arrival airport.
    TDateTime LTDest() const;
    // The current times start and end in different months (UTC against UTC).
    bool OverlapMonth() const;
    // The current times start and end in different years (UTC start against the
    // home-base local end date).
    bool OverlapYear() const;

protected:
    std::unique_ptr<TBasetime> fIst;
    std::unique_ptr<TBasetime> fPlan;
    QString fVon;
    QString fNach;
    QString FFlugNr;
    TDateTime FSchichtDatum = 0;
    // Last: the small members of the derived entries fill the room after it.
    int fLeg = 1;
};
