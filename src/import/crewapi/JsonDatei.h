#pragma once
// Loading the crew API's JSON documents that the online import saved as files,
// and reading their values the way the API sends them.
//
// The API sends some Booleans as JSON literals and others as the texts "true"
// and "false", and the records keep some flags as text. The document is parsed
// as it stands and never rewritten; the readers below take a Boolean whether it
// comes bare or quoted, and a text field that receives a bare Boolean holds
// "true" or "false".

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Reads a saved JSON file and parses it. The text is UTF-8 (with or without a
// byte-order mark), UTF-16 with a byte-order mark, or Windows-1252. Raises
// EImportError naming the file and the cause when the file cannot be read or
// is no JSON document.
QJsonDocument LoadJsonFileQuotedBool(const QString& aFile);
// The same for a JSON text held in memory; aWoher names its origin in errors.
QJsonDocument ParseJsonQuotedBool(const QString& aText, const QString& aWoher = QString());
// The same for the bytes of a file held in memory, decoded as LoadJsonFileQuotedBool does.
QJsonDocument ParseJsonBytesQuotedBool(const QByteArray& aBytes, const QString& aWoher);

// A Boolean: the literals true and false or the texts "true" and "false" (any
// case, blanks around ignored); a missing value or null is false. Raises
// EImportError for any other value.
bool JsonBool(const QJsonValue& aValue);
// A text: a string as it stands, a bare Boolean as "true" or "false", a number
// in its shortest form; a missing value or null is empty. Raises EImportError
// for an object or an array.
QString JsonText(const QJsonValue& aValue);
// A text that is nothing but text (a place, a code, a time): a string as it
// stands; a missing value or null is empty. Raises EImportError for a Boolean,
// a number, an object or an array: such a value is damage, not a text.
QString JsonNurText(const QJsonValue& aValue);
// A number: a JSON number, or a string holding one; a missing value, null or an
// empty string is 0. Raises EImportError for any other value.
double JsonNumber(const QJsonValue& aValue);
// A nested object or an array; a missing value or null gives an empty one.
// Raises EImportError for a value of another kind.
QJsonObject JsonObject(const QJsonValue& aValue);
QJsonArray JsonArray(const QJsonValue& aValue);
