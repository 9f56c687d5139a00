/*
 * Decides which members of an imported crew may be stored. CrewMitgliedMangel returns a member's
 * first fault: control characters, then the staff number, then the name, so each refused member
 * yields one cause. SpeicherbareMitglieder walks the list once, keeps the acceptable members with
 * their place from 1, and appends the causes of the others.
 */
#include "ImpCrewPruefen.h"

#include "ImpFlug.h"

#include <algorithm>

namespace {

bool HatBuchstaben(const QString& aText)
{
    return std::any_of(aText.cbegin(), aText.cend(), [](QChar c) { return c.isLetter(); });
}

// After trimming, at least one character must remain, and only letters, digits and blanks pass:
// "12 345" passes, "12-345" or "O'Neil" fails.
bool IstPersonalnummer(const QString& aText)
{
    const QString nr = aText.trimmed();
    return !nr.isEmpty() &&
           std::all_of(nr.cbegin(), nr.cend(), [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char(' '); });
}

}  // namespace

QString CrewMitgliedMangel(const TImpCrewName& aMitglied)
{
    for (const QString* t : {&aMitglied.id, &aMitglied.Name, &aMitglied.VorName, &aMitglied.Fkt, &aMitglied.Duty,
                             &aMitglied.Von, &aMitglied.Nach, &aMitglied.Lang, &aMitglied.Platz, &aMitglied.Typ})
        if (HatSteuerzeichen(*t))
            return QStringLiteral("mit Steuerzeichen");
    // An id made up from the names (a printout without staff numbers) is no
    // staff number: a hyphen or an apostrophe of the names stays in it.
    if (!aMitglied.IdAusNamen && !IstPersonalnummer(aMitglied.id))
        return QStringLiteral("ohne lesbare Personalnummer");
    // A letter in either name is enough; a member whose two names are both empty or hold no letter
    // is refused.
    if (!HatBuchstaben(aMitglied.Name) && !HatBuchstaben(aMitglied.VorName))
        return QStringLiteral("ohne lesbaren Namen");
    return QString();
}

QString CrewKopfMangel(const TImpCrew& aCrew)
{
    for (const QString& t : {aCrew.FlugNr(), aCrew.Von(), aCrew.Nach(), aCrew.KopfVon, aCrew.KopfNach})
        if (HatSteuerzeichen(t))
            return QStringLiteral("mit Steuerzeichen");
    return QString();
}

QString OhneLesbaresMitglied()
{
    return QStringLiteral("ohne lesbares Crewmitglied");
}

std::vector<std::pair<const TImpCrewName*, int>> SpeicherbareMitglieder(const TImpCrew& aCrew,
                                                                        QStringList& aUebersprungen)
{
    std::vector<std::pair<const TImpCrewName*, int>> mitglieder;
    int position = 0;
    for (const auto& m : aCrew.CrewName) {
        // The position is counted before the check, so a refused member still uses up its place:
        // with members A, B (refused) and C, the result is A at 1 and C at 3.
        ++position;
        const QString mangel = CrewMitgliedMangel(*m);
        if (mangel.isEmpty())
            mitglieder.emplace_back(m.get(), position);
        else
            aUebersprungen << mangel;
    }
    return mitglieder;
}
