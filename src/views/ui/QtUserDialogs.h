#pragma once
// Message boxes and questions as the running program shows them.

#include "Seams.h"

#include <QMessageBox>
#include <memory>

class TQtUserDialogs : public tarv::IUserDialogs {
public:
    void Inform(const QString& message, const QString& caption, tarv::DialogIcon icon) override;
    bool Ask(const QString& question, const QString& caption) override;

    // The box both show: at least as wide as its title needs in the window's
    // title bar (the window system appends the program's name), so that the
    // title is not cut.
    static std::unique_ptr<QMessageBox> MakeBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                                QMessageBox::StandardButtons buttons);
    // The width a title bar needs for the caption: its text with the program's
    // name, the window's icon and its buttons.
    static int TitleBarWidth(const QString& caption);
};
