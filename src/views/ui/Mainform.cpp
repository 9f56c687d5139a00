/*
 * Builds and runs the program's main window: a command bar with the command buttons, the month
 * navigation and a hidden progress panel; a vertical splitter with the duty-plan panel above a tab
 * widget of pages; and the menu bar. Each command runs through Guarded, which switches the menu
 * bar and command bar off while it works and shows a std::exception as a message box. The
 * constructor builds the widgets and then calls FormCreate, which binds the month edit, restores
 * the placement, makes the frames, sends the start checks and picks the start page. The view model
 * and its message subscriptions come into being on the first ViewModel() call and go together in
 * ReleaseViewModel. Most pages get their frames only when they first become current
 * (PagecontrolChange). Closing may offer a backup, and the destructor writes the placement and
 * settings.
 */
#include "Mainform.h"

#include "AirTypeForm.h"
#include "Aircraftform.h"
#include "BLZ68Form.h"
#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "CommonWindowShot.h"
#include "DMComm.h"
#include "DMPriv.h"
#include "Detailframe.h"
#include "Einstellform.h"
#include "FlugbuchEditor.h"
#include "FlugbuchGridModel.h"
#include "Flugbuchframe.h"
#include "Flugbuchitem.h"
#include "Hinweisframe.h"
#include "HistoryForm.h"
#include "ListForm.h"
#include "LogbookServices.h"
#include "MainActions.h"
#include "MessagesBase.h"
#include "MessagesDetails.h"
#include "ModelAktuell.h"
#include "ModelHinweis.h"
#include "ModelProfil.h"
#include "NotYetAvailable.h"
#include "PersonalBackup.h"
#include "Profilframe.h"
#include "Seams.h"
#include "SenListeForm.h"
#include "Splashform.h"
#include "StartInfoForm.h"
#include "TextExport.h"
#include "TipDayForm.h"
#include "UpdateForm.h"
#include "ViewEventEintrag.h"
#include "ViewModelEinsatzplan.h"
#include "ViewModelMain.h"
#include "ViewMonatgrid.h"
#include "WUKForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <map>

// The one main window. The constructor sets it, and ReleaseViewModel clears it while it still
// points to this instance.
TMainform* Mainform = nullptr;

namespace {

// The folder the import dialog was last left in.
QString& ImportDialogDir()
{
    // A function-local static: one value for the whole process, shared by every import dialog and
    // by the text export. It stays empty until an import dialog is accepted.
    static QString dir;
    return dir;
}

// The handler that opens an installed window of a higher library; empty (the
// command stays disabled) when the program did not install it.
std::function<void()> WindowHook(std::function<void()> TWindowServices::*aHook)
{
    // A hook that is not installed gives an empty function, which AddAction and the command bar's
    // button helper turn into an entry marked not yet available.
    if (!(WindowServices().*aHook))
        return {};
    // The hook is read again at call time, so a hook cleared after the menus were built does
    // nothing instead of calling an empty std::function.
    return [aHook] {
        if (WindowServices().*aHook)
            (WindowServices().*aHook)();
    };
}

// "Flugbuch sichern": the folder the archive goes to.
bool AskBackupFolder(QWidget* parent, QString& aFolder)
{
    // A dialog on the stack; the layout, labels and buttons are its children and go with it when
    // the function returns.
    QDialog dlg(parent);
    dlg.setWindowTitle(QStringLiteral("Flugbuch sichern"));
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(new QLabel(QStringLiteral("Verzeichnis für die Sicherungdatei"), &dlg));
    auto* row = new QHBoxLayout();
    auto* diredit = new QLineEdit(aFolder, &dlg);
    diredit->setObjectName(QStringLiteral("diredit"));
    diredit->setMinimumWidth(360);
    auto* browse = new QPushButton(QStringLiteral("..."), &dlg);
    // Captures by reference; this holds because the dialog runs modally here and dlg and diredit
    // live until the function returns.
    QObject::connect(browse, &QPushButton::clicked, &dlg, [&] {
        const QString dir =
            QFileDialog::getExistingDirectory(&dlg, QStringLiteral("Flugbuch sichern"), diredit->text());
        if (!dir.isEmpty())
            diredit->setText(dir);
    });
    row->addWidget(diredit);
    row->addWidget(browse);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(buttons);
    // On cancel aFolder keeps its old value. On OK it takes the edited text as it stands, which
    // may be empty or not exist yet; ActSichernExecute creates it.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    aFolder = diredit->text();
    return true;
}

}  // namespace

// ---- creation -------------------------------------------------------------

TMainform::TMainform(QWidget* parent) : QMainWindow(parent)
{
    // Set before anything else, so the global points here for the whole construction;
    // ReleaseViewModel resets it if construction fails.
    Mainform = this;
    // Kept for the destructor, which writes settings only while the loaded settings file is still
    // this one.
    FSettingsFile = LoadedSettingsFile();
    setObjectName(QStringLiteral("Mainform"));
    // Both dialogs are replaceable function members. ActSichernExecute and ActRestoreExecute call
    // them and treat an empty function like a cancel.
    BackupFolderDialog = [this](QString& folder) { return AskBackupFolder(this, folder); };
    RestoreFileDialog = [this](const QString& folder) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Flugbuch wiederherstellen"), folder,
                                            QStringLiteral("Flugbuch Sicherung (backuptarv*.se)"));
    };

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The command bar: what does not fit the window's width goes to the bar's
    // overflow button at its right end.
    FMainpanel = new QToolBar(QStringLiteral("Befehle"), this);
    FMainpanel->setObjectName(QStringLiteral("Mainpanel"));
    FMainpanel->setMovable(false);
    FMainpanel->setFloatable(false);
    // No context menu and a hidden toggle action, so the user cannot hide the command bar.
    FMainpanel->setContextMenuPolicy(Qt::PreventContextMenu);
    FMainpanel->toggleViewAction()->setVisible(false);
    // Built before the menus and before FormCreate: it creates FMonatEdit, which FormCreate binds,
    // and the FButtons entries that ConfigProgramforProfil looks up.
    BuildToolbar(FMainpanel);
    addToolBar(Qt::TopToolBarArea, FMainpanel);

    FSplitter = new QSplitter(Qt::Vertical, central);
    FPanel1 = new QWidget(FSplitter);
    FPanel1->setObjectName(QStringLiteral("Panel1"));
    FPanel1->setMinimumHeight(100);
    FPagecontrol = new QTabWidget(FSplitter);
    FPagecontrol->setObjectName(QStringLiteral("Pagecontrol"));
    FPagecontrol->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: 35px; min-width: 120px; }"));
    FPagecontrol->setMinimumHeight(90);
    // Each page starts as an empty widget with a zero-margin layout and is stored in FPages under
    // its object name; the frames are added later by FormCreate, PagecontrolChange or
    // GetDetailFrame. TabLeer gets an empty tab caption.
    const QList<QPair<QString, QString>> pages = {{QStringLiteral("TabProfil"), QStringLiteral("Profil")},
                                                  {QStringLiteral("TabFlugbuch"), QStringLiteral("Flugbuch")},
                                                  {QStringLiteral("TabErgebnis"), QStringLiteral("Ergebnis")},
                                                  {QStringLiteral("TabDetail"), QStringLiteral("Detail")},
                                                  {QStringLiteral("TabAirport"), QStringLiteral("Airport-Liste")},
                                                  {QStringLiteral("TabSpesen"), QStringLiteral("Spesen")},
                                                  {QStringLiteral("Tabhinweis"), QStringLiteral("Hinweis")},
                                                  {QStringLiteral("TabLeer"), QString()}};
    for (const auto& p : pages) {
        auto* page = new QWidget(FPagecontrol);
        page->setObjectName(p.first);
        auto* pl = new QVBoxLayout(page);
        pl->setContentsMargins(0, 0, 0, 0);
        // The airport and per-diem pages come with their frames when the
        // program installed them.
        if ((p.first == QLatin1String("TabAirport") && !WindowServices().AirportPage) ||
            (p.first == QLatin1String("TabSpesen") && !WindowServices().SpesenPage)) {
            auto* hint = new QLabel(NotYetAvailableText(), page);
            hint->setObjectName(QStringLiteral("NotYetAvailable"));
            hint->setAlignment(Qt::AlignCenter);
            pl->addWidget(hint);
        }
        FPages.insert(p.first, page);
        FPagecontrol->addTab(page, p.second);
    }
    // The result, detail and empty pages start with hidden tabs. SetActivePage and
    // PagecontrolChange show such a tab when its page is made current.
    for (const char* hidden : {"TabErgebnis", "TabDetail", "TabLeer"})
        FPagecontrol->setTabVisible(FPagecontrol->indexOf(FPages.value(QLatin1String(hidden))), false);
    FSplitter->addWidget(FPanel1);
    FSplitter->addWidget(FPagecontrol);
    // Only the page area grows with the window; the top panel keeps the height that
    // ApplyWindowState restores.
    FSplitter->setStretchFactor(0, 0);
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setChildrenCollapsible(false);
    layout->addWidget(FSplitter, 1);
    setCentralWidget(central);
    // SetActivePage sets FProgrammaticSwitch around its own switches, so only a user's tab click
    // runs PagecontrolChange here. Code that switches pages calls PagecontrolChange itself where
    // it needs it.
    connect(FPagecontrol, &QTabWidget::currentChanged, this, [this] {
        if (!FProgrammaticSwitch)
            Guarded([this] { PagecontrolChange(); });
    });

    BuildMenus();

    // A one-second single shot, started by showEvent; GlobaltimerTimer then does the start work
    // that must wait until the window is up.
    FGlobaltimer = new QTimer(this);
    FGlobaltimer->setSingleShot(true);
    FGlobaltimer->setInterval(1000);
    connect(FGlobaltimer, &QTimer::timeout, this, [this] { Guarded([this] { GlobaltimerTimer(); }); });

    // A constructor that raises gets no destructor call: a window whose making
    // failed (a logbook the program cannot read) lets go of what it holds here
    // and is no main window; the settings of that start are not written.
    try {
        FormCreate();
    } catch (...) {
        // Removes the subscriptions and the global pointer that FormCreate set up before the
        // exception leaves the constructor.
        ReleaseViewModel();
        throw;
    }
}

QString TMainform::WindowTitle()
{
    // The window system appends the program's name (the application's display
    // name, set at start) to every window title.
    const QString version = QStringLiteral("Version : ") + QStringLiteral(TARV_VERSION);
    // The window system already appends the display name, so a display name of Tarvolin gives a
    // title of only "Version : " and TARV_VERSION. Any other display name gets "Tarvolin - " in
    // front.
    if (QGuiApplication::applicationDisplayName() == QLatin1String("Tarvolin"))
        return version;
    return QStringLiteral("Tarvolin - ") + version;
}

void TMainform::FormCreate()
{
    // 1 - 3
    (void)QRandomGenerator::global()->generate();
    FAppisClosing = false;
    // Progress texts go out as TInfoMessage; this first one is sent only when the start info
    // window exists.
    if (StartInfoForm)
        Info(QStringLiteral("Create..."));
    setWindowTitle(WindowTitle());

    // The month edit follows the view model (which registers the listeners).
    ViewModel()->BindPropertyDatetime(QStringLiteral("AktMonth"), FMonatEdit, QStringLiteral("text"),
                                      QStringLiteral("mmmm yyyy"));

    // 4. A logbook of an older version is offered the check once. Declined, the
    // question is not repeated at every start: the logbook counts as offered,
    // and the check stays at hand in the menu.
    if (DataPriv && DataPriv->Version() < 1) {
        if (StartInfoForm)
            StartInfoForm->hide();
        // The version is read again after the check. If the check raised the version itself, it
        // stays as it is; otherwise it is set to 1 so the offer does not come back.
        ViewModel()->FlugbuchPruefen();
        if (DataPriv->Version() < 1)
            DataPriv->SetVersion(1);
    }

    // 5 - 7
    Info(QStringLiteral("Lade Layout..."));
    ApplyWindowState();
    // An empty backup path falls back to BackupDir, the same fallback that ActSichernExecute and
    // ActRestoreExecute use.
    if (Settings::Speichern::Pfad.isEmpty())
        Settings::Speichern::Pfad = BackupDir;

    // 8 - 10: the duty-plan chart, the logbook and the notices.
    Info(QStringLiteral("Lade Einsatzplan..."));
    // Each frame is built only while its pointer is still null, so a second FormCreate call does
    // not add another one.
    if (!EinsatzplanFrame) {
        auto* pl = new QVBoxLayout(FPanel1);
        pl->setContentsMargins(0, 0, 0, 0);
        EinsatzplanFrame = new TFrameEinsatzplan(FPanel1);
        pl->addWidget(EinsatzplanFrame);
        // A choice in the duty plan becomes the chosen rotation and is marked as not coming from
        // the logbook grid; GewaehlterUmlauf reads both values.
        EinsatzplanFrame->ViewModel()->SetOnAuswahl([this](TUmlObj* aUml) {
            FAuswahl = TUmlaufKennung::Von(aUml);
            FAuswahlImGrid = false;
        });
        // A deleted rotation leaves the detail page and is no longer the one chosen.
        EinsatzplanFrame->ViewModel()->SetOnGeloescht([this](const TUmlaufKennung& aKennung) {
            // GetDetailFrame makes the detail frame if it does not exist yet, so the cast always
            // has a frame to work on.
            auto* detail = static_cast<TDetailframe*>(GetDetailFrame());
            if (detail->Kennung() == aKennung)
                detail->setUmlObj(nullptr);
            if (FAuswahl == aKennung)
                FAuswahl = {};
        });
        EinsatzplanFrame->Reload();
    }
    Info(QStringLiteral("Lade Flüge..."));
    if (!FlugbuchFrame) {
        QWidget* page = Page(QStringLiteral("TabFlugbuch"));
        FlugbuchFrame = new TFlugbuchframe(page);
        // The editor calls this for an aircraft type it does not know; MusterAnlegen opens the
        // type dialog and reports whether the type exists afterwards.
        FlugbuchFrame->Editor()->OnMusterAnlegen = [this](const QString& m) { return MusterAnlegen(m); };
        page->layout()->addWidget(FlugbuchFrame);
        // A line the user moves to (the grid or its editor has the focus)
        // selects its rotation; a refill of the grid alone does not.
        // The page is the context: it lets go of its grid's signals as it goes.
        connect(FlugbuchFrame->FlugbuchGrid->selectionModel(), &QItemSelectionModel::currentChanged, FlugbuchFrame,
                [this] {
                    const QWidget* fokus = QApplication::focusWidget();
                    QTableView* grid = FlugbuchFrame->FlugbuchGrid;
                    if (fokus && (fokus == grid || grid->isAncestorOf(fokus)))
                        FAuswahlImGrid = true;
                });
        // Binding the page's view model has filled it with the month already.
        if (!FlugbuchFrame->Eingelesen())
            FlugbuchFrame->Flugbucheinlesen();
    }
    // The notices page listens for the checks from now on.
    if (!FHinweisFrame) {
        QWidget* page = Page(QStringLiteral("Tabhinweis"));
        FHinweisFrame = new THinweisframe(page);
        page->layout()->addWidget(FHinweisFrame);
    }

    // 11 - 14
    ConfigProgramforProfil();
    SetActivePage(Page(QStringLiteral("TabFlugbuch")));
    Info(QStringLiteral("Check Flugbuch..."));
    for (TCheckTyp typ : {Termine, Landung, Geburtstag, Tailsign, Einsatz})
        MessageManager().SendMessage(this, new TCheckMessage(typ));
    // The notices page is opened only when the logbook page is still current, notices exist and
    // the setting asks for it.
    if (ActivePage() == Page(QStringLiteral("TabFlugbuch")) && !HinweisListe.IsEmpty() && Settings::Einstell::Hinweis)
        ActHinweisExecute();
    Info(QStringLiteral("Fertig!"));

    // 16. Tip of the day.
    if (Settings::TipOfTheDay::OnStart) {
        // An empty tip list disables the Tipps command instead of showing an empty dialog.
        TFormTipDay* tips = PrepareFormTipDay(this);
        if (tips->TipList().isEmpty())
            Action(QStringLiteral("Tipps"))->setEnabled(false);
        else
            tips->exec();
    }

    // 17 - 19. Without the user's basic data the program opens on the profile.
    if (AktMuster.isEmpty() || Settings::User::PKNr.isEmpty() || Settings::User::Name.isEmpty())
        SetActivePage(Page(QStringLiteral("TabProfil")));
    Info(QStringLiteral("Fertig!"));
    // Called directly because SetActivePage suppresses the tab handler; this builds and fills the
    // profile frame when the profile page was chosen above.
    PagecontrolChange();
}

TMainform::~TMainform()
{
    // FormDestroy. When the variables were replaced meanwhile (the process took
    // another data root, which only a test does), they are not this run's: they
    // are not written, least of all into the other root's files.
    if (LoadedSettingsFile() == FSettingsFile) {
        StoreWindowState();
        try {
            // A failing save is shown and not rethrown, since an exception leaving a destructor
            // would end the program.
            SaveSettings();
        } catch (const std::exception& e) {
            ShowInfo(QString::fromUtf8(e.what()), QStringLiteral("Speicher-Einstellung"));
        }
    }
    // The view model is released in every case, even when the settings were not written.
    ReleaseViewModel();
}

void TMainform::ReleaseViewModel()
{
    // A second call finds FViewModel null and only resets the global pointer if it still points
    // here.
    if (FViewModel) {
        MessageManager().Unsubscribe<TDetailMessage>(fIdDetail);
        MessageManager().Unsubscribe<TDruckMessage>(fIdDruck);
        MessageManager().Unsubscribe<TLayoverMessage>(fIdLayover);
        MessageManager().Unsubscribe<THintMessage>(fIdHint);
        MessageManager().Unsubscribe<TProgressMessage>(fIdLayScan);
        MessageManager().Unsubscribe<TMainShowMessage>(fIDMainShow);
        // Clears the static add-event dialog hook, whose lambda holds this window's pointer.
        TMainViewModel::SetAddEventDialog({});
        delete FViewModel;
        FViewModel = nullptr;
    }
    // Only this window's own entry is cleared, so another main window made in the meantime keeps
    // the global.
    if (Mainform == this)
        Mainform = nullptr;
}

TMainViewModel* TMainform::ViewModel()
{
    // Made on the first call. The static add-event hook and all six message subscriptions come
    // with it, and ReleaseViewModel removes them together.
    if (!FViewModel) {
        FViewModel = new TMainViewModel();
        TMainViewModel::SetAddEventDialog([this](int aTyp) { ShowEventEintragForm(aTyp, this); });
        auto& mm = MessageManager();
        fIdDetail = mm.SubscribeToMessage<TDetailMessage>(
            [this](QObject*, const TDetailMessage& m) { OnShowDetail(m.Umlauf()); });
        fIdDruck = mm.SubscribeToMessage<TDruckMessage>(
            [this](QObject*, const TDruckMessage& m) { OnDruckUmlauf(m.Umlauf()); });
        fIdLayover = mm.SubscribeToMessage<TLayoverMessage>([this](QObject*, const TLayoverMessage& m) {
            if (m.State() == ly_Show)
                ShowLayoverWindow(m.Name());
        });
        fIdHint = mm.SubscribeToMessage<THintMessage>(
            [this](QObject*, const THintMessage& m) { ShowHint(m.Control(), m.HideHint() ? QString() : m.Hint()); });
        fIdLayScan = mm.SubscribeToMessage<TProgressMessage>(
            [this](QObject*, const TProgressMessage& m) { ShowProgress(m.Text(), m.pos(), m.total()); });
        fIDMainShow = mm.SubscribeToMessage<TMainShowMessage>(
            [this](QObject*, const TMainShowMessage& m) { ShowPageByMessage(m.Typ()); });
    }
    return FViewModel;
}

void TMainform::Info(const QString& aText)
{
    MessageManager().SendMessage(this, new TInfoMessage(aText));
}

// ---- toolbar and menus ----------------------------------------------------

void TMainform::BuildToolbar(QToolBar* bar)
{
    QWidget* parent = bar;
    // Makes a text-only tool button, stores it in FButtons under its object name and wraps the
    // handler in Guarded; an empty handler marks the button not yet available. A caption narrower
    // than 84 pixels still gets a width of 84, and the height is at least 62.
    auto button = [&](const QString& name, const QString& caption, std::function<void()> handler) {
        auto* b = new QToolButton(parent);
        b->setObjectName(name);
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // Never narrower than the caption: the bar moves a button it cannot
        // hold into its overflow rather than cutting it.
        b->setMinimumSize(std::max(84, b->sizeHint().width()), 62);
        if (handler)
            connect(b, &QToolButton::clicked, this, [this, handler] { Guarded(handler); });
        else
            MarkNotYetAvailable(b);
        FButtons.insert(name, b);
        return b;
    };
    AddBarWidget(bar, button(QStringLiteral("ButtonCRA"), QStringLiteral("GO-Online CRA"),
                             WindowHook(&TWindowServices::Online)));
    AddBarWidget(bar, button(QStringLiteral("ButtonPDFIcal"), QStringLiteral("Import PDF/ICAL"), [this] {
                     // The kind is read at click time from the property that
                     // ConfigProgramforProfil sets. Anything other than ICAL, including a missing
                     // property, runs the PDF roster import.
                     const bool ical = Button(QStringLiteral("ButtonPDFIcal"))->property("importKind").toString() ==
                                       QLatin1String("ICAL");
                     FImports->Run(ical ? TMainImport::ICAL : TMainImport::RosterPDF);
                 }));
    // The export of the stored type; the type stays as it is.
    std::function<void()> export_;
    if (WindowServices().Export)
        export_ = [this] {
            ViewModel()->Exportieren();
            // Refreshes the button caption from the stored type once the export returns.
            SetExportTyp(Settings::Export::Typ);
        };
    AddBarWidget(bar, button(QStringLiteral("ExportButton"), QStringLiteral("Export"), export_));
    AddBarWidget(bar, button(QStringLiteral("ButtonKurse"), QStringLiteral("Wechsel\nKurse"), [this] {
                     if (Datacom)
                         ShowWUKForm(this);
                 }));
    AddBarWidget(bar, button(QStringLiteral("ButtonStatistik"), QStringLiteral("Statistik"),
                             WindowHook(&TWindowServices::Statistik)));
    AddBarWidget(bar, button(QStringLiteral("ButtonGlobus"), QStringLiteral("Flüge\nGlobus"),
                             WindowHook(&TWindowServices::Erde)));
    // Empty when no layover hook is installed, which marks the button not yet available.
    AddBarWidget(bar, button(QStringLiteral("ButtonLayover"), QStringLiteral("Layover"), NextLayoverHandler()));
    // Sichern and Beenden stand at the right end while the window is wide enough.
    auto* stretch = new QWidget(parent);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    AddBarWidget(bar, stretch);

    // Hidden at first. ShowProgress shows it while there is a text or an import title, and
    // SetBusy(false) hides it.
    FPanelProgress = new QWidget(parent);
    FPanelProgress->setObjectName(QStringLiteral("PanelProgress"));
    auto* pl = new QVBoxLayout(FPanelProgress);
    FProgressCaption = new QLabel(FPanelProgress);
    FProgressbar = new QProgressBar(FPanelProgress);
    FProgressbar->setObjectName(QStringLiteral("Progressbar"));
    FProgressbar->setMinimumWidth(200);
    pl->addWidget(FProgressCaption);
    pl->addWidget(FProgressbar);
    // Hidden through its bar action: a widget inside a QToolBar is shown and hidden through the
    // action that addWidget returned.
    AddBarWidget(bar, FPanelProgress)->setVisible(false);

    auto* monat = new QWidget(parent);
    monat->setObjectName(QStringLiteral("sPanelMonat"));
    auto* ml = new QVBoxLayout(monat);
    ml->setContentsMargins(2, 0, 2, 0);
    ml->setSpacing(2);
    FMonatEdit = new QLineEdit(monat);
    FMonatEdit->setObjectName(QStringLiteral("MonatEdit"));
    FMonatEdit->setReadOnly(true);
    FMonatEdit->setAlignment(Qt::AlignCenter);
    FMonatEdit->setMinimumWidth(170);
    // The arrow rebuilds the month menu on every click, so it marks the current month. The menu
    // opens 120 pixels above the cursor, but never above screen row 0.
    QAction* choose = FMonatEdit->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    connect(choose, &QAction::triggered, this, [this] {
        BuildCalendarPopup();
        const QPoint cursor = QCursor::pos();
        FPopCalMenu->popup(QPoint(cursor.x(), std::max(0, cursor.y() - 120)));
    });
    ml->addWidget(FMonatEdit);
    auto* nav = new QHBoxLayout();
    // Unlike button(), these always have a handler and go into the month panel's row rather than
    // straight into the bar.
    auto navButton = [&](const QString& name, const QString& caption, std::function<void()> handler) {
        auto* b = new QToolButton(monat);
        b->setObjectName(name);
        b->setText(caption);
        b->setMinimumWidth(48);
        connect(b, &QToolButton::clicked, this, [this, handler] { Guarded(handler); });
        FButtons.insert(name, b);
        nav->addWidget(b);
    };
    // All three change the current day in GAktuell; the month edit follows through its view-model
    // binding.
    navButton(QStringLiteral("sBDecMonth"), QStringLiteral("◀"), [this] { DecMonth(); });
    navButton(QStringLiteral("sBIncMonth"), QStringLiteral("▶"), [this] { IncMonth(); });
    navButton(QStringLiteral("SpeedNow"), QStringLiteral("NOW"), [this] { Now(); });
    ml->addLayout(nav);
    AddBarWidget(bar, monat);

    QToolButton* sichern =
        button(QStringLiteral("ButtonSichern"), QStringLiteral("Sichern"), [this] { ActSichernExecute(); });
    sichern->setToolTip(QStringLiteral("Flugbuch sichern"));
    AddBarWidget(bar, sichern);
    // Beenden uses close(), so closeEvent and FormCloseQuery run just as they do for the window's
    // own close button.
    QToolButton* beenden = button(QStringLiteral("ButtonBeenden"), QStringLiteral("Beenden"), [this] { close(); });
    beenden->setToolTip(QStringLiteral("Programm beenden"));
    AddBarWidget(bar, beenden);
}

QAction* TMainform::AddBarWidget(QToolBar* bar, QWidget* widget)
{
    // The action returned by addWidget is kept per widget in FBarActions, where SetBarWidgetShown
    // and BarWidgetShown find it.
    QAction* a = bar->addWidget(widget);
    FBarActions.insert(widget, a);
    return a;
}

void TMainform::SetBarWidgetShown(QWidget* widget, bool shown)
{
    // A widget in the bar is shown and hidden through its action; the bar
    // itself hides what does not fit.
    if (QAction* a = FBarActions.value(widget))
        a->setVisible(shown);
}

bool TMainform::BarWidgetShown(QWidget* widget) const
{
    // A widget that was never added has no action and counts as not shown.
    const QAction* a = FBarActions.value(widget);
    return a && a->isVisible();
}

QAction* TMainform::AddAction(QMenu* menu, const QString& caption, std::function<void()> handler)
{
    // Known by the caption without its access letter ("&").
    const QString plain = QString(caption).remove(QLatin1Char('&'));
    QAction* a = menu->addAction(caption);
    if (handler)
        connect(a, &QAction::triggered, this, [this, handler] { Guarded(handler); });
    else
        MarkNotYetAvailable(a);
    // The first action with a given plain caption keeps the lookup entry; a later one with the
    // same caption is still in its menu, but Action() returns the first.
    if (!FActions.contains(plain))
        FActions.insert(plain, a);
    return a;
}

QFileDialog* TMainform::NewImportDialog(QWidget* aParent, int aFilter, const QString& aFolder)
{
    // Qt's own file dialog, with more than one existing file allowed. aFilter counts from 1, so 1
    // picks the first filter text; for an index outside the list, value() gives an empty filter
    // name.
    auto* dlg = new QFileDialog(aParent);
    dlg->setOption(QFileDialog::DontUseNativeDialog);
    dlg->setFileMode(QFileDialog::ExistingFiles);
    const QStringList filters = TMainActions::FilterTexts();
    dlg->setNameFilters(filters);
    dlg->selectNameFilter(filters.value(aFilter - 1));
    // The caller's folder wins. Without one the last accepted import folder is used, and with
    // neither the dialog keeps its default directory.
    const QString dir = aFolder.isEmpty() ? ImportDialogDir() : aFolder;
    if (!dir.isEmpty())
        dlg->setDirectory(dir);
    return dlg;
}

QAction* TMainform::AddImport(QMenu* menu, int aImport)
{
    const auto kind = static_cast<TMainImport>(aImport);
    // The import runner is made with the first import command and shared by all later ones; its
    // callbacks are set only here.
    if (!FImports) {
        FImports = new TMainActions(ViewModel(), this);
        FImports->ChooseFiles = [this](int aFilter, const QString& aFolder) {
            // The dialog belongs to the unique_ptr and is deleted when the lambda returns, on
            // either path.
            std::unique_ptr<QFileDialog> dlg(NewImportDialog(this, aFilter, aFolder));
            if (dlg->exec() != QDialog::Accepted)
                return QStringList();
            // Only an accepted dialog changes the remembered folder.
            ImportDialogDir() = dlg->directory().absolutePath();
            return dlg->selectedFiles();
        };
        FImports->SetBusy = [this](bool aBusy) {
            // Busy sets the wait cursor. The end restores it, clears the import title and hides
            // the progress panel. Override cursors stack, so each busy start needs its matching
            // end.
            if (aBusy) {
                QApplication::setOverrideCursor(Qt::WaitCursor);
            } else {
                QApplication::restoreOverrideCursor();
                FImportTitel.clear();
                SetBarWidgetShown(FPanelProgress, false);
            }
        };
        FImports->Progress = [this](const QString& aDetail, int aPos, int aTotal) {
            ShowImportProgress(aDetail, aPos, aTotal);
        };
        // A data sheet brings new dates and names: the profile page shows them.
        FImports->Eingelesen = [this](TMainImport aImport) {
            if (aImport == TMainImport::Datenblatt && FProfilFrame)
                FProfilFrame->SetDaten();
        };
    }
    std::function<void()> handler;
    // An import the runner cannot do gets an empty handler, so its menu entry is marked not yet
    // available.
    if (FImports->Available(kind))
        handler = [this, kind] {
            // The airport page shows the briefings just read, also when some
            // of the files failed.
            const auto reenter = [this, kind] {
                if (kind == TMainImport::LOA && ActivePage() == Page(QStringLiteral("TabAirport")))
                    PagecontrolChange();
            };
            // reenter runs on both paths. The exception is rethrown after it, so Guarded still
            // shows the error.
            try {
                FImports->Run(kind);
            } catch (...) {
                reenter();
                throw;
            }
            reenter();
        };
    // The action is stored under the runner's caption. imp_ in BuildMenus may then change the
    // visible text to one with an access letter, but the lookup key stays the plain caption.
    return AddAction(menu, TMainActions::Caption(kind), handler);
}

void TMainform::BuildMenus()
{
    QMenuBar* bar = menuBar();
    // The menus of the bar open with Alt and their underlined letter ("&" in
    // the title); they are known by their caption without it.
    auto menu = [&](QMenu* parent, const QString& title) {
        QMenu* m = parent ? parent->addMenu(title) : bar->addMenu(title);
        m->setToolTipsVisible(true);  // the switched-off commands say why
        FMenus.insert(QString(title).remove(QLatin1Char('&')), m);
        return m;
    };
    const std::function<void()> later;  // its window comes with a later version
    // The import commands are known by their plain caption; in the menu they
    // carry their access letter.
    const std::map<TMainImport, QString> importMenuText{
        {TMainImport::ICAL, QStringLiteral("Import &ICAL (Condor/Condor Berlin)")},
        {TMainImport::RosterPDF, QStringLiteral("Condor/CIB/CLH/GWI/LHI/AeroLogic &PDF-Pläne einlesen")},
        {TMainImport::OffBlock, QStringLiteral("Flugbuch - &OFFBlock")},
        {TMainImport::StammlisteCLH, QStringLiteral("Stammliste C&LH")},
        {TMainImport::Datenblatt, QStringLiteral("&Datenblatt einlesen")},
        {TMainImport::Dutyplan, QStringLiteral("Du&typlan Einlesen")},
        {TMainImport::BDFL, QStringLiteral("BD&FL einlesen")},
        {TMainImport::Crew, QStringLiteral("C&rewlisten einlesen")},
        {TMainImport::Buchung, QStringLiteral("Buc&hungen einlesen")},
        {TMainImport::Delay, QStringLiteral("D&elays einlesen")},
        {TMainImport::LLEG, QStringLiteral("&LLEG einlesen")},
        {TMainImport::WUK, QStringLiteral("&WUK einlesen")},
        {TMainImport::BLZ68, QStringLiteral("BL&Z68 einlesen")},
        {TMainImport::Airport, QStringLiteral("&Airport einlesen")},
        {TMainImport::SeniorityCOC, QStringLiteral("Senioritätsliste &COC einlesen")},
        {TMainImport::SeniorityCAB, QStringLiteral("Senioritätsliste CA&B einlesen")},
        {TMainImport::LOA, QStringLiteral("L&OA einlesen")},
    };
    // Kinds that are missing from the map keep the runner's caption.
    auto imp_ = [this, &importMenuText](QMenu* menu, TMainImport kind) {
        QAction* a = AddImport(menu, static_cast<int>(kind));
        const auto text = importMenuText.find(kind);
        if (text != importMenuText.end())
            a->setText(text->second);
        return a;
    };
    // Opens the exchange-rate window only while Datacom exists; otherwise the command does
    // nothing.
    const std::function<void()> wuk = [this] {
        if (Datacom)
            ShowWUKForm(this);
    };

    QMenu* m = menu(nullptr, QStringLiteral("&Flugbuch"));
    AddAction(m, QStringLiteral("&Eintrag zufügen..."), [this] { ViewModel()->ShowAddEvent(0); });
    AddAction(m, QStringLiteral("&Geburtstag zufügen..."), [this] { ViewModel()->ShowAddEvent(8); });
    AddAction(m, QStringLiteral("Flugeintrag &suchen"), WindowHook(&TWindowServices::FlugSuchen));
    m->addSeparator();
    AddAction(m, QStringLiteral("Flugbuch s&ichern"), [this] { ActSichernExecute(); });
    AddAction(m, QStringLiteral("Flugbuch &wiederherstellen"), [this] { ActRestoreExecute(); });
    AddAction(m, QStringLiteral("Flugbuch &überprüfen"), [this] { ViewModel()->FlugbuchPruefen(); });
    m->addSeparator();
    // Without an installed print hook the entry gets the empty later function and is marked not
    // yet available.
    AddAction(
        m, QStringLiteral("Flugbuch &drucken..."),
        WindowServices().FlugbuchDrucken ? std::function<void()>([] { WindowServices().FlugbuchDrucken(); }) : later);
    AddAction(m, QStringLiteral("&Umlauf drucken..."),
              WindowServices().UmlaufDrucken ? std::function<void()>([this] {
                  // The selected rotation read anew from its identity: no list the
                  // dialog might outlive is pointed into.
                  const std::unique_ptr<TUmlObj> uml = GewaehlterUmlauf().Laden();
                  WindowServices().UmlaufDrucken(uml.get());
              })
                                             : later);
    QMenu* imp = menu(m, QStringLiteral("Im&port"));
    imp_(imp, TMainImport::ICAL);
    // F5 triggers the roster PDF import through this menu action.
    imp_(imp, TMainImport::RosterPDF)->setShortcut(QKeySequence(Qt::Key_F5));
    AddAction(imp, QStringLiteral("&Exceldatei (*.xls; *.cvs)"), WindowHook(&TWindowServices::XLSImport));
    AddAction(imp, QStringLiteral("&Textdatei (*.txt)"), later);
    // The same pattern as WindowHook, but it passes a filter index: 0 for the first Access entry
    // and 1 for the second.
    const auto fremd = [](int aFilter) -> std::function<void()> {
        if (!WindowServices().FremdDatenbank)
            return {};
        return [aFilter] {
            if (WindowServices().FremdDatenbank)
                WindowServices().FremdDatenbank(aFilter);
        };
    };
    AddAction(imp, QStringLiteral("Flugbuch - &Access-Datenbank (neu)"), fremd(0));
    AddAction(imp, QStringLiteral("Flugbuch - Access-Datenbank (a&lt)"), fremd(1));
    imp_(imp, TMainImport::OffBlock);
    QMenu* exp = menu(m, QStringLiteral("E&xport"));
    // Each entry makes its type the stored one (and the tool bar's), then opens
    // the export window.
    const auto exportNach = [this](int aTyp) -> std::function<void()> {
        if (!WindowServices().Export)
            return {};
        return [this, aTyp] {
            Settings::Export::Typ = aTyp;
            SetExportTyp(aTyp);
            WindowServices().Export();
        };
    };
    AddAction(exp, QStringLiteral("Flugbuch nach &Outlook exportieren..."), exportNach(0));
    AddAction(exp, QStringLiteral("Flugbuch als &ICalendar exportieren..."), exportNach(1));
    AddAction(exp, QStringLiteral("Flugbuch in den &Google Kalender exportieren..."), exportNach(2));
    AddAction(exp, QStringLiteral("Flugbuch nach &Excel exportieren..."), exportNach(3));
    std::function<void()> text;
    // Offered only when the text export hook is installed. The save dialog proposes Flugbuch.txt
    // in the last import folder, or in the home folder when there is none, and a cancelled dialog
    // writes nothing.
    if (FlugbuchTextExportHook())
        text = [this] {
            const QString datei = QFileDialog::getSaveFileName(
                this, QStringLiteral("Flugbuch als Text exportieren"),
                QDir(ImportDialogDir().isEmpty() ? QDir::homePath() : ImportDialogDir())
                    .filePath(QStringLiteral("Flugbuch.txt")),
                QStringLiteral("Flugbuch (flug*.txt);;Text-Datei (*.txt)"), nullptr, QFileDialog::DontUseNativeDialog);
            if (!datei.isEmpty())
                FlugbuchTextExportieren(datei);
        };
    AddAction(exp, QStringLiteral("Flugbuch als &Text exportieren..."), text);
    AddAction(exp, QStringLiteral("Flugbuch nach &Microsoft Live exportieren..."), later);
    AddAction(exp, QStringLiteral("Flugbuch nach I&CLOUD exportieren..."), later);
    AddAction(m, QStringLiteral("Update su&chen"), [this] { UpdateSuchen(this); });
    m->addSeparator();
    AddAction(m, QStringLiteral("&Beenden"), [this] { close(); });

    m = menu(nullptr, QStringLiteral("&Airport"));
    AddAction(m, QStringLiteral("&Layover-Info"), NextLayoverHandler());
    std::function<void()> airportListe;
    // Exists only with the airport page hook; it switches to the page and builds it, just as a tab
    // click would.
    if (WindowServices().AirportPage)
        airportListe = [this] {
            SetActivePage(Page(QStringLiteral("TabAirport")));
            PagecontrolChange();
        };
    AddAction(m, QStringLiteral("&Airport-Liste"), airportListe);

    m = menu(nullptr, QStringLiteral("Air&craft"));
    AddAction(m, QStringLiteral("&Aircraft"), [this] {
        if (Datacom)
            ShowAircraftform(this);
    });
    AddAction(m, QStringLiteral("Aircraft-&Types"), [this] { MusterAnlegen(QString()); });

    m = menu(nullptr, QStringLiteral("S&pesen"));
    // Opening the account clears its start date for the per-diem page to set a
    // new one; without that page it would only stop the per-diem entries.
    std::function<void()> kontoEroeffnen;
    std::function<void()> spesenBearbeiten;
    if (WindowServices().SpesenPage) {
        kontoEroeffnen = [this] {
            Settings::Spesen::Start = 0;
            SetActivePage(Page(QStringLiteral("TabSpesen")));
            PagecontrolChange();
        };
        spesenBearbeiten = [this] {
            SetActivePage(Page(QStringLiteral("TabSpesen")));
            PagecontrolChange();
        };
    }
    AddAction(m, QStringLiteral("&Konto eröffnen"), kontoEroeffnen);
    AddAction(m, QStringLiteral("&Bearbeiten..."), spesenBearbeiten);

    m = menu(nullptr, QStringLiteral("&Online"));
    AddAction(m, QStringLiteral("&GO-Online CRA"), WindowHook(&TWindowServices::Online));

    m = menu(nullptr, QStringLiteral("S&ynchronisation"));
    AddAction(m, QStringLiteral("&Empfänger"), WindowHook(&TWindowServices::Empfaenger));
    std::function<void()> sender;
    if (WindowServices().Sender)
        sender = [] {
            if (AskYesNo(QStringLiteral("Ist der Empfänger schon gestartet ?"), QStringLiteral("Synchronisation")))
                WindowServices().Sender();
        };
    AddAction(m, QStringLiteral("&Sender"), sender);

    m = menu(nullptr, QStringLiteral("&Statistik"));
    AddAction(m, QStringLiteral("&gesamt Flugstunden"), WindowHook(&TWindowServices::Statistik));
    AddAction(m, QStringLiteral("&Erde"), WindowHook(&TWindowServices::Erde));

    m = menu(nullptr, QStringLiteral("E&xtras"));
    AddAction(m, QStringLiteral("Brutto-Netto &Rechner"), [] {})->setVisible(false);
    AddAction(m, QStringLiteral("&Steuerliche Auswertung"), WindowHook(&TWindowServices::Steuern));
    // Passed on as it is: an empty FlugAnalyse hook gives the entry an empty handler and marks it
    // not yet available.
    AddAction(m, QStringLiteral("&Flug Analyse"), WindowServices().FlugAnalyse);
    AddAction(m, QStringLiteral("&Wechselkurse"), wuk);
    AddAction(m, QStringLiteral("&Delaycodes"), [this] {
        if (Datacom)
            ShowListForm(this);
    });
    AddAction(m, QStringLiteral("&BLZ 68"), [this] { ShowBLZ68Form(this); });
    // The seniority window is made once and kept. Before each modal run, the tag selects cockpit
    // (0) or cabin (1).
    const auto senListe = [this](int aTag) {
        if (!FSenListeForm)
            FSenListeForm = new TSenListeForm(this);
        FSenListeForm->SetTag(aTag);
        FSenListeForm->Activate();
        FSenListeForm->exec();
    };
    AddAction(m, QStringLiteral("Senioritätsliste &Cockpit"), [senListe] { senListe(0); });
    AddAction(m, QStringLiteral("Senioritätsliste &Kabine"), [senListe] { senListe(1); });
    imp_(m, TMainImport::StammlisteCLH);

    m = menu(nullptr, QStringLiteral("&Einstellungen"));
    AddAction(m, QStringLiteral("&CRA-Verbindung"), [this] { ShowEinstellForm(this, 0); });
    AddAction(m, QStringLiteral("&Programm"), [this] { ShowEinstellForm(this, 1); });
    AddAction(m, QStringLiteral("&Farben/Layout"), [this] { ShowEinstellForm(this, 2); });

    m = menu(nullptr, QStringLiteral("&Manuell"));
    for (TMainImport kind :
         {TMainImport::Datenblatt, TMainImport::Dutyplan, TMainImport::BDFL, TMainImport::Crew, TMainImport::Buchung,
          TMainImport::Delay, TMainImport::LLEG, TMainImport::WUK, TMainImport::BLZ68, TMainImport::Airport,
          TMainImport::SeniorityCOC, TMainImport::SeniorityCAB})
        imp_(m, kind);
    // LOA runs through AddImport's handler, which rebuilds the airport page when that page is
    // current.
    imp_(m, TMainImport::LOA);
    AddAction(m, QStringLiteral("&Umläufe einlesen"), later);
    AddAction(m, QStringLiteral("L&istOfAirport einlesen"), later)->setVisible(false);

    m = menu(nullptr, QStringLiteral("&Hilfe"));
    AddAction(m, QStringLiteral("&Neuigkeiten"), [] {
        ShowInfoFile(QStringLiteral("history.rtf"), QStringLiteral("Aktuelle Veränderung in dieser Version"));
    });
    AddAction(m, QStringLiteral("&Inhalt"), later);
    AddAction(m, QStringLiteral("&Tipps"), [this] { ShowFormTipDay(this); });
}

void TMainform::Guarded(const std::function<void()>& work)
{
    // The menu bar and command bar are off while work runs and on again afterwards, also after a
    // std::exception has been shown.
    SetCommandsEnabled(false);
    try {
        work();
    } catch (const std::exception& e) {
        // Removes one override cursor, the one that an import's SetBusy(true) may have left when
        // the import raised.
        QApplication::restoreOverrideCursor();
        ShowInfo(QString::fromUtf8(e.what()), QStringLiteral("Fehler"));
    }
    SetCommandsEnabled(true);
}

void TMainform::SetCommandsEnabled(bool aEnabled)
{
    menuBar()->setEnabled(aEnabled);
    FMainpanel->setEnabled(aEnabled);
}

// ---- profile --------------------------------------------------------------

void TMainform::ConfigProgramforProfil()
{
    // Selects the profile for today's date before the airline tests below are made.
    SelectProfil(tarv::Today());
    auto show = [this](const QString& caption, bool visible) {
        if (QAction* a = Action(caption))
            a->setVisible(visible);
    };
    auto showMenu = [this](const QString& caption, bool visible) {
        if (QMenu* m = Menu(caption))
            m->menuAction()->setVisible(visible);
    };
    QToolButton* cra = Button(QStringLiteral("ButtonCRA"));
    QToolButton* pdfIcal = Button(QStringLiteral("ButtonPDFIcal"));
    // The IsLHorLCAG case shows the CRA button and the Online, Manuell, BLZ 68 and seniority
    // commands. Every other airline hides them and gets the PDF/ICAL button instead.
    if (IsLHorLCAG()) {
        SetBarWidgetShown(cra, true);
        SetBarWidgetShown(pdfIcal, false);
        show(QStringLiteral("Layover-Info"), true);
        showMenu(QStringLiteral("Online"), true);
        show(QStringLiteral("BLZ 68"), true);
        showMenu(QStringLiteral("Manuell"), true);
        show(QStringLiteral("Senioritätsliste Cockpit"), true);
        show(QStringLiteral("Senioritätsliste Kabine"), true);
        show(QStringLiteral("Stammliste CLH"), false);
    } else {
        SetBarWidgetShown(cra, false);
        showMenu(QStringLiteral("Online"), false);
        show(QStringLiteral("BLZ 68"), false);
        showMenu(QStringLiteral("Manuell"), false);
        show(QStringLiteral("Senioritätsliste Cockpit"), false);
        show(QStringLiteral("Senioritätsliste Kabine"), false);
        if (IsCLH())
            show(QStringLiteral("Stammliste CLH"), true);
        SetBarWidgetShown(pdfIcal, true);
        // The toolbar button runs the roster import of the airline.
        if (IsCondor() || IsCIB()) {
            pdfIcal->setProperty("importKind", QStringLiteral("ICAL"));
            pdfIcal->setToolTip(QStringLiteral("Import ICAL (Condor/Condor Berlin)"));
        } else {
            pdfIcal->setProperty("importKind", QStringLiteral("PDF"));
            pdfIcal->setToolTip(QStringLiteral("Condor/CIB/CLH/GWI/LHI/AeroLogic PDF-Pläne einlesen"));
        }
        // The button is enabled only when the runner exists and can do that import; otherwise it
        // is marked not yet available.
        const TMainImport kind = IsCondor() || IsCIB() ? TMainImport::ICAL : TMainImport::RosterPDF;
        if (FImports && FImports->Available(kind))
            pdfIcal->setEnabled(true);
        else
            MarkNotYetAvailable(pdfIcal);
        // Turns off logbook grid columns 12 and 15 for these airlines; the IsLHKabine case below
        // also turns off column 10 and the PIC display.
        Settings::Flubu::col[12] = 0;
        Settings::Flubu::col[15] = 0;
        show(QStringLiteral("Layover-Info"), false);
    }
    if (IsLHKabine()) {
        Settings::Flubu::col[10] = 0;
        Settings::Anzeige::PIC = false;
    }
}

void TMainform::SetExportTyp(int aTyp)
{
    // A type without a name leaves the caption unchanged; otherwise the caption becomes Export
    // with the name on a second line.
    const QString name = TMainViewModel::ExportTypName(aTyp);
    if (name.isEmpty())
        return;
    Button(QStringLiteral("ExportButton"))->setText(QStringLiteral("Export\n") + name);
}

// ---- pages ----------------------------------------------------------------

QWidget* TMainform::Page(const QString& aName) const
{
    // An unknown name gives null, and SetActivePage then does nothing with it.
    return FPages.value(aName);
}

QWidget* TMainform::ActivePage() const
{
    return FPagecontrol->currentWidget();
}

void TMainform::SetActivePage(QWidget* page)
{
    // A null page, or one that is not in the tab widget, is ignored.
    const int i = FPagecontrol->indexOf(page);
    if (i < 0)
        return;
    // A page with a hidden tab cannot be made current without its tab.
    if (!FPagecontrol->isTabVisible(i))
        FPagecontrol->setTabVisible(i, true);
    // The flag is set only around setCurrentIndex, so the currentChanged handler skips
    // PagecontrolChange for this switch.
    FProgrammaticSwitch = true;
    FPagecontrol->setCurrentIndex(i);
    FProgrammaticSwitch = false;
}

void TMainform::PagecontrolChange()
{
    // Entering the profile page sets the flag. The next page change after that sends one Termine
    // check and clears it.
    if (FTermineEntered) {
        FTermineEntered = false;
        MessageManager().SendMessage(this, new TCheckMessage(Termine));
    }
    QWidget* page = ActivePage();
    // The detail and result tabs, hidden at first, stay shown once their page has been current.
    if (page == Page(QStringLiteral("TabDetail")) || page == Page(QStringLiteral("TabErgebnis")))
        FPagecontrol->setTabVisible(FPagecontrol->indexOf(page), true);
    if (page == Page(QStringLiteral("Tabhinweis")))
        ActHinweisExecute();
    else if (page == Page(QStringLiteral("TabProfil"))) {
        FTermineEntered = true;
        // The profile frame is built on the first visit and refreshed with SetDaten on every
        // visit.
        if (!FProfilFrame) {
            FProfilFrame = new TProfilframe(page);
            page->layout()->addWidget(FProfilFrame);
        }
        FProfilFrame->SetDaten();
    } else if (page == Page(QStringLiteral("TabAirport")) && WindowServices().AirportPage) {
        // The airport and per-diem frames come from their hooks on every visit; the widget
        // returned is kept in LOAFrame or Spesenframe.
        LOAFrame = WindowServices().AirportPage(page, QString());
    } else if (page == Page(QStringLiteral("TabSpesen")) && WindowServices().SpesenPage) {
        Spesenframe = WindowServices().SpesenPage(page);
    }
}

void TMainform::ShowAirport(const QString& aCode)
{
    if (!WindowServices().AirportPage)
        return;
    QWidget* page = Page(QStringLiteral("TabAirport"));
    SetActivePage(page);
    // Unlike a tab change, this passes the airport code on to the hook.
    LOAFrame = WindowServices().AirportPage(page, aCode);
}

bool TMainform::ZeigeEintrag(const TFlugbuchitem& aEintrag)
{
    if (!FlugbuchFrame)
        return false;
    SetActivePage(Page(QStringLiteral("TabFlugbuch")));
    const TFlugbuchGridModel* grid = FlugbuchFrame->GridModel();
    if (!grid)
        return false;
    const TDateTime tag = TDataPriv::KeyTag(aEintrag);
    // By its stored key; else (the month's entries renumbered on reading) by
    // flight number, departure and planned start day.
    const auto gleich = [&](const TFlugbuchitem* e, bool aSchluessel) {
        if (aSchluessel)
            return e->Leg() == aEintrag.Leg() && TDataPriv::KeyTag(*e) == tag;
        return e->FlugNr() == aEintrag.FlugNr() && e->Von() == aEintrag.Von() &&
               e->Plan()->UTCStartdatum() == aEintrag.Plan()->UTCStartdatum();
    };
    // Two passes over the grid: first every row by its stored key, then every row by flight
    // number, departure and planned start day. The first match in either pass wins, and row 0, the
    // header, is skipped.
    for (const bool schluessel : {true, false}) {
        for (int r = 1; r < grid->RowCount(); ++r) {
            const TFlugbuchitem* e = grid->GetFlugRow(r);
            if (!e || !gleich(e, schluessel))
                continue;
            // Grid rows count the header, the model's rows do not. The leg is
            // picked by its flight number (the date cell opens its editor).
            const QModelIndex idx = grid->index(r - 1, 1);
            FlugbuchFrame->FlugbuchGrid->scrollTo(idx, QAbstractItemView::PositionAtCenter);
            FlugbuchFrame->FlugbuchGrid->setCurrentIndex(idx);
            return true;
        }
    }
    return false;
}

void TMainform::ActHinweisExecute()
{
    if (ActivePage() != Page(QStringLiteral("Tabhinweis")))
        SetActivePage(Page(QStringLiteral("Tabhinweis")));
    if (FHinweisFrame)
        FHinweisFrame->SetHinweise(HinweisListe);
}

void TMainform::ActTermineExecute()
{
    // Returns early when the profile is already current, so PagecontrolChange does not run for it
    // again.
    if (ActivePage() == Page(QStringLiteral("TabProfil")))
        return;
    SetActivePage(Page(QStringLiteral("TabProfil")));
    PagecontrolChange();
}

QWidget* TMainform::GetDetailFrame()
{
    // Built on first use into the detail page; later calls return the same frame.
    if (!FDetailFrame) {
        QWidget* page = Page(QStringLiteral("TabDetail"));
        FDetailFrame = new TDetailframe(page);
        FDetailFrame->setObjectName(QStringLiteral("DetailFrame"));
        page->layout()->addWidget(FDetailFrame);
    }
    return FDetailFrame;
}

void TMainform::OnShowDetail(TUmlObj* aUml)
{
    if (!aUml)
        return;
    static_cast<TDetailframe*>(GetDetailFrame())->setUmlObj(aUml);
    FAuswahl = TUmlaufKennung::Von(aUml);
    // A rotation shown in detail becomes the choice, and the grid's row no longer takes
    // precedence.
    FAuswahlImGrid = false;
    SetActivePage(Page(QStringLiteral("TabDetail")));
}

TUmlaufKennung TMainform::UmlaufImGrid()
{
    // Gives an empty identity when a frame is missing, when no row or only the header (row 0) is
    // selected, when the row lies past the end, or when the row has neither a flight nor a
    // reference date.
    if (!FlugbuchFrame || !EinsatzplanFrame)
        return {};
    const int r = FlugbuchFrame->SelectedRow();
    const TFlugbuchGridModel* grid = FlugbuchFrame->GridModel();
    if (r <= 0 || r >= grid->RowCount())
        return {};
    const TFlugbuchitem* flug = grid->GetFlugRow(r);
    const TDateTime tag = grid->GetRefDatum(r);
    if (!flug && tag == 0)
        return {};
    const TUmlaufList* liste = EinsatzplanFrame->ViewModel()->UmlaufList();
    // The rotation is looked up by flight and date in the duty plan's list; without a list the
    // identity is empty.
    return liste ? TUmlaufKennung::Von(TEinsatzPlanViewModel::UmlaufAm(*liste, flug, tag)) : TUmlaufKennung{};
}

TUmlaufKennung TMainform::GewaehlterUmlauf()
{
    // The grid's rotation wins when the user last moved in the grid or when nothing is chosen; if
    // the grid yields none, the stored choice is returned, even when it is empty. For example, a
    // duty-plan choice followed by a move in the grid gives the grid's rotation.
    if (FAuswahlImGrid || FAuswahl.Leer()) {
        const TUmlaufKennung grid = UmlaufImGrid();
        if (!grid.Leer())
            return grid;
    }
    return FAuswahl;
}

void TMainform::OnDruckUmlauf(TUmlObj* aUml)
{
    // A print requested by message runs under Guarded, just like a menu command.
    if (WindowServices().UmlaufDrucken)
        Guarded([aUml] { WindowServices().UmlaufDrucken(aUml); });
}

void TMainform::ShowLayoverWindow(const QString& aIATA)
{
    // aIATA is captured by reference; Guarded runs the lambda before it returns, while aIATA is
    // still alive.
    if (WindowServices().Layover)
        Guarded([&aIATA] { WindowServices().Layover(aIATA); });
}

std::function<void()> TMainform::NextLayoverHandler()
{
    if (!WindowServices().Layover)
        return {};
    // Empty when no layover hook is installed, which marks the button and the menu entry not yet
    // available; otherwise the handler asks the view model for the next layover.
    return [this] { ViewModel()->ShowNextLayover(); };
}

void TMainform::ShowPageByMessage(int aShowTyp)
{
    // Any other show type is ignored.
    switch (aShowTyp) {
        case sh_Termine:
            ActTermineExecute();
            break;
        case sh_Hinweis:
            ActHinweisExecute();
            break;
        case sh_Flugbuch:
            SetActivePage(Page(QStringLiteral("TabFlugbuch")));
            break;
        default:
            break;
    }
}

void TMainform::ShowProgress(const QString& aText, int aPos, int aTotal)
{
    // During an import the title heads the caption, and the reader's text, if any, goes on a
    // second line. The panel stays visible even when the text is empty; for example, title T and
    // text X give T, a line break and X.
    if (!FImportTitel.isEmpty()) {
        // A reader's steps belong to the file being imported: its name stays.
        FProgressCaption->setText(aText.isEmpty() ? FImportTitel : FImportTitel + QLatin1Char('\n') + aText);
        FProgressbar->setMaximum(aTotal);
        FProgressbar->setValue(aPos);
        SetBarWidgetShown(FPanelProgress, true);
        return;
    }
    FProgressCaption->setText(aText);
    FProgressbar->setMaximum(aTotal);
    FProgressbar->setValue(aPos);
    // Outside an import an empty text hides the panel. aTotal sets the bar's maximum and aPos its
    // value.
    SetBarWidgetShown(FPanelProgress, !aText.isEmpty());
}

void TMainform::ShowImportProgress(const QString& aTitel, int aPos, int aTotal)
{
    // The import's text becomes the title, shown with no detail line; later reader steps add
    // theirs below it.
    FImportTitel = aTitel;
    ShowProgress(QString(), aPos, aTotal);
}

void TMainform::ShowHint(QObject* aControl, const QString& aHint)
{
    // An empty hint, or no control, hides the tooltip. A control that is not a widget passes null,
    // through qobject_cast, as the tooltip's widget.
    FHintText = aHint;
    if (aHint.isEmpty() || !aControl)
        QToolTip::hideText();
    else
        QToolTip::showText(QCursor::pos(), aHint, qobject_cast<QWidget*>(aControl));
}

bool TMainform::MusterAnlegen(const QString& aMuster)
{
    // Without Datacom, only an empty name counts as success.
    if (!Datacom)
        return aMuster.isEmpty();
    ShowAirTypeForm(this, aMuster);
    // An empty name, as the Aircraft-Types command passes, always gives true. A named type gives
    // true only if the database has it after the dialog.
    return aMuster.isEmpty() ? true : Datacom->IsMusterVorhanden(aMuster);
}

// ---- month navigation -----------------------------------------------------

void TMainform::DecMonth()
{
    // One month back through the global ::IncMonth with -1; the scope prefix is needed because
    // this class has its own IncMonth.
    GAktuell().SetAktDay(::IncMonth(GAktuell().AktDay(), -1));
}

void TMainform::IncMonth()
{
    GAktuell().SetAktDay(::IncMonth(GAktuell().AktDay(), 1));
}

void TMainform::Now()
{
    GAktuell().SetAktDay(tarv::Today());
}

void TMainform::BuildCalendarPopup()
{
    // Rebuilt on every opening; the previous menu is deleted first, and it is null on the first
    // call.
    delete FPopCalMenu;
    FPopCalMenu = new QMenu(this);
    FPopCalMenu->setObjectName(QStringLiteral("PopCalMenu"));
    int y = 0, mo = 0, d = 0;
    // Built around the current year y: five decade submenus from y-54..y-45 to y-14..y-5, then the
    // single years y-4 to y+5, then four decades from y+6..y+15 to y+36..y+45, with no gap between
    // them.
    DecodeDate(GAktuell().AktDay(), y, mo, d);
    auto addYear = [&](QMenu* parent, int year, const QString& caption) {
        QMenu* ym = parent->addMenu(caption);
        ym->menuAction()->setData(year);
        for (int month = 1; month <= 12; ++month) {
            QAction* a = ym->addAction(LongMonthName(month));
            a->setData(month);
            connect(a, &QAction::triggered, this, [this, year, month] { CalendarMonthClick(year, month); });
            // The current month and year are checked and made default actions, so the menu marks
            // them.
            if (year == y && month == mo) {
                a->setCheckable(true);
                a->setChecked(true);
                ym->setDefaultAction(a);
            }
        }
        if (year == y) {
            ym->menuAction()->setCheckable(true);
            ym->menuAction()->setChecked(true);
            parent->setDefaultAction(ym->menuAction());
        }
    };
    auto addDecade = [&](int first) {
        QMenu* dm = FPopCalMenu->addMenu(QString::number(first) + QStringLiteral("..") + QString::number(first + 9));
        for (int year = first; year <= first + 9; ++year)
            addYear(dm, year, QString::number(year));
    };
    for (int first : {y - 54, y - 44, y - 34, y - 24, y - 14})
        addDecade(first);
    for (int year = y - 4; year <= y + 5; ++year)
        addYear(FPopCalMenu, year, QStringLiteral("  ") + QString::number(year));
    for (int first : {y + 6, y + 16, y + 26, y + 36})
        addDecade(first);
}

void TMainform::CalendarMonthClick(int aYear, int aMonth)
{
    // A chosen month always jumps to its first day.
    GAktuell().SetAktDay(EncodeDate(aYear, aMonth, 1));
}

// ---- window placement -----------------------------------------------------

void TMainform::ApplyWindowState()
{
    TRect rect;
    int panelHeight = 0, showCmd = 0;
    // showCmd 3 means maximised, the value that StoreWindowState writes for a maximised window.
    LoadMainWindowState(rect, panelHeight, showCmd);
    if (panelHeight > 0) {
        // Before the window is shown the splitter may still be small, so the total is at least
        // panelHeight + 200. For example, panelHeight 150 with a splitter of height 0 gives sizes
        // 150 and 200.
        const int total = std::max(FSplitter->height(), panelHeight + 200);
        FSplitter->setSizes({panelHeight, total - panelHeight});
    }
    if (rect.Width() > 0 && rect.Height() > 0) {
        setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
    } else if (QScreen* sc = screen()) {
        // No placement yet: the screen's free area, also where the window
        // manager does not honour "maximised".
        const QRect free = sc->availableGeometry();
        // A tenth is left for the window frame.
        resize((free.size() * 9 / 10).expandedTo(minimumSizeHint()));
        // Centred in the free area, but never left of it or above it.
        move(std::max(free.left(), free.center().x() - width() / 2),
             std::max(free.top(), free.center().y() - height() / 2));
    }
    // No stored rectangle (width 0) or a stored maximised state maximises the window.
    if (rect.Width() == 0 || showCmd == 3)
        setWindowState(windowState() | Qt::WindowMaximized);
    update();
}

void TMainform::StoreWindowState()
{
    // Right and bottom are written as left + width and top + height.
    const QRect g = geometry();
    TRect rect;
    rect.Left = g.left();
    rect.Top = g.top();
    rect.Right = g.left() + g.width();
    rect.Bottom = g.top() + g.height();
    try {
        SaveMainWindowState(rect, FPanel1->height(), isMaximized() ? 3 : 1);
    } catch (const std::exception&) {
        // The placement is a convenience; the program ends all the same.
    }
}

// ---- showing, the start timer, closing -------------------------------------

void TMainform::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system and are ignored; only a show by the
    // program starts the timer and refreshes the export caption.
    if (!event->spontaneous()) {
        FGlobaltimer->start();
        FormActivate();
    }
}

void TMainform::FormActivate()
{
    SetExportTyp(Settings::Export::Typ);
}

void TMainform::GlobaltimerTimer()
{
    FGlobaltimer->stop();
    // Does nothing while the application is quitting. The splash is released before the
    // FAppisClosing test, so it also goes once a close has begun.
    if (QCoreApplication::closingDown())
        return;
    FreeSplash();
    if (FAppisClosing)
        return;
    // The layover check is sent only when CheckUpdate returns less than 1; its exception is shown
    // here instead of leaving the timer slot.
    if (CheckUpdate(this, Settings::Start::NextCheckUpdate) < 1) {
        try {
            MessageManager().SendMessage(nullptr, new TLayoverMessage(ly_Check, QString()));
        } catch (const std::exception& e) {
            ShowInfo(QString::fromUtf8(e.what()), QStringLiteral("Layover"));
        }
    }
}

void TMainform::closeEvent(QCloseEvent* event)
{
    // A close query that raises is shown, and the window still closes because allow stays true.
    bool allow = true;
    try {
        allow = FormCloseQuery();
    } catch (const std::exception& e) {
        ShowInfo(QString::fromUtf8(e.what()), QStringLiteral("Fehler"));
    }
    if (allow)
        event->accept();
    else
        event->ignore();
}

bool TMainform::FormCloseQuery()
{
    // Set first, so a start timer still pending skips its work.
    FAppisClosing = true;
    MessageManager().SendMessage(this, new TCheckUpdatesPending(GAktuell().AktDay()));
    // When more than seven days have passed since the last backup, a backup is offered; the user
    // can decline it.
    if (tarv::Today() - DateOf(Settings::Speichern::Datum) > 7)
        ActSichernExecute();
    const QString shot = WithSlash(ProgDir) + QStringLiteral("start.bmp");
    if (isVisible()) {
        SaveWindowShot(shot, this);  // written owner-only; a failure is of no concern
    } else {
        // A hidden window leaves no shot, and an earlier shot is removed.
        QFile::remove(shot);
    }
    // Always allows the close.
    return true;
}

void TMainform::BringToFront()
{
    // An open modal dialog is raised instead of the main window, since it holds the input.
    QWidget* target = QApplication::activeModalWidget();
    if (!target)
        target = this;
    if (target->isMinimized())
        target->setWindowState((target->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    target->show();
    target->raise();
    target->activateWindow();
}

// ---- backup and restore ---------------------------------------------------

bool TMainform::ActSichernExecute()
{
    // Pending changes are announced before the question is asked.
    MessageManager().SendMessage(this, new TCheckUpdatesPending(GAktuell().AktDay()));
    if (!AskYesNo(QStringLiteral("Soll das Flugbuch gesichert werden ?"), QStringLiteral("Flugbuch sichern")))
        return false;
    QString folder = Settings::Speichern::Pfad.isEmpty() ? BackupDir : Settings::Speichern::Pfad;
    if (!BackupFolderDialog || !BackupFolderDialog(folder))
        return false;
    // The folder becomes the setting only once it exists.
    if (!QDir().mkpath(folder))
        throw EInOutError(QStringLiteral("Verzeichnis kann nicht erstellt werden: ") + folder);
    Settings::Speichern::Pfad = folder;
    if (!DataPriv)
        return false;
    SaveSettings();  // the archive takes the settings of this session
    TDataPrivBackupDatabase db(*DataPriv);
    const TDateTime today = tarv::Today();
    // The settings were saved just before, so the archive holds this session's settings. A
    // successful run records today as the last backup date, which FormCloseQuery tests.
    const bool ok = BackupPersonalData(folder, today, ProgramBackupFolders(), db);
    if (ok) {
        ShowInfo(QStringLiteral("Flugbuch gesichert !"), QStringLiteral("Sicherung"));
        Settings::Speichern::Datum = today;
    } else {
        ShowInfo(QStringLiteral("Flugbuch NICHT gesichert !!!"), QStringLiteral("Fehler"));
    }
    return ok;
}

void TMainform::ActRestoreExecute()
{
    const QString folder = Settings::Speichern::Pfad.isEmpty() ? BackupDir : Settings::Speichern::Pfad;
    const QString file = RestoreFileDialog ? RestoreFileDialog(folder) : QString();
    if (file.isEmpty() || !DataPriv)
        return;
    const QFileInfo archive(file);
    if (!AskYesNo(QStringLiteral("Flugbuch und Einstellungen werden durch die Sicherung\n") + archive.fileName() +
                      QStringLiteral(" vom ") + archive.lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm")) +
                      QStringLiteral("\nersetzt. Soll das Flugbuch wiederhergestellt werden ?"),
                  QStringLiteral("Flugbuch wiederherstellen")))
        return;
    // Handles pending events, such as the closing question dialog, before the restore starts.
    QApplication::processEvents();
    MessageManager().SendMessage(this, new TCheckUpdatesPending(GAktuell().AktDay()));
    bool done = false;
    TRestoreReport report;
    std::exception_ptr failure;
    TDataPrivBackupDatabase db(*DataPriv);
    // An error is held so that the reload below still runs. It is rethrown at the end, after the
    // result box, and Guarded then shows it.
    try {
        done = RestorePersonalData(file, ProgramBackupFolders(), db, nullptr, &report);
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever happened: settings and database as they are now on disk.
    LoadSettings();
    // The database is connected again if the restore left it unconnected; then the views reload
    // for the current day and the logbook check runs again.
    if (!DataPriv->Connected())
        DataPriv->connectdatabase();
    MessageManager().SendMessage(this, new TReloadMessage(GAktuell().AktDay()));
    ViewModel()->FlugbuchPruefen();
    if (done)
        ShowInfo(QStringLiteral("Flugbuch ist wiederhergestellt") +
                     (report.Skipped.isEmpty()
                          ? QString()
                          : QStringLiteral("\nNicht übernommen: ") + report.Skipped.join(QStringLiteral(", "))),
                 QStringLiteral("Wiederherstellen"));
    else
        ShowInfo(QStringLiteral("Flugbuch NICHT wiederhergestellt") +
                     (report.Problem.isEmpty() ? QString() : QLatin1Char('\n') + report.Problem),
                 QStringLiteral("Fehler"));
    if (failure)
        std::rethrow_exception(failure);
}
