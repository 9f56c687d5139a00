#pragma once
// The export target that writes the entries of a period into one iCalendar
// file in the ICAL folder: one VEVENT per entry with DTSTART, DTEND, SUMMARY,
// DESCRIPTION, CATEGORIES, DTSTAMP and UID.
//
// Each entry is turned into its file lines as it comes (UTF-8, folded at 75
// octets, as TVObjStorage writes a calendar); Save puts them into the file.

#include "CustomExport.h"

#include <QByteArray>
#include <QSet>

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
    QString ZielDatei() const override;

    // Body and subject text of a calendar value: "," ";" "\" escaped, each line
    // end (CR LF, a lone CR or a lone LF) as "\n".
    static QString Escape(const QString& aText);
    // The fixed domain behind the "@" of every UID.
    static const QString UidSuffix;

    // One content line as the calendar writer puts it into a file: trailing
    // line ends cut, split at CR LF (empty parts dropped), each part folded at
    // 75 octets of UTF-8 and ended with CR LF.
    static void AppendLine(QByteArray& aOut, const QString& aLine);

private:
    void Property(const char* aName, const QString& aValue);
    QString Zeitpunkt(TDateTime aWert, bool aUtc) const;

    // The file's text so far; empty outside a run.
    QByteArray FText;
    // The property line being written, kept to reuse its memory.
    QString FZeile;
    bool FOffen = false;  // between Connect and Save
    QSet<QString> FUids;
    // The stamp of the entries: the current date, formatted once per date.
    TDateTime FStempelTag = -1;
    QString FStempel;
    bool FGeschrieben = false;
};
