// A host scans every plug-in file when it starts: load, init, create, destroy, deinit, unload.
// A program of its own, so that the module is not loaded yet when the first scan begins; the best
// of a few scans counts (each unloads the module again), so that a busy machine does not decide.
#include "ClapTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

using namespace claptest;

TEST(ClapScan, AScanTakesUnderAHundredMilliseconds) {
    using Clock = std::chrono::steady_clock;
    auto best = Clock::duration::max();
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        {
            auto scanned = vuhost::ClapLibrary::load(kClapModule);
            ASSERT_EQ(scanned->descriptors().size(), 1u);
            auto instance = vuhost::ClapInstance::create(*scanned, kPluginId);
            ASSERT_EQ(instance->paramCount(), 4u);
        }
        const auto took = Clock::now() - start;
        std::cout << "scan " << i + 1 << ": "
                  << std::chrono::duration<double, std::milli>(took).count() << " ms\n";
        best = std::min(best, took);
    }
    const double bestMs = std::chrono::duration<double, std::milli>(best).count();
    EXPECT_LT(bestMs, 100.0);
}
