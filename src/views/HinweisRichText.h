#pragma once
// The notice panels' markup in Qt rich text. The panels write "<ind x="N">" to
// move the following text N pixels (at 96 pixels per inch) from the left edge;
// Qt's rich text has no such tag. Every "<br>" line becomes a paragraph; a line
// with indents becomes a one-row table whose cells start at the indents (a
// text wider than its cell pushes the rest to the right instead of jumping to a
// later column). Bold, italic and font tags open across an indent are closed
// at the cell's end and opened again in the next cell. Used for the panels and
// their tooltips.

#include <QList>
#include <QString>

struct THinweisRichText {
    QString Html;
    QList<QList<qreal>> Indents;  // per line: the positions of its indents, in pixels
};

// aScale: pixels per inch / 96.
THinweisRichText HinweisToRichText(const QString& aText, qreal aScale = 1.0);

// Lines of a panel text: the pieces cut at every "<br>" (lower case only), no
// empty last piece after a final "<br>"; 0 for an empty text.
int CountLines(const QString& aText);
