/*
 * Runs the logbook page: a button bar, an editable grid over TFlugbuchGridModel, a totals bar
 * below it, and a settings panel that slides down from above the page. TFlugbuchViewModel and
 * TFlugbuchEditor are made on first use; the view model's callbacks reload the grid, set the busy
 * cursor and flush the open editor. Typed text reaches the editor only through a queue:
 * setModelData calls QueueCommit, and RunCommits applies the entries from the event loop or before
 * any button action. Rows passed to the model's Cell and to the editor are the view row plus one,
 * so row 0 has no line in the grid.
 */
#include "Flugbuchframe.h"

#include "Bemerkform.h"
#include "CommonSettingsFile.h"
#include "CrewForm.h"
#include "DataCrew.h"
#include "DutyType.h"
#include "FlugbuchEditor.h"
#include "FlugbuchGridModel.h"
#include "Flugbuchitem.h"
#include "GridPanner.h"
#include "LogbookServices.h"
#include "Mainform.h"
#include "MessagesBase.h"
#include "ModelAktuell.h"
#include "ModelCrewlist.h"
#include "ModelProfil.h"
#include "ModelSchicht.h"
#include "MyMessages.h"
#include "NotYetAvailable.h"
#include "RepositoryLayover.h"
#include "Seams.h"
#include "ShowinTimer.h"
#include "ViewModelCrew.h"
#include "ViewModelFlugbuch.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

namespace {
constexpr int PanelEinstellHeight = 65;
constexpr int PanelesHeight = 28;
// Negated, this is the settings panel's design height of 121: it is the panel's least height and,
// at the start, its hidden y.
constexpr int EinstellPanelTop = -121;
// Room at the right of the button bar and of the settings panel for the button
// "Einstellung" (140 wide, 8 from the edge), so that it covers neither.
constexpr int EinstellButtonRoom = 140 + 8 + 6;

// A flown leg: what the flight analysis can take (no layover day, no standby
// at the airport, no other duty).
bool IsFlightLeg(const TFlugbuchitem* E)
{
    // A null entry counts as no leg, so callers may pass GetFlugRow's result without checking it
    // first.
    return E && E->Typ == DutyType::Flug && !E->Layover && !E->StandbyAirport;
}
}  // namespace

// ---- cell painting -------------------------------------------------------------------

TFlugbuchCellDelegate::TFlugbuchCellDelegate(TFlugbuchframe* aFrame) : TAlphaCellPainter(aFrame), FFrame(aFrame) {}

// Picks the editor from the model's EditorKind for the cell: a line edit, a list of blank, DH and
// LVO, or none, which leaves the cell read only. The editor is remembered in FOpenEditor so the
// page can reach its text later.
QWidget* TFlugbuchCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
    Q_UNUSED(option);
    if (!FFrame)
        return nullptr;
    const int row = index.row() + 1;
    QWidget* editor = nullptr;
    switch (FFrame->GridModel()->EditorKind(index.column(), row)) {
        case TFlugbuchGridModel::TEditorKind::Edit:
            editor = new QLineEdit(parent);
            break;
        case TFlugbuchGridModel::TEditorKind::DHList: {
            auto* c = new QComboBox(parent);
            c->addItems({QStringLiteral(" "), QStringLiteral("DH"), QStringLiteral("LVO")});
            editor = c;
            break;
        }
        default:
            return nullptr;
    }
    // Uses the grid's font, so the editor's text matches the cells.
    editor->setFont(FFrame->FlugbuchGrid->font());
    FFrame->FOpenEditor = editor;
    return editor;
}

void TFlugbuchCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (!FFrame)
        return;
    const int row = index.row() + 1;
    // The page's keys come before the view's own handling of the editor.
    editor->removeEventFilter(FFrame);
    editor->installEventFilter(FFrame);
    if (auto* c = qobject_cast<QComboBox*>(editor)) {
        // The list's index comes from the editor's DHIndex, not from the cell text.
        c->setCurrentIndex(FFrame->Editor()->DHIndex(row));
    } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        e->setText(FFrame->GridModel()->Cell(index.column(), row).Text);
        // Unmodified marks text set here rather than typed, which CommitOpenEditor and
        // RefreshOpenEditor rely on; selectAll makes the first key replace it.
        e->setModified(false);
        e->selectAll();
    }
}

void TFlugbuchCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    Q_UNUSED(model);
    if (!FFrame)
        return;
    // The rules may ask questions and open windows: they run after the focus
    // change that closed the editor, never from inside it.
    const int row = index.row() + 1;
    // A list passes its index as well; a line edit passes -1.
    if (auto* c = qobject_cast<QComboBox*>(editor))
        FFrame->QueueCommit(index.column(), row, c->currentText(), c->currentIndex());
    else if (auto* e = qobject_cast<QLineEdit*>(editor))
        FFrame->QueueCommit(index.column(), row, e->text(), -1);
}

// Draws the cell with the base painter in the size given by FontDeltaRole, then draws the marks
// from MarkerRole as small filled polygons within about five pixels of the top-right corner.
void TFlugbuchCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    // A delta of 2 on a 12-point font gives 14; a delta of -8 on 12 would give 4 and is held at 6.
    if (const int delta = index.data(TFlugbuchGridModel::FontDeltaRole).toInt())
        opt.font.setPointSizeF(std::max(6.0, opt.font.pointSizeF() + delta));
    TAlphaCellPainter::paint(painter, opt, index);

    const int marks = index.data(TFlugbuchGridModel::MarkerRole).toInt();
    if (!marks)
        return;
    const int R = option.rect.right();
    const int T = option.rect.top();
    const auto polygon = [painter](const QColor& c, std::initializer_list<QPoint> pts) {
        painter->save();
        painter->setPen(c);
        painter->setBrush(c);
        painter->drawPolygon(QPolygon(QList<QPoint>(pts)));
        painter->restore();
    };
    // The marks are bit flags, so one cell may carry several, drawn over each other in this order.
    if (marks & TFlugbuchGridModel::MarkCheckIn)
        polygon(
            QColor(0x80, 0x80, 0x80),
            {{R - 2, T}, {R, T + 2}, {R - 2, T + 4}, {R - 2, T + 3}, {R - 4, T + 3}, {R - 4, T + 1}, {R - 2, T + 1}});
    if (marks & TFlugbuchGridModel::MarkBuchung)
        polygon(QColor(0xFF, 0x00, 0x00), {{R - 4, T}, {R, T + 4}, {R, T}});
    if (marks & TFlugbuchGridModel::MarkHotel)
        polygon(QColor(0x00, 0x80, 0x00), {{R, T + 2}, {R - 2, T}, {R - 4, T + 2}, {R - 4, T + 5}, {R, T + 5}});
}

// ---- the page --------------------------------------------------------------------------

TFlugbuchframe::TFlugbuchframe(QWidget* parent) : QWidget(parent)
{
    BuildPage();
}

TFlugbuchframe::~TFlugbuchframe()
{
    // The grid goes with the page's children and closes its open editor then:
    // what was typed there is no longer taken, the page is gone.
    FPainter->Detach();
    // The filters come off first, so no event reaches eventFilter while the page is being
    // destroyed.
    if (FOpenEditor)
        FOpenEditor->removeEventFilter(this);
    FlugbuchGrid->viewport()->removeEventFilter(this);
    FlugbuchGrid->removeEventFilter(this);
    // Disconnected so that a currentChanged during the grid's teardown does not run
    // FlugbuchGridSelectCell.
    FlugbuchGrid->selectionModel()->disconnect(this);
    // The commit callback captures this, so it is cleared before the view model is deleted.
    if (FViewModel)
        FViewModel->SetOnCommitEdits(nullptr);
    delete FViewModel;
}

// Builds every widget, then sets the check boxes from the settings and lays out the page;
// FrameResize at the end needs all panels and the timer to exist.
void TFlugbuchframe::BuildPage()
{
    resize(1000, 600);
    FGridModel = new TFlugbuchGridModel(this);

    PanelEinstell = new QWidget(this);
    PanelEinstell->setObjectName(QStringLiteral("PanelEinstell"));
    PanelEinstell->setAutoFillBackground(true);
    auto* top = new QHBoxLayout(PanelEinstell);
    // The right margin keeps the buttons clear of the Einstellung button, which floats over the
    // bar.
    top->setContentsMargins(6, 6, EinstellButtonRoom, 6);
    const auto button = [this, top](const QString& text) {
        auto* b = new QPushButton(text, PanelEinstell);
        // 140 wide where the page has room, down to the caption's width on a
        // small screen.
        b->setFixedHeight(50);
        b->setMaximumWidth(140);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        top->addWidget(b);
        return b;
    };
    EinfuegenButton = button(QStringLiteral("Einfügen"));
    LoeschenButton = button(QStringLiteral("Löschen"));
    SpeicherButton = button(QStringLiteral("Speichern"));
    BemerkButton = button(QStringLiteral("Bemerkung"));
    CrewButton = button(QStringLiteral("Crew"));
    SuchButton = button(QStringLiteral("Suchen"));
    top->addStretch(1);
    SpeicherButton->setEnabled(false);
    // The search opens its window where the program installed one; the other
    // buttons follow the selection.
    for (QPushButton* b : {EinfuegenButton, LoeschenButton, BemerkButton, CrewButton})
        b->setEnabled(false);
    // The service is tested again on click, so a search service removed later does nothing instead
    // of calling an empty function.
    SuchButton->setEnabled(static_cast<bool>(WindowServices().FlugSuchen));
    connect(SuchButton, &QPushButton::clicked, this, [] {
        if (WindowServices().FlugSuchen)
            WindowServices().FlugSuchen();
    });
    // Pending cell commits are applied first, so the last typed values are part of the save.
    connect(SpeicherButton, &QPushButton::clicked, this, [this] {
        RunCommits();
        ViewModel()->Save();
    });
    // Ctrl+S saves the month while the page is shown, the text of a cell still
    // being typed included.
    SpeichernAction = new QAction(QStringLiteral("Speichern"), this);
    SpeichernAction->setObjectName(QStringLiteral("SpeichernAction"));
    SpeichernAction->setShortcut(QKeySequence::Save);
    // WindowShortcut makes Ctrl+S work whenever the window that holds the page is active.
    SpeichernAction->setShortcutContext(Qt::WindowShortcut);
    addAction(SpeichernAction);
    connect(SpeichernAction, &QAction::triggered, this, [this] {
        // commitData makes the view call setModelData, which queues the editor's text; RunCommits
        // applies it, and the save runs only if something changed.
        if (FOpenEditor)
            emit FPainter->commitData(FOpenEditor.data());
        RunCommits();
        if (ViewModel()->Modified())
            ViewModel()->Save();
    });
    connect(EinfuegenButton, &QPushButton::clicked, this, &TFlugbuchframe::EinfuegenButtonClick);
    connect(LoeschenButton, &QPushButton::clicked, this, &TFlugbuchframe::LoeschenButtonClick);
    connect(BemerkButton, &QPushButton::clicked, this, &TFlugbuchframe::BemerkButtonClick);
    connect(CrewButton, &QPushButton::clicked, this, &TFlugbuchframe::CrewButtonClick);

    FlugbuchGrid = new QTableView(this);
    FlugbuchGrid->setObjectName(QStringLiteral("FlugbuchGrid"));
    FlugbuchGrid->setModel(FGridModel);
    FlugbuchGrid->verticalHeader()->hide();
    FlugbuchGrid->verticalHeader()->setDefaultSectionSize(30);
    FlugbuchGrid->verticalHeader()->setMinimumSectionSize(10);
    FlugbuchGrid->horizontalHeader()->setMinimumSectionSize(0);
    FlugbuchGrid->horizontalHeader()->setHighlightSections(false);
    FlugbuchGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FlugbuchGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The selected cell always shows its editor.
    FlugbuchGrid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                                  QAbstractItemView::SelectedClicked | QAbstractItemView::AnyKeyPressed |
                                  QAbstractItemView::EditKeyPressed);
    FlugbuchGrid->setWordWrap(false);
    QFont f(QStringLiteral("Segoe UI"), 12);
    // A wider stand-in font is set smaller, so that the column widths still
    // hold their texts.
    if (!QFontInfo(f).exactMatch())
        f.setPointSizeF(10.5);
    FlugbuchGrid->setFont(f);
    FlugbuchGrid->horizontalHeader()->setFont(f);
    FPainter = new TFlugbuchCellDelegate(this);
    FPainter->Initialize(FlugbuchGrid);
    // The page watches the viewport for mouse and hint events and the grid itself for keys.
    FlugbuchGrid->viewport()->installEventFilter(this);
    FlugbuchGrid->installEventFilter(this);
    // Dragging with the mouse or one finger moves the rows.
    FPanner = new TGridPanner(FlugbuchGrid);
    // Each change of the current cell updates which buttons are enabled.
    connect(FlugbuchGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { FlugbuchGridSelectCell(); });
    // Each reset raises FGeneration, and RunCommits drops queued entries of an older generation.
    connect(FGridModel, &QAbstractItemModel::modelReset, this, [this] { ++FGeneration; });
    // A resized column changes the free width for the last column and the positions of the totals.
    connect(FlugbuchGrid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        FitBemerkungCol();
        PlaceTotalLabels();
    });
    connect(FlugbuchGrid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceTotalLabels(); });
    // After the model recomputes its rows, spans and totals are rebuilt from the new cells.
    connect(FGridModel, &TFlugbuchGridModel::RowsRecomputed, this, [this] {
        ApplySpans();
        ShowTotals();
    });

    Paneles1 = new QWidget(this);
    Paneles1->setAutoFillBackground(true);
    const auto total = [this](const QString& text) {
        auto* l = new QLabel(text, Paneles1);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return l;
    };
    gesFlugZLabel = total(QStringLiteral("00:00"));
    gesIstBZWLabel = total(QStringLiteral("0,0"));
    ges68BZWLabel = total(QStringLiteral("0,0"));
    gesLSWLabel = total(QStringLiteral("0,0"));
    // The LSW total starts hidden; ApplyColumns shows it when the setting asks for it.
    gesLSWLabel->hide();
    GesLandLabel = total(QStringLiteral("0"));
    gesPICLabel = total(QStringLiteral("0"));
    ZeitbasisLabel = new QLabel(TFlugbuchGridModel::TimeBaseText(), Paneles1);
    ZeitbasisLabel->setObjectName(QStringLiteral("ZeitbasisLabel"));
    ZeitbasisLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    EinstellPanel = new QWidget(this);
    EinstellPanel->setObjectName(QStringLiteral("EinstellPanel"));
    EinstellPanel->setAutoFillBackground(true);
    // Placed above the page's top edge (y = -121), so it is out of sight until the timer slides it
    // down.
    EinstellPanel->setGeometry(0, EinstellPanelTop, 905, 121);
    auto* ep = new QBoxLayout(QBoxLayout::LeftToRight, EinstellPanel);
    FEinstellLayout = ep;
    ep->setContentsMargins(9, 6, EinstellButtonRoom, 6);
    auto* farben = new QGroupBox(QStringLiteral("Farbcodierung"), EinstellPanel);
    auto* anzeige = new QGroupBox(QStringLiteral("Anzeige"), EinstellPanel);
    ep->addWidget(farben);
    ep->addWidget(anzeige, 1);
    auto* fl = new QGridLayout(farben);
    auto* al = new QGridLayout(anzeige);
    const auto check = [](const QString& text, QGroupBox* g, QGridLayout* l, int row, int col) {
        auto* c = new QCheckBox(text, g);
        l->addWidget(c, row, col);
        return c;
    };
    CheckDEPDelay = check(QStringLiteral("DEP Delay"), farben, fl, 0, 0);
    CheckARRDelay = check(QStringLiteral("ARR Delay"), farben, fl, 1, 0);
    CheckNightstop = check(QStringLiteral("Nightstop"), farben, fl, 0, 1);
    CheckBZW = check(QStringLiteral("BZW/BZW68 besser<->schlechter"), farben, fl, 1, 1);
    CheckBemerk = check(QStringLiteral("Bemerkung"), anzeige, al, 0, 0);
    CheckCrew = check(QStringLiteral("Crew"), anzeige, al, 1, 0);
    CheckBZW68 = check(QStringLiteral("BZW68"), anzeige, al, 2, 0);
    CheckPIC = check(QStringLiteral("PIC"), anzeige, al, 0, 1);
    CheckLSW = check(QStringLiteral("LSW"), anzeige, al, 1, 1);
    CheckMuster = check(QStringLiteral("Muster"), anzeige, al, 2, 1);
    CheckBuchung = check(QStringLiteral("Hinweis Buchung"), anzeige, al, 0, 2);
    CheckHotel = check(QStringLiteral("Hinweis Hotel"), anzeige, al, 1, 2);
    CheckBZWOff = check(QStringLiteral("BZW"), anzeige, al, 2, 2);
    // Any box writes all the settings through CheckNightstopClick; FChecksQuiet suspends this
    // while SetChecksFromSettings sets the boxes.
    for (QCheckBox* c : Checks())
        connect(c, &QCheckBox::toggled, this, [this] {
            if (!FChecksQuiet)
                CheckNightstopClick();
        });

    // The two groups side by side where the page is wide enough for them, on a
    // small screen one above the other. The page is never narrower than the
    // button bar or the stacked groups need.
    FEinstellBreite = EinstellPanel->minimumSizeHint().width();
    // The stacked direction is set only to measure the page's least width; it is switched back at
    // once, and FrameResize later picks the direction from the width.
    ep->setDirection(QBoxLayout::TopToBottom);
    setMinimumWidth(std::max(PanelEinstell->minimumSizeHint().width(), EinstellPanel->minimumSizeHint().width()));
    ep->setDirection(QBoxLayout::LeftToRight);
    // The hidden position follows the panel's real height, which can exceed 121 in a larger font.
    const int panelHeight = EinstellPanelHeight();
    EinstellPanel->setGeometry(0, -panelHeight, EinstellPanel->width(), panelHeight);

    EinstellButton = new QPushButton(QStringLiteral("Einstellung"), this);
    EinstellButton->setObjectName(QStringLiteral("EinstellButton"));
    EinstellButton->setFixedSize(140, 50);
    connect(EinstellButton, &QPushButton::clicked, this, &TFlugbuchframe::EinstellbuttonClick);

    ShowinTimer1 = new TShowinTimer(this);
    ShowinTimer1->SetWindow(EinstellPanel);
    ShowinTimer1->SetDirection(dtopdown);
    ShowinTimer1->SetStopUp(-panelHeight);
    ShowinTimer1->SetStopDown(0);
    ShowinTimer1->SetFirstInterval(10);
    ShowinTimer1->SetInterval(10);
    // Each timer step places the Einstellung button again relative to the panel's lower edge.
    ShowinTimer1->OnTimer = [this](QObject*) { ShowinTimer1Timer(); };

    SetChecksFromSettings();
    FrameResize();
}

std::array<QCheckBox*, 13> TFlugbuchframe::Checks() const
{
    // This order is not the order of the settings; callers only loop over all 13 boxes.
    return {CheckNightstop, CheckDEPDelay, CheckARRDelay, CheckBZW,    CheckBemerk,  CheckCrew, CheckBZW68,
            CheckLSW,       CheckBZWOff,   CheckPIC,      CheckMuster, CheckBuchung, CheckHotel};
}

void TFlugbuchframe::SetChecksFromSettings()
{
    using namespace Settings;
    // Without this, the first toggled box would write every setting from boxes not yet updated,
    // overwriting values still to be read below.
    FChecksQuiet = true;
    CheckNightstop->setChecked(Flugbuch::Nightstop);
    CheckDEPDelay->setChecked(Flugbuch::DEPDelay);
    CheckARRDelay->setChecked(Flugbuch::ARRDelay);
    CheckBZW->setChecked(Flugbuch::BZW);
    CheckBemerk->setChecked(Anzeige::Bemerkung);
    CheckCrew->setChecked(Anzeige::Crew);
    CheckBZW68->setChecked(Anzeige::BZW68);
    CheckLSW->setChecked(Anzeige::LSW);
    CheckBZWOff->setChecked(Anzeige::BZW);
    CheckPIC->setChecked(Anzeige::PIC);
    CheckMuster->setChecked(Anzeige::Muster);
    CheckBuchung->setChecked(Anzeige::Buchung);
    CheckHotel->setChecked(Anzeige::Hotel);
    FChecksQuiet = false;
}

// Made on first use and deleted in the destructor. The bindings copy AktDay into this page's
// property and Modified into the save button's enabled state. A rebuild reloads the grid, a save
// sets the busy cursor that the reload clears, and a commit request flushes the open editor.
TFlugbuchViewModel* TFlugbuchframe::ViewModel()
{
    if (!FViewModel) {
        FViewModel = new TFlugbuchViewModel();
        FViewModel->BindProperty(QStringLiteral("AktDay"), this, QStringLiteral("AktDay"));
        FViewModel->BindProperty(QStringLiteral("Modified"), SpeicherButton, QStringLiteral("enabled"));
        FViewModel->SetOnRebuild([this](TDateTime) { Flugbucheinlesen(); });
        FViewModel->SetOnSave([] { QApplication::setOverrideCursor(Qt::WaitCursor); });
        FViewModel->SetOnCommitEdits([this] { CommitOpenEditor(); });
    }
    return FViewModel;
}

TFlugbuchEditor* TFlugbuchframe::Editor()
{
    // Made on first use with the grid model and the view model, and it creates the view model if
    // that does not exist yet.
    if (!FEditor)
        FEditor = std::make_unique<TFlugbuchEditor>(FGridModel, ViewModel());
    return FEditor.get();
}

void TFlugbuchframe::Flugbucheinlesen()
{
    const TSkinColors s = SkinColors();
    FGridModel->SetColors({s.GlobalFont, s.Global, s.ActiveEditFont, s.ActiveEdit});
    // The busy cursor of a save ends with the reload that follows it.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    // The boxes follow the settings again in case they changed elsewhere; this is quiet, so
    // nothing is written back.
    SetChecksFromSettings();
    TFlugbuchViewModel* vm = ViewModel();
    FAktday = vm->AktDay();
    FGridModel->Flugbucheinlesen(vm->FlugList(), GAktuell().firstday(), FAktday, tarv::Today());
    ApplyColumns();
    // Sets a current cell before scrolling; FocusDate may then move it to today's row.
    FlugbuchGrid->setCurrentIndex(FGridModel->index(1, 8));
    // The current month opens at today, every other one at its first day (the
    // scroll position of the month before does not carry over).
    FlugbuchGrid->doItemsLayout();
    if (GAktuell().IsSameMonth(tarv::Today()))
        FocusDate(tarv::Today());
    else
        FlugbuchGrid->scrollToTop();
    FEingelesen = true;
    QApplication::processEvents();
}

void TFlugbuchframe::SetAktDay(TDateTime D)
{
    // Within the same month only the focus moves; a date in another month reads the grid again,
    // which scrolls by the rule in Flugbucheinlesen.
    if (TAktuell::IsSameMonth(D, FAktday)) {
        FAktday = D;
        FocusDate(D);
    } else {
        FAktday = D;
        Flugbucheinlesen();
    }
}

void TFlugbuchframe::FocusDate(TDateTime D)
{
    const int r = FGridModel->FocusRow(D);
    // FocusRow returns a Cell row; 0 or less means the date has no line, and nothing moves.
    if (r <= 0)
        return;
    // r - 1 turns the Cell row back into a view row, in column 0.
    const QModelIndex idx = FGridModel->index(r - 1, 0);
    FlugbuchGrid->scrollTo(idx, QAbstractItemView::PositionAtTop);
    FlugbuchGrid->setCurrentIndex(idx);
}

// These setChecked calls are not quiet: any box that changes writes every box back to the settings
// through CheckNightstopClick.
void TFlugbuchframe::FrameEnter()
{
    SpeicherButton->setEnabled(ViewModel()->Modified());
    CheckBemerk->setChecked(Settings::Anzeige::Bemerkung);
    CheckCrew->setChecked(Settings::Anzeige::Crew);
    CheckBZW68->setChecked(Settings::Anzeige::BZW68);
}

void TFlugbuchframe::EinstellbuttonClick()
{
    // Starts the panel's timer; each step runs ShowinTimer1Timer.
    ShowinTimer1->SetEnabled(true);
}

void TFlugbuchframe::ShowinTimer1Timer()
{
    // Keeps the button 8 pixels above the panel's lower edge while that edge is low enough, and at
    // the top otherwise. With the panel 121 high at y = 0, b is 121 and the 50-high button goes to
    // y = 63; with the panel hidden at -121, b is 0 and the button stays at 0.
    const int b = EinstellPanel->y() + EinstellPanel->height();
    const int h = EinstellButton->height();
    if (b > h + 8)
        EinstellButton->move(EinstellButton->x(), b - h - 8);
    else
        EinstellButton->move(EinstellButton->x(), 0);
}

// Writes every box to the settings, whichever box was toggled, then has the model recompute and
// the columns follow.
void TFlugbuchframe::CheckNightstopClick()
{
    using namespace Settings;
    Flugbuch::Nightstop = CheckNightstop->isChecked();
    Flugbuch::DEPDelay = CheckDEPDelay->isChecked();
    Flugbuch::ARRDelay = CheckARRDelay->isChecked();
    Flugbuch::BZW = CheckBZW->isChecked();
    Anzeige::Bemerkung = CheckBemerk->isChecked();
    Anzeige::Crew = CheckCrew->isChecked();
    Anzeige::BZW68 = CheckBZW68->isChecked();
    Anzeige::PIC = CheckPIC->isChecked();
    Anzeige::LSW = CheckLSW->isChecked();
    Anzeige::Muster = CheckMuster->isChecked();
    Anzeige::Buchung = CheckBuchung->isChecked();
    Anzeige::Hotel = CheckHotel->isChecked();
    Anzeige::BZW = CheckBZWOff->isChecked();
    FGridModel->SettingsChanged();
    ApplyColumns();
}

// ---- layout ----------------------------------------------------------------------------

void TFlugbuchframe::ApplyColumns()
{
    QHeaderView* h = FlugbuchGrid->horizontalHeader();
    // Header signals are blocked, so sectionResized does not run FitBemerkungCol and
    // PlaceTotalLabels once per column; both run at the end instead.
    const QSignalBlocker block(h);
    for (int c = 0; c < TFlugbuchGridModel::ColCount; ++c) {
        const int w = FGridModel->ColWidth(c);
        // A model width of 0 hides the column; a negative width leaves the column shown with its
        // old width.
        FlugbuchGrid->setColumnHidden(c, w == 0);
        if (w <= 0)
            continue;
        // The last column takes the model width unscaled; FitBemerkungCol then sizes it to the
        // room that is left.
        if (c == TFlugbuchGridModel::ColCount - 1) {
            FlugbuchGrid->setColumnWidth(c, w);
            continue;
        }
        // Never narrower than the column's title in the font at hand.
        const QString title = FGridModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // Adds 8 pixels around the title: a title 40 pixels wide beside a model width that
        // SkinScale makes 30 gives 48.
        const int titleWidth = h->fontMetrics().horizontalAdvance(title) + 8;
        FlugbuchGrid->setColumnWidth(c, std::max(SkinScale(w), titleWidth));
    }
    ApplySpans();
    FitBemerkungCol();
    gesLSWLabel->setVisible(Settings::Anzeige::LSW);
    gesIstBZWLabel->setVisible(Settings::Anzeige::BZW);
    ges68BZWLabel->setVisible(Settings::Anzeige::BZW68);
    gesPICLabel->setVisible(Settings::Anzeige::PIC);
    ShowTotals();
}

void TFlugbuchframe::ApplySpans()
{
    // Spans are rebuilt from the cells, and a span that would reach past the last column is cut:
    // with ColCount 20, span 5 at column 18 becomes 2.
    FlugbuchGrid->clearSpans();
    // Starts at Cell row 1, the first row that has a line in the view.
    for (int r = 1; r < FGridModel->RowCount(); ++r)
        for (int c = 0; c < TFlugbuchGridModel::ColCount; ++c) {
            const int span = FGridModel->Cell(c, r).Span;
            if (span > 1)
                FlugbuchGrid->setSpan(r - 1, c, 1, std::min(span, TFlugbuchGridModel::ColCount - c));
        }
}

void TFlugbuchframe::ShowTotals()
{
    gesLSWLabel->setText(FGridModel->gesLSWText());
    gesIstBZWLabel->setText(FGridModel->gesIstBZWText());
    ges68BZWLabel->setText(FGridModel->ges68BZWText());
    gesFlugZLabel->setText(FGridModel->gesFlugZText());
    GesLandLabel->setText(FGridModel->GesLandText());
    gesPICLabel->setText(FGridModel->gesPICText());
    // Placed after the texts change, because the time base's position depends on the labels'
    // widths.
    PlaceTotalLabels();
}

void TFlugbuchframe::PlaceTotalLabels()
{
    QHeaderView* h = FlugbuchGrid->horizontalHeader();
    // x0 turns viewport positions into Paneles1 coordinates; sectionViewportPosition already
    // includes horizontal scrolling, so the totals follow the scroll bar.
    const int x0 = FlugbuchGrid->x() + FlugbuchGrid->frameWidth() - Paneles1->x();
    const auto place = [&](QLabel* l, int col) {
        // The width is at least 1, so a column of size 0 still gives a valid geometry.
        l->setGeometry(x0 + h->sectionViewportPosition(col) + 4, 0, std::max(h->sectionSize(col), 1), PanelesHeight);
    };
    place(gesLSWLabel, 13);
    place(gesFlugZLabel, 11);
    place(gesIstBZWLabel, 14);
    place(ges68BZWLabel, 15);
    place(GesLandLabel, 10);
    place(gesPICLabel, 16);
    // The time base stands at the right end, behind the totals' texts when the
    // page is narrow.
    int right = 0;
    // Hidden totals do not push the time base. It goes to whichever is further right: the end of
    // the visible totals plus 8, or the panel's right edge minus its own width and 8.
    for (QLabel* l : {gesLSWLabel, gesFlugZLabel, gesIstBZWLabel, ges68BZWLabel, GesLandLabel, gesPICLabel})
        if (!l->isHidden())
            right = std::max(right, l->x() + l->sizeHint().width() + 8);
    const int w = ZeitbasisLabel->sizeHint().width();
    ZeitbasisLabel->setGeometry(std::max(right, Paneles1->width() - w - 8), 0, w, PanelesHeight);
}

void TFlugbuchframe::FitBemerkungCol()
{
    // Gives the last column the viewport width that the visible columns leave, at least 40: a
    // viewport of 1000 with 900 used gives 100, and with 980 used it gives 40.
    constexpr int last = TFlugbuchGridModel::ColCount - 1;
    QHeaderView* h = FlugbuchGrid->horizontalHeader();
    // With the setting off, the column is hidden and keeps its old width.
    if (!Settings::Anzeige::Bemerkung) {
        FlugbuchGrid->setColumnHidden(last, true);
        return;
    }
    int sum = 0;
    for (int c = 0; c < last; ++c)
        if (!FlugbuchGrid->isColumnHidden(c))
            sum += h->sectionSize(c);
    const int frei = FlugbuchGrid->viewport()->width() - sum;
    // Only a visible column is sized, and only when its width changes; the signals are blocked so
    // its own sectionResized does not call this again.
    if (!FlugbuchGrid->isColumnHidden(last) && frei != h->sectionSize(last)) {
        const QSignalBlocker block(h);
        FlugbuchGrid->setColumnWidth(last, std::max(frei, 40));
    }
}

void TFlugbuchframe::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Repeated on show, with the viewport's width at that time.
    FitBemerkungCol();
    PlaceTotalLabels();
}

void TFlugbuchframe::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    FrameResize();
}

int TFlugbuchframe::EinstellPanelHeight() const
{
    // As high as its boxes need in the font at hand, at least the design height.
    return std::max(-EinstellPanelTop, EinstellPanel->minimumSizeHint().height());
}

void TFlugbuchframe::FrameResize()
{
    // The groups stack when the page is narrower than the side-by-side width measured in
    // BuildPage; a change of direction also changes the panel's height and its hidden stop.
    const QBoxLayout::Direction richtung =
        width() >= FEinstellBreite ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (FEinstellLayout->direction() != richtung) {
        FEinstellLayout->setDirection(richtung);
        EinstellPanel->resize(EinstellPanel->width(), EinstellPanelHeight());
        ShowinTimer1->SetStopUp(-EinstellPanel->height());
    }
    // The bars and the grid are placed by hand: the button bar 65 high at the top, the totals bar
    // 28 high at the bottom, and the grid between them.
    PanelEinstell->setGeometry(0, 0, width(), PanelEinstellHeight);
    Paneles1->setGeometry(0, height() - PanelesHeight, width(), PanelesHeight);
    FlugbuchGrid->setGeometry(0, PanelEinstellHeight, width(), height() - PanelesHeight - PanelEinstellHeight);
    EinstellPanel->resize(width(), EinstellPanel->height());
    // The Einstellung button keeps 8 pixels from the right edge; its y is left to the slide.
    EinstellButton->move(width() - EinstellButton->width() - 8, EinstellButton->y());
    ShowinTimer1->ResetStopValues();
    // Places the button again for the panel's current position.
    ShowinTimer1Timer();
    // Raised so that the panel and its button stay above the grid and the button bar.
    EinstellPanel->raise();
    EinstellButton->raise();
    FitBemerkungCol();
    PlaceTotalLabels();
}

// ---- cell hints --------------------------------------------------------------------------

bool TFlugbuchframe::eventFilter(QObject* watched, QEvent* e)
{
    // Only for the open list editor: its arrow, page and wheel events go to the grid instead of
    // the list.
    if (watched == FOpenEditor && qobject_cast<QComboBox*>(watched) && ListKeyOrWheel(e))
        return true;
    // Keys of the grid and of the open editor share one handler for Insert, Return and typing on
    // day lines; a key handled there is used up.
    if (e->type() == QEvent::KeyPress && (watched == FlugbuchGrid || watched == FOpenEditor)) {
        if (EditorKey(static_cast<QKeyEvent*>(e)))
            return true;
    }
    // Mouse presses and releases are only watched, never used up, so the grid still gets them.
    if (watched == FlugbuchGrid->viewport() && e->type() == QEvent::MouseButtonPress)
        GridMousePress(static_cast<QMouseEvent*>(e));
    if (watched == FlugbuchGrid->viewport() && e->type() == QEvent::MouseButtonRelease)
        GridMouseRelease(static_cast<QMouseEvent*>(e));
    // The platform's tool tip is not used: the hint is sent as a message, and an empty message
    // clears it on Leave or over a cell without a hint. Only ToolTip is used up; Leave passes on.
    if (watched == FlugbuchGrid->viewport() && (e->type() == QEvent::ToolTip || e->type() == QEvent::Leave)) {
        QString hint;
        if (e->type() == QEvent::ToolTip) {
            const QModelIndex idx = FlugbuchGrid->indexAt(static_cast<QHelpEvent*>(e)->pos());
            if (idx.isValid())
                hint = FGridModel->HintText(idx.column(), idx.row() + 1);
        }
        if (hint.isEmpty())
            MessageManager().SendMessage(nullptr, new THintMessage(nullptr, QString()));
        else
            MessageManager().SendMessage(nullptr, new THintMessage(FlugbuchGrid, hint));
        return e->type() == QEvent::ToolTip;
    }
    return QWidget::eventFilter(watched, e);
}

// ---- editing -----------------------------------------------------------------------------

int TFlugbuchframe::SelectedRow() const
{
    const QModelIndex idx = FlugbuchGrid->currentIndex();
    // 0 when no cell is current; otherwise the Cell row.
    return idx.isValid() ? idx.row() + 1 : 0;
}

void TFlugbuchframe::SelectCell(int aCol, int aRow)
{
    // Cell rows out of range, 0 included, are ignored.
    if (aRow <= 0 || aRow >= FGridModel->RowCount())
        return;
    const QModelIndex idx = FGridModel->index(aRow - 1, aCol);
    FlugbuchGrid->setCurrentIndex(idx);
    FlugbuchGrid->scrollTo(idx);
}

void TFlugbuchframe::FlugbuchGridSelectCell()
{
    // Löschen needs a flight in the row, Einfügen a row with a reference date, and Crew and
    // Bemerkung whatever the editor decides.
    const int R = SelectedRow();
    TFlugbuchEditor* ed = Editor();
    CrewButton->setEnabled(ed->CrewEnabled(R));
    BemerkButton->setEnabled(ed->BemerkEnabled(R));
    LoeschenButton->setEnabled(FGridModel->GetFlugRow(R) != nullptr);
    EinfuegenButton->setEnabled(R > 0 && FGridModel->GetRefDatum(R) > 0);
}

void TFlugbuchframe::QueueCommit(int aCol, int aRow, const QString& aText, int aIndex)
{
    // Each entry records the model generation, so text typed before a reload is dropped rather
    // than written into another row.
    FCommits.append({aCol, aRow, aText, aIndex, FGeneration});
    // One timer serves any number of entries, and entries added during a run are taken by the
    // running loop.
    if (FCommitQueued || FCommitting)
        return;
    FCommitQueued = true;
    QTimer::singleShot(0, this, [this] { RunCommits(); });
}

void TFlugbuchframe::RunCommits()
{
    // Cleared at once: after a direct call empties the queue, the timer that was still pending
    // finds nothing to do.
    FCommitQueued = false;
    // A question of a commit lets the event loop run: a second editor closed
    // meanwhile waits here until the first is done.
    if (FCommitting)
        return;
    FCommitting = true;
    while (!FCommits.isEmpty()) {
        const TCommit c = FCommits.takeFirst();
        if (c.Generation != FGeneration)
            continue;
        // A failing entry is reported, and the remaining entries still run.
        try {
            Editor()->EditorDataToGrid(c.Col, c.Row, c.Text, c.Index);
        } catch (const std::exception& ex) {
            tarv::UserDialogs().Inform(QString::fromUtf8(ex.what()), QStringLiteral("Flugbuch"),
                                       tarv::DialogIcon::Error);
        }
    }
    FCommitting = false;
    // Afterwards, the open editor and the buttons are brought up to date with what the commits
    // changed.
    RefreshOpenEditor();
    FlugbuchGridSelectCell();
}

void TFlugbuchframe::CommitOpenEditor()
{
    // Called through the view model before it needs the data: queues the text of a still-open
    // editor, runs the queue now, then shows the cell's result in the editor.
    QWidget* editor = FOpenEditor.data();
    const QModelIndex idx = FlugbuchGrid->currentIndex();
    // A closed editor is hidden until it is deleted; its text is queued already.
    if (editor && !editor->isHidden() && idx.isValid() && FGridModel->RowCount() > idx.row() + 1) {
        if (auto* c = qobject_cast<QComboBox*>(editor))
            QueueCommit(idx.column(), idx.row() + 1, c->currentText(), c->currentIndex());
        else if (auto* e = qobject_cast<QLineEdit*>(editor); e && e->isModified())
            QueueCommit(idx.column(), idx.row() + 1, e->text(), -1);
    }
    RunCommits();
    // The editor now shows what its cell holds: the completed text, or the old
    // one when the text was refused.
    if (auto* e = qobject_cast<QLineEdit*>(FOpenEditor.data());
        e && idx.isValid() && idx == FlugbuchGrid->currentIndex()) {
        e->setText(FGridModel->Cell(idx.column(), idx.row() + 1).Text);
        e->setModified(false);
    }
}

void TFlugbuchframe::RefreshOpenEditor()
{
    // The completion may have filled cells of the row whose editor is open: an
    // editor the user has not typed into shows the new text.
    auto* e = qobject_cast<QLineEdit*>(FOpenEditor.data());
    const QModelIndex idx = FlugbuchGrid->currentIndex();
    // An editor with typed text is left alone, so the user's typing is never overwritten.
    if (!e || !idx.isValid() || e->isModified())
        return;
    const QString t = FGridModel->Cell(idx.column(), idx.row() + 1).Text;
    if (e->text() != t) {
        e->setText(t);
        e->setModified(false);
        e->selectAll();
    }
}

bool TFlugbuchframe::ListKeyOrWheel(QEvent* e)
{
    // The list of column 0 changes only when it is opened (Alt+Down, F4, Space
    // or the mouse): the arrow and page keys move between the rows as in every
    // other column, and the wheel scrolls the grid.
    if (e->type() == QEvent::Wheel) {
        QCoreApplication::sendEvent(FlugbuchGrid->viewport(), e);
        return true;
    }
    if (e->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // With Alt the key stays with the list, so Alt+Down still opens it.
    if (k->modifiers() & Qt::AltModifier)
        return false;
    switch (k->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            // A copy goes to the grid, which moves the current cell as it does in any other
            // column.
            QKeyEvent weiter(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), k->count());
            QCoreApplication::sendEvent(FlugbuchGrid, &weiter);
            return true;
        }
        // Home and End are used up, so the list keeps its choice.
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return false;
    }
}

bool TFlugbuchframe::EditorKey(QKeyEvent* e)
{
    // Used up here: printable text on a day line, Insert (which adds a flight only with Ctrl), and
    // Return when the editor names a target cell. Return without a target passes on to the grid.
    if (TagesZeileGetippt(e))
        return true;
    if (e->key() == Qt::Key_Insert) {
        if (e->modifiers() & Qt::ControlModifier)
            EinfuegenButtonClick();
        return true;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        const QModelIndex idx = FlugbuchGrid->currentIndex();
        if (!idx.isValid())
            return false;
        int col = 0, row = 0;
        if (!Editor()->EnterZiel(idx.column(), idx.row() + 1, col, row))
            return false;
        // Closing the editor hands its text over; the next cell opens its own.
        FlugbuchGrid->setFocus();
        SelectCell(col, row);
        return true;
    }
    return false;
}

bool TFlugbuchframe::TagesZeileGetippt(QKeyEvent* e)
{
    // Typed on a day line (no editor there): the text begins a new flight of
    // that day, in the column typed in where the flight has one, else in its
    // flight number.
    if (FOpenEditor && !FOpenEditor->isHidden())
        return false;
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = e->text();
    // Only printable text that is not just spaces starts a flight.
    if (text.isEmpty() || !text.at(0).isPrint() || text.trimmed().isEmpty())
        return false;
    const QModelIndex idx = FlugbuchGrid->currentIndex();
    if (!idx.isValid())
        return false;
    const int R = idx.row() + 1;
    if (!FGridModel->IsDayRow(R) || FGridModel->GetRefDatum(R) <= 0)
        return false;
    // Pending commits go first, so the insert works on current rows.
    RunCommits();
    const int neu = Editor()->EinfuegenFlug(R);
    // No new flight row: the key passes on as usual.
    if (neu == R || FGridModel->GetFlugRow(neu) == nullptr)
        return false;
    // Column 1 is used when the typed column has no line editor in the new row.
    const int C = FGridModel->EditorKind(idx.column(), neu) == TFlugbuchGridModel::TEditorKind::Edit ? idx.column() : 1;
    ApplySpans();
    FlugbuchGrid->setFocus();
    SelectCell(C, neu);
    // The editor that SelectCell opened takes the typed text, marked as modified so that it is
    // committed even if nothing more is typed.
    if (auto* ed = qobject_cast<QLineEdit*>(FOpenEditor.data())) {
        ed->setText(text);
        ed->setModified(true);
        ed->setFocus();
    }
    return true;
}

void TFlugbuchframe::FillGridMenu(QMenu& aMenu, int C, int R)
{
    // The menu belongs to the airport columns; the items for the flight only
    // on a row that holds one.
    if (C != 2 && C != 5)
        return;
    aMenu.setToolTipsVisible(true);
    const QString airportKurz = FGridModel->Cell(C, R).Text.trimmed();
    TFlugbuchitem* E = FGridModel->GetFlugRow(R);
    // Airportinfo needs an airport text, a main form and an airport page; it opens from the event
    // loop on the main form.
    if (!airportKurz.isEmpty() && Mainform && WindowServices().AirportPage)
        connect(aMenu.addAction(QStringLiteral("Airportinfo")), &QAction::triggered, this, [airportKurz] {
            QTimer::singleShot(0, Mainform, [airportKurz] { Mainform->ShowAirport(airportKurz); });
        });
    // Layoverinfo appears when a layover exists for the airport; without the layover service it is
    // marked as not yet available instead of being left out.
    if (!airportKurz.isEmpty() && RepositoryLayover && IsLHorLCAG() && RepositoryLayover->ExistsLayover(airportKurz)) {
        QAction* layover = aMenu.addAction(QStringLiteral("Layoverinfo"));
        if (WindowServices().Layover)
            connect(layover, &QAction::triggered, this, [this, airportKurz] {
                QTimer::singleShot(0, this, [airportKurz] {
                    MessageManager().SendMessage(nullptr, new TLayoverMessage(ly_Show, airportKurz));
                });
            });
        else
            MarkNotYetAvailable(layover);
    }
    // The windows open after the menu has closed.
    if (E && !E->AC.isEmpty())
        connect(aMenu.addAction(QStringLiteral("Crewliste")), &QAction::triggered, this, [this, C, R] {
            QTimer::singleShot(0, this, [this, C, R] {
                SelectCell(C, R);
                CrewButtonClick();
            });
        });
    // Flug Analyse appears only for a flown leg and only when the service is there.
    if (IsFlightLeg(E) && WindowServices().FlugAnalyseVon)
        connect(aMenu.addAction(QStringLiteral("Flug Analyse")), &QAction::triggered, this, [this, C, R] {
            QTimer::singleShot(0, this, [this, C, R] {
                SelectCell(C, R);
                FlugAnalyseClick(R);
            });
        });
}

void TFlugbuchframe::GridMousePress(QMouseEvent* e)
{
    // Right button: a context menu, shown only when it has entries. Left button on column 18 or 19
    // of a flight row: the cell is remembered, and the dialog waits for the release.
    const QModelIndex idx = FlugbuchGrid->indexAt(e->position().toPoint());
    if (!idx.isValid())
        return;
    const int R = idx.row() + 1;
    const int C = idx.column();
    if (e->button() == Qt::RightButton) {
        QMenu menu(this);
        FillGridMenu(menu, C, R);
        if (menu.isEmpty())
            return;
        // The clicked cell becomes current before the menu shows.
        SelectCell(C, R);
        menu.exec(e->globalPosition().toPoint());
        return;
    }
    // Any other press cancels a pending click.
    FKlickSpalte = -1;
    if (e->button() != Qt::LeftButton || !FGridModel->GetFlugRow(R) || (C != 18 && C != 19))
        return;
    // A drag that begins here moves the rows: the dialog waits for the release.
    FKlickSpalte = C;
    FKlickZeile = R;
    FKlickPos = e->position().toPoint();
}

void TFlugbuchframe::GridMouseRelease(QMouseEvent* e)
{
    // Opens the crew dialog (column 18) or the remark dialog (column 19) only for a plain click:
    // release in the same cell, moved less than the drag distance, no panning, and the row still a
    // flight.
    const int C = FKlickSpalte;
    const int R = FKlickZeile;
    // Reset first, so one press gives at most one dialog.
    FKlickSpalte = -1;
    if (C < 0 || e->button() != Qt::LeftButton || FPanner->Moved())
        return;
    const QPoint pos = e->position().toPoint();
    const QModelIndex idx = FlugbuchGrid->indexAt(pos);
    if ((pos - FKlickPos).manhattanLength() >= QApplication::startDragDistance() || !idx.isValid() ||
        idx.column() != C || idx.row() + 1 != R || !FGridModel->GetFlugRow(R))
        return;
    // The dialog opens from the event loop after the grid has finished the release, and the
    // button's state is checked at that moment.
    if (C == 18)
        QTimer::singleShot(0, this, [this, R] {
            SelectCell(18, R);
            if (CrewButton->isEnabled())
                CrewButtonClick();
        });
    else
        QTimer::singleShot(0, this, [this, R] {
            SelectCell(19, R);
            if (BemerkButton->isEnabled())
                BemerkButtonClick();
        });
}

void TFlugbuchframe::EinfuegenButtonClick()
{
    // Pending edits are applied before the rows shift under them.
    RunCommits();
    const int R = SelectedRow();
    if (R <= 0 || FGridModel->GetRefDatum(R) <= 0)
        return;
    Editor()->EinfuegenFlug(R);
    // Spans are rebuilt, because the insert shifts rows.
    ApplySpans();
    FlugbuchGrid->setFocus();
    // The new flight is placed below the day's entries; the cursor goes back to
    // the row it was on, in the flight number column.
    SelectCell(1, R);
}

void TFlugbuchframe::LoeschenButtonClick()
{
    RunCommits();
    const int R = SelectedRow();
    if (!FGridModel->GetFlugRow(R))
        return;
    FlugbuchGrid->setFocus();
    if (Editor()->LoeschenFlug(R)) {
        ApplySpans();
        // Selection goes to column 1 of the same row, or to the last row when the deleted row was
        // the last one.
        SelectCell(1, std::min(R, FGridModel->RowCount() - 1));
    }
}

TBemerkForm* TFlugbuchframe::BemerkForm()
{
    // Made once, with the window as parent, and reused.
    if (!FBemerkForm)
        FBemerkForm = new TBemerkForm(window());
    return FBemerkForm;
}

void TFlugbuchframe::BemerkButtonClick()
{
    RunCommits();
    const int R = SelectedRow();
    TFlugbuchitem* E = FGridModel->GetFlugRow(R);
    if (!E)
        return;
    TBemerkForm* f = BemerkForm();
    f->SetData(E);
    // The remark is stored only when the row still holds the same entry after the modal dialog,
    // which runs the event loop.
    if (f->exec() == QDialog::Accepted && FGridModel->GetFlugRow(R) == E)
        Editor()->SetBemerkung(R, f->GetData());
}

void TFlugbuchframe::FlugAnalyseClick(int R)
{
    RunCommits();
    const TFlugbuchitem* E = FGridModel->GetFlugRow(R);
    // The row is checked again after the commits, which may have changed it.
    if (IsFlightLeg(E) && WindowServices().FlugAnalyseVon)
        WindowServices().FlugAnalyseVon(*E);
}

void TFlugbuchframe::CrewButtonClick()
{
    // Shows the crew dialog in a loop: Next and Prev move to the neighbouring crew row and show
    // the dialog again, and OK or any other result ends the loop. After each OK, Next or Prev, the
    // crew list is read again and the row refreshed. At the end a reload is sent, and a chosen day
    // is applied last.
    RunCommits();
    TDateTime neuerTag = 0;
    for (;;) {
        const int R = SelectedRow();
        TFlugbuchitem* E = FGridModel->GetFlugRow(R);
        if (!E)
            break;
        // V is the row above, but only from leg 2 on; X is the row below, but only when its Typ is
        // 1.
        TFlugbuchitem* V = E->Leg() >= 2 ? FGridModel->GetFlugRow(R - 1) : nullptr;
        TFlugbuchitem* X = FGridModel->GetFlugRow(R + 1);
        if (X && X->Typ != 1)
            X = nullptr;
        auto* vm = new TCrewViewModel(E, E->CrewListe(), X);
        TCrewForm form(window(), vm);
        // ShowCrewForm, when set, replaces exec.
        const int result = ShowCrewForm ? ShowCrewForm(&form) : form.exec();
        // The day chosen in the last shown dialog is the one kept.
        neuerTag = form.ChosenDay();
        if (result != TCrewForm::ResultNext && result != TCrewForm::ResultPrev && result != TCrewForm::ResultOK)
            break;
        // Also after a save: the row shows the stored crew even when the month
        // keeps unsaved edits and is not read again.
        if (DataCrew) {
            try {
                E->SetCrewListe(DataCrew->GetCrewlist(V, E, X).release());
            } catch (const std::exception& ex) {
                tarv::UserDialogs().Inform(QString::fromUtf8(ex.what()), QStringLiteral("Crew"),
                                           tarv::DialogIcon::Error);
            }
        }
        FGridModel->AddFlugRow(E);
        // The row is redrawn with the new crew list.
        FGridModel->RowChanged(R);
        if (result == TCrewForm::ResultOK)
            break;
        const int ziel = result == TCrewForm::ResultNext ? Editor()->NextCrewRow(R) : Editor()->PrevCrewRow(R);
        SelectCell(FlugbuchGrid->currentIndex().column(), ziel);
    }
    MessageManager().SendMessage(nullptr, new TReloadMessage(GAktuell().AktDay()));
    // Only now: another month's reload frees the entries used above.
    if (neuerTag > 0)
        GAktuell().SetAktDay(neuerTag);
}
