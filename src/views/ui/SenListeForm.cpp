/*
 * Shows the seniority list of cockpit or cabin in a read-only table, filtered by three combo boxes
 * and sorted by one of four radio buttons. Activate fills the combos from DataCrew with filtering
 * muted and builds the list once. After that, every change of a combo or of the sort goes through
 * FilterChanged, which rebuilds only when the choice differs from the last built one. BuildList
 * keeps the fetched rows in FRows next to the model, and the search runs over FRows, so both must
 * hold the same rows in the same order. FAmAnfang tells whether the last action was a rebuild,
 * which lets the next search include the current row.
 */
#include "SenListeForm.h"

#include "CommonUtils.h"
#include "Seams.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Dates of zero or below give an empty cell.
QString Datum(TDateTime d)
{
    return d > 0 ? FormatDateTime(QStringLiteral("dd.mm.yyyy"), d) : QString();
}

}  // namespace

TSenListeForm::TSenListeForm(QWidget* parent) : QDialog(parent)
{
    resize(1000, 650);
    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    main->addLayout(top);

    auto* sort = new QGroupBox(QStringLiteral("Sortierung"), this);
    auto* sl = new QHBoxLayout(sort);
    SortRadio = new QButtonGroup(this);
    // The button ids 0 to 3 follow the labels' order and become the sort value passed to SenListe.
    int i = 0;
    for (const QString& t :
         {QStringLiteral("Sen. Rang"), QStringLiteral("Name"), QStringLiteral("Geburtstag"), QStringLiteral("PkNr")}) {
        auto* b = new QRadioButton(t, sort);
        SortRadio->addButton(b, i++);
        sl->addWidget(b);
    }
    SortRadio->button(0)->setChecked(true);
    top->addWidget(sort);

    auto* filter = new QGridLayout();
    FirmaLabel = new QLabel(QStringLiteral("Firma"), this);
    FlotteLabel = new QLabel(QStringLiteral("Flotte"), this);
    FirmaCombo = new QComboBox(this);
    FlotteCombo = new QComboBox(this);
    FktCombo = new QComboBox(this);
    filter->addWidget(FirmaLabel, 0, 0);
    filter->addWidget(FirmaCombo, 1, 0);
    filter->addWidget(FlotteLabel, 0, 1);
    filter->addWidget(FlotteCombo, 1, 1);
    filter->addWidget(new QLabel(QStringLiteral("Funktion"), this), 0, 2);
    filter->addWidget(FktCombo, 1, 2);
    filter->addWidget(new QLabel(QStringLiteral("Suchen nach"), this), 0, 3);
    Edit1 = new QLineEdit(this);
    filter->addWidget(Edit1, 1, 3);
    SuchButton = new QPushButton(QStringLiteral("Suchen"), this);
    SuchButton->setDefault(true);
    filter->addWidget(SuchButton, 1, 4);
    top->addLayout(filter, 1);

    FModel = new QStandardItemModel(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setModel(FModel);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    main->addWidget(DBGrid1, 1);

    auto* box = new QDialogButtonBox(this);
    box->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    main->addWidget(box);

    // Typed text is turned into capitals. setText does not emit textEdited, so this handler does
    // not call itself again.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper())
            Edit1->setText(t.toUpper());
    });
    connect(SuchButton, &QPushButton::clicked, this, &TSenListeForm::SuchButtonClick);
    for (QComboBox* c : {FirmaCombo, FlotteCombo, FktCombo})
        connect(c, &QComboBox::currentIndexChanged, this, &TSenListeForm::FilterChanged);
    connect(SortRadio, &QButtonGroup::idClicked, this, &TSenListeForm::FilterChanged);
    // After a click on a row, the next search starts below that row instead of at it.
    connect(DBGrid1, &QTableView::clicked, this, [this] { FAmAnfang = false; });
}

void TSenListeForm::SetTag(int aTag)
{
    FTag = aTag;
}

void TSenListeForm::FillCombo(QComboBox* c, const QString& aColumn)
{
    c->clear();
    c->addItem(QStringLiteral("Alle"));
    // Entry 0 stands for no filter; without DataCrew it is the only entry.
    if (DataCrew)
        c->addItems(DataCrew->SenFilterValues(FTag == 1, aColumn));
    c->setCurrentIndex(0);
}

void TSenListeForm::Activate()
{
    const bool kabine = FTag == 1;
    setWindowTitle(kabine ? QStringLiteral("Senioritätsliste Kabine") : QStringLiteral("Senioritätsliste Cockpit"));
    FirmaLabel->setText(kabine ? QStringLiteral("Area") : QStringLiteral("Firma"));
    FlotteLabel->setText(kabine ? QStringLiteral("Muster") : QStringLiteral("Flotte"));
    // After filling, every combo stands at index 0, so these statuses match them and the first
    // choice by the user differs from them.
    FktStatus = FlotteStatus = FirmaStatus = SortStatus = 0;
    // Clearing and filling the combos emits currentIndexChanged; FQuiet keeps FilterChanged from
    // rebuilding the list for each of these signals.
    FQuiet = true;
    try {
        FillCombo(FktCombo, QStringLiteral("Fkt"));
        FillCombo(FlotteCombo, QStringLiteral("Flotte"));
        FillCombo(FirmaCombo, QStringLiteral("Firma"));
    } catch (const std::exception& e) {
        // A failure while filling is shown, and the list is still built with whatever the combos
        // then hold.
        tarv::UserDialogs().Inform(QString::fromUtf8(e.what()), windowTitle(), tarv::DialogIcon::Error);
    }
    FQuiet = false;
    BuildList();
}

QString TSenListeForm::Filter(QComboBox* c) const
{
    // Index 0 is the entry for all values, which gives an empty filter.
    return c->currentIndex() > 0 ? c->currentText() : QString();
}

void TSenListeForm::FilterChanged()
{
    if (FQuiet)
        return;
    // checkedId is -1 when no button is checked; that counts as sort 0.
    const int sort = std::max(0, SortRadio->checkedId());
    if (FirmaCombo->currentIndex() == FirmaStatus && FlotteCombo->currentIndex() == FlotteStatus &&
        FktCombo->currentIndex() == FktStatus && sort == SortStatus)
        return;
    FirmaStatus = FirmaCombo->currentIndex();
    FlotteStatus = FlotteCombo->currentIndex();
    FktStatus = FktCombo->currentIndex();
    SortStatus = sort;
    BuildList();
}

void TSenListeForm::BuildList()
{
    const bool kabine = FTag == 1;
    // FRows is emptied before the query, so a failing query leaves an empty table rather than the
    // previous rows.
    FRows.clear();
    try {
        if (DataCrew)
            FRows = DataCrew->SenListe(kabine, Filter(FirmaCombo), Filter(FlotteCombo), Filter(FktCombo), SortStatus);
    } catch (const std::exception& e) {
        tarv::UserDialogs().Inform(QString::fromUtf8(e.what()), windowTitle(), tarv::DialogIcon::Error);
    }
    FModel->clear();
    QStringList titel = {QStringLiteral("SenRang"),
                         QStringLiteral("PkNr"),
                         QStringLiteral("Name"),
                         QStringLiteral("Vorname"),
                         kabine ? QStringLiteral("Area") : QStringLiteral("Firma"),
                         QStringLiteral("Fkt"),
                         kabine ? QStringLiteral("Muster") : QStringLiteral("Flotte"),
                         QStringLiteral("Geburtstag"),
                         QStringLiteral("SenDatum1")};
    // Cabin lists get a Kurs column at position 1 and no SenDatum2. The row values below are
    // shifted the same way, so each cell stays under its header.
    if (kabine)
        titel.insert(1, QStringLiteral("Kurs"));
    else
        titel.append(QStringLiteral("SenDatum2"));
    FModel->setHorizontalHeaderLabels(titel);
    for (const TDataCrew::TSenRow& r : FRows) {
        QStringList werte = {
            QString::number(r.SenRang), r.PkNr, r.Name, r.Vorname, r.Firma, r.Fkt, r.Flotte, Datum(r.Geburtstag),
            Datum(r.SenDatum1)};
        if (kabine)
            werte.insert(1, r.Kurs);
        else
            werte.append(Datum(r.SenDatum2));
        QList<QStandardItem*> items;
        for (const QString& w : werte)
            items.append(new QStandardItem(w));
        FModel->appendRow(items);
    }
    DBGrid1->resizeColumnsToContents();
    if (!FRows.isEmpty())
        DBGrid1->selectRow(0);
    // The first search after a rebuild may land on row 0, which is already selected.
    FAmAnfang = true;
}

int TSenListeForm::Suche(const QList<TDataCrew::TSenRow>& aRows, int aCurrent, const QString& aText, bool aAmAnfang)
{
    const auto passt = [&aText](const TDataCrew::TSenRow& r) {
        return r.Name.contains(aText) || r.Vorname.contains(aText) || r.PkNr.contains(aText);
    };
    // Example with five rows and current row 2 outside a fresh build: rows 3 and 4 are tried, then
    // the wrap-around tries rows 0 to 4, row 2 included. Right after a rebuild with current row 0,
    // the first loop starts at row 0 and no wrap follows.
    const int n = static_cast<int>(aRows.size());
    // Right after the list was built the first row is a candidate as well.
    for (int i = aAmAnfang ? std::max(0, aCurrent) : aCurrent + 1; i < n; ++i)
        if (passt(aRows.at(i)))
            return i;
    if (!aAmAnfang)
        for (int i = 0; i < n; ++i)
            if (passt(aRows.at(i)))
                return i;
    // With no match the last row is returned; for an empty list that is -1, which the caller
    // skips.
    return n - 1;
}

void TSenListeForm::SuchButtonClick()
{
    // The text is uppercased like the input. contains compares case-sensitively, so only rows
    // holding the capitals match.
    const QString text = Edit1->text().toUpper();
    const QModelIndex cur = DBGrid1->currentIndex();
    // Without a current index the search counts from row 0.
    const int r = Suche(FRows, cur.isValid() ? cur.row() : 0, text, FAmAnfang);
    // From now on each click moves past the row it lands on.
    FAmAnfang = false;
    if (r >= 0) {
        DBGrid1->selectRow(r);
        DBGrid1->scrollTo(FModel->index(r, 0));
    }
}
