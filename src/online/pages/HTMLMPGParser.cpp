/*
 * Collects the request-deadline cells of one page into fSL and turns them into one uparam row.
 * ParseElement writes each non-empty crewKey or crewContent cell as a line "row<TAB>Key:
 * <TAB>text" or "row<TAB>Content: <TAB>text". Termine then walks these lines in page order and
 * pairs each content with the last key before it. SaveData writes the row through DataPriv, and
 * RequestTermineLesen does the same walk without storing anything.
 */
#include "HTMLMPGParser.h"

#include "CommonUtils.h"
#include "DMPriv.h"
#include "InstallPoint.h"

#include <QRegularExpression>
#include <cmath>

namespace {

const QChar MpgTab = QLatin1Char('\t');

bool HatKlasse(const TElementInfo& aElement, const QString& aKlasse)
{
    // Classes are split on blanks, so "crewKey wide" matches and "crewKeys" does not.
    return aElement.ClassName.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(aKlasse);
}

// A date "dd.mm.yyyy"; 0 when the text is none.
TDateTime KurzesDatum(const QString& aText)
{
    // Day and month take one or two digits and the year four. TryEncodeDate rejects a day that
    // does not exist.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    const QRegularExpressionMatch m = re.match(aText);
    TDateTime d = 0;
    if (!m.hasMatch() || !TryEncodeDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt(), d))
        return 0;
    return d;
}

}  // namespace

void THTMLMPGParser::ParseElement(const TElementInfo& aElement)
{
    if (TMyIEParser::IsTableRow(aElement)) {
        ++fScanRow;
    } else if (TMyIEParser::IsTableData(aElement)) {
        const QString t = aElement.InnerText.trimmed();
        if (t.isEmpty())
            return;
        if (HatKlasse(aElement, QStringLiteral("crewKey")))
            fSL << QString::number(fScanRow) + MpgTab + QStringLiteral("Key: ") + MpgTab + t;
        else if (HatKlasse(aElement, QStringLiteral("crewContent")))
            fSL << QString::number(fScanRow) + MpgTab + QStringLiteral("Content: ") + MpgTab + t;
    }
}

bool THTMLMPGParser::Termine(QString& aSubcat, QString& aValue) const
{
    QString key, value, monat;
    TDateTime monatsDatum = 0;
    for (const QString& zeile : fSL) {
        // Drops the row number: "Key: <TAB>Streichschluss:" and similar.
        const QString s = zeile.section(MpgTab, 1);
        if (s.startsWith(QLatin1String("Key:"))) {
            const QString rest = s.section(MpgTab, 1);
            // The key is the text before its first colon, upper-cased ("Streichschluss:" gives
            // "STREICHSCHLUSS"). It stays in force until the next key cell, so every content after
            // it is paired with it.
            key = rest.section(QLatin1Char(':'), 0, 0).trimmed().toUpper();
        } else if (s.startsWith(QLatin1String("Content:"))) {
            const QString content = s.section(MpgTab, 1).trimmed();
            if (key == QLatin1String("STREICHSCHLUSS") || key == QLatin1String("FIXPUNKT") ||
                key == QLatin1String("REQUESTSCHLUSS")) {
                value += key + MpgTab + content + MpgTab;
            } else if (key == QLatin1String("AKTUELLER REQUEST-MONAT")) {
                // "3/2025" gives "01.3.2025", which is 1 March 2025. Without a slash the text ends
                // in "." and fails the date pattern. A later request-month cell overwrites an
                // earlier one.
                const qsizetype p = content.indexOf(QLatin1Char('/'));
                const QString m = p < 0 ? content : content.left(p);
                const QString j = p < 0 ? QString() : content.mid(p + 1);
                monat = QStringLiteral("01.") + m.trimmed() + QLatin1Char('.') + j.trimmed();
                monatsDatum = KurzesDatum(monat);
            }
        }
    }
    if (monat.isEmpty() || monatsDatum <= 0)
        return false;
    // The whole-day part of the date, as decimal text.
    aSubcat = QString::number(static_cast<qint64>(std::floor(monatsDatum)));
    aValue = value;
    return true;
}

void THTMLMPGParser::Sammeln(const QString& aName, const QByteArray& aPage)
{
    WalkBytes(aPage, aName);
}

bool THTMLMPGParser::SaveData()
{
    QString subcat, value;
    // A page without a request month writes nothing but still reports success.
    if (Termine(subcat, value)) {
        // DataPriv must be installed before the write.
        RequireInstalled(DataPriv != nullptr, "DataPriv");
        DataPriv->SetParamValue(QStringLiteral("Requesttermine"), subcat, value);
    }
    return true;
}

bool RequestTermineLesen(const QByteArray& aPage, QString& aSubcat, QString& aValue)
{
    THTMLMPGParser p;
    // The empty name only labels the walk; nothing is read from a file.
    p.Sammeln(QString(), aPage);
    return p.Termine(aSubcat, aValue);
}
