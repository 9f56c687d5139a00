#pragma once
// Rotations made in memory for the duty-plan chart's tests: a duty type, its
// local start and end, and a stored rest time.

#include "DateTime.h"
#include "ModelUmlauf.h"

#include <memory>

namespace tarv::test {

inline std::unique_ptr<TUmlObj> ChartRotation(int typ, TDateTime start, TDateTime ende, int rz = 0)
{
    auto u = std::make_unique<TUmlObj>();
    u->Typ = typ;
    u->Datum()->SetLTStart(start);
    u->Datum()->SetLTEnde(ende);
    u->SetUmlRZ(rz);
    return u;
}

}  // namespace tarv::test
