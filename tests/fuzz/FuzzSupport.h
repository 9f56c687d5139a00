#pragma once
// What every fuzz target shares: the process set up once (a Qt core application,
// a temporary data root with default settings, one profile, a clock that stands
// still, message boxes that answer silently), the input as bytes, and the one
// place that tells a sound refusal from a fault.
//
// A sound refusal is one of the program's own exceptions with a message; any
// other exception, a sanitizer report, a time-out or a crash is a fault.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace tarv::fuzz {

// Once per process, from LLVMFuzzerInitialize. aFirma: the airline of the profile.
void Setup(int* argc, char*** argv, const char* aFirma = "LH");

// The input as bytes (a deep copy: the reader may keep parts of it).
QByteArray Bytes(const uint8_t* aData, size_t aSize);

// Runs one reader. The program's own exceptions are the sound outcome of a broken
// input and are swallowed when they carry a message; a missing service (the target
// set up too little) and an empty message abort the run as a fault. Everything else
// passes through to the fuzzer.
void Run(const std::function<void()>& aReader);

// Stops the run with a finding: aWhat says which expectation the input broke;
// aSeen and aWanted, when given, show what differs.
[[noreturn]] void Fault(const char* aWhat, const QString& aSeen = QString(), const QString& aWanted = QString());
inline void Expect(bool aOk, const char* aWhat)
{
    if (!aOk)
        Fault(aWhat);
}
// Two texts that should be equal.
inline void ExpectEqual(const QString& aSeen, const QString& aWanted, const char* aWhat)
{
    if (aSeen != aWanted)
        Fault(aWhat, aSeen, aWanted);
}

// A reader of a table: its name (for the fault report) and its entry, bytes in.
struct TReader {
    const char* Name;
    void (*Lesen)(const QByteArray& aBytes);
};

// The first byte picks the reader of the table (modulo its size), the rest is its
// input. An empty input does nothing.
template <size_t N>
void RunPicked(const TReader (&aTable)[N], const uint8_t* aData, size_t aSize)
{
    if (aSize == 0)
        return;
    const TReader& r = aTable[aData[0] % N];
    const QByteArray bytes = Bytes(aData + 1, aSize - 1);
    Run([&] { r.Lesen(bytes); });
}

}  // namespace tarv::fuzz

// The two entry points of a target that runs a table of readers; aFirma is the
// airline of the profile.
#define TARV_FUZZ_READER_TABLE(aTable, aFirma)                              \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)            \
    {                                                                       \
        tarv::fuzz::Setup(argc, argv, aFirma);                              \
        return 0;                                                           \
    }                                                                       \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) \
    {                                                                       \
        tarv::fuzz::RunPicked(aTable, data, size);                          \
        return 0;                                                           \
    }
