/*
 * Holds the duty-plan chart's loaded rotation list, the request deadlines and birthday days read
 * with it, and the rotation the user selected, and sends the chart's commands as messages.
 * ReloadUmlaeufe is the one place that replaces the list. It drops the selection and calls the
 * replace handler before the old list is freed, so any TUmlObj pointer taken from the list is good
 * only until the next reload. Loeschen relies on this: it remembers the rotation by UTC start and
 * type across the save it triggers, and finds it again in the new list.
 */
#include "ViewModelEinsatzplan.h"

#include "CommonRebuild.h"
#include "DMPriv.h"
#include "DrawUmlauf.h"
#include "Flugbuchitem.h"
#include "LogbookServices.h"
#include "MessagesBase.h"
#include "MessagesDetails.h"
#include "ModelEinsatzplan.h"
#include "ModelProfil.h"
#include "ModelRequesttermine.h"
#include "RepositoryLayover.h"
#include "Seams.h"
#include "UmlaufDetail.h"
#include "UmlaufKennung.h"

#include <cmath>

TEinsatzPlanViewModel::TEinsatzPlanViewModel(QObject* parent) : TAktuellViewModel(parent) {}

TEinsatzPlanViewModel::~TEinsatzPlanViewModel() = default;

// The first call reads from the database; later calls return the same list until a reload replaces
// it.
TUmlaufList* TEinsatzPlanViewModel::UmlaufList()
{
    if (!FUmlList)
        ReloadUmlaeufe(AktDay());
    return FUmlList.get();
}

int TEinsatzPlanViewModel::Anspruch() const
{
    return TEinsatzplan::GetAnspruch(AktDay());
}

int TEinsatzPlanViewModel::ET() const
{
    return TEinsatzplan::GetFreieTage(AktDay());
}

double TEinsatzPlanViewModel::GesBZW() const
{
    return TEinsatzplan::GetBZW(AktDay());
}

// Reads its own month list instead of the loaded one, so it works for any month; that list is
// freed on return.
void TEinsatzPlanViewModel::MonatsWerte(TDateTime tag, double& aGesBZW, int& aAnspruch, int& aET)
{
    aGesBZW = TEinsatzplan::GetBZW(tag);
    const std::unique_ptr<TUmlaufList> monat = TEinsatzplan::AlleEinsaetzeImMonat(tag);
    aAnspruch = TEinsatzplan::GetAnspruch(tag, *monat);
    aET = TEinsatzplan::GetFreieTage(tag, *monat);
}

void TEinsatzPlanViewModel::ReloadUmlaeufe(TDateTime aDate)
{
    MessageManager().SendMessage(this, new TCheckUpdatesPending(AktDay()));
    // The selection points into the old list, which is freed below, so it is dropped at once.
    FCurrent = nullptr;
    if (aDate == 0)
        aDate = AktDay();
    // Start of aDate's month as a whole day. For any day in May, the deadlines come from June, and
    // the rotations run from May of the previous year to June of the next.
    const TDateTime m = std::floor(StartOfTheMonth(aDate));
    // Without DataPriv, the deadlines stay 0 and no birthdays are known.
    FRequestschluss = FFixPunkt = FStreichschluss = 0;
    FGeburtstage.clear();
    if (DataPriv) {
        TMPG& mpg = GMPG();
        mpg.GetRequesttermine(IncMonth(m, 1));
        FStreichschluss = mpg.Streichschluss();
        FFixPunkt = mpg.Fixpunkt();
        FRequestschluss = mpg.Requestschluss();
        // Birthdays repeat every year: one pass over a leap year.
        for (TDateTime d = EncodeDate(2000, 1, 1); d < EncodeDate(2001, 1, 1); d += 1)
            if (DataPriv->IsGeburtstag(d)) {
                int y, mo, dd;
                DecodeDate(d, y, mo, dd);
                // Key month * 100 + day: 29 February is 229, 3 March is 303.
                FGeburtstage.insert(mo * 100 + dd);
            }
    }
    // The new list is read before the old one goes: a failed read leaves the
    // old list, and what points into it, as it was.
    std::unique_ptr<TUmlaufList> neu = TEinsatzplan::AlleEinsaetzeVonBis(IncMonth(m, -12), IncMonth(m, 13));
    if (FOnListeErsetzen)
        FOnListeErsetzen();
    FUmlList = std::move(neu);
}

bool TEinsatzPlanViewModel::IsGeburtstag(TDateTime aDay) const
{
    int y, m, d;
    DecodeDate(aDay, y, m, d);
    // The year of aDay is ignored; a 29 February birthday can match only in leap years, the only
    // years with that date.
    return FGeburtstage.count(m * 100 + d) > 0;
}

void TEinsatzPlanViewModel::ShowDetail()
{
    if (FCurrent)
        MessageManager().SendMessage(this, new TDetailMessage(FCurrent));
}

void TEinsatzPlanViewModel::Drucken()
{
    if (FCurrent)
        MessageManager().SendMessage(this, new TDruckMessage(FCurrent));
}

void TEinsatzPlanViewModel::ShowLayover(const QString& aCaption)
{
    const int blank = aCaption.indexOf(QLatin1Char(' '));
    // Everything after the first blank is the code: "Layoverinfo XYZ" gives "XYZ". A caption
    // without a blank sends an empty code.
    const QString code = blank < 0 ? QString() : aCaption.mid(blank + 1);
    MessageManager().SendMessage(this, new TLayoverMessage(ly_Show, code));
}

void TEinsatzPlanViewModel::ShowGeburtstag(QObject* aControl, TDateTime aDay)
{
    const QString html = DataPriv ? DataPriv->GetHtmlGeburtstag(aDay) : QString();
    MessageManager().SendMessage(this, new THintMessage(aControl, html));
}

bool TEinsatzPlanViewModel::Loeschen()
{
    if (!FCurrent)
        return false;
    const QString name = QStringLiteral("%1 vom %2")
                             .arg(UmlTypText(FCurrent->Typ, FCurrent->UmlNr),
                                  FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), FCurrent->Datum()->LTStart()));
    if (!tarv::UserDialogs().Ask(QStringLiteral("Soll der Einsatz %1 gelöscht werden?").arg(name),
                                 QStringLiteral("Löschen")))
        return false;
    // Pending logbook edits are saved first, so they cannot write the legs back.
    // Saving rebuilds and reloads the rotations: the rotation is then looked up
    // again in the new list by its start and type.
    const TDateTime utcStart = FCurrent->Datum()->UTCStart();
    const int typ = FCurrent->Typ;
    MessageManager().SendMessage(this, new TCheckUpdatesPending(AktDay()));
    // FCurrent is null here when the save reloaded the list; the rotation is then looked up again
    // by its remembered start and type.
    TUmlObj* uml = FCurrent ? FCurrent : FindUmlauf(utcStart, typ);
    if (!uml) {
        tarv::UserDialogs().Inform(
            QStringLiteral("Der Einsatz %1 wurde beim Speichern der Änderungen neu gebildet und nicht gelöscht.")
                .arg(name),
            QStringLiteral("Löschen"), tarv::DialogIcon::Warning);
        return false;
    }
    // The rebuild starts at the day of the rotation's UTC start, not at the exact time.
    const TDateTime start = std::floor(uml->Datum()->UTCStart());
    // Taken while uml is still valid; the deletion handler gets only this identity, never the
    // pointer.
    const TUmlaufKennung geloescht = TUmlaufKennung::Von(uml);
    auto qry = RequireDataPriv().GetNewQry();
    ::Loeschen(uml, *qry);
    // The selection is dropped before the rebuild replaces the list.
    FCurrent = nullptr;
    RunRebuild(true, start);
    if (FOnGeloescht)
        FOnGeloescht(geloescht);
    return true;
}

TUmlObj* TEinsatzPlanViewModel::FindUmlauf(TDateTime aUTCStart, int aTyp)
{
    TUmlaufList* list = UmlaufList();
    // Null when no list could be loaded.
    return list ? TUmlaufKennung{aUTCStart, aTyp}.In(*list) : nullptr;
}

void TEinsatzPlanViewModel::SetCurrent(TUmlObj* aUml)
{
    FCurrent = aUml;
    if (aUml && FOnAuswahl)
        FOnAuswahl(aUml);
}

TUmlObj* TEinsatzPlanViewModel::UmlaufAm(const TUmlaufList& aListe, const TFlugbuchitem* aFlug, TDateTime aTag)
{
    TUmlObj* gefunden = nullptr;
    if (aFlug) {
        // Both sides are rounded to the second, and both ends of the span count: a flight starting
        // exactly at a rotation's end still matches.
        const TDateTime t = RoundToSecond(aFlug->Plan()->UTCStart());
        for (TUmlObj* u : aListe.Items()) {
            const TBasetime* d = u->Datum();
            if (t < RoundToSecond(d->UTCStart()) || t > RoundToSecond(d->UTCEnde()))
                continue;
            // The first rotation of the entry's own type wins at once; otherwise the first
            // overlapping one of any type is kept.
            if (u->Typ == aFlug->Typ)
                return u;
            if (!gefunden)
                gefunden = u;
        }
        return gefunden;
    }
    const TDateTime tag = std::floor(aTag);
    for (TUmlObj* u : aListe.Items()) {
        const TBasetime* d = u->Datum();
        // Compared as whole local days with both ends included, so a rotation from 10 to 12 June
        // matches each of those three days.
        if (tag < std::floor(d->LTStart()) || tag > std::floor(d->LTEnde()))
            continue;
        if (u->Typ == DutyType::Flug || u->Typ == DutyType::Sim || u->Typ == DutyType::Ausbildung)
            return u;
        if (!gefunden)
            gefunden = u;
    }
    return gefunden;
}

QStringList TEinsatzPlanViewModel::LayoverCaptions() const
{
    QStringList result;
    if (!FCurrent || !IsLHorLCAG())
        return result;
    QString prev;
    auto* schichten = FCurrent->SchichtList();
    for (int i = 0; schichten && i < schichten->Count(); ++i) {
        const QString ns = (*schichten)[i]->Nightstop();
        // Only a change of nightstop starts a new entry: nightstops A, A, B, home give at most A
        // and B, while A, B, A gives A twice.
        const bool neu = ns != prev;
        prev = ns;
        if (!neu || ns.isEmpty() || ns == AktHomebase)
            continue;
        // Only layovers the repository holds are offered; without a repository no caption is made.
        if (RepositoryLayover && RepositoryLayover->ExistsLayover(ns))
            result << QStringLiteral("Layoverinfo ") + ns;
    }
    return result;
}

TDrawUml* TEinsatzPlanViewModel::GetDrawUmlFromBel(const TBelegt* aBel)
{
    if (!aBel || !aBel->FAPItem)
        return nullptr;
    // dynamic_cast gives nullptr when the bar's additional object is not a TDrawUml.
    return dynamic_cast<TDrawUml*>(aBel->FAPItem->Additional);
}

TUmlObj* TEinsatzPlanViewModel::GetUmlFromBel(const TBelegt* aBel)
{
    TDrawUml* d = GetDrawUmlFromBel(aBel);
    return d ? d->UmlObj() : nullptr;
}

void TEinsatzPlanViewModel::DoRebuild(TDateTime aDate)
{
    // The list is replaced before the base class rebuild runs; pointers into the old list are no
    // longer valid from here on.
    ReloadUmlaeufe(aDate);
    TAktuellViewModel::DoRebuild(aDate);
}
