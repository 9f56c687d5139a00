#include "ModelSpesen.h"

#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DMComm.h"
#include "DMPriv.h"
#include "DataAccess.h"
#include "DbSavepoint.h"
#include "DutyType.h"
#include "LogCategories.h"
#include "ModelExceptions.h"
#include "ModelProfil.h"
#include "ModelUmlauf.h"
#include "Spesensatz.h"
#include "UmlaufStoreSql.h"

#include <sqlite3.h>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

using namespace tarv::db;

namespace {

// Older rows hold "Y" and "N" in the boolean columns.
const QString AutoTrue = QStringLiteral("((Auto = 1) or (Auto = 'Y'))");

}  // namespace

// ---- item ----------------------------------------------------------------------------

void TKontoItem::Assign(const TKontoItem* Source)
{
    if (!Source)
        throw Exception(QStringLiteral("Zuweisung an TKontoItem nicht möglich"));
    Datum = Source->Datum;
    Lauf = Source->Lauf;
    Numcode = Source->Numcode;
    Text = Source->Text;
    Detail = Source->Detail;
    CoAlpha = Source->CoAlpha;
    Waehrung = Source->Waehrung;
    Land = Source->Land;
    fBetrag = Source->fBetrag;
    BetragEuro = Source->BetragEuro;
    Abgleich = Source->Abgleich;
    AbgleichEuro = Source->AbgleichEuro;
    inEuro = Source->inEuro;
    row = Source->row;
}

std::unique_ptr<TKontoItem> ReadKontoItem(const TQuery& ds)
{
    auto k = std::make_unique<TKontoItem>();
    k->Datum = ds.AsDate(QStringLiteral("Datum"));
    k->Lauf = ds.AsInteger(QStringLiteral("Lauf"));
    k->Text = ds.AsString(QStringLiteral("Text"));
    k->Detail = ds.AsString(QStringLiteral("Detail"));
    k->Auto = ds.AsBoolean(QStringLiteral("Auto"));
    k->Waehrung = ds.AsString(QStringLiteral("Waehrung"));
    k->CoAlpha = ds.AsString(QStringLiteral("CoAlpha"));
    k->fBetrag = ds.AsFloat(QStringLiteral("Betrag"));
    k->BetragEuro = ds.AsFloat(QStringLiteral("BetragEuro"));
    k->Abgleich = ds.AsBoolean(QStringLiteral("Abgleich"));
    k->AbgleichEuro = ds.AsFloat(QStringLiteral("AbgleichEuro"));
    if (k->BetragEuro >= 0)
        k->haben = k->BetragEuro;
    else
        k->Soll = k->BetragEuro;
    if (k->BetragEuro != 0)
        k->inEuro = std::fabs(k->fBetrag / k->BetragEuro);
    return k;
}

// ---- list ----------------------------------------------------------------------------

void TKontoList::LoadKontoList()
{
    auto qry = RequireDataPriv().GetNewQry();
    qry->Add(QStringLiteral("select * from kontoeuro"));
    qry->Add(QStringLiteral("order by Datum"));
    qry->Open();
    Clear();
    for (qry->First(); !qry->Eof(); qry->Next())
        AddKontoItem(ReadKontoItem(*qry).release());
    Calc();
}

void TKontoList::AddKontoItem(TKontoItem* aKontoItem)
{
    if (!aKontoItem)
        throw ENilParamException(QStringLiteral("Spesen nicht zugewiesen"));
    if (Contains(aKontoItem))
        throw EDuplicateCrewException(QStringLiteral("Spesen in Liste schon vorhanden"));
    if (aKontoItem->BetragEuro != 0)
        aKontoItem->inEuro = std::fabs(aKontoItem->fBetrag / aKontoItem->BetragEuro);
    Add(aKontoItem);
}

TKontoItem* TKontoList::AddNewKontoItem()
{
    auto* k = new TKontoItem();
    AddKontoItem(k);
    return k;
}

void TKontoList::Calc()
{
    double g = 0;
    double a = 0;
    for (TKontoItem* k : FItems) {
        g = Round2Dec(Round2Dec(k->BetragEuro) + Round2Dec(g));
        k->GesamtEuro = g;
        a = Round2Dec(a + k->AbgleichEuro);
        k->AbgleichGesamtEuro = a;
    }
}

bool TKontoList::Delete(TKontoItem* aKontoItem)
{
    if (!aKontoItem)
        return false;
    auto qry = RequireDataPriv().GetNewQry();
    qry->Add(QStringLiteral("Delete from KontoEuro"));
    qry->Add(QStringLiteral("Where Lauf =:pLauf"));
    qry->ParamByName(QStringLiteral("pLauf"), aKontoItem->Lauf);
    qry->ExecSQL();
    Remove(aKontoItem);
    return true;
}

bool TKontoList::SpeicherKontoItem(TKontoItem* aKontoItem)
{
    if (!aKontoItem)
        return false;
    try {
        TDataPriv& priv = RequireDataPriv();
        auto qry = priv.GetNewQry();
        // The running number alone is the row: an item moved to another day
        // stays the same row instead of being booked a second time.
        qry->Add(QStringLiteral("Select * from kontoeuro"));
        qry->Add(QStringLiteral("where (Lauf = :pLauf)"));
        qry->ParamByName(QStringLiteral("pLauf"), aKontoItem->Lauf);
        qry->Open();
        const TFieldValues values{{QStringLiteral("Auto"), BoolValue(aKontoItem->Auto)},
                                  {QStringLiteral("Abgleich"), BoolValue(aKontoItem->Abgleich)},
                                  {QStringLiteral("Datum"), DateValue(DateOf(aKontoItem->Datum))},
                                  {QStringLiteral("Text"), aKontoItem->Text},
                                  {QStringLiteral("Detail"), aKontoItem->Detail},
                                  {QStringLiteral("BetragEuro"), aKontoItem->BetragEuro},
                                  {QStringLiteral("Waehrung"), aKontoItem->Waehrung},
                                  {QStringLiteral("CoAlpha"), aKontoItem->CoAlpha},
                                  {QStringLiteral("Betrag"), aKontoItem->fBetrag},
                                  {QStringLiteral("AbgleichEuro"),
                                   aKontoItem->AbgleichEuro == 0 ? QVariant() : QVariant(aKontoItem->AbgleichEuro)}};
        if (qry->IsEmpty()) {
            InsertRow(priv.Connection(), QStringLiteral("kontoeuro"), values);
            // The running number is the table's; the item learns it at once.
            auto id = priv.GetNewQry();
            id->Add(QStringLiteral("select last_insert_rowid() as Lauf"));
            id->Open();
            aKontoItem->Lauf = id->AsInteger(QStringLiteral("Lauf"));
        } else {
            UpdateRows(priv.Connection(), QStringLiteral("kontoeuro"), values,
                       {{QStringLiteral("Lauf"), aKontoItem->Lauf}});
        }
        return true;
    } catch (const std::exception& e) {
        ShowInfo(QStringLiteral("Der Spesen-Eintrag \"%1\" konnte nicht gespeichert werden.\r%2")
                     .arg(aKontoItem->Text, QString::fromUtf8(e.what())),
                 QStringLiteral("Datenbank"));
        return false;
    }
}

QStringList TKontoList::GetAuswahlListe(bool aHaben) const
{
    QStringList result;
    for (const TKontoItem* k : FItems) {
        if (k->Auto)
            continue;
        if ((!aHaben && k->Soll < 0) || (aHaben && k->haben > 0))
            result.append(k->Text);
    }
    result.sort();
    result.removeDuplicates();
    return result;
}

TKontoItem* TKontoList::GetKontoItemRow(int aRow) const
{
    for (TKontoItem* k : FItems)
        if (k->row == aRow)
            return k;
    return nullptr;
}

// ---- automatic per diems ---------------------------------------------------------------

TDateTime ErsteKontoBuchung()
{
    auto qry = RequireDataPriv().GetNewQry();
    qry->Add(QStringLiteral("select min(Datum) as Erste from kontoeuro"));
    qry->Open();
    return qry->Eof() ? 0 : DateOf(qry->AsDate(QStringLiteral("Erste")));
}

void LoescheAutoSpesen(TDateTime aDate)
{
    auto qry = RequireDataPriv().GetNewQry();
    qry->Add(QStringLiteral("DELETE FROM kontoeuro"));
    qry->Add(QStringLiteral("where ") + AutoTrue +
             QStringLiteral(" and ((Abgleich = 0) or (Abgleich = 'N') or (Abgleich is null))"));
    qry->Add(QStringLiteral(" and (Datum >= :pDatum)"));
    qry->ParamByName(QStringLiteral("pDatum"), RangeDay(aDate));
    qry->ExecSQL();
}

bool IsAutoSpesenAbgeglichen(TDateTime aDate)
{
    auto qry = RequireDataPriv().GetNewQry();
    qry->Add(QStringLiteral("select * from kontoeuro"));
    qry->Add(QStringLiteral("where (Datum = :pDatum) and ") + AutoTrue +
             QStringLiteral(" and ((Abgleich = 1) or (Abgleich = 'Y'))"));
    qry->Add(QStringLiteral("order by Lauf"));
    qry->ParamByName(QStringLiteral("pDatum"), RangeDay(aDate));
    qry->Open();
    return !qry->IsEmpty();
}

namespace {

// Rotations whose entries are read together (a month has some twenty).
constexpr size_t kSpesenUmlaeufeJeDurchgang = 256;

// The automatic per-diem row of a rotation, unless it earns none or its day's
// row has been reconciled.
// Whether the account holds a reconciled automatic row at all: without one no
// rotation's day is blocked (a run writes unreconciled rows only).
bool AbgeglicheneAutoSpesen()
{
    auto qry = RequireDataPriv().GetNewQry();
    qry->Add(QStringLiteral("select count(*) as N from kontoeuro"));
    qry->Add(QStringLiteral("where ") + AutoTrue + QStringLiteral(" and ((Abgleich = 1) or (Abgleich = 'Y'))"));
    qry->Open();
    return qry->AsInteger(QStringLiteral("N")) > 0;
}

void SpesenEintragenFuer(TDataPriv& priv, std::unique_ptr<TInsertQuery>& einfuegen, bool abgeglichene, TUmlObj& uml)
{
    const TDateTime von = uml.Datum()->LTStartdatum();
    const TDateTime bis = uml.Datum()->LTEnddatum();
    // The rates and rules of the airline flown for at the time.
    SelectProfil(uml.Datum()->UTCStartdatum());
    double p = 0;
    for (TDateTime t = von; t <= bis; t += 1)
        p += CalcSpesenTag(&uml, false, t);
    if (p <= 0 || (abgeglichene && IsAutoSpesenAbgeglichen(von)))
        return;
    try {
        // One statement for the rows of the whole run.
        if (!einfuegen)
            einfuegen = std::make_unique<TInsertQuery>(
                priv.Connection(), QStringLiteral("kontoeuro"),
                QStringList{QStringLiteral("Auto"), QStringLiteral("Abgleich"), QStringLiteral("Datum"),
                            QStringLiteral("Text"), QStringLiteral("Detail"), QStringLiteral("BetragEuro"),
                            QStringLiteral("Numcode"), QStringLiteral("Waehrung"), QStringLiteral("CoAlpha")});
        einfuegen->Insert({BoolValue(true), BoolValue(false), DateValue(von),
                           QStringLiteral("Spesen ") + uml.Beschreibung(),
                           DateToStr(von) + QStringLiteral(" - ") + DateToStr(bis), p, 978, QStringLiteral("EURO"),
                           QStringLiteral("€")});
    } catch (const EDatabaseError& e) {
        // This rotation's row is left out; the others go on.
        qCWarning(lcDb).noquote() << "per-diem row of" << DateToIso(von) << "left out:" << e.Message();
    }
}

// What a run of the per diems read: the logbook's and the rate tables'
// connections with the rows written through them, the commits of other
// connections and the schema, the source of the rates and the run's first day.
// The same state gives the same rows.
// A connection is known by a mark in its own temporary schema, which a
// connection opened later (also one at the same address) does not carry.
struct TSpesenStand {
    qint64 PrivMarke = 0, PrivZeilen = -1, PrivFremd = -1, PrivSchema = -1;
    qint64 ComMarke = 0, ComZeilen = -1, ComFremd = -1, ComSchema = -1;
    const ISpesenSource* Saetze = nullptr;
    TDateTime Ab = 0;
    bool operator==(const TSpesenStand&) const = default;
};

qint64 PragmaWert(const QSqlDatabase& aDb, const QString& aPragma)
{
    TQuery q(aDb);
    q.Add(QStringLiteral("PRAGMA ") + aPragma);
    q.Open();
    return q.Eof() ? -1 : q.Field(0).toLongLong();
}

// The connection's mark; with aNeu a new one is set first. 0 for a closed connection.
qint64 VerbindungsMarke(const QSqlDatabase& aDb, bool aNeu)
{
    if (!SqliteOf(aDb))
        return 0;
    if (aNeu)
        ExecSQL(aDb, QStringLiteral("PRAGMA temp.user_version = %1")
                         .arg(QRandomGenerator::global()->bounded(1, std::numeric_limits<int>::max())));
    return PragmaWert(aDb, QStringLiteral("temp.user_version"));
}

TSpesenStand SpesenStand(TDateTime aAb, const ISpesenSource* aSaetze, bool aNeueMarken)
{
    TSpesenStand stand;
    const auto lesen = [aNeueMarken](const QSqlDatabase& db, qint64& marke, qint64& zeilen, qint64& fremd,
                                     qint64& schema) {
        marke = VerbindungsMarke(db, aNeueMarken);
        if (marke == 0)
            return;
        zeilen = sqlite3_total_changes64(SqliteOf(db));
        fremd = PragmaWert(db, QStringLiteral("data_version"));
        schema = PragmaWert(db, QStringLiteral("schema_version"));
    };
    lesen(RequireDataPriv().Connection(), stand.PrivMarke, stand.PrivZeilen, stand.PrivFremd, stand.PrivSchema);
    if (Datacom)
        lesen(Datacom->Connection(), stand.ComMarke, stand.ComZeilen, stand.ComFremd, stand.ComSchema);
    stand.Saetze = aSaetze;
    stand.Ab = aAb;
    return stand;
}

// The state after the last run that went through; none after a failed one.
std::optional<TSpesenStand>& LetzterSpesenLauf()
{
    static std::optional<TSpesenStand> stand;
    return stand;
}

// The first day a run from aDate enters: the first of its month, not before the account's start.
TDateTime SpesenAb(TDateTime aDate)
{
    const TDateTime kontoStart = DateOf(Settings::Spesen::Start);
    const TDateTime s = StartOfTheMonth(DateOf(aDate));
    return kontoStart > s ? kontoStart : s;
}

}  // namespace

void SpesenEintragen(TDateTime aDate)
{
    const TDateTime s = SpesenAb(aDate);
    LetzterSpesenLauf().reset();
    // The rates' source as installed (the run puts a cache of its own in front).
    const ISpesenSource* saetzeQuelle = SpesenSource();
    TProfilRestorer profil;
    try {
        TDataPriv& priv = RequireDataPriv();
        TSavepoint sp(priv.Connection(), QStringLiteral("spesen"));
        LoescheAutoSpesen(s);

        auto qry = priv.GetNewQry();
        qry->Add(QStringLiteral("select * from flugbuch"));
        qry->Add(QStringLiteral("where (Startdatum >=:psd)"));
        qry->Add(QStringLiteral("Order by Startdatum,startzeit"));
        qry->ParamByName(QStringLiteral("psd"), RangeDay(s));
        qry->Open();
        std::vector<TUmlaufRow> rows;
        for (qry->First(); !qry->Eof(); qry->Next()) {
            TUmlaufRow row = ReadUmlaufRow(*qry);
            if (row.Startdatum < s || !row.HasTyp || row.Typ != DutyType::Flug)
                continue;
            rows.push_back(std::move(row));
        }
        qry->Close();
        // The whole logbook asks for the same places again and again.
        TSpesenBatch saetze;
        std::unique_ptr<TInsertQuery> einfuegen;
        const bool abgeglichene = AbgeglicheneAutoSpesen();
        for (size_t ab = 0; ab < rows.size(); ab += kSpesenUmlaeufeJeDurchgang) {
            // The entries of a batch of rotations are read in one pass, each
            // rotation's under the profile of its date, as its own load would.
            const size_t bis = std::min(rows.size(), ab + kSpesenUmlaeufeJeDurchgang);
            std::vector<std::unique_ptr<TUmlObj>> umlaeufe;
            std::vector<TUmlObj*> laden;
            for (size_t i = ab; i < bis; ++i) {
                umlaeufe.push_back(std::make_unique<TUmlObj>(rows[i], 2));
                laden.push_back(umlaeufe.back().get());
            }
            TUmlObj::LoadFlugListen(laden, [](TUmlObj& u) { SelectProfil(u.Datum()->UTCStartdatum()); });
            for (const std::unique_ptr<TUmlObj>& uml : umlaeufe)
                SpesenEintragenFuer(priv, einfuegen, abgeglichene, *uml);
        }
        sp.Release();
    } catch (const std::exception& e) {
        throw ESpesenException(QStringLiteral("Spesen konnten nicht eingetragen werden\r") +
                               QString::fromUtf8(e.what()));
    }
    // Only a run that is committed stands for the rows it wrote. The rows are in:
    // a state that cannot be read costs only the next run's shortcut.
    try {
        if (!InTransaction(RequireDataPriv().Connection()))
            LetzterSpesenLauf() = SpesenStand(s, saetzeQuelle, true);
    } catch (const std::exception& e) {
        qCWarning(lcDb).noquote() << "per-diem run not remembered:" << e.what();
    }
}

void SpesenLaufVergessen()
{
    LetzterSpesenLauf().reset();
}

void AlleSpesenEintragen()
{
    // The logbook check rebuilds the rotations, which enters the per diems from the
    // account's start, and then asks for them all: with nothing written or changed
    // since that run, this one would delete and write the same rows again.
    std::optional<TSpesenStand>& letzter = LetzterSpesenLauf();
    if (letzter && letzter->PrivMarke != 0 && *letzter == SpesenStand(SpesenAb(0), SpesenSource(), false)) {
        letzter.reset();
        return;
    }
    SpesenEintragen(0);
}
