#include "HinweisRichText.h"

#include <QRegularExpression>

THinweisRichText HinweisToRichText(const QString& aText, qreal aScale)
{
    static const QRegularExpression ind(QStringLiteral("<ind\\s+x=\"?(\\d+)\"?\\s*/?>"));
    THinweisRichText result;
    QStringList lines = aText.split(QStringLiteral("<br>"));
    if (!lines.isEmpty() && lines.last().isEmpty() && aText.endsWith(QStringLiteral("<br>")))
        lines.removeLast();
    for (const QString& line : lines) {
        QList<qreal> stops;
        QString html;
        qsizetype pos = 0;
        auto it = ind.globalMatch(line);
        while (it.hasNext()) {
            const auto m = it.next();
            html += line.mid(pos, m.capturedStart() - pos);
            html += QStringLiteral("<span style=\"white-space:pre\">\t</span>");
            stops << m.captured(1).toInt() * aScale;
            pos = m.capturedEnd();
        }
        html += line.mid(pos);
        result.Html += QStringLiteral("<p style=\"margin:0\">") + html + QStringLiteral("</p>");
        result.TabStops << stops;
    }
    return result;
}

int CountLines(const QString& aText)
{
    if (aText.isEmpty())
        return 0;
    int n = aText.count(QStringLiteral("<br>"));
    if (!aText.endsWith(QStringLiteral("<br>")))
        ++n;
    return n;
}
