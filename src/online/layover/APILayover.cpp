/*
 * Builds the layover document model from parsed JSON. LoadFromFile reads the bytes, and LoadJson
 * decodes and parses them and hands each element of "response" to TEntryClass::FromJson, which
 * builds its sections and their tags the same way. The ToString methods walk the same tree back
 * down to a CRLF-separated text. Categories and GetEntry read the loaded entries, and the static
 * LayCategories table fixes which categories the viewer and the store use, and in what order.
 */
#include "APILayover.h"

#include "CommonUtils.h"
#include "Importer.h"
#include "JsonDatei.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

namespace {

// Line separator of every ToString text, so the texts carry CR LF line ends on any platform.
const QString CRLF = QStringLiteral("\r\n");

}  // namespace

// ---- TTagsClass -------------------------------------------------------------

TTagsClass TTagsClass::FromJson(const QJsonObject& aObject)
{
    TTagsClass t;
    t.FDefaultInfo = JsonText(aObject.value(QLatin1String("defaultInfo")));
    t.FKey = JsonText(aObject.value(QLatin1String("key")));
    t.FSortId = JsonNumber(aObject.value(QLatin1String("sortId")));
    t.FValue = JsonText(aObject.value(QLatin1String("value")));
    return t;
}

QString TTagsClass::ToString() const
{
    // A tag with key "name" and value "Hotel" gives "name: Hotel"; defaultInfo and sortId take no
    // part in the text.
    return FKey + QStringLiteral(": ") + FValue;
}

// ---- TSectionsClass -----------------------------------------------------------

TSectionsClass TSectionsClass::FromJson(const QJsonObject& aObject)
{
    TSectionsClass s;
    s.FTitle = JsonText(aObject.value(QLatin1String("title")));
    s.FDescription = JsonText(aObject.value(QLatin1String("description")));
    s.FSectionId = JsonNumber(aObject.value(QLatin1String("sectionId")));
    for (const QJsonValue& v : JsonArray(aObject.value(QLatin1String("tags"))))
        s.FTags.push_back(TTagsClass::FromJson(JsonObject(v)));
    return s;
}

QString TSectionsClass::ToString() const
{
    // Title and description each end in CRLF even when empty, so a section without tags still
    // yields two line ends.
    QString s = FTitle + CRLF + FDescription + CRLF;
    for (const TTagsClass& t : FTags)
        s += t.ToString() + CRLF;
    return s;
}

// ---- TEntryClass --------------------------------------------------------------

TEntryClass TEntryClass::FromJson(const QJsonObject& aObject)
{
    auto text = [&aObject](const char* key) { return JsonText(aObject.value(QLatin1String(key))); };
    TEntryClass e;
    e.Fv = JsonNumber(aObject.value(QLatin1String("__v")));
    e.FId = text("_id");
    e.FCategory = text("category");
    e.FCreatedBy = text("createdBy");
    e.FCreatedRole = text("createdRole");
    e.FDestinationId = text("destinationId");
    e.FEditDate = text("editDate");
    e.FEditRole = text("editRole");
    e.FEditBy = text("editBy");
    e.FProvider = text("provider");
    e.FRating = JsonNumber(aObject.value(QLatin1String("rating")));
    e.FRatingCount = JsonNumber(aObject.value(QLatin1String("ratingCount")));
    for (const QJsonValue& v : JsonArray(aObject.value(QLatin1String("sections"))))
        e.FSections.push_back(TSectionsClass::FromJson(JsonObject(v)));
    e.FType = text("type");
    e.FUpdateDate = text("updateDate");
    return e;
}

QString TEntryClass::ToString() const
{
    QString s;
    // Each section's text already ends in CRLF, so the extra CRLF leaves one blank line after
    // every section, the last one included.
    for (const TSectionsClass& sec : FSections)
        s += sec.ToString() + CRLF;
    return s;
}

// ---- TLayCategorieList --------------------------------------------------------

bool TLayCategorieList::HasCategory(const QString& aPrefix) const
{
    // Prefix test, not equality, so "arrival" matches "arrival_LH". An empty list makes every test
    // false.
    for (const QString& c : *this)
        if (c.startsWith(aPrefix, Qt::CaseSensitive))
            return true;
    return false;
}

bool TLayCategorieList::HasKontakt() const
{
    return HasCategory(QStringLiteral("airline")) || HasCategory(QStringLiteral("health"));
}

bool TLayCategorieList::HasAnkunft() const
{
    return HasCategory(QStringLiteral("arrival"));
}

bool TLayCategorieList::HasAbflug() const
{
    return HasCategory(QStringLiteral("departure"));
}

bool TLayCategorieList::HasHotel() const
{
    // Either category enables the hotel button.
    return HasCategory(QStringLiteral("accommodation")) || HasCategory(QStringLiteral("relatives"));
}

bool TLayCategorieList::HasEssen() const
{
    return HasCategory(QStringLiteral("food_drink"));
}

bool TLayCategorieList::HasShopping() const
{
    return HasCategory(QStringLiteral("shopping"));
}

bool TLayCategorieList::HasWellness() const
{
    return HasCategory(QStringLiteral("leasure"));
}

bool TLayCategorieList::HasAusfluege() const
{
    return HasCategory(QStringLiteral("city_country"));
}

bool TLayCategorieList::HasSightseeing() const
{
    return HasCategory(QStringLiteral("tour_tipps"));
}

bool TLayCategorieList::HasInfo() const
{
    return HasCategory(QStringLiteral("aid_organisation"));
}

const std::vector<TLayCategorie>& LayCategories()
{
    // Function-local static, built on the first call and shared afterwards. Callers walk it front
    // to back, so this order is both the viewer's layout and the order in which sections reach the
    // store.
    static const std::vector<TLayCategorie> list = {
        {"airline_LH", "Kontakte", ""},
        {"health_LH", "", ""},
        {"arrival_LH", "Ankunft", "Ankunft"},
        {"departure_LH", "Abflug", "Abflug"},
        {"accommodation_LH", "Hotel", "Übernachtung"},
        {"relatives_LH", "", ""},
        {"security_LH", "", ""},
        {"food_drink", "Essen", ""},
        {"shopping", "Shopping", ""},
        {"leasure", "Wellness", ""},
        {"city_country", "Ausflüge", ""},
        {"tour_tipps", "Sightseeing", ""},
        {"aid_organisation", "Info", ""},
        {"language_tips", "", ""},
    };
    return list;
}

// ---- TAPILayover --------------------------------------------------------------

std::unique_ptr<TAPILayover> TAPILayover::LoadFromFile(const QString& aFile)
{
    QFile f(aFile);
    if (!f.open(QIODevice::ReadOnly))
        throw EImportError(
            QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(aFile, f.errorString()));
    // A failed open names the full path, while a parse error names only the file name that is
    // passed on as the origin.
    return LoadJson(f.readAll(), QFileInfo(aFile).fileName());
}

std::unique_ptr<TAPILayover> TAPILayover::LoadJson(const QByteArray& aBytes, const QString& aWoher)
{
    const QJsonDocument doc = ParseJsonQuotedBool(DecodeUtf8Or1252(aBytes), aWoher);
    if (!doc.isObject()) {
        // The trailing space keeps the message readable either way: with origin "MUC.json" it
        // reads 'Die Datei "MUC.json" ist kein …', and without one 'Die Datei ist kein …'.
        const QString wo = aWoher.isEmpty() ? QString() : QStringLiteral("\"%1\" ").arg(aWoher);
        throw EImportError(QStringLiteral("Die Datei %1ist kein Layover-Dokument (kein JSON-Objekt).").arg(wo));
    }
    const QJsonObject root = doc.object();
    auto result = std::make_unique<TAPILayover>();
    for (const QJsonValue& v : JsonArray(root.value(QLatin1String("response"))))
        result->FResponse.push_back(TEntryClass::FromJson(JsonObject(v)));
    result->FServertime = JsonText(root.value(QLatin1String("servertime")));
    return result;
}

const TLayCategorieList& TAPILayover::Categories()
{
    // Cleared before it is refilled, so repeated calls do not pile up categories. A document with
    // two "shopping" entries still lists that category twice.
    FLayCategorieList.clear();
    for (const TEntryClass& e : FResponse)
        FLayCategorieList.append(e.category());
    return FLayCategorieList;
}

QList<const TEntryClass*> TAPILayover::GetEntry(const QString& aCategory) const
{
    QList<const TEntryClass*> result;
    // Exact, case-sensitive match, unlike the prefix tests of TLayCategorieList. The pointers
    // point into FResponse, which only LoadJson fills, so they stay valid as long as this object
    // lives.
    for (const TEntryClass& e : FResponse)
        if (e.category() == aCategory)
            result.append(&e);
    return result;
}
