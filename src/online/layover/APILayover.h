#pragma once
// One destination's layover document as the layover service delivers it: the
// entries (arrival, departure, hotel, food, …), each with its sections, each
// section with its key/value tags. Texts are held decoded; JSON Booleans are
// held as the texts "true" and "false", numbers as numbers.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// One key/value detail of a section ("adr", "phone", "name", …).
class TTagsClass {
public:
    static TTagsClass FromJson(const QJsonObject& aObject);

    const QString& defaultInfo() const { return FDefaultInfo; }  // "true" or "false"
    const QString& key() const { return FKey; }
    double sortId() const { return FSortId; }
    const QString& value() const { return FValue; }

    // Key, ": ", value.
    QString ToString() const;

private:
    QString FDefaultInfo;
    QString FKey;
    double FSortId = 0;
    QString FValue;
};

class TSectionsClass {
public:
    static TSectionsClass FromJson(const QJsonObject& aObject);

    const QString& title() const { return FTitle; }
    // Free text; "/n" inside it stands for a line break.
    const QString& description() const { return FDescription; }
    double sectionId() const { return FSectionId; }
    const std::vector<TTagsClass>& tags() const { return FTags; }

    // Title, CR LF, description, CR LF, then each tag's text with CR LF.
    QString ToString() const;

private:
    QString FTitle;
    QString FDescription;
    double FSectionId = 0;
    std::vector<TTagsClass> FTags;
};

class TEntryClass {
public:
    static TEntryClass FromJson(const QJsonObject& aObject);

    double v() const { return Fv; }            // "__v", the record version
    const QString& id() const { return FId; }  // "_id"
    const QString& category() const { return FCategory; }
    const QString& createdBy() const { return FCreatedBy; }
    const QString& createdRole() const { return FCreatedRole; }
    const QString& destinationId() const { return FDestinationId; }
    const QString& editDate() const { return FEditDate; }
    const QString& editRole() const { return FEditRole; }
    const QString& editBy() const { return FEditBy; }
    const QString& provider() const { return FProvider; }
    double rating() const { return FRating; }
    double ratingCount() const { return FRatingCount; }
    const std::vector<TSectionsClass>& sections() const { return FSections; }
    const QString& type() const { return FType; }
    const QString& updateDate() const { return FUpdateDate; }

    // Each section's text followed by CR LF.
    QString ToString() const;

private:
    double Fv = 0;
    QString FId;
    QString FCategory;
    QString FCreatedBy;
    QString FCreatedRole;
    QString FDestinationId;
    QString FEditDate;
    QString FEditRole;
    QString FEditBy;
    QString FProvider;
    double FRating = 0;
    double FRatingCount = 0;
    std::vector<TSectionsClass> FSections;
    QString FType;
    QString FUpdateDate;
};

// The categories of a document's entries in document order (duplicates kept),
// with the tests that enable the viewer's buttons: each is true when one
// category begins with one of its prefixes (case-sensitive).
class TLayCategorieList : public QStringList {
public:
    bool HasCategory(const QString& aPrefix) const;
    bool HasKontakt() const;
    bool HasAnkunft() const;
    bool HasAbflug() const;
    bool HasHotel() const;
    bool HasEssen() const;
    bool HasShopping() const;
    bool HasWellness() const;
    bool HasAusfluege() const;
    bool HasSightseeing() const;
    bool HasInfo() const;
};

// The categories the viewer lays out, in its order, with the caption of the
// button that scrolls to them (empty: no button) and the section name under
// which the layover store keeps them (empty: not stored).
struct TLayCategorie {
    const char* Key;
    const char* Button;
    const char* Section;
};
const std::vector<TLayCategorie>& LayCategories();

class TAPILayover {
public:
    // Reads a document file. Raises EImportError naming the file when it cannot
    // be read or is no JSON object.
    static std::unique_ptr<TAPILayover> LoadFromFile(const QString& aFile);
    // The same for a document held in memory (UTF-8, or Windows-1252 when the
    // bytes are no valid UTF-8); aWoher names its origin in errors.
    static std::unique_ptr<TAPILayover> LoadJson(const QByteArray& aBytes, const QString& aWoher = QString());

    const std::vector<TEntryClass>& response() const { return FResponse; }
    const QString& servertime() const { return FServertime; }
    // The categories of all entries, in document order.
    const TLayCategorieList& Categories();
    // The entries of exactly that category, in document order.
    QList<const TEntryClass*> GetEntry(const QString& aCategory) const;

private:
    std::vector<TEntryClass> FResponse;
    QString FServertime;
    TLayCategorieList FLayCategorieList;
};
