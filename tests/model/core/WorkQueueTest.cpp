// The worker thread runs work handed off while the caller goes on: the jobs
// in the order they came, all on one thread that is not the caller's; a job's
// result and what it raised come through its future, and a job may wait for
// one handed over before it.

#include "WorkQueue.h"

#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace workqueuetest {

TEST(WorkQueueTest, JobsRunInTurnOnOneThreadAndAnswerThroughTheirFutures)
{
    tarv::TWorkQueue queue;
    // Only the jobs touch these, one after the other, until the last is done.
    std::vector<int> order;
    std::set<std::thread::id> threads;
    for (int i = 0; i < 50; ++i)
        queue.Run([&order, &threads, i] {
            order.push_back(i);
            threads.insert(std::this_thread::get_id());
        });
    auto first = queue.Run([] { return 20; });
    auto failing = queue.Run([]() -> int { throw std::runtime_error("kaputt"); });
    auto second = queue.Run([f = std::move(first)]() mutable { return f.get() + 1; });
    EXPECT_EQ(second.get(), 21);

    std::vector<int> expected;
    for (int i = 0; i < 50; ++i)
        expected.push_back(i);
    EXPECT_EQ(order, expected);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
    try {
        failing.get();
        ADD_FAILURE() << "the job's error was not raised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "kaputt");
    }
}

}  // namespace workqueuetest
