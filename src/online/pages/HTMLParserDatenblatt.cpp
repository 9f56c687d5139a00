/*
 * Reads the crew portal's data sheet into dates and personal data. The table parser collects
 * cells: the first TH of a table is its title, later THs are column headers and TDs fill FData. At
 * each row or table start NewRow evaluates the finished row. It adds three dump lines to fSL, sets
 * FErkannt for known table titles and picks dates into FWerte by title and the code in cell 1; a
 * stored date only moves later. Start values come from the settings (ResetData) or from the caller
 * (Lesen). SaveData writes the values back to the settings and the dump to dblatt.txt.
 */
#include "HTMLParserDatenblatt.h"

#include "CommonIniFile.h"
#include "CommonMyDateUtils.h"
#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "Importer.h"
#include "ModelProfil.h"

namespace {

// The date of a cell; 0 when the cell holds none (also a day that does not exist).
TDateTime CellDate(const QString& aText)
{
    try {
        return ParseDateThisYear(aText);
    } catch (const EConvertError&) {
        return 0;  // "31.02.2024": no date, as an empty cell
    }
}

// A stored date is replaced only by a later one.
void LaterDate(TDateTime& aStored, TDateTime aNew)
{
    // A missing date (0) therefore never replaces a stored one.
    if (aNew > aStored)
        aStored = aNew;
}

// A check date of the simulator table gives the date of the next check, one
// year later. A cell without a date gives nothing.
void NextYear(TDateTime& aStored, const QString& aCell)
{
    // Example: a check on 15.03.2024 gives a next check on 15.03.2025.
    const TDateTime d = CellDate(aCell);
    if (d > 0)
        LaterDate(aStored, IncMonth(d, 12));
}

}  // namespace

// Mirrors InSettings field for field; a new value needs both.
TDatenblattWerte TDatenblattWerte::AusSettings()
{
    namespace T = Settings::Termine;
    TDatenblattWerte w;
    w.Medical = T::Medical;
    w.EHilfe = T::EHilfe;
    w.EMCRM = T::EMCRM;
    w.CRM = T::CRM;
    w.LPR = T::LPR;
    w.EM1 = T::EM1;
    w.LC1 = T::LC1;
    w.SIM = T::SIM;
    w.REF = T::REF;
    w.LIC = T::LIC;
    w.ZUP = T::ZUP;
    w.Name = Settings::User::Name;
    w.Vorname = Settings::User::Vorname;
    w.PKNr = Settings::User::PKNr;
    return w;
}

void TDatenblattWerte::InSettings() const
{
    namespace T = Settings::Termine;
    T::Medical = Medical;
    T::EHilfe = EHilfe;
    T::EMCRM = EMCRM;
    T::CRM = CRM;
    T::LPR = LPR;
    T::EM1 = EM1;
    T::LC1 = LC1;
    T::SIM = SIM;
    T::REF = REF;
    T::LIC = LIC;
    T::ZUP = ZUP;
    Settings::User::Name = Name;
    Settings::User::Vorname = Vorname;
    Settings::User::PKNr = PKNr;
}

THTMLParserDatenblatt::THTMLParserDatenblatt(IWebInterface* aWeb) : THTMLTableParser(aWeb) {}

QString THTMLParserDatenblatt::QualMuster()
{
    // A330 codes are looked up under A340, e.g. "LC_A340".
    return AktMuster == QLatin1String("A330") ? QStringLiteral("A340") : AktMuster;
}

void THTMLParserDatenblatt::ResetData()
{
    THTMLTableParser::ResetData();
    FWerte = TDatenblattWerte::AusSettings();
    FErkannt = false;
}

void THTMLParserDatenblatt::Lesen(const QByteArray& aPage, const TDatenblattWerte& aStart)
{
    // Only the table reset is called, so FWerte start from aStart and not from the settings.
    // EndOfPage evaluates the last row, since no row start follows it. Nothing is stored.
    THTMLTableParser::ResetData();
    FWerte = aStart;
    FErkannt = false;
    TMyIEParser walker;
    walker.OnElement = OnParseElement();
    walker.ParseText(TMyIEParser::DecodePage(aPage));
    EndOfPage();
}

void THTMLParserDatenblatt::ParseElement(const TElementInfo& aElement)
{
    // The base runs first, so a TABLE or TR evaluates the previous row before the new element's
    // cells arrive.
    THTMLTableParser::ParseElement(aElement);
    if (TMyIEParser::IsTableColumnHeader(aElement)) {
        // fTable is cleared at each TABLE, so the first header cell of a table becomes its title.
        if (fTable.isEmpty())
            fTable = aElement.InnerText;
        else
            FColHeader.append(aElement.InnerText);
    } else if (TMyIEParser::IsTableData(aElement)) {
        FData.append(aElement.InnerText);
    }
}

QString THTMLParserDatenblatt::Cell(int aNr) const
{
    // 1-based; a number out of range gives empty text.
    return aNr >= 1 && aNr <= FData.size() ? FData[aNr - 1] : QString();
}

QString THTMLParserDatenblatt::Header(int aNr) const
{
    return aNr >= 1 && aNr <= FColHeader.size() ? FColHeader[aNr - 1] : QString();
}

void THTMLParserDatenblatt::NewRow()
{
    // Rows without data cells (header rows) are neither dumped nor evaluated.
    if (FData.isEmpty())
        return;

    QString col = QStringLiteral("Col:");
    for (const QString& h : FColHeader)
        col += QLatin1Char('[') + h + QLatin1Char(']');
    QString data = QStringLiteral("Data:");
    for (const QString& c : FData)
        data += QLatin1Char('(') + c + QLatin1Char(')');
    fSL << QStringLiteral("Table:") + fTable << col << data;

    const auto titled = [this](const char* aPrefix) { return fTable.startsWith(QLatin1String(aPrefix)); };
    const bool personal = titled("Personal Details") || titled("Basic Employ");
    if (personal || titled("Crew Qual") || titled("Crew Sim") || titled("Crew Lic") || titled("Crew Passport"))
        FErkannt = true;
    const QString code = Cell(1);
    const QString muster = QualMuster();
    TDatenblattWerte& w = FWerte;

    if (personal) {
        if (Header(1).startsWith(QLatin1String("Last"))) {
            w.Name = Cell(1);
            w.Vorname = Cell(2);
        }
        // A "PK…" second header takes the number from cell 1, upper-cased.
        if (Header(2).startsWith(QLatin1String("PK")))
            w.PKNr = UpperAscii(Cell(1).trimmed());
        if (Header(1).startsWith(QLatin1String("ZUP")))
            w.ZUP = CellDate(Cell(1));
    } else if (titled("Crew Qual")) {
        // Each code reads its date from its own column (MED cell 5, EM codes cell 6, LPR cell 3,
        // LC cell 11). The EM_ and LC_ codes depend on the current type.
        if (code == QLatin1String("MED"))
            LaterDate(w.Medical, CellDate(Cell(5)));
        else if (code == QLatin1String("EH"))
            LaterDate(w.EHilfe, CellDate(Cell(5)));
        else if (code == QLatin1String("EM_EMCRM"))
            LaterDate(w.EMCRM, CellDate(Cell(6)));
        else if (code == QLatin1String("EM_TKCRM"))
            LaterDate(w.CRM, CellDate(Cell(6)));
        else if (code == QLatin1String("LPR"))
            LaterDate(w.LPR, CellDate(Cell(3)));
        else if (code == QStringLiteral("EM_") + muster)
            LaterDate(w.EM1, CellDate(Cell(6)));
        else if (code == QStringLiteral("LC_") + muster)
            LaterDate(w.LC1, CellDate(Cell(11)));
    } else if (titled("Crew Sim")) {
        if (code == QStringLiteral("FCL_") + muster || code == QStringLiteral("OPC_") + muster)
            NextYear(w.SIM, Cell(8));
        else if (code == QStringLiteral("REF_") + muster)
            NextYear(w.REF, Cell(7));
    } else if (titled("Crew Lic")) {
        // Needs at least seven headers, with the sixth starting "TR-IR-EXP"; the date is in cell
        // 2.
        if (FColHeader.size() >= 7 && Header(6).startsWith(QLatin1String("TR-IR-EXP")))
            LaterDate(w.LIC, CellDate(Cell(2)));
    }

    // In these tables every row brings its own header cells.
    if (personal || titled("Crew Passport") || titled("Crew Qual"))
        FColHeader.clear();
}

void THTMLParserDatenblatt::EndOfPage()
{
    NewRow();
    // Clearing FData makes a second call a no-op, since NewRow returns on an empty row.
    FData.clear();
}

bool THTMLParserDatenblatt::SaveData()
{
    EndOfPage();
    // A page without any table of the sheet (an error page, another page)
    // changes nothing.
    if (!FErkannt)
        return false;
    // The settings are written before the temp directory check, so they change even when the dump
    // cannot be written.
    FWerte.InSettings();
    if (TempDir.isEmpty())
        throw EInOutError(QStringLiteral("dblatt.txt kann nicht geschrieben werden: kein temp-Verzeichnis"));
    QString text;
    for (const QString& line : fSL)
        text += line + QLatin1Char('\n');
    WriteTextFileAtomic(TempDir + QStringLiteral("dblatt.txt"), text);
    return true;
}

QStringList DatenblattLesen(const QByteArray& aPage, TDatenblattWerte& aWerte)
{
    THTMLParserDatenblatt parser;
    // aWerte gives the start values and receives the result; the dump lines are returned.
    parser.Lesen(aPage, aWerte);
    aWerte = parser.Werte();
    return parser.Dump();
}

void DatenblattEinlesen(const QString& aFile)
{
    THTMLParserDatenblatt parser;
    // False means no table of the sheet was found; the settings and dblatt.txt were not touched.
    if (!parser.Parse(aFile))
        throw NichtsErkannt(aFile, QStringLiteral("kein Datenblatt des Crew-Portals (Tabellen \"Personal Details\", "
                                                  "\"Crew Qualifications\" ...)"));
}
