/*
 * Builds the logbook search from the criteria and runs it. FlugsuchAbfrage turns the criteria into
 * SQL lines plus named bound values. FlugSuchen feeds both into a new query on the personal
 * database, reads each row into an entry, drops rows whose comment lacks the full-text criterion,
 * and reports the running hit count. With a crew criterion, the query joins crew, flugcrew and
 * flugdat, and each hit carries the member's name; otherwise flugdat is read alone.
 */
#include "Flugsuche.h"

#include "DMPriv.h"
#include "DataAccess.h"
#include "Flugbuchitem.h"

bool TFlugsuchKriterien::Leer() const
{
    for (const QString* s : {&FlugNr, &Von, &Nach, &Volltext, &Crew, &KZ, &Muster})
        if (!s->isEmpty())
            return false;
    return !DH && !MusterLeer;
}

QString SuchFlugNr(const QString& aText)
{
    // Empty text, or text starting with anything but a digit, is returned untouched, so a typed
    // "SWR12" is searched exactly as it stands.
    if (aText.isEmpty() || !aText.at(0).isDigit())
        return aText;
    QString nr = aText;
    while (nr.size() < 3)
        nr.prepend(QLatin1Char('0'));
    // Padding runs before this check, so "12" becomes "012" and then "LH012"; a three-place "045"
    // keeps its zero because only four-place numbers lose one.
    if (nr.size() == 4 && nr.startsWith(QLatin1Char('0')))
        nr.remove(0, 1);
    return QStringLiteral("LH") + nr;
}

TFlugsuchAbfrage FlugsuchAbfrage(const TFlugsuchKriterien& k)
{
    TFlugsuchAbfrage a;
    QStringList& sql = a.SQL;
    const bool crew = !k.Crew.isEmpty();
    // Every LIKE value is wrapped in % so the typed text may stand anywhere in the column, e.g.
    // "ABC" becomes "%ABC%".
    const auto enthalten = [](const QString& s) { return QString(QLatin1Char('%') + s + QLatin1Char('%')); };
    if (crew) {
        sql << QStringLiteral(
                   "SELECT d.Name, d.Vorname, D2.Tag, D2.Leg, D2.UmlNr, D2.Bez, D2.Flugnr, D2.Von, D2.Nach, D2.Ab, "
                   "D2.An, D2.IstAb, D2.IstAn, D2.DH, D2.Muster, D2.KZ, D2.Gelandet, D2.LVO, D2.Spesen, D2.Typ, "
                   "D2.Bemerkung, D2.PIC")
            << QStringLiteral("FROM crew d, flugcrew d1, flugdat D2") << QStringLiteral("WHERE")
            << QStringLiteral("((d.Name LIKE :Crew1)") << QStringLiteral(" OR (d.Vorname LIKE :Crew1)")
            << QStringLiteral(" OR (d.PkNr LIKE :Crew1))") << QStringLiteral("AND (d1.PkNr = d.PkNr)")
            << QStringLiteral("AND (D2.Tag = d1.Datum)") << QStringLiteral("AND (D2.Flugnr = d1.FlugNr)");
        a.Params << qMakePair(QStringLiteral("Crew1"), QVariant(enthalten(k.Crew)));
    } else {
        sql << QStringLiteral("SELECT * FROM flugdat d2") << QStringLiteral("WHERE");
    }
    // Appends one condition. The AND is left out only when the last line is the bare WHERE, so the
    // first condition of the plain query opens the clause; in the crew join every condition
    // follows the join lines with AND.
    const auto bedingung = [&](std::initializer_list<QString> zeilen) {
        if (sql.last() != QStringLiteral("WHERE"))
            sql << QStringLiteral("AND ");
        for (const QString& z : zeilen)
            sql << z;
    };
    if (!k.FlugNr.isEmpty()) {
        // A flight matches either the stored form produced by SuchFlugNr or any flight number that
        // contains the typed text.
        bedingung({QStringLiteral("((D2.FlugNr = :PFlugNr)"), QStringLiteral("  OR (D2.FlugNr LIKE :P2FlugNr))")});
        a.Params << qMakePair(QStringLiteral("PFlugNr"), QVariant(SuchFlugNr(k.FlugNr)))
                 << qMakePair(QStringLiteral("P2FlugNr"), QVariant(enthalten(k.FlugNr)));
    }
    if (!k.Von.isEmpty()) {
        bedingung({QStringLiteral("(D2.Von = :PVon)")});
        a.Params << qMakePair(QStringLiteral("PVon"), QVariant(k.Von));
    }
    if (!k.Nach.isEmpty()) {
        bedingung({QStringLiteral("(D2.Nach = :PNach)")});
        a.Params << qMakePair(QStringLiteral("PNach"), QVariant(k.Nach));
    }
    if (!k.KZ.isEmpty()) {
        bedingung({QStringLiteral("(UPPER(D2.KZ) LIKE :PKZ)")});
        a.Params << qMakePair(QStringLiteral("PKZ"), QVariant(enthalten(k.KZ)));
    }
    if (!k.Muster.isEmpty()) {
        bedingung({QStringLiteral("(UPPER(D2.MUSTER) LIKE :PMUSTER)")});
        a.Params << qMakePair(QStringLiteral("PMUSTER"), QVariant(enthalten(k.Muster)));
    }
    // Deadhead legs are stored with the flag as the letter Y or as 1.
    if (k.DH)
        bedingung({QStringLiteral("((D2.DH = 'Y') OR (D2.DH = 1))")});
    // A flight whose type was never filled in may hold an empty text or nothing.
    if (k.MusterLeer)
        bedingung({QStringLiteral("(((D2.MUSTER = '') OR (D2.MUSTER IS NULL)) AND (D2.Typ = 1))")});
    // Nothing chosen in the query: every logbook entry is read.
    if (!crew && sql.size() == 2)
        sql.removeLast();
    if (crew)
        sql << QStringLiteral("ORDER BY d2.Tag, D2.Leg");
    return a;
}

std::vector<TFlugsuchTreffer> FlugSuchen(TDataPriv& aPriv, const TFlugsuchKriterien& aKriterien,
                                         const std::function<void(int)>& aGefunden)
{
    const TFlugsuchAbfrage abfrage = FlugsuchAbfrage(aKriterien);
    auto qry = aPriv.GetNewQry();
    for (const QString& z : abfrage.SQL)
        qry->Add(z);
    for (const auto& p : abfrage.Params)
        qry->ParamByName(p.first, p.second);
    qry->Open();
    const bool crew = !aKriterien.Crew.isEmpty();
    // The comment filter is applied here in the loop, not in SQL. Both sides are upper-cased, so
    // "hotel" finds "Hotel".
    const QString text = aKriterien.Volltext.toUpper();
    std::vector<TFlugsuchTreffer> treffer;
    for (qry->First(); !qry->Eof(); qry->Next()) {
        auto flug = aPriv.ReadFlug(*qry);
        // Rows rejected by the comment text are skipped before they count, so aGefunden and the
        // result only see real hits.
        if (!text.isEmpty() && !flug->Bemerkung.toUpper().contains(text))
            continue;
        TFlugsuchTreffer t;
        if (crew)
            t.Crew =
                qry->AsString(QStringLiteral("Vorname")) + QLatin1Char(' ') + qry->AsString(QStringLiteral("Name"));
        t.Flug = std::move(flug);
        treffer.push_back(std::move(t));
        if (aGefunden)
            aGefunden(static_cast<int>(treffer.size()));
    }
    qry->Close();
    return treffer;
}
