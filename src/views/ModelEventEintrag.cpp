/*
 * Holds the hand-edited calendar items of one duty type. TEventListe loads logbook entries or
 * birthday rows from the personal database, groups whole-day entries into TEintrag runs and keeps
 * birthdays as TGeburtstag items. Each item's Status decides what TEventListe::Speichern does with
 * it: deleted items are removed, new ones written and loaded ones left alone. The setters keep
 * VonDate and BisDate in order, and a run widens them as entries are added.
 */
#include "ModelEventEintrag.h"

#include "CommonUtils.h"
#include "DMPriv.h"
#include "DutyType.h"
#include "Flugbuchitem.h"

// ---- TBaseEintrag ----

void TBaseEintrag::SetBisDate(TDateTime v)
{
    // Keeps VonDate <= BisDate: setting Bis before Von pulls Von back to it, so the pair never
    // inverts whichever is set first.
    FBisDate = v;
    if (FBisDate < FVonDate)
        FVonDate = FBisDate;
}

void TBaseEintrag::SetVonDate(TDateTime v)
{
    FVonDate = v;
    if (FVonDate > FBisDate)
        FBisDate = FVonDate;
}

QString TBaseEintrag::GetDisplayText() const
{
    return QStringLiteral("*** Base undefined ***");
}

QString TBaseEintrag::StatusPrefix() const
{
    switch (FStatus) {
        case stNeu:
            return QStringLiteral("**neu** ");
        case stGeloescht:
            return QStringLiteral("**gelöscht** ");
        default:
            return QString();
    }
}

// ---- TGeburtstag ----

QString TGeburtstag::Day() const
{
    return FormatDateTime(QStringLiteral("mmdd"), VonDate());
}

void TGeburtstag::SetDay(const QString& v)
{
    // v is "MMDD", so "0315" gives March 15. The year 2000 is a leap year, so "0229" encodes,
    // while "1332" throws.
    const int month = v.mid(0, 2).toInt();
    const int day = v.mid(2, 2).toInt();
    TDateTime d = 0;
    if (!TryEncodeDate(2000, month, day, d))
        throw EConvertError(QStringLiteral("Ungültiges Argument zum Codieren des Datums (%1)").arg(v));
    SetVonDate(d);
}

int TGeburtstag::Jahrgang() const
{
    int v = 0;
    // A Jahr that is not a number, empty included, gives 0.
    return TryStrToInt(Jahr(), v) ? v : 0;
}

void TGeburtstag::SetJahrgang(int v)
{
    SetJahr(QString::number(v));
}

QString TGeburtstag::GetDisplayText() const
{
    const QString day = Day();
    const int jahrgang = Jahrgang();
    // Day "0315", a name X and Jahrgang 1970 give "15.03 X : Jahrgang 1970"; the marker year 1000
    // shows as "--".
    return StatusPrefix() + day.mid(2, 2) + QStringLiteral(".") + day.mid(0, 2) + QStringLiteral(" ") + Name() +
           QStringLiteral(" : Jahrgang ") +
           (jahrgang == KeinJahrgang ? QStringLiteral("--") : QString::number(jahrgang));
}

void TGeburtstag::Speichern()
{
    RequireDataPriv().InsertGeburtstag({Day(), Jahrgang(), Name()});
}

void TGeburtstag::Loeschen()
{
    // Only a row loaded from the table is deleted; a birthday added in the dialog and then flagged
    // for deletion never reached the table.
    if (!FGespeichert)
        return;
    RequireDataPriv().DeleteGeburtstag({Day(), Jahrgang(), Name()});
}

// ---- TEintrag ----

TEintrag::TEintrag(QObject* parent) : TBaseEintrag(parent) {}

TEintrag::~TEintrag() = default;

TFlugbuchitem* TEintrag::First()
{
    // First and Last move the cursor act. On an empty run, Last leaves it at -1 and both return
    // nullptr.
    act = 0;
    return act < Count() ? Items(act) : nullptr;
}

TFlugbuchitem* TEintrag::Last()
{
    act = Count() - 1;
    return act >= 0 ? Items(act) : nullptr;
}

void TEintrag::Add(TFlugbuchitem* AFlug)
{
    fList.emplace_back(AFlug);
    act = Count() - 1;
    const TDateTime von = AFlug->Plan()->LTStartdatum();
    const TDateTime bis = AFlug->Plan()->LTEnddatum();
    // 0 means not yet set, so the first entry sets both dates and later ones only widen the range.
    if (VonDate() == 0 || VonDate() > von)
        SetVonDate(von);
    if (BisDate() == 0 || BisDate() < bis)
        SetBisDate(bis);
}

bool TEintrag::CanJoin(const TFlugbuchitem* AFlug) const
{
    if (fList.empty())
        return false;
    // Compares whole days: s is the new entry's start, a the run's first start and c its last end.
    // For a run from day 100 to 102, starts on 99, 101 and 102 join, and one on 103 does not.
    const int s = static_cast<int>(DateOf(AFlug->Plan()->UTCStart()));
    const int a = static_cast<int>(DateOf(fList.front()->Plan()->UTCStart()));
    const int c = static_cast<int>(DateOf(fList.back()->Plan()->UTCEnde()));
    return s == a - 1 || s == c || (a < s && s < c);
}

QString TEintrag::GetDisplayText() const
{
    if (fList.empty())
        return QStringLiteral("**undefined**");
    const TFlugbuchitem* first = fList.front().get();
    const TFlugbuchitem* last = fList.back().get();
    QString line = DateToStr(first->Plan()->UTCStartdatum()) + QStringLiteral(" : ") +
                   TimeToStr(first->Plan()->UTCStartzeit()) + QStringLiteral(" - ") +
                   TimeToStr(first->Plan()->UTCEndzeit());
    // The first entry's type picks the line; whole-day types replace the time line with the local
    // start dates of the first and last entry.
    switch (first->Typ) {
        case DutyType::Urlaub:
        case DutyType::Off:
        case DutyType::Teilzeit:
        case DutyType::Krank:
        case DutyType::UnbezUrlaub:
        case DutyType::Ortstag:
            line = DateToStr(first->Plan()->LTStartdatum()) + QStringLiteral(" - ") +
                   DateToStr(last->Plan()->LTStartdatum());
            break;
        case DutyType::Sim:
        case DutyType::Ausbildung:
            line += QStringLiteral(" Kürzel : ") + first->FlugNr() + QStringLiteral(" Ort : ") + first->Von();
            break;
        case DutyType::Emergency:
        case DutyType::Medical:
            line += QStringLiteral(" Ort : ") + first->Von();
            break;
        case DutyType::Dienstlich:
        case DutyType::Sonstiges:
            line += QStringLiteral(" Kürzel : ") + first->FlugNr();
            break;
        default:
            break;
    }
    return StatusPrefix() + line;
}

void TEintrag::Speichern()
{
    for (const auto& f : fList) {
        // The leg number is fetched before each save. A failed save stops the loop, and the
        // earlier entries stay written.
        f->SetLeg(DataPriv->GetSetTagLeg(f.get()));
        if (!DataPriv->SaveFlug(f.get()))
            throw EDatabaseError(QStringLiteral("Der Eintrag vom %1 konnte nicht gespeichert werden.")
                                     .arg(DateToStr(f->Plan()->LTStartdatum())));
    }
}

void TEintrag::Loeschen()
{
    for (const auto& f : fList) {
        // Whole-day entries are deleted by their local start date with leg 0, the others by shift
        // date and leg.
        if (f->Leg() < 0)
            continue;  // never stored
        if (f->isGanzerTag())
            DataPriv->DeleteFlug(f->Plan()->LTStartdatum(), 0);
        else
            DataPriv->DeleteFlug(f->SchichtDatum(), f->Leg());
    }
}

// ---- TEventListe ----

TEintrag* TEventListe::AddNewEintrag()
{
    auto* item = new TEintrag();
    Add(item);
    return item;
}

TGeburtstag* TEventListe::AddNewGeburtstag()
{
    auto* item = new TGeburtstag();
    Add(item);
    return item;
}

void TEventListe::EinlesenTyp(int aTyp)
{
    if (aTyp == TypGeburtstag)
        EinlesenGeburtstag();
    else
        EinlesenEvent(aTyp);
}

void TEventListe::EinlesenGeburtstag()
{
    for (const TDataPriv::TGeburtstagRow& row : RequireDataPriv().AlleGeburtstage()) {
        TGeburtstag* g = AddNewGeburtstag();
        g->SetDay(row.Tag);
        g->SetName(row.Name);
        g->SetJahrgang(row.Jahr);
        g->SetStatus(TBaseEintrag::stGeladen);
        g->SetGespeichert(true);
    }
}

void TEventListe::EinlesenEvent(int aTyp)
{
    for (auto& f : RequireDataPriv().FluegeVomTyp(aTyp))
        EventEintragen(f.release(), TBaseEintrag::stGeladen);
}

void TEventListe::EventEintragen(TFlugbuchitem* Flug, int astatus)
{
    // Only whole-day entries look for a run, taking the first joinable one in list order; that
    // run's status is overwritten with astatus.
    if (IsGanztag(Flug->Typ, Flug->Plan()->Diff())) {
        for (TBaseEintrag* item : Items()) {
            auto* run = qobject_cast<TEintrag*>(item);
            if (run && run->Count() > 0 && run->CanJoin(Flug)) {
                run->Add(Flug);
                run->SetStatus(astatus);
                return;
            }
        }
    }
    TEintrag* run = AddNewEintrag();
    run->SetStatus(astatus);
    run->Add(Flug);
}

TDateTime TEventListe::Speichern()
{
    // The sentinel lies above any date, so the first changed item replaces it; a list with no
    // changed item returns 0.
    constexpr TDateTime none = 2147483647.0;
    TDateTime m = none;
    for (TBaseEintrag* item : Items()) {
        if (item->Status() == TBaseEintrag::stGeloescht)
            item->Loeschen();
        else if (item->Status() == TBaseEintrag::stNeu)
            item->Speichern();
        // Deleted and new items both count: a new item from 45000 and a deleted one from 44990
        // give 44990.
        if (item->Status() != TBaseEintrag::stGeladen && item->VonDate() < m)
            m = item->VonDate();
    }
    return m == none ? 0 : m;
}
