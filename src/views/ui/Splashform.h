#pragma once
// The splash: the picture of the main window saved at the last exit ("start.bmp"),
// shown borderless at the main window's last place while the program starts.

#include <QWidget>

class QLabel;

class TSplashform : public QWidget {
    Q_OBJECT
public:
    explicit TSplashform(QWidget* parent = nullptr);

    // Loads the picture; the window takes its size. False when the file is
    // missing or no picture.
    bool LoadImage(const QString& fileName);
    QLabel* Image() const { return FImage; }

protected:
    // Moves to the main window's stored place (tarv2.ini) and repaints.
    void showEvent(QShowEvent* event) override;

private:
    QLabel* FImage;
};

// The splash of the start, or null (owned by the start-up, which frees it).
extern TSplashform* Splashform;
// Creates Splashform with "start.bmp" of the program folder; without a usable
// picture there is no splash (null, false). Showing it is the caller's.
bool PrepareSplash();
// Hides and frees the splash (the start timer).
void FreeSplash();
