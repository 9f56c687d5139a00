#pragma once
// Plain routines every part of the program calls: the two message boxes, string
// cutting and filling, moving files, and the number and coordinate formatting of
// the views. They keep no state.

#include "CommonExceptions.h"

#include <QString>
#include <QStringList>

// The conversion error of text to number or date.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A file or folder that cannot be read, written, moved or created.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// ---- Message boxes (main thread) ----

// Information box with OK; the caption "Information" when Caption is empty.
void ShowInfo(const QString& Msg, const QString& Caption = QString());
// Yes/No question titled "Confirm": Title as the first line, Question below it.
// True on Yes.
bool AskYesNo(const QString& Question, const QString& Title);

// ---- Strings ----

// S without any blank (code 32); other white space stays.
QString RemoveBlanks(const QString& S);
// The text of S after the first occurrence of Sub; empty when Sub does not occur.
QString TextAfter(const QString& Sub, const QString& S);
// Cuts the part before the first Delim off S (together with the delimiter) and
// returns it; without a delimiter returns all of S and empties S.
QString FetchToken(QString& S, QChar Delim);
QString FetchTokenStr(QString& S, const QString& Delim);
// The first N characters of Text, Ins, then the rest; Ins alone when Text is
// shorter than N.
QString InsertAfterPos(const QString& Text, int N, const QString& Ins);
// N padded on the left with "0" to at least Width characters (a minus sign stays
// in front of the zeros).
QString ZeroPad(qint64 N, int Width);
// S padded on the right with blanks to at least Width characters.
QString PadRight(const QString& S, int Width);
// Replaces the first line beginning with Prefix by NewLine; false when none does
// (an empty prefix never matches).
bool ReplaceLineWithPrefix(QStringList& Lines, const QString& Prefix, const QString& NewLine);
// Upper-casing of codes: touches a to z only.
QString UpperAscii(const QString& S);
// The characters of codes (places, flight and staff numbers): A to Z or a to
// z, and 0 to 9; no other letter or digit.
bool IstAsciiBuchstabe(QChar c);
bool IstAsciiZiffer(QChar c);
// Strips leading and trailing characters up to U+0020.
QString TrimControl(const QString& S);
// A free text (a note, a briefing's or a layover's text) as it is stored: tab
// and line breaks (CR, LF) stay, every other control character is dropped;
// aEntfernt, when given, grows by the characters dropped.
QString FreierText(const QString& aText, int* aEntfernt = nullptr);
// Text from older Windows installations: Bytes as UTF-8 (a leading byte-order mark
// dropped), or as Windows-1252 when they are no complete, valid UTF-8.
QString DecodeUtf8Or1252(const QByteArray& Bytes);

// ---- Files ----

// Moves Source (every "?" of its name read as "_") to Dest. Dest is replaced only
// once the whole content is in place beside it, so a failed move never loses
// Dest. Raises EInOutError when the source cannot be read or Dest not written.
bool MoveFileRenamed(const QString& Source, const QString& Dest);
// Puts Source in place of Dest (Dest replaced when present); as MoveFileRenamed.
bool ReplaceFile(const QString& Source, const QString& Dest);
// An existing entry of Dir whose name equals Name without regard to case (files
// from Windows installations); Dir + "/" + Name when there is none.
QString FindPathNoCase(const QString& Dir, const QString& Name);
// Folder ending in "/" (folder variables end in one); an empty folder stays empty.
QString WithSlash(const QString& Folder);
// Creates Dir and every missing folder above it for the owner only (rwx------, whatever
// the umask); folders that exist keep their mode. True when Dir is a folder afterwards.
bool MakeOwnerOnlyPath(const QString& Dir);
// Removes the program's own temporary files (Folders false) or folders (true) that
// an interrupted run left in Dir: the names Prefix plus the six letters or digits
// of a QTemporaryFile's or QTemporaryDir's "XXXXXX", and nothing else.
void RemoveTemporaryLeftovers(const QString& Dir, const QString& Prefix, bool Folders);

// ---- Numbers ----

// Rounding of the platform's Round: halves to the even neighbour.
qint64 RoundHalfEven(double X);
// Cent rounding of money and pay values (1.005 gives 1.01, -2.345 gives -2.34).
double Round2Dec(double X);

// Fixed-point text with the decimal comma, halves rounded away from zero on the
// value's 15 significant digits ("%f" and "%.Nf": 3.125 gives "3,13").
QString FormatFixed(double Value, int Decimals = 2);
// The same with "." as thousands separator ("%.Nn": 1234567 gives "1.234.567").
QString FormatNumber(double Value, int Decimals = 2);
// Shortest text of up to 15 significant digits with the decimal comma (1.1 gives
// "1,1"), as numbers are stored in the settings file.
QString FloatToStr(double Value);
// Reads a number written with the decimal comma (blanks around it allowed);
// false for anything else.
bool TryStrToFloat(const QString& S, double& Value);
double StrToFloatDef(const QString& S, double Default);
// Reads a decimal integer (blanks around it allowed); false for anything else.
bool TryStrToInt(const QString& S, int& Value);
int StrToIntDef(const QString& S, int Default);

// ---- Coordinates and offsets ----

// Degrees, minutes and seconds of |X| as "d m s" (seconds rounded, carries done).
QString FormatDegMinSec(double X);
// "N " or "S " (X below 0), then FormatDegMinSec.
QString FormatLatitude(double X);
// "W " or "E " (X below 0; western longitudes count positive), then FormatDegMinSec.
QString FormatLongitude(double X);

// Whether FormatUTCOffset appends " Std.".
enum class TNoUnit { No, Yes };
// Whole hours, ":" and minutes when there is a fraction, "+" before positive and
// "-" before negative offsets, " Std." unless NoUnit (-3.5 gives "-3:30 Std.").
QString FormatUTCOffset(double Hours, TNoUnit NoUnit);
