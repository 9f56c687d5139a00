/*
 * Builds and runs the statistics window. The constructor lays out eight tabs in a fixed order that
 * later code relies on by index. It also wires the period strip's Start button, the chart's detail
 * callback and the totals runner's signals. StartButtonClick resets the charts and has the view
 * model evaluate the chosen period. It then rebuilds the duty chart through InitGantt and
 * LoadGantt and fills the month grid and the year and flight charts from the computed values. Last
 * it hands a totals job to the runner, whose Fertig signal fills the totals page later. One window
 * is kept in gForm for the whole program.
 */
#include "FlugGesamtForm.h"

#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "Detailframe.h"
#include "EinsatzChartFrame.h"
#include "FlugStdFrame.h"
#include "Flugdaten.h"
#include "ModelEinsatzplan.h"
#include "ModelUmlauf.h"
#include "Seams.h"
#include "Statframe.h"
#include "Zeitraumframe.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The one kept window: ShowFlugGesamtForm creates it, and FreeFlugGesamtForm and the destructor
// reset it to nullptr.
TFlugGesamtForm* gForm = nullptr;

// Pages that show no period: the date selection is hidden there.
bool OhneZeitraum(const QString& aTitle, int aIndex, int aFlugstundenJahr)
{
    // Two tabs are titled "Flugstunden": index 0, the month grid, and index 5, the year chart. The
    // year chart is therefore matched by index, so the month grid at index 0 keeps its date
    // selection.
    return aTitle == QStringLiteral("Gesamtauswertung") || aIndex == aFlugstundenJahr ||
           aTitle == QStringLiteral("Flüge") || aTitle == QStringLiteral("Kennzeichen");
}

}  // namespace

TFlugGesamtForm::TFlugGesamtForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FlugGesamtForm"));
    setWindowTitle(QStringLiteral("Flugbuch Gesamtauswertung"));
    resize(1200, 720);
    FViewModel = new TGesamtStatistikViewModel(this);
    FRunner = new TFlugCalcRunner(this);

    auto* lay = new QVBoxLayout(this);
    FZeitraum = new TZeitraumframe(this);
    lay->addWidget(FZeitraum);
    FPages = new QTabWidget(this);
    lay->addWidget(FPages, 1);

    FStdGrid = new QTableWidget(this);
    FStdGrid->setObjectName(QStringLiteral("StdGrid"));
    FStdGrid->horizontalHeader()->hide();
    FStdGrid->verticalHeader()->hide();
    FStdGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont f = FStdGrid->font();
    f.setPointSize(10);
    FStdGrid->setFont(f);
    FPages->addTab(FStdGrid, QStringLiteral("Flugstunden"));

    auto* einsaetze = new QScrollArea(this);
    einsaetze->setWidgetResizable(true);
    FEGantt = new TEinsatzChartFrame(einsaetze);
    // Exceptions from showing a rotation are caught here and shown as a message, so none leaves
    // the chart's callback.
    FEGantt->OnDetail = [this](TUmlObj* aUml) {
        try {
            ShowDetail(aUml);
        } catch (const std::exception& e) {
            ShowInfo(QString::fromUtf8(e.what()), QStringLiteral("Detailansicht"));
        }
    };
    einsaetze->setWidget(FEGantt);
    FPages->addTab(einsaetze, QStringLiteral("Einsätze"));
    // "Nightstops" has nothing to show; "Detailansicht" only a rotation chosen
    // on the chart. Both tabs stay hidden.
    FPages->addTab(new QWidget(this), QStringLiteral("Nightstops"));
    // With the tab order above, index 2 is "Nightstops" and index 3 is "Detailansicht".
    FPages->setTabVisible(2, false);
    FDetailPage = new QWidget(this);
    auto* dl = new QVBoxLayout(FDetailPage);
    FDetail = new TDetailframe(FDetailPage);
    dl->addWidget(FDetail);
    FPages->addTab(FDetailPage, QStringLiteral("Detailansicht"));
    FPages->setTabVisible(3, false);

    auto* gesamt = new QWidget(this);
    auto* gl = new QVBoxLayout(gesamt);
    FNacht = new QCheckBox(QStringLiteral("incl. Nachtflugzeitberechnung. Hinweis: längere Rechenzeit"), gesamt);
    gl->addWidget(FNacht);
    FFortschritt = new QLabel(gesamt);
    FFortschritt->setObjectName(QStringLiteral("LabelFortschritt"));
    gl->addWidget(FFortschritt);
    FStat = new TStatframe(gesamt);
    gl->addWidget(FStat, 1);
    FPages->addTab(gesamt, QStringLiteral("Gesamtauswertung"));

    FFlugStd = new TFlugStdFrame(this);
    FPages->addTab(FFlugStd, QStringLiteral("Flugstunden"));
    FFluege = new TFrameFluege(this);
    FPages->addTab(FFluege, QStringLiteral("Flüge"));
    FKZ = new TFrameFluege(this);
    FPages->addTab(FKZ, QStringLiteral("Kennzeichen"));
    // Index 4 is "Gesamtauswertung", the page shown first.
    FPages->setCurrentIndex(4);

    connect(FPages, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    connect(FZeitraum->Startbutton(), &QPushButton::clicked, this, [this] { StartButtonClick(); });
    connect(FRunner, &TFlugCalcRunner::Fortschritt, this,
            [this](int aLauf, int aGes) { FFortschritt->setText(QStringLiteral("%1-%2").arg(aLauf).arg(aGes)); });
    connect(FRunner, &TFlugCalcRunner::Fertig, this, [this](const TFlugCalcErgebnis& e) {
        FFortschritt->clear();
        FStat->ShowErgebnis(e);
    });
    // Night time of a leg at flight level, in minutes (the analysis gives hours).
    FNachtRechner = [](const TFlugbuchitem& aFlug, bool& aNachtLandung) {
        // For example, 0.25 hours of night give 15 minutes.
        return 60 * CalcNachtzeit(aFlug, aNachtLandung);
    };
    FQuelle = [] {
        // The database object is made anew on each call, so every run reads the files as they
        // stand at that moment.
        const TFlugCalcDatenbank db = TFlugCalcDatenbank::OfProgram();
        TFlugCalcAuftrag a;
        a.Quelle = db.Fabrik();
        a.Files = db.Files();
        return a;
    };
    // currentChanged was connected only after setCurrentIndex(4), so this call sets the date
    // selection for the start page.
    PageControl1Change();
}

TFlugGesamtForm::~TFlugGesamtForm()
{
    // gForm is cleared only when it points at this window, so deleting another instance leaves the
    // kept one registered.
    if (gForm == this)
        gForm = nullptr;
}

void TFlugGesamtForm::PageControl1Change()
{
    const int i = FPages->currentIndex();
    // 5 is the index of the year chart tab; see OhneZeitraum.
    if (OhneZeitraum(FPages->tabText(i), i, 5))
        FZeitraum->hideDateSelection();
    else
        FZeitraum->ShowDateselection();
}

void TFlugGesamtForm::StartButtonClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The three charts are emptied first, so a failure later leaves no values of the previous
        // period in them.
        FFlugStd->Reset();
        FFluege->Reset();
        FKZ->Reset();
        // The view model takes the period before InitGantt, which reads Von and Anzmonat from it.
        // Calc must run before ShowMonate and the Fill calls, which read its results.
        FViewModel->InitWerte(FZeitraum->Vondate(), FZeitraum->Bisdate());
        InitGantt();
        LoadGantt();
        FViewModel->Calc();
        ShowMonate();
        FFlugStd->Fill(FViewModel->JahresWerte());
        FFluege->Fill(FViewModel->FluegeWerte());
        FKZ->Fill(FViewModel->KZWerte());

        TFlugCalcAuftrag a = FQuelle();
        // The start values and today are taken fresh on each click. Night time is added only when
        // the box is checked; otherwise Nacht keeps its default.
        a.Start = TStartwerte::FromSettings();
        a.Today = tarv::Today();
        if (FNacht->isChecked())
            a.Nacht = FNachtRechner;
        // The progress label is shown only when night time is calculated.
        FFortschritt->setVisible(FNacht->isChecked());
        // The job is moved into the runner. Start returns before the totals are done, so the wait
        // cursor covers only the steps above.
        FRunner->Start(std::move(a));
    } catch (const std::exception& e) {
        // The cursor is restored before the message box appears, and no totals job is started
        // after a failure.
        QApplication::restoreOverrideCursor();
        ShowInfo(QStringLiteral("Die Auswertung ist fehlgeschlagen:\n") + QString::fromUtf8(e.what()),
                 QStringLiteral("Statistik"));
        return;
    }
    QApplication::restoreOverrideCursor();
}

void TFlugGesamtForm::InitGantt()
{
    // The detail page shows a rotation of the list replaced here.
    FPages->setTabVisible(FPages->indexOf(FDetailPage), false);
    // The chart is detached while FEinsaetze is rebuilt, so it never draws a list that is being
    // changed. The detail frame drops its rotation, which belonged to the old list.
    FEGantt->SetChart(nullptr, {});
    FDetail->setUmlObj(nullptr);
    FEinsaetze.Init(FViewModel->Von(), FViewModel->Anzmonat());
    FEGantt->SetChart(&FEinsaetze, {});
}

void TFlugGesamtForm::LoadGantt()
{
    FEGantt->SetChart(nullptr, {});
    FDetail->setUmlObj(nullptr);
    // Loading problems are passed to the callback and shown as messages.
    FEinsaetze.Laden(TEinsatzplan::AlleEinsaetzeVonBis(FViewModel->Von(), FViewModel->Bis()),
                     [](const QString& aText, const QString& aCaption) { ShowInfo(aText, aCaption); });
    std::vector<int> anspruch;
    // One GetAnspruch value is taken per month, on the month's first day, in the order of
    // Monate(), so the chart pairs values and months by position.
    for (const TEinsatzMonat& m : FEinsaetze.Monate())
        anspruch.push_back(TEinsatzplan::GetAnspruch(m.ErsterTag()));
    FEGantt->SetChart(&FEinsaetze, std::move(anspruch));
}

void TFlugGesamtForm::ShowDetail(TUmlObj* aUml)
{
    FDetail->setUmlObj(aUml);
    // The tab appears once it has something to show.
    FPages->setTabVisible(FPages->indexOf(FDetailPage), true);
    // Making the page current fires PageControl1Change; "Detailansicht" is not in OhneZeitraum, so
    // the date selection shows.
    FPages->setCurrentWidget(FDetailPage);
}

void TFlugGesamtForm::ShowMonate()
{
    const QList<QStringList> rows = FViewModel->MonatsTabelle();
    // The column count comes from the first row, and every row must have at least that many cells.
    // An empty table gives a 0 by 0 grid.
    const int cols = rows.isEmpty() ? 0 : static_cast<int>(rows.first().size());
    FStdGrid->clear();
    FStdGrid->setRowCount(static_cast<int>(rows.size()));
    FStdGrid->setColumnCount(cols);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < cols; ++c) {
            auto* item = new QTableWidgetItem(rows[r][c]);
            // Column 0 holds the row names, left-aligned; the value columns are right-aligned.
            if (c >= 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            FStdGrid->setItem(r, c, item);
        }
    FStdGrid->setColumnWidth(0, 150);
    FStdGrid->setColumnWidth(1, 70);
    for (int c = 2; c < cols; ++c)
        FStdGrid->setColumnWidth(c, 60);
    using VM = TGesamtStatistikViewModel;
    // The BZW68 row shows only when the setting Anzeige::BZW68 is on.
    FStdGrid->setRowHidden(VM::RowBZW68, !Settings::Anzeige::BZW68);
    // Colour signals per column.
    for (int c = 1; c < cols; ++c) {
        // Column 1 holds the overall figures. Each column c from 2 on reads GetFlugSt(c - 1), e.g.
        // column 2 reads GetFlugSt(1).
        const TFlugStat& b = c == 1 ? FViewModel->FlugGesStat() : FViewModel->GetFlugSt(c - 1);
        // The text turns red when BZW exceeds BZW68.
        if (b.BZW > b.BZW68)
            FStdGrid->item(VM::RowBZW68, c)->setForeground(Qt::red);
        // LZW above 92 gives a red background and above 89 a darker red. For example, 91 gives
        // QColor(200, 0, 50) and 93 gives red; 89 or less leaves the new cell uncoloured.
        if (b.LZW > 92)
            FStdGrid->item(VM::RowLSW, c)->setBackground(Qt::red);
        else if (b.LZW > 89)
            FStdGrid->item(VM::RowLSW, c)->setBackground(QColor(200, 0, 50));
    }
}

void ShowFlugGesamtForm(QWidget* aParent)
{
    // Only the first call sets the period; later calls keep the one the user left.
    if (!gForm) {
        gForm = new TFlugGesamtForm(aParent);
        const TDateTime heute = tarv::Today();
        gForm->Zeitraumframe()->SetBisdate(heute);
        // The period runs from 1 January of the year before today's year up to today.
        gForm->Zeitraumframe()->SetVondate(EncodeDate(YearOf(heute) - 1, 1, 1));
    }
    // Shown modally; the window object is kept for the next call.
    gForm->exec();
}

TFlugGesamtForm* FlugGesamtForm()
{
    return gForm;
}

void FreeFlugGesamtForm()
{
    // The destructor sees gForm == this and resets it as well. Deleting nullptr does nothing, so a
    // call before the first opening has no effect.
    delete gForm;
    gForm = nullptr;
}
