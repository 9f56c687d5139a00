#pragma once
// The layover service's destination list ("LayAll.json" in the Layover folder):
// one header per destination with its code, the service's id and the date of
// its last update.

#include "DateTime.h"
#include "ModelBase.h"

#include <QByteArray>
#include <QString>

class TJSonLayHeader {
public:
    TJSonLayHeader(const QString& aIATA, const QString& aID, TDateTime aUDate) : FIATA(aIATA), fID(aID), FUDate(aUDate)
    {
    }
    const QString& IATA() const { return FIATA; }
    const QString& ID() const { return fID; }
    // Local date-time of the update; 0 when the list gives none that can be read.
    TDateTime UDate() const { return FUDate; }

private:
    QString FIATA;
    QString fID;
    TDateTime FUDate = 0;
};

class TJSonLayoverList : public TBaseModelList<TJSonLayHeader> {
public:
    explicit TJSonLayoverList(QObject* parent = nullptr) : TBaseModelList<TJSonLayHeader>(parent) {}

    // Appends the destinations of a saved list (the list is not cleared first);
    // an empty file adds nothing. Raises EImportError naming the file when it
    // cannot be read, is no JSON or has no "response" list.
    void LoadFromFile(const QString& aFile);
    // The same for a list held in memory; aWoher names its origin in errors.
    void LoadJson(const QByteArray& aBytes, const QString& aWoher = QString());
};
