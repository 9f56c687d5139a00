#include "HTMLParserDutyplan.h"

#include "CommonMyDateUtils.h"
#include "CommonUtils.h"
#include "DutyType.h"
#include "ModelTyp.h"
#include "Seams.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace {

const QString EventPrefix = QStringLiteral("dutyplan-event ");

}  // namespace

TDateTime DayMonthNearest(const QString& aText, TDateTime aToday)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})[./ ]*(\\d{1,2}|[^\\d\\s./]{3})"));
    const QRegularExpressionMatch m = re.match(UpperAscii(TrimControl(aText)));
    if (!m.hasMatch())
        return 0;
    const int day = m.captured(1).toInt();
    const int month = MonthToNumber(m.captured(2));
    const int year = YearOf(aToday);
    TDateTime best = 0;
    for (int y : {year, year - 1, year + 1}) {
        TDateTime d = 0;
        if (TryEncodeDate(y, month, day, d) && (best == 0 || std::abs(d - aToday) < std::abs(best - aToday)))
            best = d;
    }
    return best;
}

THTMLParserDutyplan::THTMLParserDutyplan(IWebInterface* aWeb)
    : THTMLTableParser(aWeb), FImpEinsatzplan(std::make_unique<TImportEinsatzplan>())
{
}

THTMLParserDutyplan::~THTMLParserDutyplan() = default;

void THTMLParserDutyplan::ResetData()
{
    THTMLTableParser::ResetData();
    FImpFlug.reset();
    FvFlug = nullptr;
    FImpEinsatzplan = std::make_unique<TImportEinsatzplan>();
    FErgebnis = {};
    FUebersprungen.clear();
}

void THTMLParserDutyplan::ParseElement(const TElementInfo& aElement)
{
    THTMLTableParser::ParseElement(aElement);
    const QString& klasse = aElement.ClassName;
    if (TMyIEParser::IsTableData(aElement) && klasse == QLatin1String("dutyplan-day-title"))
        FColHeader.append(aElement.InnerText);
    if (klasse.startsWith(EventPrefix)) {
        FlushEvent();
        NewEvent(aElement);
    }
    if (!FImpFlug)
        return;
    if (klasse == QLatin1String("dutyplan-event-title"))
        FImpFlug->SInfo = aElement.InnerText;
    else if (klasse == QLatin1String("location"))
        AddLocation(aElement.InnerText);
    else if (klasse == QLatin1String("time"))
        AddTime(aElement.InnerText);
}

void THTMLParserDutyplan::NewEvent(const TElementInfo& aElement)
{
    // A standby the check refused stays open and takes the next event's values.
    if (!FImpFlug) {
        FImpFlug = std::make_unique<TImpFlug>();
        FImpFlug->SDate = FColHeader.isEmpty() ? QString() : FColHeader.first().left(5);
        FImpFlug->SetSchichtDatum(DayMonthNearest(FImpFlug->SDate, tarv::Today()));
    }
    FImpFlug->SDuty = TrimControl(aElement.ClassName.mid(EventPrefix.size()));
    FImpFlug->Typ = ClassifyDutyCode(FImpFlug->SDuty, TInputSource::Dutyplan);
}

void THTMLParserDutyplan::AddLocation(const QString& aText)
{
    if (aText.size() >= 4)
        FImpFlug->sMuster = aText;
    else if (FImpFlug->sdep.isEmpty())
        FImpFlug->sdep = aText;
    else
        FImpFlug->sarr = aText;
}

void THTMLParserDutyplan::AddTime(const QString& aText)
{
    if (FImpFlug->sab.isEmpty())
        FImpFlug->sab = aText.left(5);
    else
        FImpFlug->san = aText.left(5);
}

void THTMLParserDutyplan::FlushEvent()
{
    if (!FImpFlug)
        return;
    // Hotel and briefing are no duties of their own; an event without a
    // readable day cannot be placed in the logbook.
    if (FImpFlug->Typ == DutyType::Hotel || FImpFlug->Typ == DutyType::Briefing || FImpFlug->SchichtDatum() == 0) {
        FImpFlug.reset();
        return;
    }
    if (ImpFlugPruefen(FImpFlug.get(), FvFlug)) {
        // The logbook keeps an entry by its day and a duty by its number: an
        // event without times (other than a whole day) or without a title has
        // neither, and is not stored; nor is one whose place is no code.
        if (FImpFlug->Plan()->UTCStart() == 0)
            FUebersprungen << QStringLiteral("ohne Zeiten");
        else if (FImpFlug->FlugNr().isEmpty())
            FUebersprungen << QStringLiteral("ohne Flugnummer");
        else if (const QString mangel = ImpFlugMangel(*FImpFlug); !mangel.isEmpty())
            FUebersprungen << mangel;
        else
            FImpEinsatzplan->Add(std::move(FImpFlug));
        FImpFlug.reset();
        return;
    }
    if (FImpFlug->Typ != DutyType::SbRes)
        FImpFlug.reset();
}

bool THTMLParserDutyplan::SaveData()
{
    FlushEvent();
    FErgebnis = FImpEinsatzplan->Save();
    return true;
}

void THTMLParserDutyplan::Einlesen(const QString& aName, TImportResult& aResult)
{
    Walk(aName);
    Abschliessen(aResult);
}

void THTMLParserDutyplan::EinlesenDaten(const QByteArray& aBytes, const QString& aName, TImportResult& aResult)
{
    WalkBytes(aBytes, aName);
    Abschliessen(aResult);
}

void THTMLParserDutyplan::Abschliessen(TImportResult& aResult)
{
    FlushEvent();
    for (auto& flug : FImpEinsatzplan->ImpFlights())
        aResult.Flights.push_back(std::move(flug));
    FImpEinsatzplan->ImpFlights().clear();
    aResult.Uebersprungen << FUebersprungen;
}

bool TDutyplanPageImporter::Erkennt(const QString& aFile) const
{
    static const QRegularExpression name(
        QRegularExpression::wildcardToRegularExpression(QStringLiteral("dutyplan*.html")),
        QRegularExpression::CaseInsensitiveOption);
    return name.match(QFileInfo(aFile).fileName()).hasMatch();
}

void TDutyplanPageImporter::Einlesen(const QString& aFile, TImportResult& aResult)
{
    THTMLParserDutyplan parser;
    const size_t vorher = aResult.Flights.size();
    const qsizetype uebersprungen = aResult.Uebersprungen.size();
    parser.Einlesen(aFile, aResult);
    // Neither a duty nor an entry that had to be left out: an empty or foreign
    // file, or a page without events, has nothing for the logbook.
    if (aResult.Flights.size() == vorher && aResult.Uebersprungen.size() == uebersprungen)
        throw NichtsErkannt(aFile, QStringLiteral("keine Dienste einer Dutyplan-Seite des Crew-Portals"));
}
