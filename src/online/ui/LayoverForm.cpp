/*
 * Builds and runs the modal "Layover-Info" window: a three-column list filled from
 * TLayoverViewModel, sort buttons tied to the list's header, and a TFrameJSONLayover that shows
 * the current destination's document. The view model holds the query, the sort order and the
 * current row. The form copies its rows and labels into widgets and hands it to the document
 * frame. User actions run through Guarded, so an exception ends in an information box. One
 * instance lives in gLayoverForm and is reused until FreeLayoverForm deletes it.
 */
#include "LayoverForm.h"

#include "CommonSettings.h"
#include "CommonUtils.h"
#include "DMComm.h"
#include "DataAccess.h"
#include "FrameJSONLayover.h"
#include "InstallPoint.h"
#include "LayoverViewModel.h"
#include "MessagesBase.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// QPointer turns null when the form is deleted, so ShowLayoverForm then builds a new one instead
// of using a dangling pointer.
QPointer<TLayoverForm> gLayoverForm;

QLabel* BoldLabel(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    // Plain text, so a code or name holding "<" is shown as it is and not read as markup.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

TLayoverForm::TLayoverForm(QWidget* parent, std::unique_ptr<tarv::db::TQuery> aLayQry)
    : QDialog(parent), FViewModel(new TLayoverViewModel(this))
{
    setObjectName(QStringLiteral("LayoverForm"));
    setWindowTitle(QStringLiteral("Layover-Info"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* main = new QVBoxLayout(this);

    auto* top = new QHBoxLayout();
    LabelIATA = BoldLabel(this, "LabelIATA");
    LabelWechsel = BoldLabel(this, "LabelWechsel", QStringLiteral("Wechselkurs"));
    LabelInEuro = BoldLabel(this, "LabelInEuro");
    top->addWidget(LabelIATA);
    top->addSpacing(30);
    top->addWidget(LabelWechsel);
    top->addWidget(LabelInEuro);
    top->addStretch(1);
    main->addLayout(top);

    auto* body = new QHBoxLayout();
    auto* left = new QVBoxLayout();
    auto* schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    schliessen->setObjectName(QStringLiteral("BtnClose"));
    schliessen->setAutoDefault(false);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);
    left->addWidget(schliessen);
    auto* sortBox = new QGroupBox(QStringLiteral("Sortieren"), this);
    sortBox->setObjectName(QStringLiteral("SortRadio"));
    auto* sl = new QHBoxLayout(sortBox);
    FSort = new QButtonGroup(this);
    // Button ids 0, 1, 2 follow the grid's column order, so a header click on column n can check
    // button n and pass n to the same sort.
    int id = 0;
    for (const char* caption : {"IATA", "Name", "Stadt"}) {
        auto* r = new QRadioButton(QString::fromLatin1(caption), sortBox);
        FSort->addButton(r, id++);
        sl->addWidget(r);
    }
    FSort->button(0)->setChecked(true);
    connect(FSort, &QButtonGroup::idClicked, this, [this](int i) { Guarded([this, i] { SortRadioClick(i); }); });
    left->addWidget(sortBox);

    FGrid = new QTableView(this);
    FGrid->setObjectName(QStringLiteral("LayDBGrid"));
    FGridModel = new QStandardItemModel(0, 3, this);
    FGridModel->setHorizontalHeaderLabels({QStringLiteral("IATA"), QStringLiteral("Name"), QStringLiteral("Stadt")});
    FGrid->setModel(FGridModel);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrid->verticalHeader()->hide();
    // Wide enough for an airport's name and its city.
    FGrid->setColumnWidth(0, 48);
    FGrid->setColumnWidth(1, 190);
    FGrid->setColumnWidth(2, 120);
    FGrid->horizontalHeader()->setStretchLastSection(true);
    FGrid->setMinimumWidth(380);
    // Clicking a column header checks the matching sort button before sorting, so the buttons and
    // the grid's order agree.
    connect(FGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        if (QAbstractButton* b = FSort->button(col))
            b->setChecked(true);
        Guarded([this, col] { SortRadioClick(col); });
    });
    connect(FGrid, &QTableView::clicked, this, [this](const QModelIndex& i) {
        // The view model's current row is set before the document is shown, because
        // LayDBGridDblClick takes the file from the view model, not from the grid.
        FViewModel->SetCurrentRow(i.row());
        Guarded([this] { LayDBGridDblClick(); });
    });
    left->addWidget(FGrid, 1);
    body->addLayout(left);

    auto* pages = new QTabWidget(this);
    auto* page = new QWidget(pages);
    page->setObjectName(QStringLiteral("TabJSONLayover"));
    auto* pl = new QVBoxLayout(page);
    pl->setContentsMargins(10, 10, 10, 10);
    FJSONLayover = new TFrameJSONLayover(page);
    FJSONLayover->hide();
    pl->addWidget(FJSONLayover);
    pages->addTab(page, QStringLiteral("Layover"));
    body->addWidget(pages, 1);
    main->addLayout(body, 1);

    // The one-time scan of the Layover folder, so the list is complete.
    MessageManager().SendMessage(this, new TLayoverMessage(ly_Check, QString()));
    FViewModel->SetLayQry(std::move(aLayQry));
    FillGrid();
    ShowLabels();
    // Example: an available area of 1920 by 1040 gives 1728 by 936; ShowLayoverForm then maximises
    // the window on top of this.
    if (const QScreen* s = screen())
        resize(s->availableGeometry().size() * 0.9);
}

TLayoverForm::~TLayoverForm() = default;

void TLayoverForm::Guarded(const std::function<void()>& aWork)
{
    try {
        aWork();
    } catch (const std::exception& e) {
        // Pops every stacked override cursor, so a wait cursor set by the failed work does not
        // stay on behind the box.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        ShowInfo(QString::fromUtf8(e.what()), QStringLiteral("Layover"));
    }
}

void TLayoverForm::FillGrid()
{
    FFilling = true;
    FGridModel->setRowCount(0);
    for (int r = 0; r < FViewModel->RowCount(); ++r) {
        QList<QStandardItem*> row;
        for (int c = 0; c < 3; ++c)
            row << new QStandardItem(FViewModel->Cell(r, c));
        FGridModel->appendRow(row);
    }
    // A current row of -1 means nothing is current, and then no row is selected.
    if (FViewModel->CurrentRow() >= 0)
        FGrid->selectRow(FViewModel->CurrentRow());
    FFilling = false;
}

void TLayoverForm::ShowLabels()
{
    LabelIATA->setText(FViewModel->IATA());
    LabelInEuro->setText(FViewModel->InEuro());
    LabelIATA->setVisible(FViewModel->VisibleLabel());
    LabelWechsel->setVisible(FViewModel->VisibleLabel());
}

void TLayoverForm::SetLayover(const QString& aIATA)
{
    FViewModel->SetLayover(aIATA);
    if (FViewModel->CurrentRow() >= 0)
        FGrid->selectRow(FViewModel->CurrentRow());
}

void TLayoverForm::SortRadioClick(int aIndex)
{
    FViewModel->Sort(aIndex);
    FillGrid();
}

void TLayoverForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; only a show asked for by the program rescans the folder and reloads the document.
    if (e->spontaneous())
        return;
    Guarded([this] {
        MessageManager().SendMessage(this, new TLayoverMessage(ly_Check, QString()));
        lastlayover.clear();
        LayDBGridDblClick();
    });
}

void TLayoverForm::LayDBGridDblClick()
{
    QString file;
    {
        // Wait cursor while the view model reads the file; TRestore's destructor pops it on every
        // way out of the block, the early return and an exception included.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct TRestore {
            ~TRestore() { QApplication::restoreOverrideCursor(); }
        } restore;
        file = FViewModel->AktLayFile();
        ShowLabels();
        if (!file.isEmpty()) {
            lastlayover = file;
            FJSONLayover->SetLayover(FViewModel);
            return;
        }
    }
    // Reached only when no file was found; the cursor is already restored here, so the box appears
    // with the normal cursor.
    FJSONLayover->hide();
    ShowInfo(QStringLiteral("Im Verzeichnis :\n") + LayoverDir + QStringLiteral("\nsind keine Layover vorhanden"),
             QStringLiteral("Layover"));
}

void ShowLayoverForm(QWidget* aOwner, const QString& aIATA)
{
    if (!gLayoverForm) {
        // Without the common database no query can be made: ENotInstalled is thrown and no form is
        // created.
        if (!Datacom)
            throw ENotInstalled("Datacom");
        gLayoverForm = new TLayoverForm(aOwner, Datacom->GetNewQry());
    }
    // Every call positions the list on the code and maximises again, even when the form already
    // exists; exec blocks until the dialog is closed.
    gLayoverForm->SetLayover(aIATA);
    gLayoverForm->setWindowState(gLayoverForm->windowState() | Qt::WindowMaximized);
    gLayoverForm->exec();
}

void FreeLayoverForm()
{
    delete gLayoverForm.data();
}
