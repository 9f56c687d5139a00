/*
 * A dialog that shows the crew of one flight in a table and lets the user edit and save it. The
 * constructor fills the header from the view model, then LoadCrew fills the grid from
 * viewmodel()->LoadCrew(). After "Speichern", Rows() reads the grid back for SaveCrew. FFilling is
 * set while the form writes cells itself, so CellChanged reacts only to the user's edits. There it
 * turns a typed PkNr into name, first name and function. Enter keys from the grid and its editors
 * reach eventFilter and move the current cell through EnterMoves.
 */
#include "CrewForm.h"

#include "AlphaCellPainter.h"
#include "CommonMyDateUtils.h"
#include "CommonUtils.h"
#include "GridPanner.h"
#include "Seams.h"
#include "ViewModelCrew.h"

#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Column widths in unscaled pixels, in the order of Titles and of SetRow's texts; a width of 0
// hides the column, so only column 8 (Pos) is hidden.
constexpr int Widths[TCrewViewModel::ColCount] = {90, 50, 60, 120, 120, 40, 50, 50, 0, 45};
const char* const Titles[TCrewViewModel::ColCount] = {"zuletzt geflog.", "", "PKNr", "Name",    "Vorname", "Fkt",
                                                      "Platz",           "", "Pos",  "DJ/Alter"};

// Columns 2 to 6 and 8 (PkNr, Name, Vorname, Fkt, Platz, Pos) can be edited; SetRow clears
// ItemIsEditable on all others. Rows() reads only columns 2 to 6.
bool Editierbar(int col)
{
    return col == 2 || col == 3 || col == 4 || col == 5 || col == 6 || col == 8;
}

// The function column chooses from the airline's function codes.
class TFktDelegate : public QStyledItemDelegate {
public:
    // aKeys sees the editors' keys first (Enter moves on).
    TFktDelegate(QObject* parent, QObject* aKeys) : QStyledItemDelegate(parent), FKeys(aKeys) {}
    // Column 5 gets a combo box filled with TCrewViewModel::Funktionen; every other column gets
    // the default editor.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = nullptr;
        if (index.column() != 5) {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
        } else {
            auto* c = new QComboBox(parent);
            c->addItems(TCrewViewModel::Funktionen);
            editor = c;
        }
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // After the view's own filter, so that the form sees the keys first.
        editor->removeEventFilter(FKeys);
        editor->installEventFilter(FKeys);
        if (auto* c = qobject_cast<QComboBox*>(editor)) {
            // A function outside the list (or none) is offered as it stands, so
            // that passing through the cell leaves it as it was.
            const QString fkt = index.data().toString();
            // Example: a cell holding "XY", or an empty cell, gets that text inserted at index 0
            // and selected, so committing the editor writes the same text back.
            int i = c->findText(fkt);
            if (i < 0) {
                c->insertItem(0, fkt);
                i = 0;
            }
            c->setCurrentIndex(i);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    // Writes the combo's current text, which may be a value inserted by setEditorData.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* c = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, c->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // The object whose eventFilter sees the editors' keys; not owned by the delegate.
    QObject* FKeys;
};

}  // namespace

// The form owns aViewModel and deletes it in the destructor; with nullptr, viewmodel() makes an
// empty one when it is first used below.
TCrewForm::TCrewForm(QWidget* parent, TCrewViewModel* aViewModel) : QDialog(parent), FViewModel(aViewModel)
{
    setWindowTitle(QStringLiteral("Crew"));
    resize(1081, 392);
    auto* main = new QVBoxLayout(this);

    auto* top = new QGridLayout();
    const auto label = [this](const QString& t) { return new QLabel(t, this); };
    top->addWidget(label(QStringLiteral("FlugNr")), 0, 0);
    FlugNrLabel = label(QString());
    top->addWidget(FlugNrLabel, 0, 1);
    top->addWidget(label(QStringLiteral("A/C")), 0, 2);
    ACLabel = label(QString());
    top->addWidget(ACLabel, 0, 3);
    StreckeLabel = label(QString());
    top->addWidget(StreckeLabel, 1, 0, 1, 4);
    auto* linie = new QFrame(this);
    linie->setFrameShape(QFrame::VLine);
    top->addWidget(linie, 0, 4, 2, 1);
    top->addWidget(label(QStringLiteral("Next")), 0, 5);
    NextFlugNrLabel = label(QString());
    top->addWidget(NextFlugNrLabel, 0, 6);
    top->addWidget(label(QStringLiteral("A/C")), 0, 7);
    NextACLabel = label(QString());
    top->addWidget(NextACLabel, 0, 8);
    NextStreckeLabel = label(QString());
    top->addWidget(NextStreckeLabel, 1, 5, 1, 4);
    top->setColumnStretch(9, 1);
    main->addLayout(top);

    crewgrid = new QTableWidget(this);
    crewgrid->setColumnCount(TCrewViewModel::ColCount);
    crewgrid->verticalHeader()->hide();
    // Editors get the form as their key filter, so Enter inside an open editor also reaches
    // eventFilter.
    crewgrid->setItemDelegate(new TFktDelegate(crewgrid, this));
    // The grid itself is filtered too, so Enter on a cell that is not being edited moves the
    // current cell as well.
    crewgrid->installEventFilter(this);
    // Dragging with the mouse or one finger moves the rows.
    new TGridPanner(crewgrid);
    // The grid starts in viewing mode; SetEditing switches the edit triggers.
    crewgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    crewgrid->setSelectionMode(QAbstractItemView::SingleSelection);
    main->addWidget(crewgrid, 1);
    connect(crewgrid, &QTableWidget::cellChanged, this, &TCrewForm::CellChanged);
    connect(crewgrid, &QTableWidget::cellClicked, this, &TCrewForm::CellClicked);

    auto* bottom = new QHBoxLayout();
    Bearbeitenbtn = new QPushButton(QStringLiteral("&Bearbeiten"), this);
    Einfuegenbtn = new QPushButton(QStringLiteral("&Einfügen"), this);
    Loeschenbtn = new QPushButton(QStringLiteral("&Löschen"), this);
    Speicherbtn = new QPushButton(QStringLiteral("&Speichern"), this);
    Speedvor = new QToolButton(this);
    Speedvor->setArrowType(Qt::LeftArrow);
    Speedvor->setToolTip(QStringLiteral("Crew Vorflug"));
    Speedback = new QToolButton(this);
    Speedback->setArrowType(Qt::RightArrow);
    Speedback->setToolTip(QStringLiteral("Crew nächster Flug"));
    auto* schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    for (QWidget* w :
         std::initializer_list<QWidget*>{Bearbeitenbtn, Einfuegenbtn, Loeschenbtn, Speicherbtn, Speedvor, Speedback})
        bottom->addWidget(w);
    bottom->addStretch(1);
    bottom->addWidget(schliessen);
    main->addLayout(bottom);
    // Insert, delete and save stay off until SetEditing(true).
    for (QPushButton* b : {Einfuegenbtn, Loeschenbtn, Speicherbtn})
        b->setEnabled(false);
    connect(Bearbeitenbtn, &QPushButton::clicked, this, &TCrewForm::BearbeitenbtnClick);
    connect(Einfuegenbtn, &QPushButton::clicked, this, &TCrewForm::EinfuegenbtnClick);
    connect(Loeschenbtn, &QPushButton::clicked, this, &TCrewForm::LoeschenbtnClick);
    connect(Speicherbtn, &QPushButton::clicked, this, &TCrewForm::SpeicherbtnClick);
    // The caller tells these apart by the dialog's result code: the left arrow asks for the
    // previous flight's crew (ResultPrev), the right arrow for the next (ResultNext).
    connect(Speedvor, &QToolButton::clicked, this, [this] { done(ResultPrev); });
    connect(Speedback, &QToolButton::clicked, this, [this] { done(ResultNext); });
    connect(schliessen, &QPushButton::clicked, this, &QDialog::reject);

    TCrewViewModel* vm = viewmodel();
    FlugNrLabel->setText(vm->FlugNr());
    ACLabel->setText(vm->AC());
    StreckeLabel->setText(vm->Strecke());
    NextFlugNrLabel->setText(vm->NextFlugNr());
    NextACLabel->setText(vm->NextAC());
    NextStreckeLabel->setText(vm->NextStrecke());
    LoadCrew();
}

TCrewForm::~TCrewForm()
{
    delete FViewModel;
}

// Created lazily, so every method can use the view model even when the constructor got nullptr;
// the form owns it either way.
TCrewViewModel* TCrewForm::viewmodel()
{
    if (!FViewModel)
        FViewModel = new TCrewViewModel();
    return FViewModel;
}

// Clears the cells and leaves one row; row height and column widths are scaled through SkinScale
// before WidenColumnsToTitles widens columns whose titles need more room.
void TCrewForm::InitCrewGrid()
{
    crewgrid->clearContents();
    crewgrid->setRowCount(1);
    crewgrid->verticalHeader()->setDefaultSectionSize(SkinScale(25));
    QFont f = crewgrid->font();
    f.setPointSize(10);
    crewgrid->setFont(f);
    QStringList titles;
    for (int c = 0; c < TCrewViewModel::ColCount; ++c) {
        titles << QString::fromUtf8(Titles[c]);
        crewgrid->setColumnWidth(c, SkinScale(Widths[c]));
        crewgrid->setColumnHidden(c, Widths[c] == 0);
    }
    crewgrid->setHorizontalHeaderLabels(titles);
    WidenColumnsToTitles(crewgrid);
}

// Makes new items for every column, replacing any items already in row r; the texts keep the order
// of Titles.
void TCrewForm::SetRow(int r, const TCrewZeile& z)
{
    const QString texts[TCrewViewModel::ColCount] = {z.Geflogen, z.Kommt, z.PkNr, z.Name, z.Vorname,
                                                     z.Fkt,      z.Platz, z.Geht, z.Pos,  z.DJAlter};
    for (int c = 0; c < TCrewViewModel::ColCount; ++c) {
        auto* item = new QTableWidgetItem(texts[c]);
        if (!Editierbar(c))
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        crewgrid->setItem(r, c, item);
    }
}

void TCrewForm::LoadCrew()
{
    // The setItem calls below fire cellChanged; FFilling keeps CellChanged from looking up names
    // while the grid is being filled.
    FFilling = true;
    InitCrewGrid();
    const QList<TCrewZeile> rows = viewmodel()->LoadCrew();
    // At least one row, so an empty crew still shows a row to type into; row 0 is blanked first
    // and then overwritten when the crew has rows.
    crewgrid->setRowCount(std::max<int>(1, static_cast<int>(rows.size())));
    SetRow(0, TCrewZeile());
    for (int i = 0; i < rows.size(); ++i)
        SetRow(i, rows.at(i));
    crewgrid->setCurrentCell(0, 1);
    FFilling = false;
    // Example: 4 crew rows at a section size of 25 give p = 5 and a height of 25 × 6 + 140 = 290;
    // an empty crew is sized as if p were 3.
    const int p = rows.isEmpty() ? 3 : static_cast<int>(rows.size()) + 1;
    const int vorher = height();
    resize(width(), crewgrid->verticalHeader()->defaultSectionSize() * (p + 1) + 140);
    // The pointer moves with the window's lower part: by the pixels it grew.
    if (const int gewachsen = height() - vorher; gewachsen != 0)
        QCursor::setPos(QCursor::pos() + QPoint(0, gewachsen));
}

// With editing on, AllEditTriggers lets a click or a typed key open a cell's editor.
void TCrewForm::SetEditing(bool on)
{
    FEditing = on;
    for (QPushButton* b : {Einfuegenbtn, Loeschenbtn, Speicherbtn})
        b->setEnabled(on);
    Bearbeitenbtn->setText(on ? QStringLiteral("&Abbruch") : QStringLiteral("&Bearbeiten"));
    crewgrid->setEditTriggers(on ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    if (!on) {
        crewgrid->viewport()->update();
        Bearbeitenbtn->setFocus();
    }
}

// The button's text tells the mode: "&Abbruch" is shown only while editing, so a click on it
// switches editing off.
void TCrewForm::BearbeitenbtnClick()
{
    // Cancelling keeps what was typed in the grid; it is just not saved.
    SetEditing(Bearbeitenbtn->text() != QLatin1String("&Abbruch"));
}

void TCrewForm::EinfuegenbtnClick()
{
    // The new row goes below the current row; with no current row, currentRow() is -1 and the row
    // is inserted at the top.
    const int r = crewgrid->currentRow() + 1;
    FFilling = true;
    crewgrid->insertRow(r);
    SetRow(r, TCrewZeile());
    FFilling = false;
    // The cursor starts in PkNr, whose entry fills in name, first name and function through
    // CellChanged.
    crewgrid->setCurrentCell(r, 2);
}

void TCrewForm::EnterMoves()
{
    int r = crewgrid->currentRow();
    int c = crewgrid->currentColumn();
    if (r < 0 || c < 0)
        return;
    // An open editor hands its text over before the cell changes.
    if (QWidget* ed = crewgrid->focusWidget(); ed && ed != crewgrid)
        crewgrid->setFocus();
    if (r + 1 < crewgrid->rowCount()) {
        ++r;
    } else if (FEditing) {
        FFilling = true;
        crewgrid->insertRow(crewgrid->rowCount());
        SetRow(crewgrid->rowCount() - 1, TCrewZeile());
        FFilling = false;
        r = crewgrid->rowCount() - 1;
    } else {
        // Example: in the last row of column 7 the next column would be 8, which is hidden, so the
        // cursor goes to row 0 of column 9; from column 9 it wraps to column 0.
        r = 0;
        do
            c = (c + 1) % TCrewViewModel::ColCount;
        while (crewgrid->isColumnHidden(c));
    }
    crewgrid->setCurrentCell(r, c);
}

bool TCrewForm::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Editors are descendants of the grid, so this test covers keys from the grid and from any
        // open editor; Alt+Enter is passed on untouched.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::AltModifier) &&
            (watched == crewgrid || crewgrid->isAncestorOf(qobject_cast<QWidget*>(watched)))) {
            EnterMoves();
            // The key is consumed, so the dialog does not treat Enter as a press of its default
            // button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TCrewForm::LoeschenbtnClick()
{
    // Setting the current item again closes an open editor before the row goes away.
    crewgrid->setCurrentItem(crewgrid->currentItem());  // leaves the editor
    const int r = std::max(0, crewgrid->currentRow());
    FFilling = true;
    // The only row is blanked instead of removed, so the grid always keeps at least one row.
    if (crewgrid->rowCount() > 1)
        crewgrid->removeRow(r);
    else
        SetRow(0, TCrewZeile());
    FFilling = false;
}

// Returns one entry for each grid row, empty rows included; a cell without an item reads as an
// empty string, and all texts are trimmed.
QList<TCrewZeile> TCrewForm::Rows() const
{
    QList<TCrewZeile> rows;
    const auto text = [this](int r, int c) {
        const QTableWidgetItem* i = crewgrid->item(r, c);
        return i ? i->text().trimmed() : QString();
    };
    for (int r = 0; r < crewgrid->rowCount(); ++r) {
        TCrewZeile z;
        z.PkNr = text(r, 2);
        z.Name = text(r, 3);
        z.Vorname = text(r, 4);
        z.Fkt = text(r, 5);
        z.Platz = text(r, 6);
        rows.append(z);
    }
    return rows;
}

void TCrewForm::SpeicherbtnClick()
{
    if (QWidget* ed = crewgrid->focusWidget(); ed && ed != crewgrid)
        crewgrid->setFocus();  // the open editor hands its text over
    // Editing ends before the save; when SaveCrew throws, the message is shown and the dialog
    // stays open in viewing mode with the typed rows still in the grid.
    SetEditing(false);
    try {
        viewmodel()->SaveCrew(Rows());
    } catch (const std::exception& e) {
        tarv::UserDialogs().Inform(QStringLiteral("Die Crew wurde nicht gespeichert.\n") + QString::fromUtf8(e.what()),
                                   QStringLiteral("Crew"), tarv::DialogIcon::Error);
        return;
    }
    // Closes the dialog only after the crew was saved.
    done(ResultOK);
}

void TCrewForm::CellChanged(int row, int col)
{
    // Only a change to PkNr (column 2) made by the user triggers a lookup.
    if (FFilling || col != 2)
        return;
    QTableWidgetItem* item = crewgrid->item(row, col);
    if (!item)
        return;
    QString vorname, name, fkt;
    // An unknown number leaves the row as it is.
    if (!viewmodel()->FindName(item->text().trimmed(), vorname, name, fkt))
        return;
    FFilling = true;
    const auto set = [this, row](int c, const QString& t) {
        if (QTableWidgetItem* i = crewgrid->item(row, c))
            i->setText(t);
    };
    set(4, vorname);
    set(3, name);
    set(5, fkt);
    FFilling = false;
}

// Only column 0 counts, and only when its text reads as a date through TryStrToDate; any other
// click leaves the dialog open.
void TCrewForm::CellClicked(int row, int col)
{
    if (col != 0)
        return;
    const QTableWidgetItem* item = crewgrid->item(row, col);
    const QString t = item ? item->text().trimmed() : QString();
    if (t.isEmpty())
        return;
    TDateTime d = 0;
    if (!TryStrToDate(t, d))
        return;
    FChosenDay = d;
    done(ResultOK);
}
