#pragma once
// The export target that writes the entries of a period into one iCalendar
// file in the ICAL folder: one VEVENT per entry with DTSTART, DTEND, SUMMARY,
// DESCRIPTION, CATEGORIES, DTSTAMP and UID.

#include "CustomExport.h"

#include <QSet>
#include <memory>

class TVCalendar;
class TVObjStorage;

class TICALExport : public TCustomExport {
public:
    TICALExport();
    ~TICALExport() override;

    void Connect() override;
    void Loeschen() override {}
    void SaveIt(TExportItem& aItem) override;
    // Writes the file beside the old one and renames it into place; a failure
    // is raised with its cause (EInOutError) and the old file stays as it was.
    void Save() override;
    void Disconnect() override;

    // The file the run writes: the ICAL folder and the file name of the run.
    QString ZielDatei() const;

    // Body and subject text of a calendar value: "," ";" "\" escaped, each line
    // end (CR LF, a lone CR or a lone LF) as "\n".
    static QString Escape(const QString& aText);
    // The fixed domain behind the "@" of every UID.
    static const QString UidSuffix;

private:
    std::unique_ptr<TVCalendar> iCalender;
    std::unique_ptr<TVObjStorage> iStorage;
    QSet<QString> FUids;
    bool FGeschrieben = false;
};
