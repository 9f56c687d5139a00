#include "ProfileScope.h"

#include "ModelProfil.h"

namespace tarv::test {

ProfileScope::ProfileScope(const char* firma, const char* position)
{
    ProfilListe.Clear();
    TProfil e;
    e.Datum = EncodeDate(1990, 1, 1);
    e.Firma = QString::fromLatin1(firma);
    e.Position = QString::fromLatin1(position);
    e.Homebase = QStringLiteral("FRA");
    e.Muster = QStringLiteral("A320");
    ProfilListe.Add(e);
    SelectProfil(EncodeDate(2024, 1, 1));
}

ProfileScope::~ProfileScope()
{
    ProfilListe.Clear();
    RestoreAktProfil(TAktProfilState{});
}

}  // namespace tarv::test
