/*
 * Keeps an editable grid over table aircraft whose edits stay in the model until saved, with a
 * side list of registrations that still have no type. The buttons and the letter tabs drive a
 * three-state machine (Browse, Edit, Insert) held in FState, and SetState enables the buttons to
 * match. An edit typed into the grid switches Browse to Edit through the model's dataChanged
 * signal. FChanging marks model changes made by this code itself, so that signal does not count
 * them. Reopen reloads the whole filtered and sorted table, while FormActivate runs on show and on
 * each activation and refreshes the tabs and the side list.
 */
#include "Aircraftform.h"

#include "AirTypeForm.h"
#include "AircraftData.h"
#include "CommonUtils.h"
#include "DMComm.h"
#include "DatumEdit.h"
#include "MessagesBase.h"
#include "MyMessages.h"
#include "Seams.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

// Set once by PrepareAircraftform and never reset here, so later calls reuse the first window and
// the parent it was given.
TAircraftform* Aircraftform = nullptr;

namespace {

// Column Status: shows and picks the captions of the stored codes.
class TStatusDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Finds the caption of a stored code by comparing both as text; a code that matches no choice
    // is shown as stored.
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        for (const TCodeChoice& c : AircraftStatusChoices()) {
            if (c.Value == value.toString())
                return c.Caption;
        }
        return QStyledItemDelegate::displayText(value, locale);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // One item per choice: the caption is shown and the code is kept as the item's data.
        auto* box = new QComboBox(parent);
        for (const TCodeChoice& c : AircraftStatusChoices())
            box->addItem(c.Caption, c.Value);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        // findData gives -1 for a code that matches no choice, so the combo then opens on the
        // first choice.
        box->setCurrentIndex(std::max(0, box->findData(index.data(Qt::EditRole).toString())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The chosen code is written back as an integer.
        model->setData(index, static_cast<QComboBox*>(editor)->currentData().toInt());
    }
};

// The date columns: shown as "dd.MM.yyyy", edited with a date editor, stored as
// ISO text.
class TDateDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        // Text that is not an ISO date, an empty cell included, is shown unchanged.
        const QDate d = QDate::fromString(value.toString(), Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QStyledItemDelegate::displayText(value, locale);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* edit = new TDatumEdit(parent);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setCalendarPopup(true);
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QDate d = QDate::fromString(index.data(Qt::EditRole).toString(), Qt::ISODate);
        // An empty or unreadable stored date opens the editor on today's date.
        static_cast<QDateEdit*>(editor)->setDate(d.isValid() ? d : ToQDate(tarv::Today()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The grid takes Tab and Return before the field hears of them: what
        // was typed is taken here (or refused, the field keeping its date).
        auto* edit = static_cast<TDatumEdit*>(editor);
        edit->Uebernehmen();
        model->setData(index, edit->date().toString(Qt::ISODate));
    }
};

}  // namespace

TAircraftform::TAircraftform(const QSqlDatabase& db, QWidget* parent) : QDialog(parent), FDb(db)
{
    setWindowTitle(QStringLiteral("Aircraft"));
    // With OnManualSubmit every edit stays in the model until Speichern's submitAll or Abbruch's
    // revertAll.
    FModel = new QSqlTableModel(this, FDb);
    FModel->setTable(QStringLiteral("aircraft"));
    FModel->setEditStrategy(QSqlTableModel::OnManualSubmit);
    const int owner = FModel->fieldIndex(QStringLiteral("Owner"));
    // Only a table with an Owner column gets the Besitzer header.
    if (owner >= 0)
        FModel->setHeaderData(owner, Qt::Horizontal, QStringLiteral("Besitzer"), Qt::DisplayRole);
    // A new aircraft starts without type: "" as the notices and look-ups expect.
    connect(FModel, &QSqlTableModel::primeInsert, this, [this](int, QSqlRecord& record) {
        record.setValue(QStringLiteral("Type"), QStringLiteral(""));
        // Marking the fields as generated makes the insert write these values instead of leaving
        // the columns out.
        record.setGenerated(QStringLiteral("Type"), true);
        record.setValue(QStringLiteral("Status"), 0);
        record.setGenerated(QStringLiteral("Status"), true);
    });

    FTabs = new QTabBar;
    FTabs->setExpanding(false);
    FGrid = new QTableView;
    FGrid->setModel(FModel);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    const int status = FModel->fieldIndex(QStringLiteral("Status"));
    // The status delegate is set only when the table has a Status column.
    if (status >= 0)
        FGrid->setItemDelegateForColumn(status, new TStatusDelegate(FGrid));
    // Each listed date column that the table has gets the date delegate; listed columns the table
    // lacks are skipped.
    for (const QString& column : AircraftDateColumns()) {
        const int c = FModel->fieldIndex(column);
        if (c >= 0)
            FGrid->setItemDelegateForColumn(c, new TDateDelegate(FGrid));
    }

    FOhneMuster = new QListWidget;
    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("nicht zugeordnet")));
    side->addWidget(FOhneMuster, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(FGrid, 1);
    body->addLayout(side);

    FNeu = new QPushButton(QStringLiteral("Neu"));
    FBearbeiten = new QPushButton(QStringLiteral("Bearbeiten"));
    FLoeschen = new QPushButton(QStringLiteral("Löschen"));
    FAbbruch = new QPushButton(QStringLiteral("Abbruch"));
    FSpeichern = new QPushButton(QStringLiteral("Speichern"));
    FSuchen = new QPushButton(QStringLiteral("Suchen"));
    auto* close = new QPushButton(QStringLiteral("Schließen"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {FNeu, FBearbeiten, FLoeschen, FAbbruch, FSpeichern, FSuchen})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FTabs);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(900, 560);

    connect(FNeu, &QPushButton::clicked, this, &TAircraftform::Neu);
    connect(FBearbeiten, &QPushButton::clicked, this, &TAircraftform::Bearbeiten);
    connect(FLoeschen, &QPushButton::clicked, this, &TAircraftform::Loeschen);
    connect(FAbbruch, &QPushButton::clicked, this, &TAircraftform::Abbruch);
    connect(FSpeichern, &QPushButton::clicked, this, &TAircraftform::Speichern);
    connect(FSuchen, &QPushButton::clicked, this, &TAircraftform::Suchen);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(FOhneMuster, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { GotoTail(item->text()); });
    connect(FTabs, &QTabBar::currentChanged, this, [this](int i) {
        // currentChanged reports -1 when the bar has no tabs left, and only a real tab reloads.
        if (i >= 0)
            SelectTab(FTabs->tabText(i));
    });
    connect(FGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { SortBy(FModel->record().fieldName(section)); });
    // An edit typed into the grid puts the row into edit state.
    connect(FModel, &QAbstractItemModel::dataChanged, this, [this] {
        // Reopen, Neu, Abbruch and Speichern change the model with FChanging set, so only edits
        // from the grid and from SetCurrentValue switch to Edit, and only from Browse, so Insert
        // stays Insert.
        if (!FChanging && FState == TState::Browse && FModel->isDirty())
            SetState(TState::Edit);
    });
    SetState(TState::Browse);
}

void TAircraftform::SetState(TState state)
{
    FState = state;
    // In Browse only Neu, Bearbeiten and Löschen work; in Edit or Insert only Abbruch, Speichern
    // and Suchen work, so a pending change must be saved or dropped before another starts.
    const bool browse = state == TState::Browse;
    FNeu->setEnabled(browse);
    FBearbeiten->setEnabled(browse);
    FLoeschen->setEnabled(browse);
    FAbbruch->setEnabled(!browse);
    FSpeichern->setEnabled(!browse);
    FSuchen->setEnabled(!browse);
}

void TAircraftform::Reopen()
{
    FChanging = true;
    // A failed select is reported, but the rest still runs on whatever rows the model holds.
    if (!FModel->select())
        ShowInfo(FModel->lastError().text(), QStringLiteral("Aircraft"));
    // The model fetches rows in batches; loading them all lets FindModelRow and the row counts see
    // the whole filtered table.
    while (FModel->canFetchMore())
        FModel->fetchMore();
    FChanging = false;
    // Tells FormActivate and Neu that the grid has been loaded at least once.
    FOpened = true;
    SetState(TState::Browse);
    if (FModel->rowCount() > 0)
        SetCurrentRow(0);
}

void TAircraftform::SetCurrentRow(int row)
{
    // Rows out of range are ignored, -1 from a failed search included.
    if (row < 0 || row >= FModel->rowCount())
        return;
    // Keeps the current column; with no current index the column is -1, so column 0 is used.
    FGrid->setCurrentIndex(FModel->index(row, std::max(0, FGrid->currentIndex().column())));
}

int TAircraftform::CurrentRow() const
{
    return FGrid->currentIndex().row();
}

void TAircraftform::FormActivate()
{
    ShowLetterTabs(FTabs, LetterTabs(FDb, QStringLiteral("aircraft")));
    // The grid is loaded only on the first activation, so edits pending in it survive later
    // activations.
    if (!FOpened)
        Reopen();
    // The side list is rebuilt on every activation.
    FOhneMuster->clear();
    FOhneMuster->addItems(TailsOhneMuster(FDb));
}

void TAircraftform::SelectTab(const QString& tab)
{
    FModel->setFilter(LetterFilter(tab));
    Reopen();
}

void TAircraftform::SortBy(const QString& column)
{
    // A column name the table lacks is ignored.
    int c = FModel->fieldIndex(column);
    if (c < 0)
        return;
    FModel->setSort(c, Qt::AscendingOrder);
    Reopen();
}

void TAircraftform::Neu()
{
    if (!FOpened)
        Reopen();
    // The new row goes after the last one, and primeInsert gives it Type "" and Status 0;
    // FChanging keeps the insert from counting as a user edit.
    const int row = FModel->rowCount();
    FChanging = true;
    FModel->insertRow(row);
    FChanging = false;
    SetCurrentRow(row);
    SetState(TState::Insert);
}

void TAircraftform::Bearbeiten()
{
    if (CurrentRow() < 0)
        return;
    SetState(TState::Edit);
    FGrid->edit(FGrid->currentIndex());
}

bool TAircraftform::Loeschen()
{
    const int row = CurrentRow();
    if (row < 0)
        return false;
    // Under OnManualSubmit removeRow only marks the row, and submitAll writes the deletion at
    // once.
    FModel->removeRow(row);
    bool ok = FModel->submitAll();
    if (!ok) {
        ShowInfo(QStringLiteral("Löschen nicht möglich:\n") + FModel->lastError().text(), QStringLiteral("Aircraft"));
        // On failure the marked row is restored.
        FModel->revertAll();
    }
    SetState(TState::Browse);
    FormActivate();
    // Keeps the position: deleting row 4 of 5 leaves 4 rows and selects row 3; when no rows
    // remain, the -1 is ignored.
    SetCurrentRow(std::min(row, FModel->rowCount() - 1));
    return ok;
}

void TAircraftform::Abbruch()
{
    FChanging = true;
    // Drops every pending change, an inserted row included; FChanging keeps the revert from
    // switching back to Edit.
    FModel->revertAll();
    FChanging = false;
    SetState(TState::Browse);
}

bool TAircraftform::Speichern()
{
    // An open cell editor hands its text to the model when it loses the focus.
    FGrid->setFocus();
    // The registration is read before saving so that the row can be found again after the model is
    // re-read.
    const int row = CurrentRow();
    const QString tail = row >= 0 ? CurrentValue(QStringLiteral("Tailsign")).toString() : QString();
    // A refused row stays as entered so that it can be corrected or dropped with "Abbruch".
    const auto refuse = [this](const QString& reason) {
        ShowInfo(QStringLiteral("Das Flugzeug konnte nicht gespeichert werden:\n") + reason,
                 QStringLiteral("Aircraft"));
        return false;
    };
    // Each changed row is checked first (a German reason naming the field) and
    // its dates are brought into the stored form.
    for (int r = 0; r < FModel->rowCount(); ++r) {
        // Unchanged rows are skipped.
        if (!FModel->isDirty(FModel->index(r, 0)) ||
            FModel->headerData(r, Qt::Vertical).toString() == QLatin1String("!"))  // a deleted row
            continue;
        // The check runs on a copy of the row; an empty reason means the row is accepted, and the
        // copy's date values may have been changed.
        QSqlRecord rec = FModel->record(r);
        const QString reason = PrepareAircraftRow(rec);
        if (!reason.isEmpty()) {
            // The first refused row becomes current and nothing is submitted, not even the rows
            // that were already checked.
            SetCurrentRow(r);
            return refuse(reason);
        }
        FChanging = true;
        for (const QString& column : AircraftDateColumns()) {
            const int c = FModel->fieldIndex(column);
            // A date cell is written back only when the copy's value differs from it, with
            // FChanging set.
            if (c >= 0 && FModel->data(FModel->index(r, c), Qt::EditRole) != rec.value(column))
                FModel->setData(FModel->index(r, c), rec.value(column));
        }
        FChanging = false;
    }
    FChanging = true;
    const bool ok = FModel->submitAll();
    FChanging = false;
    if (!ok)
        return refuse(AircraftSaveError(FModel->lastError().text()));
    // All rows are fetched again so that the saved registration can be found anywhere in the
    // table.
    while (FModel->canFetchMore())
        FModel->fetchMore();
    SetState(TState::Browse);
    FormActivate();
    const int found = FindModelRow(FModel, QStringLiteral("Tailsign"), tail);
    // The saved row stays current when its registration is found.
    if (found >= 0)
        SetCurrentRow(found);
    return true;
}

void TAircraftform::Suchen()
{
    if (CurrentRow() < 0)
        return;
    // The one shared types window; its choice counts only when the dialog is accepted.
    TAirTypeForm* types = PrepareAirTypeForm(parentWidget());
    if (types->exec() != QDialog::Accepted)
        return;
    const QString type = types->CurrentType();
    // From Browse the state becomes Edit before the value is set; Insert is kept.
    if (FState == TState::Browse)
        SetState(TState::Edit);
    SetCurrentValue(QStringLiteral("Type"), type);
}

void TAircraftform::GotoTail(const QString& tailsign)
{
    if (FState != TState::Browse) {
        // When edits are pending the user is asked first: yes saves them and stays on the row if
        // the save is refused, no discards them.
        if (AskYesNo(QStringLiteral("Aktuelle Veränderung speichern?"), QStringLiteral("Aircraft"))) {
            if (!Speichern())
                return;
        } else {
            Abbruch();
        }
    }
    const int found = FindModelRow(FModel, QStringLiteral("Tailsign"), tailsign);
    if (found >= 0) {
        SetCurrentRow(found);
        FGrid->scrollTo(FGrid->currentIndex());
    }
}

void TAircraftform::SetCurrentValue(const QString& column, const QVariant& value)
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    // A column the table lacks gives field index -1 and so an invalid index, which setData
    // rejects.
    FModel->setData(FModel->index(row, FModel->fieldIndex(column)), value);
}

QVariant TAircraftform::CurrentValue(const QString& column) const
{
    const int row = CurrentRow();
    if (row < 0)
        return QVariant();
    // With no current row the result is an invalid QVariant.
    return FModel->data(FModel->index(row, FModel->fieldIndex(column)), Qt::EditRole);
}

void TAircraftform::FormDeactivate()
{
    MessageManager().SendMessage(this, new TCheckMessage(Tailsign));
}

void TAircraftform::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TAircraftform::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    FormDeactivate();
}

void TAircraftform::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Only an activation change of a visible window counts, so showing and hiding are left to the
    // two events above.
    if (event->type() != QEvent::ActivationChange || !isVisible())
        return;
    if (isActiveWindow())
        FormActivate();
    else
        FormDeactivate();
}

TAircraftform* PrepareAircraftform(QWidget* parent)
{
    if (!Aircraftform) {
        // Uses the Datacom connection when it exists, else the connection named
        // TDatacom::ConnectionName.
        QSqlDatabase db =
            Datacom ? Datacom->Connection() : QSqlDatabase::database(QString::fromLatin1(TDatacom::ConnectionName));
        Aircraftform = new TAircraftform(db, parent);
    }
    return Aircraftform;
}

int ShowAircraftform(QWidget* parent)
{
    return PrepareAircraftform(parent)->exec();
}
