/*
 * Cuts the text at each "<br>" and each line at its "<ind>" tags. A plain line becomes a paragraph
 * with no margin; an indented line becomes a one-row table whose cell widths are the distances
 * between successive indents. TrackTags carries the list of still-open tags from line to line, and
 * Closing turns that list into the end tags for a cell. CountLines cuts lines the same way.
 */
#include "HinweisRichText.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Updates the open tags by the tags of the piece.
void TrackTags(const QString& aPiece, QStringList& aOpen)
{
    static const QRegularExpression tag(QStringLiteral("<(/?)(b|i|u|font)(\\s[^>]*)?>"),
                                        QRegularExpression::CaseInsensitiveOption);
    auto it = tag.globalMatch(aPiece);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString name = m.captured(2).toLower();
        if (m.captured(1).isEmpty()) {
            // Opening tags are kept whole, attributes included; a closing tag removes the latest
            // open tag of that name and is ignored when none is open.
            aOpen << m.captured(0);
        } else {
            for (qsizetype i = aOpen.size() - 1; i >= 0; --i)
                if (aOpen[i].mid(1).toLower().startsWith(name)) {
                    aOpen.removeAt(i);
                    break;
                }
        }
    }
}

QString Closing(const QStringList& aOpen)
{
    QString s;
    for (qsizetype i = aOpen.size() - 1; i >= 0; --i) {
        // The name runs to the first blank or '>', so "<font color=red>" gives "</font>"; tags are
        // closed newest first.
        const QString name = aOpen[i].mid(1).section(QRegularExpression(QStringLiteral("[\\s>]")), 0, 0);
        s += QStringLiteral("</") + name + QLatin1Char('>');
    }
    return s;
}

}  // namespace

THinweisRichText HinweisToRichText(const QString& aText, qreal aScale)
{
    static const QRegularExpression ind(QStringLiteral("<ind\\s+x=\"?(\\d+)\"?\\s*/?>"));
    THinweisRichText result;
    QStringList lines = aText.split(QStringLiteral("<br>"));
    // An empty text still yields one empty paragraph, while CountLines gives 0 for it.
    if (!lines.isEmpty() && lines.last().isEmpty() && aText.endsWith(QStringLiteral("<br>")))
        lines.removeLast();
    QStringList open;  // tags open at the start of the current line
    for (const QString& line : lines) {
        QList<qreal> xs;
        QStringList pieces;
        qsizetype pos = 0;
        auto it = ind.globalMatch(line);
        while (it.hasNext()) {
            const auto m = it.next();
            pieces << line.mid(pos, m.capturedStart() - pos);
            xs << m.captured(1).toInt() * aScale;
            pos = m.capturedEnd();
        }
        pieces << line.mid(pos);
        result.Indents << xs;
        if (xs.isEmpty()) {
            result.Html += QStringLiteral("<p style=\"margin:0\">") + line + QStringLiteral("</p>");
            // Paragraph lines are left as written; their tags are only tracked for later indented
            // lines.
            TrackTags(line, open);
            continue;
        }
        QString row;
        qreal left = 0;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            // Each cell ends at its indent and the last cell has no width; e.g. "A<ind x=100>B<ind
            // x=250>C" at scale 1 gives widths 100 and 150, with C open-ended. An indent not to
            // the right of the previous one gets no width.
            const qreal right = i < xs.size() ? xs[i] : -1;
            const QString reopen = open.join(QString());
            TrackTags(pieces[i], open);
            row += right > left ? QStringLiteral("<td width=\"%1\" style=\"white-space:nowrap; padding-right:6px\">")
                                      .arg(qRound(right - left))
                                : QStringLiteral("<td style=\"white-space:nowrap; padding-right:6px\">");
            // Tags open before the piece are reopened in front of it, and those still open after
            // it are closed.
            row += reopen + pieces[i] + Closing(open) + QStringLiteral("</td>");
            if (right > left)
                left = right;
        }
        result.Html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\" style=\"margin:0\"><tr>") + row +
                       QStringLiteral("</tr></table>");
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
