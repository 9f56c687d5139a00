/*
 * Builds the period strip and keeps its widgets in step with the TZeitraum it owns. The mode
 * buttons, pick buttons and typed dates all write into FZeitraum. Its Changed signal then refills
 * both edits, so the edits show what FZeitraum holds, not what was typed. Picking uses a year and
 * month menu in the month, quarter and year modes, and a calendar popup in the free mode. FHidden
 * records that hideDateSelection ran, so a mode change does not show the from-field again before
 * ShowDateselection.
 */
#include "Zeitraumframe.h"

#include "CommonUtils.h"
#include "ModelAktuell.h"

#include <QCalendarWidget>
#include <QCursor>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A click toggles the button by itself; the constructor's mode handler then sets it again from
// FZeitraum's mode.
QToolButton* ModeButton(QWidget* parent, const QString& caption)
{
    auto* b = new QToolButton(parent);
    b->setText(caption);
    b->setCheckable(true);
    b->setMinimumWidth(70);
    return b;
}

}  // namespace

TZeitraumframe::TZeitraumframe(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Zeitraumframe"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    // Makes one date edit with its pick button and adds both to the row; the edit is returned and
    // the button comes back through pick.
    auto edit = [&](const QString& name, QToolButton*& pick) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMinimumWidth(130);
        e->setToolTip(QStringLiteral("Datum (TT.MM.JJJJ), Monat mit Jahr oder Jahr eingeben"));
        pick = new QToolButton(this);
        pick->setText(QStringLiteral("…"));
        row->addWidget(e);
        row->addWidget(pick);
        return e;
    };
    FVdate = edit(QStringLiteral("Vdate"), FVPick);
    row->addSpacing(6);
    FBdate = edit(QStringLiteral("bdate"), FBPick);
    row->addSpacing(12);
    FMonat = ModeButton(this, QStringLiteral("Monat"));
    FQuartal = ModeButton(this, QStringLiteral("Quartal"));
    FJahr = ModeButton(this, QStringLiteral("Jahr"));
    FMonat->setObjectName(QStringLiteral("Monatbutton"));
    FQuartal->setObjectName(QStringLiteral("QuartalButton"));
    FJahr->setObjectName(QStringLiteral("Jahrbutton"));
    row->addWidget(FMonat);
    row->addWidget(FQuartal);
    row->addWidget(FJahr);
    row->addStretch(1);
    FStart = new QPushButton(QStringLiteral("Start"), this);
    FStart->setObjectName(QStringLiteral("Startbutton"));
    FSchliess = new QPushButton(QStringLiteral("&Schließen"), this);
    FSchliess->setObjectName(QStringLiteral("SchliessButton"));
    row->addWidget(FStart);
    row->addWidget(FSchliess);

    // All three check states are set from FZeitraum's mode after the toggle, whatever the click
    // did to its own button, so the row shows the one mode held, or none for the free range. The
    // from-field follows the mode only while the date selection is not hidden.
    auto mode = [this](TZeitraumModus m) {
        FZeitraum.ToggleModus(m);
        FMonat->setChecked(FZeitraum.Modus() == TZeitraumModus::Monat);
        FQuartal->setChecked(FZeitraum.Modus() == TZeitraumModus::Quartal);
        FJahr->setChecked(FZeitraum.Modus() == TZeitraumModus::Jahr);
        if (!FHidden)
            FVdate->setVisible(FZeitraum.VonSichtbar()), FVPick->setVisible(FZeitraum.VonSichtbar());
    };
    connect(FMonat, &QToolButton::clicked, this, [mode] { mode(TZeitraumModus::Monat); });
    connect(FQuartal, &QToolButton::clicked, this, [mode] { mode(TZeitraumModus::Quartal); });
    connect(FJahr, &QToolButton::clicked, this, [mode] { mode(TZeitraumModus::Jahr); });
    connect(FVPick, &QToolButton::clicked, this, [this] { Pick(true); });
    connect(FBPick, &QToolButton::clicked, this, [this] { Pick(false); });
    // Inside a dialog the strip rejects it, so exec returns Rejected; otherwise the top-level
    // window is closed.
    connect(FSchliess, &QPushButton::clicked, this, [this] {
        if (auto* dlg = qobject_cast<QDialog*>(window()))
            dlg->reject();
        else
            window()->close();
    });
    // editingFinished also fires when focus leaves an unchanged field; TextEingabe returns early
    // then.
    for (QLineEdit* e : {FVdate, FBdate})
        connect(e, &QLineEdit::editingFinished, this, [this, e] { TextEingabe(e == FVdate); });
    connect(&FZeitraum, &TZeitraum::Changed, this, [this] { ShowTexts(); });
    ShowTexts();
}

TZeitraumframe* TZeitraumframe::CreateZeitraumframe(QWidget* aParent)
{
    auto* f = new TZeitraumframe(aParent);
    auto* lay = new QVBoxLayout(aParent);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(f);
    // The dialog has its own "Schließen".
    f->FStart->hide();
    f->FSchliess->hide();
    f->show();
    return f;
}

void TZeitraumframe::ShowTexts()
{
    FVdate->setText(FZeitraum.VonText());
    FBdate->setText(FZeitraum.BisText());
}

void TZeitraumframe::TextEingabe(bool aVonDate)
{
    QLineEdit* e = aVonDate ? FVdate : FBdate;
    const QString text = e->text();
    // Text equal to the period's own text is not parsed again, so a mere focus change submits
    // nothing.
    if (text == (aVonDate ? FZeitraum.VonText() : FZeitraum.BisText()))
        return;
    if (FZeitraum.TextEingabe(aVonDate, text))
        return;
    // Refused text: the field shows the period's text again before the message appears.
    ShowTexts();
    ShowInfo(QStringLiteral("\"") + text +
                 QStringLiteral("\" ist kein Datum.\nBitte als TT.MM.JJJJ, Monat mit Jahr oder Jahr eingeben."),
             QStringLiteral("Zeitraum"));
}

void TZeitraumframe::hideDateSelection()
{
    FHidden = true;
    for (QWidget* w : {static_cast<QWidget*>(FVdate), static_cast<QWidget*>(FVPick), static_cast<QWidget*>(FBdate),
                       static_cast<QWidget*>(FBPick), static_cast<QWidget*>(FMonat), static_cast<QWidget*>(FQuartal),
                       static_cast<QWidget*>(FJahr)})
        w->hide();
}

void TZeitraumframe::ShowDateselection()
{
    FHidden = false;
    for (QWidget* w : {static_cast<QWidget*>(FBdate), static_cast<QWidget*>(FBPick), static_cast<QWidget*>(FMonat),
                       static_cast<QWidget*>(FQuartal), static_cast<QWidget*>(FJahr)})
        w->show();
    // Unlike the widgets shown above, the from-field comes back only when the current mode shows
    // it.
    FVdate->setVisible(FZeitraum.VonSichtbar());
    FVPick->setVisible(FZeitraum.VonSichtbar());
}

QMenu* TZeitraumframe::BuildCalMenu(bool aVonDate)
{
    // The menu of an earlier pick is deleted first, so only one is kept; on the first call this
    // deletes nullptr.
    delete FCalMenu;
    FCalMenu = new QMenu(this);
    const int y = YearOf(GAktuell().AktDay());
    const int m = MonthOf(GAktuell().AktDay());
    const bool jahrModus = FZeitraum.Modus() == TZeitraumModus::Jahr;
    // In year mode a year is a single entry that picks month 1 of that year. Otherwise it opens
    // twelve month names in the locale's long form, each picking that month. Only the current
    // year, or the current month, is checked.
    auto addYear = [&](QMenu* parent, int year, const QString& caption) {
        if (jahrModus) {
            QAction* a = parent->addAction(caption);
            a->setCheckable(year == y);
            a->setChecked(year == y);
            connect(a, &QAction::triggered, this, [this, aVonDate, year] { FZeitraum.PickMonat(aVonDate, year, 1); });
            return;
        }
        QMenu* ym = parent->addMenu(caption);
        for (int month = 1; month <= 12; ++month) {
            QAction* a = ym->addAction(QLocale().standaloneMonthName(month, QLocale::LongFormat));
            if (year == y && month == m) {
                a->setCheckable(true);
                a->setChecked(true);
            }
            connect(a, &QAction::triggered, this,
                    [this, aVonDate, year, month] { FZeitraum.PickMonat(aVonDate, year, month); });
        }
    };
    auto decade = [&](int first) {
        QMenu* d = FCalMenu->addMenu(QStringLiteral("%1..%2").arg(first).arg(first + 9));
        for (int year = first; year <= first + 9; ++year)
            addYear(d, year, QString::number(year));
    };
    // With y the current year the menu holds five decade submenus covering y-54 to y-5, then the
    // years y-4 to y+5 directly, indented by two spaces, then four decade submenus covering y+6 to
    // y+45.
    for (int first = y - 54; first <= y - 14; first += 10)
        decade(first);
    for (int year = y - 4; year <= y + 5; ++year)
        addYear(FCalMenu, year, QStringLiteral("  ") + QString::number(year));
    for (int first = y + 6; first <= y + 36; first += 10)
        decade(first);
    return FCalMenu;
}

void TZeitraumframe::Pick(bool aVonDate)
{
    if (FZeitraum.Modus() != TZeitraumModus::Frei) {
        QPoint p = QCursor::pos();
        // The menu opens 120 pixels above the cursor, but never above screen row 0.
        p.setY(std::max(0, p.y() - 120));
        BuildCalMenu(aVonDate)->popup(p);
        return;
    }
    // Free range: a calendar on the edit being picked.
    QDialog dlg(this, Qt::Popup);
    auto* lay = new QVBoxLayout(&dlg);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* cal = new QCalendarWidget(&dlg);
    // The calendar opens at the date now held for the edit being picked.
    cal->setSelectedDate(ToQDate(aVonDate ? FZeitraum.Vondate() : FZeitraum.Bisdate()));
    lay->addWidget(cal);
    connect(cal, &QCalendarWidget::clicked, &dlg, &QDialog::accept);
    QLineEdit* e = aVonDate ? FVdate : FBdate;
    dlg.move(e->mapToGlobal(QPoint(0, e->height())));
    // Only a click on a day accepts; any other end of the popup leaves the period unchanged.
    if (dlg.exec() == QDialog::Accepted) {
        if (aVonDate)
            FZeitraum.SetVondate(FromQDate(cal->selectedDate()));
        else
            FZeitraum.SetBisdate(FromQDate(cal->selectedDate()));
    }
}
