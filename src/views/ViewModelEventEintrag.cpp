/*
 * Edits private event entries of one kind at a time, such as birthdays or all-day and timed
 * duties, through a form object and an event list made on first use. New and deleted rows are only
 * marked in the list. Abspeichern writes them in one transaction and rebuilds from the date the
 * list returns. EinlesenTyp saves pending changes before it switches the kind and clears the form,
 * so rows of different kinds are never mixed.
 */
#include "ViewModelEventEintrag.h"

#include "CommonUtils.h"
#include "DMPriv.h"
#include "DataAccess.h"
#include "DutyType.h"
#include "Flugbuchitem.h"
#include "LogbookServices.h"
#include "Seams.h"

#include <optional>

TEventEintragViewModel::TEventEintragViewModel(QObject* parent) : TViewModelBase(parent)
{
    // FEvent is the form the dialog edits; Einfuegen turns its fields into new rows.
    FEvent = new TEintrag(this);
}

TEventEintragViewModel::~TEventEintragViewModel()
{
    delete FEventListe;
    delete FEvent;
}

TEventListe* TEventEintragViewModel::EventListe()
{
    if (!FEventListe)
        FEventListe = new TEventListe();
    return FEventListe;
}

void TEventEintragViewModel::EinlesenTyp(int aTyp)
{
    // Unsaved changes of the previous kind are written before the list is cleared, which would
    // otherwise lose them.
    if (FModified)
        Abspeichern();
    FEvent->SetVonDate(tarv::Today());
    FEvent->SetBisDate(tarv::Today());
    // Code, place, note or name belong to the kind they were typed for.
    FEvent->SetJahr(QString());
    FEvent->SetName(QString());
    EventListe()->Clear();
    fTyp = aTyp;
    EventListe()->EinlesenTyp(aTyp);
}

void TEventEintragViewModel::Einfuegen()
{
    // Marks the list as changed; the new rows reach the database only through Abspeichern.
    FModified = true;
    if (fTyp == TEventListe::TypGeburtstag)
        AddGeburtstag();
    else
        AddEintraege();
}

void TEventEintragViewModel::Loeschen(TBaseEintrag* aItem)
{
    if (!aItem)
        return;
    // Only marked here; the row is removed from the database by the next Abspeichern.
    aItem->SetStatus(TBaseEintrag::stGeloescht);
    FModified = true;
}

void TEventEintragViewModel::Abspeichern()
{
    if (!FModified)
        return;
    FModified = false;
    TDateTime d = 0;
    {
        // Deletions and new rows of one save stand or fall together.
        std::optional<tarv::db::TTransactionGuard> trans;
        // Without DataPriv, the list is saved without a transaction.
        if (DataPriv)
            trans.emplace(DataPriv->Connection());
        d = EventListe()->Speichern();
        if (trans)
            trans->Commit();
    }
    // A rebuild runs only for a positive date from Speichern.
    if (d > 0)
        RunRebuild(false, d);
}

void TEventEintragViewModel::AddGeburtstag()
{
    TGeburtstag* g = EventListe()->AddNewGeburtstag();
    int jahr = 0;
    // A year that is not a whole number is stored as KeinJahrgang: "1975" is kept, while "" or
    // "ca. 75" is not.
    g->SetJahrgang(TryStrToInt(FEvent->Jahr(), jahr) ? jahr : TGeburtstag::KeinJahrgang);
    // The date is moved into 2000, a leap year, so only day and month count and 29 February is
    // possible.
    g->SetVonDate(EncodeDate(2000, MonthOf(FEvent->VonDate()), DayOf(FEvent->VonDate())));
    g->SetName(FEvent->Name());
    g->SetStatus(TBaseEintrag::stNeu);
}

void TEventEintragViewModel::AddEintraege()
{
    const bool ganztag = IsGanztagTyp(fTyp);
    TFlugbuchitem templ;
    templ.Typ = fTyp;
    templ.SetFlugNr(FEvent->Jahr());
    templ.SetVon(FEvent->Name());
    templ.SetNach(FEvent->Name());

    // Date from the date field plus time from the time field; the time part of the date field is
    // dropped.
    const TDateTime start = DateOf(FEvent->VonDate()) + TimeOf(FEvent->VonTime());
    const TDateTime ende = DateOf(FEvent->BisDate()) + TimeOf(FEvent->BisTime());
    templ.Plan()->SetUTCStartdatum(DateOf(start));
    TDateTime bound = 0;
    if (ganztag) {
        templ.Plan()->SetUTCStart(DateOf(start));
        templ.Plan()->SetUTCEnde(DateOf(start) + GanzerTag);
        templ.Ist()->SetLTStart(templ.Plan()->LTStart());
        templ.Ist()->SetLTEnde(templ.Plan()->LTEnde());
        // All-day kinds repeat for each day up to and including the end date: 1 to 3 March gives
        // three entries.
        bound = ende;
    } else {
        templ.Plan()->SetUTCStart(start);
        templ.Plan()->SetUTCEnde(DateOf(start) + TimeOf(ende));
        // One duty with times is one entry, also when it ends after midnight.
        bound = templ.Plan()->LTStartdatum();
    }
    if (fTyp == DutyType::Dienstlich || fTyp == DutyType::Sonstiges || fTyp == DutyType::SbRes) {
        templ.Bemerkung = FEvent->Name();
        templ.SetVon(QString());
        templ.SetNach(QString());
    } else if (fTyp == DutyType::Medical) {
        templ.SetFlugNr(QStringLiteral("MED"));
    } else if (fTyp == DutyType::Emergency) {
        templ.SetFlugNr(QStringLiteral("EM"));
    }

    // templ carries only the running day; each pass builds a fresh item from it and then moves
    // templ on by one day.
    while (templ.Plan()->LTStartdatum() <= bound) {
        auto* f = new TFlugbuchitem();
        f->Typ = fTyp;
        if (ganztag) {
            const TDateTime d = templ.Plan()->UTCStartdatum();
            f->Plan()->SetUTCStart(d);
            f->Plan()->SetUTCEnde(d + GanzerTag);
            f->Ist()->SetLTStart(f->Plan()->LTStart());
            f->Ist()->SetLTEnde(f->Plan()->LTEnde());
        } else {
            f->Plan()->Assign(templ.Plan());
            f->Ist()->Assign(templ.Ist());
        }
        f->SetSchichtDatum(f->Plan()->LTStartdatum());
        f->SetFlugNr(templ.FlugNr());
        f->Bemerkung = templ.Bemerkung;
        f->SetVon(templ.Von());
        f->SetNach(templ.Nach());
        f->ZeitenKorrigieren(nullptr);
        f->SetLeg(-1);  // not stored yet: a deletion before saving touches no row
        EventListe()->EventEintragen(f, TBaseEintrag::stNeu);

        // Start and end date both move on by one day, which keeps the duty's length for the next
        // pass.
        templ.Plan()->SetUTCStartdatum(templ.Plan()->UTCStartdatum() + 1);
        templ.Plan()->SetUTCEnddatum(templ.Plan()->UTCEnddatum() + 1);
    }
}
