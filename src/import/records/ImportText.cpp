#include "ImportText.h"

#include "CommonUtils.h"
#include "Importer.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

QByteArray LeseImportDatei(const QString& aFile)
{
    QFile f(aFile);
    if (!f.open(QIODevice::ReadOnly))
        throw EImportError(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                               .arg(QFileInfo(aFile).fileName(), f.errorString()));
    return f.readAll();
}

QString ImportText(const QByteArray& aBytes)
{
    if (aBytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(aBytes.mid(2));
    if (aBytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(aBytes.mid(2));
    return DecodeUtf8Or1252(aBytes);
}

QStringList ImportZeilen(const QString& aText)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    return aText.split(lineEnd);
}
