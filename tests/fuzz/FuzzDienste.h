#pragma once
// What the writers would store of a reader's duties, checked by the fuzz
// targets of the duty readers.

#include "Flugbuchitem.h"
#include "FuzzSupport.h"
#include "ImportZeitraum.h"
#include "ModelBaseTime.h"

#include <QSet>
#include <QString>
#include <algorithm>
#include <cmath>
#include <vector>

namespace tarv::fuzz {

// The duties taken in storing order (by planned start, equal starts in the
// reader's order) through the writers' guards of the declared period and of
// repetitions: nothing lies later than a week after the declared end, no
// timed duty ends before or at its start, and no duty is stored twice.
template <class Liste>
void ExpectGespeichert(const Liste& aDienste, const TImportZeitraum& aZeitraum)
{
    std::vector<const TFlugbuchitem*> sortiert;
    for (const auto& f : aDienste)
        sortiert.push_back(&*f);
    std::stable_sort(sortiert.begin(), sortiert.end(), [](const TFlugbuchitem* a, const TFlugbuchitem* b) {
        return a->Plan()->UTCStart() < b->Plan()->UTCStart();
    });
    TZeitraumWache wache(aZeitraum);
    TDoppelWache einmal;
    QSet<QString> gesehen;
    for (const TFlugbuchitem* f : sortiert) {
        if (!wache.Erlaubt(*f) || !einmal.Erstmals(*f))
            continue;
        const TDateTime tag = DateOf(f->SchichtDatum() > 0 ? f->SchichtDatum() : f->Plan()->UTCStartdatum());
        if (aZeitraum.Erklaert())
            Expect(tag <= DateOf(aZeitraum.Bis) + 7, "a stored entry later than a week after the period");
        Expect(IsGanztagTyp(f->Typ) || f->Plan()->UTCEnde() > f->Plan()->UTCStart(),
               "a stored duty that ends before or at its start");
        const QString schluessel =
            QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                .arg(tag)
                .arg(f->Typ)
                .arg(f->FlugNr().trimmed().toUpper(), f->Von().trimmed().toUpper(), f->Nach().trimmed().toUpper())
                .arg(std::llround(f->Plan()->UTCStart() * 1440))
                .arg(std::llround(f->Plan()->UTCEnde() * 1440));
        Expect(!gesehen.contains(schluessel), "a duty stored twice");
        gesehen.insert(schluessel);
    }
}

}  // namespace tarv::fuzz
