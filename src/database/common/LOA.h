#pragma once
// The airline's briefing of one destination airport (its "LOA"): header data,
// the qualification, performance and handling class per aircraft type, the
// runways with their approaches and minima, the alternates, the fuel note and
// the text blocks OPS, ATC, RST, CFR and RMK. The briefing page parser fills
// one; the common database keeps them in the tables loalh, airprwy and
// airpalter, the airport itself flagged with Status 1 in airports.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace tarv::db {
class TQuery;
}

struct TApproach {
    QString Typ;
    QString CMin;  // minima of aircraft categories C and D, as printed
    QString DMin;
};

struct TRWY {
    QString ID;      // designator
    int length = 0;  // as printed; 0 when the page gave none
    TApproach* AktApproach = nullptr;
    std::vector<std::unique_ptr<TApproach>> Approaches;
};

struct TAlternate {
    QString Lang;  // ICAO
    QString Kurz;  // IATA
    QString Name;
    int Dist = 0;
    int TT = 0;
};

class TLOA {
public:
    TLOA();
    ~TLOA();
    TLOA(const TLOA&) = delete;
    TLOA& operator=(const TLOA&) = delete;

    // The number of class letters kept per class (positions 1 to 12; the page
    // fills 1 to 11).
    static constexpr int ClassCount = 12;

    // Fills the record from the current row of the briefing airports query and
    // reads its runways and alternates from the same connection.
    void LoadLOA(const tarv::db::TQuery& aRow);
    // Writes the record to loalh, airprwy, airpalter and airports in one
    // transaction: the airport's runway and alternate rows are replaced by the
    // record's; a stored IATA code is kept when the record has none. Nothing
    // without ICAO code. A failure rolls everything back and raises
    // EDatabaseError with its cause.
    void Speichern(const QSqlDatabase& aDb);
    // The same on the program's common database (ENotInstalled without one).
    void Speichern();

    // Type names of the type table: index 1 is the first; 0 counts as 1.
    QString GetAirType(int aIndex) const;
    void SetAirType(int aIndex, const QString& aValue);
    // 1-based index of the type name (case-sensitive); -1 when absent.
    int IndexofAirtype(const QString& aType) const;
    QString PresetAirType() const { return FPresetAirType; }
    void SetPresetAirType(const QString& aType);
    int PresetIdx() const { return fpresetidx; }
    QString AirTypes() const { return fAirType; }

    // The class letter at a type index as a one-character text; empty when
    // the index is outside the string.
    QString Getqualification(int aIndex) const { return ClassAt(fqualification, aIndex); }
    QString GetPerformance(int aIndex) const { return ClassAt(fPerformance, aIndex); }
    QString Gethandling(int aIndex) const { return ClassAt(fHandling, aIndex); }
    // The letter of a cell text (its first character that is neither a blank
    // nor a non-breaking space; a blank when there is none) at a type index
    // from 1 to 11; an empty text or another index changes nothing.
    void Setqualification(int aIndex, const QString& aValue) { SetClass(fqualification, aIndex, aValue); }
    void SetPerformance(int aIndex, const QString& aValue) { SetClass(fPerformance, aIndex, aValue); }
    void Sethandling(int aIndex, const QString& aValue) { SetClass(fHandling, aIndex, aValue); }

    TRWY* FindRWY(const QString& aRwyID) const;
    // A runway title "07C Length4000 m": designator before "Length", the length
    // after it up to the next blank. The runway of that designator becomes the
    // current one (a new one when there is none); an empty text clears it.
    void AddRWY(const QString& aRwy);
    // A new approach of the current runway (an empty text clears the current
    // approach); nothing without a current runway.
    void addApproach(const QString& aApproach);
    // The minima of the current approach; nothing without one.
    void AddCMin(const QString& aCMin);
    void addDMin(const QString& aDMin);
    // A cell of the alternates table: column 1 starts an alternate (ICAO),
    // 2 its IATA code, 4 the distance, 5 the time; others change nothing.
    void AddAlternate(const QString& aText, int aColumn);

    TRWY* AktRWY() const { return FAktRWY; }
    TAlternate* AktAlternate() const { return FAktAlternate; }

    int Status = 0;
    QString fName;
    QString Lang;  // ICAO, the key
    QString Kurz;  // IATA
    int EmField = 0;
    QString Variation;
    QString Fuel;
    double Lat = 0;
    double Lon = 0;  // west positive
    QStringList OPS, ATC, RST, cfr, RMK;
    std::vector<std::unique_ptr<TRWY>> RWYs;
    std::vector<std::unique_ptr<TAlternate>> Alternates;

    // The class strings as stored (ClassCount characters).
    QString Qualification() const { return fqualification; }
    QString Performance() const { return fPerformance; }
    QString Handling() const { return fHandling; }

private:
    static QString ClassAt(const QString& aClasses, int aIndex);
    static void SetClass(QString& aClasses, int aIndex, const QString& aValue);
    void LoadRunways(const QSqlDatabase& aDb);
    void LoadAlternates(const QSqlDatabase& aDb);

    TRWY* FAktRWY = nullptr;
    TAlternate* FAktAlternate = nullptr;
    int FLoad_Status = 0;
    QString FPresetAirType;
    QString fAirType;
    QString fqualification;
    QString fPerformance;
    QString fHandling;
    int fpresetidx = -1;
};
