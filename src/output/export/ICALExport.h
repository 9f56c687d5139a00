#pragma once
// The export target that writes the entries of a period into one iCalendar
// file in the ICAL folder: one VEVENT per entry with DTSTART, DTEND, SUMMARY,
// DESCRIPTION, CATEGORIES, DTSTAMP and UID.
//
// The entries are turned into their file lines (UTF-8, folded at 75 octets,
// as TVObjStorage writes a calendar) batch by batch on the program's worker
// thread (TWorkQueue) while the run goes on, in the order they came; Save
// puts them into the file.

#include "CustomExport.h"

#include <QByteArray>
#include <QSet>
#include <future>
#include <vector>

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
    // An entry as it is written: what SaveIt took of it.
    struct TEintrag {
        int Typ = 0;
        QString Betreff, Text, Stempel;
        TDateTime UtcStart = 0, UtcEnde = 0;
        TDateTime Tag = 0;  // the local date of a whole day
    };
    // Entries handed to the worker at a time.
    static constexpr size_t kJeSchub = 128;

    void Property(const char* aName, const QString& aValue);
    QString Zeitpunkt(TDateTime aWert, bool aUtc) const;
    // The entry's lines appended to FText.
    void Schreibe(const TEintrag& aEintrag);
    // Waits for the workers' batches: their lines are in FText (raises what one raised).
    void Abwarten();
    // Hands the entries taken since on to the worker.
    void Weitergeben();

    // The file's text so far; empty outside a run. While batches are with the
    // worker only it touches this, FZeile and FUids.
    QByteArray FText;
    // The property line being written, kept to reuse its memory.
    QString FZeile;
    bool FOffen = false;  // between Connect and Save
    QSet<QString> FUids;
    // The stamp of the entries: the current date, formatted once per date.
    TDateTime FStempelTag = -1;
    QString FStempel;
    bool FGeschrieben = false;
    // The entries not handed on yet.
    std::vector<TEintrag> FWartend;
    // The batch handed on last, done after all before it (last, so that it is
    // waited for first).
    std::future<void> FSchub;
};
