#pragma once
// The cell painter of the program's data grids: cells take the colours of the
// application's skin (its palette), the selected cell is filled with the skin's
// highlight colour, and header sections are drawn as the style's column
// headers in the skin's window colours.

#include <QColor>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QTableView;

// The colours a grid asks of the skin.
struct TSkinColors {
    QColor Global;          // window colour (header, day lines)
    QColor GlobalFont;      // window text colour
    QColor ActiveEdit;      // edit background (normal cells)
    QColor ActiveEditFont;  // edit text
    QColor Highlight;       // selected cell
    QColor HighlightFont;   // selected cell text
};
// The colours of the running application's skin.
TSkinColors SkinColors();

// Scales a length given at 96 dpi to the screen (Qt's device-independent
// pixels already are: the factor is 1 unless the program sets another).
int SkinScale(int aValue);
void SetSkinScalePercent(int aPercent);
int SkinScalePercent();

// Widens every shown column that is narrower than its title needs in the
// header's font (the design widths were made for a narrower font), so that no
// title is cut.
void WidenColumnsToTitles(QTableView* aGrid);

class TAlphaCellPainter : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TAlphaCellPainter(QObject* parent = nullptr);

    // Takes the skin's colours into the grid: normal, header and selected cells.
    virtual void Initialize(QAbstractItemView* aGrid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Striped rows (off unless switched on).
    QColor evencolor{0xFF, 0xFF, 0xFF};
    QColor oddcolor{0xFF, 0xFF, 0xFF};
    bool evenodd = false;

protected:
    // Background of a normal cell: its own colour, or the stripe colour.
    virtual void DrawNormalCellBackground(QPainter* painter, const QRect& rect, const QModelIndex& index) const;
    virtual void DrawSelectedCellBackground(QPainter* painter, const QRect& rect) const;
    virtual void DrawCellText(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                              bool selected) const;
};
