#pragma once
// The crew-list document of the crew API: the crew of one flight with each
// member's inbound and onward flight.

#include "JsonRecord.h"

#include <QJsonObject>
#include <QString>
#include <vector>

namespace APICrewList {

// A flight of a crew member before or after this one.
struct TMemberFlight {
    QString dutyCode;
    QString flightDate;
    QString flightDesignator;
    double legSequenceNo = 0;

    QJsonObject ToJson() const;
    static TMemberFlight FromJson(const QJsonObject& aObject);
};
// The member's inbound flight.
struct TExFlightClass : TMemberFlight, TJsonRecord<TExFlightClass> {
    static TExFlightClass FromJson(const QJsonObject& aObject);
};
// The member's onward flight.
struct TToFlightClass : TMemberFlight, TJsonRecord<TToFlightClass> {
    static TToFlightClass FromJson(const QJsonObject& aObject);
};

struct TCrewMember : TJsonRecord<TCrewMember> {
    double courseNumber = 0;
    QString crewPosition;
    QString dutyCode;
    TExFlightClass exFlight;
    QString firstName;
    QString lastName;
    QString pkNumber;
    QString posPrefix;
    TToFlightClass toFlight;

    QJsonObject ToJson() const;
    static TCrewMember FromJson(const QJsonObject& aObject);
};

// The root of the document.
struct TAPICrewlist : TJsonRecord<TAPICrewlist> {
    QString arrivalAirport;
    std::vector<TCrewMember> crewMembers;
    QString departureAirport;
    QString flightDate;
    QString flightDesignator;

    QJsonObject ToJson() const;
    static TAPICrewlist FromJson(const QJsonObject& aObject);
    // Reads a saved document; raises EImportError when the file cannot be
    // read or is no crew list.
    static std::unique_ptr<TAPICrewlist> LoadFromFile(const QString& aFile)
    {
        return LoadJsonRecord<TAPICrewlist>(aFile);
    }
};

}  // namespace APICrewList

using APICrewList::TAPICrewlist;
