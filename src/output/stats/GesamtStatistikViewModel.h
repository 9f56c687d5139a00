#pragma once
// The figures of the statistics window for a period: one bucket per month of
// the period (index 0 the whole period), one per year (the current year minus
// 49 to the next year), night stops per place and month, and flights and
// landings per destination and per registration.

#include "DateTime.h"
#include "FlugStat.h"
#include "ViewModelBase.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <vector>

class TFlugbuchitem;

class TGesamtStatistikViewModel : public TViewModelBase {
    Q_OBJECT
public:
    explicit TGesamtStatistikViewModel(QObject* parent = nullptr);

    TDateTime Von() const { return FVon; }
    TDateTime Bis() const { return FBis; }
    int Anzmonat() const { return FAnzmonat; }
    int AnzJahre() const { return FAnzJahre; }
    // The current year minus 49: the year of year bucket 0.
    int StartJahr() const;

    // Empties every list and lays out the buckets of the period: month bucket 0
    // (dated 0, the whole period), then one per calendar month from Von's to
    // Bis's month and one more; 51 year buckets.
    void InitWerte(TDateTime aVon, TDateTime aBis);
    // Fills buckets and lists from the logbook (the entries of the day before
    // Von to Bis, in logbook order).
    void Calc();
    // The same from given entries, in logbook order.
    void Calc(const QList<TFlugbuchitem*>& aEntries);

    // Throws std::out_of_range for an index outside the list.
    TFlugStat& GetFlugSt(int aIndex);
    TFlugStat& GetFlugJahrSt(int aIndex);
    // The first bucket of the date's month (year); nullptr when none.
    TFlugStat* GetFlugStat(TDateTime aDate);
    TFlugStat* GetFlugJahrStat(TDateTime aDate);
    const TFlugStat& FlugGesStat() const { return FFlugStListe.front(); }
    int FlugStCount() const { return static_cast<int>(FFlugStListe.size()); }
    int FlugJahrStCount() const { return static_cast<int>(FFlugJahrStListe.size()); }

    // Column of the date's month (1 = Von's month); -1 outside the period.
    int GetMonatPos(TDateTime aDate) const;

    const QMap<QString, TFluegeST>& FluegeListe() const { return FFluegeListe; }
    const QMap<QString, TFluegeST>& KZListe() const { return FKZListe; }
    const QMap<QString, TNsSt>& NSListe() const { return FNSListe; }

    // ---- what the window shows ----
    // The month grid: row 0 the headers ("", "Gesamt", "Jan19", ...), then the
    // rows of the figures and one row per night-stop place; "0" and "00:00" empty.
    QList<QStringList> MonatsTabelle() const;
    // Years of the period with flight hours: year, hours, BZW68.
    struct TJahrWert {
        int Jahr = 0;
        double Stunden = 0;
        double BZW68 = 0;
    };
    QList<TJahrWert> JahresWerte() const;
    // Destinations (registrations) with their counts, by name; entries without a name left out.
    QList<TFluegeST> FluegeWerte() const { return Werte(FFluegeListe); }
    QList<TFluegeST> KZWerte() const { return Werte(FKZListe); }

    // Row indexes of the month grid.
    enum {
        RowFlugzeit = 1,
        RowPic,
        RowSim,
        RowBZW,
        RowBZW68,
        RowLandungen,
        RowFluege,
        RowDH,
        RowLVO,
        RowSchnitt,
        RowLSW,
        RowLeer1,
        RowNaechte,
        RowLeer2,
        RowNightstop,
        RowErsterOrt
    };

private:
    static QList<TFluegeST> Werte(const QMap<QString, TFluegeST>& aListe);
    // Counts one entry (aPrev the one before it, nullptr for the first) under
    // the current profile, which must be that of its planned start day.
    void AddEntry(TFlugbuchitem& aFlug, const TFlugbuchitem* aPrev);
    // Bucket 0 from the months of the period.
    void SummeDesZeitraums();
    void AddNightStop(const QString& aOrt, TDateTime aDatum);
    static void Zaehle(QMap<QString, TFluegeST>& aListe, const QString& aName, const TFlugbuchitem& aFlug);

    TDateTime FVon = 0;
    TDateTime FBis = 0;
    int FAnzJahre = 50;
    int FAnzmonat = 0;
    std::vector<TFlugStat> FFlugStListe;
    std::vector<TFlugStat> FFlugJahrStListe;
    QMap<QString, TFluegeST> FFluegeListe;
    QMap<QString, TFluegeST> FKZListe;
    QMap<QString, TNsSt> FNSListe;
};

// Minutes as "h:mm" after rounding to whole minutes (the grid's time format).
QString StatMinuten(double aMinuten);
// "%f": two decimals with the decimal comma.
QString StatZahl(double aWert);
