#pragma once
// "Print Preview": one page of a printout at a time, with the zoom list
// ("100%", "75%", "50%", "25%") and the page scroll bar; "&Schliessen" closes it.

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QScrollBar;
class TPreviewPage;

class TPrintPreview : public QDialog {
    Q_OBJECT
public:
    explicit TPrintPreview(TPreviewPage& aPage, QWidget* parent = nullptr);

    QComboBox* cbZoom() const { return FZoom; }
    QScrollBar* Scroll() const { return FScroll; }
    QLabel* lPageCount() const { return FPageCount; }
    QLabel* Image1() const { return FImage; }
    QPushButton* bQuit() const { return FQuit; }

    // The zoom list's item (0 to 3): 144, 108, 72 or 36 pixels per inch.
    void cbZoomChange(int aIndex);
    // The page of the scroll bar's position.
    void ScrollScroll(int aPage);

private:
    // Draws the page anew (aDraw) and shows it; a failure is told.
    void Draw(const std::function<void()>& aDraw);
    void ShowImage();

    TPreviewPage& FPage;
    QPushButton* FPrint;
    QComboBox* FZoom;
    QScrollBar* FScroll;
    QLabel* FPageCount;
    QPushButton* FQuit;
    QScrollArea* FScrollBox;
    QLabel* FImage;
};
