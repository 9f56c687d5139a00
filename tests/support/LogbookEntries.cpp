/*
 * Builds a logbook entry for tests with a type, flight number, route, leg and planned UTC start
 * and end, and leaves everything else unset.
 */
#include "LogbookEntries.h"

#include "Flugbuchitem.h"

namespace tarv::test {

std::unique_ptr<TFlugbuchitem> PlannedEntry(int typ, const QString& flugnr, const QString& von, const QString& nach,
                                            TDateTime start, TDateTime ende, int leg, TDateTime schicht)
{
    auto f = std::make_unique<TFlugbuchitem>();
    f->Typ = typ;
    f->SetFlugNr(flugnr);
    f->SetVon(von);
    f->SetNach(nach);
    f->Plan()->SetUTCStart(start);
    f->Plan()->SetUTCEnde(ende);
    // A zero schicht counts as not given, and then the shift date is the date part of the planned
    // UTC start.
    f->SetSchichtDatum(schicht ? schicht : DateOf(start));
    f->SetLeg(leg);
    return f;
}

}  // namespace tarv::test
