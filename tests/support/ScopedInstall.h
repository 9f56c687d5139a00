#pragma once
// Scoped installers: a fake service (or a changed process-wide value) for the
// lifetime of the object; the one installed before is put back on scope exit,
// also when the test fails half-way.
//
//   tarv::test::ScopedInstall airports(SetAirportLookup, AirportLookup, &fake);
//   tarv::test::ScopedInstall<IAirportLookup*> keep(SetAirportLookup, AirportLookup);
//   tarv::test::ScopedValue services(LogbookServices());  // then change fields

#include <type_traits>
#include <utility>

namespace tarv::test {

// Installs through a setter and puts back what the getter returned before.
// V is the installed value: a pointer, or a shared pointer.
template <class V>
class ScopedInstall {
public:
    using Setter = void (*)(V);
    using Getter = V (*)();

    ScopedInstall(Setter set, Getter get, std::type_identity_t<V> service) : FSet(set), FPrevious(get())
    {
        FSet(std::move(service));
    }
    // Installs nothing now: a test that installs as it goes gets the previous
    // one back at the end.
    ScopedInstall(Setter set, Getter get) : FSet(set), FPrevious(get()) {}
    ~ScopedInstall() { FSet(std::move(FPrevious)); }
    ScopedInstall(const ScopedInstall&) = delete;
    ScopedInstall& operator=(const ScopedInstall&) = delete;

private:
    Setter FSet;
    V FPrevious;
};

// Keeps a copy of a process-wide value and writes it back on scope exit.
template <class T>
class ScopedValue {
public:
    explicit ScopedValue(T& value) : FValue(value), FSaved(value) {}
    ScopedValue(T& value, T replacement) : FValue(value), FSaved(value) { FValue = std::move(replacement); }
    ~ScopedValue() { FValue = std::move(FSaved); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& FValue;
    T FSaved;
};

}  // namespace tarv::test
