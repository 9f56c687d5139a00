#pragma once
// The crew list of a flight as the airline's crew systems print it, read from
// the PDF's positioned text (the converter's detailed form, every text run on
// its own). Two layouts: "BCRL" (flight header, cockpit and cabin in two
// tables, the text "KG" on the line between them; one flight per document)
// and "BCIL" (one or more sections, each opened by the text "BCIL", with the
// header above and the crew columns below it).
//
// The reader fills the crews into a TImportResult and writes nothing. Their
// dates may name the day before a departure after midnight UTC, so they are
// marked for the writer's date check (TImpCrew::TagPruefen).

#include "BasePDFEinlesen.h"
#include "DateTime.h"
#include "ImpCrew.h"
#include "ImpFlug.h"
#include "Importer.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <memory>

class TBCRLPDFEinlesen : public TBasePDFEinlesen {
public:
    enum class TDocument { unknown, BCRL, BCIL };

    explicit TBCRLPDFEinlesen(TDateTime aHeute);

    // Reads a converted document into aResult.
    void Lesen(const QDomDocument& aDoc, TImportResult& aResult);

    // Column of a header text, of a cockpit and a cabin text of the BCRL layout
    // and of a crew text of the BCIL layout.
    enum TFeld { fNone, fFlugNr, fSDate, fDep, fArr, fMuster, fAC, fFkt, fName, fId, fVon, fNach };
    static TFeld KopfSpalte(TDocument aLayout, int aLeft, int aBaseLeft);
    static TFeld CockpitSpalte(int aLeft);
    static TFeld KabinenSpalte(int aLeft);
    static TFeld BCILSpalte(int aLeft);

protected:
    void InitAnalyse() override;
    void ResetPage() override;
    void AnalyseText(const TPdfText& aText) override;

private:
    void Zeilenwechsel(const TPdfText& t);
    void AnalyseBCRL(const TPdfText& t, const QString& text);
    void AnalyseBCIL(const TPdfText& t, const QString& text);
    void AnalyseKopf(int aLeft, const QString& text);
    void AnalyseCrew(TFeld aFeld, const QString& text, bool aKabineBCRL);
    // The section read so far goes into the result; the open records are freed.
    void Ablegen();

    TDateTime FHeute;
    TImportResult* FResult = nullptr;
    std::unique_ptr<TImpFlug> impFlug;
    QString FFlugNrText;  // the flight number cell as printed
    std::unique_ptr<TImpCrew> impcrew;
    std::unique_ptr<TImpCrewName> ImpCrewName;
    TDocument DocumentIs = TDocument::unknown;
    int GRow = 0;
    int BaseKopf = 80;
    int baseleft = 63;
    int CocCabLine = 191;
};

// A converted document (the converter's XML) read into aResult; raises
// EImportError for XML that is malformed or nested too deep.
void BCRLXmlLesen(const QByteArray& aXml, TDateTime aHeute, TImportResult& aResult);
// A crew-list PDF; raises EImportError when it cannot be converted.
void BCRLPDFEinlesen(const QString& aFile, TDateTime aHeute, TImportResult& aResult);
