/*
 * Walks flugdat forward only, in Tag then Leg order. For each row it pairs the entry that ReadFlug
 * builds with the raw stored column values, and passes both to the callback.
 */
#include "FlugdatZeilen.h"

#include "DMPriv.h"
#include "Flugbuchitem.h"

void ForEachFlugdat(TDataPriv& aPriv, const std::function<void(const TFlugdatZeile&)>& aZeile)
{
    tarv::db::TQuery qry(aPriv.Connection());
    qry.Add(QStringLiteral("select * from flugdat order by Tag, Leg"));
    qry.OpenForward();
    for (; !qry.Eof(); qry.Next()) {
        const std::unique_ptr<TFlugbuchitem> f = aPriv.ReadFlug(qry);
        TFlugdatZeile z;
        z.Tag = qry.AsDate(QStringLiteral("Tag"));
        z.Typ = qry.AsInteger(QStringLiteral("Typ"));
        z.UmlNr = qry.AsString(QStringLiteral("UmlNr"));
        z.Ab = qry.Field(QStringLiteral("Ab"));
        z.An = qry.Field(QStringLiteral("An"));
        z.IstAb = qry.Field(QStringLiteral("IstAb"));
        z.IstAn = qry.Field(QStringLiteral("IstAn"));
        z.Nach = qry.AsString(QStringLiteral("Nach"));
        z.KZ = qry.AsString(QStringLiteral("KZ"));
        z.PIC = qry.AsInteger(QStringLiteral("PIC"));
        // The entry is only valid inside the callback, because f frees it when the loop moves on
        // to the next row, so a callback must not keep this pointer.
        z.Flug = f.get();
        aZeile(z);
    }
}
