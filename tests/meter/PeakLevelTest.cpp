#include "meter/PeakLevel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using meter::PeakLevel;

TEST(PeakLevel, KeepsTheLargestLevelAndIgnoresNaN) {
    PeakLevel led;
    for (double level : {0.5, 1.2, 0.7}) {
        led.feedLevel(level);
    }
    EXPECT_EQ(led.peak(), 1.2);
    led.feedLevel(std::nan(""));
    EXPECT_EQ(led.peak(), 1.2);
    EXPECT_EQ(led.takePeak(), 1.2);
    EXPECT_EQ(led.peak(), 0.0);
    led.feedLevel(-1.0);
    EXPECT_EQ(led.takePeak(), 0.0);
}

// A feeding thread and a taking thread. The feeder feeds 1, 2, 3, ... and publishes how many it
// has fed after each one; the taker reads that count before each take. Every value fed before a
// take must have come out of that take or an earlier one: a take that reads the peak and then
// resets it in two steps loses a value fed in between, and the next take finds less than was fed
// before it. The feeder lets two takes pass after each feed, so that a lost value is not hidden
// by the next, larger one. The last value must be in some take or in the peak left at the end.
TEST(PeakLevel, NoPeakIsLostBetweenReadAndReset) {
    PeakLevel led;
    constexpr int kFeeds = 5000;
    std::atomic<int> fed{0};
    std::atomic<long> takes{0};
    std::atomic<bool> done{false};
    double highestTaken = 0.0;
    long takesShort = 0;
    std::thread taker([&] {
        while (!done.load(std::memory_order_acquire)) {
            const int fedBefore = fed.load(std::memory_order_acquire);
            highestTaken = std::max(highestTaken, led.takePeak());
            if (highestTaken < fedBefore) {
                ++takesShort;
            }
            takes.fetch_add(1, std::memory_order_release);
        }
    });
    for (int n = 1; n <= kFeeds; ++n) {
        const long takesBefore = takes.load(std::memory_order_acquire);
        led.feedLevel(n);
        fed.store(n, std::memory_order_release);
        for (int spins = 0; takes.load(std::memory_order_acquire) < takesBefore + 2; ++spins) {
            if (spins > 100) {
                std::this_thread::yield(); // the taker is not running: let it
            }
        }
    }
    done.store(true, std::memory_order_release);
    taker.join();
    EXPECT_EQ(takesShort, 0) << "of " << takes.load() << " takes";
    EXPECT_EQ(std::max(highestTaken, led.peak()), double(kFeeds));
}
