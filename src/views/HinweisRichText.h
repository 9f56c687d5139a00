#pragma once
// The notice panels' markup in Qt rich text. The panels write "<ind x="N">" to
// move the following text N pixels (at 96 pixels per inch) from the left edge;
// Qt's rich text has no such tag, so every "<br>" line becomes a paragraph,
// every indent a tab, and the line keeps its own tab stops. Used for the panels
// and their tooltips.

#include <QList>
#include <QString>

struct THinweisRichText {
    QString Html;                  // one <p> per line, indents as tab characters
    QList<QList<qreal>> TabStops;  // per paragraph: the positions of its tabs, in pixels
};

// aScale: pixels per inch / 96.
THinweisRichText HinweisToRichText(const QString& aText, qreal aScale = 1.0);

// Lines of a panel text: the pieces cut at every "<br>" (lower case only), no
// empty last piece after a final "<br>"; 0 for an empty text.
int CountLines(const QString& aText);
