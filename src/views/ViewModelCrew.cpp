/*
 * Builds the header texts and grid rows of the crew editor from a logbook entry, its crew list and
 * the following flight, and writes edited rows back through the crew database. The three pointers
 * are only borrowed, and each accessor checks its pointer, so a model made without a flight shows
 * placeholders and saves nothing. LoadCrew reads the crew list and also updates each member's
 * last-flown date. SaveCrew takes the grid rows in their displayed order and reuses the join and
 * leave places of the matching list members.
 */
#include "ViewModelCrew.h"

#include "CommonMyDateUtils.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DataCrew.h"
#include "Flugbuchitem.h"
#include "ModelCrewlist.h"
#include "Seams.h"

#include <cmath>

const QStringList TCrewViewModel::Funktionen = {QStringLiteral("CC"), QStringLiteral("CP"), QStringLiteral("SF"),
                                                QStringLiteral("FO"), QStringLiteral("P2"), QStringLiteral("P1"),
                                                QStringLiteral("FC"), QStringLiteral("FB"), QStringLiteral("AC")};

namespace {

// Whole years between two day counts, cut toward zero: 3652 days give 3652 / 365.25 = 9.998, so 9.
int Jahre(TDateTime von, TDateTime bis)
{
    return static_cast<int>(std::trunc((bis - von) / 365.25));
}

QString Hhnn(TDateTime t)
{
    return FormatDateOrEmpty(QStringLiteral("hh:nn"), t, TForceDate::Yes);
}

}  // namespace

TCrewViewModel::TCrewViewModel(TFlugbuchitem* aFlug, TCrewList* aCrews, TFlugbuchitem* aNachFlug, QObject* parent)
    : TViewModelBase(parent), FCrews(aCrews), FFlug(aFlug), FNachFlug(aNachFlug)
{
}

QString TCrewViewModel::StreckeText(const TFlugbuchitem* E)
{
    if (!E)
        return QStringLiteral("-");
    // Date, departure, both times and destination all come from the planned UTC times, so the line
    // does not change with the times actually flown.
    return FormatDateTime(QStringLiteral("dd.mmm.yy"), E->Plan()->UTCStartdatum()) + QLatin1Char(' ') + E->Von() +
           QLatin1Char(' ') + Hhnn(E->Plan()->UTCStartzeit()) + QStringLiteral(" - ") + Hhnn(E->Plan()->UTCEndzeit()) +
           QLatin1Char(' ') + E->Nach();
}

QString TCrewViewModel::FlugNr() const
{
    return FFlug ? FFlug->FlugNr() : QStringLiteral("-");
}

QString TCrewViewModel::AC() const
{
    if (!FFlug)
        return QStringLiteral("-");
    // AC is used only when Muster is empty.
    return FFlug->Muster.isEmpty() ? FFlug->AC : FFlug->Muster;
}

QString TCrewViewModel::Strecke() const
{
    // Unlike NextStrecke, a missing flight gives an empty text here, not "-".
    return FFlug ? StreckeText(FFlug) : QString();
}

QString TCrewViewModel::NextFlugNr() const
{
    return FNachFlug ? FNachFlug->FlugNr() : QStringLiteral("-");
}

QString TCrewViewModel::NextAC() const
{
    if (!FNachFlug)
        return QStringLiteral("-");
    return FNachFlug->Muster.isEmpty() ? FNachFlug->AC : FNachFlug->Muster;
}

QString TCrewViewModel::NextStrecke() const
{
    return StreckeText(FNachFlug);
}

QList<TCrewZeile> TCrewViewModel::LoadCrew()
{
    QList<TCrewZeile> rows;
    if (!FCrews)
        return rows;
    const TDateTime jetzt = tarv::Now();
    for (TCrew* M : *FCrews) {
        TCrewZeile z;
        z.PkNr = M->PkNr;
        z.Name = M->Name;
        z.Vorname = M->Vorname;
        z.Fkt = M->Fkt;
        z.Platz = M->Platz;
        z.Pos = QString::number(M->Position);
        // Service years and age are shown only when a birthday is stored; the start of service is
        // not checked. For example, 12 years of service at age 45 gives "12/45".
        if (M->Geburtstag != 0)
            z.DJAlter = QString::number(Jahre(M->Einstellung, jetzt)) + QLatin1Char('/') +
                        QString::number(Jahre(M->Geburtstag, jetzt));
        else
            z.DJAlter = QStringLiteral("-/-");
        if (M->Kommt)
            z.Kommt = M->Von.isEmpty() ? QStringLiteral("START") : M->Von;
        if (M->geht)
            z.Geht = M->Nach.isEmpty() ? QStringLiteral("ENDE") : M->Nach;
        // Writes into the crew list member itself, so the date stays on the list after the rows
        // are built.
        if (DataCrew && FFlug)
            M->LetztGeflogenam = DataCrew->LetztGeflogenAm(M->PkNr, FFlug->SchichtDatum());
        // The user's own row never shows a last-flown date; the staff number comparison ignores
        // case.
        if (M->PkNr.compare(Settings::User::PKNr, Qt::CaseInsensitive) != 0 && M->LetztGeflogenam > 0)
            z.Geflogen = FormatDateTime(QStringLiteral("dd.mm.yyyy"), M->LetztGeflogenam);
        rows.append(z);
    }
    return rows;
}

bool TCrewViewModel::FindName(const QString& aPkNr, QString& aVorname, QString& aName, QString& aFkt) const
{
    if (!DataCrew)
        return false;
    QString v, n, f;
    DataCrew->FindCrewNameByPkNr(aPkNr, v, n, f);
    // A staff number counts as unknown only when both names come back empty; an empty function
    // alone does not count.
    if (v.isEmpty() && n.isEmpty())
        return false;
    aVorname = v;
    aName = n;
    aFkt = f;
    return true;
}

void TCrewViewModel::SaveCrew(const QList<TCrewZeile>& aRows)
{
    if (!FFlug || !DataCrew)
        return;
    QList<TDataCrew::TFlugCrewEintrag> crew;
    QStringList ohnePkNr;
    for (int i = 0; i < aRows.size(); ++i) {
        const TCrewZeile& z = aRows.at(i);
        // Rows without a staff number are not stored; those that carry a name are collected for
        // the message after the save.
        if (z.PkNr.trimmed().isEmpty()) {
            const QString name = (z.Vorname.trimmed() + QLatin1Char(' ') + z.Name.trimmed()).trimmed();
            if (!name.isEmpty())
                ohnePkNr.append(name);
            continue;
        }
        TDataCrew::TFlugCrewEintrag m;
        m.PkNr = z.PkNr;
        m.Vorname = z.Vorname;
        m.Name = z.Name;
        m.Fkt = z.Fkt;
        // Position is the grid index plus one, counted over skipped rows as well: if the second of
        // three rows has no staff number, the others are stored as positions 1 and 3.
        m.Position = i + 1;
        m.Platz = z.Platz;
        if (FCrews) {
            // Join and leave places are not in the grid; they are copied from the list member with
            // the same staff number, and a member the list lacks gets none.
            if (const TCrew* c = FCrews->GetCrewPkNr(z.PkNr)) {
                m.Von = c->Von;
                m.Nach = c->Nach;
            }
        }
        crew.append(m);
    }
    // The route text a crew list left in the header row has no field here: it stays.
    DataCrew->SaveFlugcrew(FlugNr(), FFlug->Von(), FFlug->Plan()->UTCStartdatum(), AC(), crew, std::nullopt);
    // The message comes after the save, so it is shown only when SaveFlugcrew returned without
    // raising.
    if (!ohnePkNr.isEmpty())
        ShowInfo(QStringLiteral("Ohne PkNr nicht gespeichert: ") + ohnePkNr.join(QStringLiteral(", ")),
                 QStringLiteral("Crew"));
}
