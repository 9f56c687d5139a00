/*
 * Implements role tests on a crew member's function code, and a crew list that answers which
 * members fill which role. The role getters share two helpers over the owned items: Joined lists
 * every match except the user, and Last keeps only the final match, the user included. The user is
 * recognised by comparing staff numbers with the settings, and list identity is judged by staff
 * numbers alone.
 */
#include "ModelCrewlist.h"

#include "CommonSettingsFile.h"
#include "ModelExceptions.h"
#include "ModelProfil.h"

#include <QStringList>

namespace {

// A contains test that, like the original's substring search, never finds an
// empty text.
bool Has(const QString& s, const QString& sub)
{
    // QString::contains is true for an empty needle, so without this check an empty setting would
    // match every code.
    return !sub.isEmpty() && s.contains(sub);
}

}  // namespace

void TCrew::Assign(const TCrew* Source)
{
    if (!Source || Source == this)
        return;
    FlugNr = Source->FlugNr;
    Datum = Source->Datum;
    PkNr = Source->PkNr;
    Vorname = Source->Vorname;
    Name = Source->Name;
    Fkt = Source->Fkt;
    Von = Source->Von;
    Nach = Source->Nach;
    Kommt = Source->Kommt;
    geht = Source->geht;
    Position = Source->Position;
    Platz = Source->Platz;
    Geburtstag = Source->Geburtstag;
    Einstellung = Source->Einstellung;
    Kurs = Source->Kurs;
    LetztGeflogenam = Source->LetztGeflogenam;
}

bool TCrew::isCPT() const
{
    // "CP" counts only as a prefix, while "CC" and "KA" count anywhere in the code.
    return Fkt.contains(QLatin1String("CC")) || Fkt.startsWith(QLatin1String("CP")) ||
           Fkt.contains(QLatin1String("KA"));
}

bool TCrew::isSFO() const
{
    // A code holding both, such as "SFO", counts as a first officer only.
    return Fkt.contains(QLatin1String("SF")) && !Fkt.contains(QLatin1String("FO"));
}

bool TCrew::isFO() const
{
    return Fkt.contains(QLatin1String("FO"));
}

bool TCrew::isFE() const
{
    return Fkt.contains(QLatin1String("FE"));
}

bool TCrew::isAC() const
{
    // Also requires AktPosition to be non-empty and to appear inside the code.
    return Fkt.contains(QLatin1String("AC")) && Has(Fkt, AktPosition);
}

bool TCrew::isPurser() const
{
    return Fkt.startsWith(QLatin1Char('P')) || Fkt.contains(QLatin1String("CK"));
}

TCrew* TCrewList::NewItem()
{
    auto* crew = new TCrew();
    // A refused member is freed here, because no list owns it.
    if (!Add(crew)) {
        delete crew;
        return nullptr;
    }
    return crew;
}

void TCrewList::AddCrew(TCrew* aCrew)
{
    if (!aCrew)
        throw ENilParamException(QStringLiteral("Crew nicht zugewiesen"));
    // Contains compares objects, so a different member with the same staff number is accepted.
    if (Contains(aCrew))
        throw EDuplicateCrewException(QStringLiteral("Crew in Liste schon vorhanden"));
    Add(aCrew);
}

void TCrewList::Assign(const TCrewList* Source)
{
    if (!Source || Source == this)
        return;
    Clear();
    for (const TCrew* c : Source->GetEnumerable()) {
        // Members the list refuses are skipped, so the copy can come out shorter than the source.
        if (TCrew* copy = NewItem())
            copy->Assign(c);
    }
}

TCrew* TCrewList::GetCrewPkNr(const QString& aPkNr) const
{
    // An empty query never matches, not even a member without a staff number.
    if (aPkNr.isEmpty())
        return nullptr;
    for (TCrew* c : FItems) {
        if (c->PkNr == aPkNr)
            return c;
    }
    return nullptr;
}

bool TCrewList::IsSameCrew(const ICrewList* aCrewList) const
{
    if (!aCrewList || aCrewList->Count() != Count())
        return false;
    // Order does not matter and duplicates are not counted: [A, A] against [A, B] counts as the
    // same crew.
    for (const TCrew* c : FItems) {
        bool found = false;
        for (const TCrew* o : aCrewList->GetEnumerable()) {
            if (o->PkNr == c->PkNr) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

bool TCrewList::IsItMe(const TCrew* aCrew)
{
    // Without the user's own staff number nobody is the user, even when CrewPKNr is set.
    if (!aCrew || Settings::User::PKNr.isEmpty())
        return false;
    return aCrew->PkNr == Settings::User::PKNr ||
           (!Settings::User::CrewPKNr.isEmpty() && aCrew->PkNr == Settings::User::CrewPKNr);
}

namespace {

QString Joined(const QList<TCrew*>& items, bool (TCrew::*test)() const)
{
    QStringList parts;
    for (const TCrew* c : items) {
        // The user is left out of these lists.
        if ((c->*test)() && !TCrewList::IsItMe(c))
            parts.append(c->Fkt + QLatin1Char(' ') + c->Name);
    }
    return parts.join(QLatin1Char(';'));
}

QString Last(const QList<TCrew*>& items, bool (TCrew::*test)() const)
{
    QString r;
    for (const TCrew* c : items) {
        // Each match overwrites the previous one, and the user is not excluded.
        if ((c->*test)())
            r = c->Fkt + QLatin1Char(' ') + c->Name;
    }
    return r;
}

}  // namespace

QString TCrewList::Cpt() const
{
    return Joined(FItems, &TCrew::isCPT);
}
QString TCrewList::SFO() const
{
    return Joined(FItems, &TCrew::isSFO);
}
QString TCrewList::FO() const
{
    return Joined(FItems, &TCrew::isFO);
}

QString TCrewList::SFOFO() const
{
    const QString s = SFO();
    // Has ignores an empty user name, so in that case SFO is returned unchanged.
    return Has(s, Settings::User::Name) ? QString() : s;
}

QString TCrewList::Purser() const
{
    return Last(FItems, &TCrew::isPurser);
}
QString TCrewList::FE() const
{
    return Last(FItems, &TCrew::isFE);
}
QString TCrewList::AC() const
{
    return Last(FItems, &TCrew::isAC);
}

QString TCrewList::All() const
{
    QStringList names;
    for (const TCrew* c : FItems)
        names.append(c->Name);
    return names.join(QStringLiteral(", "));
}
