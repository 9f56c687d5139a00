#pragma once
// The ground the program stands on at start-up: number and date formats, the
// program folder and its sub-folders, the temp folder, the main window's
// placement file tarv2.ini, the settings file's name, the tables of duty-type
// captions and month abbreviations, and the tagged parts of a logbook comment.

#include <QString>

// ---- Number and date formats ----

struct TFormatSettings {
    QChar ThousandSeparator;
    QChar DecimalSeparator;
    QChar DateSeparator;
    QChar TimeSeparator;
    QString ShortDateFormat;
    QString LongDateFormat;
    QString LongTimeFormat;
};

// The process-wide formats; read by every conversion between numbers or dates and
// text.
const TFormatSettings& FormatSettings();
// Sets the formats: "." thousands, "," decimals, "." in dates, ":" in times, short
// date "dd.mm.yyyy", long date "dd mmm yyyy", long time "hh:nn:ss".
void InitFormatSettings();

// ---- Folders ----
// Absolute paths ending in "/", set by InitDirectories before anything reads them.
extern QString ProgDir;  // the data root
extern QString UmlaufDir;
extern QString BdflDir;
extern QString LayoverDir;
extern QString LLEGDir;
extern QString DataDir;
extern QString BackupDir;
extern QString CrewDir;
extern QString DelayDir;
extern QString BuchungDir;
extern QString TempDir;
extern QString LOADir;

// Sets the folder variables below the data root and creates the missing folders
// for the owner only (a fresh data root gets its Data folder too). When the Data folder is missing
// and cannot be made, shows "Das Datenverzeichnis ... existiert nicht." and
// returns false: the program is to end; so does a Data folder the program
// cannot write to, said once in German. Another folder that cannot be created
// raises EInOutError.
bool InitDirectories();
// Forgets the folders again (every variable empty), as before InitDirectories.
void ResetDirectories();
// Deletes every file in TempDir (sub-folders and hidden files stay); errors are
// ignored.
void ClearTempDir();

// ---- Window state (tarv2.ini in ProgDir) ----

// A window rectangle as stored: right and bottom are the first pixel outside.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

QString WindowStateFileName();
// A window closed while minimised ("ShowCmd=2") starts in normal state
// ("ShowCmd=1"); the file is written only when a line changed; errors are ignored.
void FixWindowShowCmd();
// [Main] NormPos (left, top, right, bottom; only when it has four parts), ShowCmd
// (default 3), [Main\props] Panel1_Height (default 0).
void LoadMainWindowState(TRect& Rect, int& Panel1Height, int& ShowCmd);
void SaveMainWindowState(const TRect& Rect, int Panel1Height, int ShowCmd);

// ---- Names and tables ----

// "Umlauf.ini", without folder.
QString GetIniFileName();
// Captions of the duty types, indexed 1 to 25 (0 and 17 to 19 empty).
extern const QString TypCaptions[26];
// "Jan" … "Dec" (English, whatever the locale), indexed 1 to 12 (0 empty).
extern const QString MonthNames[13];
// Marks the telephone number in a hotel text; shown as "<br>Tel.".
extern const QString TelKennung;

// ---- Tagged parts of a comment ----

// Cuts the first part Tag…")" out of S (up to the end when there is no ")") and
// gives its text in Value; Value empty and S unchanged when Tag does not occur.
void ExtractTaggedValue(QString& S, const QString& Tag, QString& Value);
// S with its Tag part replaced by Tag + Value + ")" in front (removed when Value
// is empty), leading and a single trailing code-6 separator removed.
QString ReplaceTaggedValue(const QString& S, const QString& Tag, const QString& Value);
// True when the upper-cased name contains ".PDF".
bool IsPDFFile(const QString& FileName);
