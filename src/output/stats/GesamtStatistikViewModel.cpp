/*
 * Builds the figures of the statistics window for one period. InitWerte must run first: it empties
 * the maps and lays out the month buckets and the year buckets. Either Calc feeds each entry, in
 * logbook order, to AddEntry, which adds it to the month and year buckets, the destination and
 * registration maps and the night-stop counts. SummeDesZeitraums then sums the shown months into
 * bucket 0. MonatsTabelle, JahresWerte and the Werte lists only read what these steps filled.
 */
#include "GesamtStatistikViewModel.h"

#include "CommonMyDateUtils.h"
#include "CommonUtils.h"
#include "DutyType.h"
#include "Flugbuchitem.h"
#include "ModelEinsatzplan.h"
#include "ModelProfil.h"
#include "ModelSchicht.h"
#include "Seams.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

// A running month number, so month distances cross year ends: March 2019 gives 2019*12+2 = 24230
// and December 2018 gives 24227, a distance of 3.
int MonatsIndex(TDateTime aDate)
{
    return YearOf(aDate) * 12 + MonthOf(aDate) - 1;
}

// The day an entry counts on: whole-day duties their local start date, the
// others their UTC start date (actual times when there are any).
TDateTime EintragsTag(const TFlugbuchitem& aFlug)
{
    return aFlug.isGanzerTag() ? DateOf(aFlug.Aktuell()->LTStartdatum()) : DateOf(aFlug.Aktuell()->UTCStart());
}

// Blanks zero counts and zero times in the grid; StatZahl values are not passed through here.
QString Leer(const QString& aText)
{
    return aText == QLatin1String("0") || aText == QLatin1String("00:00") ? QString() : aText;
}

}  // namespace

QString StatMinuten(double aMinuten)
{
    // Rounds half to even before cutting to whole minutes: 90.5 gives 90 and 91.5 gives 92.
    return MinutesToHHMM(static_cast<int>(RoundHalfEven(aMinuten)));
}

QString StatZahl(double aWert)
{
    return FormatNumber(aWert, 2);
}

TGesamtStatistikViewModel::TGesamtStatistikViewModel(QObject* parent) : TViewModelBase(parent)
{
    // One bucket, so that FlugGesStat's front() has a bucket even before InitWerte.
    FFlugStListe.resize(1);
}

int TGesamtStatistikViewModel::StartJahr() const
{
    // With 51 year buckets, bucket 0 is this year minus 49, bucket 49 this year and bucket 50 next
    // year.
    return YearOf(tarv::Today()) - 49;
}

void TGesamtStatistikViewModel::InitWerte(TDateTime aVon, TDateTime aBis)
{
    FVon = DateOf(aVon);
    FBis = DateOf(aBis);
    FFluegeListe.clear();
    FKZListe.clear();
    FNSListe.clear();
    FFlugStListe.clear();
    FFlugJahrStListe.clear();
    // Calendar months from Von's month to Bis's month.
    FAnzmonat = std::max(1, MonatsIndex(FBis) - MonatsIndex(FVon) + 1);
    // Example: Von 15.03.2019 and Bis 10.05.2019 give FAnzmonat = 3. A Bis in an earlier month
    // than Von still gives 1.
    FAnzJahre = 50;

    // Bucket 0 is the whole period, buckets 1..FAnzmonat are the months, and one more is the month
    // after Bis. That last one takes the end-month share of entries that run past Bis's month, and
    // SummeDesZeitraums leaves it out.
    FFlugStListe.resize(static_cast<size_t>(FAnzmonat) + 2);
    // Date 0 reads as December 1899, so GetFlugStat's check on the front bucket matches no real
    // logbook date.
    FFlugStListe[0].SetDate(0);
    const TDateTime erster = StartOfTheMonth(FVon);
    for (int k = 1; k <= FAnzmonat + 1; ++k)
        FFlugStListe[static_cast<size_t>(k)].SetDate(IncMonth(erster, k - 1));

    FFlugJahrStListe.resize(static_cast<size_t>(FAnzJahre) + 1);
    for (int i = 0; i <= FAnzJahre; ++i) {
        TFlugStat& b = FFlugJahrStListe[static_cast<size_t>(i)];
        b.SetDate(EncodeDate(StartJahr() + i, 1, 1));
        // Set after SetDate, since SetDate takes the month from the date; Monat 0 makes it a year
        // bucket.
        b.Monat = 0;
    }
}

void TGesamtStatistikViewModel::Calc()
{
    // Each entry counted as it is read, under the profile of its planned start day.
    TEinsatzplan::JedenFlugVonBis(FVon, FBis,
                                  [this](TFlugbuchitem& flug, const TFlugbuchitem* vor) { AddEntry(flug, vor); });
    // Bucket 0 can only be summed once every month bucket is complete.
    SummeDesZeitraums();
}

void TGesamtStatistikViewModel::Calc(const QList<TFlugbuchitem*>& aEntries)
{
    // Restores the profile that was current when this method is left.
    TProfilRestorer profil;
    // Nothing here changes the current profile for good.
    TProfilAuswahl auswahl;
    const TFlugbuchitem* prev = nullptr;
    for (TFlugbuchitem* flug : aEntries) {
        // AddEntry needs the profile of the entry's planned start day to be selected before it
        // runs.
        auswahl.Select(flug->Plan()->UTCStartdatum());
        AddEntry(*flug, prev);
        prev = flug;
    }
    SummeDesZeitraums();
}

void TGesamtStatistikViewModel::AddEntry(TFlugbuchitem& aFlug, const TFlugbuchitem* aPrev)
{
    // Entries outside the period still reach the night-stop check and the month lookup below.
    const TDateTime tag = EintragsTag(aFlug);
    // The charts and the years count the entries of the period only.
    const bool imZeitraum = tag >= FVon && tag <= FBis;
    // Layover and deadhead entries don't count as flights to a destination or registration.
    if (imZeitraum && !aFlug.Layover && !aFlug.DH) {
        Zaehle(FFluegeListe, aFlug.Nach(), aFlug);
        Zaehle(FKZListe, aFlug.KZ, aFlug);
    }
    // A night stop happens when two flight entries follow each other in different shifts and the
    // second departs where the first landed. It is booked at that place on the first entry's shift
    // date.
    if (aPrev && aPrev->Typ == DutyType::Flug && aFlug.Typ == DutyType::Flug && !aFlug.isSameSchicht(aPrev) &&
        aFlug.Von() == aPrev->Nach())
        AddNightStop(aPrev->Nach(), aPrev->SchichtDatum());

    // The pay values once per entry, for all the buckets it goes into.
    std::optional<TFlugStat::TWerte> werte;
    // Werte runs at most once per entry, and only when some bucket takes the entry.
    auto add = [&](TFlugStat& b) {
        if (!werte)
            werte = TFlugStat::Werte(aFlug);
        b.AddFlugData(aFlug, *werte);
    };
    TFlugStat* m = GetFlugStat(tag);
    if (m)
        add(*m);
    // The year buckets take only entries of the period.
    TFlugStat* j = imZeitraum ? GetFlugJahrStat(tag) : nullptr;
    if (j)
        add(*j);
    // An entry crossing a month end also goes to its end month, unless both dates map to the same
    // bucket.
    if (aFlug.OverlapMonth()) {
        const TDateTime ende = DateOf(aFlug.Aktuell()->UTCEnde());
        if (TFlugStat* m2 = GetFlugStat(ende); m2 && m2 != m)
            add(*m2);
    }
    if (j && aFlug.OverlapYear()) {
        if (TFlugStat* j2 = GetFlugJahrStat(DateOf(aFlug.Aktuell()->UTCEnde())); j2 && j2 != j)
            add(*j2);
    }
}

void TGesamtStatistikViewModel::SummeDesZeitraums()
{
    // The whole period: the months shown (not the extra bucket after them).
    TFlugStat& ges = FFlugStListe.front();
    // Clear also resets the date to 0, which keeps bucket 0 from matching any entry.
    ges.Clear();
    for (int k = 1; k <= FAnzmonat; ++k)
        ges.AddValues(FFlugStListe[static_cast<size_t>(k)]);
}

void TGesamtStatistikViewModel::Zaehle(QMap<QString, TFluegeST>& aListe, const QString& aName,
                                       const TFlugbuchitem& aFlug)
{
    // QMap::operator[] inserts a zeroed record the first time a name is seen.
    TFluegeST& e = aListe[aName];
    e.Nach = aName;
    // A Gelandet below 2, including 0, counts as one flight. Otherwise every landing is a flight,
    // so Gelandet 3 adds 3 flights and 3 landings.
    e.Anz += aFlug.Gelandet < 2 ? 1 : aFlug.Gelandet;
    e.Ldg += aFlug.Gelandet;
}

void TGesamtStatistikViewModel::AddNightStop(const QString& aOrt, TDateTime aDatum)
{
    const int pos = GetMonatPos(aDatum);
    // Night stops outside the period's months are dropped.
    if (pos < 0)
        return;
    auto it = FNSListe.find(aOrt);
    if (it == FNSListe.end())
        it = FNSListe.insert(aOrt, TNsSt(FAnzmonat));
    it->SetOrt(pos, it->GetOrt(pos) + 1);
    it->SetOrt(0, it->GetOrt(0) + 1);
}

int TGesamtStatistikViewModel::GetMonatPos(TDateTime aDate) const
{
    // By calendar month, so the first month counts also when Von is not the 1st.
    const int k = MonatsIndex(aDate) - MonatsIndex(FVon) + 1;
    // Example: Von 15.03.2019 and a date of 02.05.2019 give k = 3. Dates before Von's month, and
    // months starting after Bis, give -1.
    if (k < 1 || StartOfTheMonth(aDate) > FBis)
        return -1;
    return std::min(k, FAnzmonat);
}

TFlugStat& TGesamtStatistikViewModel::GetFlugSt(int aIndex)
{
    if (aIndex < 0 || aIndex >= FlugStCount())
        throw std::out_of_range("month bucket index");
    return FFlugStListe[static_cast<size_t>(aIndex)];
}

TFlugStat& TGesamtStatistikViewModel::GetFlugJahrSt(int aIndex)
{
    if (aIndex < 0 || aIndex >= FlugJahrStCount())
        throw std::out_of_range("year bucket index");
    return FFlugJahrStListe[static_cast<size_t>(aIndex)];
}

// The buckets after the first lie month after month (year after year), as
// InitWerte lays them out: the one a date belongs to is found by counting from
// the first, and asked as before. Bucket 0 comes first in the list.
TFlugStat* TGesamtStatistikViewModel::GetFlugStat(TDateTime aDate)
{
    if (FFlugStListe.empty())
        return nullptr;
    // Bucket 0 is checked first, so it wins over any month bucket with the same month.
    if (FFlugStListe.front().isSameDate(aDate))
        return &FFlugStListe.front();
    if (FFlugStListe.size() < 2)
        return nullptr;
    // The index is the month distance to bucket 1. With bucket 1 in March 2019, a May 2019 date
    // gives k = 3.
    const qint64 k = 1 + qint64(MonatsIndex(aDate)) - MonatsIndex(FFlugStListe[1].Date());
    if (k < 1 || k >= qint64(FFlugStListe.size()))
        return nullptr;
    TFlugStat& b = FFlugStListe[size_t(k)];
    // The stored date confirms the computed slot before it is returned.
    return b.isSameDate(aDate) ? &b : nullptr;
}

TFlugStat* TGesamtStatistikViewModel::GetFlugJahrStat(TDateTime aDate)
{
    if (FFlugJahrStListe.empty())
        return nullptr;
    // The index is the year distance to bucket 0. With bucket 0 in 1976, 2019 gives index 43.
    const qint64 k = qint64(YearOf(aDate)) - YearOf(FFlugJahrStListe.front().Date());
    if (k < 0 || k >= qint64(FFlugJahrStListe.size()))
        return nullptr;
    TFlugStat& b = FFlugJahrStListe[size_t(k)];
    return b.isSameJahr(aDate) ? &b : nullptr;
}

QList<TFluegeST> TGesamtStatistikViewModel::Werte(const QMap<QString, TFluegeST>& aListe)
{
    QList<TFluegeST> result;
    // QMap iterates in key order, so the list comes out sorted by name; blank names are dropped.
    for (const TFluegeST& e : aListe)
        if (!e.Nach.trimmed().isEmpty())
            result << e;
    return result;
}

QList<TGesamtStatistikViewModel::TJahrWert> TGesamtStatistikViewModel::JahresWerte() const
{
    QList<TJahrWert> result;
    // Skips bucket 0 (this year minus 49) and bucket 50 (next year). Flugzeit is in minutes, so it
    // is divided by 60 for hours.
    for (int i = 1; i <= 49 && i < FlugJahrStCount(); ++i) {
        const TFlugStat& b = FFlugJahrStListe[static_cast<size_t>(i)];
        if (b.Flugzeit > 0)
            result << TJahrWert{b.Jahr, b.Flugzeit / 60, b.BZW68};
    }
    return result;
}

QList<QStringList> TGesamtStatistikViewModel::MonatsTabelle() const
{
    // Column 0 holds the captions, column 1 the whole period and columns 2..FAnzmonat+1 the
    // months. The extra bucket gets no column.
    const int cols = FAnzmonat + 2;
    QStringList leer;
    leer.resize(cols);
    // The 16 captions fill rows 0..RowErsterOrt-1; each night-stop place then gets one row below
    // them.
    QList<QStringList> rows(RowErsterOrt + FNSListe.size(), leer);
    rows[0][1] = QStringLiteral("Gesamt");
    const QStringList captions{QString(),
                               QStringLiteral("Flugzeit incl. SIM"),
                               QStringLiteral("PIC"),
                               QStringLiteral("Simulator"),
                               QStringLiteral("BZW"),
                               QStringLiteral("BZW68"),
                               QStringLiteral("Landungen"),
                               QStringLiteral("Flüge"),
                               QStringLiteral("davon DH"),
                               QStringLiteral("davon LVO"),
                               QStringLiteral("Ø Std/Flug"),
                               QStringLiteral("LSW"),
                               QString(),
                               QStringLiteral("verlorene Nächte"),
                               QString(),
                               QStringLiteral("Nightstop")};
    for (int r = 0; r < captions.size(); ++r)
        rows[r][0] = captions[r];
    auto fill = [&](int c, const TFlugStat& b) {
        rows[RowFlugzeit][c] = Leer(StatMinuten(b.Flugzeit));
        rows[RowPic][c] = Leer(StatMinuten(b.Pic));
        rows[RowSim][c] = Leer(StatMinuten(b.Simtime));
        rows[RowBZW][c] = StatZahl(b.BZW);
        rows[RowBZW68][c] = StatZahl(b.BZW68);
        rows[RowLandungen][c] = Leer(QString::number(b.Landung));
        rows[RowFluege][c] = Leer(QString::number(b.AnzFluege));
        rows[RowDH][c] = Leer(QString::number(b.DH));
        rows[RowLVO][c] = Leer(QString::number(b.LVO));
        // Durchschnitt is only asked for when there are flights, so the cell stays empty
        // otherwise.
        if (b.AnzFluege != 0)
            rows[RowSchnitt][c] = Leer(StatMinuten(b.Durchschnitt()));
        rows[RowLSW][c] = StatZahl(b.LZW);
        rows[RowNaechte][c] = Leer(QString::number(b.AnzNaechte));
    };
    for (int k = 1; k <= FAnzmonat; ++k) {
        const TFlugStat& b = FFlugStListe[static_cast<size_t>(k)];
        // The header is the short month name plus a two-digit year, such as month 3 of 2019
        // followed by "19".
        rows[0][k + 1] = ShortMonthName(b.Monat) + QStringLiteral("%1").arg(b.Jahr % 100, 2, 10, QLatin1Char('0'));
        fill(k + 1, b);
    }
    fill(1, FFlugStListe.front());
    int r = RowErsterOrt;
    // Places follow the map's key order.
    for (auto it = FNSListe.cbegin(); it != FNSListe.cend(); ++it, ++r) {
        rows[r][0] = it.key();
        // Slot k goes into column k+1, so slot 0, the place's total, falls under "Gesamt".
        for (int k = 0; k <= FAnzmonat && k < it->Count(); ++k)
            rows[r][k + 1] = Leer(QString::number(it->GetOrt(k)));
    }
    return rows;
}
