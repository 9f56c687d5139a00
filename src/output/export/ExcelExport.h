#pragma once
// The export target that writes the flight and simulator rotations of a period
// into a workbook (.xlsx). Five linked tables are filled first (rotations,
// shifts, two views of the legs, crews); legs and crews carry their rotation
// and their shift's day, so two rotations of one day keep their own shifts.
// Save writes one of two layouts: "Tabelle" (a sheet per table, each a named
// range) or "für Smartphone" (setting Excel = "Smartphone": one narrow sheet,
// each rotation with its shifts, legs and crews below it). The workbook is
// written beside the old one and renamed into place.

#include "CustomExport.h"

#include <QString>
#include <QVector>
#include <optional>

class TUmlObj;
class TBaseSchicht;
class TFlugbuchitem;

struct TExcelUmlauf {
    TDateTime Von = 0;  // local start date
    QString ID;
    TDateTime Bis = 0;  // local end date
    int Tage = 0;
    QString Bemerkung;  // route
};
struct TExcelSchicht {
    QString ID;
    TDateTime Tag = 0;
    QString Briefing;  // "hh:mm" or empty
    QString BriefPickup;
    TDateTime FDZ = 0;  // durations
    TDateTime RZ = 0;
    int Legs = 0;
};
struct TExcelFlug {
    QString ID;
    TDateTime Tag = 0;  // the shift's day
    QString Flugnr, Von, Nach;
    TDateTime PlanAB = 0, PlanAn = 0;  // UTC times of day
    QString Muster, Buchung;
    std::optional<TDateTime> IstAB, IstAn;  // UTC times of day; none when not known
    int Landung = 0;
    double BZW = 0;
    QString KZ, Zusatz, Bemerkung;
    int Leg = 0;
};
struct TExcelFlug2 {
    QString ID;
    TDateTime Tag = 0;
    QString Flugnr, Von, Nach;
    TDateTime PlanAB = 0, PlanAn = 0;
    QString Muster, Buchung, KZ, Bemerkung, Zeiten;
};
struct TExcelCrew {
    QString ID;
    QString Flugnr;
    TDateTime Tag = 0;
    QString Start, Pos, Vorname, Name, Alter, Fkt;
    int Rang = 0;
};

struct TExcelTabellen {
    QVector<TExcelUmlauf> Umlauf;  // by Von, newest first
    QVector<TExcelSchicht> Schicht;
    QVector<TExcelFlug> Flug;
    QVector<TExcelFlug2> Flug2;
    QVector<TExcelCrew> Crew;
};

class TExcelExport : public TCustomExport {
public:
    TExcelExport();
    ~TExcelExport() override;

    // The file name of the run with the extension ".xlsx".
    void SetParameter(const TExportParam& aParam) override;
    void ExportIt(TExportItem& aItem) override;
    void SaveIt(TExportItem&) override {}
    void Save() override;
    void Disconnect() override;

    void ExportUmlauf(TUmlObj* aUml);
    void ExportSchicht(TUmlObj* aUml, TBaseSchicht* aSchicht);
    void ExportFlug(const QString& aID, TDateTime aTag, const TFlugbuchitem* aFlug);
    void ExportCrew(const QString& aID, TDateTime aTag, const TFlugbuchitem* aFlug);

    const TExcelTabellen& Tabellen() const { return FTab; }
    // The output folder (setting Text of section Path; empty: "export" in the
    // data root, which then becomes the setting) and the file.
    static QString Ordner();
    QString ZielDatei() const override;
    // Writes the tables as a workbook in the chosen layout; EInOutError with the
    // cause on failure, the old file stays.
    static void Schreiben(const TExcelTabellen& aTab, const QString& aDatei, bool aSmartphone);
    // "0615" -> "06:15"; a text that is no time of day gives "".
    static QString BriefingText(const QString& aCheckIn);
    // Whole years from hiring and from birth to now: "12/45", "-/-" without birthday.
    static QString Alter(TDateTime aEinstellung, TDateTime aGeburtstag);

private:
    TExcelTabellen FTab;
};
