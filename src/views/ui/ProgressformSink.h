#pragma once
// Shows the data layer's long operations (the database update at start-up, the
// rebuild's steps, the logbook check's passes) in the shared progress window.
//
// The callers report their position as often as they like (a pass every 50
// rows); the window takes it a few times a second: each position it shows lets
// pending events through, and at that rate the painting costs the user nothing
// he waits for.

#include "DataAccess.h"

#include <QElapsedTimer>

#include <functional>

class TProgressformSink : public tarv::db::IProgressSink {
public:
    // Milliseconds between two positions the window shows.
    static constexpr qint64 ShownEveryMs = 200;

    // aNowMs: a monotonic clock in milliseconds (the tests' own; by default the
    // system's steady clock).
    explicit TProgressformSink(std::function<qint64()> aNowMs = {});

    void Start(const QString& title, const QString& detail, int max) override;
    void Position(int pos) override;
    void Finish() override;

private:
    qint64 Now() const;

    std::function<qint64()> FNowMs;
    QElapsedTimer FClock;
    qint64 FLastShown = 0;
};
