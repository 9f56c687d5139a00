#pragma once
// The sky of the globe: the star catalogue "Yale_BSC.stars" and the constellation
// outlines "Constellations.dat", both shipped in share/tarvolin. The build makes
// them from the catalogue and outlines of the xplanet package (tools/globe).
//
// "Yale_BSC.stars": comment lines start with "#"; every other line holds right
// ascension (hours), declination (degrees) and visual magnitude, separated by ";".
// "Constellations.dat": one segment a line, "RA1,Dec1,RA2,Dec2" (hours, degrees).

#include <QByteArray>
#include <QList>

namespace tarv::globus {

struct TStern {
    double RA = 0;   // hours
    double Dec = 0;  // degrees
    double Mag = 0;  // visual magnitude
};

struct TSternbildLinie {
    double RA1 = 0;
    double Dec1 = 0;
    double RA2 = 0;
    double Dec2 = 0;
};

// Lines that do not hold such values are skipped.
QList<TStern> LeseSterne(const QByteArray& aDatei);
QList<TSternbildLinie> LeseSternbilder(const QByteArray& aDatei);

// The xplanet star catalogue (columns declination, right ascension, magnitude,
// then names) as "Yale_BSC.stars".
QByteArray SterneAusXplanet(const QByteArray& aKatalog);
// The xplanet arcs of the constellations ("Dec1 RA1 Dec2 RA2", options and a
// comment after them) as "Constellations.dat".
QByteArray SternbilderAusXplanet(const QByteArray& aBoegen);

}  // namespace tarv::globus
