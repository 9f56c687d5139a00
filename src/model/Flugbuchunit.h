#pragma once
// Flight legs and logbook entries.

#include "ModelEinsatz.h"

#include <QString>

// A duty with the flags of a flight leg.
class TFlug : public TEinsatz {
    Q_OBJECT
    Q_PROPERTY(QString Bez MEMBER Bez)
    Q_PROPERTY(bool DH MEMBER DH)
    Q_PROPERTY(bool ACChange MEMBER ACChange)
    Q_PROPERTY(QString Nightstop MEMBER Nightstop)
    Q_PROPERTY(bool Layover MEMBER Layover)
    Q_PROPERTY(bool StandbyAirport MEMBER StandbyAirport)
public:
    TFlug() = default;

    // The duty's values and, from another leg, its flags too.
    void Assign(const TEinsatz* Source) override;

    // Designation text; a stored row whose text contains "LAY" is a layover entry.
    QString Bez;
    // Deadhead: the crew member travels as a passenger.
    bool DH = false;
    // Aircraft change after this leg.
    bool ACChange = false;
    // Airport of a night stop after this leg.
    QString Nightstop;
    // A rest period away from base, not a leg.
    bool Layover = false;
    // A standby duty at an airport.
    bool StandbyAirport = false;
};
