#pragma once
// One downloaded layover document file in the Layover folder: a destination
// code with ".json", or (older portal downloads) a code, a revision date
// yymmdd and ".html".

#include "DateTime.h"

#include <QString>

class TLayobj {
public:
    explicit TLayobj(const QString& aFileName) : FFileName(aFileName) {}

    // File name without folder.
    const QString& FileName() const { return FFileName; }
    // The layover store holds a newer document for this name or code.
    bool Outdated() const { return FOutDated; }
    void SetOutdated(bool aValue) { FOutDated = aValue; }
    // For an HTML or JSON name its first three characters in upper case;
    // otherwise the code set from outside (empty by default).
    QString IATA() const;
    void SetIATA(const QString& aIATA) { FIATA = aIATA; }
    // The document's path on the portal (HTML documents).
    const QString& Path() const { return FPath; }
    void SetPath(const QString& aPath) { FPath = aPath; }

    bool isHTML() const { return FFileName.contains(QLatin1String("html")); }
    bool isJson() const { return FFileName.contains(QLatin1String("json")); }

    // The document's day: the revision date of a dated HTML name (code, then
    // yymmdd with the first "1" at the fourth place; 0 when that is no date),
    // otherwise the local calendar day of the file's last write in the Layover
    // folder. Raises EInOutError when that file does not exist.
    TDateTime Datum() const;

private:
    QString FFileName;
    bool FOutDated = false;
    QString FIATA;
    QString FPath;
};
