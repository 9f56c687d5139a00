/*
 * Shows the export dialog: a target choice, the period strip, rolled-up tabs of check boxes and
 * folders, and a log with a progress line. Check boxes are linked to Settings::Export values
 * through FSettings, loaded in LoadOptions and written back in StoreSliderOptions. The form
 * reloads them on every show because one instance is reused through GExportForm. A run or a
 * calendar choice is wrapped in a TLaufScope that locks the buttons and routes closing to a
 * cancel. Info lines from the TExportViewModel are gathered in FPending and shown in batches, so
 * long runs stay responsive.
 */
#include "ExportForm.h"

#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "ExportViewModel.h"
#include "HistoryForm.h"
#include "MessagesBase.h"
#include "MyMessages.h"
#include "NotYetAvailable.h"
#include "SelectCalendarForm.h"
#include "Zeitraumframe.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The dialog is kept between calls and reused. QPointer turns null when it is deleted, so
// ShowExportForm then builds a new one.
QPointer<TExportForm> GExportForm;

}  // namespace

TExportForm::TExportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExportForm"));
    setWindowTitle(QStringLiteral("Export nach..."));

    // Targets: one group, one down.
    auto* ziele = new QWidget(this);
    auto* zl = new QHBoxLayout(ziele);
    zl->setContentsMargins(0, 0, 0, 0);
    FZiele = new QButtonGroup(this);
    FZiele->setExclusive(true);
    const struct {
        const char* name;
        const char* text;
        int typ;
    } knoepfe[] = {{"Outlookbutton", "Outlook", 0}, {"IcalButton", "ICAL", 1}, {"Googlebutton", "Google", 2},
                   {"ExcelButton", "Excel", 3},     {"TextButton", "Text", 4}, {"ICloudButton", "ICloud", 5},
                   {"LiveButton", "Live", 6}};
    for (const auto& k : knoepfe) {
        auto* b = new QToolButton(ziele);
        b->setObjectName(QString::fromLatin1(k.name));
        b->setText(QString::fromLatin1(k.text));
        b->setCheckable(true);
        b->setMinimumWidth(72);
        // The button id is the export type, and checkedId and Settings::Export::Typ use the same
        // numbers.
        FZiele->addButton(b, k.typ);
        zl->addWidget(b);
        if (k.typ >= 4) {
            // No target behind them.
            b->setEnabled(false);
            MarkNotYetAvailable(b);
        }
    }
    zl->addStretch();
    // The Excel target gets a menu that picks between a table and a smartphone layout.
    auto* excel = static_cast<QToolButton*>(FZiele->button(3));
    auto* menu = new QMenu(excel);
    menu->setObjectName(QStringLiteral("PopupExcelMenu"));
    auto* art = new QActionGroup(menu);
    FTabelle = menu->addAction(QStringLiteral("Tabelle"));
    FTabelle->setObjectName(QStringLiteral("abelle1"));
    FSmartphone = menu->addAction(QStringLiteral("für Smartphone"));
    FSmartphone->setObjectName(QStringLiteral("frSmartphone1"));
    for (QAction* a : {FTabelle, FSmartphone}) {
        a->setCheckable(true);
        art->addAction(a);
    }
    // An empty Excel setting means the table layout. showEvent reads it the same way.
    connect(FTabelle, &QAction::triggered, this, [] { Settings::Export::Excel.clear(); });
    connect(FSmartphone, &QAction::triggered, this, [] { Settings::Export::Excel = QStringLiteral("Smartphone"); });
    excel->setMenu(menu);
    excel->setPopupMode(QToolButton::MenuButtonPopup);
    // Only user clicks arrive here. Choices made in code call ZielGeklickt themselves.
    connect(FZiele, &QButtonGroup::idClicked, this, [this](int) { ZielGeklickt(); });

    // The period strip without its start button.
    auto* zeitraum = new QWidget(this);
    zeitraum->setObjectName(QStringLiteral("sPanelZeitraum"));
    FZeitraum = TZeitraumframe::CreateZeitraumframe(zeitraum);

    // "Einstellungen", rolled up at first.
    auto* einstellKnopf = new QToolButton(this);
    einstellKnopf->setObjectName(QStringLiteral("sRollOutPanel1"));
    einstellKnopf->setText(QStringLiteral("Einstellungen"));
    einstellKnopf->setCheckable(true);
    einstellKnopf->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    einstellKnopf->setArrowType(Qt::RightArrow);
    auto* seiten = new QTabWidget(this);
    seiten->setObjectName(QStringLiteral("sPageEinstell"));
    seiten->setTabPosition(QTabWidget::South);
    seiten->addTab(BaueAuswahl(), QStringLiteral("Auswahl"));
    seiten->addTab(BaueZusatz(), QStringLiteral("Flug Zusatz"));
    seiten->addTab(BaueOptionen(), QStringLiteral("Optionen"));
    seiten->addTab(BaueVerzeichnisse(), QStringLiteral("Verzeichnisse"));
    seiten->setVisible(false);
    connect(einstellKnopf, &QToolButton::toggled, this, [this, seiten, einstellKnopf](bool an) {
        seiten->setVisible(an);
        einstellKnopf->setArrowType(an ? Qt::DownArrow : Qt::RightArrow);
        // Showing or hiding the tabs changes the height, so the window is fitted back onto the
        // screen.
        ImBildschirmHalten();
    });

    // Log, hidden until the first run.
    FDetail = new QWidget(this);
    FDetail->setObjectName(QStringLiteral("DetailPanel"));
    auto* dl = new QVBoxLayout(FDetail);
    dl->setContentsMargins(0, 0, 0, 0);
    FInfo = new QLabel(QStringLiteral("Information"), FDetail);
    FInfo->setObjectName(QStringLiteral("InfoLabel"));
    // One line whatever the text: a long line is cut at the dialog's edge, it
    // does not widen the dialog.
    FInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    FProgress = new QProgressBar(FDetail);
    FProgress->setObjectName(QStringLiteral("sProgress"));
    FProgress->setVisible(false);
    FLog = new QPlainTextEdit(FDetail);
    FLog->setObjectName(QStringLiteral("DetailMemo"));
    FLog->setReadOnly(true);
    // The log takes the room the screen leaves and scrolls; it never pushes the
    // buttons off the screen.
    FLog->setMinimumHeight(80);
    // Nothing to undo in a read-only log; its thousands of lines keep no undo steps.
    FLog->setUndoRedoEnabled(false);
    FPendingTimer = new QTimer(this);
    FPendingTimer->setSingleShot(true);
    FPendingTimer->setInterval(0);
    // The single-shot timer with interval 0 flushes lines held back by the throttle in AddInfoLine
    // as soon as the event loop runs again.
    connect(FPendingTimer, &QTimer::timeout, this, [this] { ShowPendingLines(); });
    dl->addWidget(FInfo);
    dl->addWidget(FProgress);
    dl->addWidget(FLog);
    FDetail->setVisible(false);

    auto* unten = new QHBoxLayout();
    auto* howto = new QPushButton(QStringLiteral("Anleitung zum Export"), this);
    howto->setObjectName(QStringLiteral("HowToButton"));
    connect(howto, &QPushButton::clicked, this,
            [] { ShowInfoFile(QStringLiteral("infoexport.rtf"), QStringLiteral("Anleitung zum Export")); });
    FExport = new QPushButton(QStringLiteral("Export Starten"), this);
    FExport->setObjectName(QStringLiteral("ExportButton"));
    FExport->setDefault(true);
    connect(FExport, &QPushButton::clicked, this, [this] { ExportStarten(); });
    FAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    FAbbrechen->setObjectName(QStringLiteral("AbbrechenButton"));
    FAbbrechen->setEnabled(false);
    // The button stays disabled except during a run, when TLaufScope enables it.
    connect(FAbbrechen, &QPushButton::clicked, this, [this] { ViewModel()->Abbrechen(); });
    auto* zu = new QPushButton(QStringLiteral("Schließen"), this);
    zu->setObjectName(QStringLiteral("sButton1"));
    connect(zu, &QPushButton::clicked, this, &QDialog::reject);
    // Kept so TLaufScope can lock the close button during a run.
    FSchliessen = zu;
    unten->addWidget(howto);
    unten->addStretch();
    unten->addWidget(FExport);
    unten->addWidget(FAbbrechen);
    unten->addWidget(zu);

    auto* l = new QVBoxLayout(this);
    l->addWidget(ziele);
    l->addWidget(zeitraum);
    l->addWidget(einstellKnopf);
    l->addWidget(seiten);
    l->addWidget(FDetail, 1);
    l->addLayout(unten);
    setMinimumWidth(600);

    // The view model is made before subscribing, so the handler can tell its messages apart by
    // comparing the sender with FViewModel.
    ViewModel();
    FDirSelId = MessageManager().SubscribeToMessage<TDirSelectMessage>(
        std::function<void(QObject*, const TDirSelectMessage&)>([this](QObject* s, const TDirSelectMessage& m) {
            // Messages from any other sender are ignored.
            if (s != FViewModel)
                return;
            TSelectCalendarForm f(this);
            f.SetKalender(m.Dirs());
            f.SetSelected(m.Selected());
            f.exec();
            // The choice goes back to the sender through the message itself.
            m.SetSelected(f.GetSelected());
        }));
    LoadOptions();
    ShowFolders();
    SelectTargetButton(Settings::Export::Typ);
}

TExportForm::~TExportForm()
{
    // Without this the message manager would keep calling a handler that captures a destroyed
    // form.
    MessageManager().Unsubscribe<TDirSelectMessage>(FDirSelId);
}

TExportViewModel* TExportForm::ViewModel()
{
    if (!FViewModel) {
        // Made on first use and owned by the form. The period strip takes its start dates, and its
        // info lines go into the log.
        FViewModel = new TExportViewModel(this);
        FViewModel->SetDoOnInfo([this](const QString& s) { AddInfoLine(s); });
        FZeitraum->SetBisdate(FViewModel->expBisdate());
        FZeitraum->SetVondate(FViewModel->expVondate());
    }
    return FViewModel;
}

QCheckBox* TExportForm::NeuerCheck(QWidget* aEltern, const char* aName, const QString& aText, bool* aSetting)
{
    auto* c = new QCheckBox(aText, aEltern);
    c->setObjectName(QString::fromLatin1(aName));
    // Every check box is findable by object name, and those without a setting pointer too.
    FChecks.insert(c->objectName(), c);
    if (aSetting) {
        FSettings.insert(c, aSetting);
        // Any toggle writes all linked boxes back to their settings. A null aSetting, as for
        // "Alles" and "Markierung", leaves the box unsaved.
        connect(c, &QCheckBox::toggled, this, [this] { StoreSliderOptions(); });
    }
    return c;
}

QWidget* TExportForm::BaueAuswahl()
{
    namespace E = Settings::Export;
    auto* w = new QWidget(this);
    auto* g = new QGridLayout(w);
    int i = 0;
    const auto add = [&](QCheckBox* c) {
        // Fills column by column, 5 rows high. For example, the sixth box (i=5) goes to row 0,
        // column 1.
        g->addWidget(c, i % 5, i / 5);
        ++i;
    };
    add(NeuerCheck(w, "CheckFlug", QStringLiteral("Flug"), &E::Flug));
    add(NeuerCheck(w, "CheckSchicht", QStringLiteral("Schicht"), &E::Schicht));
    add(NeuerCheck(w, "CheckSim", QStringLiteral("Simulator"), &E::Sim));
    add(NeuerCheck(w, "CheckSBRES", QStringLiteral("SB/RES"), &E::SBRES));
    add(NeuerCheck(w, "CheckUTK", QStringLiteral("Urlaub/Krank"), &E::UTK));
    add(NeuerCheck(w, "CheckOFF", QStringLiteral("OFF"), &E::OFF));
    add(NeuerCheck(w, "CheckGeb", QStringLiteral("Geburtstag"), &E::Geb));
    add(NeuerCheck(w, "CheckDienst", QStringLiteral("Dienstlich"), &E::Dienst));
    add(NeuerCheck(w, "CheckSonst", QStringLiteral("Sonstiges"), &E::Sonst));
    QCheckBox* alles = NeuerCheck(w, "CheckAuswahlAlles", QStringLiteral("Alles"), nullptr);
    add(alles);
    // clicked, not toggled, so only the user's click sets all boxes.
    connect(alles, &QCheckBox::clicked, this, [this](bool an) { AllesGeklickt(an); });
    return w;
}

QWidget* TExportForm::BaueZusatz()
{
    namespace E = Settings::Export;
    auto* w = new QWidget(this);
    auto* g = new QGridLayout(w);
    g->addWidget(NeuerCheck(w, "CheckPickup", QStringLiteral("Briefing"), &E::Pickup), 0, 0);
    g->addWidget(NeuerCheck(w, "CheckCrew", QStringLiteral("Crew"), &E::Crew), 1, 0);
    g->addWidget(NeuerCheck(w, "CheckBuchung", QStringLiteral("Buchungen"), &E::Buchung), 2, 0);
    g->addWidget(NeuerCheck(w, "CheckAnAb", QStringLiteral("Ein/Ausreise"), &E::AnAb), 0, 1);
    g->addWidget(NeuerCheck(w, "CheckWaehr", QStringLiteral("Währung"), &E::Waehr), 1, 1);
    g->addWidget(NeuerCheck(w, "CheckHotel", QStringLiteral("Hotel"), &E::Hotel), 2, 1);
    return w;
}

QWidget* TExportForm::BaueOptionen()
{
    namespace E = Settings::Export;
    auto* w = new QWidget(this);
    auto* g = new QVBoxLayout(w);
    const QString anwesend = QStringLiteral("<b><font color=\"#8b0000\">anwesend</font></b>");
    const auto zeile = [&](QCheckBox* c, const QString& text) {
        auto* h = new QHBoxLayout();
        auto* lbl = new QLabel(text, w);
        // The label holds the rich text the check box cannot show. It is stored as the box's
        // "label" property so MarkierungGeklickt can hide it with the box.
        lbl->setObjectName(c->objectName() + QStringLiteral("Label"));
        lbl->setBuddy(c);
        h->addWidget(c);
        h->addWidget(lbl);
        h->addStretch();
        g->addLayout(h);
        c->setProperty("label", QVariant::fromValue(static_cast<QObject*>(lbl)));
    };
    zeile(NeuerCheck(w, "CheckDienstAnwesend", QString(), &E::DPAnw),
          QStringLiteral("Dienstlich als ") + anwesend + QStringLiteral(" markieren"));
    zeile(NeuerCheck(w, "CheckUTKAnwesend", QString(), &E::OFFAnw),
          QStringLiteral("OFF, Urlaub, etc. als ") + anwesend + QStringLiteral(" markieren"));
    QCheckBox* utc = NeuerCheck(w, "CheckNurUTC", QStringLiteral("Alle Zeiten in UTC"), &E::NurUTC);
    // Hidden, but still loaded and stored like the others.
    utc->setVisible(false);
    g->addWidget(utc);
    QCheckBox* mark = NeuerCheck(w, "CheckMarkierungen", QStringLiteral("Markierung"), nullptr);
    // Starts checked on each construction and is not stored in the settings.
    mark->setChecked(true);
    connect(mark, &QCheckBox::clicked, this, [this](bool an) { MarkierungGeklickt(an); });
    g->addWidget(mark);
    g->addWidget(NeuerCheck(w, "CheckNurLoesch", QStringLiteral("Nur Löschen"), &E::NurLoesch));
    g->addStretch();
    return w;
}

QWidget* TExportForm::BaueVerzeichnisse()
{
    auto* w = new QWidget(this);
    auto* g = new QGridLayout(w);
    const struct {
        const char* name;
        const char* text;
        const char* hint;
        bool an;
    } zeilen[] = {{"DirOutlook", "Outlook-Kal.", "Outlook - Kalender", true},
                  {"DirGoogle", "Google-Kal.", "Google - Kalender", true},
                  {"DirICloud", "ICloud-Kal.", "ICloud - Kalender", false},
                  {"DirLive", "Live-Kal.", "Live - Kalender", false},
                  {"DirExcel", "Excel/Text", "Excel-Verzeichnis", true},
                  {"DirIcal", "ICAL", "ICAL-Verzeichnis", true}};
    int r = 0;
    for (const auto& z : zeilen) {
        auto* edit = new QLineEdit(w);
        edit->setObjectName(QString::fromLatin1(z.name));
        edit->setToolTip(QString::fromUtf8(z.hint));
        // The folders are changed only through the "..." buttons beside them.
        edit->setReadOnly(true);
        auto* knopf = new QToolButton(w);
        knopf->setObjectName(edit->objectName() + QStringLiteral("Button"));
        knopf->setText(QStringLiteral("..."));
        knopf->setToolTip(edit->toolTip());
        g->addWidget(new QLabel(QString::fromUtf8(z.text), w), r, 0);
        g->addWidget(edit, r, 1);
        g->addWidget(knopf, r, 2);
        FDirs.insert(edit->objectName(), edit);
        ++r;
        // Disabled rows get no click handler.
        if (!z.an) {
            edit->setEnabled(false);
            knopf->setEnabled(false);
            MarkNotYetAvailable(knopf);
            continue;
        }
        const QString name = edit->objectName();
        connect(knopf, &QToolButton::clicked, this, [this, edit, name] {
            // Outlook and Google rows choose calendars through the view model. The other rows
            // choose a folder on disk.
            if (name == QLatin1String("DirOutlook"))
                KalenderWaehlen(false);
            else if (name == QLatin1String("DirGoogle"))
                KalenderWaehlen(true);
            else
                OrdnerWaehlen(edit);
        });
    }
    return w;
}

QCheckBox* TExportForm::Check(const QString& aName) const
{
    return FChecks.value(aName);
}

QAbstractButton* TExportForm::ZielButton(int aTyp) const
{
    return FZiele->button(aTyp);
}

QLineEdit* TExportForm::Dir(const QString& aName) const
{
    return FDirs.value(aName);
}

void TExportForm::LoadOptions()
{
    for (auto it = FSettings.cbegin(); it != FSettings.cend(); ++it) {
        // Blocks toggled while loading; otherwise the first change would write every box's
        // not-yet-loaded state back over the settings.
        const QSignalBlocker block(it.key());
        it.key()->setChecked(*it.value());
    }
}

void TExportForm::StoreSliderOptions()
{
    for (auto it = FSettings.cbegin(); it != FSettings.cend(); ++it)
        *it.value() = it.key()->isChecked();
}

void TExportForm::ShowFolders()
{
    FDirs.value(QStringLiteral("DirIcal"))->setText(Settings::Path::ICAL);
    FDirs.value(QStringLiteral("DirGoogle"))->setText(Settings::Export::GoogleKal);
    FDirs.value(QStringLiteral("DirExcel"))->setText(Settings::Path::Text);
    // The Outlook calendar path is stored with tab separators and shown with " / " between its
    // parts.
    FDirs.value(QStringLiteral("DirOutlook"))
        ->setText(QString(Settings::Export::OutlKal).replace(QLatin1Char('\t'), QStringLiteral(" / ")));
    FDirs.value(QStringLiteral("DirICloud"))->setText(Settings::Export::ICloudKal);
    FDirs.value(QStringLiteral("DirLive"))->setText(Settings::Export::LiveKal);
}

void TExportForm::StoreFolders()
{
    const QString ical = FDirs.value(QStringLiteral("DirIcal"))->text();
    const QString text = FDirs.value(QStringLiteral("DirExcel"))->text();
    // Only existing, non-empty folders are stored, and only the ICAL and Excel/Text rows; the
    // calendar rows are not written here.
    if (!ical.isEmpty() && QDir(ical).exists())
        Settings::Path::ICAL = ical;
    if (!text.isEmpty() && QDir(text).exists())
        Settings::Path::Text = text;
}

void TExportForm::SelectTargetButton(int aTyp)
{
    QAbstractButton* b = FZiele->button(aTyp);
    // A disabled or unknown type falls back to button 0. For example, a stored 5 selects the first
    // target.
    if (b && b->isEnabled())
        b->setChecked(true);
    else
        FZiele->button(0)->setChecked(true);
    // setChecked does not send idClicked, so the dependent state is refreshed by hand.
    ZielGeklickt();
}

void TExportForm::ZielGeklickt()
{
    const int id = FZiele->checkedId();
    const bool kalender = id == TExportViewModel::Outlook || id == TExportViewModel::Google;
    QCheckBox* nur = FChecks.value(QStringLiteral("CheckNurLoesch"));
    // "Nur Löschen" is offered only for the two calendar targets.
    nur->setEnabled(kalender);
    nur->setVisible(kalender);
    // checkedId is -1 with no button checked. Only types 0 to 4 are stored.
    if (id >= 0 && id <= 4)
        Settings::Export::Typ = id;
}

void TExportForm::AllesGeklickt(bool aAn)
{
    for (const char* n :
         {"CheckSim", "CheckSBRES", "CheckUTK", "CheckOFF", "CheckGeb", "CheckDienst", "CheckSonst", "CheckFlug"}) {
        // Signals are blocked so the settings are stored once at the end and not on every box.
        const QSignalBlocker block(FChecks.value(QString::fromLatin1(n)));
        FChecks.value(QString::fromLatin1(n))->setChecked(aAn);
    }
    const QSignalBlocker block(FChecks.value(QStringLiteral("CheckSchicht")));
    // "Schicht" is always unchecked here, whether the user chose all or none.
    FChecks.value(QStringLiteral("CheckSchicht"))->setChecked(false);
    StoreSliderOptions();
}

void TExportForm::MarkierungGeklickt(bool aAn)
{
    for (const char* n : {"CheckDienstAnwesend", "CheckUTKAnwesend"}) {
        QCheckBox* c = FChecks.value(QString::fromLatin1(n));
        c->setVisible(aAn);
        if (auto* lbl = qobject_cast<QWidget*>(c->property("label").value<QObject*>()))
            lbl->setVisible(aAn);
        // Hidden markings are also unchecked, so they cannot take effect unseen.
        if (!aAn) {
            const QSignalBlocker block(c);
            c->setChecked(false);
        }
    }
    StoreSliderOptions();
}

void TExportForm::OrdnerWaehlen(QLineEdit* aEdit)
{
    QString start = aEdit->text();
    // An empty or vanished folder starts the dialog in the home folder.
    if (start.isEmpty() || !QDir(start).exists())
        start = QDir::homePath();
    const QString d =
        QFileDialog::getExistingDirectory(this, aEdit->toolTip(), start, QFileDialog::DontUseNativeDialog);
    // Cancelling returns an empty string and keeps the old text.
    if (!d.isEmpty() && QDir(d).exists())
        aEdit->setText(d);
    StoreFolders();
}

void TExportForm::KalenderWaehlen(bool aGoogle)
{
    ZeigeDetails();
    // The sign-in may wait minutes for the browser: it can be cancelled as a run.
    const TLaufScope lauf(*this);
    try {
        if (aGoogle)
            ViewModel()->SelectGoogleCal();
        else
            ViewModel()->SelectOutlookDir();
    } catch (const Exception& e) {
        // The lines so far are flushed before the message box, so the log is up to date behind it.
        AddInfoLine(QStringLiteral("Kalenderwahl abgebrochen: ") + e.Message());
        ShowPendingLines();
        ShowInfo(QStringLiteral("Die Kalender konnten nicht gelesen werden:\n") + e.Message(), windowTitle());
    }
    // Runs after success and failure alike, so the rows show what the view model now holds.
    ShowFolders();
}

void TExportForm::AddInfoLine(const QString& aText)
{
    FPending << aText;
    // Any wait for the user (a sign-in, a calendar choice) shows the lines so far.
    if (!FPendingTimer->isActive())
        FPendingTimer->start();
    // A run keeps the event loop busy: its lines are laid out and the window
    // repainted now and then, not after each of thousands of lines.
    if (!FLastShown.isValid() || FLastShown.elapsed() > 100) {
        ShowPendingLines();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        FLastShown.restart();
    }
}

void TExportForm::ShowPendingLines()
{
    // Stops the timer so lines that are already shown are not handled again.
    FPendingTimer->stop();
    if (FPending.isEmpty())
        return;
    // One block per line, as if appended one by one (the paragraph separator
    // does not merge with a carriage return ending a line, a line feed would).
    FLog->appendPlainText(FPending.join(QChar(QChar::ParagraphSeparator)));
    // The info line shows the last line only, cut to 120 characters, with line breaks turned into
    // spaces.
    QString zeile = FPending.constLast().left(120);
    zeile.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    FInfo->setText(zeile);
    FPending.clear();
}

QPlainTextEdit* TExportForm::Log()
{
    // Flushes held-back lines, so the caller sees the whole log.
    ShowPendingLines();
    return FLog;
}

void TExportForm::ZeigeDetails()
{
    if (FDetail->isVisible())
        return;
    FDetail->setVisible(true);
    // Only the first reveal fits the window to the screen. Later calls return early.
    ImBildschirmHalten();
}

void TExportForm::ImBildschirmHalten()
{
    if (!isVisible())
        return;
    // The layout's wish first, then whatever is too much cut to the screen.
    layout()->activate();
    const QRect frei = screen()->availableGeometry();
    const QRect rahmen = frameGeometry();
    // randB and randH are the frame's extra width and height around the client area.
    const int randB = rahmen.width() - width();
    const int randH = rahmen.height() - height();
    // The client area is shrunk just enough for the frame to fit the available screen.
    const int b = std::min(width(), frei.width() - randB);
    const int h = std::min(height(), frei.height() - randH);
    if (b != width() || h != height())
        resize(b, h);
    QRect neu = frameGeometry();
    // std::max keeps the clamp range valid when the window is wider than the screen, leaving it at
    // the left edge. For example, a screen from 0 to 1919 with an 800-pixel frame at 1500 moves it
    // to 1120.
    neu.moveLeft(std::clamp(neu.left(), frei.left(), std::max(frei.left(), frei.right() + 1 - neu.width())));
    neu.moveTop(std::clamp(neu.top(), frei.top(), std::max(frei.top(), frei.bottom() + 1 - neu.height())));
    if (neu.topLeft() != frameGeometry().topLeft())
        move(neu.topLeft());
}

// Locks Export and Close and enables Abbrechen for the span of a run. The destructor undoes this,
// even when the run ends by an exception.
TExportForm::TLaufScope::TLaufScope(TExportForm& aForm) : FForm(aForm)
{
    FForm.FExport->setEnabled(false);
    FForm.FSchliessen->setEnabled(false);
    FForm.FAbbrechen->setEnabled(true);
    FForm.FLaeuft = true;
}

TExportForm::TLaufScope::~TLaufScope()
{
    FForm.FLaeuft = false;
    FForm.FAbbrechen->setEnabled(false);
    FForm.FSchliessen->setEnabled(true);
    FForm.FExport->setEnabled(true);
}

bool TExportForm::ExportStarten()
{
    ZeigeDetails();
    const TLaufScope lauf(*this);
    // A new run starts with an empty log and drops any lines still held back.
    FPending.clear();
    FLog->clear();
    TExportParam p;
    // The chosen period goes to the view model first; the parameters are then read back from it.
    ViewModel()->SetexpVondate(FZeitraum->Vondate());
    ViewModel()->SetexpBisdate(FZeitraum->Bisdate());
    p.von = ViewModel()->expVondate();
    p.bis = ViewModel()->expBisdate();
    p.fname = FZeitraum->CreateFilename();
    bool ok = true;
    try {
        ok = ViewModel()->ExportCal(p);
    } catch (const Exception& e) {
        ok = false;
        AddInfoLine(QStringLiteral("Export abgebrochen: ") + e.Message());
        ShowPendingLines();
        ShowInfo(QStringLiteral("Der Export ist fehlgeschlagen:\n") + e.Message(), QStringLiteral("Export"));
    }
    ShowPendingLines();
    return ok;
}

void TExportForm::reject()
{
    // During a run, Escape or closing the window cancels the run and keeps the dialog open.
    if (FLaeuft) {
        ViewModel()->Abbrechen();
        return;
    }
    QDialog::reject();
}

void TExportForm::showEvent(QShowEvent* e)
{
    // The form is reused, so each show reloads the type, the Excel layout, the options and the
    // folders, and hides the log again.
    SelectTargetButton(Settings::Export::Typ);
    FDetail->setVisible(false);
    (Settings::Export::Excel == QLatin1String("Smartphone") ? FSmartphone : FTabelle)->setChecked(true);
    LoadOptions();
    ShowFolders();
    QDialog::showEvent(e);
}

void ShowExportForm(QWidget* aParent)
{
    if (!GExportForm)
        GExportForm = new TExportForm(aParent);
    GExportForm->exec();
    SaveSettingsNow();  // type, folders and calendars chosen
}

void FreeExportForm()
{
    // Deleting a null pointer does nothing. After the delete the QPointer is null, so the next
    // ShowExportForm builds a new form.
    delete GExportForm.data();
}
