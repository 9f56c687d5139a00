/*
 * Static helpers behind the profile page. They colour expiry dates, normalise staff numbers, read
 * typed dates and apply career changes. Uebernehmen and LoescheKarriere change the career list and
 * write the settings. They also record the change date in GAktuell and call the rebuild function
 * the page installed. When the position involved is CPT, they ask the PIC question first.
 */
#include "ViewModelProfil.h"

#include "CommonMyDateUtils.h"
#include "CommonRebuild.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DMPriv.h"
#include "HinweisQueries.h"
#include "ModelAktuell.h"
#include "ModelProfil.h"
#include "Seams.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// Empty until the page installs it. Rebuild then does nothing.
TProfilViewModel::TRebuild& RebuildFn()
{
    static TProfilViewModel::TRebuild fn;
    return fn;
}

void Rebuild()
{
    if (RebuildFn())
        RebuildFn()();
}

}  // namespace

TTerminFarbe TProfilViewModel::TerminFarbe(TDateTime aDatum, TDateTime aHeute)
{
    // The time of day is cut off, so only whole days are compared.
    const TDateTime d = std::trunc(aDatum);
    const TDateTime heute = std::trunc(aHeute);
    // Values below 1, such as the 0 of an empty field, count as no date.
    if (d < 1)
        return TTerminFarbe::Leer;
    if (d < heute)
        return TTerminFarbe::Abgelaufen;
    // An expiry 10 days ahead is Bald, because today already lies past the date one month before
    // it. One 40 days ahead is Normal.
    if (heute > IncMonth(d, -1))
        return TTerminFarbe::Bald;
    return TTerminFarbe::Normal;
}

QString TProfilViewModel::NormPkNr(const QString& aPkNr)
{
    if (aPkNr.trimmed().isEmpty())
        return QString();
    // "12345" becomes "0012345". Longer numbers are not cut.
    return aPkNr.rightJustified(7, QLatin1Char('0')).toUpper();
}

bool TProfilViewModel::TerminLesen(const QString& aText, TDateTime& aDatum)
{
    QString t = aText;
    t.remove(QLatin1Char(' '));
    // With blanks removed, an empty text or the bare mask of dots counts as an empty field: 0 and
    // true.
    if (t.count(QLatin1Char('.')) == t.size()) {
        aDatum = 0;
        return true;
    }
    // Only the whole mask is a date: a year typed half is none yet.
    static const QRegularExpression ganz(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d\\d\\d$"));
    TDateTime d = 0;
    // Both checks must pass. The 31st of a 30-day month matches the pattern but fails the
    // conversion.
    if (!ganz.match(t).hasMatch() || !TryStrToDate(t, d))
        return false;
    aDatum = d;
    return true;
}

void TProfilViewModel::PkNrVerlassen()
{
    // The normalised number is written back into the setting, even when no crew matches.
    Settings::User::PKNr = NormPkNr(Settings::User::PKNr);
    // No lookup without a number or an open database.
    if (Settings::User::PKNr.isEmpty() || !DataPriv)
        return;
    TCrewMaster crew;
    if (THinweisQueries::FindCrewByPkNr(Settings::User::PKNr, crew)) {
        Settings::User::Vorname = crew.Vorname;
        Settings::User::Name = crew.Name;
    }
}

void TProfilViewModel::SetRebuild(TRebuild aRebuild)
{
    RebuildFn() = std::move(aRebuild);
}

void TProfilViewModel::Uebernehmen(TKarriereTeil aTeil, TDateTime aDatum)
{
    TProfil p;
    p.Datum = std::trunc(aDatum);
    switch (aTeil) {
        case TKarriereTeil::Firma:
            p.Firma = AktFirma;
            p.Homebase = AktHomebase;
            p.ApplyFirmaFrom();
            break;
        case TKarriereTeil::Position:
            p.Position = AktPosition;
            p.ApplyPositionFrom();
            break;
        case TKarriereTeil::Muster:
            p.Muster = AktMuster;
            p.ApplyMusterFrom();
            break;
    }
    // The entry's day becomes the change date, so the rebuild starts there.
    GAktuell().SetLastModified(p.Datum);
    SaveSettings();
    FlagCondorAlt();
    // The question concerns the position in force from the new entry's date on;
    // registering the entry selected the profile that was valid there before it.
    SelectProfil(p.Datum);
    // After SelectProfil(p.Datum), AktPosition is the position in force from the new entry's date.
    if (AktPosition == QLatin1String("CPT") &&
        AskYesNo(QStringLiteral("Soll die PIC-Zeit automatisch nachgetragen werden?"), QStringLiteral("PIC-Zeit")))
        PICPruefen();
    Rebuild();
    // Afterwards today's profile is selected again.
    SelectProfil(tarv::Today());
}

bool TProfilViewModel::LoescheKarriere(const QString& aKey)
{
    const int i = ProfilListe.IndexOf(aKey);
    // For an unknown key nothing is changed.
    if (i < 0)
        return false;
    // Date and position are read before the entry goes: the list frees it.
    const TDateTime datum = ProfilListe.Items(i)->Datum;
    const QString position = ProfilListe.Items(i)->Position;
    // The answer is taken now, but PIC times are deleted only after the entry is gone and the
    // settings are written.
    const bool picLoeschen = position == QLatin1String("CPT") &&
                             AskYesNo(QStringLiteral("PIC-Zeiten automatisch löschen?"), QStringLiteral("PIC-Zeiten"));
    ProfilListe.Remove(aKey);
    FlagCondorAlt();
    SelectProfil(tarv::Today());
    // Written at once, as an entry taken over is: the logbook is rebuilt by it.
    SaveSettings();
    if (picLoeschen)
        PICLoeschen(datum);
    // The removed entry's date becomes the change date, so the rebuild starts from it.
    GAktuell().SetLastModified(datum);
    Rebuild();
    return true;
}
