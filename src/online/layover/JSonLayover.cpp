/*
 * Fills the destination list from the service's JSON. LoadFromFile reads the file and, unless it
 * is empty, passes the bytes to LoadJson, which appends one header per element of the "response"
 * array.
 */
#include "JSonLayover.h"

#include "CommonUtils.h"
#include "Importer.h"
#include "JsonDatei.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

void TJSonLayoverList::LoadFromFile(const QString& aFile)
{
    QFile f(aFile);
    if (!f.open(QIODevice::ReadOnly))
        throw EImportError(
            QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(aFile, f.errorString()));
    const QByteArray bytes = f.readAll();
    if (!bytes.isEmpty())
        LoadJson(bytes, QFileInfo(aFile).fileName());
}

void TJSonLayoverList::LoadJson(const QByteArray& aBytes, const QString& aWoher)
{
    const QJsonDocument doc = ParseJsonQuotedBool(DecodeUtf8Or1252(aBytes), aWoher);
    const QJsonValue response = doc.isObject() ? doc.object().value(QLatin1String("response")) : QJsonValue();
    // A document that is no object and an object without an array under "response" both end here,
    // before anything is appended.
    if (!response.isArray()) {
        const QString wo = aWoher.isEmpty() ? QString() : QStringLiteral("\"%1\" ").arg(aWoher);
        throw EImportError(QStringLiteral("Die Datei %1ist keine Layover-Liste (ohne \"response\").").arg(wo));
    }
    for (const QJsonValue& v : response.toArray()) {
        const QJsonObject o = JsonObject(v);
        // The update date is not needed to fetch a destination: one that cannot
        // be read counts as none.
        const QDateTime update =
            QDateTime::fromString(JsonText(o.value(QLatin1String("updateDate"))), Qt::ISODateWithMs);
        // A stamp with a zone is shifted to local time before conversion. A stamp that does not
        // parse gives an invalid QDateTime, and so 0.
        const TDateTime udate = update.isValid() ? FromQDateTime(update.toLocalTime()) : 0;
        Add(new TJSonLayHeader(JsonText(o.value(QLatin1String("code"))), JsonText(o.value(QLatin1String("_id"))),
                               udate));
    }
}
