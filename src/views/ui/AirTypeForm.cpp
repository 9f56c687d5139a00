/*
 * Edits the aircrafttypes table in a dialog, filtered by letter tabs, with a grid, a navigator
 * row, line edits and radio groups for the current row. One QSqlTableModel feeds both the grid and
 * a QDataWidgetMapper; edits collect in the model's cache until Post, Insert and DeleteCurrent
 * write them with submitAll. The table is loaded on the first showing (FormActivate), and a tab
 * change or a header click sets the filter or sort and calls Reopen. One instance lives in
 * AirTypeForm, made by PrepareAirTypeForm; ShowAirTypeForm can add a type before it shows the
 * dialog modally.
 */
#include "AirTypeForm.h"

#include "CommonUtils.h"
#include "DMComm.h"

#include <QButtonGroup>
#include <QDataWidgetMapper>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

// Made on the first PrepareAirTypeForm and kept afterwards; only that first call's parent is used.
TAirTypeForm* AirTypeForm = nullptr;

// Each button's id is its index in FChoices, so value() maps the checked id back to that choice's
// Value.
TRadioGroup::TRadioGroup(const QString& caption, const QList<TCodeChoice>& choices, QWidget* parent)
    : QGroupBox(caption, parent), FChoices(choices), FButtons(new QButtonGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < choices.size(); ++i) {
        auto* b = new QRadioButton(choices[i].Caption);
        FButtons->addButton(b, i);
        layout->addWidget(b);
    }
    // idClicked comes only from the user's clicks, not from setChecked, so the mapper loading a
    // row into the group does not emit valueChanged and submit it again.
    connect(FButtons, &QButtonGroup::idClicked, this, [this](int) { emit valueChanged(value()); });
}

QString TRadioGroup::value() const
{
    int id = FButtons->checkedId();
    // With no button checked the id is -1, which gives an empty value.
    return id >= 0 && id < FChoices.size() ? FChoices[id].Value : QString();
}

void TRadioGroup::setValue(const QString& value)
{
    for (int i = 0; i < FChoices.size(); ++i) {
        if (FChoices[i].Value == value) {
            FButtons->button(i)->setChecked(true);
            return;
        }
    }
    // A value without a button: none checked.
    FButtons->setExclusive(false);
    for (QAbstractButton* b : FButtons->buttons())
        b->setChecked(false);
    FButtons->setExclusive(true);
}

// The signals stay blocked while tabs are removed and added, so the rebuild does not fire
// currentChanged, and with it SelectTab and Reopen, for each step. The tab that was current keeps
// its place if its text is still among Letters; otherwise the first tab is current, e.g. "B" with
// Letters "A","C" gives index 0.
void ShowLetterTabs(QTabBar* Tabs, const QStringList& Letters)
{
    const QString current = Tabs->currentIndex() >= 0 ? Tabs->tabText(Tabs->currentIndex()) : QString();
    QSignalBlocker block(Tabs);
    while (Tabs->count() > 0)
        Tabs->removeTab(0);
    for (const QString& t : Letters)
        Tabs->addTab(t);
    const int i = int(Letters.indexOf(current));
    Tabs->setCurrentIndex(i >= 0 ? i : 0);
}

// Compares the column's values as text, row by row through the rows fetched so far, and returns
// the first match or -1.
int FindModelRow(const QSqlTableModel* Model, const QString& Column, const QString& Value)
{
    const int c = Model->fieldIndex(Column);
    for (int r = 0; r < Model->rowCount(); ++r) {
        if (Model->data(Model->index(r, c)).toString() == Value)
            return r;
    }
    return -1;
}

TAirTypeForm::TAirTypeForm(const QSqlDatabase& db, QWidget* parent) : QDialog(parent), FDb(db)
{
    setWindowTitle(QStringLiteral("Aircraft Types"));
    FModel = new QSqlTableModel(this, FDb);
    FModel->setTable(QStringLiteral("aircrafttypes"));
    // Edits stay in the model's cache until submitAll; isDirty then tells Editing and hideEvent
    // that something is unsaved.
    FModel->setEditStrategy(QSqlTableModel::OnManualSubmit);

    FTabs = new QTabBar;
    FTabs->setExpanding(false);
    FGrid = new QTableView;
    FGrid->setModel(FModel);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrid->horizontalHeader()->setSectionsClickable(true);

    // Navigator.
    auto* nav = new QHBoxLayout;
    auto button = [&](const QString& text, const QString& hint, auto slot) {
        auto* b = new QPushButton(text);
        b->setToolTip(hint);
        nav->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    button(QStringLiteral("|<"), QStringLiteral("Erster"), [this] { SetCurrentRow(0); });
    // SetCurrentRow ignores rows out of range, so "<" on the first row and ">" on the last do
    // nothing; with no current row, row() is -1 and ">" goes to row 0.
    button(QStringLiteral("<"), QStringLiteral("Vorheriger"),
           [this] { SetCurrentRow(FGrid->currentIndex().row() - 1); });
    button(QStringLiteral(">"), QStringLiteral("Nächster"), [this] { SetCurrentRow(FGrid->currentIndex().row() + 1); });
    button(QStringLiteral(">|"), QStringLiteral("Letzter"), [this] { SetCurrentRow(FModel->rowCount() - 1); });
    button(QStringLiteral("+"), QStringLiteral("Einfügen"), [this] { Insert(); });
    button(QStringLiteral("-"), QStringLiteral("Löschen"), [this] { DeleteCurrent(); });
    button(QStringLiteral("Bearbeiten"), QStringLiteral("Bearbeiten"), [this] { FGrid->edit(FGrid->currentIndex()); });
    button(QStringLiteral("Speichern"), QStringLiteral("Speichern"), [this] { Post(); });
    button(QStringLiteral("Abbrechen"), QStringLiteral("Abbrechen"), [this] { Cancel(); });
    button(QStringLiteral("Aktualisieren"), QStringLiteral("Aktualisieren"), [this] { Reopen(); });
    nav->addStretch(1);

    // Field editors of the current row.
    FMapper = new QDataWidgetMapper(this);
    FMapper->setModel(FModel);
    // A line edit's text reaches the model when the edit is left; it is written to the table only
    // by Post.
    FMapper->setSubmitPolicy(QDataWidgetMapper::AutoSubmit);
    auto* fields = new QFormLayout;
    auto lineEdit = [&](const QString& label, const char* column) {
        auto* e = new QLineEdit;
        fields->addRow(label, e);
        FMapper->addMapping(e, FModel->fieldIndex(QString::fromLatin1(column)));
        return e;
    };
    lineEdit(QStringLiteral("Type"), "Type");
    lineEdit(QStringLiteral("Hersteller"), "Hersteller");
    lineEdit(QStringLiteral("Modell"), "Modell");
    lineEdit(QStringLiteral("Engines"), "Engines");
    auto* groups = new QHBoxLayout;
    auto group = [&](const QString& caption, const QList<TCodeChoice>& choices, const char* column) {
        auto* g = new TRadioGroup(caption, choices);
        groups->addWidget(g);
        FMapper->addMapping(g, FModel->fieldIndex(QString::fromLatin1(column)), "value");
        // The groups push a choice into the model as soon as it is clicked.
        connect(g, &TRadioGroup::valueChanged, FMapper, &QDataWidgetMapper::submit);
    };
    group(QStringLiteral("Aircrafttype"), AircrafttypeChoices(), "Aircrafttype");
    group(QStringLiteral("Enginetype"), EnginetypChoices(), "Enginetyp");
    group(QStringLiteral("Weight Class"), WeightclassChoices(), "Weightclass");

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FTabs);
    layout->addWidget(FGrid, 1);
    layout->addLayout(nav);
    layout->addLayout(fields);
    layout->addLayout(groups);
    layout->addWidget(box);
    resize(820, 640);

    // A tab bar without tabs reports -1, which is not a letter to filter by.
    connect(FTabs, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0)
            SelectTab(FTabs->tabText(i));
    });
    connect(FGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { SortBy(FModel->headerData(section, Qt::Horizontal).toString()); });
    connect(FGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, FMapper,
            [this](const QModelIndex& current) { FMapper->setCurrentIndex(current.row()); });
}

QString TAirTypeForm::Filter() const
{
    return FModel->filter();
}

bool TAirTypeForm::Editing() const
{
    return FModel->isDirty();
}

// All rows are fetched so that rowCount, FindRow and "Letzter" cover the whole table, not only the
// first batch. FOpened is set even when select failed, so FormActivate does not load again.
void TAirTypeForm::Reopen()
{
    FMapper->revert();
    if (!FModel->select())
        ShowInfo(FModel->lastError().text(), QStringLiteral("Aircraft Types"));
    while (FModel->canFetchMore())
        FModel->fetchMore();
    FOpened = true;
    if (FModel->rowCount() > 0)
        SetCurrentRow(0);
}

void TAirTypeForm::SetCurrentRow(int row)
{
    if (row < 0 || row >= FModel->rowCount())
        return;
    // The column of the current cell is kept; without a current cell (-1) column 0 is used.
    int column = std::max(0, FGrid->currentIndex().column());
    FGrid->setCurrentIndex(FModel->index(row, column));
    FMapper->setCurrentIndex(row);
}

int TAirTypeForm::FindRow(const QString& column, const QString& value) const
{
    return FindModelRow(FModel, column, value);
}

void TAirTypeForm::FormActivate()
{
    // The tabs are rebuilt on every showing from the table's data; the rows are loaded only the
    // first time.
    ShowLetterTabs(FTabs, LetterTabs(FDb, QStringLiteral("aircrafttypes")));
    if (!FOpened)
        Reopen();
}

void TAirTypeForm::SelectTab(const QString& tab)
{
    FModel->setFilter(LetterFilter(tab));
    Reopen();
}

void TAirTypeForm::SortBy(const QString& column)
{
    // The header's text is taken as a field name; a header that names no field gives -1 and
    // nothing happens.
    int c = FModel->fieldIndex(column);
    if (c < 0)
        return;
    FModel->setSort(c, Qt::AscendingOrder);
    Reopen();
}

// The mapper is submitted first so that the field still being edited counts. The Type is
// remembered before submitAll because the rows are read anew after it and may stand elsewhere; the
// saved row is found again by that Type, else row 0 is chosen. Nothing pending counts as success.
bool TAirTypeForm::Post()
{
    FMapper->submit();
    if (!FModel->isDirty())
        return true;
    const QString type = CurrentType();
    if (!FModel->submitAll()) {
        ShowInfo(QStringLiteral("Speichern nicht möglich:\n") + FModel->lastError().text(),
                 QStringLiteral("Aircraft Types"));
        return false;
    }
    while (FModel->canFetchMore())
        FModel->fetchMore();
    int row = FindRow(QStringLiteral("Type"), type);
    SetCurrentRow(row >= 0 ? row : 0);
    return true;
}

void TAirTypeForm::Cancel()
{
    FModel->revertAll();
    FMapper->revert();
}

void TAirTypeForm::Insert()
{
    if (!FOpened)
        Reopen();
    int row = FModel->rowCount();
    FModel->insertRow(row);
    SetCurrentRow(row);
}

bool TAirTypeForm::DeleteCurrent()
{
    // Deletes at once: removeRow only marks the row, submitAll writes it, and on failure revertAll
    // brings the row back.
    int row = FGrid->currentIndex().row();
    if (row < 0)
        return false;
    FModel->removeRow(row);
    if (!FModel->submitAll()) {
        ShowInfo(QStringLiteral("Löschen nicht möglich:\n") + FModel->lastError().text(),
                 QStringLiteral("Aircraft Types"));
        FModel->revertAll();
        return false;
    }
    // Keeps the position, or the new last row; an empty table gives -1, which SetCurrentRow
    // ignores.
    SetCurrentRow(std::min(row, FModel->rowCount() - 1));
    return true;
}

QString TAirTypeForm::CurrentType() const
{
    int row = FGrid->currentIndex().row();
    if (row < 0)
        return QString();
    return FModel->data(FModel->index(row, FModel->fieldIndex(QStringLiteral("Type")))).toString();
}

// An empty aMuster adds nothing and succeeds. Cancel drops pending edits first so that submitAll
// writes only the new row, whose Type is the upper-cased aMuster ("a320" becomes "A320").
bool TAirTypeForm::NeuMuster(const QString& aMuster)
{
    if (aMuster.isEmpty())
        return true;
    const QString type = aMuster.toUpper();
    if (!FOpened)
        Reopen();
    Cancel();
    const int row = FModel->rowCount();
    FModel->insertRow(row);
    FModel->setData(FModel->index(row, FModel->fieldIndex(QStringLiteral("Type"))), type);
    if (!FModel->submitAll()) {
        ShowInfo(QStringLiteral("Das Muster ") + type + QStringLiteral(" kann nicht angelegt werden:\n") +
                     FModel->lastError().text(),
                 QStringLiteral("Aircraft Types"));
        Cancel();
        return false;
    }
    while (FModel->canFetchMore())
        FModel->fetchMore();
    int found = FindRow(QStringLiteral("Type"), type);
    // When a letter filter hides the new row, the "Alle" tab is chosen; the signals are blocked
    // there so that setting the tab does not call SelectTab and Reopen a second time. If the row
    // is still not found, found stays -1 and no row is chosen.
    if (found < 0 && !FModel->filter().isEmpty()) {
        // The new type lies outside the chosen letter: show all.
        SelectTab(QStringLiteral("Alle"));
        {
            QSignalBlocker block(FTabs);
            FTabs->setCurrentIndex(0);
        }
        found = FindRow(QStringLiteral("Type"), type);
    }
    SetCurrentRow(found);
    return true;
}

void TAirTypeForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TAirTypeForm::hideEvent(QHideEvent* event)
{
    // Closing discards what was not saved through the navigator.
    if (FModel->isDirty())
        Cancel();
    QDialog::hideEvent(event);
}

TAirTypeForm* PrepareAirTypeForm(QWidget* parent)
{
    if (!AirTypeForm) {
        // Without Datacom the connection is looked up by the name TDatacom::ConnectionName.
        QSqlDatabase db =
            Datacom ? Datacom->Connection() : QSqlDatabase::database(QString::fromLatin1(TDatacom::ConnectionName));
        AirTypeForm = new TAirTypeForm(db, parent);
    }
    return AirTypeForm;
}

int ShowAirTypeForm(QWidget* parent, const QString& muster)
{
    TAirTypeForm* form = PrepareAirTypeForm(parent);
    // The new type is created before the dialog opens, so it is the current row when the dialog
    // appears.
    form->NeuMuster(muster);
    return form->exec();
}
