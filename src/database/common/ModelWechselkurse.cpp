/*
 * Reads and writes the exchange-rate tables. GetActualWuk joins an airport's country to its
 * currency, takes the newest month's rate and then builds the display texts. TWukList lists
 * currencies, fetches one by currency code, or returns a country's monthly series, and
 * StoreWukKurse upserts a batch of monthly rates in one transaction. Every read takes a fresh
 * query from CommQry and keeps nothing between calls.
 */
#include "ModelWechselkurse.h"

#include "CommonUtils.h"
#include "DMComm.h"
#include "DataAccess.h"
#include "Seams.h"

using namespace tarv::db;

namespace {

// Uses the data module's query factory when it exists; otherwise the query runs on the SQLite
// connection registered under TDatacom's connection name.
std::unique_ptr<TQuery> CommQry()
{
    if (Datacom)
        return Datacom->GetNewQry();
    return std::make_unique<TQuery>(SqliteConnection(QString::fromLatin1(TDatacom::ConnectionName)));
}

}  // namespace

std::unique_ptr<TWUK> TWUK::GetActualWuk(const QString& aIATA)
{
    auto w = std::make_unique<TWUK>();
    // The euro defaults dated today: Valid holds, but BuildTexts is never called here, so all
    // three texts stay empty.
    if (aIATA.isEmpty()) {
        w->FLastUpdate = tarv::Today();
        return w;
    }
    auto qry = CommQry();
    qry->Add(QStringLiteral("SELECT wuk.Monat, wuk.Jahr, wuk.Land, wuk.CoAlpha, wuk.waehrung, wuk.DEZ, wuk.InEuro,"));
    qry->Add(QStringLiteral("       Airports.country, Airports.AIRPkurz"));
    qry->Add(QStringLiteral("FROM  countrywukcode"));
    qry->Add(QStringLiteral("  INNER JOIN Airports ON (countrywukcode.country = Airports.country)"));
    qry->Add(QStringLiteral("  INNER JOIN wuk ON (countrywukcode.Numcode = wuk.NumCode)"));
    // The second condition picks, among the rows of the country's currency code, the one whose
    // Land matches the country's wuk name.
    qry->Add(QStringLiteral("WHERE (Airports.AIRPkurz = :pIATA) and (countrywukcode.landwuk = wuk.land)"));
    // Newest month first, since only the first row is read below.
    qry->Add(QStringLiteral("ORDER BY wuk.Jahr desc, wuk.Monat desc"));
    qry->ParamByName(QStringLiteral("pIATA"), aIATA);
    qry->Open();
    if (!qry->IsEmpty()) {
        w->inEuro = qry->AsFloat(QStringLiteral("InEuro"));
        w->Coalpha = qry->AsString(QStringLiteral("CoAlpha"));
        w->Waehrung = qry->AsString(QStringLiteral("Waehrung"));
        w->Land = qry->AsString(QStringLiteral("Land"));
        w->dez = 2;
        TDateTime d = 0;
        // The date is the first day of the row's month; an invalid year or month leaves
        // FLastUpdate at 0, which fails Valid, so the texts stay empty.
        if (TryEncodeDate(qry->AsInteger(QStringLiteral("Jahr")), qry->AsInteger(QStringLiteral("Monat")), 1, d))
            w->FLastUpdate = d;
    }
    // With no row found, the euro defaults with date 0 remain, and BuildTexts clears the texts.
    w->BuildTexts();
    return w;
}

double TWUK::ConvertInEuro(double aBetrag) const
{
    // A rate of 0 would divide by zero. Example: 150 units at 7.45 per euro give 150 / 7.45 =
    // 20.134, which rounds to 20.13.
    if (inEuro == 0)
        return aBetrag;
    return Round2Dec(aBetrag / inEuro);
}

double TWUK::ConvertInWaehrung(double aEuro) const
{
    // Example: 20 EUR at 7.45 per euro give 149.00.
    return Round2Dec(aEuro * inEuro);
}

bool TWUK::Valid() const
{
    return FLastUpdate > EncodeDate(2017, 1, 1);
}

void TWUK::BuildTexts()
{
    // For the euro, or for a rate with no date or an old one, all three texts are cleared, so no
    // conversion line is shown.
    if (Coalpha == QLatin1String("EUR") || !Valid()) {
        FWaehrText.clear();
        FInEuroText.clear();
        FInWaehrText.clear();
        return;
    }
    FWaehrText = Waehrung + QStringLiteral(" (") + Coalpha + QLatin1Char(')');
    FInEuroText = QStringLiteral("1 EUR = ") + FormatFixed(inEuro, 2) + QLatin1Char(' ') + FWaehrText;
    // a is the euro value of one unit, with a rate of 0 treated as 1. At 7.45, a is 0.134, giving
    // "1 <code> = 0.13 EUR". At 130, a is 0.0077, below 0.1, so the text is scaled to "100 <code>
    // = 0.77 EUR" and keeps its digits.
    const double a = inEuro == 0 ? 1.0 : 1.0 / inEuro;
    if (a >= 0.1)
        FInWaehrText =
            QStringLiteral("1 ") + Coalpha + QStringLiteral(" = ") + FormatFixed(a, 2) + QStringLiteral(" EUR");
    else
        FInWaehrText =
            QStringLiteral("100 ") + Coalpha + QStringLiteral(" = ") + FormatFixed(100 * a, 2) + QStringLiteral(" EUR");
}

TWUK* TWukList::NewItem()
{
    auto* w = new TWUK();
    // When Add reports failure, the new item is deleted here and nullptr is returned.
    if (!Add(w)) {
        delete w;
        return nullptr;
    }
    return w;
}

std::unique_ptr<TWUK> TWukList::GetWukFromCoAlpha(const QString& aCoAlpha) const
{
    auto qry = CommQry();
    qry->Add(QStringLiteral("SELECT * from wuk"));
    qry->Add(QStringLiteral("WHERE (CoAlpha = :pcoa)"));
    qry->Add(QStringLiteral("ORDER BY wuk.Jahr desc, wuk.Monat desc"));
    qry->ParamByName(QStringLiteral("pcoa"), aCoAlpha);
    qry->Open();
    // Only the first row, the newest month, is read. FLastUpdate stays 0, so Valid fails for this
    // item, and its texts are not built.
    if (qry->IsEmpty())
        return nullptr;
    auto w = std::make_unique<TWUK>();
    w->inEuro = qry->AsFloat(QStringLiteral("InEuro"));
    w->Coalpha = qry->AsString(QStringLiteral("CoAlpha"));
    w->Waehrung = qry->AsString(QStringLiteral("Waehrung"));
    w->Land = qry->AsString(QStringLiteral("Land"));
    w->dez = 2;
    return w;
}

void TWukList::LoadWukListe()
{
    auto qry = CommQry();
    // DISTINCT over the three columns gives one item per country and currency pair; each item
    // keeps the default rate of 1.
    qry->Add(QStringLiteral("SELECT DISTINCT Land, Waehrung, CoAlpha"));
    qry->Add(QStringLiteral("FROM wuk"));
    qry->Add(QStringLiteral("ORDER BY Land, Waehrung"));
    qry->Open();
    for (qry->First(); !qry->Eof(); qry->Next()) {
        auto* w = new TWUK();
        w->Land = qry->AsString(QStringLiteral("Land"));
        w->Waehrung = qry->AsString(QStringLiteral("Waehrung"));
        w->Coalpha = qry->AsString(QStringLiteral("CoAlpha"));
        Add(w);
    }
}

std::vector<TWukMonat> TWukList::LoadKurse(const QString& aLand)
{
    auto qry = CommQry();
    qry->Add(QStringLiteral("SELECT * from wuk"));
    qry->Add(QStringLiteral("where Land = :pLand"));
    qry->Add(QStringLiteral("ORDER BY Jahr, Monat"));
    qry->ParamByName(QStringLiteral("pLand"), aLand);
    qry->Open();
    std::vector<TWukMonat> result;
    for (qry->First(); !qry->Eof(); qry->Next()) {
        TWukMonat m;
        m.Jahr = qry->AsInteger(QStringLiteral("Jahr"));
        m.Monat = qry->AsInteger(QStringLiteral("Monat"));
        m.InEuro = qry->AsFloat(QStringLiteral("InEuro"));
        m.Waehrung = qry->AsString(QStringLiteral("Waehrung"));
        m.CoAlpha = qry->AsString(QStringLiteral("CoAlpha"));
        result.push_back(m);
    }
    return result;
}

void StoreWukKurse(const QSqlDatabase& aDb, const std::vector<TWukKurs>& aKurse)
{
    // All rows share one transaction; leaving by an exception skips Commit.
    TTransactionGuard transaction(aDb);
    for (const TWukKurs& k : aKurse) {
        try {
            // The key is CoAlpha, Jahr, Monat and Land, with Land cut to 40 characters so it
            // matches a stored row cut the same way. InDM divides by 1.95583 DM per euro: 7.45 per
            // euro gives 3.809 per DM.
            UpsertRow(aDb, QStringLiteral("wuk"),
                      {{QStringLiteral("CoAlpha"), k.CoAlpha},
                       {QStringLiteral("Jahr"), k.Jahr},
                       {QStringLiteral("Monat"), k.Monat},
                       {QStringLiteral("Land"), k.Land.left(40)}},
                      {{QStringLiteral("Numcode"), k.Numcode},
                       {QStringLiteral("Waehrung"), k.Waehrung},
                       {QStringLiteral("DEZ"), 0},
                       {QStringLiteral("InEuro"), k.InEuro},
                       {QStringLiteral("InDM"), k.InEuro / 1.95583}});
        } catch (const EDatabaseError& e) {
            // The new error names the currency, month, year and country, and keeps the database's
            // message.
            throw EDatabaseError(QStringLiteral("Kurs %1 %2/%3 (%4): %5")
                                     .arg(k.CoAlpha)
                                     .arg(k.Monat)
                                     .arg(k.Jahr)
                                     .arg(k.Land, e.Message()));
        }
    }
    transaction.Commit();
}
