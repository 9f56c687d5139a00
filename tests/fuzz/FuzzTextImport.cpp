// The readers of text files: the first byte picks the reader, the rest is the
// file's bytes. A new text reader is one line in the table below, bytes in.

#include "FuzzSupport.h"
#include "LLEGEinlesen.h"

namespace {

using tarv::fuzz::Expect;

// Times of a landing report are a time of day (24:00 included) or none. (A day of the month the
// report gives is taken as it stands: a day the month lacks finds no flight.)
bool Zeit(TDateTime t)
{
    return t == -1 || (t >= 0 && t <= 1);
}

void Landebericht(const QByteArray& aBytes, const char* aName)
{
    const std::unique_ptr<TLLEG> r = LLEGLesenDaten(aBytes, QString::fromLatin1(aName));
    Expect(r != nullptr, "no record");
    Expect(Zeit(r->FlOUT) && Zeit(r->FlIN), "a landing report's time outside the day");
}

// The name gives flight number, date and departure where the text does not.
void LandeberichtBenannt(const QByteArray& aBytes)
{
    Landebericht(aBytes, "LLEG240515_LH400_FRA.txt");
}

void LandeberichtOhneName(const QByteArray& aBytes)
{
    Landebericht(aBytes, "bericht.txt");
}

const tarv::fuzz::TReader kReaders[] = {
    {"Landebericht", LandeberichtBenannt},
    {"Landebericht ohne Namen", LandeberichtOhneName},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    tarv::fuzz::Setup(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tarv::fuzz::RunPicked(kReaders, data, size);
    return 0;
}
