// The program's message boxes: a title is never cut, the program's name the
// window system appends to it included.

#include "QtUserDialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFontMetrics>

TEST(QtUserDialogs, TheBoxIsAsWideAsItsTitleWithTheProgramsName)
{
    struct DisplayName {
        QString before = QGuiApplication::applicationDisplayName();
        DisplayName() { QGuiApplication::setApplicationDisplayName(QStringLiteral("Tarvolin")); }
        ~DisplayName() { QGuiApplication::setApplicationDisplayName(before); }
    } name;
    QFont bold = QApplication::font();
    bold.setBold(true);
    for (const char* caption : {"Flugbuch speichern (R)", "Speicher-Einstellung", "Information"}) {
        const QString title = QString::fromUtf8(caption);
        auto box = TQtUserDialogs::MakeBox(QMessageBox::Question, title, QStringLiteral("Ja?"),
                                           QMessageBox::Yes | QMessageBox::No);
        box->show();
        QApplication::processEvents();
        // The title bar's text, its icon and three buttons of about 30 pixels.
        const int need = QFontMetrics(bold).horizontalAdvance(title + QStringLiteral(" \u2014 Tarvolin")) + 4 * 30;
        EXPECT_GE(box->width(), need) << caption;
        box->close();
    }
}
