/*
 * Runs the checks behind the start-page notices and builds their texts. Each Check function first
 * removes the notices of its own category, so a check that is switched off or finds nothing leaves
 * none behind. It then hands every finding to AddNotice. The texts come from static functions
 * (TerminText, Terminfindings, Landungsfindings, EinsatzFinding) that take today and their input
 * as parameters and only return findings. CheckEinsatz ends by running CheckRequestTermine.
 */
#include "Checks.h"

#include "CommonMyDateUtils.h"
#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "DMPriv.h"
#include "DataCrew.h"
#include "FDZRZ.h"
#include "FlugGes.h"
#include "Flugbuchitem.h"
#include "HinweisQueries.h"
#include "ModelBaseTime.h"
#include "ModelHinweis.h"
#include "ModelProfil.h"
#include "ModelUmlauf.h"
#include "Seams.h"

#include <QHash>
#include <QLoggingCategory>
#include <cmath>
#include <exception>
#include <map>

namespace {

// Copies the three texts of a finding into a new THinweis of category aCat and adds it through
// AddToList.
void AddNotice(THinweiscategorie aCat, const TCheckFinding& f)
{
    auto* h = new THinweis();
    h->SetCategorie(aCat);
    h->SetTitel(f.Titel);
    h->SetDetail(f.Detail);
    h->SetHint(f.Hint);
    h->AddToList();
}

// Indent tag of the notice HTML subset; x is where the following text starts.
QString Ind(int x)
{
    return QStringLiteral("<ind x=\"%1\">").arg(x);
}

QString Esc(const QString& s)
{
    return s.toHtmlEscaped();
}

QString HHMM(TDateTime t)
{
    return FormatDateTime(QStringLiteral("hh:nn"), t);
}

// Types outside 0 to 25 give an empty caption instead of indexing TypCaptions.
QString TypCaption(int aTyp)
{
    return aTyp >= 0 && aTyp < 26 ? TypCaptions[aTyp] : QString();
}

}  // namespace

QString TChecks::TerminText(TDateTime aDatum, TDateTime aHeute)
{
    // Both values are cut to whole days, so the time of day never decides the result.
    const TDateTime d = std::trunc(aDatum);
    const TDateTime heute = std::trunc(aHeute);
    if (d < 1)
        return QString();
    if (d < heute)
        return QStringLiteral(" ist abgelaufen");
    // Example: due on the 15th, today the 20th of the month before. One month back is the 15th of
    // that month, which lies before today, so the text says it runs out next month. If today were
    // the 10th of the month before, no text would be given.
    if (IncMonth(d, -1) < heute)
        return QStringLiteral(" läuft nächsten Monat ab");
    return QString();
}

std::vector<TCheckFinding> TChecks::Terminfindings(TDateTime aHeute)
{
    using namespace Settings::Termine;
    // Each entry pairs a due date from the settings with its title; both Linecheck dates are
    // checked, and each can give a notice, in this order.
    const std::pair<TDateTime, const char*> termine[] = {
        {LIC, "Lizenz"},    {REF, "Sim Refresher"}, {SIM, "Sim Check"},      {Medical, "Medical"},
        {EM1, "Emergency"}, {ZUP, "ZUP"},           {EHilfe, "Erste Hilfe"}, {CRM, "CRM"},
        {EMCRM, "EMCRM"},   {LC1, "Linecheck"},     {LC2, "Linecheck"},
    };
    std::vector<TCheckFinding> result;
    for (const auto& [datum, titel] : termine) {
        const QString text = TerminText(datum, aHeute);
        if (!text.isEmpty())
            result.push_back({QString::fromUtf8(titel), text, QString()});
    }
    return result;
}

void TChecks::CheckTermine()
{
    // Removed before the switch is read, so turning the setting off clears the old due-date
    // notices.
    LoescheHinweise(cat_Termine);
    if (!Settings::Einstell::Termine)
        return;
    for (const TCheckFinding& f : Terminfindings(tarv::Today()))
        AddNotice(cat_Termine, f);
}

std::vector<TCheckFinding> TChecks::Landungsfindings(const std::vector<TLandungRow>& aRows,
                                                     const TFindMuster& aFindMuster)
{
    // Accumulated per landing group and emitted in the order the groups are
    // first met, so a group whose types are not adjacent in the row order is
    // still one notice.
    std::vector<TFlugGes> groups;
    QHash<QString, size_t> index;
    TFlugGes a346;
    TFlugGes gesamt;
    for (const TLandungRow& row : aRows) {
        QString m = row.Muster;
        // A row without a type gets one from aFindMuster when that is given; otherwise the empty
        // type goes into GetLDGMuster.
        if (m.isEmpty() && aFindMuster)
            m = aFindMuster(row.Tag, row.KZ);
        const QString group = GetLDGMuster(m);
        auto it = index.find(group);
        if (it == index.end()) {
            TFlugGes g;
            g.Muster = group;
            g.LDGMuster = group;
            // The stored index is the size before push_back, which is the position of the group
            // about to be added.
            it = index.insert(group, groups.size());
            groups.push_back(g);
            // Gesamt gets its name, and so is emitted at all, only once a single-list group was
            // met; its landings are counted from every row regardless.
            if (IsEinzelLDGMuster(group))
                gesamt.Muster = QStringLiteral("Gesamt");
        }
        TFlugGes& g = groups[it.value()];
        // Each landing of the row counts once in its group and once in Gesamt. For the A346
        // statistic type it also counts in the A346 list.
        for (int i = 0; i < row.Gelandet; ++i) {
            if (GetStatMuster(m) == QLatin1String("A346")) {
                a346.Muster = QStringLiteral("A346");
                AddLDGDatum(a346, row.Tag);
            }
            AddLDGDatum(g, row.Tag);
            AddLDGDatum(gesamt, row.Tag);
        }
    }
    std::vector<TCheckFinding> result;
    auto ausgeben = [&result](const TFlugGes& x) {
        if (x.Muster.isEmpty())
            return;
        // Single-list types are judged by L90_1 and the others by L90_3. A list without a positive
        // date gives no notice. The detail is that date plus the type's GetLDGTage; the hint shows
        // L90_3/L90_2/L90_1.
        const TDateTime ref = IsEinzelLDGMuster(x.Muster) ? x.L90_1 : x.L90_3;
        if (ref <= 0)
            return;
        TCheckFinding f;
        f.Titel = Esc(x.Muster);
        f.Detail = DateToStr(ref + GetLDGTage(x.Muster));
        f.Hint = FormatDateOrEmpty(QStringLiteral("dd.mm.yyyy"), x.L90_3, TForceDate::No) + QLatin1Char('/') +
                 FormatDateOrEmpty(QStringLiteral("dd.mm.yyyy"), x.L90_2, TForceDate::No) + QLatin1Char('/') +
                 FormatDateOrEmpty(QStringLiteral("dd.mm.yyyy"), x.L90_1, TForceDate::No);
        result.push_back(f);
    };
    // Groups in first-met order, then A346, then Gesamt; ausgeben skips lists left without a name.
    for (const TFlugGes& g : groups)
        ausgeben(g);
    ausgeben(a346);
    ausgeben(gesamt);
    return result;
}

void TChecks::CheckLandungen()
{
    LoescheHinweise(cat_Landung);
    // Today's profile is selected before IsLHKabine is asked; when it answers true, no landing
    // notices are made.
    SelectProfil(tarv::Today());
    if (IsLHKabine())
        return;
    const TDateTime heute = std::trunc(tarv::Today());
    const auto rows = THinweisQueries::Landungen(heute - 121, heute);
    // Finds the type of a registration on a day through a temporary flight item of type 1 that
    // starts and ends that day. Today's profile is selected again after each lookup, as at the
    // start of the check.
    auto find = [](TDateTime aTag, const QString& aKZ) {
        TFlugbuchitem f;
        f.Typ = 1;
        f.KZ = aKZ;
        f.Plan()->SetUTCStart(aTag);
        f.Plan()->SetUTCEnde(aTag);
        const QString m = f.FindMuster();
        SelectProfil(tarv::Today());
        return m;
    };
    for (const TCheckFinding& f : Landungsfindings(rows, find))
        AddNotice(cat_Landung, f);
}

void TChecks::CheckTailsigns()
{
    LoescheHinweise(cat_Meldung);
    for (const QString& kz : THinweisQueries::TailsOhneMuster())
        AddNotice(cat_Meldung,
                  {QStringLiteral("Tailsign"), Esc(kz) + QStringLiteral(" ist keinem Muster zugeordnet"), QString()});
}

void TChecks::CheckGeburtstag()
{
    // A repeated check replaces the birthdays listed before.
    LoescheHinweise(cat_Geburtstag);
    if (!Settings::Einstell::Geburtstag || !DataPriv)
        return;
    const TDateTime heute = std::trunc(tarv::Today());
    auto add = [](TDateTime tag, const QString& titel) {
        if (DataPriv->IsGeburtstag(tag))
            AddNotice(cat_Geburtstag, {titel, Esc(DataPriv->GetGeburtstag(tag)), QString()});
    };
    // Yesterday and today are titled by name, the next seven days by their date; only days
    // DataPriv reports as birthdays give a notice.
    add(heute - 1, QStringLiteral("Gestern"));
    add(heute, QStringLiteral("Heute"));
    for (int i = 1; i <= 7; ++i)
        add(heute + i, DateToStr(heute + i));
}

bool TChecks::EinsatzFinding(TUmlObj* aUml, TBaseSchicht* aSchicht, TDateTime aHeute, TCheckFinding& aFinding)
{
    // A missing or empty shift gives no notice and leaves aFinding untouched.
    if (!aSchicht || aSchicht->Count() == 0)
        return false;
    const TDateTime heute = std::trunc(aHeute);
    const TDateTime start = DateOf(aSchicht->Datum()->LTStart());
    // The title compares the shift's local start day with today: "Heute", "Morgen", or else the
    // weekday and the date separated by an indent.
    if (start == heute)
        aFinding.Titel = QStringLiteral("Heute");
    else if (start == heute + 1)
        aFinding.Titel = QStringLiteral("Morgen");
    else
        aFinding.Titel =
            FormatDateTime(QStringLiteral("ddd"), start) + Ind(20) + FormatDateTime(QStringLiteral("dd.mm.yy"), start);

    QString d;
    TFlugbuchitem* first = aSchicht->FirstFlug();
    // The detail takes one of four forms: a layover with its nightstop in bold, the type caption
    // for a whole-day entry, the flight lines of a type 1 rotation, or the shift's UTC times in
    // grey followed by the type caption.
    if (aSchicht->Layover()) {
        d += Ind(80) + QStringLiteral("Layover <b>") + Esc(aSchicht->Nightstop()) + QStringLiteral("</b><br>");
    } else if (first->isGanzerTag()) {
        d += Ind(80) + TypCaption(aUml->Typ) + QStringLiteral("<br>");
    } else if (aUml->Typ == 1) {
        if (aSchicht == aUml->FirstSchicht()) {
            TMTVFDZRZ mtv;
            TLBAFDZRZ lba;
            CalcFDZRZForDate(aUml, &mtv, &lba, start);
            // Only the rotation's first shift gets a briefing line. The time comes from the MTV
            // calculation in local time. A check-in text on the first flight replaces it; that
            // text is read as UTC on the LBA briefing day and converted to local time.
            TDateTime brief = mtv.Briefing.LTStart();
            if (!first->CheckIn().isEmpty())
                brief = UTCTextToLT(first->CheckIn(), DateOf(lba.Briefing.UTCStart()));
            d += Ind(80) + QStringLiteral("Briefing: ") + HHMM(brief) + QStringLiteral(" LT<br>");
        }
        const QString nightstop = aSchicht->Nightstop();
        for (int i = 0; i < aSchicht->Count(); ++i) {
            TFlugbuchitem* e = aSchicht->GetFlug(i);
            const bool last = i == aSchicht->Count() - 1;
            QString nach = Esc(e->Nach());
            // The last flight's destination is bold when it is the shift's nightstop.
            if (last && !nightstop.isEmpty() && e->Nach() == nightstop)
                nach = QStringLiteral("<b>") + nach + QStringLiteral("</b>");
            // Columns: flight number at 80, departure at 125, UTC start and end at 150,
            // destination at 230, DH at 260.
            d += Ind(80) + Esc(e->FlugNr()) + Ind(125) + Esc(e->Von()) + Ind(150) + HHMM(e->Plan()->UTCStart()) +
                 QLatin1Char(' ') + HHMM(e->Plan()->UTCEnde()) + Ind(230) + nach;
            if (e->DH)
                d += Ind(260) + QStringLiteral("DH");
            d += QStringLiteral("<br>");
        }
    } else {
        d += Ind(80) + QStringLiteral("<font color=\"#808080\">") + HHMM(aSchicht->Datum()->UTCStart()) +
             QLatin1Char(' ') + HHMM(aSchicht->Datum()->UTCEnde()) + QStringLiteral("</font> ") +
             TypCaption(aUml->Typ) + QStringLiteral("<br>");
    }
    aFinding.Detail = d;
    return true;
}

void TChecks::CheckEinsatz()
{
    LoescheHinweise(cat_Einsatz);
    const TDateTime heute = std::trunc(tarv::Today());
    try {
        // A rotation that began before today and ends after the week is listed too.
        auto list = THinweisQueries::EinsaetzeUeberlappend(heute, heute + 6);
        if (DataCrew)
            DataCrew->PreloadCrewlisten(heute - 5, heute + 11, false);
        TProfilRestorer keep;
        for (TUmlObj* u : list->Items()) {
            auto* schichten = u->SchichtList();
            for (int i = 0; i < schichten->Count(); ++i) {
                TCheckFinding f;
                if (EinsatzFinding(u, schichten->Items().at(i), heute, f))
                    AddNotice(cat_Einsatz, f);
            }
        }
    } catch (const std::exception& e) {
        // The notices found so far stay; the request deadlines are still checked.
        qWarning("Einsatz-Hinweise: %s", e.what());
    }
    CheckRequestTermine();
}

void TChecks::CheckRequestTermine()
{
    LoescheHinweise(cat_Request);
    if (!Settings::Einstell::Request || !DataPriv)
        return;
    // Deadlines are asked for the month after the current one: the first day of this month plus
    // one month.
    const TDateTime m = IncMonth(StartOfTheMonth(std::trunc(tarv::Today())), 1);
    TRequestTermine t;
    // Without deadlines for that month no notice is made.
    if (!THinweisQueries::GetRequesttermine(m, t))
        return;
    const QString detail = QStringLiteral("<ind x=\"10\">Streichschluss <ind x=\"130\">") + Esc(t.Streichschlusstext) +
                           QStringLiteral("<br>") + QStringLiteral("<ind x=\"10\">Fixpunkt <ind x=\"130\">") +
                           FormatDateTime(QStringLiteral("dd.mm.yy"), t.Fixpunkt) + QStringLiteral("<br>") +
                           QStringLiteral("<ind x=\"10\">Requestschluss <ind x=\"130\">") +
                           FormatDateTime(QStringLiteral("dd.mm.yy"), t.Requestschluss) + QStringLiteral("<br>");
    AddNotice(cat_Request, {FormatDateTime(QStringLiteral("mmm yyyy"), t.ReqMonth), detail, QString()});
}
