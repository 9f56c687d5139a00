#pragma once
// The JSON text forms every crew-API record class offers. A record class
// derives from TJsonRecord<itself> and provides ToJson() and
// static FromJson(const QJsonObject&); the key of a field is the field's name.

#include "Importer.h"
#include "JsonDatei.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <memory>

template <class T>
class TJsonRecord {
public:
    // The record as compact JSON text.
    QString ToJsonString() const
    {
        return QString::fromUtf8(QJsonDocument(static_cast<const T*>(this)->ToJson()).toJson(QJsonDocument::Compact));
    }
    // A new record read from JSON text; raises EImportError when the text is
    // no JSON object or a value has the wrong kind. Keys the record does not
    // have are ignored; absent keys leave fields empty, 0 or false.
    static std::unique_ptr<T> FromJsonString(const QString& aText)
    {
        const QJsonDocument doc = ParseJsonQuotedBool(aText);
        if (!doc.isObject())
            throw EImportError(QStringLiteral("Der JSON-Text ist kein Objekt."));
        return std::make_unique<T>(T::FromJson(doc.object()));
    }
};

// The value of key aKey of aObject (undefined when it is missing).
inline QJsonValue JsonField(const QJsonObject& aObject, const char* aKey)
{
    return aObject.value(QLatin1String(aKey));
}

// A document root from a parsed file (aFile names it in errors).
template <class T>
std::unique_ptr<T> JsonRecordOf(const QJsonDocument& aDoc, const QString& aFile)
{
    if (!aDoc.isObject())
        throw EImportError(QStringLiteral("Die Datei \"%1\" enthält kein JSON-Objekt.").arg(aFile));
    try {
        return std::make_unique<T>(T::FromJson(aDoc.object()));
    } catch (const EImportError& e) {
        // A value of the wrong kind where the document's structure lies: the
        // message names the file it is in.
        throw EImportError(QStringLiteral("Die Datei \"%1\": %2 Es wurde nichts eingelesen.")
                               .arg(QFileInfo(aFile).fileName(), e.Message()));
    }
}

// A saved file of a document root.
template <class T>
std::unique_ptr<T> LoadJsonRecord(const QString& aFile)
{
    return JsonRecordOf<T>(LoadJsonFileQuotedBool(aFile), aFile);
}

// The bytes of such a file held in memory; aName names them in errors.
template <class T>
std::unique_ptr<T> LoadJsonRecordBytes(const QByteArray& aBytes, const QString& aName)
{
    return JsonRecordOf<T>(ParseJsonBytesQuotedBool(aBytes, aName), aName);
}
