/*
 * Parses saved crew-API JSON and reads its values leniently by kind. Bytes are decoded to text,
 * re-encoded as UTF-8 and parsed by Qt, and any parse error becomes an EImportError naming the
 * origin. The value readers share one pattern: a missing value or null gives the neutral value,
 * the accepted kinds are converted, and every other kind goes to Falsch, which raises an
 * EImportError naming the expected kind and the kind found.
 */
#include "JsonDatei.h"

#include "CommonUtils.h"
#include "Importer.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonParseError>
#include <QLocale>
#include <QStringDecoder>

namespace {

QString Decode(const QByteArray& aBytes)
{
    // A byte-order mark decides; without one the text is UTF-8 or, when it is
    // no valid UTF-8, Windows-1252.
    if (aBytes.startsWith("\xFF\xFE") || aBytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(aBytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        // The two-byte byte-order mark is cut off before decoding, so it never reaches the parser.
        return utf16.decode(aBytes.mid(2));
    }
    return DecodeUtf8Or1252(aBytes);
}

[[noreturn]] void Falsch(const QJsonValue& aValue, const char* aErwartet)
{
    // Undefined and null are never passed here, since every caller checks Leer first, so only
    // numbers reach the last branch.
    const char* art = aValue.isObject()   ? "ein Objekt"
                      : aValue.isArray()  ? "eine Liste"
                      : aValue.isString() ? "ein Text"
                      : aValue.isBool()   ? "ein Wahrheitswert"
                                          : "eine Zahl";
    QString text = aValue.isString() ? QStringLiteral(" (%1)").arg(ImportAuszug(aValue.toString())) : QString();
    throw EImportError(QStringLiteral("JSON: %1 erwartet, aber %2%3 gefunden.")
                           .arg(QString::fromUtf8(aErwartet), QString::fromUtf8(art), text));
}

bool Leer(const QJsonValue& aValue)
{
    return aValue.isUndefined() || aValue.isNull();
}

}  // namespace

QJsonDocument ParseJsonQuotedBool(const QString& aText, const QString& aWoher)
{
    QJsonParseError fehler{};
    const QJsonDocument doc = QJsonDocument::fromJson(aText.toUtf8(), &fehler);
    if (fehler.error != QJsonParseError::NoError || doc.isNull()) {
        // The trailing blank sits inside wo, so an empty origin leaves no double blank in the
        // message.
        const QString wo = aWoher.isEmpty() ? QString() : QStringLiteral("\"%1\" ").arg(aWoher);
        throw EImportError(QStringLiteral("Die Datei %1ist kein gültiges JSON-Dokument (%2 bei Zeichen %3).")
                               .arg(wo, fehler.errorString())
                               .arg(fehler.offset));
    }
    return doc;
}

QJsonDocument LoadJsonFileQuotedBool(const QString& aFile)
{
    QFile f(aFile);
    if (!f.open(QIODevice::ReadOnly))
        throw EImportError(
            QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(aFile, f.errorString()));
    const QByteArray bytes = f.readAll();
    // A parse error names only the file's name, while an open error names its full path.
    return ParseJsonBytesQuotedBool(bytes, QFileInfo(aFile).fileName());
}

QJsonDocument ParseJsonBytesQuotedBool(const QByteArray& aBytes, const QString& aWoher)
{
    return ParseJsonQuotedBool(Decode(aBytes), aWoher);
}

bool JsonBool(const QJsonValue& aValue)
{
    if (Leer(aValue))
        return false;
    if (aValue.isBool())
        return aValue.toBool();
    if (aValue.isString()) {
        // For example " TRUE " reads as true, while "yes" or "1" falls through to Falsch.
        const QString t = aValue.toString().trimmed().toLower();
        if (t == QLatin1String("true"))
            return true;
        if (t == QLatin1String("false"))
            return false;
    }
    Falsch(aValue, "ein Wahrheitswert");
}

QString JsonText(const QJsonValue& aValue)
{
    if (Leer(aValue))
        return QString();
    if (aValue.isString())
        return aValue.toString();
    if (aValue.isBool())
        return aValue.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // For example 2.0 gives "2" and 0.1 gives "0.1": the fewest digits that read back to the same
    // double.
    if (aValue.isDouble())
        return QString::number(aValue.toDouble(), 'g', QLocale::FloatingPointShortest);
    Falsch(aValue, "ein Text");
}

QString JsonNurText(const QJsonValue& aValue)
{
    if (Leer(aValue))
        return QString();
    if (aValue.isString())
        return aValue.toString();
    Falsch(aValue, "ein Text");
}

double JsonNumber(const QJsonValue& aValue)
{
    if (Leer(aValue))
        return 0;
    if (aValue.isDouble())
        return aValue.toDouble();
    if (aValue.isString()) {
        const QString t = aValue.toString().trimmed();
        if (t.isEmpty())
            return 0;
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (ok)
            return d;
    }
    Falsch(aValue, "eine Zahl");
}

QJsonObject JsonObject(const QJsonValue& aValue)
{
    if (Leer(aValue))
        return QJsonObject();
    // Falsch never returns, so toObject runs only on an object.
    if (!aValue.isObject())
        Falsch(aValue, "ein Objekt");
    return aValue.toObject();
}

QJsonArray JsonArray(const QJsonValue& aValue)
{
    if (Leer(aValue))
        return QJsonArray();
    if (!aValue.isArray())
        Falsch(aValue, "eine Liste");
    return aValue.toArray();
}
