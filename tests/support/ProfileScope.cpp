/*
 * Replaces the profile history with one entry valid from 1990 and selects it for a 2024 date. The
 * destructor empties the list and restores the default current-profile state.
 */
#include "ProfileScope.h"

#include "ModelProfil.h"

namespace tarv::test {

ProfileScope::ProfileScope(const char* firma, const char* position, const char* muster)
{
    ProfilListe.Clear();
    TProfil e;
    e.Datum = EncodeDate(1990, 1, 1);
    e.Firma = QString::fromLatin1(firma);
    e.Position = QString::fromLatin1(position);
    e.Homebase = QStringLiteral("FRA");
    e.Muster = QString::fromLatin1(muster);
    ProfilListe.Add(e);
    // The selection date lies after the entry's 1990 date, so the single entry applies.
    SelectProfil(EncodeDate(2024, 1, 1));
}

ProfileScope::~ProfileScope()
{
    ProfilListe.Clear();
    RestoreAktProfil(TAktProfilState{});
}

}  // namespace tarv::test
