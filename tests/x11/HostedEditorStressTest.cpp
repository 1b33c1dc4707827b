// 200 editor lives in one host window, opened on the test's thread, idled on another and closed
// on either (never overlapping), with audio fed between them: afterwards no window under the
// host's or the root, no property on the host's window (server resources that outlive the
// plug-in's connection; the rest go with it, and the connection is a descriptor), no SHM
// segment of this process, no file descriptor and no heap memory is left that was not there
// before. scripts/test runs it under ThreadSanitizer as well (label stress), with the same 200
// lives: the skin is decoded once for the instance, so a life only builds views.
#include "HostedEditor.h"
#include "Process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

namespace x11test {
namespace {

struct Census {
    std::size_t hostChildren, rootChildren, hostProperties;
    long descriptors, segments, heap;
};

Census take(HostedEditor& editor) {
    return {editor.editorWindows().size(), editor.server().children(editor.server().root()).size(),
            editor.server().properties(editor.hostWindow()).size(), openDescriptors(), ownSharedSegments(), heapInUse()};
}

TEST(LinuxHostStress, OpenIdleCloseCyclesLeaveNothingBehind) {
    HostedEditor editor;
    editor.plugin().setMains(true);
    constexpr int kWarmUp = 20, kCycles = 200;
    constexpr long kHeapAllowance = 64L * kCycles;
    // What the first lives allocate once (caches of the raster, the fonts and the skin, the
    // allocator's own; some 12 KB measured, all of it by the second size change) is not a leak:
    // the census is taken after twenty lives, two of them with size changes.
    // The host window's properties are compared with those it had before any life.
    const std::size_t propertiesBeforeTheFirstLife = editor.server().properties(editor.hostWindow()).size();
    Census before{};
    std::size_t fed = 0;
    for (int cycle = 0; cycle < kWarmUp + kCycles; ++cycle) {
        if (cycle == kWarmUp) before = take(editor);
        ASSERT_TRUE(editor.openOnScreen()) << "cycle " << cycle;
        // Every tenth life grows the editor and shrinks it again on the idle thread.
        if (cycle % 10 == 3) editor.plugin().setParameter(3, 1.0f);
        editor.feed(fed, fed + kFrameSamples);
        fed += kFrameSamples;
        editor.idle();
        if (cycle % 10 == 3) {
            editor.plugin().setParameter(3, 0.0f);
            editor.idle();
        }
        editor.close(cycle % 2 == 1);
    }
    // An editor whose server had not answered in time when it opened (a busy machine) came on
    // screen at a later idle instead: how often, and how many idles it took in all.
    std::printf("%d of %d openings came on screen at a later idle, after %d idles in all\n",
                editor.lateOpenings(), kWarmUp + kCycles, editor.lateIdles());
    RecordProperty("late_openings", editor.lateOpenings());
    RecordProperty("late_idles", editor.lateIdles());
    // A segment the server had not let go of when its editor closed (the close waits for that at
    // most 100 ms) goes when the server does: the census waits (a little) for such stragglers.
    const auto settled = [&](const Census& c) {
        return c.descriptors == before.descriptors && c.rootChildren == before.rootChildren &&
               c.segments == before.segments && c.heap - before.heap < kHeapAllowance;
    };
    Census after = take(editor);
    for (int i = 0; i < 100 && !settled(after); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        after = take(editor);
    }
    EXPECT_EQ(after.hostChildren, 0u);
    EXPECT_EQ(after.rootChildren, before.rootChildren);
    EXPECT_EQ(after.hostProperties, propertiesBeforeTheFirstLife);
    EXPECT_EQ(after.descriptors, before.descriptors);
    EXPECT_EQ(after.segments, before.segments);
    // A leak of 64 bytes a life shows as 12800 bytes and fails. Below that the heap drifts by 10 to
    // 40 bytes a life (more under heaptrack), all of it freed when the process ends (heaptrack finds
    // nothing left), so it is held, not lost: the per-thread caches of drawing blocks fill while
    // lives close on alternating threads.
    EXPECT_LT(after.heap - before.heap, kHeapAllowance) << "heap grew from " << before.heap << " to " << after.heap;
}

} // namespace
} // namespace x11test
