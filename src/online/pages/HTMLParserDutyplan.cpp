#include "HTMLParserDutyplan.h"

#include "CommonMyDateUtils.h"
#include "CommonUtils.h"
#include "Datumsbereich.h"
#include "DutyType.h"
#include "Importer.h"
#include "ModelTyp.h"
#include "Seams.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace {

const QString EventPrefix = QStringLiteral("dutyplan-event ");

// The page lays its month out in whole weeks: the days of the week rows it
// shares with the months before and after are shown as well.
constexpr int kSeitenRand = 7;

// The month of a heading "Dienstplan Mai 2024" (also "Maerz"): 0 when the
// text holds none.
int MonatAusKopf(const QString& aText, int& aJahr)
{
    static const QRegularExpression re(QStringLiteral("Dienstplan\\s+(\\S+)\\s+(\\d{4})\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    for (auto it = re.globalMatch(aText); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        for (int monat = 1; monat <= 12; ++monat) {
            if (name.compare(LongMonthName(monat), Qt::CaseInsensitive) == 0 ||
                (monat == 3 && name.compare(QLatin1String("Maerz"), Qt::CaseInsensitive) == 0)) {
                aJahr = m.captured(2).toInt();
                return monat;
            }
        }
    }
    return 0;
}

// The month of a file name "dutyplanYYMM.html": 0 when the name has none.
int MonatAusName(const QString& aName, int& aJahr)
{
    static const QRegularExpression re(QStringLiteral("^dutyplan(\\d{2})(\\d{2})\\.html?$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(QFileInfo(aName).fileName());
    if (!m.hasMatch())
        return 0;
    const int monat = m.captured(2).toInt();
    if (monat < 1 || monat > 12)
        return 0;
    aJahr = 2000 + m.captured(1).toInt();
    return monat;
}

// The weekday a day title names after its date ("20.05. Mo": 1 = Monday ...
// 7 = Sunday), 0 when it names none the portal writes.
int WochentagAusTitel(const QString& aTitel)
{
    static const QRegularExpression re(QStringLiteral("^\\d{1,2}\\.\\d{1,2}\\.?\\s*(\\p{L}+)"));
    const QRegularExpressionMatch m = re.match(TrimControl(aTitel));
    if (!m.hasMatch())
        return 0;
    // The names count from Sunday (1).
    for (int tag = 1; tag <= 7; ++tag)
        if (m.captured(1).compare(ShortDayName(tag), Qt::CaseInsensitive) == 0)
            return tag == 1 ? 7 : tag - 1;
    return 0;
}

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
    FMonatFest = false;
    FMonatsMitte = 0;
    FZeitraum = {};
    FFehler.clear();
}

void THTMLParserDutyplan::ParseElement(const TElementInfo& aElement)
{
    THTMLTableParser::ParseElement(aElement);
    const QString& klasse = aElement.ClassName;
    // The heading: in the text of the page's root (HTML), its body or a
    // heading element (H1 to H6).
    if (!FMonatFest && (TMyIEParser::IsBody(aElement) || aElement.TagName.startsWith(QLatin1Char('H')))) {
        int jahr = 0;
        if (const int monat = MonatAusKopf(aElement.InnerText, jahr); monat > 0)
            SetzeMonat(jahr, monat);
    }
    if (TMyIEParser::IsTableData(aElement) && klasse == QLatin1String("dutyplan-day-title")) {
        FColHeader.append(aElement.InnerText);
        PruefeWochentag(aElement.InnerText);
    }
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
        FImpFlug->SetSchichtDatum(Tag(FImpFlug->SDate));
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

void THTMLParserDutyplan::SetzeMonat(int aJahr, int aMonat)
{
    FMonatFest = true;
    if (!IstImportJahr(aJahr)) {
        FFehler = QStringLiteral("Dienstplan %1 liegt nicht %2").arg(aJahr).arg(ImportJahreZwischen());
        return;
    }
    FMonatsMitte = EncodeDate(aJahr, aMonat, 15);
    // What the page may store: its month and the days of its first and last
    // week rows, so a day title that lands in another month is not stored.
    const TDateTime erster = EncodeDate(aJahr, aMonat, 1);
    FZeitraum = {erster - kSeitenRand, erster + DaysInMonth(erster) - 1 + kSeitenRand};
}

TDateTime THTMLParserDutyplan::Tag(const QString& aText)
{
    // No heading before the first day: the file name's month, if it has one.
    if (!FMonatFest) {
        int jahr = 0;
        if (const int monat = MonatAusName(fName, jahr); monat > 0)
            SetzeMonat(jahr, monat);
        FMonatFest = true;
    }
    // The days of a page lie around its month; a page that names none is
    // taken as the month nearest to today.
    return DayMonthNearest(aText, FMonatsMitte > 0 ? FMonatsMitte : tarv::Today());
}

void THTMLParserDutyplan::PruefeWochentag(const QString& aTitel)
{
    if (!FFehler.isEmpty())
        return;
    const int wochentag = WochentagAusTitel(aTitel);
    const TDateTime tag = Tag(aTitel.left(5));
    if (wochentag == 0 || tag == 0 || DayOfTheWeek(tag) == wochentag)
        return;
    FFehler = QStringLiteral("\"%1\" passt nicht zum %2, einem %3")
                  .arg(TrimControl(aTitel), DateToStr(tag), LongDayName(DayOfWeek(tag)));
}

void THTMLParserDutyplan::PruefeSeite() const
{
    if (!FFehler.isEmpty())
        throw EImportError(QStringLiteral("Die Datei \"%1\": %2; es wurde nichts eingelesen.")
                               .arg(QFileInfo(fName).fileName(), FFehler));
}

bool THTMLParserDutyplan::SaveData()
{
    PruefeSeite();
    FlushEvent();
    FImpEinsatzplan->SetZeitraum(FZeitraum);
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
    PruefeSeite();
    FlushEvent();
    for (auto& flug : FImpEinsatzplan->ImpFlights())
        aResult.Flights.push_back(std::move(flug));
    FImpEinsatzplan->ImpFlights().clear();
    aResult.Uebersprungen << FUebersprungen;
    if (FZeitraum.Erklaert())
        aResult.Zeitraum = FZeitraum;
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
