#pragma once
// The program's one worker thread for work a run hands off and goes on: the
// jobs run one after the other in the order they came, on a thread that is
// made with the first job and kept until the program ends, so that handing
// off a small piece costs no thread of its own.
//
// A job must not wait for the thread that handed it over; it may wait for a
// job handed over before it (that one is done by then).

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

namespace tarv {

class TWorkQueue {
public:
    // The program's queue.
    static TWorkQueue& Shared()
    {
        static TWorkQueue queue;
        return queue;
    }

    TWorkQueue() = default;
    ~TWorkQueue()
    {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FEnde = true;
        }
        FWach.notify_all();
        if (FThread.joinable())
            FThread.join();
    }
    TWorkQueue(const TWorkQueue&) = delete;
    TWorkQueue& operator=(const TWorkQueue&) = delete;

    // Runs aJob after every job handed over before it; its result, or what it
    // raised, comes through the future. When no thread can be made the job
    // runs at once on the caller's thread.
    template <class TJob>
    auto Run(TJob aJob) -> std::future<std::invoke_result_t<TJob&>>
    {
        using TErgebnis = std::invoke_result_t<TJob&>;
        auto task = std::make_shared<std::packaged_task<TErgebnis()>>(std::move(aJob));
        std::future<TErgebnis> ergebnis = task->get_future();
        {
            std::unique_lock<std::mutex> lock(FMutex);
            if (!FThread.joinable()) {
                try {
                    FThread = std::thread([this] { Schleife(); });
                } catch (const std::system_error&) {
                    lock.unlock();
                    (*task)();
                    return ergebnis;
                }
            }
            FJobs.push_back([task] { (*task)(); });
        }
        FWach.notify_one();
        return ergebnis;
    }

private:
    void Schleife()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(FMutex);
                FWach.wait(lock, [this] { return FEnde || !FJobs.empty(); });
                if (FJobs.empty())
                    return;
                job = std::move(FJobs.front());
                FJobs.pop_front();
            }
            // A packaged task keeps what the job raised for its future.
            job();
        }
    }

    std::mutex FMutex;
    std::condition_variable FWach;
    std::deque<std::function<void()>> FJobs;
    bool FEnde = false;
    std::thread FThread;
};

}  // namespace tarv
