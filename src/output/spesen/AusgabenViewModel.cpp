/*
 * Backs the dialog for one hand-made per-diem entry. The constructor copies the given entry into a
 * working copy, and all edits go to that copy. Choosing a country line with WaehleLand sets FWuk,
 * and SetBetrag, SetEuro, KursText and Uebernehmen then convert with that rate; with no rate the
 * amounts stay in euro. The country list and the suggested text come from the night stops of the
 * flight rotations in a window around today, looked up through the rate table.
 */
#include "AusgabenViewModel.h"

#include "DutyType.h"
#include "Flugbuchitem.h"
#include "ModelEinsatzplan.h"
#include "ModelProfil.h"
#include "ModelSchicht.h"
#include "ModelUmlauf.h"
#include "Seams.h"
#include "SpesenViewModel.h"

#include <QLocale>
#include <set>

namespace {

// The flight rotations whose start date lies strictly between aDate - 60 days
// and aDate + 30 days, in start order.
std::vector<TUmlObj*> FlugUmlaeufeUm(TUmlaufList& aListe, TDateTime aDate)
{
    // Both bounds are exclusive, so a rotation starting exactly 60 days before or 30 days after
    // aDate is left out.
    const TDateTime von = DateOf(aDate) - 60;
    const TDateTime bis = DateOf(aDate) + 30;
    std::vector<TUmlObj*> result;
    for (TUmlObj* u : aListe) {
        const TDateTime start = DateOf(u->Datum()->UTCStartdatum());
        if (u->Typ == DutyType::Flug && start > von && start < bis)
            result.push_back(u);
    }
    return result;
}

std::unique_ptr<TUmlaufList> UmlaeufeUm(TDateTime aDate)
{
    // Loads the duties of the window; FlugUmlaeufeUm then keeps only the flight rotations in it.
    return TEinsatzplan::AlleEinsaetzeVonBis(DateOf(aDate) - 60, DateOf(aDate) + 31);
}

QString Umlautfrei(QString s)
{
    s.replace(QStringLiteral("ü"), QStringLiteral("ue"));
    s.replace(QStringLiteral("ö"), QStringLiteral("oe"));
    s.replace(QStringLiteral("ä"), QStringLiteral("ae"));
    s.replace(QStringLiteral("Ü"), QStringLiteral("Ue"));
    s.replace(QStringLiteral("Ö"), QStringLiteral("Oe"));
    s.replace(QStringLiteral("Ä"), QStringLiteral("Ae"));
    return s;
}

}  // namespace

TAusgabenViewModel::TAusgabenViewModel(bool aAusgabe, const TKontoItem* aOriginal)
    : FOriginal(aOriginal),
      FKontoItem(std::make_unique<TKontoItem>()),
      FWukList(std::make_unique<TWukList>()),
      fAusgabe(aAusgabe)
{
    // The working copy takes the original's values; the original itself is only read here.
    FKontoItem->Assign(FOriginal);
}

QString TAusgabenViewModel::TitleText() const
{
    return fAusgabe ? QStringLiteral("Ausgabe") : QStringLiteral("Einnahme");
}

QStringList TAusgabenViewModel::DefaultTexte()
{
    return {
        QStringLiteral("Hotel"),          QStringLiteral("Verpflegungskosten"),   QStringLiteral("Crew-Verpflegung"),
        QStringLiteral("Reisevorschuss"), QStringLiteral("Ausgleich Reisekonto"), QStringLiteral("BAR")};
}

QString TAusgabenViewModel::LandHinweis()
{
    QString text =
        QStringLiteral("Für ein Land ohne Wechselkurs wird der Betrag in Euro eingetragen, selbst umgerechnet.");
    if (IsLHorLCAG())
        text += QStringLiteral(
            " Wechselkurse kommen mit dem Einlesen einer Wechselkurs-Arbeitsmappe („Manuell → WUK einlesen“); "
            "„Extras → Wechselkurse“ zeigt sie.");
    return text;
}

QString TAusgabenViewModel::LandZeile(const QString& aLand, const QString& aWaehrung, const QString& aCoAlpha)
{
    return aLand + QStringLiteral(" [") + aWaehrung + QStringLiteral("] ") + aCoAlpha;
}

QStringList TAusgabenViewModel::GetLandListe() const
{
    // FRA is always in the set, so the list starts with its country even without any rotation.
    // Because it is a set, an airport seen on several shifts counts once.
    std::set<QString> orte{QStringLiteral("FRA")};
    std::unique_ptr<TUmlaufList> liste = UmlaeufeUm(tarv::Today());
    for (TUmlObj* u : FlugUmlaeufeUm(*liste, tarv::Today()))
        for (TBaseSchicht* s : *u->SchichtList()) {
            const QString ns = s->Nightstop();
            if (!ns.isEmpty())
                orte.insert(ns);
        }
    // Several airports in one country produce the same line, and this set keeps it once, sorted by
    // its text.
    std::set<QString> zuletzt;
    for (const QString& ort : orte) {
        const std::unique_ptr<TWUK> w = FWukList->GetActualWuk(ort);
        zuletzt.insert(LandZeile(w->Land, w->Waehrung, w->Coalpha));
    }
    QStringList result(zuletzt.begin(), zuletzt.end());
    result.append(Trennlinie());
    TWukList alle;
    alle.LoadWukListe();
    // Countries in the recent part show up again in the full list below. FindLand returns the
    // first match, so it picks the recent entry.
    for (const TWUK* w : alle) {
        if (w->Land.trimmed().isEmpty())
            continue;
        result.append(LandZeile(w->Land, w->Waehrung, w->Coalpha));
    }
    return result;
}

QString TAusgabenViewModel::WoBinIchJetzt(TDateTime aDate) const
{
    const TDateTime tag = DateOf(aDate);
    std::unique_ptr<TUmlaufList> liste = UmlaeufeUm(aDate);
    QString result;
    // Every shift starting on or before the day overwrites the result, so the last one in rotation
    // and shift order wins. An empty night stop (a shift ending at home) clears an earlier one,
    // e.g. NRT on day 1 and home on day 3 gives "" on day 3.
    for (TUmlObj* u : FlugUmlaeufeUm(*liste, aDate))
        for (TBaseSchicht* s : *u->SchichtList())
            if (DateOf(s->Datum()->LTStartdatum()) <= tag)
                result = s->Nightstop();
    return result;
}

QString TAusgabenViewModel::OrtzuLand(const QString& aIATA) const
{
    return FWukList->GetActualWuk(aIATA)->Land;
}

double TAusgabenViewModel::ConvertInEuro(double aBetrag) const
{
    // Without a chosen rate, the amount is taken as euro and only rounded to cents.
    if (!FWuk)
        return SpesenCent(aBetrag);
    return SpesenCent(FWuk->ConvertInEuro(aBetrag));
}

TAusgabenViewModel::TVorschlag TAusgabenViewModel::Vorschlag() const
{
    TVorschlag v;
    v.Text = FKontoItem->Text;
    const QString ort = WoBinIchJetzt(tarv::Now());
    if (!ort.isEmpty()) {
        v.Text = QStringLiteral("Hotel ") + ort;
        v.Land = OrtzuLand(ort);
    } else {
        v.Land = OrtzuLand(QStringLiteral("FRA"));
    }
    return v;
}

int TAusgabenViewModel::FindLand(const QStringList& aZeilen, const QString& aLand)
{
    if (aLand.trimmed().isEmpty())
        return -1;
    const QString a = aLand.trimmed().toUpper();
    // Only the searched name is rewritten, not the lines. A typed "Österreich" therefore also
    // matches a line written "Oesterreich [..]".
    const QString b = Umlautfrei(aLand.trimmed()).toUpper();
    for (int i = 0; i < aZeilen.size(); ++i) {
        const int klammer = aZeilen[i].indexOf(QLatin1Char('['));
        if (klammer < 0)
            continue;
        const QString land = aZeilen[i].left(klammer).trimmed().toUpper();
        if (land == a || land == b)
            return i;
    }
    return -1;
}

void TAusgabenViewModel::WaehleLand(const QString& aZeile)
{
    const int auf = aZeile.indexOf(QLatin1Char('['));
    const int zu = aZeile.indexOf(QLatin1Char(']'));
    // The separator line and any text without brackets leave the copy and the rate as they were.
    if (auf < 0 || zu < auf)
        return;
    FKontoItem->Land = aZeile.left(auf).trimmed();
    FKontoItem->CoAlpha = aZeile.mid(zu + 1).trimmed();
    // FWuk is replaced even when the currency has no rate; it then becomes null, and later amounts
    // are treated as euro again.
    FWuk = FWukList->GetWukFromCoAlpha(FKontoItem->CoAlpha);
    if (FWuk)
        FKontoItem->Waehrung = FWuk->Waehrung;
}

QString TAusgabenViewModel::KursText() const
{
    if (!FWuk || FWuk->Coalpha == QLatin1String("EUR"))
        return QString();
    const QLocale de(QLocale::German, QLocale::Germany);
    const QString w = FWuk->Waehrung + QStringLiteral(" (") + FWuk->Coalpha + QLatin1Char(')');
    QString t = QStringLiteral("1 Euro = ") + de.toString(FWuk->inEuro, 'f', 2) + QLatin1Char(' ') + w;
    // inEuro is the currency per euro. With 160 the lines read "1 Euro = 160,00 Yen (JPY)" and "1
    // Yen (JPY) = 0,01 Euro"; the check keeps a rate of 0 from being divided by.
    if (FWuk->inEuro != 0)
        t += QStringLiteral("\n1 ") + w + QStringLiteral(" = ") + de.toString(1 / FWuk->inEuro, 'f', 2) +
             QStringLiteral(" Euro");
    return t;
}

double TAusgabenViewModel::SetBetrag(double aBetrag)
{
    // The currency amount is stored rounded, while the euro amount is converted from the unrounded
    // input and then rounded.
    FKontoItem->SetBetrag(SpesenCent(aBetrag));
    FKontoItem->BetragEuro = ConvertInEuro(aBetrag);
    return FKontoItem->BetragEuro;
}

void TAusgabenViewModel::SetEuro(double aEuro)
{
    FKontoItem->BetragEuro = SpesenCent(aEuro);
    // Without a rate, the currency amount keeps whatever it held before.
    if (FWuk)
        FKontoItem->SetBetrag(SpesenCent(FWuk->ConvertInWaehrung(aEuro)));
}

void TAusgabenViewModel::Uebernehmen(TKontoItem& aEntry, TDateTime aDatum, const QString& aText,
                                     const QString& aLandZeile, double aBetrag, double aEuro) const
{
    aEntry.Datum = DateOf(aDatum);
    aEntry.Text = aText;
    aEntry.Auto = false;
    // With no rate chosen, the currency fields are taken from a default-constructed TWUK, and the
    // passed country line is not used.
    if (FWuk) {
        aEntry.Waehrung = FWuk->Waehrung;
        aEntry.CoAlpha = FWuk->Coalpha;
        aEntry.Land = aLandZeile;
    } else {
        const TWUK euro;
        aEntry.Waehrung = euro.Waehrung;
        aEntry.CoAlpha = euro.Coalpha;
        aEntry.Land = euro.Land;
    }
    aEntry.SetBetrag(SpesenCent(aBetrag));
    const double euro = SpesenCent(std::abs(aEuro));
    // The sign comes only from the dialog's kind, never from the typed value: 25.456 becomes
    // 25.46, then -25.46 for an expense.
    aEntry.BetragEuro = fAusgabe ? -euro : euro;
    aEntry.Abgleich = false;
    aEntry.AbgleichEuro = 0;
    // Built after the branch above, so it shows the same country and currency that were just
    // stored.
    aEntry.Detail = aEntry.Land + QStringLiteral(" - ") + aEntry.Waehrung;
}
