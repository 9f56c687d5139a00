/*
 * Runs the crew portal window. A top row of check boxes puts work items into a TOnlineViewModel or
 * takes them out, and the log-in button runs that list. TToDoListModel and TToDoDelegate draw the
 * list, and the portal browser sits on the right. The view model works through the browser page
 * and a crew API request whose bearer header comes from TOAuth2AuthenticatorLH, and it reports
 * each list change through OnNotify, which refreshes the list and the footer. Reset rebuilds the
 * view model's state and sets the controls for the current Via mode. It runs on first show, after
 * a run, after the settings dialog and on a mode switch.
 */
#include "IEOnlineform.h"

#include "BrowserModule.h"
#include "BrowserStart.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DownloadToDo.h"
#include "Einstellform.h"
#include "MessagesBase.h"
#include "OAuth2AuthenticatorLH.h"
#include "PortalUrls.h"
#include "ScanToDo.h"
#include "Seams.h"
#include "WebInterface.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Data roles shared by the model and the delegate. The title uses the display role; the others
// count on from Qt::UserRole + 1 in the order listed.
enum TRolle { TitelRolle = Qt::DisplayRole, InfoRolle = Qt::UserRole + 1, AnzeigeRolle, ProgressRolle, StatusRolle };

const QString Caption = QStringLiteral("CRA Online");

}  // namespace

// The work list as the window shows it: one row per item in list order.
class TToDoListModel : public QAbstractListModel {
public:
    // Keeps a reference to the view model's list, so the model must not be asked for data once
    // that list is gone. The destructor detaches the model from the view first.
    TToDoListModel(const TToDoListe& aListe, QObject* aParent) : QAbstractListModel(aParent), FListe(aListe) {}

    int rowCount(const QModelIndex& aParent = QModelIndex()) const override
    {
        // A flat list: only the invisible root has rows.
        return aParent.isValid() ? 0 : FListe.Count();
    }
    QVariant data(const QModelIndex& aIndex, int aRole) const override
    {
        // Rows outside the list give an empty value instead of indexing past its end.
        if (!aIndex.isValid() || aIndex.row() >= FListe.Count())
            return {};
        const TToDoItem* item = FListe[aIndex.row()];
        switch (aRole) {
            case TitelRolle:
                return item->Titel();
            case InfoRolle:
                return item->Info();
            case AnzeigeRolle:
                return item->Anzeige();
            case ProgressRolle:
                return item->Progress();
            case StatusRolle:
                return item->Status();
            case Qt::CheckStateRole:
                return item->Erledigt() ? Qt::Checked : Qt::Unchecked;
            default:
                return {};
        }
    }
    void Reload()
    {
        // An empty begin/end pair: the list has already changed, so the view simply rereads every
        // row.
        beginResetModel();
        endResetModel();
    }
    // The entry of exactly this item.
    void Update(const TToDoItem* aItem)
    {
        // indexOf needs a non-const pointer, hence the cast. An item not in the list gives -1, and
        // then no signal is sent.
        const int row = static_cast<int>(FListe.Items().indexOf(const_cast<TToDoItem*>(aItem)));
        if (row >= 0)
            emit dataChanged(index(row), index(row));
    }

private:
    const TToDoListe& FListe;
};

namespace {

// An entry: the state picture, title, info and display line, and the progress bar.
class TToDoDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex&) const override
    {
        // Fixed 60-pixel rows. The title and info line sits at 2, the display line at 18, and the
        // progress bar runs from 38 to 54 pixels below the row's top.
        return {aOption.rect.width(), 60};
    }
    void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override
    {
        const QPalette& pal = aOption.palette;
        aPainter->save();
        const bool selected = aOption.state & QStyle::State_Selected;
        // The whole row is painted here, selection colour included, and a line along the bottom
        // separates rows.
        aPainter->fillRect(aOption.rect, selected ? pal.highlight() : pal.base());
        aPainter->setPen(pal.mid().color());
        aPainter->drawLine(aOption.rect.bottomLeft(), aOption.rect.bottomRight());

        const int status = aIndex.data(StatusRolle).toInt();
        const QIcon bild = StatusBild(status);
        // The picture is 24 x 24 at the left. Text and bar start 34 pixels in and end 4 pixels
        // before the right edge.
        const QRect bildRect(aOption.rect.left() + 4, aOption.rect.top() + 6, 24, 24);
        bild.paint(aPainter, bildRect);

        const QColor text = selected ? pal.highlightedText().color() : pal.text().color();
        QRect zeile(aOption.rect.left() + 34, aOption.rect.top() + 2, aOption.rect.width() - 38, 16);
        QFont fett = aOption.font;
        fett.setBold(true);
        aPainter->setFont(fett);
        aPainter->setPen(text);
        aPainter->drawText(zeile, Qt::AlignLeft | Qt::AlignVCenter, aIndex.data(TitelRolle).toString());
        aPainter->setFont(aOption.font);
        // Info shares the title's rectangle, right-aligned, so both sit on one line.
        aPainter->drawText(zeile, Qt::AlignRight | Qt::AlignVCenter, aIndex.data(InfoRolle).toString());
        zeile.translate(0, 16);
        aPainter->drawText(zeile, Qt::AlignLeft | Qt::AlignVCenter, aIndex.data(AnzeigeRolle).toString());

        const int progress = aIndex.data(ProgressRolle).toInt();
        const QRect balken(aOption.rect.left() + 34, aOption.rect.top() + 38, aOption.rect.width() - 38, 16);
        aPainter->setPen(pal.mid().color());
        aPainter->setBrush(pal.window());
        aPainter->drawRect(balken.adjusted(0, 0, -1, -1));
        QRect voll = balken.adjusted(1, 1, -1, -1);
        // The fill is the clamped percentage of the inner width: with an inner width of 200 pixels
        // and progress 45, it is 90 pixels. Values below 0 or above 100 give an empty or full bar,
        // while the text shows the raw number.
        voll.setWidth(voll.width() * qBound(0, progress, 100) / 100);
        // A failed item's bar is light red instead of the highlight colour.
        aPainter->fillRect(voll, status == ToDoStatus::Fehler ? QColor(Qt::red).lighter(150) : pal.highlight().color());
        aPainter->setPen(pal.text().color());
        aPainter->drawText(balken, Qt::AlignCenter, QStringLiteral("%1%").arg(progress));
        aPainter->restore();
    }

    // Uses theme icons where the platform has them and the style's standard icons otherwise. Every
    // status other than Ok and Fehler shows the play picture.
    static QIcon StatusBild(int aStatus)
    {
        const QStyle* style = QApplication::style();
        if (aStatus == ToDoStatus::Ok)
            return QIcon::fromTheme(QStringLiteral("emblem-default"),
                                    style->standardIcon(QStyle::SP_DialogApplyButton));
        if (aStatus == ToDoStatus::Fehler)
            return QIcon::fromTheme(QStringLiteral("dialog-error"), style->standardIcon(QStyle::SP_MessageBoxCritical));
        return QIcon::fromTheme(QStringLiteral("media-playback-start"), style->standardIcon(QStyle::SP_MediaPlay));
    }
};

// The window's browser of the running program: a Qt WebEngine page without context menu,
// from the browser module.
TOnlineBrowser WebEngineBrowser(QWidget* aParent)
{
    QWidget* view = nullptr;
    // The module creates the page and hands its widget back through the out parameter; view stays
    // null if none is set.
    std::unique_ptr<IWebInterface> web(BrowserModul().NeuerBrowser(BrowserUmfeld(), aParent, &view));
    return {std::move(web), view};
}

}  // namespace

TOnlineBrowserFactory& TIEOnlineform::BrowserFactory()
{
    // One factory for the program, returned by reference so it can be replaced before a window is
    // built. Each constructor calls it once.
    static TOnlineBrowserFactory factory = WebEngineBrowser;
    return factory;
}

TIEOnlineform::TIEOnlineform(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("IEOnlineform"));
    setWindowTitle(QStringLiteral("Crewportal"));
    resize(1200, 800);

    // ---- top panel ----
    auto* oben = new QWidget(this);
    auto* obenLayout = new QHBoxLayout(oben);
    const auto check = [this](QWidget* aParent, const char* aName, const QString& aText) {
        auto* box = new QCheckBox(aText, aParent);
        box->setObjectName(QLatin1String(aName));
        return box;
    };
    auto* einsatz = new QWidget(oben);
    auto* einsatzLayout = new QGridLayout(einsatz);
    CheckEinsatzAkt = check(einsatz, "CheckEinsatzAkt", QStringLiteral("Einsatzplan"));
    CheckEinsatzPrior = check(einsatz, "CheckEinsatzPrior", QStringLiteral("Einsatzplan Vormonat"));
    CheckEinsatzNext = check(einsatz, "CheckEinsatzNext", QStringLiteral("Einsatzplan nächster Monat"));
    CheckNext = check(einsatz, "CheckNext", QStringLiteral("Update VOR Umlauf"));
    CheckLast = check(einsatz, "CheckLast", QStringLiteral("Update NACH Umlauf"));
    LabelDetailNext = new QLabel(einsatz);
    LabelDetailNext->setObjectName(QStringLiteral("LabelDetailNext"));
    LabelDetailLast = new QLabel(einsatz);
    LabelDetailLast->setObjectName(QStringLiteral("LabelDetailLast"));
    einsatzLayout->addWidget(CheckEinsatzAkt, 0, 0);
    einsatzLayout->addWidget(CheckEinsatzPrior, 1, 0);
    einsatzLayout->addWidget(CheckEinsatzNext, 2, 0);
    einsatzLayout->addWidget(CheckNext, 0, 1);
    einsatzLayout->addWidget(LabelDetailNext, 1, 1);
    einsatzLayout->addWidget(CheckLast, 0, 2);
    einsatzLayout->addWidget(LabelDetailLast, 1, 2);
    obenLayout->addWidget(einsatz);

    FPanelCRA = new QGroupBox(QStringLiteral("Crewportal only"), oben);
    FPanelCRA->setObjectName(QStringLiteral("PanelCRA"));
    auto* craLayout = new QVBoxLayout(FPanelCRA);
    CheckDaten = check(FPanelCRA, "CheckDaten", QStringLiteral("Datenblatt"));
    CheckRequest = check(FPanelCRA, "CheckRequest", QStringLiteral("Requesttermine"));
    CheckLayover = check(FPanelCRA, "CheckLayover", QStringLiteral("Layoverinfo"));
    craLayout->addWidget(CheckDaten);
    craLayout->addWidget(CheckRequest);
    craLayout->addWidget(CheckLayover);
    obenLayout->addWidget(FPanelCRA);
    // The briefings of all airports are not offered.
    CheckLOA = check(oben, "CheckLOA", QStringLiteral("LOA"));
    CheckLOA->setVisible(false);

    auto* schalter = new QWidget(oben);
    auto* schalterLayout = new QVBoxLayout(schalter);
    schalterLayout->addWidget(new QLabel(QStringLiteral("New OpenAPI"), schalter));
    Slider_OpenAPI = new QPushButton(QStringLiteral("OFF"), schalter);
    Slider_OpenAPI->setObjectName(QStringLiteral("Slider_OpenAPI"));
    Slider_OpenAPI->setCheckable(true);
    schalterLayout->addWidget(Slider_OpenAPI);
    obenLayout->addWidget(schalter);
    obenLayout->addStretch();
    EinstellBtn = new QPushButton(QStringLiteral("Einstellung"), oben);
    EinstellBtn->setObjectName(QStringLiteral("EinstellBtn"));
    sButton2 = new QPushButton(QStringLiteral("Schließen"), oben);
    sButton2->setObjectName(QStringLiteral("sButton2"));
    sButton2->setAutoDefault(false);
    obenLayout->addWidget(EinstellBtn);
    obenLayout->addWidget(sButton2);

    // ---- left: log-in and the list; right: the browser ----
    auto* split = new QSplitter(Qt::Horizontal, this);
    auto* links = new QWidget(split);
    auto* linksLayout = new QVBoxLayout(links);
    Anmeldenbutton = new QPushButton(QStringLiteral("Anmelden"), links);
    Anmeldenbutton->setObjectName(QStringLiteral("Anmeldenbutton"));
    Anmeldenbutton->setAutoDefault(false);
    linksLayout->addWidget(Anmeldenbutton);
    auto* kopf = new QLabel(QStringLiteral("<b>Aufgaben</b>"), links);
    linksLayout->addWidget(kopf);
    FToDoList = new QListView(links);
    FToDoList->setObjectName(QStringLiteral("ToDoList"));
    FToDoList->setItemDelegate(new TToDoDelegate(FToDoList));
    FToDoList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    linksLayout->addWidget(FToDoList, 1);
    FFooter = new QLabel(links);
    FFooter->setObjectName(QStringLiteral("Footer"));
    FFooter->setTextFormat(Qt::RichText);
    linksLayout->addWidget(FFooter);
    LabelProgress = new QLabel(links);
    LabelProgress->setObjectName(QStringLiteral("LabelProgress"));
    LabelProgress->setVisible(false);
    linksLayout->addWidget(LabelProgress);
    links->setMinimumWidth(280);

    // The view becomes the splitter's second pane. Without a view, a blank widget takes that
    // place, so setStretchFactor(1, 1) still gives the right pane the extra width.
    FBrowser = BrowserFactory()(split);
    if (FBrowser.View)
        FBrowser.View->setParent(split);
    else
        new QWidget(split);
    split->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(oben);
    layout->addWidget(split, 1);

    // ---- the crew API and the view model ----
    FOAuth = new TOAuth2AuthenticatorLH(TOAuth2AuthenticatorLH::AusEinstellungen(), this);
    // The request gets a function rather than a header value, so each call reads the current
    // bearer header from FOAuth.
    FRequest = std::make_unique<CrewApi::TCrewApiRequest>([oauth = FOAuth] { return oauth->BearerHeader(); });
    // The view model uses the browser page and the request, so both are created before it and
    // released after it in the destructor.
    FViewModel = std::make_unique<TOnlineViewModel>(*FBrowser.Web, FRequest.get(), FOAuth);
    // The list model reads the view model's own list, so it can only be built after the view
    // model.
    FModel = new TToDoListModel(FViewModel->ToDoListe(), this);
    FToDoList->setModel(FModel);
    FViewModel->SetOnNotify([this](TToDoItem* aItem, TToDoAction aAction) { OnNotify(aItem, aAction); });

    // Progress messages put their text under the list and hide the label when the message asks.
    // The id is kept so the destructor can unsubscribe.
    FIdLayScan = MessageManager().SubscribeToMessage<TProgressMessage>(
        std::function<void(QObject*, const TProgressMessage&)>([this](QObject*, const TProgressMessage& m) {
            LabelProgress->setText(m.Text());
            LabelProgress->setVisible(!m.Hide());
        }));

    // ---- the boxes ----
    Box(
        CheckEinsatzAkt, [this] { FViewModel->AddDutyplan(tarv::Today()); },
        [this] { FViewModel->DeleteDutyplan(tarv::Today()); });
    // Ticking a box adds its item and unticking removes it. The three duty plan boxes differ only
    // in the month: today, IncMonth by -1 and IncMonth by 1.
    Box(
        CheckEinsatzPrior, [this] { FViewModel->AddDutyplan(IncMonth(tarv::Today(), -1)); },
        [this] { FViewModel->DeleteDutyplan(IncMonth(tarv::Today(), -1)); });
    Box(
        CheckEinsatzNext, [this] { FViewModel->AddDutyplan(IncMonth(tarv::Today(), 1)); },
        [this] { FViewModel->DeleteDutyplan(IncMonth(tarv::Today(), 1)); });
    Box(
        CheckNext, [this] { FViewModel->AddNextUmlauf(); }, [this] { FViewModel->DeleteNextUmlauf(); });
    Box(
        CheckLast, [this] { FViewModel->AddLastUmlauf(); }, [this] { FViewModel->DeleteLastUmlauf(); });
    // The portal-only items are removed by passing a fresh object of the added item's type to
    // RemoveToDo.
    Box(
        CheckDaten, [this] { FViewModel->AddToDo(std::make_unique<TDatenblattToDo>()); },
        [this] { FViewModel->RemoveToDo(TDatenblattToDo()); });
    Box(
        CheckRequest, [this] { FViewModel->AddToDo(std::make_unique<TMPGTermineToDo>()); },
        [this] { FViewModel->RemoveToDo(TMPGTermineToDo()); });
    Box(
        CheckLayover, [this] { FViewModel->AddToDo(std::make_unique<TAPILayoverCheck>()); },
        [this] { FViewModel->RemoveToDo(TAPILayoverCheck()); });
    Box(
        CheckLOA, [this] { FViewModel->AddLOAAll(); }, [this] { FViewModel->RemoveToDo(TLOALoadAll()); });

    // The switch writes the Via setting directly, OpenAPI when on and the gateway mode when off,
    // and Reset applies it. The switch is disabled while a run goes on.
    connect(Slider_OpenAPI, &QPushButton::clicked, this, [this](bool aOn) {
        Settings::Online::Via = aOn ? ViaOpenAPI : ViaEBase2Go;
        Reset();
    });
    connect(Anmeldenbutton, &QPushButton::clicked, this, [this] { AnmeldenbuttonClick(); });
    connect(EinstellBtn, &QPushButton::clicked, this, [this] { EinstellBtnClick(); });
    connect(sButton2, &QPushButton::clicked, this, [this] { SchliessenClick(); });
}

TIEOnlineform::~TIEOnlineform()
{
    // Teardown order: first no more progress messages or notifications reach this half-destroyed
    // window, then the view model is told to rebuild, then the list view lets go of the model
    // before the view model and its list are destroyed.
    MessageManager().Unsubscribe<TProgressMessage>(FIdLayScan);
    FViewModel->SetOnNotify(nullptr);
    Guarded([this] { FViewModel->InformRebuild(); });
    FToDoList->setModel(nullptr);
    FViewModel.reset();
    // The view goes before the page it shows.
    delete FBrowser.View;
    // The request and the page go after the view model that uses them.
    FRequest.reset();
    FBrowser.Web.reset();
}

QCheckBox* TIEOnlineform::Box(const char* aName) const
{
    // Finds a box by its object name, for example "CheckDaten", and returns nullptr when no box
    // has that name.
    return findChild<QCheckBox*>(QLatin1String(aName));
}

void TIEOnlineform::Box(QCheckBox* aBox, const std::function<void()>& aAdd, const std::function<void()>& aDelete)
{
    // Only the user's clicks: the reset unticks the boxes without undoing anything.
    connect(aBox, &QCheckBox::clicked, this, [this, aAdd, aDelete](bool aOn) { Guarded(aOn ? aAdd : aDelete); });
}

void TIEOnlineform::Guarded(const std::function<void()>& aWork)
{
    // Any std::exception from the work ends here. Every override cursor is popped, since they
    // stack, and the message is shown under the window's caption. Other exception types are not
    // caught.
    try {
        aWork();
    } catch (const std::exception& e) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        tarv::UserDialogs().Inform(QString::fromUtf8(e.what()), Caption, tarv::DialogIcon::Error);
    }
}

void TIEOnlineform::showEvent(QShowEvent* aEvent)
{
    QDialog::showEvent(aEvent);
    // Reset runs only on the first show, not each time the window is shown again.
    if (!FShown) {
        FShown = true;
        Reset();
    }
}

void TIEOnlineform::Reset()
{
    // No reset while a run is going; the controls stay as the run set them.
    if (FViewModel->Running())
        return;
    Guarded([this] { FViewModel->Reset(); });
    // The controls follow the mode also when the reset failed half-way.
    ResetControls();
    UpdateFooter();
}

void TIEOnlineform::OnNotify(TToDoItem* aItem, TToDoAction aAction)
{
    switch (aAction) {
        case TToDoAction::cmAddToDo:
        case TToDoAction::cmDeleteToDo:
            // Adding or deleting shifts row numbers, so the whole list is reread, while a progress
            // change touches only one row.
            FModel->Reload();
            break;
        case TToDoAction::cmSetProgress:
            FModel->Update(aItem);
            // Processes pending events so the changed row is painted while the run goes on.
            QCoreApplication::processEvents();
            break;
        case TToDoAction::cmReset:
            ResetControls();
            break;
    }
    UpdateFooter();
}

void TIEOnlineform::UpdateFooter()
{
    FFooter->setText(FViewModel->FooterText());
}

void TIEOnlineform::ResetControls()
{
    // API mode offers the previous and next month's duty plans and disables the crew-portal-only
    // items; the other modes do the reverse. The detail labels name what each update box fetches
    // in the chosen mode.
    const bool api = Settings::Online::Via == ViaOpenAPI;
    Slider_OpenAPI->setChecked(api);
    Slider_OpenAPI->setText(api ? QStringLiteral("On") : QStringLiteral("OFF"));
    // Every box starts unticked, the hidden LOA box included.
    for (QCheckBox* box : {CheckNext, CheckLast, CheckEinsatzAkt, CheckEinsatzPrior, CheckEinsatzNext, CheckDaten,
                           CheckRequest, CheckLayover, CheckLOA})
        box->setChecked(false);
    // Re-enables the controls AnmeldenbuttonClick disabled for the run.
    Anmeldenbutton->setEnabled(true);
    Slider_OpenAPI->setEnabled(true);
    EinstellBtn->setEnabled(true);
    LabelDetailNext->setText(api ? QStringLiteral("Crewlist") : QStringLiteral("Crewlist, Buchungszahlen"));
    LabelDetailLast->setText(api ? QStringLiteral("Crewlist, LLEG") : QStringLiteral("Crewlist, LLEG, Delaycode"));
    CheckEinsatzPrior->setEnabled(api);
    CheckEinsatzNext->setEnabled(api);
    for (QWidget* w : std::initializer_list<QWidget*>{FPanelCRA, CheckRequest, CheckDaten, CheckLayover})
        w->setEnabled(!api);
}

void TIEOnlineform::AnmeldenbuttonClick()
{
    if (FViewModel->Running())
        return;
    Anmeldenbutton->setEnabled(false);
    // The mode and the settings stay as they are while the list runs.
    Slider_OpenAPI->setEnabled(false);
    EinstellBtn->setEnabled(false);
    bool fertig = false;
    bool fehler = false;
    try {
        // Anmelden runs the whole list and returns whether it finished. If it throws, only the
        // error is shown, not the summary.
        fertig = FViewModel->Anmelden();
    } catch (const std::exception& e) {
        fehler = true;
        tarv::UserDialogs().Inform(QString::fromUtf8(e.what()), Caption, tarv::DialogIcon::Error);
    }
    if (!fehler) {
        // A run with a failed item is no success: the message names the items.
        const bool ohneFehler = fertig && FViewModel->Fehlgeschlagen().isEmpty();
        tarv::UserDialogs().Inform(FViewModel->Abschluss(fertig), Caption,
                                   ohneFehler ? tarv::DialogIcon::Information : tarv::DialogIcon::Warning);
    }
    // Set by done during the run, so the window closes now. QDialog::done is called directly, so
    // Stop is not called a second time.
    if (FCloseAfterRun) {
        QDialog::done(QDialog::Rejected);
        return;
    }
    // Otherwise the view model and the controls return to their start state for a new run.
    Reset();
}

void TIEOnlineform::SchliessenClick()
{
    done(QDialog::Rejected);
}

void TIEOnlineform::done(int aResult)
{
    // Reached by the close button and through QDialog::reject, for example on Escape. Stop asks
    // the run to end; while it still runs, closing is left to AnmeldenbuttonClick.
    FViewModel->Stop();
    if (FViewModel->Running()) {
        // The run's waits unwind first; the run's end closes the window.
        FCloseAfterRun = true;
        return;
    }
    QDialog::done(aResult);
}

void TIEOnlineform::EinstellBtnClick()
{
    if (FViewModel->Running())
        return;
    // The settings may change the mode or the hosts, so the window resets after the dialog closes.
    ShowEinstellForm(this, 0);
    Reset();
}

void ShowIEOnlineform(QWidget* aOwner)
{
    // Without this the engine would end the program with the window.
    if (!BrowserKannStarten()) {
        ShowInfo(OnlineFensterRootText(), QStringLiteral("Go Online CRA"));
        return;
    }
    // Modal; the window is deleted when exec returns.
    const std::unique_ptr<TIEOnlineform> form = std::make_unique<TIEOnlineform>(aOwner);
    form->exec();
}
