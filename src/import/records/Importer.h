#pragma once
// The contract of every file import: one importer per file format, each in its
// own unit. An importer recognises its files and reads one file into neutral
// records; it never touches the database. A writer stores the records
// afterwards (the duty-plan merge for most formats).

#include "CommonExceptions.h"
#include "ImpCrew.h"
#include "ImpFlug.h"
#include "ImpHotel.h"
#include "ImportZeitraum.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// An import that cannot go on; the message is German and names the cause. It
// reaches the user through the window that started the import.
class EImportError : public Exception {
public:
    using Exception::Exception;
};

// The error of a file that holds nothing its reader recognises (an empty
// file, a file of another kind): names the file without its folder and what
// was expected, e.g. NichtsErkannt(file, "kein Datenblatt") gives
// 'Die Datei "x.htm" enthält kein Datenblatt; es wurde nichts eingelesen.'
EImportError NichtsErkannt(const QString& aFile, const QString& aErwartet);

// The error of a line whose text breaks a conversion (a day that does not
// exist): names the file without its folder, the line (from 1) and the cause.
EImportError ZeilenFehler(const QString& aFile, qsizetype aZeile, const QString& aUrsache);

// The error of a place in a file that is not a line (a day, an event, a
// cell): names the file without its folder, the place as given ("Tag
// 04.06.2024") and the cause (its closing full stop dropped):
// 'Die Datei "x.json", Tag 04.06.2024: ...; es wurde nichts eingelesen.'.
EImportError StellenFehler(const QString& aFile, const QString& aStelle, const QString& aUrsache);

// The most characters of a damaged text a message quotes.
inline constexpr int kAuszugLaenge = 40;
// A damaged text as every reader's message quotes it: in double quotes, its
// first kAuszugLaenge characters followed by "…" when there are more, control
// characters and line breaks shown as blanks: "FRANKFURT", "abcdefgh…".
QString ImportAuszug(const QString& aText);

// What one file holds, in the order the source shows it.
struct TImportResult {
    std::vector<std::unique_ptr<TImpFlug>> Flights;  // completed, none of Typ -1
    TImpCrewList Crews;
    TImpHotelList Hotels;
    QString PkNr;  // staff number the document belongs to; empty when it names none
    // Entries of the file that cannot be stored, one cause each ("ohne Tag",
    // "ohne Flugnummer"); the import tells the user how many of each.
    QStringList Uebersprungen;
    // The period the file declares; the duty-plan merge stores no entry that
    // starts outside it (TZeitraumWache). Left empty by a file that names none.
    TImportZeitraum Zeitraum;
    // Ground duties whose place was no airport code and that took the home base
    // instead (ImpOrtAufHeimatbasis); the import tells it (OrteNichtLesbar).
    int OrteErsetzt = 0;
};

// The causes of aUebersprungen, each once in the order they first came up,
// with how often each stands there.
QList<QPair<QString, int>> UrsachenGezaehlt(const QStringList& aUebersprungen);
// One counted cause as the messages name it: "1 Eintrag <cause>",
// "n Einträge <cause>".
QString EintraegeMitUrsache(int aAnzahl, const QString& aUrsache);

// A heading, then at most 20 of aZeilen, each on its own line, and for the
// others "… und n <aWeitere>": the message of a workbook's rows left out.
QString ImportZeilenHinweis(const QString& aKopf, const QStringList& aZeilen, const QString& aWeitere);

// The lines that tell what an import did not take as read, each begun with
// aTrenner: one per cause in the order the causes first came up ("1 Eintrag
// ohne Flugnummer wurde übersprungen.", "3 Einträge ... wurden übersprungen."),
// then how many ground duties took the home base (OrteNichtLesbar). Empty when
// there is nothing to tell.
QString ImportNachtrag(const QStringList& aUebersprungen, int aOrteErsetzt, QChar aTrenner = QLatin1Char('\n'));

class IImporter {
public:
    virtual ~IImporter() = default;
    // The file looks like one of this format (by its name and its first bytes).
    virtual bool Erkennt(const QString& aFile) const = 0;
    // Reads the file into aResult; raises EImportError (or the cause's own error)
    // when the file cannot be read as this format.
    virtual void Einlesen(const QString& aFile, TImportResult& aResult) = 0;
};
