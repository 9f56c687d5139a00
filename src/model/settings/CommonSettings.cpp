/*
 * Holds the program's start-up state: the number and date formats, the folder paths under the data
 * root, the temp folder, the main window's placement in tarv2.ini, and helpers for tagged comment
 * parts. InitDirectories must run first, since it sets ProgDir before deriving every other folder
 * from it; ResetDirectories empties them all again. Window placement goes through TIniFile, so a
 * missing file gives the defaults and unchanged values are not rewritten. FixWindowShowCmd edits
 * the raw text instead and rewrites it as UTF-8.
 */
#include "CommonSettings.h"

#include "CommonIniFile.h"
#include "CommonUtils.h"
#include "DataRoot.h"
#include "LogCategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

// The static is built on the first call with the same values InitFormatSettings sets, so
// FormatSettings already gives the German formats before InitFormatSettings runs.
TFormatSettings& Formats()
{
    static TFormatSettings f{QLatin1Char('.'),
                             QLatin1Char(','),
                             QLatin1Char('.'),
                             QLatin1Char(':'),
                             QStringLiteral("dd.mm.yyyy"),
                             QStringLiteral("dd mmm yyyy"),
                             QStringLiteral("hh:nn:ss")};
    return f;
}

// Before InitDirectories, or after ResetDirectories, ProgDir is empty, so the window-state file is
// looked up directly in the data root.
QString ProgDirOrRoot()
{
    return ProgDir.isEmpty() ? WithSlash(tarv::DataRoot()) : ProgDir;
}

// A sub-folder of the program folder, found without regard to case when a folder
// of another spelling is there already.
QString SubDir(const QString& name)
{
    // Reads ProgDir, so it gives a usable path only after InitDirectories has set ProgDir.
    return WithSlash(FindPathNoCase(ProgDir, name));
}

// New folders are the owner's only (the data root's too, when it is made here).
void MakeDir(const QString& dir)
{
    if (!MakeOwnerOnlyPath(dir))
        throw EInOutError(QStringLiteral("Verzeichnis kann nicht erstellt werden: ") + dir);
}

}  // namespace

const TFormatSettings& FormatSettings()
{
    return Formats();
}

// Restores the values Formats() starts with; calling it repeatedly gives the same result.
void InitFormatSettings()
{
    TFormatSettings& f = Formats();
    f.ThousandSeparator = QLatin1Char('.');
    f.DecimalSeparator = QLatin1Char(',');
    f.DateSeparator = QLatin1Char('.');
    f.TimeSeparator = QLatin1Char(':');
    f.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    f.LongDateFormat = QStringLiteral("dd mmm yyyy");
    f.LongTimeFormat = QStringLiteral("hh:nn:ss");
}

QString ProgDir;
QString UmlaufDir;
QString BdflDir;
QString LayoverDir;
QString LLEGDir;
QString DataDir;
QString BackupDir;
QString CrewDir;
QString DelayDir;
QString BuchungDir;
QString TempDir;
QString LOADir;

bool InitDirectories()
{
    // Set first because each SubDir call below searches inside ProgDir.
    ProgDir = WithSlash(tarv::DataRoot());
    UmlaufDir = SubDir(QStringLiteral("Umlauf"));
    BdflDir = SubDir(QStringLiteral("bdfl"));
    LayoverDir = SubDir(QStringLiteral("Layover"));
    LLEGDir = SubDir(QStringLiteral("LLEG"));
    DataDir = SubDir(QStringLiteral("Data"));
    BackupDir = SubDir(QStringLiteral("Backup"));
    CrewDir = SubDir(QStringLiteral("Crew"));
    DelayDir = SubDir(QStringLiteral("Delay"));
    BuchungDir = SubDir(QStringLiteral("Buchung"));
    TempDir = SubDir(QStringLiteral("temp"));
    LOADir = SubDir(QStringLiteral("LOA"));

    // A fresh data root is normal: its Data folder is laid out here.
    if (!QFileInfo(DataDir).isDir() && !MakeOwnerOnlyPath(DataDir)) {
        ShowInfo(QStringLiteral("Das Datenverzeichnis ") + QLatin1Char('\n') + DataDir + QLatin1Char('\n') +
                     QStringLiteral("existiert nicht."),
                 QStringLiteral("Verzeichnis"));
        return false;
    }
    // The logbook cannot be opened in a folder the program may not write to:
    // said once, in German, before anything is opened.
    if (QTemporaryFile probe(DataDir + QStringLiteral(".tarv-probe-XXXXXX")); !probe.open()) {
        ShowInfo(QStringLiteral("In das Datenverzeichnis\n") + DataDir +
                     QStringLiteral("\nkann nicht geschrieben werden. Tarvolin braucht dort Schreibrecht für das "
                                    "Flugbuch; bitte die Rechte des Ordners prüfen. Tarvolin wird beendet."),
                 QStringLiteral("Verzeichnis"));
        return false;
    }
    // Reached only when the probe could be created; QTemporaryFile deleted it again at the end of
    // the if statement. DataDir is not in this list because it was made above. MakeDir throws on
    // the first folder it cannot create, so the folders after it are not tried.
    for (const QString* dir : {&TempDir, &UmlaufDir, &BdflDir, &LayoverDir, &LLEGDir, &CrewDir, &DelayDir, &BuchungDir,
                               &LOADir, &BackupDir}) {
        if (!QFileInfo(*dir).isDir())
            MakeDir(*dir);
    }
    return true;
}

// Afterwards ClearTempDir does nothing and WindowStateFileName falls back to the data root.
void ResetDirectories()
{
    for (QString* dir : {&ProgDir, &UmlaufDir, &BdflDir, &LayoverDir, &LLEGDir, &DataDir, &BackupDir, &CrewDir,
                         &DelayDir, &BuchungDir, &TempDir, &LOADir})
        dir->clear();
}

void ClearTempDir()
{
    // With no TempDir set, nothing is removed.
    if (TempDir.isEmpty())
        return;
    // A temp folder that turns out to be (a link to) the program or Data folder,
    // or a folder above them, is never emptied.
    const QString temp = QFileInfo(TempDir).canonicalFilePath();
    // Empty when the temp folder does not exist, and then there is nothing to clear.
    if (temp.isEmpty())
        return;
    for (const QString& kept : {ProgDir, DataDir}) {
        const QString k = QFileInfo(kept).canonicalFilePath();
        // Example: temp resolving to "/home/u" and DataDir to "/home/u/tarv/Data" gives "/home/u/"
        // as a prefix, so nothing is deleted; a temp link pointing straight at ProgDir matches by
        // equality.
        if (!k.isEmpty() && (k == temp || k.startsWith(WithSlash(temp))))
            return;
    }
    // Only plain files are listed, and QDir::Hidden is not requested, so sub-folders and hidden
    // files stay; failed removals are not reported.
    const QFileInfoList files = QDir(TempDir).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : files)
        QFile::remove(fi.absoluteFilePath());
}

QString WindowStateFileName()
{
    return FindPathNoCase(ProgDirOrRoot(), QStringLiteral("tarv2.ini"));
}

void FixWindowShowCmd()
{
    try {
        const QString name = WindowStateFileName();
        QString text;
        if (!QFileInfo(name).isFile() || !ReadTextFileUtf8Or1252(name, text))
            return;
        // Split on LF only, so a CRLF line keeps its CR, which is put back below and leaves the
        // line endings as they were. Only an exact "ShowCmd=2" line matches, in any section.
        QStringList lines = text.split(QLatin1Char('\n'));
        bool changed = false;
        for (QString& line : lines) {
            const bool cr = line.endsWith(QLatin1Char('\r'));
            if ((cr ? line.chopped(1) : line) == QLatin1String("ShowCmd=2")) {
                line = cr ? QStringLiteral("ShowCmd=1\r") : QStringLiteral("ShowCmd=1");
                changed = true;
            }
        }
        if (changed)
            WriteTextFileAtomic(name, lines.join(QLatin1Char('\n')));
    } catch (const std::exception& e) {
        // The next start simply shows the window as it was left.
        qCWarning(lcSettings).noquote() << "window state not corrected:" << e.what();
    }
}

void LoadMainWindowState(TRect& Rect, int& Panel1Height, int& ShowCmd)
{
    // A missing or empty file makes every read below return its default.
    const TIniFile ini(WindowStateFileName());
    const QStringList parts =
        ini.ReadString(QStringLiteral("Main"), QStringLiteral("NormPos"), QString()).split(QLatin1Char(','));
    // Example: "10,20,810,620" gives Left 10, Top 20, Right 810, Bottom 620; a part that is not a
    // number becomes 0. Any other number of parts leaves Rect as the caller passed it.
    if (parts.size() == 4) {
        Rect.Left = StrToIntDef(parts[0], 0);
        Rect.Top = StrToIntDef(parts[1], 0);
        Rect.Right = StrToIntDef(parts[2], 0);
        Rect.Bottom = StrToIntDef(parts[3], 0);
    }
    ShowCmd = ini.ReadInteger(QStringLiteral("Main"), QStringLiteral("ShowCmd"), 3);
    // The section name holds a literal backslash, "Main\props".
    Panel1Height = ini.ReadInteger(QStringLiteral("Main\\props"), QStringLiteral("Panel1_Height"), 0);
}

void SaveMainWindowState(const TRect& Rect, int Panel1Height, int ShowCmd)
{
    // WriteString skips values that are unchanged, so UpdateFile writes nothing when the placement
    // is the same. Its EInOutError, for example for an unreadable file, reaches the caller.
    TIniFile ini(WindowStateFileName());
    ini.WriteString(QStringLiteral("Main"), QStringLiteral("NormPos"),
                    QStringLiteral("%1,%2,%3,%4").arg(Rect.Left).arg(Rect.Top).arg(Rect.Right).arg(Rect.Bottom));
    ini.WriteInteger(QStringLiteral("Main"), QStringLiteral("ShowCmd"), ShowCmd);
    ini.WriteInteger(QStringLiteral("Main\\props"), QStringLiteral("Panel1_Height"), Panel1Height);
    ini.UpdateFile();
}

QString GetIniFileName()
{
    return QStringLiteral("Umlauf.ini");
}

// Indexed by duty-type number, for example 1 "Flug" and 20 "Hotel".
const QString TypCaptions[26] = {
    QString(),
    QStringLiteral("Flug"),
    QStringLiteral("Urlaub"),
    QStringLiteral("Sim"),
    QStringLiteral("Emergency"),
    QStringLiteral("Dienstlich"),
    QStringLiteral("OFF"),
    QStringLiteral("Teilzeit"),
    QStringLiteral("Medical"),
    QStringLiteral("Sonstiges"),
    QStringLiteral("Geburtstag"),
    QStringLiteral("Krank"),
    QStringLiteral("Unbez. Urlaub"),
    QStringLiteral("SB/RES"),
    QStringLiteral("Ausbildung"),
    QStringLiteral("Sonderurlaub"),
    QStringLiteral("Ortstag"),
    QString(),
    QString(),
    QString(),
    QStringLiteral("Hotel"),
    QStringLiteral("Checkin"),
    QStringLiteral("Einreise"),
    QStringLiteral("Ausreise"),
    QStringLiteral("Waehrung"),
    QStringLiteral("Layover"),
};

const QString MonthNames[13] = {
    QString(),
    QStringLiteral("Jan"),
    QStringLiteral("Feb"),
    QStringLiteral("Mar"),
    QStringLiteral("Apr"),
    QStringLiteral("May"),
    QStringLiteral("Jun"),
    QStringLiteral("Jul"),
    QStringLiteral("Aug"),
    QStringLiteral("Sep"),
    QStringLiteral("Oct"),
    QStringLiteral("Nov"),
    QStringLiteral("Dec"),
};

const QString TelKennung = QStringLiteral("#Tel#");

// Only the first occurrence is cut. Example: S "abc#Tel#0123)xyz" with Tag "#Tel#" gives p 3,
// start 8, close 12, Value "0123" and S "abcxyz". An empty Tag leaves S as it was.
void ExtractTaggedValue(QString& S, const QString& Tag, QString& Value)
{
    Value.clear();
    const qsizetype p = Tag.isEmpty() ? -1 : S.indexOf(Tag);
    if (p < 0)
        return;
    const qsizetype start = p + Tag.size();
    const qsizetype close = S.indexOf(QLatin1Char(')'), start);
    if (close < 0) {
        Value = S.mid(start);
        S = S.left(p);
    } else {
        Value = S.mid(start, close - start);
        S = S.left(p) + S.mid(close + 1);
    }
}

namespace {

// Removes every leading code-6 character, but a trailing one only when it is the sole code-6 left:
// "ab\6" loses it, "a\6b\6" keeps it.
void TrimSeparators(QString& r)
{
    const QChar sep(6);
    while (!r.isEmpty() && r.front() == sep)
        r.remove(0, 1);
    const qsizetype first = r.indexOf(sep);
    if (first >= 0 && first == r.size() - 1)
        r.chop(1);
}

}  // namespace

// The old value is discarded. Example: "#Tel#1)\6x" with Value "2" becomes "\6x", is trimmed to
// "x", and gives "#Tel#2)x".
QString ReplaceTaggedValue(const QString& S, const QString& Tag, const QString& Value)
{
    QString r = S;
    QString old;
    ExtractTaggedValue(r, Tag, old);
    TrimSeparators(r);
    if (!Value.isEmpty())
        r = Tag + Value + QLatin1Char(')') + r;
    TrimSeparators(r);
    return r;
}

bool IsPDFFile(const QString& FileName)
{
    // Matches ".pdf" anywhere in the name, so "plan.pdf.bak" also counts.
    return UpperAscii(FileName).contains(QLatin1String(".PDF"));
}
