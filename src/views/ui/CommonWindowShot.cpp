#include "CommonWindowShot.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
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
        return shot.toImage().convertToFormat(QImage::Format_RGB888).save(FileName, "BMP");
    } catch (...) {
        return false;
    }
}
