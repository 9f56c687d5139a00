#pragma once
// The lines of the rotation detail: for every local day of a rotation a day
// line with its flight duty period, rest period and per diem, below it one
// line per entry of each shift beginning that day, and the header values (kind
// or number, UTC span, pay value in total and per day, per diem, briefing).

#include "DateTime.h"

#include <QColor>
#include <QString>
#include <array>
#include <vector>

class TFlugbuchitem;
class TUmlObj;

struct TDetailCell {
    QString Text;
    QColor Background;  // invalid: the grid's cell colour
    bool RightAlign = false;
    QString Hint;  // the cell's tooltip
    int Span = 1;
};

struct TDetailLine {
    static constexpr int ColCount = 11;
    std::array<TDetailCell, ColCount> Cells;
    bool DayLine = false;
};

struct TUmlaufDetail {
    QString UmlNr = QStringLiteral("---");
    QString Kopf = QStringLiteral("---");
    QString BZW = QStringLiteral("---");
    QString Spesen = QStringLiteral("---");
    QString Brief = QStringLiteral("---");
    // "IstAb" and "IstAn" are shown (a rotation read from the stored logbook).
    bool IstSichtbar = false;
    std::vector<TDetailLine> Lines;
};

// Caption of the rotation kind; the rotation number for flights and birthdays.
QString UmlTypText(int aTyp, const QString& aUmlNr);

// Fills the detail of rotation U. aGlobal and aEdit are the skin's window and
// edit colours for the entry lines. The current profile is switched day by day
// and restored at the end.
TUmlaufDetail BuildUmlaufDetail(TUmlObj* U, const QColor& aGlobal, const QColor& aEdit);
