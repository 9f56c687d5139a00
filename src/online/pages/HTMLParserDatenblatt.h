#pragma once
// The crew member's personal data sheet of the crew portal, saved as a page:
// a series of tables, each titled by its first header cell. From it come the
// expiry and due dates of the recurrent checks and the licence, the name and
// the staff number; they go into the settings ([Termine], [User]), which are
// written to the settings file with all others at the next save. Every row
// read is also written to the dump "dblatt.txt" in the temp folder.

#include "DateTime.h"
#include "HTMLParser.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The values a data sheet can change. Dates are 0 when none is known.
struct TDatenblattWerte {
    TDateTime Medical = 0, EHilfe = 0, EMCRM = 0, CRM = 0, LPR = 0, EM1 = 0, LC1 = 0;
    TDateTime SIM = 0, REF = 0, LIC = 0, ZUP = 0;
    QString Name, Vorname, PKNr;

    // The values as the settings hold them now.
    static TDatenblattWerte AusSettings();
    // Writes every value into the settings (in memory; nothing is saved).
    void InSettings() const;
};

class THTMLParserDatenblatt : public THTMLTableParser {
public:
    explicit THTMLParserDatenblatt(IWebInterface* aWeb = nullptr);

    // The values read so far, starting from those of the settings (Parse) or
    // the given ones (Lesen).
    const TDatenblattWerte& Werte() const { return FWerte; }
    // The dump lines so far: per row "Table:" and the title, "Col:" and every
    // header in "[" "]", "Data:" and every cell in "(" ")".
    const QStringList& Dump() const { return fSL; }

    // Walks a page's bytes (decoded as a page file is) starting from aStart,
    // the last row included; nothing is stored, neither settings nor dump.
    void Lesen(const QByteArray& aPage, const TDatenblattWerte& aStart);

    // The type code of the sheet's rows for the current profile's aircraft
    // type: the A330 is listed under the A340.
    static QString QualMuster();

protected:
    // The table reset and the values of the settings.
    void ResetData() override;
    void ParseElement(const TElementInfo& aElement) override;
    // Evaluates the finished row (nothing for a row without cells).
    void NewRow() override;
    // Evaluates the last row, puts the values into the settings and writes the
    // dump; a dump that cannot be written raises EInOutError. True otherwise;
    // False, with nothing changed, for a page without any table of the sheet.
    bool SaveData() override;

private:
    // The row still open when the page ends.
    void EndOfPage();
    QString Cell(int aNr) const;    // from 1; empty when the row has fewer
    QString Header(int aNr) const;  // from 1; empty when the table has fewer

    TDatenblattWerte FWerte;
    bool FErkannt = false;  // a table of the sheet was met
};

// The in-memory reading of a data sheet: aWerte holds the values before and
// gets those of the page; returns the dump lines.
QStringList DatenblattLesen(const QByteArray& aPage, TDatenblattWerte& aWerte);

// The main window's data-sheet import of a saved page file; a file without
// any table of the sheet raises EImportError naming it.
void DatenblattEinlesen(const QString& aFile);
