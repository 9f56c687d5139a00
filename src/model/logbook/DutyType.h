#pragma once
// The duty types (`Typ`) of logbook entries, rotations and roster codes. They
// are stored as these numbers in flugdat and flugbuch, so the values never
// change; TypCaptions holds their captions.

namespace DutyType {

inline constexpr int Geloescht = -1;  // deleted entry, empty roster code; rows the rebuild leaves alone
inline constexpr int Flug = 1;        // leg (also a layover day or standby at the airport)
inline constexpr int Urlaub = 2;
inline constexpr int Sim = 3;
inline constexpr int Emergency = 4;
inline constexpr int Dienstlich = 5;  // ground duty
inline constexpr int Off = 6;
inline constexpr int Teilzeit = 7;
inline constexpr int Medical = 8;
inline constexpr int Sonstiges = 9;  // a code no rule knows
inline constexpr int Geburtstag = 10;
inline constexpr int Krank = 11;
inline constexpr int UnbezUrlaub = 12;
inline constexpr int SbRes = 13;  // standby / reserve
inline constexpr int Ausbildung = 14;
inline constexpr int Sonderurlaub = 15;
inline constexpr int Ortstag = 16;  // free day at a place
inline constexpr int Hotel = 20;
inline constexpr int Checkin = 21;
inline constexpr int Einreise = 22;
inline constexpr int Ausreise = 23;
inline constexpr int Waehrung = 24;
inline constexpr int Layover = 25;
inline constexpr int Briefing = 26;

}  // namespace DutyType
