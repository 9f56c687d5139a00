#pragma once
// The user's settings: one variable per key of the settings file Umlauf.ini in the
// program folder, named Settings::<Section>::<Key>. LoadSettings reads the file
// into them at start-up (and after a restore or a received transfer), SaveSettings
// writes them back; in between the variables are the only truth. The [Pilot] and
// [PUFB] values are the current-profile variables of ModelProfil.h, the profile
// history lives in ProfilListe.

#include "DateTime.h"

#include <QString>

namespace Settings {

namespace Pilot {
extern QString LICNr;  // licence number
}
namespace Termine {  // due dates of the recurrent checks (0 = none)
extern TDateTime Medical, LIC, EHilfe, ZUP, CRM, EMCRM, LPR, SIM, REF, LC1, LC2, EM1, EM2;
}
namespace Start {  // totals before the first logbook entry
extern double Flugstd, NachtFlugstd, PIC, Sim;
extern int Landungen, NachtLand, LVO;
extern TDateTime NextCheckUpdate;  // default today
}  // namespace Start
namespace Flugbuch {
extern bool Nightstop, DEPDelay, ARRDelay, BZW;
}
namespace User {
extern QString PKNr, CrewPKNr;  // upper case
extern QString Name, Vorname;
}  // namespace User
namespace Online {
extern QString DFU;
extern int Via;  // 3 company network, 4 remote-access gateway, 5 crew API
extern bool AutoConnect, AutoDisconnect, LANconnect, WWAconnect;
extern bool LangCrew;  // written, never read: false after every load
// The crew portal's hosts: the remote-access gateway and the portal itself as
// "https://host[:port]", and the portal's host name as the gateway knows it.
extern QString GatewayUrl, CraUrl, PortalHost;
// The web map of the airport briefings, "https://host[:port]".
extern QString MapUrl;
}  // namespace Online
namespace CrewAPI {
// The crew API's host as "https://host[:port]".
extern QString ApiUrl;
// Longest wait for one answer of the crew API, in seconds.
extern int TimeoutSek;
}  // namespace CrewAPI
namespace Speichern {
extern TDateTime Datum;  // last backup; default today
extern QString Pfad;     // backup folder; written empty when it is BackupDir
}  // namespace Speichern
namespace Farben {  // colours as red + 256 x green + 65536 x blue
extern int Sim, Urlaub, Teilzeit, EM, DP, SB, OFF, MED, Krank, UBUrlaub, Sonstiges, Einsatz, Layover;
}
namespace Anzeige {
extern bool Bemerkung, BZW68, BZW, Muster, Buchung, Hotel;  // default true
extern bool Crew, PIC, LSW;                                 // default false
}  // namespace Anzeige
namespace Spesen {
extern TDateTime Start;  // first day of the automatic per-diem entries (0 = off)
extern bool AbgleichAusblenden;
}  // namespace Spesen
namespace Druck {
extern bool MitCrew, CrewCompact, Details, Umlaufbegrenzung;
extern int Umlaufbreite, Umlaufhoehe, RandOben, RandLinks;
}  // namespace Druck
namespace Steuern {
extern int Steuerklasse, Kinderfrei;
}
namespace Sync {
extern QString SenderIP, IP;
// The transfer receiver's port when port 21 cannot be bound.
extern int Port;
}  // namespace Sync
namespace Passwort {
extern bool verdeckt;
}
namespace Einstell {
extern bool Hinweis, Termine, Geburtstag, Request, Startbild, AutoLandung, AutoUpdate;
extern QString Skin;
extern QString UpdateServer;  // "https://host[:port]" of the update check; empty: no check
}  // namespace Einstell
namespace Erde {
extern bool Sterne;
}
namespace Export {
extern bool Flug, Sim, SBRES, UTK, OFF, Geb, Dienst, Sonst, DPAnw, Pickup, Crew, Buchung, AnAb, Waehr, Hotel;
extern bool Schicht, OFFAnw, NurLoesch, NurUTC;
extern int Typ;
extern QString OutlKal, GoogleKal, ICloudKal, LiveKal, Excel;
}  // namespace Export
namespace Path {  // folders; ICAL, IPhone and Excel absolute below the data root
extern QString ICAL, IPhone, Excel, Text;
}
namespace TipOfTheDay {
extern bool OnStart;
extern int NextTipp;
}  // namespace TipOfTheDay
namespace Flubu {
constexpr int ColCount = 19;
extern bool kopf;
extern int col[ColCount];  // logbook grid column widths; 0 after every load
}  // namespace Flubu

}  // namespace Settings

// ProgDir + the settings file's name (found without regard to case).
QString SettingsFileName();

// Reads Umlauf.ini into the variables; a missing file gives every default.
// Failures in the profile part are shown ("Fehler Profil-Einlesen") and reading
// goes on; other failures reach the caller.
void LoadSettings();
// Every variable back to its default, the profile history emptied and the
// default profile current, as a missing settings file reads; no file is touched.
void ResetSettings();
// Writes all variables to Umlauf.ini (sections of other parts stay). Failures in
// the profile part are shown ("Fehler Profil-Speichern"); a file that cannot be
// written raises EInOutError.
void SaveSettings();
// Writes all variables at once, as SaveSettings does, for values the user has
// just confirmed in a window: they then survive a program that ends abnormally
// (the end of the program writes everything again). A file that cannot be
// written is shown with its cause (caption "Speicher-Einstellung"); the window
// goes on.
void SaveSettingsNow();
// The settings file the variables were last read from; empty after
// ResetSettings (the variables then hold no file's values) and before any load.
QString LoadedSettingsFile();

class TIniFile;
void LoadProfil(TIniFile& Ini);
void SaveProfil(TIniFile& Ini);
void LoadGridColumns(TIniFile& Ini);
void SaveGridColumns(TIniFile& Ini);

// Copies the profile sections (names containing "Hist"; "Termine", "Pilot", "User",
// "Spesen", "Start", "Steuern", "PUFB") key by key from one settings file into
// another; keys only in the target stay. EInOutError, with nothing copied, for a
// source that cannot be read whole.
bool CopyProfilSections(const QString& SourceFile, const QString& TargetFile);
void CopyIniSection(const TIniFile& Source, TIniFile& Target, const QString& Section);
