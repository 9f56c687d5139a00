#pragma once
// The tax evaluation of a year: the trips to the regular place of work (the home
// base and an optional place near home) and the statutory per diem of every duty
// day against the per diem the airline paid. Fills three tables and writes
// them as two workbooks into the data root.

#include "DateTime.h"

#include <QString>
#include <vector>

class TUmlObj;

// One rotation of the commuting table.
struct TFahrtZeile {
    TDateTime Von = 0;  // local start date
    TDateTime Bis = 0;  // local end date
    QString Typ;
    int Tage = 0;
    int Ziel1 = 0;  // 1: a trip to the home base
    int Ziel2 = 0;  // night stops at the additional place
    int Bildung = 0;
};

// One rotation of the per-diem table.
struct TEinsatzZeile {
    QString UmlNr;  // UTC start "yyyymmddhh": the key of its days
    TDateTime Startdatum = 0;
    TDateTime Startzeit = 0;
    TDateTime Enddatum = 0;
    TDateTime Endzeit = 0;
    QString Art;
    double Erhalten = 0;
    int Tage = 0;
};

// One day of a rotation of the per-diem table.
struct TDetailZeile {
    QString UmlNr;
    TDateTime Datum = 0;
    QString Land;
    int Stunden = 0;
    double Pauschale = 0;
    double Erhalten = 0;
    QString Ort;
};

class TSteuernViewModel {
public:
    TSteuernViewModel() { Reset(); }

    // The defaults: this year, no distances, no travel times, office duties
    // left out of the per diem.
    void Reset();

    // Evaluates the year, writes both workbooks and tells where they are.
    void Auswerten();
    // The commuting part and the per-diem part (the tables only).
    void CalcSteuernNS();
    void CalcSteuernPauschale();

    // The rotation counts as further training.
    bool IsWeiterbildung(TUmlObj& aUml) const;
    // The type text of a duty type ("???" for the others).
    static QString TypText(int aTyp);

    // The workbooks of the year in the data root.
    QString FahrtenFile() const;
    QString PauschaleFile() const;

    const std::vector<TFahrtZeile>& Fahrten() const { return FFahrten; }
    const std::vector<TEinsatzZeile>& Einsatz() const { return FEinsatz; }
    const std::vector<TDetailZeile>& Detail() const { return FDetail; }

    int Jahr = 0;
    TDateTime TimeOrtBack = 0;
    TDateTime TimeHomeBack = 0;
    bool EMIsWeiterbildung = false;
    bool SimIsWeiterbildung = false;
    TDateTime TimeOrtHin = 0;
    TDateTime TimeHomeHin = 0;
    QString Ort;
    QString WBSymbols;
    double KMOrt = 0;
    double KMHome = 0;
    bool DienstInPauschale = true;

private:
    void CalcTage(TUmlObj& aUml, TEinsatzZeile& aEinsatz);
    void SchreibeFahrten() const;
    void SchreibePauschale() const;

    std::vector<TFahrtZeile> FFahrten;
    std::vector<TEinsatzZeile> FEinsatz;
    std::vector<TDetailZeile> FDetail;
};
