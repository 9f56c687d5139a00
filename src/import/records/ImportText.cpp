/*
 * Builds the German texts that every importer shares and reads import files into lines. The error
 * builders produce EImportError messages that all end with the same closing words. ImportNachtrag
 * groups skip causes through UrsachenGezaehlt and EintraegeMitUrsache. Reading runs
 * LeseImportDatei, then ImportText to decode the bytes, then ImportZeilen to split the text.
 */
#include "ImportText.h"

#include "CommonUtils.h"
#include "Importer.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

EImportError NichtsErkannt(const QString& aFile, const QString& aErwartet)
{
    return EImportError(QStringLiteral("Die Datei \"%1\" enthält %2; es wurde nichts eingelesen.")
                            .arg(QFileInfo(aFile).fileName(), aErwartet));
}

namespace {

EImportError FehlerAn(const QString& aFile, const QString& aStelle, const QString& aUrsache)
{
    // Without a file name the place alone opens the message: "Zeile 3: cause; es wurde nichts
    // eingelesen."
    const QString wo =
        aFile.isEmpty() ? aStelle : QStringLiteral("Die Datei \"%1\", %2").arg(QFileInfo(aFile).fileName(), aStelle);
    return EImportError(wo + QStringLiteral(": ") + aUrsache + QStringLiteral("; es wurde nichts eingelesen."));
}

}  // namespace

EImportError ZeilenFehler(const QString& aFile, qsizetype aZeile, const QString& aUrsache)
{
    return FehlerAn(aFile, QStringLiteral("Zeile %1").arg(aZeile), aUrsache);
}

EImportError StellenFehler(const QString& aFile, const QString& aStelle, const QString& aUrsache)
{
    // The cause's own full stop would stand before the closing words.
    QString ursache = aUrsache;
    if (ursache.endsWith(QLatin1Char('.')))
        ursache.chop(1);
    return FehlerAn(aFile, aStelle, ursache);
}

QString ImportAuszug(const QString& aText)
{
    // Only the quoted part is cleaned: a 50-character text keeps its first 40 characters, with
    // control characters and line or paragraph separators turned into blanks, and then gets the
    // ellipsis.
    QString auszug = aText.left(kAuszugLaenge);
    for (QChar& c : auszug)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    if (aText.size() > kAuszugLaenge)
        auszug += QChar(0x2026);
    return QLatin1Char('"') + auszug + QLatin1Char('"');
}

QList<QPair<QString, int>> UrsachenGezaehlt(const QStringList& aUebersprungen)
{
    QList<QPair<QString, int>> ursachen;
    for (const QString& u : aUebersprungen) {
        // A linear search keeps the order in which causes first appear: the causes a, b, a give
        // (a,2), (b,1).
        auto it = std::find_if(ursachen.begin(), ursachen.end(), [&u](const auto& p) { return p.first == u; });
        if (it == ursachen.end())
            ursachen.append({u, 1});
        else
            ++it->second;
    }
    return ursachen;
}

QString EintraegeMitUrsache(int aAnzahl, const QString& aUrsache)
{
    return QStringLiteral("%1 %2 %3")
        .arg(aAnzahl)
        .arg(aAnzahl == 1 ? QStringLiteral("Eintrag") : QStringLiteral("Einträge"), aUrsache);
}

QString ImportZeilenHinweis(const QString& aKopf, const QStringList& aZeilen, const QString& aWeitere)
{
    constexpr qsizetype kZeilen = 20;
    QString text = aKopf;
    for (qsizetype i = 0; i < aZeilen.size() && i < kZeilen; ++i)
        text += QLatin1Char('\n') + aZeilen[i];
    // With 25 lines, the first 20 are shown, followed by "… und 5 " and aWeitere.
    if (aZeilen.size() > kZeilen)
        text += QStringLiteral("\n… und %1 %2").arg(aZeilen.size() - kZeilen).arg(aWeitere);
    return text;
}

QString ImportNachtrag(const QStringList& aUebersprungen, int aOrteErsetzt, QChar aTrenner)
{
    QString text;
    for (const auto& [u, n] : UrsachenGezaehlt(aUebersprungen))
        text += aTrenner + EintraegeMitUrsache(n, u) +
                (n == 1 ? QStringLiteral(" wurde übersprungen.") : QStringLiteral(" wurden übersprungen."));
    if (aOrteErsetzt > 0)
        text += aTrenner + OrteNichtLesbar(aOrteErsetzt) + QLatin1Char('.');
    return text;
}

QByteArray LeseImportDatei(const QString& aFile)
{
    QFile f(aFile);
    // A file that cannot be opened throws instead of returning empty bytes.
    if (!f.open(QIODevice::ReadOnly))
        throw EImportError(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                               .arg(QFileInfo(aFile).fileName(), f.errorString()));
    return f.readAll();
}

QString ImportText(const QByteArray& aBytes)
{
    // A UTF-16 byte-order mark is checked first and cut off before decoding; all other bytes go to
    // DecodeUtf8Or1252.
    if (aBytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(aBytes.mid(2));
    if (aBytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(aBytes.mid(2));
    return DecodeUtf8Or1252(aBytes);
}

QStringList ImportZeilen(const QString& aText)
{
    // The alternation tries CR LF first, so a Windows line end gives one break rather than an
    // extra empty line. A trailing line end still leaves a final empty string.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    return aText.split(lineEnd);
}
