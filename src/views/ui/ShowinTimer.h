#pragma once
// Slides a widget between two stops: vertically between an upper and a lower
// top, or horizontally between a left and a right position. Each start
// toggles: a widget standing at its first stop goes to the second, otherwise
// back to the first. The movement takes a tenth of the remaining distance per
// step of 10 ms (at least one pixel), so it is fast at first and slows towards
// the stop; the steps are played by a property animation of the widget's
// position.

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QPropertyAnimation;
class QWidget;

enum TDirection { dleftright = 0, dtopdown = 1 };

class TShowinTimer : public QObject {
    Q_OBJECT
public:
    explicit TShowinTimer(QObject* owner = nullptr);
    ~TShowinTimer() override;

    QWidget* Window() const { return FWindow; }
    // The widget's current top (left) becomes the upper (left) stop.
    void SetWindow(QWidget* v);
    TDirection Direction() const { return FDirection; }
    void SetDirection(TDirection v) { FDirection = v; }
    // Vertical stops are given at 96 dpi; reading gives the scaled value.
    int StopUp() const;
    void SetStopUp(int v) { FStopUp = v; }
    int StopDown() const;
    void SetStopDown(int v) { FStopDown = v; }
    int StopLeft() const { return FStopLeft; }
    void SetStopLeft(int v) { FStopLeft = v; }
    int StopRight() const { return FStopRight; }
    void SetStopRight(int v) { FStopRight = v; }
    int FirstInterval() const { return FFirstInterval; }
    void SetFirstInterval(int v) { FFirstInterval = v; }
    int Interval() const { return FInterval; }
    void SetInterval(int v) { FInterval = v; }
    bool Enabled() const { return FEnabled; }
    // True starts a run toward the other stop, False stops a run.
    void SetEnabled(bool v);
    // Called after every step (also on the step that ends the run).
    std::function<void(QObject* Sender)> OnTimer;

    // Puts the widget at the upper stop at once (vertical only).
    void ResetStopValues();

    // One step from p toward t: true on arrival (p := t), else p moves by s,
    // at least 1, and is rounded to a whole pixel.
    static bool StepTowards(double& p, double tolerance, double s, double t);
    // The positions a run passes from p to t, the last one being t.
    static std::vector<int> Steps(int p, int t);

    // The animation playing the current run (null when idle).
    QPropertyAnimation* Animation() const { return FAnimation; }

private:
    void StartRun(int target);
    void StepReached(int pos);
    void EndRun();

    QPointer<QWidget> FWindow;
    TDirection FDirection = dtopdown;
    int FStopUp = 0;
    int FStopDown = 0;
    int FStopLeft = 0;
    int FStopRight = 0;
    int FFirstInterval = 500;
    int FInterval = 10;
    bool FEnabled = false;
    bool ffirsttime = true;
    int fwindowTopTo = 0;
    int fwindowLeftTo = 0;
    int fOrgHeight = 0;
    int fOrgWidth = 0;
    int FLastPos = 0;
    QPropertyAnimation* FAnimation = nullptr;
};
