#pragma once
// The window "Erde": the globe of flown routes (TGlobusView) with its settings
// panel: which routes in which colours, day and night, the turning speed, the
// stars, "How to use" and the coordinates of the last pick. A click on the earth
// names the route airport within about 69 nm, else a background search names
// the nearest airport of the table. Made anew on every use and freed when closed.
// Without OpenGL the window shows a message in place of the globe.

#include "GlobusRouten.h"
#include "GlobusView.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSlider;
class QWidget;

// An airport at the end of a drawn route, with its place on the globe.
struct TAirportflug {
    tarv::db::TRoutenAirport Daten;
    QVector3D posAirp;
};

class TEarthform : public QDialog {
    Q_OBJECT
public:
    explicit TEarthform(QWidget* parent = nullptr);
    ~TEarthform() override;

    // Takes both colours, removes the routes and loads them anew.
    void ColorKurzChange();
    // Loads the flown routes and draws those the check boxes ask for.
    void LoadFluege();
    // Names the nearest route airport within a chord of 0.01 of the point (earth
    // coordinates); false when there is none.
    bool CheckActFluege(const QVector3D& aPunkt);
    // Shows a pick result: the coordinates line, and with a text the label and the
    // pick dot at the place.
    void ShowAirport(const QString& aText, double aLat, double aLon);
    // The click on the earth at aPunkt (earth coordinates) at pixel aPixel.
    void Pick(const QVector3D& aPunkt, const QPoint& aPixel);

    // The globe; nullptr without OpenGL.
    TGlobusView* View() const { return FView; }
    const QMap<QString, TAirportflug>& FluegeList() const { return FFluegeList; }
    double FRAUTCDiff() const { return FFRAUTCDiff; }
    QString Koordinaten() const;
    QString AirportLabel() const;
    bool AirportLabelSichtbar() const;
    // Searches started by picks that are still running.
    int LaufendeSuchen() const { return FSuchen; }

signals:
    // A background search's result was shown.
    void AirportGefunden();

private:
    void RadioNachtClick();
    void SternesliderStateChanged();
    void LoadSterne();
    void LoadConstellations();
    void ButtonHowtoClick();
    void DoppelKlick();
    void SucheFertig(const QString& aAirport, double aLat, double aLon);

    TGlobusView* FView = nullptr;
    QLabel* FWarten = nullptr;
    QWidget* FEinstellung = nullptr;
    QCheckBox* FKurz = nullptr;
    QCheckBox* FLang = nullptr;
    QComboBox* FKurzFarbe = nullptr;
    QComboBox* FLangFarbe = nullptr;
    QRadioButton* FTagUndNacht = nullptr;
    QRadioButton* FTag = nullptr;
    QRadioButton* FNacht = nullptr;
    QSlider* FGeschwindigkeit = nullptr;
    QSlider* FSterne = nullptr;
    QLabel* FKoordinaten = nullptr;
    QLabel* FAirportLabel = nullptr;
    QMap<QString, TAirportflug> FFluegeList;
    double FFRAUTCDiff = 0;
    int FSuchen = 0;
};

// Offsets of Frankfurt today, the reference of every time difference on the globe
// (0 when the airport or its zone is not known).
double FrankfurtUTCDiff();

// Makes the window, shows it modally and frees it.
void ShowEarthform(QWidget* aOwner);
