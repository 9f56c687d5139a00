#pragma once
// The one shared progress window of long operations on the main thread: a bold
// title, a detail line and a bar. It keeps the program painted while the caller
// works; user input is held back meanwhile so a click cannot start a second
// operation inside the first.

#include <QDialog>

class QLabel;
class QProgressBar;

class TProgressform : public QDialog {
    Q_OBJECT
public:
    explicit TProgressform(QWidget* parent = nullptr);

    QString titel() const { return Ftitel; }
    void Settitel(const QString& value);
    QString Detail() const { return FDetail; }
    void SetDetail(const QString& value);
    int min() const { return Fmin; }
    void Setmin(int value);
    int max() const { return Fmax; }
    void Setmax(int value);
    int Pposition() const { return Fposition; }
    void SetPposition(int value);
    bool Wait() const { return FWait; }
    void SetWait(bool value);

    void Reset();

    QLabel* LabelTitel() const { return FLabelTitel; }
    QLabel* LabelDetail() const { return FLabelDetail; }
    QProgressBar* Progressbar() const { return FProgressbar; }

    // How many times the window let pending events through (for tests).
    int ProcessedEventPasses() const { return FPasses; }

private:
    void ProcessPending();
    void CenterOnScreen();

    QString Ftitel;
    QString FDetail;
    int Fmin = 0;
    int Fmax = 100;
    int Fposition = 0;
    bool FWait = false;
    int FPasses = 0;
    QLabel* FLabelTitel;
    QLabel* FLabelDetail;
    QProgressBar* FProgressbar;
};

// The shared window, or null before the first PrepareProgressform.
extern TProgressform* Progressform;

// Creates the window hidden on first use; in every case resets it. Never shows it.
void PrepareProgressform();
