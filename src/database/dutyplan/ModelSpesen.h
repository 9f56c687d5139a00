#pragma once
// The per-diem account (table kontoeuro): the user's ledger of allowances and
// expenses in euros. Automatic rows carry the per diem of one flight rotation
// each and are re-entered after every rebuild; rows entered by hand stay. The
// account is active from its start date ([Spesen] Start) on.

#include "DateTime.h"
#include "ModelBase.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace tarv::db {
class TQuery;
}

class TKontoItem {
public:
    TKontoItem() = default;
    virtual ~TKontoItem() = default;
    TKontoItem(const TKontoItem&) = delete;
    TKontoItem& operator=(const TKontoItem&) = delete;

    // Copies the booking values; Auto, the running totals, Soll, haben and the
    // page flags stay. A null source raises the assignment error.
    virtual void Assign(const TKontoItem* Source);

    double Betrag() const { return fBetrag; }
    void SetBetrag(double v) { fBetrag = v; }

    double fBetrag = 0;   // amount in the row's currency
    TDateTime Datum = 0;  // booking date
    int Lauf = 0;         // the row's running number; 0 until stored
    bool Auto = false;    // an automatic per-diem row
    int Numcode = 0;      // numeric currency code (978 = euro)
    QString Text;
    QString Detail;
    QString CoAlpha;          // currency symbol or code
    QString Waehrung;         // currency name
    QString Land;             // country (not stored)
    double BetragEuro = 0;    // positive: credit, negative: debit
    bool Abgleich = false;    // reconciled
    double AbgleichEuro = 0;  // reconciled amount (stored as no value when 0)
    double inEuro = 0;        // |Betrag / BetragEuro|
    double GesamtEuro = 0;
    double AbgleichGesamtEuro = 0;
    double Soll = 0;
    double haben = 0;
    bool Modified = false;
    bool Deleted = false;
    bool Show = false;
    int row = 0;  // grid row of the per-diem page
};

class IKontoList : public IBaseModelList<TKontoItem> {
public:
    virtual TKontoItem* AddNewKontoItem() = 0;
};

// The account in booking-date order; owns its items.
class TKontoList : public TBaseModelList<TKontoItem> {
public:
    explicit TKontoList(QObject* parent = nullptr) : TBaseModelList<TKontoItem>(parent) {}

    // Every row of the account by date, then the running totals.
    void LoadKontoList();
    // Appends the item (the list takes it). Raises ENilParamException for nullptr
    // and EDuplicateCrewException for an item already listed.
    void AddKontoItem(TKontoItem* aKontoItem);
    TKontoItem* AddNewKontoItem();
    // Running totals in list order, each amount first brought to cents.
    void Calc();
    // Deletes the item's row, then removes and frees the item.
    bool Delete(TKontoItem* aKontoItem) override;
    // Inserts or updates the item's row. A new row's running number is put into
    // the item. A failure is reported ("Datenbank") and gives false; the row
    // stays as it was.
    bool SpeicherKontoItem(TKontoItem* aKontoItem);
    // The sorted texts, without duplicates, of the hand-made debits (aHaben
    // false) or credits (aHaben true).
    QStringList GetAuswahlListe(bool aHaben) const;
    TKontoItem* GetKontoItemRow(int aRow) const;
};

// A new item from the query's current kontoeuro row.
std::unique_ptr<TKontoItem> ReadKontoItem(const tarv::db::TQuery& ds);
// The day of the account's earliest row; 0 when it has none.
TDateTime ErsteKontoBuchung();
// Deletes the automatic rows dated aDate or later that are not reconciled.
void LoescheAutoSpesen(TDateTime aDate);
// A reconciled automatic row is dated aDate.
bool IsAutoSpesenAbgeglichen(TDateTime aDate);
// Re-enters the automatic per diems from the first day of aDate's month on (not
// before the account's start date). Raises ESpesenException when it fails; the
// account then stays as it was.
void SpesenEintragen(TDateTime aDate);
// From the account's start date on. Right after a run from the same day with
// nothing written since (to the logbook or the rate tables, by any connection),
// and the same source of rates, the rows are those of that run and stay.
void AlleSpesenEintragen();
// Forgets the last run: the next AlleSpesenEintragen enters every per diem. A
// rebuild starts with it, so that only its own run can stand for the rows
// (settings such as the profiles change without a write to the logbook).
void SpesenLaufVergessen();
