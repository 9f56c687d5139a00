#pragma once
// Reading and writing vCalendar and iCalendar text.
//
// A file is a sequence of objects; an object is a block from "BEGIN:<type>" to
// "END:<type>" holding content lines (properties) and nested blocks. The model
// reads a file into a tree of objects (unfolding continuation lines, decoding
// quoted-printable and UTF-8 flagged values) and writes such a tree back
// (folding long lines). The calendar classes (VCalendar.h) decide which
// properties an object keeps and which child objects it makes.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The type of an object; the texts of its BEGIN and END lines.
enum class TVType { tenVUnknown, tenVCard, tenVCalendar, tenVTodo, tenVEvent };
QString VTypeText(TVType aType);

// Output encoding of values: quoted-printable for tecAscii and tecUtf8Ascii,
// UTF-8 for tecUtf8 and tecUtf8Ascii.
enum class TVCalCharSet { tecNone, tecAscii, tecUtf8, tecUtf8Ascii };

class TVBaseObj;

// A forward-only run of text lines, read one at a time: a file need not be
// held as lines to be parsed.
class TVLineSource {
public:
    virtual ~TVLineSource() = default;
    // The next line; false behind the last one.
    bool Next(QString& aLine);
    // Whether there is a next line.
    bool HasNext();
    // Whether the next line begins with a blank.
    bool NextBeginsWithBlank();
    // The number (from 1) of the last line Next gave; 0 before the first.
    qsizetype Zeile() const { return FGelesen - (FHasAhead ? 1 : 0); }

protected:
    // Reads the line after the last one read; false at the end.
    virtual bool Read(QString& aLine) = 0;

private:
    bool Fill();
    QString FAhead;
    bool FHasAhead = false;
    bool FAtEnd = false;
    qsizetype FGelesen = 0;  // lines read, the one ahead included
};

// The lines of a list.
class TVListLines : public TVLineSource {
public:
    explicit TVListLines(const QStringList& aLines) : FLines(aLines) {}

protected:
    bool Read(QString& aLine) override;

private:
    const QStringList& FLines;
    qsizetype FPos = 0;
};

// The lines of a file, decoded as TVObjStorage::DecodeFile does and unfolded
// as TVObjStorage::Unfold does, made one at a time.
class TVFileLines : public TVLineSource {
public:
    // The bytes of a file held in memory.
    explicit TVFileLines(const QByteArray& aBytes);
    // A file read piece by piece as its lines are taken; it is read twice, as
    // its character set is known at its end only. aName names it in messages;
    // EInOutError when it cannot be read.
    TVFileLines(QIODevice& aFile, const QString& aName);

protected:
    bool Read(QString& aLine) override;

private:
    enum class TMode { Utf8, Win1252, Text };
    // 1 with a line, 0 at the end, -1 when the bytes read so far do not tell
    // where the line ends.
    template <typename View>
    int Take(View aText, QString& aLine);
    QString Decode(QByteArrayView aBytes) const;
    QByteArray ReadPiece(qsizetype aMax);
    void ReadMore();

    QIODevice* FFile = nullptr;
    QString FName;
    QByteArray FBytes;  // the file, or the part of it read and not yet taken
    QString FText;      // the file's text when it is UTF-16
    TMode FMode = TMode::Utf8;
    qsizetype FPos = 0;
    bool FAllRead = true;  // FBytes run to the end of the file
    bool FDone = false;    // the last piece has been taken
};

// One content line: name, parameters after ";", ":" and the value.
class TVProperty {
public:
    explicit TVProperty(TVBaseObj* aOwner);
    virtual ~TVProperty() = default;
    TVProperty(const TVProperty&) = delete;
    TVProperty& operator=(const TVProperty&) = delete;

    // The line as it stands: name, parameters, value; empty when not set.
    QString Text() const;
    // Parses one line: a name, optional parameters, ":" and the value. A ";"
    // behind the first ":" belongs to the value; without ":" the whole line
    // is the value and the name is empty.
    void SetText(const QString& aLine);
    // The line as it is written, re-encoded for the root's output character set.
    QString EncodedText() const;
    void SetEncodedText(const QString& aLine);

    virtual QString PropertyName() const { return FPropertyName; }
    virtual void SetPropertyName(const QString& aName) { FPropertyName = aName; }
    virtual QString PropertyValue() const { return FPropertyValue; }
    // Stores the value; the line is set exactly when the value is not empty.
    virtual void SetPropertyValue(const QString& aValue);
    const QStringList& PropertyParams() const { return FPropertyParams; }
    QStringList& Params() { return FPropertyParams; }
    void SetPropertyParams(const QStringList& aParams) { FPropertyParams = aParams; }
    // The first parameter containing aText (without regard to case); -1 when none.
    int FindParam(const QString& aText) const;
    bool IsSet() const { return FIsSet; }
    void SetIsSet(bool aSet) { FIsSet = aSet; }
    TVBaseObj* Owner() const { return FOwner; }
    virtual void Clear();

    // A value flagged "UTF-7" or "UTF-8" is taken back to its bytes and decoded
    // as UTF-8; the flagging parameter is removed.
    void CheckUTFs();

protected:
    TVBaseObj* FOwner;
    QString FPropertyName;
    QString FPropertyValue;
    QStringList FPropertyParams;
    bool FIsSet = false;
};

// The type of an object, read from its BEGIN line.
class TVEntityType : public TVProperty {
public:
    explicit TVEntityType(TVBaseObj* aOwner) : TVProperty(aOwner) {}
    TVType EntityType() const { return FEntityType; }
    // Set unless the type is unknown.
    void SetEntityType(TVType aType);
    QString PropertyValue() const override;
    // One of the five type texts (any case) sets the type; other texts leave
    // it unknown and not set.
    void SetPropertyValue(const QString& aValue) override;
    void Clear() override;

private:
    TVType FEntityType = TVType::tenVUnknown;
};

// "=XX" escapes to their characters (the value trimmed first); a "=" followed
// by fewer than two characters is dropped. Raises EConvertError for an escape
// that is no hexadecimal number.
QString DecodeQuotedPrintable(const QString& aValue);
// "=" and characters outside 32..126 as "=XX"; soft line breaks ("=" CR LF)
// after the last blank once a line would exceed 73 characters.
QString EncodeQuotedPrintable(const QString& aValue);

// One BEGIN..END block; owns its children.
class TVBaseObj {
public:
    TVBaseObj();
    virtual ~TVBaseObj();
    TVBaseObj(const TVBaseObj&) = delete;
    TVBaseObj& operator=(const TVBaseObj&) = delete;

    // The object as text lines, and parsing text lines into the object.
    virtual QStringList Raw();
    void SetRaw(const QStringList& aLines);
    // Parses the object's lines from aLines up to and with its END line; the
    // lines behind that line are left unread.
    void ReadLines(TVLineSource& aLines);
    // One parsed property line of the object (VERSION, X-FMA-STATE here).
    virtual void ReadProperty(TVProperty& aLine);
    // The child object for a nested block of that type, or nullptr to skip it.
    virtual std::unique_ptr<TVBaseObj> CreateChild(const QString& aType) = 0;
    // Frees the children and resets the object.
    virtual void Clear();

    // Appends the child, numbers it and becomes its owner; the list position.
    int Add(std::unique_ptr<TVBaseObj> aChild);
    TVBaseObj* GetByItemIndex(int n) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    TVBaseObj* Item(int i) const { return FItems.at(static_cast<size_t>(i)).get(); }

    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int n) { FItemIndex = n; }
    TVBaseObj* Owner() const { return FOwner; }
    void SetOwner(TVBaseObj* aOwner) { FOwner = aOwner; }
    // The END line ("END:VEVENT") of the first block within this object that
    // the text ended before; empty when every block was closed.
    const QString& FehlendesEnde() const { return FFehlendesEnde; }
    // The output encoding of the root object of this tree.
    TVCalCharSet OutputCharSet() const;
    void SetOutputCharSet(TVCalCharSet aSet) { FCalCharSet = aSet; }

    TVEntityType VType;
    QString VVersion;
    QString VMethode;
    int VFmaState = 3;

protected:
    // Takes a child read from the text; it is added to the list here.
    virtual void ChildRead(std::unique_ptr<TVBaseObj> aChild);

    // The object's own property lines; filled by subclasses before Raw wraps them.
    QStringList FStrList;

private:
    TVBaseObj* FOwner = nullptr;
    int FItemIndex = -1;
    int FItemCounter = 0;
    TVCalCharSet FCalCharSet = TVCalCharSet::tecNone;
    QString FFehlendesEnde;
    std::vector<std::unique_ptr<TVBaseObj>> FItems;
};

// The objects of one file; owns them.
class TVObjStorage {
public:
    TVObjStorage() = default;
    virtual ~TVObjStorage() = default;
    TVObjStorage(const TVObjStorage&) = delete;
    TVObjStorage& operator=(const TVObjStorage&) = delete;

    QStringList Raw();
    // Parses the lines of a file (already unfolded); the storage is cleared first.
    void SetRaw(const QStringList& aLines);
    void ReadLines(TVLineSource& aLines);
    // A VCALENDAR block (any case) gives a calendar; other types nothing.
    virtual std::unique_ptr<TVBaseObj> CreateChild(const QString& aType);
    // Writes UTF-8, lines folded at 75 octets. The file is written beside the
    // target and renamed into place; EInOutError names the cause of a failure
    // and the old file stays.
    virtual void SaveToFile(const QString& aFile);
    // Reads a file: a byte-order mark selects UTF-8 or UTF-16, else strict
    // UTF-8, else Windows-1252. EInOutError when it cannot be read.
    virtual void LoadFromFile(const QString& aFile);
    // Reads the bytes of a file held in memory, decoded as LoadFromFile does.
    void LoadFromBytes(const QByteArray& aBytes);
    void Clear();

    int Add(std::unique_ptr<TVBaseObj> aObj);
    int Count() const { return static_cast<int>(FItems.size()); }
    TVBaseObj* Item(int i) const { return FItems.at(static_cast<size_t>(i)).get(); }
    // The END line of the first block the text ended before (outer blocks
    // first, a file cut short lacks "END:VCALENDAR"); empty when the text was whole.
    const QString& FehlendesEnde() const { return FFehlendesEnde; }

    // The text of a file as lines, continuation lines appended to their line.
    static QStringList Unfold(const QString& aText);
    // One line folded at 75 octets of UTF-8 (never inside a character); the
    // continuation lines begin with a blank.
    static QStringList Fold(const QString& aLine);
    // The characters of file bytes (byte-order mark, strict UTF-8, Windows-1252).
    static QString DecodeFile(const QByteArray& aBytes);

private:
    int FItemCounter = 0;
    QString FFehlendesEnde;
    std::vector<std::unique_ptr<TVBaseObj>> FItems;
};
