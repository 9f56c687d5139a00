#pragma once
// Rotations for the month chart's tests: local times, one entry FRA-JFK, so
// that a rotation's part for a later month copies it without reading the
// logbook.

#include "Flugbuchitem.h"
#include "ModelUmlauf.h"

#include <gtest/gtest.h>

namespace tarv::test {

inline TUmlObj* ChartUmlauf(const char* nr, TDateTime start, TDateTime ende, double bzw = 0, double bzw2 = 0)
{
    auto* u = new TUmlObj();
    auto* f = new TFlugbuchitem();
    f->Typ = 1;
    f->SetVon(QStringLiteral("FRA"));
    f->SetNach(QStringLiteral("JFK"));
    f->Plan()->SetLTStart(start);
    f->Plan()->SetLTEnde(ende);
    f->SetSchichtDatum(DateOf(start));
    EXPECT_TRUE(u->AddFlug(f));
    u->Typ = 1;
    u->UmlNr = QString::fromLatin1(nr);
    u->Datum()->SetLTStart(start);
    u->Datum()->SetLTEnde(ende);
    u->UmlBZW = bzw;
    u->UmlBZW2 = bzw2;
    return u;
}

}  // namespace tarv::test
