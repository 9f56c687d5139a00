/*
 * Fills the career statistics page. The 13-row grid holds captions in column 0, the start values
 * from Settings::Start in column 1 and one aircraft type per column after that; a progress bar
 * shows this year's hours and a red note flags an incomplete scan. reset() rebuilds the captions
 * and start values, and ShowErgebnis() overwrites from column 2 on. Editing a start value reaches
 * StartwertGeaendert only for editable cells and only while FFilling is false, so the code's own
 * fills are never taken for user edits.
 */
#include "Statframe.h"

#include "CommonMyDateUtils.h"
#include "CommonSettingsFile.h"
#include "GesamtStatistikViewModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Captions by grid row; row 0 is the header row, so its caption is empty and the indices match
// those used by SetCell and EditRow.
const char* const Captions[13] = {"",
                                  "Flugstunden",
                                  "- davon Nacht",
                                  "- davon Sim",
                                  "- davon PIC",
                                  "- davon 12 Monate",
                                  "Landungen",
                                  "- davon Nacht",
                                  "- davon LVO",
                                  "- davon 12 Monate",
                                  "- davon 90 Tage",
                                  "- nächste LDG spätestens",
                                  "Erdumrundungen"};

// The rows whose start value in column 1 may be edited: hours in rows 1 to 4, landings in rows 6
// to 8. Rows 5 and 9 to 12 are results only.
bool EditRow(int aRow)
{
    return (aRow >= 1 && aRow <= 4) || (aRow >= 6 && aRow <= 8);
}

}  // namespace

TStatframe::TStatframe(QWidget* parent) : QFrame(parent)
{
    auto* lay = new QVBoxLayout(this);
    FGrid = new QTableWidget(this);
    FGrid->setObjectName(QStringLiteral("Statgrid"));
    FGrid->horizontalHeader()->hide();
    FGrid->verticalHeader()->hide();
    lay->addWidget(FGrid, 1);
    FHinweis = new QLabel(this);
    FHinweis->setObjectName(QStringLiteral("Unvollstaendig"));
    FHinweis->setStyleSheet(QStringLiteral("color: rgb(200,0,0);"));
    FHinweis->hide();
    lay->addWidget(FHinweis);
    auto* kapaRow = new QHBoxLayout();
    kapaRow->addWidget(new QLabel(QStringLiteral("Flugstd."), this));
    FKapa = new QProgressBar(this);
    FKapa->setObjectName(QStringLiteral("FlugstdKapa"));
    FKapa->setRange(0, 900);
    FKapa->setFormat(QStringLiteral("%v Std."));
    kapaRow->addWidget(FKapa, 1);
    lay->addLayout(kapaRow);
    connect(FGrid, &QTableWidget::cellChanged, this, [this](int row, int col) {
        if (!FFilling && col == 1 && EditRow(row))
            StartwertGeaendert(row);
    });
    reset();
}

void TStatframe::SetCell(int aRow, int aCol, const QString& aText)
{
    auto* item = new QTableWidgetItem(aText);
    const bool editable = aCol == 1 && EditRow(aRow);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    // The header row is centred and the value columns are right-aligned, while column 0 keeps the
    // default alignment; rows 1 and 6 are the two totals and are bold.
    if (aRow == 0 && aCol >= 1)
        item->setTextAlignment(Qt::AlignCenter);
    else if (aCol >= 1)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (aRow == 1 || aRow == 6) {
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
    }
    FGrid->setItem(aRow, aCol, item);
}

void TStatframe::reset()
{
    // FFilling stays true for the whole rebuild; otherwise each SetCell in an editable row would
    // write its start value straight back to the settings.
    FFilling = true;
    FGrid->clear();
    FGrid->setRowCount(13);
    FGrid->setColumnCount(4);
    FGrid->setColumnWidth(0, 180);
    QFont f = FGrid->font();
    f.setPointSize(10);
    FGrid->setFont(f);
    for (int r = 0; r < 13; ++r)
        SetCell(r, 0, QString::fromUtf8(Captions[r]));
    SetCell(0, 1, QStringLiteral("Anfang"));
    SetCell(0, 2, QStringLiteral("Gesamt"));
    using namespace Settings::Start;
    // The settings hold hours and StatMinuten takes minutes, hence the factor 60: 1.5 hours are 90
    // minutes.
    SetCell(1, 1, StatMinuten(Flugstd * 60));
    SetCell(2, 1, StatMinuten(NachtFlugstd * 60));
    SetCell(3, 1, StatMinuten(Sim * 60));
    SetCell(4, 1, StatMinuten(PIC * 60));
    SetCell(6, 1, QString::number(Landungen));
    SetCell(7, 1, QString::number(NachtLand));
    SetCell(8, 1, QString::number(LVO));
    for (int r : {5, 9, 10, 11, 12})
        SetCell(r, 1, QString());
    FFilling = false;
}

void TStatframe::SetCols(int aCount)
{
    FGrid->setColumnCount(aCount);
}

void TStatframe::StartwertGeaendert(int aRow)
{
    QTableWidgetItem* item = FGrid->item(aRow, 1);
    const QString text = item ? item->text() : QString();
    FFilling = true;
    // Rows 1 to 4 are times. The text is read as hours and minutes, shown again in normal form and
    // stored as hours, so 90 minutes become 1.5. Rows 6 to 8 are counts, where text that is not a
    // number counts as 0.
    if (aRow <= 4) {
        const int minuten = HHMMToMinuten(text);
        item->setText(MinutesToHHMM(minuten));
        const double stunden = minuten / 60.0;
        using namespace Settings::Start;
        (aRow == 1 ? Flugstd : aRow == 2 ? NachtFlugstd : aRow == 3 ? Sim : PIC) = stunden;
    } else {
        bool ok = false;
        int n = text.trimmed().toInt(&ok);
        if (!ok)
            n = 0;
        item->setText(QString::number(n));
        using namespace Settings::Start;
        (aRow == 6 ? Landungen : aRow == 7 ? NachtLand : LVO) = n;
    }
    FFilling = false;
}

void TStatframe::ShowErgebnis(const TFlugCalcErgebnis& aErgebnis)
{
    FFilling = true;
    // JahrFlug is in minutes and integer division drops the rest, so 5999 minutes show as 99
    // hours.
    const int jahr = static_cast<int>(aErgebnis.JahrFlug) / 60;
    FKapa->setValue(std::min(jahr, 900));
    FKapa->setFormat(QStringLiteral("%1 Std. (max Flugstd. 900, Verfügbar %2 Std.)").arg(jahr).arg(900 - jahr));
    int c = 2;
    // Makes room for one column per type from column 2 on. Types with no block time are skipped,
    // so c counts only the columns written, and the grid is cut back to c after the loop: with
    // three types of which one has none, there are five columns at first and four at the end. The
    // first type written replaces the "Gesamt" header.
    FGrid->setColumnCount(std::max<int>(3, static_cast<int>(aErgebnis.FlugSt.size()) + 2));
    for (size_t i = 0; i < aErgebnis.FlugSt.size(); ++i) {
        const TFlugGes& g = aErgebnis.FlugSt[i];
        if (g.Flug <= 0)
            continue;
        const bool ohneTyp = g.Muster.isEmpty();
        SetCell(0, c, ohneTyp ? QStringLiteral("N.N.") : g.Muster);
        SetCell(1, c, StatMinuten(g.Flug));
        SetCell(2, c, StatMinuten(g.Nacht));
        SetCell(3, c, StatMinuten(g.Sim));
        SetCell(4, c, StatMinuten(g.Pic));
        SetCell(5, c, StatMinuten(g.M12));
        SetCell(6, c, QString::number(g.Ldg));
        SetCell(7, c, QString::number(g.NLDG));
        SetCell(8, c, QString::number(g.LVO));
        SetCell(9, c, QString::number(g.LDGM12));
        // The cell stays empty when there is no landing in 90 days; for type A340 the number is
        // put in parentheses.
        SetCell(10, c,
                g.LDGT90 <= 0                       ? QString()
                : g.Muster == QLatin1String("A340") ? QStringLiteral("(%1)").arg(g.LDGT90)
                                                    : QString::number(g.LDGT90));
        QString frist;
        if (!ohneTyp) {
            const TDateTime d = NaechsteLDGSpaetestens(g);
            frist = d == 0 ? QStringLiteral("abgelaufen") : DateToStr(d);
        }
        SetCell(11, c, frist);
        SetCell(12, c, Erdumrundungen(g.Meilen));
        ++c;
    }
    FGrid->setColumnCount(std::max(c, 2));
    // A count of uncounted entries wins over the note of an aborted scan; with neither, the note
    // is hidden.
    if (aErgebnis.Fehler > 0) {
        FHinweis->setText(QStringLiteral("unvollständig: %1 Einträge nicht gezählt (%2)")
                              .arg(aErgebnis.Fehler)
                              .arg(aErgebnis.ErsterFehler));
        FHinweis->show();
    } else if (aErgebnis.Abgebrochen) {
        FHinweis->setText(QStringLiteral("unvollständig: die Auswertung wurde abgebrochen"));
        FHinweis->show();
    } else {
        FHinweis->hide();
    }
    FFilling = false;
}
