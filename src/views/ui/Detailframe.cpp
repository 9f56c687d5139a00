/*
 * Shows one rotation read only: a header panel of bold value labels above a table whose rows come
 * from BuildUmlaufDetail. Each call to setUmlObj starts from an empty grid through BesetzeTitel,
 * then fills the labels and cells, and keeps only the rotation's identity. TDetailCellPainter
 * draws the table's cells at 10 points; in the last column it draws a tab-separated text as up to
 * three labelled parts at set offsets, and hands every other cell to the base painter.
 */
#include "Detailframe.h"

#include "ModelUmlauf.h"
#include "UmlaufDetail.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// There is one title per column, and the array size ties the count to TDetailLine::ColCount, so a
// new column there needs a title and a width here.
const char* const DetailTitles[TDetailLine::ColCount] = {"Datum", "FlugNr", "Von",      "Ab",    "An",  "Nach",
                                                         "IstAb", "IstAn",  "Flugzeit", "BLZ68", "Info"};
// These are widths before skin scaling; the last entry is never read, because the last column
// stretches to the remaining width.
constexpr int DetailWidths[TDetailLine::ColCount] = {90, 80, 55, 55, 55, 55, 55, 55, 55, 55, 0};
}  // namespace

void TDetailCellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    opt.font.setPointSize(10);
    const QString text = index.data(Qt::DisplayRole).toString();
    // A last-column text such as "a\tb\tc" is drawn as "FDZ :a", "RZ :b" and "Spesen :c"; any
    // other cell, and a last-column text without a tab, goes to the base painter.
    if (index.column() != TDetailLine::ColCount - 1 || !text.contains(QLatin1Char('\t'))) {
        TAlphaCellPainter::paint(painter, opt, index);
        return;
    }
    // save and restore keep this cell's font and pen out of the cells painted after it.
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        DrawSelectedCellBackground(painter, option.rect);
    else
        DrawNormalCellBackground(painter, option.rect, index);
    // Missing parts count as empty, because value() gives an empty string past the end and empty
    // parts are skipped; "a\t\tc" draws only the first and third labels.
    const QStringList parts = text.split(QLatin1Char('\t'));
    painter->setFont(opt.font);
    painter->setPen(selected ? SkinColors().HighlightFont : option.palette.color(QPalette::Text));
    const auto part = [&](int i, const QString& label, int x) {
        const QString p = parts.value(i).trimmed();
        if (p.isEmpty())
            return;
        QRect r = option.rect;
        r.setLeft(option.rect.left() + x);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignTop, label + p);
    };
    part(0, QStringLiteral("FDZ :"), 50);
    part(1, QStringLiteral("RZ :"), SkinScale(135));
    part(2, QStringLiteral("Spesen :"), SkinScale(220));
    painter->restore();
}

TDetailframe::TDetailframe(QWidget* parent) : QWidget(parent)
{
    resize(996, 321);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(65);
    Panel1->setAutoFillBackground(true);
    auto* p = new QGridLayout(Panel1);
    p->setContentsMargins(8, 4, 8, 4);
    const auto value = [this] {
        auto* l = new QLabel(QStringLiteral("---"), Panel1);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    p->addWidget(new QLabel(QStringLiteral("UmlNr :"), Panel1), 0, 0);
    UmlNrLabel = value();
    p->addWidget(UmlNrLabel, 0, 1);
    Kopflabel = value();
    p->addWidget(Kopflabel, 0, 2, 2, 1);
    p->addWidget(new QLabel(QStringLiteral("BZW :"), Panel1), 0, 3);
    BZWLabel = value();
    p->addWidget(BZWLabel, 0, 4);
    p->addWidget(new QLabel(QStringLiteral("Spesen :"), Panel1), 1, 3);
    Spesenlabel = value();
    p->addWidget(Spesenlabel, 1, 4);
    p->addWidget(new QLabel(QStringLiteral("Briefing :"), Panel1), 0, 5);
    BriefLabel = value();
    p->addWidget(BriefLabel, 0, 6);
    p->setColumnStretch(7, 1);
    lay->addWidget(Panel1);

    Detailgrid = new QTableWidget(this);
    Detailgrid->setObjectName(QStringLiteral("Detailgrid"));
    Detailgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Detailgrid->verticalHeader()->hide();
    Detailgrid->horizontalHeader()->setStretchLastSection(true);
    Detailgrid->horizontalHeader()->setMinimumSectionSize(0);
    Detailgrid->verticalHeader()->setDefaultSectionSize(30);
    FPainter = new TDetailCellPainter(this);
    FPainter->Initialize(Detailgrid);
    lay->addWidget(Detailgrid, 1);
    BesetzeTitel();
}

void TDetailframe::BesetzeTitel()
{
    // clear() also drops the header labels, so the titles, font and widths are set again on every
    // call.
    Detailgrid->clear();
    Detailgrid->clearSpans();
    Detailgrid->setRowCount(1);
    Detailgrid->setColumnCount(TDetailLine::ColCount);
    QStringList titles;
    for (const char* t : DetailTitles)
        titles << QString::fromUtf8(t);
    Detailgrid->setHorizontalHeaderLabels(titles);
    QFont f = Detailgrid->font();
    f.setPointSize(10);
    Detailgrid->setFont(f);
    // The last column is left out here; it takes the space that remains.
    for (int c = 0; c < TDetailLine::ColCount - 1; ++c)
        Detailgrid->setColumnWidth(c, SkinScale(DetailWidths[c]));
    WidenColumnsToTitles(Detailgrid);
}

void TDetailframe::setUmlObj(TUmlObj* aUmlObj)
{
    // Only the identity is kept, not the pointer, so the page stays valid after the rotation's
    // list is freed.
    FKennung = TUmlaufKennung::Von(aUmlObj);
    BesetzeTitel();
    const TSkinColors s = SkinColors();
    const TUmlaufDetail d = BuildUmlaufDetail(aUmlObj, s.Global, s.ActiveEdit);
    UmlNrLabel->setText(d.UmlNr);
    Kopflabel->setText(d.Kopf);
    BZWLabel->setText(d.BZW);
    Spesenlabel->setText(d.Spesen);
    BriefLabel->setText(d.Brief);
    // Columns 6 and 7 (titles IstAb and IstAn) are shown only when the detail says so.
    Detailgrid->setColumnHidden(6, !d.IstSichtbar);
    Detailgrid->setColumnHidden(7, !d.IstSichtbar);

    // This replaces BesetzeTitel's single row; a detail without lines leaves an empty table.
    Detailgrid->setRowCount(static_cast<int>(d.Lines.size()));
    for (int r = 0; r < static_cast<int>(d.Lines.size()); ++r) {
        const TDetailLine& line = d.Lines[static_cast<size_t>(r)];
        for (int c = 0; c < TDetailLine::ColCount; ++c) {
            const TDetailCell& cell = line.Cells[static_cast<size_t>(c)];
            auto* item = new QTableWidgetItem(cell.Text);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (!cell.Hint.isEmpty())
                item->setToolTip(cell.Hint);
            if (cell.Background.isValid())
                item->setBackground(cell.Background);
            item->setTextAlignment(cell.RightAlign ? (Qt::AlignRight | Qt::AlignVCenter)
                                                   : (Qt::AlignLeft | Qt::AlignVCenter));
            Detailgrid->setItem(r, c, item);
            // A spanning cell covers the cells to its right; their items are still set, but they
            // are not seen.
            if (cell.Span > 1)
                Detailgrid->setSpan(r, c, 1, cell.Span);
        }
    }
    // Lets pending events, painting included, run before the caller goes on.
    QApplication::processEvents();
}
