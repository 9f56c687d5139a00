#pragma once
// The crew-API crew list of one flight as crews for the crew writer: the
// flight by designator, date and airports, its members in the order listed.
// Members on duty code "OD" are left out and take no position.

#include "APICrewList.h"
#include "Importer.h"

#include <QByteArray>
#include <QString>

// A member's staff number; without one the first two letters of the surname
// and of the first name and the course number with at least four digits
// ("MUHA0012").
QString APICrewPkNr(const APICrewList::TCrewMember& aMember);

void APICrewlistLesen(const TAPICrewlist& aListe, TImportResult& aResult);
// The document's bytes (UTF-8 or Windows-1252); raises EImportError when they
// are no crew list.
void APICrewlistTextLesen(const QByteArray& aJson, TImportResult& aResult);
// A saved document; raises EImportError naming the cause.
void APICrewlistEinlesen(const QString& aFile, TImportResult& aResult);
