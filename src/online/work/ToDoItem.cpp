/*
 * Implements the base work item: an identity taken from a set ID or from the joined texts, status
 * and progress that report through the notify handler, and an own flight copy from which the
 * display text, file name and addresses are derived. SetFlug drives that chain in order: copy the
 * flight, fill Info and Anzeige, take the virtual file name as rest and ID, then build the
 * addresses with CreateHtml. SubCreateHtml, Analyse and Execute throw unless a subclass overrides
 * them.
 */
#include "ToDoItem.h"

#include "DutyType.h"
#include "Flugbuchitem.h"
#include "PortalUrls.h"
#include "Seams.h"

#include <stdexcept>

namespace {

// Training duties count as simulator duties too, for both the display text and the file-name
// prefix.
bool IsSimulatorItem(int aTyp)
{
    return aTyp == DutyType::Sim || aTyp == DutyType::Ausbildung;
}

}  // namespace

TToDoItem::TToDoItem() : FFlug(std::make_unique<TFlugbuchitem>()) {}

TToDoItem::~TToDoItem() = default;

QString TToDoItem::ID() const
{
    // A set identity wins, so a flight item keeps its file name as ID even when Titel, Info or
    // Anzeige change later.
    if (!fID.isEmpty())
        return fID;
    return FTitel + FInfo + FAnzeige;
}

QString TToDoItem::UID() const
{
    return QString::number(FTyp) + QLatin1Char('|') + ID();
}

void TToDoItem::SetProgress(int aValue)
{
    fProgress = aValue;
    // For example, an item still at Laeuft that reaches 100 becomes Fehler; only an item already
    // set to Ok stays Ok.
    if (aValue == 100 && fStatus != ToDoStatus::Ok)
        fStatus = ToDoStatus::Fehler;
    DoNotify(TToDoNotification::cnSetProgress);
}

void TToDoItem::SetStatus(int aValue)
{
    fStatus = aValue;
    DoNotify(TToDoNotification::cnSetProgress);
}

void TToDoItem::SetFlug(const TFlugbuchitem* aFlug)
{
    if (!aFlug)
        return;
    // The flight is copied first and FHatFlug set before FlugAnzeige, which returns empty without
    // it; GetFileName and SubCreateHtml of subclasses also read the copy.
    FFlug->Assign(aFlug);
    FHatFlug = true;
    FInfo = FFlug->FlugNr();
    FAnzeige = FlugAnzeige();
    rest = GetFileName();
    fID = rest;
    CreateHtml();
}

QString TToDoItem::FlugAnzeige() const
{
    if (!FHatFlug)
        return QString();
    const QString datum = DateToStr(FFlug->Plan()->UTCStart());
    QString text = IsSimulatorItem(FFlug->Typ) ? QStringLiteral("SIM ") + datum
                                               : QLatin1Char('(') + FFlug->Von() + QLatin1Char('-') + FFlug->Nach() +
                                                     QStringLiteral(") ") + datum;
    if (FFlug->DH)
        text.prepend(QStringLiteral("DH "));
    return text;
}

QString TToDoItem::FlugBaseFile() const
{
    // Flight number and origin come from imported plans: no separator of theirs
    // may lead the file out of its folder.
    const auto teil = [](QString aText) {
        for (QChar& c : aText)
            if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
                c = QLatin1Char('_');
        return aText;
    };
    const QString name = DateToYYMMDD(FFlug->Plan()->UTCStart()) + QLatin1Char('_') + teil(FFlug->FlugNr()) +
                         QLatin1Char('_') + teil(FFlug->Von()) + QStringLiteral(".txt");
    return IsSimulatorItem(FFlug->Typ) ? QStringLiteral("SIM") + name : name;
}

QString TToDoItem::GetFileName() const
{
    return FFileName;
}

void TToDoItem::CreateHtml()
{
    const TDateTime tag = DateOf(FFlug->Plan()->UTCStart());
    // For a start at 15 March 23:30 UTC, htmltext is built for 15 March and htmlalternate for 14
    // March.
    Fhtmltext = SubCreateHtml(tag);
    htmlalternate = SubCreateHtml(tag - 1);
}

QString TToDoItem::SubCreateHtml(TDateTime)
{
    throw std::logic_error("Abstract error: SubCreateHtml is not implemented by this work item");
}

void TToDoItem::DoNotify(TToDoNotification aNotification)
{
    if (FOnNotify)
        FOnNotify(this, aNotification);
}

bool TToDoItem::Analyse(IWebInterface&)
{
    throw std::logic_error("Abstract error: Analyse is not implemented by this work item");
}

bool TToDoItem::Execute(IWebInterface&)
{
    throw std::logic_error("Abstract error: Execute is not implemented by this work item");
}

TDateTime TToDoItem::StartRange()
{
    return IncMonth(tarv::Today(), -1);
}

TDateTime TToDoItem::EndRange()
{
    const TDateTime heute = tarv::Today();
    // On the 27th of March or later the window ends on the last day of April; on the 26th it still
    // ends on the last day of March.
    const TDateTime monat = DayOf(heute) >= 27 ? IncMonth(StartOfTheMonth(heute), 1) : heute;
    return DateOf(EndOfTheMonth(monat));
}

bool TToDoItem::CheckOk(const TFlugbuchitem* aFlug, TDateTime aStart, TDateTime aEnd)
{
    if (!aFlug)
        return false;
    const TDateTime tag = DateOf(aFlug->Plan()->UTCStart());
    // tag and aEnd are both whole days here, so a flight on the end day itself is still accepted.
    if (tag > aEnd)
        return false;
    if (tag < aStart && aStart != 0)
        return false;
    return !aFlug->StandbyAirport && !aFlug->Layover;
}

QString TToDoItem::MonatText(TDateTime aDate)
{
    return FormatDateTime(QStringLiteral("mmmm yyyy"), aDate);
}
