/*
 * Shows the expense account of a TSpesenViewModel in a QTableWidget, with two grid rows per entry:
 * the first holds the date, description and amount cells, the second a detail text spanning
 * several columns. Grid rows and view-model rows differ by TSpesenViewModel::FixedRows, and
 * GridRow and ModelRow convert between them. Edits made through TKontoDelegate are committed later
 * by CommitEdit, and clicks on the delete and Ok cells go to CellClicked; the view model decides
 * each change, and the grid is then redrawn from the changed row or rebuilt. Buttons and handlers
 * run inside Guarded. The file also holds a small calculator dialog and ShowSpesenFrame.
 */
#include "Spesenframe.h"

#include "Ausgabeform.h"
#include "AusgabenViewModel.h"
#include "CommonSettingsFile.h"
#include "DatumEdit.h"
#include "GridPanner.h"
#include "Mainform.h"
#include "Seams.h"
#include "SpesenViewModel.h"
#include "ViewModelAktuell.h"
#include "ViewModelMain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The height of one grid line; the column header is made two lines tall.
constexpr int RowHeight = 30;

// Editors of the grid: text in "Beschreibung", numbers in the amount columns;
// only on an entry's first line.
class TKontoDelegate : public QStyledItemDelegate {
public:
    explicit TKontoDelegate(TSpesenFrame* aFrame) : QStyledItemDelegate(aFrame), FFrame(aFrame) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        TKontoItem* k = FFrame->ViewModel()->ItemAt(TSpesenFrame::ModelRow(index.row()));
        // Returning no editor keeps the cell read-only, which happens when ItemAt finds no entry
        // for the row or the column is not editable.
        if (!k || !TSpesenViewModel::Editierbar(index.column()))
            return nullptr;
        auto* e = new QLineEdit(parent);
        e->setObjectName(QStringLiteral("KontoGridEditor"));
        if (index.column() != SpesenSpalte::Beschreibung) {
            // Amount columns accept only digits, comma, dot and minus, in any order, such as
            // 1.234,50 or -12; turning the text into a number is left to the view model.
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,.\\-]*")), e));
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        TKontoItem* k = FFrame->ViewModel()->ItemAt(TSpesenFrame::ModelRow(index.row()));
        // Without an entry the editor stays empty.
        if (k)
            static_cast<QLineEdit*>(editor)->setText(TSpesenViewModel::EditText(*k, index.column()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // The model argument goes unused: nothing is written into the table here, and the text
        // goes to CommitEdit, whose redraw replaces the edited item.
        const QString text = static_cast<QLineEdit*>(editor)->text();
        const int row = index.row();
        const int col = index.column();
        // The grid is redrawn after the editor has gone.
        QPointer<TSpesenFrame> frame(FFrame);
        // The QPointer drops the commit when the frame is gone before the timer fires.
        QTimer::singleShot(0, FFrame, [frame, row, col, text] {
            if (frame)
                frame->CommitEdit(row, col, text);
        });
    }

private:
    TSpesenFrame* FFrame;
};

// Creates a grid cell with the given text and alignment; the table takes it over in setItem.
QTableWidgetItem* Zelle(const QString& aText, Qt::Alignment aAlign = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* i = new QTableWidgetItem(aText);
    i->setTextAlignment(aAlign);
    return i;
}

}  // namespace

// ---- the frame -------------------------------------------------------------

TSpesenFrame::TSpesenFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Spesenframe"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    FPanel1 = new QWidget(this);
    FPanel1->setObjectName(QStringLiteral("Panel1"));
    auto* bar = new QHBoxLayout(FPanel1);
    // Each button's action runs through Guarded, so an exception becomes a message instead of
    // leaving the slot.
    const auto button = [this, bar](const char* name, const QString& text, const std::function<void()>& run) {
        auto* b = new QPushButton(text, FPanel1);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, [this, run] { Guarded(run); });
        bar->addWidget(b);
        return b;
    };
    button("CalculatorButton", QStringLiteral("Calculator"), [this] {
        // The calculator runs modally, and its result is not read back into the grid.
        TCalculator calc(this);
        calc.exec();
    });
    button("BitBtn1", QStringLiteral("Ausgaben"), [this] {
        // The Ausgaben button passes true and the Einnahmen button false; ResetSpesen rebuilds the
        // grid so the new entry shows.
        ViewModel()->AddNewKontoItem(true);
        ResetSpesen();
    });
    button("Loeschbutton", QStringLiteral("Löschen"), [this] { LoeschbuttonClick(); });
    button("BitBtn2", QStringLiteral("Einnahmen"), [this] {
        ViewModel()->AddNewKontoItem(false);
        ResetSpesen();
    });
    FCheckAbgleich = new QCheckBox(QStringLiteral("Abgeglichene Spesen ausblenden"), FPanel1);
    FCheckAbgleich->setObjectName(QStringLiteral("CheckAbgleich"));
    connect(FCheckAbgleich, &QCheckBox::clicked, this, [this](bool on) {
        // The setting is stored before the reload, and CheckAktiv later copies it back into the
        // box.
        Settings::Spesen::AbgleichAusblenden = on;
        Guarded([this] { LadeSpesen(); });
    });
    bar->addWidget(FCheckAbgleich);
    bar->addStretch(1);
    layout->addWidget(FPanel1);

    auto* panel2 = new QWidget(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    auto* p2 = new QVBoxLayout(panel2);
    FLabel1 = new QLabel(QStringLiteral("!!! Hinweis !!!\nBitte geben Sie ein Anfangsdatum für das Spesenkonto ein. \n"
                                        "tarvolin erzeugt automatisch alle Spesen ab diesem Zeitpunkt.\n"
                                        "Alte Daten werden gelöscht."),
                         panel2);
    FLabel1->setObjectName(QStringLiteral("Label1"));
    p2->addWidget(FLabel1);
    auto* startRow = new QHBoxLayout();
    FLabel2 = new QLabel(QStringLiteral("Startdatum"), panel2);
    FKontoDateEdit = new TDatumEdit(panel2);
    FKontoDateEdit->setObjectName(QStringLiteral("KontoDateEdit"));
    FKontoDateEdit->setCalendarPopup(true);
    FKontoDateEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // The date defaults to 1 January of the current year.
    FKontoDateEdit->setDate(QDate(ToQDate(tarv::Today()).year(), 1, 1));
    FAktivButton = new QPushButton(QStringLiteral("Spesenkonto aktivieren"), panel2);
    FAktivButton->setObjectName(QStringLiteral("AktivButton"));
    connect(FAktivButton, &QPushButton::clicked, this, [this] { Guarded([this] { AktivButtonClick(); }); });
    startRow->addWidget(FLabel2);
    startRow->addWidget(FKontoDateEdit);
    startRow->addWidget(FAktivButton);
    startRow->addStretch(1);
    p2->addLayout(startRow);

    FKontoGrid = new QTableWidget(panel2);
    FKontoGrid->setObjectName(QStringLiteral("KontoGrid"));
    FKontoGrid->setItemDelegate(new TKontoDelegate(this));
    FKontoGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FKontoGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    FKontoGrid->verticalHeader()->setVisible(false);
    FKontoGrid->verticalHeader()->setDefaultSectionSize(RowHeight);
    FKontoGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QFont f = FKontoGrid->font();
    f.setPointSize(10);
    FKontoGrid->setFont(f);
    // Only clicks on the Ok and delete cells do something in CellClicked; other columns are
    // ignored there.
    connect(FKontoGrid, &QTableWidget::cellClicked, this,
            [this](int r, int c) { Guarded([this, r, c] { CellClicked(r, c); }); });
    // Dragging with the mouse or one finger moves the rows.
    new TGridPanner(FKontoGrid);
    p2->addWidget(FKontoGrid, 1);
    // A stretching placeholder shown instead of the grid while the account is inactive.
    FLeer = new QWidget(panel2);
    FLeer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    p2->addWidget(FLeer, 1);
    layout->addWidget(panel2, 1);

    // The shown account follows every change of the logbook (the rebuild after an
    // import, the check, a restore, an edit saved, a rotation deleted) and every
    // month change; a hidden page is read again when it is shown.
    FFolge = new TAktuellViewModel(this);
    // The date handed to the callbacks is ignored, and CheckAktiv reloads the whole account.
    const auto nachladen = [this](TDateTime) {
        if (isVisible())
            Guarded([this] { CheckAktiv(); });
    };
    FFolge->SetOnAktMonthChanged(nachladen);
    FFolge->SetOnRebuild(nachladen);
}

TSpesenFrame::~TSpesenFrame() = default;

// Created on first use; the view model's request to edit an entry opens the TAusgabeForm dialog
// through OnEditKontoItem.
TSpesenViewModel* TSpesenFrame::ViewModel()
{
    if (!FViewModel) {
        FViewModel = std::make_unique<TSpesenViewModel>();
        FViewModel->OnEditKontoItem = [this](TSpesenViewModel&, TAusgabenViewModel& e) { return OnEditKontoItem(e); };
    }
    return FViewModel.get();
}

// GridRow and ModelRow are inverses: with FixedRows of 1, model row 5 is grid row 4 and back
// again.
int TSpesenFrame::GridRow(int aRow)
{
    return aRow - TSpesenViewModel::FixedRows;
}

int TSpesenFrame::ModelRow(int aGridRow)
{
    return aGridRow + TSpesenViewModel::FixedRows;
}

// Catches std::exception only. After the message, an active account is reloaded from the view
// model, so the grid shows the data as it stands after a partly done change; a failing reload is
// reported too and not passed on.
void TSpesenFrame::Guarded(const std::function<void()>& aWork)
{
    try {
        aWork();
    } catch (const std::exception& e) {
        tarv::UserDialogs().Inform(QString::fromUtf8(e.what()), QStringLiteral("Spesen"), tarv::DialogIcon::Error);
        // Checking FViewModel first keeps the reload from creating a view model that no work has
        // used yet.
        if (FViewModel && TSpesenViewModel::Aktiv()) {
            try {
                LadeSpesen();
            } catch (const std::exception& again) {
                tarv::UserDialogs().Inform(QString::fromUtf8(again.what()), QStringLiteral("Spesen"),
                                           tarv::DialogIcon::Error);
            }
        }
    }
}

void TSpesenFrame::CheckAktiv()
{
    // An active account shows the grid and the button bar; an inactive one shows the hint, the
    // start date and the activate button instead.
    const bool aktiv = TSpesenViewModel::Aktiv();
    FKontoGrid->setVisible(aktiv);
    FLeer->setVisible(!aktiv);
    FPanel1->setEnabled(aktiv);
    FLabel1->setVisible(!aktiv);
    FLabel2->setVisible(!aktiv);
    FKontoDateEdit->setVisible(!aktiv);
    FAktivButton->setVisible(!aktiv);
    // setChecked does not emit clicked, so syncing the box does not trigger a reload.
    FCheckAbgleich->setChecked(Settings::Spesen::AbgleichAusblenden);
    if (aktiv)
        ResetSpesen();
}

void TSpesenFrame::AktivButtonClick()
{
    // After activation from the chosen start date, the callback resets the logbook from that date
    // through the main form, if there is one.
    TSpesenViewModel::Aktivieren(FromQDate(FKontoDateEdit->date()), [](TDateTime aDate) {
        if (Mainform)
            Mainform->ViewModel()->Flugbuchreset(aDate);
    });
    CheckAktiv();
}

void TSpesenFrame::ColumnWidths()
{
    const int w = FKontoGrid->viewport()->width();
    // The nine fixed columns take 618 pixels, and the description gets the viewport width less
    // 660. A viewport 1000 wide gives it 340; below 780 it stays at 120.
    const int widths[SpesenSpalte::Anzahl] = {18, 80, std::max(120, w - 660), 80, 80, 80, 80, 40, 80, 80};
    for (int c = 0; c < SpesenSpalte::Anzahl; ++c)
        FKontoGrid->setColumnWidth(c, widths[c]);
}

void TSpesenFrame::ResetSpesen()
{
    // clear also removes the header items, so the header labels are set again each time.
    FKontoGrid->clear();
    FKontoGrid->setColumnCount(SpesenSpalte::Anzahl);
    FKontoGrid->setHorizontalHeaderLabels({QString(), QStringLiteral("Datum"), QStringLiteral("Beschreibung"),
                                           QStringLiteral("Betrag"), QStringLiteral("Soll"), QStringLiteral("Haben"),
                                           QStringLiteral("Stand"), QStringLiteral("Ok"), QStringLiteral("Degussa"),
                                           QStringLiteral("Gesamt")});
    FKontoGrid->horizontalHeader()->setMinimumHeight(2 * RowHeight);
    FKontoGrid->horizontalHeaderItem(SpesenSpalte::Beschreibung)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ColumnWidths();
    LadeSpesen();
    // The first line of the newest entry.
    if (FKontoGrid->rowCount() >= 2) {
        // Each entry takes two rows, so rowCount() - 2 is where the last one starts; with no
        // entries the grid keeps no current cell.
        FKontoGrid->setCurrentCell(FKontoGrid->rowCount() - 2, SpesenSpalte::Datum);
        FKontoGrid->scrollToBottom();
    }
}

void TSpesenFrame::LadeSpesen()
{
    FFilling = true;
    const QList<TKontoItem*> shown = ViewModel()->LadeSpesen();
    // Spans are removed before the row count changes, so spans from an earlier fill do not survive
    // on new rows.
    FKontoGrid->clearSpans();
    FKontoGrid->setRowCount(ViewModel()->RowCount() - TSpesenViewModel::FixedRows);
    for (const TKontoItem* k : shown) {
        const int g = GridRow(k->row);
        // For each entry, the delete cell covers both lines, the detail text covers date and
        // description on the second line, and one blank cell covers the rest of that line from the
        // amount column to the end.
        FKontoGrid->setSpan(g, SpesenSpalte::Loeschen, 2, 1);
        FKontoGrid->setSpan(g + 1, SpesenSpalte::Datum, 1, 2);
        FKontoGrid->setSpan(g + 1, SpesenSpalte::Betrag, 1, SpesenSpalte::Anzahl - SpesenSpalte::Betrag);
        ShowKontoItem(k->row, *k);
    }
    FFilling = false;
}

void TSpesenFrame::SetZahlCell(int aGridRow, int aSpalte, const QString& aText, bool aRot, bool aFett)
{
    QTableWidgetItem* i = Zelle(aText, Qt::AlignRight | Qt::AlignVCenter);
    if (aRot)
        i->setForeground(Qt::red);
    if (aFett) {
        QFont f = FKontoGrid->font();
        f.setBold(true);
        i->setFont(f);
    }
    FKontoGrid->setItem(aGridRow, aSpalte, i);
}

void TSpesenFrame::ShowKontoItem(int aRow, const TKontoItem& k)
{
    const int g = GridRow(aRow);
    auto* del = Zelle(QString());
    // The delete cell is enabled only, so it cannot be selected or edited; a click on it is
    // handled in CellClicked.
    del->setFlags(Qt::ItemIsEnabled);
    del->setToolTip(QStringLiteral("Eintrag löschen"));
    FKontoGrid->setItem(g, SpesenSpalte::Loeschen, del);
    auto* datum = Zelle(TSpesenViewModel::ZellText(k, SpesenSpalte::Datum));
    datum->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    FKontoGrid->setItem(g, SpesenSpalte::Datum, datum);
    FKontoGrid->setItem(g, SpesenSpalte::Beschreibung,
                        Zelle(TSpesenViewModel::ZellText(k, SpesenSpalte::Beschreibung)));
    SetZahlCell(g, SpesenSpalte::Betrag, TSpesenViewModel::ZellText(k, SpesenSpalte::Betrag));
    // Soll amounts are drawn in red.
    SetZahlCell(g, SpesenSpalte::Soll, TSpesenViewModel::ZellText(k, SpesenSpalte::Soll), true);
    SetZahlCell(g, SpesenSpalte::Haben, TSpesenViewModel::ZellText(k, SpesenSpalte::Haben));
    SetZahlCell(g, SpesenSpalte::Stand, TSpesenViewModel::ZellText(k, SpesenSpalte::Stand));
    auto* ok = Zelle(QString(), Qt::AlignCenter);
    // After a click, the checkbox's state is replaced by RefreshFrom or reset by CellClicked, so
    // the view model decides it.
    ok->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    ok->setCheckState(k.Abgleich ? Qt::Checked : Qt::Unchecked);
    FKontoGrid->setItem(g, SpesenSpalte::Ok, ok);
    SetZahlCell(g, SpesenSpalte::Degussa, TSpesenViewModel::ZellText(k, SpesenSpalte::Degussa), false,
                TSpesenViewModel::DegussaAbweichend(k));
    SetZahlCell(g, SpesenSpalte::Gesamt, TSpesenViewModel::ZellText(k, SpesenSpalte::Gesamt));
    // Stand and Gesamt lose the editable flag that a new QTableWidgetItem carries by default.
    for (int c : {SpesenSpalte::Stand, SpesenSpalte::Gesamt})
        FKontoGrid->item(g, c)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);

    auto* detail = Zelle(k.Detail, Qt::AlignRight | Qt::AlignVCenter);
    detail->setFlags(Qt::ItemIsEnabled);
    FKontoGrid->setItem(g + 1, SpesenSpalte::Datum, detail);
    auto* leer = Zelle(QString());
    leer->setFlags(Qt::ItemIsEnabled);
    // The blank cell under the amount columns is enabled only, so that line cannot be edited.
    FKontoGrid->setItem(g + 1, SpesenSpalte::Betrag, leer);
}

void TSpesenFrame::RefreshFrom(int aRow)
{
    FFilling = true;
    // Redraws only entries at or below aRow; the row count, the spans and earlier entries are left
    // as they are.
    for (const TKontoItem* k : ViewModel()->Gezeigt())
        if (k->row >= aRow)
            ShowKontoItem(k->row, *k);
    FFilling = false;
}

void TSpesenFrame::CommitEdit(int aGridRow, int aSpalte, const QString& aText)
{
    // The lambda captures by reference, which works because Guarded runs it at once, before
    // CommitEdit returns.
    Guarded([&] {
        const int row = ModelRow(aGridRow);
        // A refused edit leaves the grid as it was, and the editor's text is dropped.
        if (ViewModel()->EditCommit(row, aSpalte, aText))
            RefreshFrom(row);
    });
}

void TSpesenFrame::CellClicked(int aGridRow, int aSpalte)
{
    const int row = ModelRow(aGridRow);
    if (aSpalte == SpesenSpalte::Ok) {
        // When the view model refuses the match, the box is unchecked again.
        if (ViewModel()->Abgleichen(row))
            RefreshFrom(row);
        else if (FKontoGrid->item(aGridRow, aSpalte))
            FKontoGrid->item(aGridRow, aSpalte)->setCheckState(Qt::Unchecked);
    } else if (aSpalte == SpesenSpalte::Loeschen) {
        // Deleting removes grid rows, so the grid is rebuilt rather than redrawn from the row.
        if (ViewModel()->Loeschen(row, true))
            ResetSpesen();
    }
}

void TSpesenFrame::LoeschbuttonClick()
{
    FKontoGrid->setCurrentItem(FKontoGrid->currentItem());  // leaves an editor
    const int g = FKontoGrid->currentRow();
    // With no current row there is nothing to delete.
    if (g < 0)
        return;
    if (ViewModel()->Loeschen(ModelRow(g)))
        ResetSpesen();
}

bool TSpesenFrame::OnEditKontoItem(TAusgabenViewModel& aEntry)
{
    // The text choices are the defaults followed by the account's own list.
    QStringList texte = TAusgabenViewModel::DefaultTexte();
    texte.append(ViewModel()->KontoListe().GetAuswahlListe(false));
    TAusgabeForm dlg(this, &aEntry, texte);
    // Cancel returns false and leaves the entry untouched; only acceptance copies the form's data
    // into it.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    dlg.GetData(aEntry.KontoItem());
    return true;
}

void TSpesenFrame::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    // Widths are set only once ResetSpesen has created all columns.
    if (FKontoGrid->columnCount() == SpesenSpalte::Anzahl)
        ColumnWidths();
}

// ---- the calculator ----------------------------------------------------------

TCalculator::TCalculator(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sCalculator1"));
    setWindowTitle(QStringLiteral("Calculator"));
    auto* grid = new QGridLayout(this);
    FAnzeige = new QLineEdit(QStringLiteral("0"), this);
    FAnzeige->setObjectName(QStringLiteral("Anzeige"));
    FAnzeige->setReadOnly(true);
    FAnzeige->setAlignment(Qt::AlignRight);
    grid->addWidget(FAnzeige, 0, 0, 1, 4);
    // The key layout row by row; empty names leave a gap, so the last row holds only C.
    const char* tasten[5][4] = {
        {"7", "8", "9", "/"}, {"4", "5", "6", "*"}, {"1", "2", "3", "-"}, {"0", ",", "=", "+"}, {"C", "", "", ""}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c) {
            const QString t = QLatin1String(tasten[r][c]);
            if (t.isEmpty())
                continue;
            auto* b = new QPushButton(t, this);
            connect(b, &QPushButton::clicked, this, [this, t] { Taste(t); });
            grid->addWidget(b, r + 1, c);
        }
}

QString TCalculator::Anzeige() const
{
    return FAnzeige->text();
}

void TCalculator::Rechnen()
{
    // Applies the pending operator to FWert and the displayed number; with no operator, the
    // displayed number becomes FWert.
    const double x = SpesenZahl(FAnzeige->text());
    if (FOp == QLatin1String("+"))
        FWert += x;
    else if (FOp == QLatin1String("-"))
        FWert -= x;
    else if (FOp == QLatin1String("*"))
        FWert *= x;
    else if (FOp == QLatin1String("/"))
        FWert = x == 0 ? 0 : FWert / x;
    else
        FWert = x;
    // German number format with up to 12 significant digits: 1 / 3 shows 0,333333333333.
    FAnzeige->setText(QLocale(QLocale::German, QLocale::Germany).toString(FWert, 'g', 12));
}

// FNeu means the next digit starts a new number. Pressing 1, 2, +, 3, = shows 12, stores 12 in
// FWert because no operator is pending, starts 3 afresh and finally shows 15.
void TCalculator::Taste(const QString& t)
{
    if (t == QLatin1String("C")) {
        FWert = 0;
        FOp.clear();
        FNeu = true;
        FAnzeige->setText(QStringLiteral("0"));
    } else if (t == QLatin1String("=")) {
        Rechnen();
        FOp.clear();
        FNeu = true;
    } else if (t.size() == 1 && QStringLiteral("+-*/").contains(t)) {
        // A second operator right after another only replaces it: 5, +, - leaves 5 waiting for a
        // subtraction.
        if (!FNeu || FOp.isEmpty())
            Rechnen();
        FOp = t;
        FNeu = true;
    } else {
        // A new number or a lone 0 is replaced, a comma there gives 0, and a second comma in one
        // number is ignored.
        if (FNeu || FAnzeige->text() == QLatin1String("0"))
            FAnzeige->setText(t == QLatin1String(",") ? QStringLiteral("0,") : t);
        else if (t != QLatin1String(",") || !FAnzeige->text().contains(QLatin1Char(',')))
            FAnzeige->setText(FAnzeige->text() + t);
        FNeu = false;
    }
}

// ---- the page ----------------------------------------------------------------

QWidget* ShowSpesenFrame(QWidget* aPage)
{
    // Each page gets one frame, created on the first call and reused after that; aPage must
    // already have a layout.
    auto* frame = aPage->findChild<TSpesenFrame*>();
    if (!frame) {
        frame = new TSpesenFrame(aPage);
        aPage->layout()->addWidget(frame);
    }
    // Each showing rereads the account.
    frame->CheckAktiv();
    return frame;
}
