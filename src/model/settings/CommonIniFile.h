#pragma once
// An INI file held in memory: sections and keys compared without regard to case,
// plain "key=value" lines. Read as UTF-8, or as Windows-1252 when the file is no
// valid UTF-8 (files of older installations); written as UTF-8 to a file beside
// it that is renamed into place.

#include "DateTime.h"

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
    // The file exists but could not be read: it is never overwritten.
    bool Unreadable() const { return FUnreadable; }
    // Writes the file when something changed; raises EInOutError on failure
    // and for a file that could not be read (its contents would be lost).
    void UpdateFile();

private:
    struct Impl;
    std::unique_ptr<Impl> FImpl;
    QString FFileName;
    bool FModified = false;
    bool FUnreadable = false;
};

// Reads a text file as UTF-8, or as Windows-1252 when it is no valid UTF-8
// (a leading byte-order mark is dropped). False when it cannot be read.
bool ReadTextFileUtf8Or1252(const QString& FileName, QString& Text);
// Writes Text as UTF-8 beside FileName and renames it into place; raises
// EInOutError on failure.
void WriteTextFileAtomic(const QString& FileName, const QString& Text);
