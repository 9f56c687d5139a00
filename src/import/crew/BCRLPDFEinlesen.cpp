/*
 * Reads crew lists from the positioned text runs of a converted PDF, deciding each run's meaning
 * by its layout, its vertical band and its left offset. The base class walks the document and
 * calls AnalyseText per run. That call dispatches by the layout marker seen so far, opens a new
 * member record whenever the row changes, and appends the text to a header or member field.
 * Ablegen cleans up the collected header and members and adds them as one crew. It runs when a new
 * "BCIL" section starts and once after the whole document, while FResult is set by Lesen.
 */
#include "BCRLPDFEinlesen.h"

#include "CrewText.h"
#include "FlugGes.h"
#include "PdfEinlesen.h"

namespace {

// Both bounds are excluded, so a value on a boundary belongs to neither neighbour: a left of 230
// in KopfSpalte is neither fFlugNr nor fSDate but fNone.
bool Zwischen(int aWert, int aVon, int aBis)
{
    return aWert > aVon && aWert < aBis;
}

// The part before the first aDelim; all of it without one.
QString Vor(const QString& aText, QChar aDelim)
{
    const qsizetype p = aText.indexOf(aDelim);
    return p < 0 ? aText : aText.left(p);
}

// The text after the first aDelim, trimmed; all of it, trimmed, without one.
QString Nach(const QString& aText, QChar aDelim)
{
    const qsizetype p = aText.indexOf(aDelim);
    return (p < 0 ? aText : aText.mid(p + 1)).trimmed();
}

}  // namespace

TBCRLPDFEinlesen::TBCRLPDFEinlesen(TDateTime aHeute) : FHeute(aHeute) {}

TBCRLPDFEinlesen::TFeld TBCRLPDFEinlesen::KopfSpalte(TDocument aLayout, int aLeft, int aBaseLeft)
{
    if (aLayout == TDocument::BCRL) {
        if (Zwischen(aLeft, 140, 230))
            return fFlugNr;
        if (Zwischen(aLeft, 230, 320))
            return fSDate;
        if (Zwischen(aLeft, 320, 450))
            return fDep;
        if (Zwischen(aLeft, 450, 610))
            return fArr;
        if (Zwischen(aLeft, 610, 700))
            return fMuster;
        if (Zwischen(aLeft, 700, 800))
            return fAC;
        return fNone;
    }
    // BCIL header columns are measured from the left of the "BCIL" text, e.g. baseleft 63 and left
    // 150 give 87, fFlugNr; this layout has no fAC column.
    const int l = aLeft - aBaseLeft;
    if (Zwischen(l, 57, 107))
        return fFlugNr;
    if (Zwischen(l, 137, 177))
        return fSDate;
    if (Zwischen(l, 337, 387))
        return fDep;
    if (Zwischen(l, 427, 452))
        return fArr;
    if (Zwischen(l, 697, 852))
        return fMuster;
    return fNone;
}

TBCRLPDFEinlesen::TFeld TBCRLPDFEinlesen::CockpitSpalte(int aLeft)
{
    // The cockpit table has two halves side by side.
    const int l = aLeft > 450 ? aLeft - 400 : aLeft;
    // With the right half shifted by 400, left 470 becomes 70 (fName) and 460 becomes 60 (fFkt);
    // 450 itself is not shifted and gives fNone.
    if (l < 70)
        return fFkt;
    if (l < 370)
        return fName;
    if (l < 400)
        return fId;
    return fNone;
}

TBCRLPDFEinlesen::TFeld TBCRLPDFEinlesen::KabinenSpalte(int aLeft)
{
    // Text between 80 and 150 belongs to no column and is dropped.
    if (aLeft < 80)
        return fFkt;
    if (Zwischen(aLeft, 150, 390))
        return fName;
    if (Zwischen(aLeft, 390, 450))
        return fId;
    if (Zwischen(aLeft, 660, 725))
        return fVon;
    if (Zwischen(aLeft, 725, 780))
        return fNach;
    return fNone;
}

TBCRLPDFEinlesen::TFeld TBCRLPDFEinlesen::BCILSpalte(int aLeft)
{
    if (aLeft < 70)
        return fFkt;
    if (aLeft < 420)
        return fName;
    if (aLeft < 530)
        return fId;
    if (aLeft < 645)
        return fVon;
    if (aLeft < 720)
        return fNach;
    return fNone;
}

void TBCRLPDFEinlesen::Lesen(const QDomDocument& aDoc, TImportResult& aResult)
{
    // FResult is set only for this call, so Ablegen triggered outside it adds nothing; the final
    // Ablegen flushes the last section, which no later "BCIL" marker would flush.
    FResult = &aResult;
    AnalyseDocument(aDoc);
    Ablegen();
    FResult = nullptr;
}

void TBCRLPDFEinlesen::InitAnalyse()
{
    // Restores the layout defaults for a new document; CocCabLine and baseleft are later moved by
    // the "KG" and "BCIL" texts.
    TBasePDFEinlesen::InitAnalyse();
    impFlug.reset();
    impcrew.reset();
    ImpCrewName.reset();
    FFlugNrText.clear();
    DocumentIs = TDocument::unknown;
    GRow = 0;
    BaseKopf = 80;
    CocCabLine = 191;
    baseleft = 63;
}

void TBCRLPDFEinlesen::ResetPage()
{
    // Per page only the row tracker and the BCIL header line are reset; CocCabLine and baseleft
    // carry over from earlier pages.
    TBasePDFEinlesen::ResetPage();
    GRow = 0;
    BaseKopf = 80;
}

void TBCRLPDFEinlesen::AnalyseText(const TPdfText& t)
{
    const QString text = t.text.trimmed();
    if (text.startsWith(QLatin1String("BCRL")))
        DocumentIs = TDocument::BCRL;
    // A new BCIL section first stores the previous one, because header and members are shared
    // fields. A "BCRL" marker does not flush. Runs before any marker are ignored.
    if (text.startsWith(QLatin1String("BCIL"))) {
        Ablegen();
        DocumentIs = TDocument::BCIL;
    }
    if (DocumentIs == TDocument::BCRL)
        AnalyseBCRL(t, text);
    else if (DocumentIs == TDocument::BCIL)
        AnalyseBCIL(t, text);
}

void TBCRLPDFEinlesen::Zeilenwechsel(const TPdfText& t)
{
    if (!RowChangedBy(t.top, GRow, t.height))
        return;  // the same row continues the member being read
    GRow = t.top;
    // A member whose name is still empty is discarded when its row ends.
    if (ImpCrewName && !ImpCrewName->Name.isEmpty()) {
        if (!impcrew)
            impcrew = std::make_unique<TImpCrew>();
        impcrew->CrewName.push_back(std::move(ImpCrewName));
    }
    ImpCrewName = std::make_unique<TImpCrewName>();
}

void TBCRLPDFEinlesen::AnalyseBCRL(const TPdfText& t, const QString& text)
{
    Zeilenwechsel(t);
    // The "KG" run moves the cockpit/cabin border to its own top; runs at exactly that top, or
    // with a top from 80 to 100, match no band and are ignored.
    if (text == QLatin1String("KG"))
        CocCabLine = t.top;
    if (t.top < 80)
        AnalyseKopf(t.left, text);
    else if (t.top > 100 && t.top < CocCabLine)
        AnalyseCrew(CockpitSpalte(t.left), text, false);
    else if (t.top > CocCabLine)
        AnalyseCrew(KabinenSpalte(t.left), text, true);
}

void TBCRLPDFEinlesen::AnalyseBCIL(const TPdfText& t, const QString& text)
{
    // Header and crew bands follow the section marker: with BaseKopf 80, tops up to 80 are header,
    // 81 to 140 are ignored, and from 141 on are crew.
    if (text == QLatin1String("BCIL")) {
        BaseKopf = t.top;
        baseleft = t.left;
    }
    Zeilenwechsel(t);
    if (t.top <= BaseKopf)
        AnalyseKopf(t.left, text);
    else if (t.top > BaseKopf + 60)
        AnalyseCrew(BCILSpalte(t.left), text, false);
}

void TBCRLPDFEinlesen::AnalyseKopf(int aLeft, const QString& text)
{
    const TFeld feld = KopfSpalte(DocumentIs, aLeft, baseleft);
    // Runs falling in the same header column across several texts are joined with blanks.
    if (feld == fNone)
        return;
    if (!impFlug)
        impFlug = std::make_unique<TImpFlug>();
    TImpFlug& f = *impFlug;
    switch (feld) {
        case fFlugNr:
            FFlugNrText = AppendWithBlank(FFlugNrText, text);
            break;
        case fSDate:
            f.SDate = AppendWithBlank(f.SDate, text);
            break;
        case fDep:
            f.sdep = AppendWithBlank(f.sdep, text);
            break;
        case fArr:
            f.sarr = AppendWithBlank(f.sarr, text);
            break;
        case fMuster:
            f.sMuster = AppendWithBlank(f.sMuster, text);
            break;
        case fAC:
            f.sAC = AppendWithBlank(f.sAC, text);
            break;
        default:
            break;
    }
}

void TBCRLPDFEinlesen::AnalyseCrew(TFeld aFeld, const QString& text, bool aKabineBCRL)
{
    if (!ImpCrewName)
        ImpCrewName = std::make_unique<TImpCrewName>();
    TImpCrewName& m = *ImpCrewName;
    switch (aFeld) {
        case fFkt:
            // Cabin functions other than "P1" and "P2" become "FB"; a BCIL function keeps only the
            // last run, while a cockpit function joins all runs.
            if (aKabineBCRL)
                m.Fkt = text == QLatin1String("P1") || text == QLatin1String("P2") ? text : QStringLiteral("FB");
            else if (DocumentIs == TDocument::BCIL)
                m.Fkt = text;
            else
                m.Fkt = AppendWithBlank(m.Fkt, text);
            break;
        case fName:
            m.Name = AppendWithBlank(m.Name, text);
            break;
        case fId:
            m.id = AppendWithBlank(m.id, text);
            break;
        case fVon:
            m.Von = AppendWithBlank(m.Von, text);
            break;
        case fNach:
            m.Nach = AppendWithBlank(m.Nach, text);
            break;
        default:
            break;
    }
}

void TBCRLPDFEinlesen::Ablegen()
{
    // All open state is moved out before any early return, so the next section starts empty even
    // when this one is discarded.
    std::unique_ptr<TImpFlug> flug = std::move(impFlug);
    std::unique_ptr<TImpCrew> crew = std::move(impcrew);
    std::unique_ptr<TImpCrewName> offen = std::move(ImpCrewName);
    const QString flugnrText = FFlugNrText;
    FFlugNrText.clear();
    if (!flug || !FResult)
        return;
    if (offen && !offen->Name.isEmpty()) {
        if (!crew)
            crew = std::make_unique<TImpCrew>();
        crew->CrewName.push_back(std::move(offen));
    }
    if (!crew)
        return;

    // The header's cells.
    QString sdate = flug->SDate;
    // A date cell "X/Y" keeps only the trimmed "Y".
    if (sdate.contains(QLatin1Char('/')))
        sdate = Nach(sdate, QLatin1Char('/'));
    QString sarr = flug->sarr;
    // Only the first '-' is removed, e.g. "-MUC 1230" becomes "MUC 1230", whose first word "MUC"
    // is the destination; BCIL keeps that word's last three characters.
    const qsizetype strich = sarr.indexOf(QLatin1Char('-'));
    if (strich >= 0)
        sarr.remove(strich, 1);
    sarr = sarr.trimmed();
    const QString flugnr = Vor(flugnrText.trimmed(), QLatin1Char(' '));
    const QString von = flug->sdep.trimmed().left(3);
    QString nach;
    if (DocumentIs == TDocument::BCIL)
        nach = Vor(sarr, QLatin1Char(' ')).right(3);
    else
        nach = Vor(sarr, QLatin1Char(' '));

    // CrewDatum resolves the printed date against FHeute; a non-positive result skips the section.
    const TDateTime datum = CrewDatum(sdate, FHeute);
    if (flugnr.isEmpty()) {
        FResult->Uebersprungen << QStringLiteral("ohne Flugnummer");
        return;
    }
    if (datum <= 0) {
        FResult->Uebersprungen << QStringLiteral("ohne Datum");
        return;
    }

    QString muster = flug->sMuster;
    // After "A/C:" the five following characters are taken, e.g. " 320 X" yields " 320 " and,
    // trimmed, "320".
    const qsizetype ac = muster.indexOf(QLatin1String("A/C:"));
    if (ac >= 0)
        muster = muster.mid(ac + 4, 5);
    muster = GetStatMuster(muster.trimmed());
    // A printed aircraft cell is preferred; the type from the header is the fallback.
    const QString geraet = flug->sAC.trimmed().isEmpty() ? muster : flug->sAC.trimmed();

    crew->SetFlugNr(flugnr);
    crew->SetVon(von.toUpper());
    crew->SetNach(nach.toUpper());
    crew->Plan()->SetUTCStartdatum(datum);
    crew->KopfNach = geraet;
    crew->TagPruefen = true;
    // Names split at the first comma, so "ABC, DEF" gives Name "ABC" and VorName "DEF"; Von and
    // Nach keep their first word up to any '-'.
    for (const auto& m : crew->CrewName) {
        const QString name = m->Name;
        m->Name = Vor(name, QLatin1Char(',')).trimmed();
        m->VorName = name.contains(QLatin1Char(',')) ? Nach(name, QLatin1Char(',')) : QString();
        m->Von = Vor(Vor(m->Von, QLatin1Char(' ')), QLatin1Char('-')).trimmed();
        m->Nach = Vor(Vor(m->Nach, QLatin1Char(' ')), QLatin1Char('-')).trimmed();
    }
    FResult->Crews.Add(std::move(crew));
}

void BCRLXmlLesen(const QByteArray& aXml, TDateTime aHeute, TImportResult& aResult)
{
    // Each call uses a fresh reader, so no state is left over from an earlier document.
    TBCRLPDFEinlesen leser(aHeute);
    leser.Lesen(tarv::pdf::LoadXMLDocument(aXml), aResult);
}

void BCRLPDFEinlesen(const QString& aFile, TDateTime aHeute, TImportResult& aResult)
{
    TBCRLPDFEinlesen leser(aHeute);
    leser.Lesen(tarv::pdf::PdfEinlesen(aFile, true), aResult);
}
