/*
 * Keeps the program's settings as globals grouped in namespaces that mirror the INI sections, and
 * moves them between those globals and the settings file. LoadSettings opens the file in the
 * program folder and keeps a copy first if it is damaged or UTF-16. ReadSettings then sets every
 * global, each falling back to its default when its key is absent. ResetSettings runs the same
 * reading over a TIniFile built with an empty name. SaveSettings writes the globals back section
 * by section and writes the file once at the end. Most sections use key tables (name, pointer to
 * the global, default) shared by the reading and writing sides, and folders are stored relative to
 * the data root when they lie inside it.
 */
#include "CommonSettingsFile.h"

#include "CommonIniFile.h"
#include "CommonSettings.h"
#include "CommonUtils.h"
#include "CrewApiSettings.h"
#include "DataRoot.h"
#include "KalenderSettings.h"
#include "ModelProfil.h"
#include "Seams.h"

#include <QDir>
#include <QRegularExpression>
#include <utility>

namespace Settings {

namespace Pilot {
// Read from and written to [Pilot] LICNr by LoadProfil and SaveProfil, next to the current profile
// fields.
QString LICNr;
}
namespace Termine {
// Dates of the [Termine] section, all handled through TermineKeys; they stay 0 until a load and
// are read with 0 as the default.
TDateTime Medical = 0, LIC = 0, EHilfe = 0, ZUP = 0, CRM = 0, EMCRM = 0, LPR = 0, SIM = 0, REF = 0, LC1 = 0, LC2 = 0,
          EM1 = 0, EM2 = 0;
}
namespace Start {
// Totals of the [Start] section; the hours are read and written as floats and the counts as
// integers, together with the Termine dates.
double Flugstd = 0, NachtFlugstd = 0, PIC = 0, Sim = 0;
int Landungen = 0, NachtLand = 0, LVO = 0;
// Starts at 0 here, but ReadSettings uses today as the default when the key is missing, so after
// any load it holds a real date.
TDateTime NextCheckUpdate = 0;
}  // namespace Start
namespace Flugbuch {
bool Nightstop = true, DEPDelay = true, ARRDelay = true, BZW = true;
}
namespace User {
QString PKNr, CrewPKNr, Name, Vorname;
}
namespace Online {
QString DFU;
// Values read below 3 are replaced by 4 in ReadSettings: a stored 2 becomes 4, while a stored 3 is
// kept.
int Via = 4;
bool AutoConnect = false, AutoDisconnect = false, LANconnect = false, WWAconnect = false;
// ReadSettings never reads this key and sets it to false on each load; SaveSettings still writes
// its current value.
bool LangCrew = false;
QString GatewayUrl, CraUrl, PortalHost;
QString MapUrl;
}  // namespace Online
namespace CrewAPI {
QString ApiUrl;
// A stored Timeout of 0 or less is replaced by 60 on reading; the same rule applies to
// Kalender::TimeoutSek.
int TimeoutSek = 60;
}  // namespace CrewAPI
namespace Speichern {
TDateTime Datum = 0;
// Held as an absolute folder after loading; on saving it is written empty when it names the same
// folder as BackupDir.
QString Pfad;
}  // namespace Speichern
namespace Farben {
// These initial values equal the defaults in FARBEN_KEYS, so a colour has the same value before
// the first load and after a load that lacks its key.
int Sim = 8388608, Urlaub = 16711680, Teilzeit = 16711680, EM = 255, DP = 32896, SB = 39423, OFF = 12632256, MED = 255,
    Krank = 255, UBUrlaub = 65535, Sonstiges = 32896, Einsatz = 8421376, Layover = 8388608;
}
namespace Anzeige {
bool Bemerkung = true, BZW68 = true, BZW = true, Muster = true, Buchung = true, Hotel = true;
bool Crew = false, PIC = false, LSW = false;
}  // namespace Anzeige
namespace Spesen {
TDateTime Start = 0;
bool AbgleichAusblenden = false;
}  // namespace Spesen
namespace Druck {
bool MitCrew = true, CrewCompact = true, Details = true, Umlaufbegrenzung = true;
// Same defaults as DRUCK_INT_KEYS, so the values before and after loading a file without [Druck]
// agree.
int Umlaufbreite = 8500, Umlaufhoehe = 5200, RandOben = 1000, RandLinks = 1000;
}  // namespace Druck
namespace Steuern {
int Steuerklasse = 1, Kinderfrei = 0;
}
namespace Sync {
QString SenderIP, IP;
int Port = 2121;
}  // namespace Sync
namespace Passwort {
bool verdeckt = false;
}
namespace CrewAPI {
// A second block of the CrewAPI namespace; these texts live in the same [CrewAPI] section as
// ApiUrl and Timeout and are read through CREWAPI_TEXT_KEYS.
QString AuthorizationEndpoint, AccessTokenEndpoint, Scope, ClientID, ClientSecret;
int Port = 23344;
}  // namespace CrewAPI
namespace Kalender {
// Read and written through kKalenderKeys, which supplies the standard endpoint for any key missing
// from the file.
QString GoogleClientID, GoogleClientSecret, GoogleAuthUrl, GoogleTokenUrl, GoogleApiUrl;
QString GraphClientID, GraphAuthUrl, GraphTokenUrl, GraphApiUrl;
int TimeoutSek = 60;
}  // namespace Kalender
namespace Einstell {
bool Hinweis = true, Termine = true, Geburtstag = true, Request = true, Startbild = true, AutoLandung = true,
     AutoUpdate = true;
QString Skin;
QString UpdateServer;
}  // namespace Einstell
namespace Erde {
bool Sterne = true;
}
namespace Export {
bool Flug = true, Sim = true, SBRES = true, UTK = true, OFF = true, Geb = true, Dienst = true, Sonst = true,
     DPAnw = true, Pickup = true, Crew = true, Buchung = true, AnAb = true, Waehr = true, Hotel = true;
bool Schicht = false, OFFAnw = false, NurLoesch = false, NurUTC = false;
int Typ = 0;
QString OutlKal, GoogleKal, ICloudKal, LiveKal, Excel;
}  // namespace Export
namespace Path {
// Held as absolute folders with a trailing slash when one was given; RelativeFolder turns them
// back into "./…" names for the file when they lie inside the data root.
QString ICAL, IPhone, Excel, Text;
}
namespace TipOfTheDay {
bool OnStart = true;
int NextTipp = 0;
}  // namespace TipOfTheDay
namespace Flubu {
bool kopf = true;
// One entry per column, ColCount in all; LoadGridColumns sets every entry to 0, and only
// SaveGridColumns stores them, as col0, col1 and so on.
int col[ColCount] = {};
}  // namespace Flubu

}  // namespace Settings

namespace {

using namespace Settings;

// Base folder for the settings file and for relative folder names: ProgDir when it is set,
// otherwise the data root with a slash appended.
QString ProgFolder()
{
    return ProgDir.isEmpty() ? tarv::DataRoot() + QLatin1Char('/') : ProgDir;
}

// A folder of the settings: "/" for "\", relative names below the data root.
QString AbsoluteFolder(const QString& value)
{
    // Works on a copy with backslashes turned to slashes, so a stored ".\export\" and "./export/"
    // give the same result.
    QString v = value;
    v.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An unset folder stays empty instead of becoming the program folder itself.
    if (v.isEmpty())
        return v;
    // The slash is remembered here because cleanPath drops it. Example: base "/data/" and
    // ".\export\" give "/data/./export/", then "/data/export", then "/data/export/" once the slash
    // is put back.
    const bool slash = v.endsWith(QLatin1Char('/'));
    QString abs = QDir::cleanPath(QDir(ProgFolder()).absoluteFilePath(v));
    if (slash && !abs.endsWith(QLatin1Char('/')))
        abs += QLatin1Char('/');
    return abs;
}

// The other way for the file: a folder inside the data root as a name relative
// to it ("./export/"), so that a copied or moved data root keeps its folders;
// any other folder as it is.
QString RelativeFolder(const QString& value)
{
    // Already relative or empty values need no change and are written as they are.
    if (value.isEmpty() || QDir::isRelativePath(value))
        return value;
    const QString root = QDir::cleanPath(ProgFolder());
    const QString abs = QDir::cleanPath(value);
    // The comparison adds "/" to the root so that a sibling such as "/data2/x" is not taken to lie
    // inside "/data".
    if (abs != root && !abs.startsWith(root + QLatin1Char('/')))
        return value;
    // Example: root "/data" and "/data/export/" give relativeFilePath "export", so "./export" with
    // the slash restored, "./export/". The root itself yields "." and becomes "./".
    QString rel = QStringLiteral("./") + QDir(root).relativeFilePath(abs);
    if (rel == QLatin1String("./."))
        rel = QStringLiteral("./");
    else if (value.endsWith(QLatin1Char('/')))
        rel += QLatin1Char('/');
    return rel;
}

// Cleans the path and ensures exactly one trailing slash, so "/a/b", "/a/b/" and "/a//b/" compare
// equal in SaveSettings.
QString NormalFolder(const QString& path)
{
    QString p = QDir::cleanPath(path);
    return p.endsWith(QLatin1Char('/')) ? p : p + QLatin1Char('/');
}

// One table for the reading and the writing of a section's simple values.
struct TBoolKey {
    const char* key;
    bool* value;
    bool def;
};
struct TIntKey {
    const char* key;
    int* value;
    int def;
};
// Date rows carry no default; ReadTermineStart reads every one with 0.
struct TDateKey {
    const char* key;
    TDateTime* value;
};
// Text rows are read with an empty default, so a missing key clears the global.
struct TTextKey {
    const char* key;
    QString* value;
};

// Converts the ASCII section and key literals of the tables to QString.
QString S(const char* s)
{
    return QString::fromLatin1(s);
}

// Overwrites every listed global, so a key missing from the file resets its global to the table
// default rather than leaving the old value.
void ReadBools(const TIniFile& ini, const char* sec, std::initializer_list<TBoolKey> keys)
{
    for (const TBoolKey& k : keys)
        *k.value = ini.ReadBool(S(sec), S(k.key), k.def);
}
void WriteBools(TIniFile& ini, const char* sec, std::initializer_list<TBoolKey> keys)
{
    for (const TBoolKey& k : keys)
        ini.WriteBool(S(sec), S(k.key), *k.value);
}
void ReadInts(const TIniFile& ini, const char* sec, std::initializer_list<TIntKey> keys)
{
    for (const TIntKey& k : keys)
        *k.value = ini.ReadInteger(S(sec), S(k.key), k.def);
}
void WriteInts(TIniFile& ini, const char* sec, std::initializer_list<TIntKey> keys)
{
    for (const TIntKey& k : keys)
        ini.WriteInteger(S(sec), S(k.key), *k.value);
}
// Like TTextKey but with a per-key default given as a C string; the client IDs and the secret
// default to empty.
struct TKalenderKey {
    const char* key;
    QString* value;
    const char* standard;
};
// The table order is the order in which WriteKalender writes the keys.
const TKalenderKey kKalenderKeys[] = {
    {"GoogleClientID", &Kalender::GoogleClientID, ""},
    {"GoogleClientSecret", &Kalender::GoogleClientSecret, ""},
    {"GoogleAuthUrl", &Kalender::GoogleAuthUrl, "https://accounts.google.com/o/oauth2/v2/auth"},
    {"GoogleTokenUrl", &Kalender::GoogleTokenUrl, "https://oauth2.googleapis.com/token"},
    {"GoogleApiUrl", &Kalender::GoogleApiUrl, "https://www.googleapis.com/calendar/v3"},
    {"GraphClientID", &Kalender::GraphClientID, ""},
    {"GraphAuthUrl", &Kalender::GraphAuthUrl, "https://login.microsoftonline.com/common/oauth2/v2.0/authorize"},
    {"GraphTokenUrl", &Kalender::GraphTokenUrl, "https://login.microsoftonline.com/common/oauth2/v2.0/token"},
    {"GraphApiUrl", &Kalender::GraphApiUrl, "https://graph.microsoft.com/v1.0"},
};
void ReadKalender(const TIniFile& ini)
{
    for (const TKalenderKey& k : kKalenderKeys)
        *k.value = ini.ReadString(S("Kalender"), S(k.key), QString::fromLatin1(k.standard));
    // The timeout lies outside the table because it is an integer and needs the range check below.
    Kalender::TimeoutSek = ini.ReadInteger(S("Kalender"), S("Timeout"), 60);
    if (Kalender::TimeoutSek < 1)
        Kalender::TimeoutSek = 60;
}
void WriteKalender(TIniFile& ini)
{
    for (const TKalenderKey& k : kKalenderKeys)
        ini.WriteString(S("Kalender"), S(k.key), *k.value);
    ini.WriteInteger(S("Kalender"), S("Timeout"), Kalender::TimeoutSek);
}

void ReadTexts(const TIniFile& ini, const char* sec, std::initializer_list<TTextKey> keys)
{
    for (const TTextKey& k : keys)
        *k.value = ini.ReadString(S(sec), S(k.key), QString());
}
void WriteTexts(TIniFile& ini, const char* sec, std::initializer_list<TTextKey> keys)
{
    for (const TTextKey& k : keys)
        ini.WriteString(S(sec), S(k.key), *k.value);
}

// Braced list of the 13 date keys of [Termine]; the macro lets TermineKeys build its list from it.
#define TERMINE_KEYS                                                                                                  \
    {                                                                                                                 \
        {"Medical", &Termine::Medical}, {"LIC", &Termine::LIC}, {"EHilfe", &Termine::EHilfe}, {"ZUP", &Termine::ZUP}, \
            {"CRM", &Termine::CRM}, {"EMCRM", &Termine::EMCRM}, {"LPR", &Termine::LPR}, {"SIM", &Termine::SIM},       \
            {"REF", &Termine::REF}, {"LC1", &Termine::LC1}, {"LC2", &Termine::LC2}, {"EM1", &Termine::EM1},           \
        {                                                                                                             \
            "EM2", &Termine::EM2                                                                                      \
        }                                                                                                             \
    }

// Function-local static, so ReadTermineStart and WriteTermineStart walk the same list of keys and
// pointers.
const std::initializer_list<TDateKey>& TermineKeys()
{
    static const std::initializer_list<TDateKey> keys = TERMINE_KEYS;
    return keys;
}

// Called from LoadProfil, so it also runs during ResetSettings and then sets all these dates and
// totals to 0.
void ReadTermineStart(const TIniFile& ini)
{
    for (const TDateKey& k : TermineKeys())
        *k.value = ini.ReadDate(S("Termine"), S(k.key), 0);
    Start::Flugstd = ini.ReadFloat(S("Start"), S("Flugstd"), 0);
    Start::NachtFlugstd = ini.ReadFloat(S("Start"), S("NachtFlugstd"), 0);
    Start::PIC = ini.ReadFloat(S("Start"), S("PIC"), 0);
    Start::Sim = ini.ReadFloat(S("Start"), S("Sim"), 0);
    ReadInts(ini, "Start",
             {{"Landungen", &Start::Landungen, 0}, {"NachtLand", &Start::NachtLand, 0}, {"LVO", &Start::LVO, 0}});
}

// Mirror of ReadTermineStart; the 0 defaults in the Start list are not used by WriteInts.
void WriteTermineStart(TIniFile& ini)
{
    for (const TDateKey& k : TermineKeys())
        ini.WriteDate(S("Termine"), S(k.key), *k.value);
    ini.WriteFloat(S("Start"), S("Flugstd"), Start::Flugstd);
    ini.WriteFloat(S("Start"), S("NachtFlugstd"), Start::NachtFlugstd);
    ini.WriteFloat(S("Start"), S("PIC"), Start::PIC);
    ini.WriteFloat(S("Start"), S("Sim"), Start::Sim);
    WriteInts(ini, "Start",
              {{"Landungen", &Start::Landungen, 0}, {"NachtLand", &Start::NachtLand, 0}, {"LVO", &Start::LVO, 0}});
}

// The options that are read and written alike, section by section.
#define FLUGBUCH_KEYS                                                                       \
    {                                                                                       \
        {"Nightstop", &Flugbuch::Nightstop, true}, {"DEPDelay", &Flugbuch::DEPDelay, true}, \
            {"ARRDelay", &Flugbuch::ARRDelay, true},                                        \
        {                                                                                   \
            "BZW", &Flugbuch::BZW, true                                                     \
        }                                                                                   \
    }
// Like the other key macros, it expands to a braced list passed both to the Read and the Write
// helper, so section, key names and globals cannot drift apart between loading and saving.
#define ONLINE_BOOL_KEYS                                                                                  \
    {                                                                                                     \
        {"AutoConnect", &Online::AutoConnect, false}, {"AutoDisconnect", &Online::AutoDisconnect, false}, \
            {"LANconnect", &Online::LANconnect, false},                                                   \
        {                                                                                                 \
            "WWAconnect", &Online::WWAconnect, false                                                      \
        }                                                                                                 \
    }
#define FARBEN_KEYS                                                                                          \
    {                                                                                                        \
        {"Sim", &Farben::Sim, 8388608}, {"Urlaub", &Farben::Urlaub, 16711680},                               \
            {"Teilzeit", &Farben::Teilzeit, 16711680}, {"EM", &Farben::EM, 255}, {"DP", &Farben::DP, 32896}, \
            {"SB", &Farben::SB, 39423}, {"OFF", &Farben::OFF, 12632256}, {"MED", &Farben::MED, 255},         \
            {"Krank", &Farben::Krank, 255}, {"UBUrlaub", &Farben::UBUrlaub, 65535},                          \
            {"Sonstiges", &Farben::Sonstiges, 32896}, {"Einsatz", &Farben::Einsatz, 8421376},                \
        {                                                                                                    \
            "Layover", &Farben::Layover, 8388608                                                             \
        }                                                                                                    \
    }
#define ANZEIGE_KEYS                                                                                              \
    {                                                                                                             \
        {"Bemerkung", &Anzeige::Bemerkung, true}, {"BZW68", &Anzeige::BZW68, true}, {"BZW", &Anzeige::BZW, true}, \
            {"Muster", &Anzeige::Muster, true}, {"Buchung", &Anzeige::Buchung, true},                             \
            {"Hotel", &Anzeige::Hotel, true}, {"Crew", &Anzeige::Crew, false}, {"PIC", &Anzeige::PIC, false},     \
        {                                                                                                         \
            "LSW", &Anzeige::LSW, false                                                                           \
        }                                                                                                         \
    }
#define DRUCK_BOOL_KEYS                                                                 \
    {                                                                                   \
        {"MitCrew", &Druck::MitCrew, true}, {"CrewCompact", &Druck::CrewCompact, true}, \
            {"Details", &Druck::Details, true},                                         \
        {                                                                               \
            "Umlaufbegrenzung", &Druck::Umlaufbegrenzung, true                          \
        }                                                                               \
    }
#define DRUCK_INT_KEYS                                                                            \
    {                                                                                             \
        {"Umlaufbreite", &Druck::Umlaufbreite, 8500}, {"Umlaufhoehe", &Druck::Umlaufhoehe, 5200}, \
            {"RandOben", &Druck::RandOben, 1000},                                                 \
        {                                                                                         \
            "RandLinks", &Druck::RandLinks, 1000                                                  \
        }                                                                                         \
    }
#define STEUERN_KEYS                                 \
    {                                                \
        {"Steuerklasse", &Steuern::Steuerklasse, 1}, \
        {                                            \
            "Kinderfrei", &Steuern::Kinderfrei, 0    \
        }                                            \
    }
#define CREWAPI_TEXT_KEYS                                                                       \
    {                                                                                           \
        {"AuthorizationEndpoint", &CrewAPI::AuthorizationEndpoint},                             \
            {"AccessTokenEndpoint", &CrewAPI::AccessTokenEndpoint}, {"Scope", &CrewAPI::Scope}, \
            {"ClientID", &CrewAPI::ClientID},                                                   \
        {                                                                                       \
            "ClientSecret", &CrewAPI::ClientSecret                                              \
        }                                                                                       \
    }
#define SYNC_KEYS                      \
    {                                  \
        {"SenderIP", &Sync::SenderIP}, \
        {                              \
            "IP", &Sync::IP            \
        }                              \
    }
#define EINSTELL_KEYS                                                                                 \
    {                                                                                                 \
        {"Hinweis", &Einstell::Hinweis, true}, {"Termine", &Einstell::Termine, true},                 \
            {"Geburtstag", &Einstell::Geburtstag, true}, {"Request", &Einstell::Request, true},       \
            {"Startbild", &Einstell::Startbild, true}, {"AutoLandung", &Einstell::AutoLandung, true}, \
        {                                                                                             \
            "AutoUpdate", &Einstell::AutoUpdate, true                                                 \
        }                                                                                             \
    }
// Schicht, OFFAnw, NurLoesch and NurUTC default to false, all others to true, the same as the
// initial values of the Export globals.
#define EXPORT_BOOL_KEYS                                                                                           \
    {                                                                                                              \
        {"Flug", &Export::Flug, true}, {"Schicht", &Export::Schicht, false}, {"Sim", &Export::Sim, true},          \
            {"SBRES", &Export::SBRES, true}, {"UTK", &Export::UTK, true}, {"OFF", &Export::OFF, true},             \
            {"Geb", &Export::Geb, true}, {"Dienst", &Export::Dienst, true}, {"Sonst", &Export::Sonst, true},       \
            {"DPAnw", &Export::DPAnw, true}, {"OFFAnw", &Export::OFFAnw, false},                                   \
            {"NurLoesch", &Export::NurLoesch, false}, {"NurUTC", &Export::NurUTC, false},                          \
            {"Pickup", &Export::Pickup, true}, {"Crew", &Export::Crew, true}, {"Buchung", &Export::Buchung, true}, \
            {"AnAb", &Export::AnAb, true}, {"Waehr", &Export::Waehr, true},                                        \
        {                                                                                                          \
            "Hotel", &Export::Hotel, true                                                                          \
        }                                                                                                          \
    }
#define EXPORT_TEXT_KEYS                                                                                     \
    {                                                                                                        \
        {"OutlKal", &Export::OutlKal}, {"GoogleKal", &Export::GoogleKal}, {"ICloudKal", &Export::ICloudKal}, \
            {"LiveKal", &Export::LiveKal},                                                                   \
        {                                                                                                    \
            "Excel", &Export::Excel                                                                          \
        }                                                                                                    \
    }

// Matches whole section names of "History" followed only by digits, in any case: "History12" and
// "HISTORY0" match, "History" and "HistoryX" do not. It is built once and reused.
const QRegularExpression& HistorySectionPattern()
{
    static const QRegularExpression re(QStringLiteral("^History\\d+$"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

}  // namespace

// Passes the program folder and the INI name from GetIniFileName to FindPathNoCase; LoadSettings
// and SaveSettings both open the file named here.
QString SettingsFileName()
{
    return FindPathNoCase(ProgFolder(), GetIniFileName());
}

// Clears the profile list and the current profile first, so profiles from an earlier load never
// mix with the ones read now.
void LoadProfil(TIniFile& Ini)
{
    try {
        ProfilListe.Clear();
        AktProfil.reset();
        AktMuster = Ini.ReadString(S("Pilot"), S("Muster"), S("A320"));
        AktPosition = Ini.ReadString(S("Pilot"), S("Position"), S("FO"));
        AktHomebase = Ini.ReadString(S("Pilot"), S("Homebase"), S("FRA"));
        AktFirma = Ini.ReadString(S("Pilot"), S("Firma"), S("LH"));
        Pilot::LICNr = Ini.ReadString(S("Pilot"), S("LICNr"), QString());
        AktKabinenFaktor = Ini.ReadFloat(S("PUFB"), S("Kurzfaktor"), 1.1);

        // Reads History0, History1 and so on until a section's Datum is below 1. Example: History0
        // and History1 have dates and History2 is missing, so its Datum reads as 0, two profiles
        // are kept and the loop ends.
        for (int n = 0;; ++n) {
            const QString sec = QStringLiteral("History%1").arg(n);
            TProfil p;
            p.Datum = Ini.ReadDate(sec, S("Datum"), 0);
            p.Muster = Ini.ReadString(sec, S("Muster"), QString());
            // Old type designators are renamed while reading; the file keeps the old names until
            // SaveProfil rewrites the history.
            if (p.Muster == QLatin1String("B733"))
                p.Muster = QStringLiteral("B737");
            else if (p.Muster == QLatin1String("A310"))
                p.Muster = QStringLiteral("A300");
            p.Position = Ini.ReadString(sec, S("Position"), QString());
            p.Homebase = Ini.ReadString(sec, S("Homebase"), QString());
            p.Firma = Ini.ReadString(sec, S("Firma"), QString());
            if (p.Datum > 1)
                ProfilListe.Add(p);
            if (p.Datum < 1)
                break;
        }
        FlagCondorAlt();
        // Without a history the airline of [Pilot] gives the designators from
        // the first day.
        if (ProfilListe.Count() == 0)
            SelectProfil(tarv::Today());
        // Inside the try, so a failure while reading dates or totals is reported with the
        // profile-reading message.
        ReadTermineStart(Ini);
    } catch (const std::exception& e) {
        ShowInfo(QStringLiteral("Fehler Profil-Einlesen\n") + QString::fromUtf8(e.what()),
                 QStringLiteral("Lade-Einstellungen"));
    }
    // Worker threads started from now on begin with the profile just read.
    SeedAktProfilForNewThreads();
}

void SaveProfil(TIniFile& Ini)
{
    try {
        Ini.WriteString(S("Pilot"), S("Muster"), AktMuster);
        Ini.WriteString(S("Pilot"), S("Position"), AktPosition);
        Ini.WriteString(S("Pilot"), S("Homebase"), AktHomebase);
        Ini.WriteString(S("Pilot"), S("Firma"), AktFirma);
        Ini.WriteString(S("Pilot"), S("LICNr"), Pilot::LICNr);
        Ini.WriteFloat(S("PUFB"), S("Kurzfaktor"), AktKabinenFaktor);
        // Every history section goes, so a shorter history leaves nothing behind.
        for (const QString& sec : Ini.ReadSections()) {
            if (HistorySectionPattern().match(sec).hasMatch())
                Ini.EraseSection(sec);
        }
        // Sections are numbered from 0 in list order without gaps, which LoadProfil's loop needs,
        // since it stops at the first section without a date.
        for (int i = 0; i < ProfilListe.Count(); ++i) {
            const TProfil* p = ProfilListe.Items(i);
            const QString sec = QStringLiteral("History%1").arg(i);
            Ini.WriteDate(sec, S("Datum"), p->Datum);
            Ini.WriteString(sec, S("Muster"), p->Muster);
            Ini.WriteString(sec, S("Position"), p->Position);
            Ini.WriteString(sec, S("Homebase"), p->Homebase);
            Ini.WriteString(sec, S("Firma"), p->Firma);
        }
        WriteTermineStart(Ini);
    } catch (const std::exception& e) {
        ShowInfo(QStringLiteral("Fehler Profil-Speichern\n") + QString::fromUtf8(e.what()),
                 QStringLiteral("Speicher-Einstellung"));
    }
}

// Reads only kopf from [Flubu]; the column widths are set to 0 regardless of the stored col keys.
void LoadGridColumns(TIniFile& Ini)
{
    Flubu::kopf = Ini.ReadBool(S("Flubu"), S("kopf"), true);
    for (int& w : Flubu::col)
        w = 0;
}

void SaveGridColumns(TIniFile& Ini)
{
    Ini.WriteBool(S("Flubu"), S("kopf"), true);
    for (int i = 0; i < Flubu::ColCount; ++i)
        Ini.WriteInteger(S("Flubu"), QStringLiteral("col%1").arg(i), Flubu::col[i]);
}

namespace {

// Sets every global from the file, each with its default when its key is missing; ResetSettings
// relies on this to restore all defaults.
void ReadSettings(TIniFile& ini)
{
    LoadProfil(ini);
    ReadBools(ini, "Flugbuch", FLUGBUCH_KEYS);

    // Personnel numbers are uppercased on reading and again on saving, so they are held in one
    // case only.
    User::PKNr = UpperAscii(ini.ReadString(S("User"), S("PKNr"), QString()));
    User::CrewPKNr = UpperAscii(ini.ReadString(S("User"), S("CrewPKNr"), QString()));
    User::Name = ini.ReadString(S("User"), S("Name"), QString());
    User::Vorname = ini.ReadString(S("User"), S("Vorname"), QString());

    Online::DFU = ini.ReadString(S("Online"), S("DFU"), QString());
    Online::Via = ini.ReadInteger(S("Online"), S("Via"), 4);
    if (Online::Via < 3)
        Online::Via = 4;
    ReadBools(ini, "Online", ONLINE_BOOL_KEYS);
    // Assigned, not read: each load starts this option as false.
    Online::LangCrew = false;
    Online::GatewayUrl = ini.ReadString(S("Online"), S("GatewayUrl"), S("https://gateway.crewportal.example"));
    Online::CraUrl = ini.ReadString(S("Online"), S("CraUrl"), S("https://crewportal.example"));
    Online::PortalHost = ini.ReadString(S("Online"), S("PortalHost"), S("crewportal.intern.example"));
    Online::MapUrl = ini.ReadString(S("Online"), S("MapUrl"), S("https://maps.google.com"));
    CrewAPI::ApiUrl = ini.ReadString(S("CrewAPI"), S("ApiUrl"), S("https://api.crewportal.example"));
    CrewAPI::TimeoutSek = ini.ReadInteger(S("CrewAPI"), S("Timeout"), 60);
    if (CrewAPI::TimeoutSek < 1)
        CrewAPI::TimeoutSek = 60;

    // A missing save date defaults to today, unlike the dates in [Termine], which default to 0.
    Speichern::Datum = ini.ReadDate(S("Speichern"), S("Datum"), tarv::Today());
    // An empty stored path stays empty; any other becomes absolute below the program folder.
    Speichern::Pfad = AbsoluteFolder(ini.ReadString(S("Speichern"), S("Pfad"), QString()));

    ReadInts(ini, "Farben", FARBEN_KEYS);
    ReadBools(ini, "Anzeige", ANZEIGE_KEYS);
    Spesen::Start = ini.ReadDate(S("Spesen"), S("Start"), 0);
    Spesen::AbgleichAusblenden = ini.ReadBool(S("Spesen"), S("AbgleichAusblenden"), false);
    ReadBools(ini, "Druck", DRUCK_BOOL_KEYS);
    ReadInts(ini, "Druck", DRUCK_INT_KEYS);
    ReadInts(ini, "Steuern", STEUERN_KEYS);
    ReadTexts(ini, "Sync", SYNC_KEYS);
    Sync::Port = ini.ReadInteger(S("Sync"), S("Port"), 2121);
    Passwort::verdeckt = ini.ReadBool(S("Passwort"), S("verdeckt"), false);
    ReadBools(ini, "Einstell", EINSTELL_KEYS);
    Start::NextCheckUpdate = ini.ReadDate(S("Start"), S("NextCheckUpdate"), tarv::Today());
    Einstell::Skin = ini.ReadString(S("Einstell"), S("Skin"), QString());
    Einstell::UpdateServer = ini.ReadString(S("Einstell"), S("UpdateServer"), QString());
    ReadTexts(ini, "CrewAPI", CREWAPI_TEXT_KEYS);
    CrewAPI::Port = ini.ReadInteger(S("CrewAPI"), S("Port"), 23344);
    ReadKalender(ini);
    Erde::Sterne = ini.ReadBool(S("Erde"), S("Sterne"), true);

    ReadBools(ini, "Export", EXPORT_BOOL_KEYS);
    Export::Typ = ini.ReadInteger(S("Export"), S("Typ"), 0);
    ReadTexts(ini, "Export", EXPORT_TEXT_KEYS);

    // The backslash form is turned by AbsoluteFolder into "<program folder>/export/"; Path::Text
    // has no default folder and stays empty when unset.
    const QString exportDir = QStringLiteral(".\\export\\");
    Path::ICAL = AbsoluteFolder(ini.ReadString(S("Path"), S("ICAL"), exportDir));
    Path::IPhone = AbsoluteFolder(ini.ReadString(S("Path"), S("IPhone"), exportDir));
    Path::Excel = AbsoluteFolder(ini.ReadString(S("Path"), S("Excel"), exportDir));
    Path::Text = AbsoluteFolder(ini.ReadString(S("Path"), S("Text"), QString()));

    TipOfTheDay::OnStart = ini.ReadBool(S("TipOfTheDay"), S("OnStart"), true);
    TipOfTheDay::NextTipp = ini.ReadInteger(S("TipOfTheDay"), S("NextTipp"), 0);
    LoadGridColumns(ini);
}

// Name of the file read by the last LoadSettings, kept in a function-local static; ResetSettings
// empties it.
QString& LoadedFile()
{
    static QString file;
    return file;
}

// A settings file with NUL bytes, characters no text has, or in UTF-16 is
// kept beside, its bytes unchanged, before anything of it starts from a
// default (the next save writes it anew), and the user is told what was kept
// where. When it cannot be kept it is never overwritten.
void KeepDamagedSettings(TIniFile& ini)
{
    const QString caption = QStringLiteral("Lade-Einstellungen");
    const QString file = QDir::toNativeSeparators(ini.FileName());
    QString kept;
    try {
        // KeepOriginal makes the copy and returns its path; when it throws EInOutError the user is
        // told that nothing could be kept, and the function returns without the second message.
        kept = QDir::toNativeSeparators(ini.KeepOriginal(tarv::Today()));
    } catch (const EInOutError& e) {
        ShowInfo(QStringLiteral("Die Einstellungsdatei %1 ist beschädigt oder in UTF-16 gespeichert, und es kann "
                                "keine Kopie davon angelegt werden:\n%2\n\nSie wird nicht überschrieben; "
                                "Einstellungen, die Tarvolin darin nicht lesen kann, gelten mit ihren "
                                "Standardwerten, bis sie gespeichert werden können.")
                     .arg(file, e.Message()),
                 caption);
        return;
    }
    // A non-empty Damage means bad lines were found; otherwise the file was kept only because of
    // its encoding, and the message names that encoding.
    if (!ini.Damage().isEmpty())
        ShowInfo(
            QStringLiteral("Die Einstellungsdatei %1 ist beschädigt: sie %2 (%3).\n\nIhr Inhalt wurde "
                           "unverändert aufbewahrt als\n%4\n\nNur %5 wurde%6 ausgelassen; die Einstellungen "
                           "darin beginnen mit ihren Standardwerten, alle übrigen wurden gelesen. Beim nächsten "
                           "Speichern wird die Einstellungsdatei neu geschrieben.")
                .arg(file, ini.Damage(), ini.DamagedLinesText(), kept,
                     ini.DamagedLines().size() == 1 ? QStringLiteral("diese Zeile") : QStringLiteral("diese Zeilen"),
                     ini.DamagedLines().size() == 1 ? QString() : QStringLiteral("n")),
            caption);
    else
        ShowInfo(QStringLiteral("Die Einstellungsdatei %1 ist im Format %2 gespeichert und wurde so gelesen. Tarvolin "
                                "schreibt sie beim nächsten Speichern als UTF-8.\n\nDas Original wurde unverändert "
                                "aufbewahrt als\n%3")
                     .arg(file, ini.Encoding(), kept),
                 caption);
}

}  // namespace

void LoadSettings()
{
    TIniFile ini(SettingsFileName());
    // The copy is made right after opening and before ReadSettings, so it holds the file's bytes
    // as found.
    if (ini.KeptBeforeWriting())
        KeepDamagedSettings(ini);
    ReadSettings(ini);
    // Recorded only after reading, so LoadedSettingsFile names a file whose settings are in the
    // globals.
    LoadedFile() = ini.FileName();
}

QString LoadedSettingsFile()
{
    return LoadedFile();
}

// Forgets the loaded file, reloads every default through ReadSettings, then replaces the current
// profile with a default-constructed state.
void ResetSettings()
{
    LoadedFile().clear();
    TIniFile empty{QString()};
    ReadSettings(empty);
    RestoreAktProfil(TAktProfilState{});
    // Seeded again because RestoreAktProfil runs after the seeding inside LoadProfil; new threads
    // must start from the restored state.
    SeedAktProfilForNewThreads();
}

// Writes every section through one TIniFile and calls UpdateFile only at the end; exceptions reach
// the caller, and SaveSettingsNow catches them.
void SaveSettings()
{
    TIniFile ini(SettingsFileName());
    SaveProfil(ini);
    SaveGridColumns(ini);
    WriteBools(ini, "Flugbuch", FLUGBUCH_KEYS);

    // Uppercases the globals themselves, not only the written text, so memory and file agree after
    // saving.
    User::PKNr = UpperAscii(User::PKNr);
    User::CrewPKNr = UpperAscii(User::CrewPKNr);
    WriteTexts(
        ini, "User",
        {{"PKNr", &User::PKNr}, {"CrewPKNr", &User::CrewPKNr}, {"Name", &User::Name}, {"Vorname", &User::Vorname}});

    ini.WriteString(S("Online"), S("DFU"), Online::DFU);
    ini.WriteInteger(S("Online"), S("Via"), Online::Via);
    WriteBools(ini, "Online", ONLINE_BOOL_KEYS);
    ini.WriteBool(S("Online"), S("LangCrew"), Online::LangCrew);
    ini.WriteString(S("Online"), S("GatewayUrl"), Online::GatewayUrl);
    ini.WriteString(S("Online"), S("CraUrl"), Online::CraUrl);
    ini.WriteString(S("Online"), S("PortalHost"), Online::PortalHost);
    ini.WriteString(S("Online"), S("MapUrl"), Online::MapUrl);
    ini.WriteString(S("CrewAPI"), S("ApiUrl"), CrewAPI::ApiUrl);
    ini.WriteInteger(S("CrewAPI"), S("Timeout"), CrewAPI::TimeoutSek);

    // Paths are compared after NormalFolder, so "/b/backup" and "/b/backup/" count as the same
    // folder; that folder is then written as an empty Pfad.
    const bool isBackupDir =
        !Speichern::Pfad.isEmpty() && !BackupDir.isEmpty() && NormalFolder(Speichern::Pfad) == NormalFolder(BackupDir);
    ini.WriteString(S("Speichern"), S("Pfad"), isBackupDir ? QString() : Speichern::Pfad);
    ini.WriteDate(S("Speichern"), S("Datum"), Speichern::Datum);

    WriteInts(ini, "Farben", FARBEN_KEYS);
    WriteBools(ini, "Anzeige", ANZEIGE_KEYS);
    ini.WriteDate(S("Spesen"), S("Start"), Spesen::Start);
    ini.WriteBool(S("Spesen"), S("AbgleichAusblenden"), Spesen::AbgleichAusblenden);
    WriteBools(ini, "Druck", DRUCK_BOOL_KEYS);
    WriteInts(ini, "Druck", DRUCK_INT_KEYS);
    WriteInts(ini, "Steuern", STEUERN_KEYS);
    WriteTexts(ini, "Sync", SYNC_KEYS);
    ini.WriteInteger(S("Sync"), S("Port"), Sync::Port);
    ini.WriteBool(S("Passwort"), S("verdeckt"), Passwort::verdeckt);
    WriteBools(ini, "Einstell", EINSTELL_KEYS);
    ini.WriteString(S("Einstell"), S("Skin"), Einstell::Skin);
    ini.WriteString(S("Einstell"), S("UpdateServer"), Einstell::UpdateServer);
    WriteTexts(ini, "CrewAPI", CREWAPI_TEXT_KEYS);
    ini.WriteInteger(S("CrewAPI"), S("Port"), CrewAPI::Port);
    WriteKalender(ini);
    ini.WriteBool(S("Erde"), S("Sterne"), Erde::Sterne);
    // Written as false on every save; ReadSettings does not read this key.
    ini.WriteBool(S("Programm"), S("gestartet"), false);
    ini.WriteDate(S("Start"), S("NextCheckUpdate"), Start::NextCheckUpdate);

    WriteBools(ini, "Export", EXPORT_BOOL_KEYS);
    ini.WriteInteger(S("Export"), S("Typ"), Export::Typ);
    WriteTexts(ini, "Export", EXPORT_TEXT_KEYS);

    // Each folder goes through RelativeFolder: "/data/export/" under root "/data" is written as
    // "./export/", while a folder outside the root is written unchanged.
    for (const auto& [key, folder] : {std::pair{"ICAL", &Path::ICAL}, std::pair{"IPhone", &Path::IPhone},
                                      std::pair{"Excel", &Path::Excel}, std::pair{"Text", &Path::Text}})
        ini.WriteString(S("Path"), S(key), RelativeFolder(*folder));
    ini.WriteBool(S("TipOfTheDay"), S("OnStart"), TipOfTheDay::OnStart);
    ini.WriteInteger(S("TipOfTheDay"), S("NextTipp"), TipOfTheDay::NextTipp);
    // Writes the collected changes to disk; nothing above reaches the file before this call.
    ini.UpdateFile();
}

// Variant of SaveSettings for callers that must not see exceptions: a std::exception is reported
// through ShowInfo instead.
void SaveSettingsNow()
{
    try {
        SaveSettings();
    } catch (const std::exception& e) {
        ShowInfo(QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.\n") + QString::fromUtf8(e.what()),
                 QStringLiteral("Speicher-Einstellung"));
    }
}

// Copies each key of one section as a string; keys of the target section that the source lacks are
// kept.
void CopyIniSection(const TIniFile& Source, TIniFile& Target, const QString& Section)
{
    for (const QString& key : Source.ReadSection(Section))
        Target.WriteString(Section, key, Source.ReadString(Section, key, QString()));
}

// Takes the profile-related sections of another settings file into TargetFile. Failure is reported
// by throwing EInOutError, so every path that returns gives true.
bool CopyProfilSections(const QString& SourceFile, const QString& TargetFile)
{
    const TIniFile source(SourceFile);
    // A file read only in part would pass on the sections before its damage
    // as if they were all it held.
    const QString name = QFileInfo(SourceFile).fileName();
    // An unreadable or damaged source is refused before the target is even opened, so the target
    // stays untouched.
    if (source.Unreadable())
        throw EInOutError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden; die Einstellungen wurden nicht "
                                         "übernommen.")
                              .arg(name));
    if (!source.Damage().isEmpty())
        throw EInOutError(QStringLiteral("Die Datei \"%1\" %2 (%3); die Einstellungen wurden nicht übernommen.")
                              .arg(name, source.Damage(), source.DamagedLinesText()));
    TIniFile target(TargetFile);
    // Sections copied by exact name, compared without regard to case, in addition to every section
    // whose name contains "Hist".
    static const char* const named[] = {"Termine", "Pilot", "User", "Spesen", "Start", "Steuern", "PUFB"};
    for (const QString& sec : source.ReadSections()) {
        // Example: "HISTORY3" and "pilot" are copied, "Farben" is not. Since "Hist" is matched
        // anywhere in the name, this test is broader than HistorySectionPattern.
        bool copy = sec.contains(QLatin1String("Hist"), Qt::CaseInsensitive);
        for (const char* n : named)
            copy = copy || sec.compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
        if (copy)
            CopyIniSection(source, target, sec);
    }
    // The target is written once, after all sections have been copied.
    target.UpdateFile();
    return true;
}
