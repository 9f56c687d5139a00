/*
 * Shows the airport briefing as a splitter: on the left a grouped airport list with letter-jump
 * buttons, sort order and aircraft-type filter, on the right eight tabs with qualification,
 * runways, alternates, four text pages and a map. FrameEnter loads or reuses GLOAList and fills
 * the list, and each item carries a raw pointer to its TLOA, so the view must be cleared whenever
 * the list is reread. Selecting an item makes it FAktLOA and refills every page from it; the sort
 * radios, header clicks, letter buttons and alternate clicks all funnel into RadioGroup1Click,
 * FillList or FocusIATAAirport. The map widget is built only when its tab is first opened, and
 * until then ShowMap just stores the URL.
 */
#include "LOAirportFrame.h"

#include "AirportFrame.h"
#include "AlphaCellPainter.h"
#include "BrowserModule.h"
#include "BrowserStart.h"
#include "CommonExceptions.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "LOA.h"
#include "LOAList.h"
#include "MessagesBase.h"
#include "ModelProfil.h"
#include "MyMessages.h"
#include "RepositoryLayover.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace {

// Item data role that holds the TLOA pointer of an airport row; group heading rows never set it.
constexpr int LoaRole = Qt::UserRole + 1;

// Returns null for a null item and for a group heading (no data under LoaRole gives 0), so callers
// can skip headings by testing the result. The pointer stays valid only while the list that owns
// the TLOA lives.
TLOA* LoaOf(const QTreeWidgetItem* aItem)
{
    return aItem ? reinterpret_cast<TLOA*>(aItem->data(0, LoaRole).value<quintptr>()) : nullptr;
}

// In place of the map where the browser cannot start (the user root with the
// browser's sandbox on, or the browser module not loaded): the place's address,
// not loaded, and why.
class TKeineKarte : public IMapView {
public:
    // The label gets the map widget's object name and shows the reason text in place of a map.
    TKeineKarte(QWidget* aParent, const QString& aGrund) : FLabel(new QLabel(aGrund, aParent))
    {
        FLabel->setObjectName(QStringLiteral("googlewb"));
        FLabel->setAlignment(Qt::AlignCenter);
        FLabel->setWordWrap(true);
    }
    QWidget* Widget() override { return FLabel; }
    QUrl Url() const override { return FUrl; }
    // Only remembers the URL so that Url() reports it, which keeps ShowMap from calling Load again
    // for the same place.
    void Load(const QUrl& aUrl) override { FUrl = aUrl; }

private:
    QLabel* FLabel;
    QUrl FUrl;
};

// Creates a cell without Qt::ItemIsEditable, so grid contents cannot be edited even where the
// grid's edit triggers allow it.
QTableWidgetItem* Cell(const QString& aText)
{
    auto* item = new QTableWidgetItem(aText);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// Installs a new layout on aPage, so the page must not already have one; the memo fills it with
// 2-pixel margins.
QPlainTextEdit* Memo(QWidget* aPage, const char* aName)
{
    auto* memo = new QPlainTextEdit(aPage);
    memo->setObjectName(QLatin1String(aName));
    memo->setReadOnly(true);
    auto* l = new QVBoxLayout(aPage);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(memo);
    return memo;
}

}  // namespace

// A single function object, returned by reference so it can be replaced; the default gives the
// placeholder label when the browser cannot start or when NeueKarte throws ETarvException, whose
// message is appended to the shown reason.
TMapViewFactory& TLOAirportFrame::MapViewFactory()
{
    static TMapViewFactory factory = [](QWidget* aParent) -> std::unique_ptr<IMapView> {
        if (!BrowserKannStarten())
            return std::make_unique<TKeineKarte>(
                aParent, QStringLiteral("Die Karte kann nicht unter dem Benutzer root angezeigt werden."));
        try {
            return std::unique_ptr<IMapView>(BrowserModul().NeueKarte(aParent));
        } catch (const ETarvException& e) {
            return std::make_unique<TKeineKarte>(
                aParent, QStringLiteral("Die Karte kann nicht angezeigt werden.\n") + e.Message());
        }
    };
    return factory;
}

QUrl TLOAirportFrame::MapUrl(double aLat, double aLon)
{
    // Two decimals, with any decimal comma turned into a point so the query stays parseable.
    auto number = [](double v) { return FormatFixed(v, 2).replace(QLatin1Char(','), QLatin1Char('.')); };
    // The longitude enters negated. Example: aLat 50.033 and aLon 8.57 give "50.03,-8.57", used
    // for both q and ll.
    const QString c = number(aLat) + QLatin1Char(',') + number(-aLon);
    QString base = Settings::Online::MapUrl;
    // Trailing slashes of the configured base are removed so joining with "/maps" never yields a
    // double slash.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + QStringLiteral("/maps?q=") + c + QStringLiteral("&ll=") + c + QStringLiteral("&t=h&z=13"));
}

TLOAirportFrame::TLOAirportFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LOAirportFrame"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(split);

    // Left: letter tabs, list, sort order and type filter.
    auto* left = new QWidget(split);
    auto* ll = new QVBoxLayout(left);
    ll->setContentsMargins(2, 2, 2, 2);
    Tabshortcut = new QWidget(left);
    Tabshortcut->setObjectName(QStringLiteral("Tabshortcut"));
    FTabLayout = new QGridLayout(Tabshortcut);
    FTabLayout->setContentsMargins(0, 0, 0, 0);
    FTabLayout->setSpacing(1);
    // Exclusive group of the letter buttons; a click jumps to the first row whose sort column
    // starts with the button's text.
    FTabGroup = new QButtonGroup(this);
    FTabGroup->setExclusive(true);
    connect(FTabGroup, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton* b) { TabshortcutChange(b->text()); });
    ll->addWidget(Tabshortcut);

    LoaView = new QTreeWidget(left);
    LoaView->setObjectName(QStringLiteral("LoaView"));
    LoaView->setColumnCount(3);
    LoaView->setHeaderLabels({QStringLiteral("IATA"), QStringLiteral("ICAO"), QStringLiteral("Name")});
    LoaView->setRootIsDecorated(false);
    LoaView->setSelectionBehavior(QAbstractItemView::SelectRows);
    LoaView->setSelectionMode(QAbstractItemView::SingleSelection);
    LoaView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The designed 48 and 55 pixels, wider for the program's larger font.
    LoaView->setIndentation(10);
    LoaView->setColumnWidth(0, 60);
    LoaView->setColumnWidth(1, 64);
    LoaView->header()->setStretchLastSection(true);
    LoaView->header()->setSectionsClickable(true);
    // Header clicks on columns 0 to 2 act as picking the sort radio with the same index.
    connect(LoaView->header(), &QHeaderView::sectionClicked, this, [this](int c) { LoaViewColumnClick(c); });
    connect(LoaView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { LoaViewSelectItem(current); });
    ll->addWidget(LoaView, 1);

    auto* sortBox = new QGroupBox(QStringLiteral("Sortierung"), left);
    sortBox->setObjectName(QStringLiteral("RadioGroup1"));
    auto* sl = new QHBoxLayout(sortBox);
    RadioGroup1 = new QButtonGroup(this);
    int i = 0;
    // Button ids 0 to 3 are the indexes into TLOAList::LOASortKeys used by RadioGroup1Click and
    // the grouping cases in FillList.
    for (const char* caption : {"IATA", "ICAO", "Name", "Qualification"}) {
        auto* r = new QRadioButton(QString::fromUtf8(caption), sortBox);
        RadioGroup1->addButton(r, i++);
        sl->addWidget(r);
    }
    connect(RadioGroup1, &QButtonGroup::idClicked, this, [this](int id) { RadioGroup1Click(id); });
    ll->addWidget(sortBox);

    Filtercombo = new QComboBox(left);
    Filtercombo->setObjectName(QStringLiteral("Filtercombo"));
    // The first entry is an empty string; its text is what Filter receives when nothing is chosen.
    Filtercombo->addItems({QString(), QStringLiteral("737"), QStringLiteral("A319"), QStringLiteral("A320"),
                           QStringLiteral("A321"), QStringLiteral("744"), QStringLiteral("74H"), QStringLiteral("A330"),
                           QStringLiteral("A340"), QStringLiteral("A346"), QStringLiteral("A380")});
    connect(Filtercombo, &QComboBox::currentIndexChanged, this, [this] { FiltercomboChange(); });
    ll->addWidget(Filtercombo);

    // Right: the briefing's pages.
    PageControl1 = new QTabWidget(split);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The main window's wide page tabs are not meant for these eight.
    PageControl1->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 0px; min-height: 0px; }"));
    // Helper that creates each tab page in PageControl1 and stores it in the member passed by
    // reference.
    auto page = [this](QWidget*& aPage, const char* aName, const char* aCaption) {
        aPage = new QWidget(PageControl1);
        aPage->setObjectName(QLatin1String(aName));
        PageControl1->addTab(aPage, QString::fromUtf8(aCaption));
    };
    page(TabKopf, "TabKopf", "Qualification");
    page(TabRWY, "TabRWY", "RWYs");
    page(TabAlternate, "TabAlternate", "Alternates");
    page(TAbOps, "TAbOps", "OPS");
    page(TABATC, "TABATC", "ATC");
    page(TABRST, "TABRST", "RST");
    page(TABRMK, "TABRMK", "RMK");
    page(sTabSheet1, "sTabSheet1", "Grafik");

    auto* kl = new QVBoxLayout(TabKopf);
    kl->setContentsMargins(2, 2, 2, 2);
    // Four rows and twelve columns: column 0 holds the row labels, columns 1 to 11 the values
    // FillQualGrid reads by index 1 to 11.
    Qualgrid = new QTableWidget(4, 12, TabKopf);
    Qualgrid->setObjectName(QStringLiteral("Qualgrid"));
    Qualgrid->horizontalHeader()->hide();
    Qualgrid->verticalHeader()->hide();
    Qualgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Qualgrid->setColumnWidth(0, 160);  // 75 at the design font; "Perf.Documentation" needs more
    for (int c = 1; c < 12; ++c)
        Qualgrid->setColumnWidth(c, 56);
    // Fixed to exactly four rows plus a small border so the grid never scrolls and leaves the rest
    // of the page to the row below.
    Qualgrid->setFixedHeight(4 * Qualgrid->verticalHeader()->defaultSectionSize() + 4);
    kl->addWidget(Qualgrid);
    // This row is the layout's item 1, which FrameEnter relies on when it inserts AirpFrame at its
    // front.
    auto* panelRow = new QHBoxLayout();
    kl->addLayout(panelRow, 1);
    Layoverbutton = new QPushButton(QStringLiteral("Layover-Info"), TabKopf);
    Layoverbutton->setObjectName(QStringLiteral("Layoverbutton"));
    Layoverbutton->hide();
    connect(Layoverbutton, &QPushButton::clicked, this, [this] { LayoverbuttonClick(); });
    panelRow->addStretch(1);
    panelRow->addWidget(Layoverbutton, 0, Qt::AlignTop);

    auto* rl = new QVBoxLayout(TabRWY);
    rl->setContentsMargins(2, 2, 2, 2);
    RWYGrid = new QTableWidget(TabRWY);
    RWYGrid->setObjectName(QStringLiteral("RWYGrid"));
    RWYGrid->verticalHeader()->hide();
    rl->addWidget(RWYGrid);

    auto* al = new QVBoxLayout(TabAlternate);
    al->setContentsMargins(2, 2, 2, 2);
    Altergrid = new QTableWidget(TabAlternate);
    Altergrid->setObjectName(QStringLiteral("Altergrid"));
    Altergrid->verticalHeader()->hide();
    Altergrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Altergrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The jump rebuilds this grid: it runs after the click has been handled.
    connect(Altergrid, &QTableWidget::cellClicked, this,
            [this](int row, int) { QTimer::singleShot(0, this, [this, row] { AlterGridClick(row); }); });
    al->addWidget(Altergrid);

    MemoOps = Memo(TAbOps, "MemoOps");
    MemoATC = Memo(TABATC, "MemoATC");
    MemoRST = Memo(TABRST, "MemoRST");
    MemoRMK = Memo(TABRMK, "MemoRMK");
    // The map page gets its layout now but its widget only in PageChanged.
    auto* gl = new QVBoxLayout(sTabSheet1);
    gl->setContentsMargins(0, 0, 0, 0);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageChanged(); });

    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({330, 700});

    // The letters until the sort order first changes.
    QStringList letters;
    // 26 buttons at nine per line fill three rows; Z, index 25, lands at row 2, column 7.
    for (char c = 'A'; c <= 'Z'; ++c)
        letters << QString(QLatin1Char(c));
    BuildTabs(letters);
}

TLOAirportFrame::~TLOAirportFrame() = default;

int TLOAirportFrame::RadioIndex() const
{
    return RadioGroup1->checkedId();
}

void TLOAirportFrame::SetRadioIndex(int aIndex)
{
    if (QAbstractButton* b = RadioGroup1->button(aIndex))
        b->setChecked(true);
}

QStringList TLOAirportFrame::TabCaptions() const
{
    QStringList captions;
    for (QAbstractButton* b : FTabGroup->buttons())
        captions << b->text();
    return captions;
}

void TLOAirportFrame::BuildTabs(const QStringList& aCaptions)
{
    // Old buttons are removed from the group before deletion so the group never holds a dangling
    // button.
    for (QAbstractButton* b : FTabGroup->buttons()) {
        FTabGroup->removeButton(b);
        delete b;
    }
    constexpr int perLine = 9;
    for (int i = 0; i < aCaptions.size(); ++i) {
        auto* b = new QToolButton(Tabshortcut);
        b->setText(aCaptions.at(i));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setMinimumSize(30, 30);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        FTabGroup->addButton(b);
        FTabLayout->addWidget(b, i / perLine, i % perLine);
    }
    // The stretch sits in the column just right of the last button column.
    FTabLayout->setColumnStretch(perLine, 1);  // the buttons stay on the left
}

void TLOAirportFrame::FrameEnter()
{
    // A stale or missing list means the tree's item pointers are about to dangle, so the current
    // airport and the tree are dropped first, with signals blocked so no selection handler reads
    // them.
    if (LOAListStale() || !GLOAList) {
        // What is shown belongs to a list that is about to go.
        FAktLOA = nullptr;
        const QSignalBlocker block(LoaView);
        LoaView->clear();
        if (AirpFrame)
            AirpFrame->hide();
    }
    // Taken before LoadLOAList, so it records whether this call reads the list anew.
    const bool neu = LOAListStale() || !GLOAList;
    TLOAList* list = LoadLOAList();
    if (neu && !FSortKey.isEmpty())
        list->SortList(FSortKey);  // a list read anew comes sorted by IATA code
    // Falls back to the first airport in the list so FAktLOA is set whenever the list has entries.
    if (!FAktLOA && !list->all().empty())
        FAktLOA = list->all().front().get();
    if (!AirpFrame) {
        AirpFrame = new TAirportFrame(TabKopf);
        // Assumes TabKopf's layout still has the Qualgrid at item 0 and the button row at item 1
        // as the constructor built it.
        auto* row = static_cast<QHBoxLayout*>(TabKopf->layout()->itemAt(1)->layout());
        row->insertWidget(0, AirpFrame, 0, Qt::AlignTop);
        // Nothing to show before an airport is chosen (no placeholder values).
        AirpFrame->hide();
    }
    // The list is filled only when the tree is empty, i.e. on first entry or after the clear
    // above; otherwise the existing rows and selection are kept.
    if (LoaView->topLevelItemCount() == 0) {
        list->Filter(Filtercombo->currentText());
        list->refresh();
        FillList();
    }
}

void TLOAirportFrame::RadioGroup1Click(int aIndex)
{
    // Clamping maps -1 (no radio checked) and any out-of-range id onto a valid sort key index.
    const int index = std::clamp(aIndex, 0, 3);
    const QString key = TLOAList::LOASortKeys().at(index);
    SetRadioIndex(index);
    // Re-clicking the active sort order neither re-sorts nor rebuilds the letter buttons.
    if (FSortKey == key)
        return;
    FSortKey = key;
    // The tree is refilled only when SortList reports a change.
    if (GLOAList && GLOAList->SortList(key))
        FillList();
    // After the first sort change the letter buttons come from the list's own shortcut captions,
    // led by "Alle".
    BuildTabs(QStringList{QStringLiteral("Alle")} + (GLOAList ? GLOAList->ShortCutList() : QStringList()));
}

void TLOAirportFrame::LoaViewColumnClick(int aColumn)
{
    // The Name column is the last sortable header; other indexes are ignored.
    if (aColumn < 0 || aColumn > 2)
        return;
    SetRadioIndex(aColumn);
    RadioGroup1Click(aColumn);
}

void TLOAirportFrame::FiltercomboChange()
{
    if (!GLOAList)
        return;
    GLOAList->Filter(Filtercombo->currentText());
    GLOAList->refresh();
    FillList();
}

void TLOAirportFrame::FillList()
{
    const QSignalBlocker block(LoaView);
    LoaView->setUpdatesEnabled(false);
    LoaView->clear();
    // An unchecked radio group gives -1, which is treated as IATA grouping.
    const int radio = std::max(RadioIndex(), 0);
    QTreeWidgetItem* group = nullptr;
    if (GLOAList)
        for (const auto& line : GLOAList->Lines()) {
            const TLOA& loa = *line.LOA;
            QString letter;
            switch (radio) {
                case 1:
                    letter = loa.Lang.left(1);
                    break;
                case 2:
                    letter = loa.fName.left(1);
                    break;
                case 3:
                    // Under the qualification order the heading is the whole qualification text at
                    // the preset index, not its first letter.
                    letter = loa.Getqualification(loa.PresetIdx());
                    break;
                default:
                    letter = loa.Kurz.left(1);
                    break;
            }
            // A new heading starts whenever the letter differs from the previous row's, so
            // contiguous groups rely on the list being sorted by the same key; an unsorted list
            // would repeat headings.
            if (!group || group->text(0) != letter) {
                group = new QTreeWidgetItem(LoaView, {letter});
                group->setFirstColumnSpanned(true);
                group->setFlags(Qt::ItemIsEnabled);
                QFont f = group->font(0);
                f.setBold(true);
                group->setFont(0, f);
                group->setExpanded(true);
            }
            auto* item = new QTreeWidgetItem(group, {loa.Kurz, loa.Lang, loa.fName});
            // The pointer is stored as an integer; LoaOf turns it back into the TLOA.
            item->setData(0, LoaRole, QVariant::fromValue(reinterpret_cast<quintptr>(line.LOA)));
        }
    LoaView->setUpdatesEnabled(true);
}

void TLOAirportFrame::TabshortcutChange(const QString& aCaption)
{
    // With no sort chosen yet the IATA key is assumed, matching column 0.
    if (FSortKey.isEmpty())
        FSortKey = QStringLiteral("AIRPKurz");
    for (int g = 0; g < LoaView->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = LoaView->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem* item = group->child(i);
            // AIRPLang searches the ICAO column, Name the name column, anything else the IATA
            // column; a caption that starts no entry (such as "Alle") leaves the selection
            // unchanged.
            const int column = FSortKey == QLatin1String("AIRPLang") ? 1 : FSortKey == QLatin1String("Name") ? 2 : 0;
            if (item->text(column).left(1) == aCaption) {
                LoaView->setCurrentItem(item);
                LoaView->scrollToItem(item);
                return;
            }
        }
    }
}

void TLOAirportFrame::FocusIATAAirport(const QString& aIATA)
{
    // Makes sure the list is loaded before searching it.
    FrameEnter();
    // Four characters pick the ICAO order, three the IATA order; other lengths keep the current
    // order.
    if (aIATA.size() == 4)
        SetRadioIndex(1);
    else if (aIATA.size() == 3)
        SetRadioIndex(0);
    // Applies the chosen order, which refills the tree only if the sort key actually changes.
    RadioGroup1Click(RadioIndex());
    for (int g = 0; g < LoaView->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = LoaView->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem* item = group->child(i);
            // The code matches any of the three columns exactly, so a name can be found as well as
            // a code.
            if (item->text(0) == aIATA || item->text(1) == aIATA || item->text(2) == aIATA) {
                // An item that is already current emits no currentItemChanged, so the detail pages
                // are refilled directly.
                if (LoaView->currentItem() == item)
                    LoaViewSelectItem(item);
                else
                    LoaView->setCurrentItem(item);
                LoaView->scrollToItem(item);
                return;
            }
        }
    }
}

void TLOAirportFrame::OpenAtHomebase()
{
    FrameEnter();
    // An airport already chosen is kept; the home base is only used for a fresh view.
    if (LoaOf(LoaView->currentItem()))
        return;
    const QString home = AktHomebase.trimmed().toUpper();
    if (home.isEmpty())
        return;
    // The home base must appear as an IATA or ICAO code in the shown (possibly filtered) list,
    // otherwise the frame stays as it is.
    bool vorhanden = false;
    for (int g = 0; g < LoaView->topLevelItemCount() && !vorhanden; ++g) {
        const QTreeWidgetItem* group = LoaView->topLevelItem(g);
        for (int i = 0; i < group->childCount() && !vorhanden; ++i)
            vorhanden = group->child(i)->text(0) == home || group->child(i)->text(1) == home;
    }
    if (!vorhanden)
        return;
    FocusIATAAirport(home);
    // Checks the letter button that matches the home base's first character, if such a button
    // exists.
    for (QAbstractButton* b : FTabGroup->buttons())
        if (b->text() == home.left(1))
            b->setChecked(true);
}

void TLOAirportFrame::LoaViewSelectItem(QTreeWidgetItem* aItem)
{
    TLOA* loa = LoaOf(aItem);
    // Heading rows and a cleared selection carry no airport and leave the pages untouched.
    if (!loa)
        return;
    // Every page below reads FAktLOA, so it must be set first.
    FAktLOA = loa;
    if (AirpFrame) {
        AirpFrame->SetAirport(loa->Kurz);
        AirpFrame->show();
    }
    FillQualGrid();
    FillRunwayGrid();
    FillAlternateGrid();
    FillTexts();
    UpdateLayoverButton();
    ShowMap();
}

void TLOAirportFrame::FillQualGrid()
{
    Qualgrid->clearContents();
    const char* const labels[] = {"Qualification", "Perf.Documentation", "Handling"};
    // Rows 1 to 3 get the fixed labels; row 0's label cell stays empty above the aircraft types.
    for (int r = 1; r <= 3; ++r)
        Qualgrid->setItem(r, 0, Cell(QString::fromUtf8(labels[r - 1])));
    for (int i = 1; i <= 11; ++i) {
        Qualgrid->setItem(0, i, Cell(FAktLOA->GetAirType(i)));
        Qualgrid->setItem(1, i, Cell(FAktLOA->Getqualification(i)));
        Qualgrid->setItem(2, i, Cell(FAktLOA->GetPerformance(i)));
        Qualgrid->setItem(3, i, Cell(FAktLOA->Gethandling(i)));
    }
}

void TLOAirportFrame::FillRunwayGrid()
{
    // clear() also drops the header labels, so columns and headers are set again on each call.
    RWYGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RWYGrid->clear();
    // The painter delegate is installed once; later calls find it already in place.
    if (!qobject_cast<TAlphaCellPainter*>(RWYGrid->itemDelegate())) {
        auto* painter = new TAlphaCellPainter(RWYGrid);
        RWYGrid->setItemDelegate(painter);
        painter->Initialize(RWYGrid);
    }
    RWYGrid->setColumnCount(5);
    RWYGrid->setHorizontalHeaderLabels({QStringLiteral("RWY"), QStringLiteral("Länge"), QStringLiteral("Apch"),
                                        QStringLiteral("C-IAL-Min"), QStringLiteral("D-IAL-Min")});
    const int widths[] = {45, 60, 200, 130, 130};
    for (int c = 0; c < 5; ++c)
        RWYGrid->setColumnWidth(c, widths[c]);
    // Widths are fixed first, then widened where a title needs more room.
    WidenColumnsToTitles(RWYGrid);
    int rows = 0;
    // One row per approach, so a runway with three approaches fills three rows with its ID
    // repeated.
    for (const auto& rwy : FAktLOA->RWYs)
        rows += static_cast<int>(rwy->Approaches.size());
    RWYGrid->setRowCount(rows);
    int r = 0;
    for (const auto& rwy : FAktLOA->RWYs)
        for (const auto& apch : rwy->Approaches) {
            RWYGrid->setItem(r, 0, Cell(rwy->ID));
            // A length below 1 shows ">2500" in the default colour; any real length is shown as a
            // number in red.
            QTableWidgetItem* length = Cell(rwy->length < 1 ? QStringLiteral(">2500") : QString::number(rwy->length));
            if (rwy->length >= 1)
                length->setForeground(QColor(255, 0, 0));
            RWYGrid->setItem(r, 1, length);
            RWYGrid->setItem(r, 2, Cell(apch->Typ));
            RWYGrid->setItem(r, 3, Cell(apch->CMin));
            RWYGrid->setItem(r, 4, Cell(apch->DMin));
            ++r;
        }
}

void TLOAirportFrame::FillAlternateGrid()
{
    Altergrid->clear();
    Altergrid->setColumnCount(5);
    Altergrid->setHorizontalHeaderLabels({QStringLiteral("IATA"), QStringLiteral("ICOA"), QStringLiteral("Name"),
                                          QStringLiteral("Dist NN"), QStringLiteral("TT")});
    const int widths[] = {45, 60, 260, 70, 50};
    for (int c = 0; c < 5; ++c)
        Altergrid->setColumnWidth(c, widths[c]);
    WidenColumnsToTitles(Altergrid);
    // One row per alternate in the order the airport lists them.
    Altergrid->setRowCount(static_cast<int>(FAktLOA->Alternates.size()));
    int r = 0;
    for (const auto& a : FAktLOA->Alternates) {
        Altergrid->setItem(r, 0, Cell(a->Kurz));
        Altergrid->setItem(r, 1, Cell(a->Lang));
        Altergrid->setItem(r, 2, Cell(a->Name));
        Altergrid->setItem(r, 3, Cell(QString::number(a->Dist)));
        Altergrid->setItem(r, 4, Cell(QString::number(a->TT)));
        ++r;
    }
}

void TLOAirportFrame::FillTexts()
{
    const std::tuple<QPlainTextEdit*, QWidget*, const QStringList*> blocks[] = {
        {MemoOps, TAbOps, &FAktLOA->OPS},
        {MemoATC, TABATC, &FAktLOA->ATC},
        {MemoRST, TABRST, &FAktLOA->RST},
        {MemoRMK, TABRMK, &FAktLOA->RMK},
    };
    for (const auto& [memo, page, lines] : blocks) {
        memo->setPlainText(lines->join(QLatin1Char('\n')));
        // A text page with no lines hides its tab; a non-empty one shows it again.
        PageControl1->setTabVisible(PageControl1->indexOf(page), !lines->isEmpty());
    }
}

void TLOAirportFrame::UpdateLayoverButton()
{
    // Hidden first, so the button only stays visible when the current airport has layover data.
    Layoverbutton->hide();
    if (IsLHorLCAG() && RepositoryLayover && RepositoryLayover->ExistsLayover(FAktLOA->Kurz))
        Layoverbutton->show();
}

void TLOAirportFrame::LayoverbuttonClick()
{
    // Rechecks the data at click time and sends ly_Show with the IATA code through the message
    // manager.
    if (FAktLOA && RepositoryLayover && RepositoryLayover->ExistsLayover(FAktLOA->Kurz))
        MessageManager().SendMessage(this, new TLayoverMessage(ly_Show, FAktLOA->Kurz));
}

void TLOAirportFrame::AlterGridClick(int aRow)
{
    if (aRow < 0 || aRow >= Altergrid->rowCount())
        return;
    const int radio = RadioIndex();
    // The code is taken from the column that matches the sort order: ICAO under sort 1, name under
    // sort 2, otherwise IATA; under the qualification order the IATA code is used.
    const int column = radio == 1 ? 1 : radio == 2 ? 2 : 0;
    const QTableWidgetItem* item = Altergrid->item(aRow, column);
    const QString code = item ? item->text() : QString();
    if (!code.isEmpty())
        FocusIATAAirport(code);
}

void TLOAirportFrame::ShowMap()
{
    // The URL is kept even without a map so PageChanged can load it when the map tab first opens.
    FMapUrl = MapUrl(FAktLOA->Lat, FAktLOA->Lon);
    // Loads only when a map exists and shows another place, avoiding a reload for the same
    // airport.
    if (FMap && FMap->Url() != FMapUrl)
        FMap->Load(FMapUrl);
}

void TLOAirportFrame::PageChanged()
{
    // The map is created once, on the first visit to the graphics tab.
    if (PageControl1->currentWidget() != sTabSheet1 || FMap)
        return;
    FMap = MapViewFactory()(sTabSheet1);
    sTabSheet1->layout()->addWidget(FMap->Widget());
    // Loads the stored place when an airport was already chosen before the tab opened.
    if (FMapUrl.isValid() && !FMapUrl.isEmpty())
        FMap->Load(FMapUrl);
}

TLOAirportFrame* ShowLOAirportFrame(QWidget* aPage, const QString& aCode)
{
    // Reuses a frame that is a direct child of the page, so repeated calls keep its list, sort
    // order and selection.
    auto* frame = aPage->findChild<TLOAirportFrame*>(QString(), Qt::FindDirectChildrenOnly);
    if (!frame) {
        frame = new TLOAirportFrame(aPage);
        if (aPage->layout())
            aPage->layout()->addWidget(frame);
    }
    // An empty code opens at the home base, any other code jumps to that airport.
    if (aCode.isEmpty())
        frame->OpenAtHomebase();
    else
        frame->FocusIATAAirport(aCode);
    return frame;
}
