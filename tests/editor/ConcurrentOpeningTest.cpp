// Instances open, switch size and close their editors on threads of their own, all at once; run
// under the thread sanitizer with the stress tests. Each image is decoded once, every thread draws
// from it, and the images are freed when the last user lets go.
#include "TestHost.h"

#include "toolkit/CBitmap.h"
#include "toolkit/ImageCache.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

using testhost::Instance;
using toolkit::DecodedImage;

namespace {

TEST(SkinSharing, EditorsOpeningOnSeveralThreadsAtOnceShareEachDecoding) {
    const int images = DecodedImage::liveCount();
    const int bitmaps = toolkit::CBitmap::liveCount();
    constexpr int kThreads = 4;
    constexpr int kOpenings = 3;
    const long long start = DecodedImage::decodeCount();
    std::array<const DecodedImage*, kThreads> seen{};
    {
        // Keeps the images decoded between the threads' lifetimes, so that the count below
        // does not depend on how the threads interleave.
        toolkit::ImageCache::User keep;
        std::atomic<int> waiting{kThreads};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                Instance plugin;
                plugin.record->setParameter(plugin.record, 2, float(t >= 2)); // Hold
                waiting.fetch_sub(1);
                while (waiting.load() > 0) std::this_thread::yield();
                for (int i = 0; i < kOpenings; ++i) {
                    plugin.record->setParameter(plugin.record, 3, float((t + i) % 2));
                    plugin.openEditor(); // drawn off screen
                    plugin.dispatch(effEditIdle);
                    plugin.record->setParameter(plugin.record, 3, float((t + i + 1) % 2));
                    plugin.dispatch(effEditIdle);
                    if (i == 0) seen[size_t(t)] =
                            plugin.gui().meterAt(0)->getNeedleBitmap()->getDecodedImage();
                    plugin.closeEditor();
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(DecodedImage::decodeCount() - start, 14)
            << "every image of both sizes, each once";
        for (int t = 1; t < kThreads; ++t) {
            EXPECT_NE(seen[size_t(t)], nullptr);
            // Threads that started at the other size saw the other needle strip.
            EXPECT_EQ(seen[size_t(t)], seen[size_t(t % 2)]) << "thread " << t;
        }
        EXPECT_NE(seen[0], seen[1]);
    }
    EXPECT_EQ(DecodedImage::liveCount(), images) << "freed once the last user let go";
    EXPECT_EQ(toolkit::CBitmap::liveCount(), bitmaps);
}

} // namespace
