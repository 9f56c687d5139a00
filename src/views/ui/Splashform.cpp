/*
 * Builds and frees the start-up splash. PrepareSplash loads the picture into a new frameless
 * window and stores that window in the global Splashform, and FreeSplash deletes it. When shown,
 * the window moves to the main window's stored position.
 */
#include "Splashform.h"

#include "CommonSettings.h"
#include "DataRoot.h"

#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

TSplashform* Splashform = nullptr;

TSplashform::TSplashform(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), FImage(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FImage);
    // Scaled contents make the picture fill the window, whose size LoadImage fixes to the
    // picture's size.
    FImage->setScaledContents(true);
}

bool TSplashform::LoadImage(const QString& fileName)
{
    // QImageReader finds the format from the file's content and name; a missing file or one that
    // is no picture gives a null image.
    QImageReader reader(fileName);
    QImage image = reader.read();
    if (image.isNull())
        return false;
    FImage->setPixmap(QPixmap::fromImage(image));
    setFixedSize(image.size());
    return true;
}

void TSplashform::showEvent(QShowEvent* event)
{
    // Left and Top start at the current position, so they stay wherever LoadMainWindowState leaves
    // them unchanged. The stored height and show command are not used.
    TRect rect;
    int panel1Height = 0, showCmd = 0;
    rect.Left = x();
    rect.Top = y();
    LoadMainWindowState(rect, panel1Height, showCmd);
    move(rect.Left, rect.Top);
    QWidget::showEvent(event);
    repaint();
}

bool PrepareSplash()
{
    // Any earlier splash is freed first; on failure Splashform stays null.
    FreeSplash();
    // ProgDir is used as a prefix as it stands, while the data root gets a slash appended.
    const QString dir = ProgDir.isEmpty() ? tarv::DataRoot() + QLatin1Char('/') : ProgDir;
    auto* splash = new TSplashform;
    if (!splash->LoadImage(dir + QStringLiteral("start.bmp"))) {
        delete splash;
        return false;
    }
    Splashform = splash;
    return true;
}

void FreeSplash()
{
    delete Splashform;
    Splashform = nullptr;
}
