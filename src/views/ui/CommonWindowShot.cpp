#include "CommonWindowShot.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>
#include <QScreen>
#include <QWidget>

bool SaveWindowShot(const QString& FileName, QWidget* Wnd)
{
    try {
        if (!Wnd)
            return false;
        QWidget* top = Wnd->window();
        QPixmap shot;
        // The frame is drawn by the window manager: take it from the screen when
        // the platform lets us, else the window's own contents.
        if (QScreen* screen = top->screen(); screen && top->isVisible()) {
            const QRect frame = top->frameGeometry();
            shot = screen->grabWindow(0, frame.x() - screen->geometry().x(), frame.y() - screen->geometry().y(),
                                      frame.width(), frame.height());
        }
        if (shot.isNull())
            shot = top->grab();
        if (shot.isNull())
            return false;
        // The picture shows personal data: owner-only, written beside and renamed.
        QSaveFile out(FileName);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!shot.toImage().convertToFormat(QImage::Format_RGB888).save(&out, "BMP"))
            return false;
        return out.commit();
    } catch (...) {
        return false;
    }
}
