#include "QtUserDialogs.h"

#include <QApplication>
#include <QMessageBox>

void TQtUserDialogs::Inform(const QString& message, const QString& caption, tarv::DialogIcon icon)
{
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
    QMessageBox box(i, caption, message, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool TQtUserDialogs::Ask(const QString& question, const QString& caption)
{
    QMessageBox box(QMessageBox::Question, caption, question, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}
