/*
 * Shows information boxes and yes/no questions as modal Qt message boxes. Both Inform and Ask
 * build their box through MakeBox, which parents it to the active window. MakeBox also widens the
 * box with a spacer sized by TitleBarWidth, so the caption fits in the title bar.
 */
#include "QtUserDialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QScreen>
#include <QSpacerItem>
#include <algorithm>

int TQtUserDialogs::TitleBarWidth(const QString& caption)
{
    // Qt appends the display name to the title it hands to the window system.
    QString shown = caption;
    // The name is appended only when it is set and the caption does not already end with it. An
    // empty caption shows the name alone; otherwise caption and name are joined by a spaced dash.
    const QString name = QGuiApplication::applicationDisplayName();
    if (!name.isEmpty() && !shown.endsWith(name))
        shown += (shown.isEmpty() ? QString() : QStringLiteral(" \u2014 ")) + name;
    QFont f = QApplication::font();
    f.setBold(true);
    // Room for the window's icon and its three buttons.
    constexpr int frame = 160;
    // Example: a shown title 300 px wide in the bold application font gives 460. With 1920 px of
    // screen available the cap is 1728, so 460 stays.
    int width = QFontMetrics(f).horizontalAdvance(shown) + frame;
    if (const QScreen* s = QGuiApplication::primaryScreen())
        width = std::min(width, s->availableGeometry().width() * 9 / 10);
    return width;
}

std::unique_ptr<QMessageBox> TQtUserDialogs::MakeBox(QMessageBox::Icon icon, const QString& caption,
                                                     const QString& text, QMessageBox::StandardButtons buttons)
{
    // activeWindow may be null, and then the box has no parent; the caller owns it through the
    // unique_ptr either way.
    auto box = std::make_unique<QMessageBox>(icon, caption, text, buttons, QApplication::activeWindow());
    // The box fixes its own size from its layout: a spacer as wide as the
    // title needs widens it.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(TitleBarWidth(caption), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

void TQtUserDialogs::Inform(const QString& message, const QString& caption, tarv::DialogIcon icon)
{
    // Information is the icon for any DialogIcon value without its own case.
    QMessageBox::Icon i = QMessageBox::Information;
    switch (icon) {
        case tarv::DialogIcon::Warning:
            i = QMessageBox::Warning;
            break;
        case tarv::DialogIcon::Error:
            i = QMessageBox::Critical;
            break;
        case tarv::DialogIcon::Question:
            i = QMessageBox::Question;
            break;
        default:
            break;
    }
    MakeBox(i, caption, message, QMessageBox::Ok)->exec();
}

bool TQtUserDialogs::Ask(const QString& question, const QString& caption)
{
    auto box = MakeBox(QMessageBox::Question, caption, question, QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::Yes);
    // Any result other than Yes, such as No or closing the box, gives false.
    return box->exec() == QMessageBox::Yes;
}
