/*
 * Backs the per-diem account page. It loads the account rows and numbers the visible ones for the
 * grid. It formats and parses cell texts in German notation, writes grid edits back through the
 * account list, and handles adding, deleting, reconciling and opening the account. Every change
 * goes through Speichern, which saves the row and then lets the list recalculate. A failed save
 * reloads the rows from storage, so the page keeps showing what is stored.
 */
#include "SpesenViewModel.h"

#include "AusgabenViewModel.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DMPriv.h"
#include "DataAccess.h"
#include "Seams.h"

#include <QLocale>
#include <cmath>

using namespace tarv::db;

namespace {

const QLocale& Deutsch()
{
    // Built once and shared by every format and parse call in this file.
    static const QLocale l(QLocale::German, QLocale::Germany);
    return l;
}

// Shown debits and credits follow the stored euro amount.
void SollHabenAusEuro(TKontoItem& k)
{
    // A zero amount clears both columns; only a negative amount counts as a debit.
    k.Soll = k.BetragEuro < 0 ? k.BetragEuro : 0;
    k.haben = k.BetragEuro >= 0 ? k.BetragEuro : 0;
}

}  // namespace

double SpesenCent(double aBetrag)
{
    return Round2Dec(aBetrag);
}

QString SpesenEuroText(double aBetrag)
{
    // A zero shows as an empty cell, so untouched debit, credit and reconciliation cells stay
    // blank.
    if (aBetrag == 0)
        return QString();
    return Deutsch().toString(aBetrag, 'f', 2) + QStringLiteral(" €");
}

double SpesenZahl(const QString& aText)
{
    QString t = aText;
    // 0x20AC is the euro sign. Removing it and all spaces makes "1.234,50 €" read as 1234.5.
    t.remove(QChar(0x20AC));
    t = t.trimmed();
    t.remove(QLatin1Char(' '));
    bool ok = false;
    const double v = Deutsch().toDouble(t, &ok);
    if (ok)
        return v;
    // A point typed as the decimal mark ("12.5") reads as the number meant.
    double w = 0;
    // Text that cannot be read gives 0, which the callers treat like an empty cell.
    if (!t.contains(QLatin1Char(',')) && TryStrToFloat(t, w))
        return w;
    return 0;
}

TSpesenViewModel::TSpesenViewModel() : FKontoListe(std::make_unique<TKontoList>())
{
    FKontoListe->LoadKontoList();
}

bool TSpesenViewModel::Aktiv()
{
    // A start lost from the settings (a damaged line of the settings file) is
    // taken from the rows booked: the account is never offered anew, with its
    // old rows to be deleted, while it holds them.
    if (Settings::Spesen::Start == 0 && DataPriv && DataPriv->Connected())
        Settings::Spesen::Start = ErsteKontoBuchung();
    return Settings::Spesen::Start != 0;
}

void TSpesenViewModel::Aktivieren(TDateTime aStart, const TRebuild& aRebuild)
{
    // The start pairs with the per-diem rows made from it: it is written at once,
    // so that a program that ends abnormally does not offer to open the account
    // again over rows that are there. Not written, the account stays closed.
    const TDateTime vorher = Settings::Spesen::Start;
    // Only the day part is stored, the same day that is used for deleting and for rebuilding
    // below.
    Settings::Spesen::Start = DateOf(aStart);
    try {
        SaveSettings();
    } catch (...) {
        Settings::Spesen::Start = vorher;
        throw;
    }
    const QString frage = QStringLiteral("Spesen älter als ") + FormatDateTime(QStringLiteral("dd.mm.yy"), aStart) +
                          QStringLiteral(" löschen");
    // Deleting older rows is optional; declining keeps them, but the new start and the rebuild
    // still apply.
    if (AskYesNo(frage, QStringLiteral("Spesenkonto"))) {
        auto qry = RequireDataPriv().GetNewQry();
        qry->Add(QStringLiteral("delete from kontoeuro"));
        qry->Add(QStringLiteral("where datum < :pstart"));
        qry->ParamByName(QStringLiteral("pstart"), RangeDay(DateOf(aStart)));
        qry->ExecSQL();
    }
    if (aRebuild)
        aRebuild(DateOf(aStart));
}

QList<TKontoItem*> TSpesenViewModel::LadeSpesen()
{
    FKontoListe->LoadKontoList();
    FGezeigt.clear();
    for (TKontoItem* k : FKontoListe->Items()) {
        // Hidden rows get -1, so a row number from a previous load cannot point at them.
        k->row = -1;
        if (Settings::Spesen::AbgleichAusblenden && k->Abgleich)
            continue;
        // Each shown entry takes two grid rows below the fixed ones; with FixedRows 1 they land on
        // rows 1, 3, 5.
        k->row = FixedRows + 2 * FGezeigt.size();
        FGezeigt.append(k);
    }
    return FGezeigt;
}

QString TSpesenViewModel::ZellText(const TKontoItem& k, int aSpalte)
{
    switch (aSpalte) {
        case SpesenSpalte::Datum:
            return FormatDateTime(QStringLiteral("dd.mm.yy"), k.Datum);
        case SpesenSpalte::Beschreibung:
            return k.Text;
        case SpesenSpalte::Betrag:
            // The amount in the currency carries its currency code, e.g. "12,50 JPY", and stays
            // blank when zero.
            return k.Betrag() == 0 ? QString() : Deutsch().toString(k.Betrag(), 'f', 2) + QLatin1Char(' ') + k.CoAlpha;
        case SpesenSpalte::Soll:
            return SpesenEuroText(k.Soll);
        case SpesenSpalte::Haben:
            return SpesenEuroText(k.haben);
        case SpesenSpalte::Stand:
            return SpesenEuroText(k.GesamtEuro);
        case SpesenSpalte::Degussa:
            return SpesenEuroText(k.AbgleichEuro);
        case SpesenSpalte::Gesamt:
            return SpesenEuroText(k.AbgleichGesamtEuro);
        default:
            return QString();
    }
}

bool TSpesenViewModel::DegussaAbweichend(const TKontoItem& k)
{
    // Both sides are compared at cent precision, so rounding leftovers do not flag a difference.
    return SpesenCent(k.AbgleichEuro) != SpesenCent(k.BetragEuro);
}

bool TSpesenViewModel::Editierbar(int aSpalte)
{
    return aSpalte == SpesenSpalte::Beschreibung || aSpalte == SpesenSpalte::Betrag || aSpalte == SpesenSpalte::Soll ||
           aSpalte == SpesenSpalte::Haben || aSpalte == SpesenSpalte::Degussa;
}

QString TSpesenViewModel::EditText(const TKontoItem& k, int aSpalte)
{
    const auto zahl = [](double v) { return Deutsch().toString(v, 'f', 2); };
    switch (aSpalte) {
        case SpesenSpalte::Beschreibung:
            return k.Text;
        case SpesenSpalte::Betrag:
            return zahl(k.Betrag());
        case SpesenSpalte::Soll:
            return zahl(k.Soll);
        case SpesenSpalte::Haben:
            return zahl(k.haben);
        case SpesenSpalte::Degussa:
            return zahl(k.AbgleichEuro);
        default:
            return QString();
    }
}

void TSpesenViewModel::Speichern(TKontoItem* aItem)
{
    aItem->Modified = true;
    // Modified is set first so the save sees a changed row. On failure, reloading drops the
    // unsaved edit from the page.
    if (!FKontoListe->SpeicherKontoItem(aItem)) {
        LadeSpesen();
        return;
    }
    aItem->Modified = false;
    FKontoListe->Calc();
}

bool TSpesenViewModel::Abgleichen(int aRow)
{
    TKontoItem* k = ItemAt(aRow);
    if (!k)
        return false;
    k->Abgleich = !k->Abgleich;
    // Ticking copies the booked euro amount as the reconciled one; unticking resets it to 0.
    k->AbgleichEuro = k->Abgleich ? k->BetragEuro : 0;
    Speichern(k);
    return true;
}

bool TSpesenViewModel::EditCommit(int aRow, int aSpalte, const QString& aText)
{
    TKontoItem* k = ItemAt(aRow);
    if (!k || !Editierbar(aSpalte))
        return false;
    if (aSpalte == SpesenSpalte::Beschreibung) {
        k->Text = aText;
    } else {
        const double v = SpesenCent(SpesenZahl(aText));
        switch (aSpalte) {
            case SpesenSpalte::Soll:
                // A debit is always stored as negative, whatever sign is typed. Typing 0 only
                // clears the debit cell and leaves the credit and the euro amount as they were.
                k->Soll = -std::fabs(v);
                if (k->Soll != 0) {
                    k->haben = 0;
                    k->BetragEuro = k->Soll;
                }
                break;
            case SpesenSpalte::Haben:
                k->haben = std::fabs(v);
                if (k->haben != 0) {
                    k->Soll = 0;
                    k->BetragEuro = k->haben;
                }
                break;
            case SpesenSpalte::Degussa:
                k->AbgleichEuro = v;
                break;
            case SpesenSpalte::Betrag:
                // The euro amount follows the currency amount at the entry's rate,
                // with the sign it had; without a rate it stays.
                k->SetBetrag(v);
                // Example: typing 1600 at a rate of 160 with a previous euro amount of -5 gives
                // -10, then debit -10 and credit 0.
                if (k->inEuro != 0) {
                    const double euro = SpesenCent(std::fabs(v) / k->inEuro);
                    k->BetragEuro = k->BetragEuro < 0 ? -euro : euro;
                    SollHabenAusEuro(*k);
                }
                break;
            default:
                break;
        }
    }
    Speichern(k);
    return true;
}

bool TSpesenViewModel::EditKontoItem(TAusgabenViewModel& aEntry)
{
    // Without a handler, no dialog is shown and nothing is added.
    if (!OnEditKontoItem)
        return false;
    return OnEditKontoItem(*this, aEntry);
}

bool TSpesenViewModel::AddNewKontoItem(bool aAusgabe)
{
    auto neu = std::make_unique<TKontoItem>();
    neu->Datum = tarv::Today();
    bool added = false;
    {
        // The dialog model keeps a pointer to neu only inside this block. Ending the block before
        // LadeSpesen means it is gone before the rows are reloaded.
        TAusgabenViewModel entry(aAusgabe, neu.get());
        if (EditKontoItem(entry)) {
            neu->Assign(&entry.KontoItem());
            neu->Auto = false;
            neu->Lauf = 0;
            SollHabenAusEuro(*neu);
            // The list takes ownership only after a successful save; otherwise neu is freed at the
            // end of the method.
            if (FKontoListe->SpeicherKontoItem(neu.get())) {
                FKontoListe->AddKontoItem(neu.release());
                added = true;
            }
        }
    }
    LadeSpesen();
    return added;
}

bool TSpesenViewModel::Loeschen(int aRow, bool aKurz)
{
    TKontoItem* k = ItemAt(aRow);
    if (!k)
        return false;
    // aKurz picks a short question; the long one names the entry's date and text.
    const QString frage = aKurz ? QStringLiteral("Möchten Sie diesen Eintrag löschen?")
                                : QStringLiteral("Eintrag ") + FormatDateTime(QStringLiteral("dd.mm.yy"), k->Datum) +
                                      QStringLiteral(" - ") + k->Text + QStringLiteral(" wirklich löschen ?");
    if (!AskYesNo(frage, QStringLiteral("Eintrag löschen")))
        return false;
    try {
        FKontoListe->Delete(k);
    } catch (...) {
        // The page shows what is stored; the caller reports the failure.
        LadeSpesen();
        throw;
    }
    LadeSpesen();
    return true;
}
