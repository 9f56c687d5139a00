/*
 * Reads the application palette as the skin colours, keeps a process-wide scale percent, and
 * paints the cells of a grid. Initialize copies the skin colours into a grid's palette and
 * installs the painter as its delegate. paint then fills each cell's background with the selection
 * colour, a stripe colour or the cell's own background, and draws the cell's text over it.
 */
#include "AlphaCellPainter.h"

#include "CommonUtils.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace {
// Percent used by SkinScale; 100 leaves lengths unchanged.
int ScalePercent = 100;
}

TSkinColors SkinColors()
{
    const QPalette p = QApplication::palette();
    return {p.color(QPalette::Window), p.color(QPalette::WindowText), p.color(QPalette::Base),
            p.color(QPalette::Text),   p.color(QPalette::Highlight),  p.color(QPalette::HighlightedText)};
}

int SkinScale(int aValue)
{
    // At 150 percent, for example, 10 becomes 15.
    return static_cast<int>(RoundHalfEven(aValue * ScalePercent / 100.0));
}

void SetSkinScalePercent(int aPercent)
{
    // A zero or negative percent falls back to 100.
    ScalePercent = aPercent > 0 ? aPercent : 100;
}

int SkinScalePercent()
{
    return ScalePercent;
}

void WidenColumnsToTitles(QTableView* aGrid)
{
    QHeaderView* h = aGrid->horizontalHeader();
    for (int c = 0; c < h->count(); ++c) {
        // Hidden and zero-width columns stay as they are, and a column is only widened, never
        // narrowed.
        if (aGrid->isColumnHidden(c) || h->sectionSize(c) == 0)
            continue;
        const int need = h->sectionSizeHint(c);
        if (h->sectionSize(c) < need)
            h->resizeSection(c, need);
    }
}

TAlphaCellPainter::TAlphaCellPainter(QObject* parent) : QStyledItemDelegate(parent) {}

void TAlphaCellPainter::Initialize(QAbstractItemView* aGrid)
{
    const TSkinColors s = SkinColors();
    QPalette p = aGrid->palette();
    p.setColor(QPalette::Base, s.ActiveEdit);
    p.setColor(QPalette::Text, s.ActiveEditFont);
    p.setColor(QPalette::Highlight, s.Highlight);
    p.setColor(QPalette::HighlightedText, s.HighlightFont);
    p.setColor(QPalette::Button, s.Global);
    p.setColor(QPalette::ButtonText, s.GlobalFont);
    p.setColor(QPalette::Window, s.Global);
    p.setColor(QPalette::WindowText, s.GlobalFont);
    aGrid->setPalette(p);
    if (auto* table = qobject_cast<QTableView*>(aGrid)) {
        table->horizontalHeader()->setPalette(p);
        table->verticalHeader()->setPalette(p);
    }
    // Set as the grid's general delegate, so a delegate set on a single column still paints that
    // column.
    aGrid->setItemDelegate(this);
}

void TAlphaCellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    // Saving and restoring keeps pen and font changes from reaching the cells painted later.
    painter->save();
    if (selected)
        DrawSelectedCellBackground(painter, option.rect);
    else
        DrawNormalCellBackground(painter, option.rect, index);
    DrawCellText(painter, option, index, selected);
    painter->restore();
}

void TAlphaCellPainter::DrawNormalCellBackground(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    if (evenodd) {
        // Row 0 gets evencolor and row 1 gets oddcolor, and the cell's own background is then
        // ignored.
        painter->fillRect(rect, (index.row() % 2) ? oddcolor : evencolor);
        return;
    }
    const QVariant bg = index.data(Qt::BackgroundRole);
    // Without a valid colour nothing is filled, and the grid's base colour shows through.
    if (bg.canConvert<QColor>() && bg.value<QColor>().isValid())
        painter->fillRect(rect, bg.value<QColor>());
}

void TAlphaCellPainter::DrawSelectedCellBackground(QPainter* painter, const QRect& rect) const
{
    painter->fillRect(rect, SkinColors().Highlight);
}

void TAlphaCellPainter::DrawCellText(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                                     bool selected) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    // A cell with empty text draws no text.
    if (text.isEmpty())
        return;
    QColor font = selected ? SkinColors().HighlightFont : option.palette.color(QPalette::Text);
    const QVariant fg = index.data(Qt::ForegroundRole);
    // The cell's own foreground colour applies only while the cell is not selected.
    if (!selected && fg.canConvert<QColor>() && fg.value<QColor>().isValid())
        font = fg.value<QColor>();
    const QVariant al = index.data(Qt::TextAlignmentRole);
    const Qt::Alignment align =
        al.isValid() ? Qt::Alignment(al.toInt()) : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
    painter->setPen(font);
    painter->setFont(option.font);
    // The text is inset 3 pixels on each side; without an alignment role it is left-aligned and
    // vertically centred.
    painter->drawText(option.rect.adjusted(3, 0, -3, 0), static_cast<int>(align), text);
}
