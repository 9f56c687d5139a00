/*
 * Forwards a data-layer progress sink to the shared progress window and shows at most one position
 * per ShownEveryMs, timed by the injected clock or by an elapsed timer.
 */
#include "ProgressformSink.h"

#include "Progressform.h"

#include <utility>

TProgressformSink::TProgressformSink(std::function<qint64()> aNowMs) : FNowMs(std::move(aNowMs))
{
    FClock.start();
}

qint64 TProgressformSink::Now() const
{
    return FNowMs ? FNowMs() : FClock.elapsed();
}

void TProgressformSink::Start(const QString& title, const QString& detail, int max)
{
    PrepareProgressform();
    Progressform->Settitel(title);
    Progressform->SetDetail(detail);
    Progressform->Setmax(max);
    Progressform->show();
    // The window was just painted with its new text: the next position waits its
    // turn.
    FLastShown = Now();
}

void TProgressformSink::Position(int pos)
{
    if (!Progressform)
        return;
    const qint64 now = Now();
    // Example: after Start at 1000 ms, position calls at 1150 ms are dropped, and the one at 1200
    // ms is shown.
    if (now - FLastShown < ShownEveryMs)
        return;
    FLastShown = now;
    Progressform->SetPposition(pos);
}

void TProgressformSink::Finish()
{
    if (Progressform)
        Progressform->hide();
}
