/*
 * Shows one fixed-size, non-modal tool window with a bold title, a detail line and a bar at fixed
 * positions. Each setter updates its widget, lets pending non-input events run so the window
 * repaints mid-work, and keeps the value. PrepareProgressform creates the shared instance on first
 * use, resets it on every call and deletes it when the application is about to quit.
 */
#include "Progressform.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

TProgressform* Progressform = nullptr;

TProgressform::TProgressform(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowCloseButtonHint)
{
    setModal(false);
    setFixedSize(403, 117);
    QFont f = font();
    f.setPointSize(12);
    setFont(f);

    FLabelTitel = new QLabel(QStringLiteral("Titel"), this);
    FLabelTitel->setObjectName(QStringLiteral("LabelTitel"));
    QFont bold = FLabelTitel->font();
    bold.setBold(true);
    FLabelTitel->setFont(bold);
    FLabelTitel->setGeometry(32, 24, 345, 24);

    FLabelDetail = new QLabel(QStringLiteral("Detail"), this);
    FLabelDetail->setObjectName(QStringLiteral("LabelDetail"));
    FLabelDetail->setGeometry(32, 52, 345, 24);

    FProgressbar = new QProgressBar(this);
    FProgressbar->setObjectName(QStringLiteral("Progressbar"));
    FProgressbar->setGeometry(32, 80, 345, 17);
    FProgressbar->setTextVisible(false);
}

// Input events stay queued, so clicks made meanwhile are not handled during the operation; FPasses
// counts these passes.
void TProgressform::ProcessPending()
{
    ++FPasses;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TProgressform::Settitel(const QString& value)
{
    FLabelTitel->setText(value);
    ProcessPending();
    Ftitel = value;
}

void TProgressform::SetDetail(const QString& value)
{
    FLabelDetail->setText(value);
    ProcessPending();
    FDetail = value;
}

// The range setters do not repaint on their own; the next title, detail or position does.
void TProgressform::Setmin(int value)
{
    FProgressbar->setMinimum(value);
    Fmin = value;
}

void TProgressform::Setmax(int value)
{
    FProgressbar->setMaximum(value);
    Fmax = value;
}

void TProgressform::SetPposition(int value)
{
    FProgressbar->setValue(value);
    ProcessPending();
    Fposition = value;
}

void TProgressform::SetWait(bool value)
{
    FWait = value;
    // A bar with an empty range runs as a marquee.
    if (value)
        FProgressbar->setRange(0, 0);
    else
        FProgressbar->setRange(Fmin, Fmax);
    ProcessPending();
}

// The explicit setRange after clearing FWait ends a marquee left from the previous operation.
void TProgressform::Reset()
{
    Setmin(0);
    SetPposition(0);
    Setmax(100);
    Settitel(QString());
    SetDetail(QString());
    FWait = false;
    FProgressbar->setRange(Fmin, Fmax);
    CenterOnScreen();
}

// Uses the active window's screen, else the primary one; with no screen at all the window stays
// where it is.
void TProgressform::CenterOnScreen()
{
    QScreen* screen = nullptr;
    if (QWidget* main = QApplication::activeWindow())
        screen = main->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect r = frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
}

void PrepareProgressform()
{
    if (!Progressform) {
        Progressform = new TProgressform(nullptr);
        // Closing the window must not delete the shared object; only the aboutToQuit handler
        // deletes it and clears the pointer.
        Progressform->setAttribute(Qt::WA_DeleteOnClose, false);
        Progressform->setVisible(false);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete Progressform;
            Progressform = nullptr;
        });
    }
    Progressform->Reset();
}
