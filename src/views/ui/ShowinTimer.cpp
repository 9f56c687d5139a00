/*
 * Plays the slide of a widget between two stops as keyed positions of one property animation.
 * SetEnabled(true) picks the stop the widget is not at, and Steps computes the pixel positions on
 * the way. StartRun turns these positions into key values, each held until its step's time, so the
 * widget jumps from step to step. Every real change of position reaches StepReached, which calls
 * OnTimer; the finished signal leads to EndRun, which clears the run and calls OnTimer once more.
 */
#include "ShowinTimer.h"

#include "AlphaCellPainter.h"
#include "CommonUtils.h"

#include <QPropertyAnimation>
#include <QWidget>
#include <cmath>

namespace {
// Time between two steps after the first, in milliseconds.
constexpr int StepMs = 10;
}

TShowinTimer::TShowinTimer(QObject* owner) : QObject(owner) {}

TShowinTimer::~TShowinTimer()
{
    // The animation is created with only a target and no Qt parent, so the timer deletes it
    // itself.
    delete FAnimation;
}

void TShowinTimer::SetWindow(QWidget* v)
{
    // FWindow is a QPointer, so it reads null once the widget is destroyed. The widget's current
    // position becomes the upper and the left stop.
    FWindow = v;
    if (v) {
        FStopUp = v->y();
        FStopLeft = v->x();
        fOrgHeight = v->height();
        fOrgWidth = v->width();
    }
}

int TShowinTimer::StopUp() const
{
    return SkinScale(FStopUp);
}

int TShowinTimer::StopDown() const
{
    return SkinScale(FStopDown);
}

bool TShowinTimer::StepTowards(double& p, double tolerance, double s, double t)
{
    // The tolerance is exclusive. With t 100 and tolerance 1, only p strictly between 99 and 101
    // counts as arrived, so p 99 still steps one pixel to 100.
    if (t - tolerance < p && p < t + tolerance) {
        p = t;
        return true;
    }
    const double step = std::max(s, 1.0);
    p = t > p ? p + step : p - step;
    p = static_cast<double>(RoundHalfEven(p));
    return false;
}

std::vector<int> TShowinTimer::Steps(int p, int t)
{
    std::vector<int> r;
    double v = p;
    // Example from 0 to 100: a tenth of the rest per step gives 10, 19, 27 (19 + 8.1, rounded) and
    // 34, then smaller steps down to one pixel. The last value pushed is 100, and the call after
    // it reports arrival without pushing.
    while (!StepTowards(v, 1, std::fabs(v - t) / 10.0, t))
        r.push_back(static_cast<int>(v));
    return r;
}

void TShowinTimer::SetEnabled(bool v)
{
    FEnabled = v;
    ffirsttime = true;
    FInterval = FFirstInterval;
    // A running animation is stopped and dropped first, so neither a new start nor a stop leaves
    // two runs moving the widget.
    if (FAnimation) {
        FAnimation->stop();
        FAnimation->deleteLater();
        FAnimation = nullptr;
    }
    if (!v || !FWindow)
        return;
    if (FDirection == dtopdown) {
        // The vertical comparison uses the scaled upper stop, the horizontal one the unscaled left
        // stop.
        fwindowTopTo = FWindow->y() == StopUp() ? StopDown() : StopUp();
        StartRun(fwindowTopTo);
    } else {
        fwindowLeftTo = FWindow->x() == FStopLeft ? FStopRight : FStopLeft;
        StartRun(fwindowLeftTo);
    }
}

void TShowinTimer::StartRun(int target)
{
    const bool vertical = FDirection == dtopdown;
    const QPoint start = FWindow->pos();
    const int p0 = vertical ? start.y() : start.x();
    const std::vector<int> steps = Steps(p0, target);
    const auto at = [&](int v) { return vertical ? QPoint(start.x(), v) : QPoint(v, start.y()); };

    // Step k (from 1) comes FirstInterval + (k - 1) x 10 ms after the start; the
    // tick after the last move ends the run.
    const int n = static_cast<int>(steps.size());
    const int duration = FFirstInterval + n * StepMs;
    FAnimation = new QPropertyAnimation(FWindow.data(), "pos");
    FAnimation->setDuration(std::max(duration, 1));
    FAnimation->setKeyValueAt(0.0, at(p0));
    int prev = p0;
    for (int k = 0; k < n; ++k) {
        const double t = FFirstInterval + k * StepMs;
        // Each step's key is preceded half a millisecond earlier by the previous value, so the
        // widget jumps at the step time instead of gliding. With FirstInterval 500 and three steps
        // the duration is 530, and the jumps fall at 500, 510 and 520 ms.
        FAnimation->setKeyValueAt(std::max(0.0, (t - 0.5) / duration), at(prev));
        FAnimation->setKeyValueAt(t / duration, at(steps[static_cast<size_t>(k)]));
        prev = steps[static_cast<size_t>(k)];
    }
    FAnimation->setKeyValueAt(1.0, at(target));
    // FLastPos starts at the start position, so the first frame, which repeats it, does not count
    // as a step.
    FLastPos = p0;
    connect(FAnimation, &QVariantAnimation::valueChanged, this, [this, vertical](const QVariant& value) {
        const QPoint pt = value.toPoint();
        StepReached(vertical ? pt.y() : pt.x());
    });
    connect(FAnimation, &QAbstractAnimation::finished, this, &TShowinTimer::EndRun);
    FAnimation->start();
}

void TShowinTimer::StepReached(int pos)
{
    // valueChanged fires on every animation frame; only frames with a new position count as a
    // step.
    if (pos == FLastPos)
        return;
    FLastPos = pos;
    if (ffirsttime) {
        ffirsttime = false;
        // From the first step on, Interval reads as the step time until SetEnabled or EndRun
        // restores FirstInterval.
        FInterval = StepMs;
    }
    if (!FWindow) {
        SetEnabled(false);
        return;
    }
    if (OnTimer)
        OnTimer(this);
}

void TShowinTimer::EndRun()
{
    // The widget is read before the state is reset. A destroyed widget ends the run without the
    // final resize and callback.
    QWidget* w = FWindow;
    FEnabled = false;
    ffirsttime = true;
    FInterval = FFirstInterval;
    if (FAnimation) {
        FAnimation->deleteLater();
        FAnimation = nullptr;
    }
    if (!w)
        return;
    // Let the widget and its children lay themselves out at the final position.
    w->resize(w->width() + 1, w->height());
    w->resize(w->width() - 1, w->height());
    if (OnTimer)
        OnTimer(this);
}

void TShowinTimer::ResetStopValues()
{
    if (FWindow && FDirection == dtopdown)
        FWindow->move(FWindow->x(), StopUp());
}
