// The skin is decoded once per process: every editor of every instance, at every opening and
// size switch, draws from the same decoded images, which live while an editor that has opened is
// alive and are freed with the last one. Each editor still makes and releases its own bitmaps.
#include "TestHost.h"
#include "TestPlatform.h"

#include "toolkit/CBitmap.h"
#include "toolkit/CFrame.h"
#include "toolkit/ImageCache.h"

#include <gtest/gtest.h>

#include <memory>

using testhost::Instance;
using toolkit::CBitmap;
using toolkit::DecodedImage;

namespace {

// Resets the test host, then records the live counts of decoded images, their bytes and bitmaps.
// TearDown requires the same counts again, so each test must end having freed everything it
// decoded or made.
class SkinSharing : public ::testing::Test {
protected:
    void SetUp() override {
        testhost::resetHost();
        images = DecodedImage::liveCount();
        bytes = DecodedImage::liveBytes();
        bitmaps = CBitmap::liveCount();
    }
    void TearDown() override {
        // Pending messages are handled first, so the counts are read after any queued work has
        // run.
        testsupport::pumpMessages();
        EXPECT_EQ(DecodedImage::liveCount(), images) << "decoded images outlive every editor";
        EXPECT_EQ(DecodedImage::liveBytes(), bytes);
        EXPECT_EQ(CBitmap::liveCount(), bitmaps);
    }
    static long long decodedSince(long long start) { return DecodedImage::decodeCount() - start; }
    // The first meter's needle image serves as a probe: comparing its pointer across openings and
    // size switches shows whether a decoded image was reused.
    static const DecodedImage* needleImage(Instance& plugin) {
        return plugin.gui().meterAt(0)->getNeedleBitmap()->getDecodedImage();
    }
    int images = 0, bitmaps = 0;
    std::size_t bytes = 0;
};

TEST_F(SkinSharing, InstancesAndOpeningsShareOneDecodingUntilTheLastEditorGoes) {
    void* hostA = testsupport::createHostWindow(250, 303);
    void* hostB = testsupport::createHostWindow(250, 303);
    const long long start = DecodedImage::decodeCount();
    {
        // Held by a unique_ptr so that it can be destroyed while the second instance is still
        // alive.
        auto first = std::make_unique<Instance>();
        Instance second;
        EXPECT_EQ(decodedSince(start), 0) << "an instance decodes nothing before it opens";
        ASSERT_EQ(first->dispatch(effEditOpen, 0, 0, hostA), 1);
        // Hold defaults to 0, so the small size needs 8 images and no hold strip.
        EXPECT_EQ(decodedSince(start), 8) << "the small size's images, Hold off: no hold strip";
        EXPECT_EQ(DecodedImage::liveCount(), images + 8);
        ASSERT_EQ(second.dispatch(effEditOpen, 0, 0, hostB), 1);
        EXPECT_EQ(decodedSince(start), 8) << "a second instance decodes nothing";
        // The two meters of one editor share a bitmap, so taking meter 0 from one editor and meter
        // 1 from the other still compares one bitmap per editor.
        const CBitmap* a = first->gui().meterAt(0)->getNeedleBitmap();
        const CBitmap* b = second.gui().meterAt(1)->getNeedleBitmap();
        EXPECT_NE(a, b) << "each editor has bitmaps of its own";
        ASSERT_NE(a->getDecodedImage(), nullptr);
        EXPECT_EQ(a->getDecodedImage(), b->getDecodedImage());
        EXPECT_EQ(a->getPixels(), b->getPixels());
        // Two references, one from each of the first editor's two meters.
        EXPECT_EQ(a->getNbReference(), 2) << "one reference from each meter";

        first->closeEditor();
        second.closeEditor();
        // The bitmaps return to the baseline while the 8 images stay, so closing releases the
        // editor's bitmaps but not the shared decoding.
        EXPECT_EQ(CBitmap::liveCount(), bitmaps) << "a closed editor holds no bitmap";
        EXPECT_EQ(DecodedImage::liveCount(), images + 8) << "kept for the next opening";
        ASSERT_EQ(second.dispatch(effEditOpen, 0, 0, hostB), 1);
        // Forces a draw, so an image decoded only on first paint would still show in the count.
        testsupport::repaint(second.gui().getFrame()->getSystemWindow(), {0, 0, 250, 303});
        EXPECT_EQ(decodedSince(start), 8) << "a reopening decodes nothing";
        second.closeEditor();
        first.reset();
        EXPECT_EQ(DecodedImage::liveCount(), images + 8) << "the second instance still keeps it";
    }
    EXPECT_EQ(DecodedImage::liveCount(), images) << "freed with the last editor";
    testsupport::destroyWindow(hostA);
    testsupport::destroyWindow(hostB);
}

TEST_F(SkinSharing, SizeSwitchesAndHoldChangesDecodeEachImageOnce) {
    void* host = testsupport::createHostWindow(250, 303);
    {
        Instance plugin;
        const long long start = DecodedImage::decodeCount();
        ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, host), 1);
        EXPECT_EQ(decodedSince(start), 8);
        const DecodedImage* small = needleImage(plugin);
        struct Step {
            VstInt32 index;
            float value;
            long long decoded; // since the opening, after the step
        };
        // Index 3 switches the size and index 2 sets Hold. Counts accumulate: 8 at opening, 4 more
        // for the large size, then one hold strip per size. Once all 14 images exist, no further
        // toggle decodes anything.
        const Step steps[] = {
            {3, 1.0f, 12}, // the four images of the large size without its hold strip
            {3, 0.0f, 12},
            {2, 1.0f, 13}, // Hold on: the small hold strip
            {3, 1.0f, 14}, // a switch with Hold on: the large one
            {2, 0.0f, 14}, {2, 1.0f, 14}, {3, 0.0f, 14}, {3, 1.0f, 14},
        };
        for (const Step& s : steps) {
            plugin.record->setParameter(plugin.record, s.index, s.value);
            EXPECT_EQ(decodedSince(start), s.decoded) << s.index << " := " << s.value;
        }
        plugin.closeEditor();
        ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, host), 1);
        EXPECT_EQ(decodedSince(start), 14);
        plugin.record->setParameter(plugin.record, 3, 0.0f);
        // The same pointer as at the first opening, so the small images were neither freed nor
        // decoded again while the large ones were in use.
        EXPECT_EQ(needleImage(plugin), small) << "the very image of the first opening";
        plugin.closeEditor();
    }
    testsupport::destroyWindow(host);
}

} // namespace
