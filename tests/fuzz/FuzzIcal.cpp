// The iCalendar text model and the airline's iCalendar roster on a file's bytes:
// the first byte picks the reader, the rest is the file.

#include "FuzzSupport.h"
#include "ICALEinlesen.h"
#include "VCalendar.h"
#include "VObjStorage.h"

namespace {

using tarv::fuzz::Expect;
using tarv::fuzz::ExpectEqual;

// The text model: read, written back and read again gives the same text.
void Textmodell(const QByteArray& aBytes)
{
    TVObjStorage storage;
    storage.LoadFromBytes(aBytes);
    const QStringList einmal = storage.Raw();
    TVObjStorage wieder;
    wieder.SetRaw(einmal);
    ExpectEqual(wieder.Raw().join(QLatin1Char('\n')), einmal.join(QLatin1Char('\n')),
                "the text model does not read back what it wrote");
}

void Dienstplan(const QByteArray& aBytes)
{
    TICALEinlesen r;
    const auto items = r.LesenDaten(aBytes, QStringLiteral("roster.ics"));
    Expect(r.OhneBeginn() >= 0, "a negative count of skipped events");
    for (size_t i = 1; i < items.size(); ++i)
        Expect(items[i - 1]->Plan()->UTCStart() <= items[i]->Plan()->UTCStart(),
               "duties out of the order of their start");
    (void)TICALEinlesen::Listing(items);
}

const tarv::fuzz::TReader kReaders[] = {
    {"Textmodell", Textmodell},
    {"Dienstplan", Dienstplan},
};

}  // namespace

TARV_FUZZ_READER_TABLE(kReaders, "LH")
