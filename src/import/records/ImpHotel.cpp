/*
 * Linear lookup of a roster hotel's address and phone by ID.
 */
#include "ImpHotel.h"

QString TImpHotelList::Findhotel(const QString& aID) const
{
    for (const auto& h : FItems)
        if (h->ID == aID)
            return h->Adresse + QLatin1Char(' ') + h->Tel;
    return QString();
}
