#pragma once
// The rotation detail page: one rotation or duty day by day, with duty and
// rest times and per diem per day, the entries of each day's shifts and the
// header values. Read only.

#include "AlphaCellPainter.h"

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

    // Shows the rotation (not owned; the caller keeps it alive while shown).
    void setUmlObj(TUmlObj* aUmlObj);
    TUmlObj* umlObj() const { return FUmlObj; }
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
    TUmlObj* FUmlObj = nullptr;
    TDetailCellPainter* FPainter = nullptr;
};
