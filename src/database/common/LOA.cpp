/*
 * Holds one airport's briefing page and moves it between page text and the common database.
 * LoadLOA fills it from an airport row in stages tracked by FLoad_Status, then reads runways with
 * their approaches and the alternates through the row's connection. Page parsing feeds AddRWY,
 * addApproach, AddCMin, addDMin and AddAlternate in reading order; they keep a current runway,
 * approach and alternate that later calls fill. Speichern writes the page back in one transaction
 * and marks the airport as having a briefing.
 */
#include "LOA.h"

#include "DMComm.h"
#include "DataAccess.h"
#include "InstallPoint.h"

#include <QVariant>
#include <algorithm>

using namespace tarv::db;

namespace {

// Text that is not a whole number after trimming counts as 0: " 12 " gives 12, "12 nm" gives 0.
int ToIntOrZero(const QString& aText)
{
    bool ok = false;
    const int v = aText.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// A no-break space counts as a blank, just like a plain space.
bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QChar(0x00A0);
}

// The block as stored: its first line loses the block's keyword (the line goes
// when nothing else is on it).
QString BlockText(QStringList aLines, const QString& aKeyword)
{
    // The keyword is matched on the trimmed line, and a matched line is stored trimmed; a first
    // line without the keyword is kept exactly as it was.
    if (!aLines.isEmpty()) {
        const QString first = aLines.first().trimmed();
        if (first.startsWith(aKeyword)) {
            const QString rest = first.mid(aKeyword.size()).trimmed();
            if (rest.isEmpty())
                aLines.removeFirst();
            else
                aLines.first() = rest;
        }
    }
    return aLines.join(QLatin1Char('\n'));
}

QStringList BlockLines(const QString& aText)
{
    // Empty text gives no lines rather than one empty line, and a trailing CR is cut, so text
    // stored with CR LF splits the same as text with LF.
    if (aText.isEmpty())
        return {};
    QStringList lines = aText.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

}  // namespace

// Each class string starts as ClassCount blanks, one position per class.
TLOA::TLOA()
    : fqualification(ClassCount, QLatin1Char(' ')),
      fPerformance(ClassCount, QLatin1Char(' ')),
      fHandling(ClassCount, QLatin1Char(' '))
{
}

TLOA::~TLOA() = default;

QString TLOA::GetAirType(int aIndex) const
{
    const QStringList types = fAirType.split(QLatin1Char(';'));
    // Indexes count from 1, and anything below 1 reads the first entry: for "A320;A330", 2 gives
    // "A330" and 3 gives an empty string.
    const int i = std::max(aIndex, 1) - 1;
    return i < types.size() ? types.at(i) : QString();
}

void TLOA::SetAirType(int aIndex, const QString& aValue)
{
    // An empty field starts with no entries rather than one empty entry, so setting index 1 adds
    // no leading ';'. Gaps are filled with empty entries: "A320" with "B747" set at 3 becomes
    // "A320;;B747".
    QStringList types = fAirType.isEmpty() ? QStringList() : fAirType.split(QLatin1Char(';'));
    const int i = std::max(aIndex, 1) - 1;
    while (types.size() <= i)
        types << QString();
    types[i] = aValue.trimmed();
    fAirType = types.join(QLatin1Char(';')).trimmed();
}

int TLOA::IndexofAirtype(const QString& aType) const
{
    if (fAirType.isEmpty())
        return -1;
    // Matches whole entries, case-sensitively, and answers the 1-based position.
    const int i = static_cast<int>(fAirType.split(QLatin1Char(';')).indexOf(aType));
    return i < 0 ? -1 : i + 1;
}

void TLOA::SetPresetAirType(const QString& aType)
{
    FPresetAirType = aType;
    // The index is taken from the types as they stand now; SetAirType does not update it.
    fpresetidx = IndexofAirtype(aType);
}

QString TLOA::ClassAt(const QString& aClasses, int aIndex)
{
    // Positions count from 1; a position outside the string gives an empty string.
    if (aIndex < 1 || aIndex > aClasses.size())
        return QString();
    return aClasses.mid(aIndex - 1, 1);
}

void TLOA::SetClass(QString& aClasses, int aIndex, const QString& aValue)
{
    // An empty value or an out-of-range index leaves the string unchanged; otherwise the position
    // gets the value's first non-blank character, or a blank when the value has none.
    if (aValue.isEmpty() || aIndex < 1 || aIndex >= aClasses.size())
        return;
    QChar letter = QLatin1Char(' ');
    for (QChar c : aValue)
        if (!IsBlank(c)) {
            letter = c;
            break;
        }
    aClasses[aIndex - 1] = letter;
}

TRWY* TLOA::FindRWY(const QString& aRwyID) const
{
    for (const auto& r : RWYs)
        if (r->ID == aRwyID)
            return r.get();
    return nullptr;
}

void TLOA::AddRWY(const QString& aRwy)
{
    // Empty text ends the current runway, so approaches that follow are dropped until the next
    // runway.
    if (aRwy.isEmpty()) {
        FAktRWY = nullptr;
        return;
    }
    static const QString lengthWord = QStringLiteral("Length");
    const qsizetype at = aRwy.indexOf(lengthWord);
    QString id = aRwy;
    int length = 0;
    // The ID is the text before "Length"; the length is the number right after it, up to the first
    // blank, or 0 when that is not a number.
    if (at >= 0) {
        id = aRwy.left(at);
        const QString rest = aRwy.mid(at + lengthWord.size());
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        length = ToIntOrZero(blank < 0 ? rest : rest.left(blank));
    }
    // A runway already listed becomes current again and keeps its length; only a new runway takes
    // the parsed length.
    FAktRWY = FindRWY(id);
    if (!FAktRWY) {
        auto rwy = std::make_unique<TRWY>();
        rwy->ID = id;
        rwy->length = length;
        FAktRWY = rwy.get();
        RWYs.push_back(std::move(rwy));
    }
}

void TLOA::addApproach(const QString& aApproach)
{
    // Without a current runway the approach is dropped; empty text ends the current approach, so
    // any minima that follow are ignored.
    if (!FAktRWY)
        return;
    if (aApproach.isEmpty()) {
        FAktRWY->AktApproach = nullptr;
        return;
    }
    // Every call adds an approach, even one of a type the runway already has.
    auto a = std::make_unique<TApproach>();
    a->Typ = aApproach.trimmed();
    FAktRWY->AktApproach = a.get();
    FAktRWY->Approaches.push_back(std::move(a));
}

void TLOA::AddCMin(const QString& aCMin)
{
    if (FAktRWY && FAktRWY->AktApproach)
        FAktRWY->AktApproach->CMin = aCMin;
}

void TLOA::addDMin(const QString& aDMin)
{
    if (FAktRWY && FAktRWY->AktApproach)
        FAktRWY->AktApproach->DMin = aDMin;
}

void TLOA::AddAlternate(const QString& aText, int aColumn)
{
    // Column 1 starts a new alternate. Columns 2, 4 and 5 fill the current one; any other column,
    // or any column before the first column 1, is ignored.
    if (aColumn == 1) {
        auto a = std::make_unique<TAlternate>();
        a->Lang = aText.trimmed();
        FAktAlternate = a.get();
        Alternates.push_back(std::move(a));
        return;
    }
    if (!FAktAlternate)
        return;
    switch (aColumn) {
        case 2:
            FAktAlternate->Kurz = aText.trimmed();
            break;
        case 4:
            FAktAlternate->Dist = ToIntOrZero(aText);
            break;
        case 5:
            FAktAlternate->TT = ToIntOrZero(aText);
            break;
        default:
            break;
    }
}

// ---- the common database ----------------------------------------------------

void TLOA::LoadLOA(const TQuery& aRow)
{
    // Stage 0 reads the page fields and stage 1 the runways and alternates; at stage 2 a further
    // call reads nothing, even for another row.
    if (FLoad_Status <= 0) {
        Lang = aRow.AsString(QStringLiteral("AIRPLang"));
        Kurz = aRow.AsString(QStringLiteral("AIRPKurz"));
        EmField = aRow.AsInteger(QStringLiteral("EMFieldNo"));
        Variation = aRow.AsString(QStringLiteral("Variation"));
        fAirType = aRow.AsString(QStringLiteral("Airtype"));
        // Class strings keep their length whatever an older row holds.
        fqualification = aRow.AsString(QStringLiteral("Qualifikation")).leftJustified(ClassCount, QLatin1Char(' '));
        fPerformance = aRow.AsString(QStringLiteral("Performance")).leftJustified(ClassCount, QLatin1Char(' '));
        fHandling = aRow.AsString(QStringLiteral("Handling")).leftJustified(ClassCount, QLatin1Char(' '));
        OPS = BlockLines(aRow.AsString(QStringLiteral("OPS")));
        ATC = BlockLines(aRow.AsString(QStringLiteral("ATC")));
        RST = BlockLines(aRow.AsString(QStringLiteral("RST")));
        cfr = BlockLines(aRow.AsString(QStringLiteral("CFR")));
        RMK = BlockLines(aRow.AsString(QStringLiteral("RMK")));
        Lat = aRow.AsFloat(QStringLiteral("Lat"));
        Lon = aRow.AsFloat(QStringLiteral("Lon"));
        Status = aRow.AsInteger(QStringLiteral("Status"));
        fName = aRow.AsString(QStringLiteral("Name"));
        FLoad_Status = 1;
    }
    if (FLoad_Status < 2) {
        LoadRunways(aRow.Connection());
        LoadAlternates(aRow.Connection());
        FLoad_Status = 2;
    }
}

void TLOA::LoadRunways(const QSqlDatabase& aDb)
{
    // Rows come sorted by runway, so each runway's approaches are consecutive. A new runway starts
    // whenever the ID changes and takes its length from its first row; rows with an empty ID
    // before any runway are skipped.
    RWYs.clear();
    FAktRWY = nullptr;
    TQuery q(aDb);
    q.Add(QStringLiteral("SELECT * FROM airprwy WHERE AIRPLang = :pDest ORDER BY RWY"));
    q.ParamByName(QStringLiteral("pDest"), Lang);
    q.Open();
    TRWY* rwy = nullptr;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString id = q.AsString(QStringLiteral("RWY"));
        if (!rwy || rwy->ID != id) {
            if (id.isEmpty() && !rwy)
                continue;
            auto r = std::make_unique<TRWY>();
            r->ID = id;
            r->length = q.AsInteger(QStringLiteral("Length"));
            rwy = r.get();
            RWYs.push_back(std::move(r));
        }
        auto a = std::make_unique<TApproach>();
        a->Typ = q.AsString(QStringLiteral("Apch"));
        a->CMin = q.AsString(QStringLiteral("C-IAL-Min"));
        a->DMin = q.AsString(QStringLiteral("D-IAL-Min"));
        rwy->Approaches.push_back(std::move(a));
    }
}

void TLOA::LoadAlternates(const QSqlDatabase& aDb)
{
    Alternates.clear();
    FAktAlternate = nullptr;
    TQuery q(aDb);
    // The inner join leaves out any alternate whose code has no airports row; the list is ordered
    // by distance.
    q.Add(QStringLiteral("SELECT airpalter.*, airports.Name, airports.AIRPKurz FROM airpalter"))
        .Add(QStringLiteral("INNER JOIN airports ON (airpalter.Alternate = airports.AIRPLang)"))
        .Add(QStringLiteral("WHERE airpalter.Dest = :pDest ORDER BY airpalter.Dist"));
    q.ParamByName(QStringLiteral("pDest"), Lang);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        auto a = std::make_unique<TAlternate>();
        a->Kurz = q.AsString(QStringLiteral("AIRPKurz"));
        a->Lang = q.AsString(QStringLiteral("Alternate"));
        a->Name = q.AsString(QStringLiteral("Name"));
        a->Dist = q.AsInteger(QStringLiteral("Dist"));
        a->TT = q.AsInteger(QStringLiteral("TT"));
        Alternates.push_back(std::move(a));
    }
}

void TLOA::Speichern()
{
    RequireInstalled(Datacom != nullptr, "Datacom");
    Speichern(Datacom->Connection());
}

void TLOA::Speichern(const QSqlDatabase& aDb)
{
    // A page without the long code is not saved.
    if (Lang.isEmpty())
        return;
    // Everything below is committed together, and only once Commit at the end is reached.
    TTransactionGuard transaction(aDb);
    const TFieldValues key{{QStringLiteral("AIRPLang"), Lang}};

    // A page without IATA code keeps the one stored for the airport.
    QString kurz = Kurz;
    if (kurz.isEmpty()) {
        TQuery q(aDb);
        q.Add(QStringLiteral("SELECT AIRPKurz FROM airports WHERE AIRPLang = :pLang AND AIRPKurz <> ''"));
        q.ParamByName(QStringLiteral("pLang"), Lang);
        q.Open();
        if (!q.IsEmpty())
            kurz = q.AsString(QStringLiteral("AIRPKurz"));
    }

    UpsertRow(aDb, QStringLiteral("loalh"), key,
              {{QStringLiteral("AIRPKurz"), kurz},
               {QStringLiteral("EMFieldNo"), EmField},
               {QStringLiteral("Variation"), Variation},
               {QStringLiteral("Airtype"), fAirType},
               {QStringLiteral("Qualifikation"), fqualification},
               {QStringLiteral("Performance"), fPerformance},
               {QStringLiteral("Handling"), fHandling},
               {QStringLiteral("OPS"), BlockText(OPS, QStringLiteral("OPS"))},
               {QStringLiteral("ATC"), BlockText(ATC, QStringLiteral("ATC"))},
               {QStringLiteral("RST"), BlockText(RST, QStringLiteral("RST"))},
               {QStringLiteral("CFR"), BlockText(cfr, QStringLiteral("CFR"))},
               {QStringLiteral("RMK"), BlockText(RMK, QStringLiteral("RMK"))}});

    // The page is the whole briefing: runways and alternates it no longer
    // names go.
    TQuery del(aDb);
    // The airport's runway rows are deleted first and the page's written afresh, keyed on airport,
    // runway and approach type; alternates follow the same pattern below.
    del.Add(QStringLiteral("DELETE FROM airprwy WHERE AIRPLang = :pDest"));
    del.ParamByName(QStringLiteral("pDest"), Lang);
    del.ExecSQL();
    for (const auto& rwy : RWYs)
        for (const auto& apch : rwy->Approaches)
            UpsertRow(aDb, QStringLiteral("airprwy"),
                      {{QStringLiteral("AIRPLang"), Lang},
                       {QStringLiteral("RWY"), rwy->ID},
                       {QStringLiteral("Apch"), apch->Typ}},
                      {{QStringLiteral("Length"), rwy->length},
                       {QStringLiteral("C-IAL-Min"), apch->CMin},
                       {QStringLiteral("D-IAL-Min"), apch->DMin}});

    del.Clear();
    del.Add(QStringLiteral("DELETE FROM airpalter WHERE Dest = :pDest"));
    del.ParamByName(QStringLiteral("pDest"), Lang);
    del.ExecSQL();
    for (const auto& alt : Alternates)
        UpsertRow(aDb, QStringLiteral("airpalter"),
                  {{QStringLiteral("Dest"), Lang}, {QStringLiteral("Alternate"), alt->Lang}},
                  {{QStringLiteral("Dist"), alt->Dist}, {QStringLiteral("TT"), alt->TT}});

    // Status 1 marks the airport as having a briefing. The IATA code is written only when one is
    // known, so an empty code never overwrites a stored one.
    TFieldValues airport{{QStringLiteral("Status"), 1}};
    if (!kurz.isEmpty())
        airport.prepend({QStringLiteral("AIRPKurz"), kurz});
    UpsertRow(aDb, QStringLiteral("airports"), key, airport);
    transaction.Commit();
}
