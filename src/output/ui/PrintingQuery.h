#pragma once
// The small window while pages go to the printer: "Printing Page n of m" and
// "Cancel Printing". While it is shown every other window is disabled, so the
// events handled between the pages cannot start anything else.

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

class TfPrintingQuery : public QDialog {
    Q_OBJECT
public:
    explicit TfPrintingQuery(QWidget* parent = nullptr);

    // Called by "Cancel Printing".
    std::function<void()> FOnCancel;

    void SetMax(int aMax);
    // Shows the page and handles the pending window events.
    void SetProgress(int aPage);

    QLabel* lProgress() const { return FProgress; }
    QLabel* lMax() const { return FMax; }
    QPushButton* CancelBtn() const { return FCancel; }

private:
    void CancelBtnClick();

    QLabel* FProgress;
    QLabel* FMax;
    QPushButton* FCancel;
};
