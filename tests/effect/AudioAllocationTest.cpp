// The audio thread allocates nothing: every operator new made on a thread that is processing is
// counted, for both precisions, editor closed and open, every mode, and block lengths around the
// run length the level feed uses. (A program of its own: the counting operator new replaces the
// global one for everything linked into it.)
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <type_traits>
#include <vector>

namespace {
thread_local bool counting = false;
thread_local long allocations = 0;
} // namespace

void* operator new(std::size_t size) {
    if (counting) {
        ++allocations;
    }
    if (void* p = std::malloc(size != 0 ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// The effect allocates with the nothrow forms; replaced too, so that every delete matches.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) {
        ++allocations;
    }
    return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using testhost::Instance;

namespace {

template <typename Sample>
long allocationsWhileProcessing(Instance& plugin, VstInt32 frames) {
    std::vector<Sample> left(static_cast<std::size_t>(frames), Sample(1.5));
    std::vector<Sample> right(static_cast<std::size_t>(frames), Sample(-0.25));
    Sample* io[2] = {left.data(), right.data()};
    counting = true;
    allocations = 0;
    plugin.process(io, io, frames);
    counting = false;
    return allocations;
}

} // namespace

TEST(AudioThread, ProcessingAllocatesNothing) {
    Instance plugin;
    for (bool open : {false, true}) {
        if (open) {
            plugin.openEditor();
        }
        for (float mode : {0.0f, 0.5f, 1.0f}) {
            plugin.record->setParameter(plugin.record, 1, mode);
            for (VstInt32 frames : {1, 63, 64, 65, 4096}) {
                EXPECT_EQ(allocationsWhileProcessing<float>(plugin, frames), 0)
                    << (open ? "open" : "closed") << ", mode " << mode << ", " << frames;
                EXPECT_EQ(allocationsWhileProcessing<double>(plugin, frames), 0)
                    << (open ? "open" : "closed") << ", mode " << mode << ", " << frames;
            }
            if (open) {
                plugin.gui().ledAt(0)->takePeak(); // the next block raises the peak again
            }
        }
    }
}

// The counter itself works: an allocation on the counting thread is seen.
TEST(AudioThread, CounterSeesAnAllocation) {
    static int* volatile kept = nullptr; // so that the pair is not optimised away
    counting = true;
    allocations = 0;
    kept = new int(1);
    counting = false;
    delete kept;
    EXPECT_EQ(allocations, 1);
}
