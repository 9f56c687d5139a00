/*
 * Builds the logbook printout from the period's stored rows. LoadFlugList reads the rows and
 * Collect keeps the selected ones in FFlugList while summing Periode and the running Laufend.
 * TFlugbuchSpalten::Of places the columns from the options. Run drives the preview engine: its
 * layout callback sets the lines per page, and its paint callback DrawPage draws the header, the
 * rows (adding each to Seite) and the foot. Crew names come through Crewliste, either from FCrews
 * or from FCrewsVorab, which Run starts and ends. FFlugList and FZeilen must be set before any
 * page is painted.
 */
#include "FlugbuchDruck.h"

#include "CommonMyDateUtils.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DMPriv.h"
#include "DataAccess.h"
#include "DataCrew.h"
#include "DutyType.h"
#include "Flugbuchitem.h"
#include "FlugdatVortrag.h"
#include "ModelBaseTime.h"
#include "ModelCrewlist.h"
#include "ModelProfil.h"
#include "MyPreview.h"
#include "MyPreviewCanvas.h"
#include "Seams.h"
#include "SqliteReader.h"

#include <cmath>

namespace {

constexpr int ZeileHoehe = 500;  // pitch of the table's rows
constexpr int ErsteZeile = 1700;
constexpr int TitelY = 1200;
constexpr int ObertitelY = 800;

// "hh:nn" of minutes, also for 0.
QString HHNN(qint64 aMinutes)
{
    // Under 100 hours (0 to 5999 minutes) the text always has exactly two hour digits: 125 gives
    // "02:05".
    if (aMinutes >= 0 && aMinutes < 100 * 60) {
        // Every row has a few of these: written digit by digit.
        const int h = static_cast<int>(aMinutes / 60);
        const int n = static_cast<int>(aMinutes % 60);
        const char16_t text[] = {char16_t(u'0' + h / 10), char16_t(u'0' + h % 10), u':', char16_t(u'0' + n / 10),
                                 char16_t(u'0' + n % 10)};
        return QString(reinterpret_cast<const QChar*>(text), 5);
    }
    // From 100 hours on, the hours take as many digits as needed: 6000 minutes gives "100:00".
    return QStringLiteral("%1:%2")
        .arg(aMinutes / 60, 2, 10, QLatin1Char('0'))
        .arg(aMinutes % 60, 2, 10, QLatin1Char('0'));
}

// The time of day as FormatDateTime writes it with "hh:nn".
QString Uhrzeit(TDateTime aZeit)
{
    int h = 0, n = 0, sec = 0, ms = 0;
    DecodeTime(aZeit, h, n, sec, ms);
    // Seconds are dropped, not rounded: 06:59:59 prints as "06:59".
    return HHNN(h * 60 + n);
}

QString Zahl(double aValue)
{
    return QString::number(RoundHalfEven(aValue));
}

}  // namespace

// With the default options (no Plan, Ist, BZW, landings and PIC, no crew or comment), AC is 5700
// and IstAb/IstAn are 6700/7700. Nach is 8700 and Flugzeit 9700, then BZW 11200, Landung 12700,
// PIC 14200, U 15700 and LinieEnde 16700.
TFlugbuchSpalten TFlugbuchSpalten::Of(const TFlugbuchDruckOptionen& o)
{
    TFlugbuchSpalten s;
    if (o.Plan) {
        s.PlanAb = 5700;
        s.PlanAn = 6700;
        s.PlanNach = 7700;
    }
    // The planned columns take 5700 to 7700, so everything from A/C on starts at 8500 instead of
    // 5700.
    const int p = o.Plan ? 8500 : 5700;
    s.AC = p;
    if (o.Ist) {
        s.IstAb = p + 1000;
        s.IstAn = p + 2000;
    }
    const int n = o.Ist ? p + 3000 : p + 1000;
    // With planned times the destination is already in PlanNach, so the separate Nach column is
    // left out.
    if (!o.Plan)
        s.Nach = n;
    // Without Plan, Flugzeit sits 1000 past the Nach column; with Plan there is no Nach, so it
    // takes n directly.
    s.Flugzeit = o.Plan ? n : n + 1000;
    int x = s.Flugzeit;
    if (o.BZW)
        x = s.BZW = x + 1500;
    if (o.Landungen)
        x = s.Landung = x + 1500;
    if (o.PIC)
        x = s.PIC = x + 1500;
    s.U = x + 1500;
    if (o.CrewSelected())
        s.Crew = s.U;
    if (o.Bemerkung)
        s.BemerkungTitel = o.CrewSelected() ? s.U + 2000 : s.U;
    // With the comment column the title rule runs to a fixed 20000; otherwise it ends 1000 past
    // the last label position.
    const int last = o.Bemerkung ? 19000 : (o.CrewSelected() ? s.U + 2000 : s.U);
    s.LinieEnde = last + 1000;
    return s;
}

void TFlugbuchSummen::Add(const TFlugbuchitem& f, bool aBZW)
{
    Landungen += f.Gelandet;
    if (f.LVO)
        LVO += 1;
    if (aBZW)
        BZW += f.BZW68();
    // Only the time of day of Flugzeit() is summed as minutes, so a duration is taken modulo one
    // day.
    Minuten += MinutenDesTages(f.Flugzeit());
    PIC += f.PIC;
}

TFlugbuchDruck::TFlugbuchDruck()
{
    // Prefers the crew read in the background when one was started; otherwise it looks the flight
    // key up in FCrews. An entry with no crew gives nullptr.
    Crewliste = [this](const TFlugbuchitem& f) -> const TCrewList* {
        if (FCrewsVorab)
            return FCrewsVorab->Crew(TDataCrew::FlightKeyOf(f));
        const auto it = FCrews.constFind(TDataCrew::FlightKeyOf(f));
        return it == FCrews.cend() ? nullptr : it->get();
    };
}

TFlugbuchDruck::~TFlugbuchDruck() = default;

bool TFlugbuchDruck::IsSelected(const TFlugbuchitem& f) const
{
    // Flights follow the Flug box, simulator entries the Sim box, and every other type the Rest
    // box.
    const bool typOk = f.Typ == DutyType::Flug ? Optionen.Flug : f.Typ == DutyType::Sim ? Optionen.Sim : Optionen.Rest;
    if (!typOk)
        return false;
    if (f.DH && !Optionen.DH)
        return false;
    if (f.FlugNr().startsWith(QLatin1String("SB")))
        return false;
    // A layover needs Rest even when its type's own box is ticked, so a layover flight is dropped
    // without Rest.
    if (f.Layover && !Optionen.Rest)
        return false;
    return true;
}

bool TFlugbuchDruck::Zaehlt(const TFlugbuchitem& f)
{
    return !f.DH;
}

TFlugbuchVortrag TFlugbuchDruck::Vortrag(TDataPriv& aPriv) const
{
    // Two days of margin: a row's entry lies on its stored day or the day before.
    const TDateTime von = DateOf(Vondate);
    const TDateTime bis = DateOf(Bisdate);
    TFlugbuchVortrag v;
    // qMin keeps the lower bound below Bisdate even when the dates are swapped.
    v.AbTag = tarv::db::RangeDay(qMin(von, bis) - 2);
    v.BisTag = tarv::db::RangeDay(bis + 2);
    TFlugdatAuswahl auswahl;
    auswahl.Flug = Optionen.Flug;
    auswahl.Sim = Optionen.Sim;
    auswahl.Rest = Optionen.Rest;
    auswahl.DH = Optionen.DH;
    auswahl.LHorLCAG = IsLHorLCAG();
    TFlugdatVortrag summen = FlugdatVortrag(aPriv.Connection(), v.AbTag, v.BisTag, auswahl);
    // The carried sums are copied into the double fields of TFlugbuchSummen.
    v.Summen.Minuten = double(summen.Minuten);
    v.Summen.Landungen = double(summen.Landungen);
    v.Summen.LVO = double(summen.LVO);
    v.Summen.PIC = double(summen.PIC);
    v.Einzeln = std::move(summen.Einzeln);
    return v;
}

void TFlugbuchDruck::LoadFlugList(TDataPriv& aPriv)
{
    // The period's rows (and those the sum left out) are read straight from
    // SQLite, by day and leg as they were stored.
    const TFlugbuchVortrag v = Vortrag(aPriv);
    // AND binds tighter than OR, so this reads the day range plus, when named, the extra rowids.
    QString sql = QStringLiteral("select * from flugdat\nwhere Tag >= :ab and Tag <= :bis");
    // The placeholder :einzeln exists only when rows are named, so the bind below is guarded by
    // the same test.
    if (!v.Einzeln.empty())
        sql += QStringLiteral(" or rowid in (select value from json_each(:einzeln))");
    tarv::db::TSqliteReader qry(aPriv.Connection(), sql + QStringLiteral("\norder by tag,leg"));
    qry.Bind(QStringLiteral("ab"), v.AbTag);
    qry.Bind(QStringLiteral("bis"), v.BisTag);
    if (!v.Einzeln.empty()) {
        QStringList ids;
        for (qint64 id : v.Einzeln)
            ids << QString::number(id);
        // The rowids go in as one JSON array text such as "[12,57]", which json_each splits into
        // rows.
        qry.Bind(QStringLiteral("einzeln"), QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']'));
    }
    std::vector<std::unique_ptr<TFlugbuchitem>> alle;
    for (qry.Open(); !qry.Eof(); qry.Next())
        alle.push_back(aPriv.ReadFlug(qry));
    Collect(std::move(alle), v.Summen);
}

void TFlugbuchDruck::Collect(std::vector<std::unique_ptr<TFlugbuchitem>> aAlle, const TFlugbuchSummen& aVortrag)
{
    Periode = TFlugbuchSummen();
    Laufend = TFlugbuchSummen();
    // The running totals start from the settings' start values, with hours turned into minutes,
    // plus the carried sums.
    Laufend.Minuten = Settings::Start::Flugstd * 60 + aVortrag.Minuten;
    Laufend.PIC = Settings::Start::PIC * 60 + aVortrag.PIC;
    Laufend.Landungen = Settings::Start::Landungen + aVortrag.Landungen;
    Laufend.LVO = Settings::Start::LVO + aVortrag.LVO;
    FFlugList.clear();
    const TDateTime von = DateOf(Vondate);
    const TDateTime bis = DateOf(Bisdate);
    for (auto& f : aAlle) {
        if (!IsSelected(*f))
            continue;
        const TDateTime tag = DateOf(f->Plan()->UTCStartdatum());
        // Rows read from the two days after Bisdate add nothing and are not printed.
        if (tag > bis)
            continue;
        // The running total takes the entry before the period check, so margin days before Vondate
        // count toward it without being printed. It takes no BZW.
        if (Zaehlt(*f))
            Laufend.Add(*f, false);
        if (tag < von)
            continue;
        if (Zaehlt(*f))
            Periode.Add(*f);
        // Deadheads are printed but counted in none of the sums.
        FFlugList.push_back(std::move(f));
    }
}

std::function<bool(const QString&)> TFlugbuchDruck::CrewRollen() const
{
    // Only the names of the chosen roles are printed: the other members are not kept.
    const TFlugbuchDruckOptionen o = Optionen;
    // Captures a copy of the options, not this, so later changes to Optionen do not reach a read
    // already started. A TCrew carrying only the role is built to reuse its role tests.
    return [o](const QString& aFkt) {
        TCrew c;
        c.Fkt = aFkt;
        return (o.CPT && c.isCPT()) || (o.SFO && c.isSFO()) || (o.FO && c.isFO()) || (o.PU && c.isPurser());
    };
}

bool TFlugbuchDruck::CrewsVergessen()
{
    // Both crew sources are dropped first, so a run never shows crews of an earlier period or role
    // choice.
    FCrewsVorab.reset();
    FCrews.clear();
    return Optionen.CrewSelected() && DataCrew;
}

void TFlugbuchDruck::LoadCrews()
{
    if (CrewsVergessen())
        FCrews = DataCrew->CrewNamen(DateOf(Vondate), DateOf(Bisdate) + 1, CrewRollen());
}

void TFlugbuchDruck::StartCrews()
{
    if (CrewsVergessen())
        FCrewsVorab = DataCrew->CrewNamenVorab(DateOf(Vondate), DateOf(Bisdate) + 1, CrewRollen());
}

void TFlugbuchDruck::SetZeilen(int aPageHeight)
{
    // A page 25000 high gives 25000 / 500 - 7 = 43 lines; a height under 4000 still gives 1.
    FZeilen = qMax(aPageHeight / ZeileHoehe - 7, 1);
}

void TFlugbuchDruck::Run(TMyPreview& p)
{
    // The crews are read on a thread of their own while the entries are read
    // and the pages drawn; it has ended when the run returns, also on a failure.
    StartCrews();
    // Ends the background crew read on every exit from Run, normal or by exception, before the
    // object's state is used again.
    struct TEnde {
        TFlugbuchDruck& Druck;
        ~TEnde()
        {
            if (Druck.FCrewsVorab)
                Druck.FCrewsVorab->Beenden();
        }
    } ende{*this};
    // LoadFlugList runs after StartCrews, so the entries are read while the crews are still being
    // read.
    LoadFlugList(RequireDataPriv());
    p.SetMaseinheit(TMasEinheit::umCentimeter);
    p.SetOnPaint([this](TMyPreviewCanvas& c, int page) { DrawPage(c, page); });
    // The lines per page follow the paper of each run, also the one chosen in
    // the print dialog.
    p.SetOnLayout([this](int, int aHeight) {
        SetZeilen(aHeight);
        return PageCount();
    });
    try {
        p.SetPreviewMode(true);
        // Pages are printed only when BeginDoc returns true.
        if (p.BeginDoc())
            p.Print();
        p.EndDoc();
        // Without Vorschau a second pass runs in print mode after the preview has ended.
        if (!Optionen.Vorschau) {
            p.SetPreviewMode(false);
            if (p.BeginDoc()) {
                p.Print();
                p.EndDoc();
            }
        }
    } catch (...) {
        // Closes the document on a failure before passing the exception on.
        p.EndDoc();
        throw;
    }
}

QString TFlugbuchDruck::FlugText(const TFlugbuchitem& f)
{
    switch (f.Typ) {
        case DutyType::Flug:
        case DutyType::Sim:
            return f.FlugNr();
        case DutyType::Urlaub:
            return QStringLiteral("Urlaub");
        case DutyType::Emergency:
            return QStringLiteral("Emergency");
        case DutyType::Dienstlich:
            return QStringLiteral("DP");
        case DutyType::Off:
            return QStringLiteral("OFF");
        case DutyType::Teilzeit:
            return QStringLiteral("Teilzeit");
        case DutyType::Medical:
            return QStringLiteral("Medical");
        case DutyType::Krank:
            return QStringLiteral("Krank");
        case DutyType::UnbezUrlaub:
            return QStringLiteral("Unbez.Urlaub");
        case DutyType::Ortstag:
            return QStringLiteral("frei");
        default:
            return QString();
    }
}

QString TFlugbuchDruck::BZWText(double aBZW)
{
    // A hair above the cut, so that 1.23 held as 1.2299999 stays 1.23.
    return FormatFixed(std::trunc(aBZW * 100 + 1e-7) / 100, 2);
}

void TFlugbuchDruck::DrawPage(TMyPreviewCanvas& c, int aPage)
{
    const TFlugbuchSpalten s = TFlugbuchSpalten::Of(Optionen);
    // Seite is reset on each paint, so the foot shows only this page's rows whatever order the
    // pages are painted in.
    Seite = TFlugbuchSummen();
    DrawHeader(c, aPage, s);
    c.SetFontHeight(10);
    c.SetBold(false);
    // Page 2 with 43 lines draws entries 43 to 85; the last page stops at the end of the list.
    const int first = (aPage - 1) * FZeilen;
    const int last = qMin(first + FZeilen, static_cast<int>(FFlugList.size()));
    // -1 matches no day, so the first row of every page prints its date in bold, as does the first
    // row of each new day.
    TDateTime prevTag = -1;
    for (int i = first; i < last; ++i) {
        const TFlugbuchitem& f = *FFlugList[i];
        const TDateTime tag = DateOf(f.Plan()->UTCStartdatum());
        DrawRow(c, f, ErsteZeile + ZeileHoehe * (i - first), tag != prevTag, s);
        prevTag = tag;
        // Seite is filled before DrawFoot, which prints it.
        if (Zaehlt(f))
            Seite.Add(f);
    }
    DrawFoot(c, aPage, s);
}

void TFlugbuchDruck::DrawHeader(TMyPreviewCanvas& c, int aPage, const TFlugbuchSpalten& s)
{
    c.SetBold(true);
    c.SetFontHeight(14);
    c.TextOut(700, 100,
              QStringLiteral("Flugbuch vom ") + DateToStr(Vondate) + QStringLiteral(" - ") + DateToStr(Bisdate));
    c.TextOut(9000, 100, QStringLiteral("Seite %1 - %2").arg(aPage).arg(PageCount()));
    c.SetFontHeight(10);
    c.writeRight(QStringLiteral("Stand : ") + DateToStr(tarv::Today()) + QLatin1Char(' ') + TimeToStr(tarv::Now()));

    c.TextOut(s.Datum, TitelY, QStringLiteral("Datum"));
    c.TextOut(s.Flugnr, TitelY, QStringLiteral("Flugnr"));
    c.TextOut(s.Von, TitelY, QStringLiteral("Von"));
    // Every optional title is drawn only when Of gave its column a position.
    if (s.PlanAb >= 0) {
        c.TextOut(s.PlanAb, ObertitelY, QStringLiteral("Plan"));
        c.TextOut(s.PlanAb, TitelY, QStringLiteral("Ab"));
        c.TextOut(s.PlanAn, TitelY, QStringLiteral("An"));
        c.TextOut(s.PlanNach, TitelY, QStringLiteral("Nach"));
    }
    c.TextOut(s.AC, TitelY, QStringLiteral("A/C"));
    if (s.IstAb >= 0) {
        c.TextOut(s.IstAb, ObertitelY, QStringLiteral("Ist"));
        c.TextOut(s.IstAb, TitelY, QStringLiteral("Ab"));
        c.TextOut(s.IstAn, TitelY, QStringLiteral("An"));
    }
    if (s.Nach >= 0)
        c.TextOut(s.Nach, TitelY, QStringLiteral("Nach"));
    c.TextOut(s.Flugzeit, TitelY, QStringLiteral("Flugzeit"));
    if (s.BZW >= 0)
        c.TextOut(s.BZW, TitelY, QStringLiteral("BZW"));
    if (s.Landung >= 0)
        c.TextOut(s.Landung, TitelY, QStringLiteral("Landung"));
    if (s.PIC >= 0)
        c.TextOut(s.PIC, TitelY, QStringLiteral("PIC"));
    if (s.Crew >= 0)
        c.TextOut(s.Crew, TitelY, QStringLiteral("Crew"));
    if (s.BemerkungTitel >= 0)
        c.TextOut(s.BemerkungTitel, TitelY, QStringLiteral("Bemerkung"));
    c.Line(700, 1600, s.LinieEnde, 1600);
}

void TFlugbuchDruck::DrawRow(TMyPreviewCanvas& c, const TFlugbuchitem& f, int y, bool aBold, const TFlugbuchSpalten& s)
{
    c.SetBold(aBold);
    c.TextOut(s.Datum, y, DateToStr(f.Plan()->UTCStartdatum()));
    c.SetBold(false);
    if (f.DH)
        c.writeText(0, y, 1, QStringLiteral("DH"), s.DHEnde);
    c.TextOut(s.Flugnr, y, FlugText(f));
    c.TextOut(s.Von, y, f.Von());
    if (s.PlanAb >= 0) {
        c.TextOut(s.PlanAb, y, Uhrzeit(f.Plan()->UTCStart()));
        c.TextOut(s.PlanAn, y, Uhrzeit(f.Plan()->UTCEnde()));
        c.TextOut(s.PlanNach, y, f.Nach());
    }
    c.TextOut(s.AC, y, f.KZ);
    if (s.IstAb >= 0) {
        // 00:00 is a time only when the entry has an actual date.
        const bool hatIst = f.Ist()->UTCStartdatum() > 0;
        auto zeit = [hatIst](TDateTime t) { return hatIst || MinutenDesTages(t) != 0 ? Uhrzeit(t) : QString(); };
        c.TextOut(s.IstAb, y, f.OhneStartzeit() ? QString() : zeit(f.Ist()->UTCStart()));
        c.TextOut(s.IstAn, y, f.OhneLandezeit() ? QString() : zeit(f.Ist()->UTCEnde()));
    }
    if (s.Nach >= 0)
        c.TextOut(s.Nach, y, f.Nach());
    if (f.Flugzeit() > 0)
        c.TextOut(s.Flugzeit, y, HHNN(MinutenDesTages(f.Flugzeit())));
    if (s.BZW >= 0 && f.BZW68() > 0)
        c.TextOut(s.BZW, y, BZWText(f.BZW68()));
    if (s.Landung >= 0) {
        if (f.LVO)
            c.TextOut(s.Landung, y, QStringLiteral("LVO"));
        // The landing count always stands after the width of "LVO ", so counts line up whether or
        // not LVO is printed.
        if (f.Gelandet > 0)
            c.TextOut(s.Landung + c.TextWidth(QStringLiteral("LVO ")), y, QString::number(f.Gelandet));
    }
    if (s.PIC >= 0 && f.PIC > 0)
        c.TextOut(s.PIC, y, MinutesToHHMM(f.PIC));
    int bemerkungX = s.U;
    if (s.Crew >= 0) {
        // With a crew column the comment defaults to 2000 past U, which is also where it stays
        // when no crew or no name is found.
        bemerkungX = s.U + 2000;
        const TCrewList* crew = Crewliste ? Crewliste(f) : nullptr;
        if (crew) {
            QStringList namen;
            if (Optionen.CPT)
                namen << crew->Cpt();
            if (Optionen.SFO)
                namen << crew->SFO();
            if (Optionen.FO)
                namen << crew->FO();
            if (Optionen.PU)
                namen << crew->Purser();
            // A name is measured only where something follows it: the next
            // name, or the comment after the last.
            namen.removeAll(QString());
            // Each later name starts after the width of the previous name and a comma gap.
            int x = s.U;
            for (qsizetype i = 0; i < namen.size(); ++i) {
                const QString& name = namen.at(i);
                c.TextOut(x, y, name);
                if (i + 1 < namen.size())
                    x += c.TextWidth(name + QStringLiteral(", "));
                else if (Optionen.Bemerkung)
                    bemerkungX = x + c.TextWidth(name) + 2000;
            }
        }
    }
    if (Optionen.Bemerkung)
        c.TextOut(bemerkungX, y, f.OnlyBemerkung());
}

void TFlugbuchDruck::WriteSums(TMyPreviewCanvas& c, const TFlugbuchSummen& sum, int y, int aPicX, bool aBZW,
                               const TFlugbuchSpalten& s)
{
    // The sums are rounded to whole minutes before printing; zero sums stay blank.
    const qint64 minuten = RoundHalfEven(sum.Minuten);
    if (minuten > 0)
        c.TextOut(s.Flugzeit, y, MinutesToHHMM(static_cast<int>(minuten)));
    if (aBZW && s.BZW >= 0 && sum.BZW > 0)
        c.TextOut(s.BZW, y, FormatFixed(sum.BZW, 2));
    if (s.Landung >= 0) {
        if (sum.LVO > 0)
            c.TextOut(s.Landung, y, Zahl(sum.LVO));
        // The landing count stands 500 right of the LVO count.
        if (sum.Landungen > 0)
            c.TextOut(s.Landung + 500, y, Zahl(sum.Landungen));
    }
    const qint64 pic = RoundHalfEven(sum.PIC);
    if (s.PIC >= 0 && pic > 0)
        c.TextOut(aPicX, y, MinutesToHHMM(static_cast<int>(pic)));
}

void TFlugbuchDruck::DrawFoot(TMyPreviewCanvas& c, int aPage, const TFlugbuchSpalten& s)
{
    c.SetFontHeight(10);
    c.SetBold(false);
    const int maxY = c.twipMaxY;
    const int maxX = c.twipMaxX;
    c.Line(700, maxY - 2000, maxX - 700, maxY - 2000);
    const int oben = maxY - 1600;
    const int unten = maxY - 1100;
    // Pages before the last show their own page sums. The last page shows the period and running
    // totals instead of its page sums, with PIC shifted 500 right.
    if (aPage != PageCount()) {
        WriteSums(c, Seite, oben, s.PIC, true, s);
        c.TextOut(s.U + 2000, oben, QStringLiteral("Seite-Gesamt"));
    } else {
        WriteSums(c, Periode, oben, s.PIC + 500, true, s);
        c.TextOut(s.U, oben, QStringLiteral("Gesamt"));
        // aBZW is false because the running totals never collect BZW.
        WriteSums(c, Laufend, unten, s.PIC + 500, false, s);
        c.TextOut(s.U, unten, QStringLiteral("Total"));
    }
}
