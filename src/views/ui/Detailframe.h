#pragma once
// The rotation detail page: one rotation or duty day by day, with duty and
// rest times and per diem per day, the entries of each day's shifts and the
// header values. Read only.

#include "AlphaCellPainter.h"
#include "UmlaufKennung.h"

#include <QWidget>

class QLabel;
class QTableWidget;
class TUmlObj;

// Draws the day lines' duty, rest and per-diem parts as three labelled texts.
class TDetailCellPainter : public TAlphaCellPainter {
    Q_OBJECT
public:
    using TAlphaCellPainter::TAlphaCellPainter;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class TDetailframe : public QWidget {
    Q_OBJECT
public:
    explicit TDetailframe(QWidget* parent = nullptr);

    // Shows the rotation (nullptr: none). Only what is shown stays, and the
    // rotation's identity: the rotation itself may go with its list.
    void setUmlObj(TUmlObj* aUmlObj);
    TUmlaufKennung Kennung() const { return FKennung; }
    // The empty grid with its columns.
    void BesetzeTitel();

    QWidget* Panel1 = nullptr;
    QLabel* UmlNrLabel = nullptr;
    QLabel* Kopflabel = nullptr;
    QLabel* BZWLabel = nullptr;
    QLabel* Spesenlabel = nullptr;
    QLabel* BriefLabel = nullptr;
    QTableWidget* Detailgrid = nullptr;

private:
    TUmlaufKennung FKennung;
    TDetailCellPainter* FPainter = nullptr;
};
