/*
 * Search dialog for logbook legs. Seven upper-casing line edits and two check boxes make up the
 * criteria, which Kriterien reads; any change enables or disables Suchen through Edit1Change.
 * SuchbuttonClick passes the criteria to FlugSuchen over the private data and keeps the hits in
 * FTreffer. It shows one grid row per hit in the same order, so a row number indexes its hit
 * directly. GOTO or a double click sets the main window's day to the chosen leg and closes the
 * dialog. Each showing clears the inputs, and each close clears the grid and the hits.
 */
#include "Flugsuchform.h"

#include "DMPriv.h"
#include "DateTime.h"
#include "Flugbuchitem.h"
#include "Mainform.h"
#include "ModelAktuell.h"
#include "ModelBaseTime.h"
#include "Seams.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A guarded pointer: it becomes null if the dialog is destroyed, and ShowFlugsuchform then makes a
// new one.
QPointer<TFlugsuchform> gFlugsuchform;

// The wait cursor while the grid fills, restored however the search ends.
class TWarteCursor {
public:
    // The cursor is set on construction and restored on destruction, so an exception leaving the
    // search still restores it.
    TWarteCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWarteCursor() { QApplication::restoreOverrideCursor(); }
    TWarteCursor(const TWarteCursor&) = delete;
    TWarteCursor& operator=(const TWarteCursor&) = delete;
};

}  // namespace

TFlugsuchform::TFlugsuchform(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Flugsuchform"));
    setWindowTitle(QStringLiteral("Flugbuch suchen"));
    auto* main = new QVBoxLayout(this);
    auto* kriterien = new QGridLayout();
    // The position in this array decides which criterion an edit feeds in Kriterien, and its
    // object name, Edit1 to Edit7.
    const char* hints[7] = {"Flugnr", "Von", "Nach", "Volltext", "Crewname auch Teilsuche", "KZ", "Muster"};
    for (int i = 0; i < 7; ++i) {
        QLineEdit* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        e->setPlaceholderText(QString::fromUtf8(hints[i]));
        // What is typed is upper case, as the logbook stores it.
        connect(e, &QLineEdit::textEdited, this, [e](const QString& t) {
            const QString upper = t.toUpper();
            // setText emits textChanged but not textEdited, so this handler does not run again.
            // The cursor position is put back because setText moves it to the end.
            if (upper != t) {
                const int pos = e->cursorPosition();
                e->setText(upper);
                e->setCursorPosition(pos);
            }
        });
        // Any change, typed or from Clear, updates the Suchen button.
        connect(e, &QLineEdit::textChanged, this, &TFlugsuchform::Edit1Change);
        FEdits[i] = e;
    }
    kriterien->addWidget(FEdits[0], 0, 0);
    kriterien->addWidget(FEdits[1], 0, 1);
    kriterien->addWidget(FEdits[2], 0, 2);
    kriterien->addWidget(FEdits[5], 0, 3);
    kriterien->addWidget(FEdits[6], 0, 4);
    FCheckDH = new QCheckBox(QStringLiteral("DH"), this);
    FCheckDH->setObjectName(QStringLiteral("CheckDH"));
    FCheckMusterleer = new QCheckBox(QStringLiteral("Leer"), this);
    FCheckMusterleer->setObjectName(QStringLiteral("CheckMusterleer"));
    kriterien->addWidget(FCheckDH, 0, 5);
    kriterien->addWidget(FCheckMusterleer, 0, 6);
    // In the second row, Volltext spans three columns and the crew name four.
    kriterien->addWidget(FEdits[3], 1, 0, 1, 3);
    kriterien->addWidget(FEdits[4], 1, 3, 1, 4);
    for (QCheckBox* b : {FCheckDH, FCheckMusterleer})
        connect(b, &QCheckBox::toggled, this, &TFlugsuchform::Edit1Change);
    main->addLayout(kriterien);

    auto* knoepfe = new QHBoxLayout();
    FSuchbutton = new QPushButton(QStringLiteral("Suchen"), this);
    FSuchbutton->setObjectName(QStringLiteral("Suchbutton"));
    FSuchbutton->setDefault(true);
    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    clear->setObjectName(QStringLiteral("Clearbutton"));
    // With auto-default off, only Suchen reacts to Enter.
    clear->setAutoDefault(false);
    auto* gotoButton = new QPushButton(QStringLiteral("GOTO"), this);
    gotoButton->setObjectName(QStringLiteral("GotoButton"));
    gotoButton->setAutoDefault(false);
    auto* gefunden = new QLabel(QStringLiteral("Gefunden:"), this);
    FGefLabel = new QLabel(QStringLiteral("0"), this);
    FGefLabel->setObjectName(QStringLiteral("GefLabel"));
    knoepfe->addWidget(FSuchbutton);
    knoepfe->addWidget(clear);
    knoepfe->addWidget(gotoButton);
    knoepfe->addStretch(1);
    knoepfe->addWidget(gefunden);
    knoepfe->addWidget(FGefLabel);
    main->addLayout(knoepfe);
    connect(FSuchbutton, &QPushButton::clicked, this, &TFlugsuchform::SuchbuttonClick);
    connect(clear, &QPushButton::clicked, this, &TFlugsuchform::ClearInputs);
    connect(gotoButton, &QPushButton::clicked, this, &TFlugsuchform::SuchgridDblClick);

    FGrid = new QTableWidget(0, 10, this);
    FGrid->setObjectName(QStringLiteral("Suchgrid2"));
    FGrid->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("FlugNr"), QStringLiteral("Von"),
                                      QStringLiteral("Ab"), QStringLiteral("An"), QStringLiteral("Nach"),
                                      QStringLiteral("Muster"), QStringLiteral("KZ"), QStringLiteral("Crew"),
                                      QStringLiteral("Bemerkung")});
    FGrid->verticalHeader()->hide();
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->horizontalHeader()->setStretchLastSection(true);
    // Widths in the designed pixels, scaled with the font.
    const double scale = fontMetrics().height() / 16.0;
    const int widths[10] = {110, 0, 45, 50, 50, 45, 50, 40, 130, 0};
    for (int c = 0; c < 10; ++c)
        if (widths[c] > 0)
            FGrid->setColumnWidth(c, static_cast<int>(widths[c] * (scale < 1 ? 1 : scale)));
    connect(FGrid, &QTableWidget::cellDoubleClicked, this, [this] { SuchgridDblClick(); });
    main->addWidget(FGrid, 1);
    resize(sizeHint().expandedTo(QSize(900, 480)));
    // Sets the button's state for the empty inputs at start.
    Edit1Change();
}

TFlugsuchform::~TFlugsuchform() = default;

TFlugsuchKriterien TFlugsuchform::Kriterien() const
{
    TFlugsuchKriterien k;
    // Input is trimmed and upper-cased again, so pasted text or text with extra spaces searches
    // the same.
    const auto text = [this](int i) { return FEdits[i]->text().trimmed().toUpper(); };
    k.FlugNr = text(0);
    k.Von = text(1);
    k.Nach = text(2);
    k.Volltext = text(3);
    k.Crew = text(4);
    k.KZ = text(5);
    k.Muster = text(6);
    k.DH = FCheckDH->isChecked();
    k.MusterLeer = FCheckMusterleer->isChecked();
    return k;
}

void TFlugsuchform::Edit1Change()
{
    // Suchen is enabled only while at least one criterion is set.
    FSuchbutton->setEnabled(!Kriterien().Leer());
}

void TFlugsuchform::SetGefunden(int aAnzahl)
{
    FGefLabel->setText(QString::number(aAnzahl));
}

void TFlugsuchform::ClearInputs()
{
    for (QLineEdit* e : FEdits)
        e->clear();
    FCheckDH->setChecked(false);
    FCheckMusterleer->setChecked(false);
    SetGefunden(0);
    Edit1Change();
}

void TFlugsuchform::ResetGrid()
{
    FGrid->clearContents();
    FGrid->setRowCount(0);
    FTreffer.clear();
}

void TFlugsuchform::SuchbuttonClick()
{
    const TFlugsuchKriterien k = Kriterien();
    // Empty criteria start no search, however this is called.
    if (k.Leer())
        return;
    // Old rows and hits are removed first, so a failure leaves none behind.
    ResetGrid();
    SetGefunden(0);
    try {
        TWarteCursor warten;
        FGrid->setUpdatesEnabled(false);
        struct TZeigen {
            QTableWidget* Grid;
            // Runs when the try block is left either way, so the grid redraws again even after an
            // exception.
            ~TZeigen() { Grid->setUpdatesEnabled(true); }
        } zeigen{FGrid};
        FTreffer = FlugSuchen(RequireDataPriv(), k, [this](int n) {
            SetGefunden(n);
            // repaint draws the running count at once, without waiting for the event loop, which
            // is busy with the search.
            FGefLabel->repaint();
        });
    } catch (const std::exception& e) {
        // The grid is cleared again because the search may have failed part-way; the cause is then
        // shown.
        ResetGrid();
        SetGefunden(0);
        tarv::UserDialogs().Inform(QString::fromUtf8(e.what()), QStringLiteral("Suchen"), tarv::DialogIcon::Error);
        return;
    }
    if (FTreffer.empty()) {
        tarv::UserDialogs().Inform(QStringLiteral("Keine Übereinstimmung"), QStringLiteral("Suchen"),
                                   tarv::DialogIcon::Information);
        return;
    }
    // The rows are filled after the wait cursor and the update guard are gone; each row's cells
    // follow the header order.
    FGrid->setRowCount(static_cast<int>(FTreffer.size()));
    for (int r = 0; r < static_cast<int>(FTreffer.size()); ++r) {
        const TFlugbuchitem& f = *FTreffer[static_cast<size_t>(r)].Flug;
        const QString zellen[10] = {FormatDateTime(QStringLiteral("dd.mm.yy ddd"), f.Plan()->UTCStartdatum()),
                                    f.FlugNr(),
                                    f.Von(),
                                    FormatDateTime(QStringLiteral("hh:nn"), f.Plan()->UTCStart()),
                                    FormatDateTime(QStringLiteral("hh:nn"), f.Plan()->UTCEnde()),
                                    f.Nach(),
                                    f.Muster,
                                    f.KZ,
                                    FTreffer[static_cast<size_t>(r)].Crew,
                                    f.OnlyBemerkung()};
        for (int c = 0; c < 10; ++c)
            FGrid->setItem(r, c, new QTableWidgetItem(zellen[c]));
    }
    SetGefunden(Gefunden());
}

void TFlugsuchform::SuchgridDblClick()
{
    const int r = FGrid->currentRow();
    // r is -1 when there is no current row, and rows beyond the hit count are refused.
    if (r < 0 || r >= Gefunden())
        return;
    const TFlugbuchitem& flug = *FTreffer[static_cast<size_t>(r)].Flug;
    // The current day is set to the leg's UTC start date before the main window is asked to show
    // the entry.
    GAktuell().SetAktDay(flug.Plan()->UTCStartdatum());
    // The month is shown; the leg found is selected in it.
    if (Mainform)
        Mainform->ZeigeEintrag(flug);
    // accept ends in done, which clears FTreffer, so flug is not used after this.
    accept();
}

void TFlugsuchform::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Every showing starts with empty inputs and a count of 0, with focus on the flight number.
    ClearInputs();
    FEdits[0]->setFocus();
}

void TFlugsuchform::done(int r)
{
    // Any close, accept or reject, frees the hits and the grid rows.
    ResetGrid();
    QDialog::done(r);
}

void ShowFlugsuchform(QWidget* aOwner)
{
    if (!gFlugsuchform)
        gFlugsuchform = new TFlugsuchform(aOwner);
    gFlugsuchform->exec();
}

void FreeFlugsuchform()
{
    // Deleting through the guarded pointer nulls it; nothing happens when no dialog exists.
    delete gFlugsuchform.data();
}
