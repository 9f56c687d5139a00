/*
 * Read-only lookups for hints, each on a fresh query. The queries run against the personal
 * database, apart from the tail lookup, which uses the common one. Rows are copied into plain
 * results. Request deadlines are a per-month parameter text: GetRequesttermine fetches it by month
 * and ParseRequesttermine splits it into dates.
 */
#include "HinweisQueries.h"

#include "CommonMyDateUtils.h"
#include "DMComm.h"
#include "DMPriv.h"
#include "ModelUmlauf.h"
#include "UmlaufStoreSql.h"

#include <cmath>

using namespace tarv::db;

std::vector<TLandungRow> THinweisQueries::Landungen(TDateTime aVon, TDateTime aBis)
{
    auto qry = RequireDataPriv().GetNewQry();
    qry->Add(QStringLiteral("select tag, muster, KZ, gelandet from flugdat"));
    // Rows without landings are skipped, and both bounds are inclusive whole days, so landings on
    // aBis itself count.
    qry->Add(QStringLiteral("where (tag >=:pstart) and (tag <=:pende) and (gelandet > 0)"));
    qry->Add(QStringLiteral("order by muster, tag"));
    qry->ParamByName(QStringLiteral("pstart"), RangeDay(std::trunc(aVon)));
    qry->ParamByName(QStringLiteral("pende"), RangeDay(std::trunc(aBis)));
    qry->Open();
    std::vector<TLandungRow> rows;
    for (qry->First(); !qry->Eof(); qry->Next()) {
        TLandungRow r;
        r.Tag = qry->AsDate(QStringLiteral("tag"));
        r.Muster = qry->AsString(QStringLiteral("muster"));
        r.KZ = qry->AsString(QStringLiteral("KZ"));
        r.Gelandet = qry->AsInteger(QStringLiteral("gelandet"));
        rows.push_back(r);
    }
    return rows;
}

std::unique_ptr<TUmlaufList> THinweisQueries::EinsaetzeUeberlappend(TDateTime aVon, TDateTime aBis)
{
    auto qry = RequireDataPriv().GetNewQry();
    qry->Add(QStringLiteral("SELECT * FROM flugbuch"));
    // Found through the index on the end day: few duties end after the period's
    // start, nearly all begin before its end. The unary plus keeps the start day's
    // index out of the plan and selects and orders exactly as the bare column
    // (the day texts are never numbers, so no affinity changes a comparison).
    qry->Add(QStringLiteral("WHERE (+Startdatum < :Enddatum1) AND (Enddatum >= :Startdatum1)"));
    qry->Add(QStringLiteral("ORDER BY +Startdatum, Startzeit, Enddatum"));
    qry->ParamByName(QStringLiteral("Startdatum1"), RangeDay(std::trunc(aVon)));
    qry->ParamByName(QStringLiteral("Enddatum1"), RangeDay(std::trunc(aBis) + 1));
    qry->Open();
    auto list = std::make_unique<TUmlaufList>();
    for (qry->First(); !qry->Eof(); qry->Next())
        list->Add(new TUmlObj(ReadUmlaufRow(*qry), 2));
    return list;
}

QStringList THinweisQueries::TailsOhneMuster()
{
    QStringList result;
    // Without the common database the result is an empty list, not an error.
    if (!Datacom)
        return result;
    auto qry = Datacom->GetNewQry();
    qry->Add(QStringLiteral("select Tailsign from aircraft where type = :ptype"));
    // An empty type marks a tail that has no type assigned.
    qry->ParamByName(QStringLiteral("ptype"), QString(QLatin1String("")));
    qry->Open();
    for (qry->First(); !qry->Eof(); qry->Next())
        result << qry->AsString(QStringLiteral("Tailsign"));
    return result;
}

bool THinweisQueries::FindCrewByPkNr(const QString& aPkNr, TCrewMaster& aCrew)
{
    // Reset first so that a miss returns false with an empty crew; PkNr itself is never copied
    // into aCrew.
    aCrew = TCrewMaster();
    auto qry = RequireDataPriv().GetNewQry();
    qry->Add(QStringLiteral("SELECT PkNr, Name, Vorname, Fkt FROM crew"));
    qry->Add(QStringLiteral("WHERE PkNr=:pPkNr"));
    // The parameter is upper-cased, so a lower-case input finds a row stored with an upper-case
    // number.
    qry->ParamByName(QStringLiteral("pPkNr"), aPkNr.toUpper());
    qry->Open();
    qry->First();
    if (qry->Eof())
        return false;
    aCrew.Name = qry->AsString(QStringLiteral("Name"));
    aCrew.Vorname = qry->AsString(QStringLiteral("Vorname"));
    aCrew.Fkt = qry->AsString(QStringLiteral("Fkt"));
    return true;
}

TRequestTermine THinweisQueries::ParseRequesttermine(TDateTime aMonth, const QString& aValue)
{
    TRequestTermine t;
    t.ReqMonth = aMonth;
    // The text alternates key and value, separated by tabs.
    const QStringList parts = aValue.split(QLatin1Char('\t'));
    auto dateOf = [](const QString& v) {
        // Only the first space-separated word is read as a date, so any trailing text is ignored;
        // text that does not parse gives 0.
        const QString first = v.trimmed().section(QLatin1Char(' '), 0, 0);
        TDateTime d = 0;
        return TryStrToDate(first, d) ? d : TDateTime(0);
    };
    // The condition i + 1 < size drops a trailing key that has no value. Unknown keys are skipped,
    // and a repeated key keeps its last value.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString& key = parts[i];
        const QString& value = parts[i + 1];
        if (key == QLatin1String("REQUESTSCHLUSS")) {
            t.Requestschluss = dateOf(value);
        } else if (key == QLatin1String("STREICHSCHLUSS")) {
            // The full text is kept alongside the parsed date, so any words after the date
            // survive.
            t.Streichschlusstext = value;
            t.Streichschluss = dateOf(value);
        } else if (key == QLatin1String("FIXPUNKT")) {
            t.Fixpunkt = dateOf(value);
        }
    }
    return t;
}

bool THinweisQueries::GetRequesttermine(TDateTime aDate, TRequestTermine& aTermine)
{
    aTermine = TRequestTermine();
    const TDateTime m = StartOfTheMonth(DateOf(aDate));
    QString value;
    // The key is the day number of the month's first day, so every date in a month reads the same
    // entry. When it is missing, the result is false and aTermine stays empty.
    if (!RequireDataPriv().GetParamValue(QStringLiteral("Requesttermine"),
                                         QString::number(static_cast<qint64>(std::trunc(m))), value))
        return false;
    aTermine = ParseRequesttermine(m, value);
    return true;
}
