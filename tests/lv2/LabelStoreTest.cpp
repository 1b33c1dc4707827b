// The plug-in's label is written by the audio thread (a message from the editor) while the host
// may save the state on another thread: a save takes one whole label, never half of two.
#include "plugin/lv2/LabelStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

TEST(LabelStore, AReaderBesideAWriterTakesOnlyWholeLabels) {
    lv2plugin::LabelStore store;
    const std::string labels[] = {std::string(255, 'a'), std::string(17, 'b'), std::string()};
    store.write(labels[0]);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 2000000; ++i) {
            store.write(labels[i % 3]);
        }
        done = true;
    });
    long reads = 0, torn = 0;
    while (!done.load() || reads < 1000) {
        const lv2plugin::LabelStore::Text text = store.read();
        const std::string_view view = text.view();
        torn += view != labels[0] && view != labels[1] && view != labels[2];
        ++reads;
    }
    writer.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(store.read().view(), labels[(2000000 - 1) % 3]);
}

TEST(LabelStore, TextIsCutAtItsFirstZeroAndAfter255Bytes) {
    lv2plugin::LabelStore store;
    const struct {
        std::string written;
        std::string kept;
    } cases[] = {{std::string(300, 'x'), std::string(255, 'x')},
                 {std::string("ab\0cd", 5), "ab"},
                 {"", ""},
                 {"Mix bus", "Mix bus"}};
    for (const auto& c : cases) {
        store.write(c.written);
        const lv2plugin::LabelStore::Text text = store.read();
        EXPECT_EQ(text.view(), c.kept);
        EXPECT_EQ(text.view().data()[text.view().size()], '\0') << "terminated for the state";
    }
}
