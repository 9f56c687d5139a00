#pragma once
// An INI file held in memory: sections and keys compared without regard to case,
// plain "key=value" lines. Read as UTF-8, or as Windows-1252 when the file is no
// valid UTF-8 (files of older installations), or in UTF-16 when it begins with
// its byte-order mark; written as UTF-8 to a file beside it that is renamed into
// place. A line that holds NUL bytes or other characters no text has is left
// out, every other line is read; before such a file, or a UTF-16 one, is first
// replaced, its bytes are kept beside it unchanged.

#include "DateTime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TIniFile {
public:
    // Loads FileName when it exists; a missing file reads as empty.
    explicit TIniFile(const QString& FileName);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const QString& FileName() const { return FFileName; }
    // Replaces the content by the given text (as read from a file).
    void LoadFromText(const QString& Text);
    // Replaces the content by a file's bytes, decoded as the file is read
    // (byte-order marks, damage: Encoding, Damage).
    void LoadFromBytes(const QByteArray& Bytes);
    QString ToText() const;

    bool SectionExists(const QString& Section) const;
    bool ValueExists(const QString& Section, const QString& Key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& Section) const;  // the key names

    QString ReadString(const QString& Section, const QString& Key, const QString& Default) const;
    int ReadInteger(const QString& Section, const QString& Key, int Default) const;
    // An integer value counts as true when it is not 0; other text gives Default.
    bool ReadBool(const QString& Section, const QString& Key, bool Default) const;
    // Decimal comma; text that is no number gives Default.
    double ReadFloat(const QString& Section, const QString& Key, double Default) const;
    // "dd.mm.yyyy"; text that is no date gives Default.
    TDateTime ReadDate(const QString& Section, const QString& Key, TDateTime Default) const;

    void WriteString(const QString& Section, const QString& Key, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Key, int Value);
    void WriteBool(const QString& Section, const QString& Key, bool Value);  // "1" / "0"
    void WriteFloat(const QString& Section, const QString& Key, double Value);
    void WriteDate(const QString& Section, const QString& Key, TDateTime Value);

    void EraseSection(const QString& Section);
    void DeleteKey(const QString& Section, const QString& Key);

    bool Modified() const { return FModified; }
    // What is wrong with the file's first damaged line ("enthält
    // Null-Bytes", "ist keine Textdatei"); empty when nothing is. The lines
    // left out (from 1): each damaged line, and after a damaged line that may
    // have been a section's head the lines of that section, whose keys would
    // otherwise be read into the section before.
    const QString& Damage() const { return FDamage; }
    const QList<int>& DamagedLines() const { return FDamagedLines; }
    // The first line left out; 0 when none.
    int DamagedLine() const { return FDamagedLines.isEmpty() ? 0 : FDamagedLines.first(); }
    // The lines left out for a message: "Zeile 16", "Zeilen 16–18, 20".
    QString DamagedLinesText() const;
    // "UTF-16LE" or "UTF-16BE" for a file read in UTF-16; empty otherwise.
    const QString& Encoding() const { return FEncoding; }
    // A damaged or UTF-16 file: its bytes are kept (KeepOriginal) before it is
    // replaced.
    bool KeptBeforeWriting() const { return !FDamage.isEmpty() || !FEncoding.isEmpty(); }
    // Keeps the file's bytes as read, unchanged, beside it as FileName +
    // ".defekt-" + the day as yyyymmdd (another number appended when that name
    // holds other bytes), readable by the owner only; the path. A copy already
    // there with the same bytes is used again. EInOutError when it cannot be
    // written.
    QString KeepOriginal(TDateTime Day);
    // The file exists but could not be read: it is never overwritten.
    bool Unreadable() const { return FUnreadable; }
    // Writes the file when something changed; raises EInOutError on failure
    // and for a file that could not be read (its contents would be lost). A
    // file KeptBeforeWriting is kept first (KeepOriginal with today); when that
    // fails it is not written.
    void UpdateFile();

private:
    struct Impl;
    std::unique_ptr<Impl> FImpl;
    QString FFileName;
    bool FModified = false;
    bool FUnreadable = false;
    QString FDamage;
    QList<int> FDamagedLines;
    QString FEncoding;
    QString FKept;
};

// Reads a text file as UTF-8, or as Windows-1252 when it is no valid UTF-8
// (a leading byte-order mark is dropped). False when it cannot be read.
bool ReadTextFileUtf8Or1252(const QString& FileName, QString& Text);
// Writes Text as UTF-8 beside FileName and renames it into place; raises
// EInOutError on failure.
void WriteTextFileAtomic(const QString& FileName, const QString& Text);
