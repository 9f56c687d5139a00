#pragma once
// Logbook entries the way tests need them: planned UTC times and nothing else.

#include "DateTime.h"

#include <QString>
#include <memory>

class TFlugbuchitem;

namespace tarv::test {

// An entry of the given type with planned UTC times; the shift date is the UTC
// start date unless given.
std::unique_ptr<TFlugbuchitem> PlannedEntry(int typ, const QString& flugnr, const QString& von, const QString& nach,
                                            TDateTime start, TDateTime ende, int leg = 1, TDateTime schicht = 0);

}  // namespace tarv::test
