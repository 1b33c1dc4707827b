// Keeps a few freed memory blocks of one size for reuse, per thread, so that objects made and
// destroyed at every redraw (contexts, surfaces, pens, brushes, fonts) cost no heap allocation
// once the first redraw has run.
#pragma once

#include <cstddef>
#include <new>

namespace platform {

template <std::size_t Size> class BlockCache {
public:
    static void* take(std::size_t size) {
        if constexpr (kKept == 0) {
            return ::operator new(size);
        } else {
            if (size != Size) return ::operator new(size);
            Kept& k = kept();
            if (k.count > 0) return k.blocks[--k.count];
            return ::operator new(Size);
        }
    }
    static void give(void* block, std::size_t size) noexcept {
        if (!block) return;
        if constexpr (kKept == 0) {
            ::operator delete(block);
        } else {
            Kept& k = kept();
            if (size == Size && !k.drained && k.count < kKept) {
                [[maybe_unused]] thread_local Drain drain; // made with the first block kept
                k.blocks[k.count++] = block;
            } else {
                ::operator delete(block);
            }
        }
    }

private:
#if defined(__SANITIZE_ADDRESS__)
    static constexpr int kKept = 0; // every block goes back to the heap, where ASan watches it
#elif defined(_WIN32)
    // mingw runs the destructors of thread_local objects after a thread's TLS storage is gone
    // (32-bit: a crash when a thread that drew an editor ends), so Windows builds keep none and
    // never make the per-thread cache.
    static constexpr int kKept = 0;
#else
    static constexpr int kKept = 16;
#endif
    // The thread's kept blocks. Trivially destructible, so that they stay usable after the
    // thread's destructors have run: the main thread's run at exit before the static ones, and a
    // host may free an instance's objects from a static destructor of its own. The Drain frees
    // them when the thread ends, and blocks freed after that go straight back to the heap.
    struct Kept {
        void* blocks[kKept > 0 ? kKept : 1];
        int count;
        bool drained;
    };
    struct Drain {
        ~Drain() {
            Kept& k = kept();
            while (k.count > 0) ::operator delete(k.blocks[--k.count]);
            k.drained = true;
        }
    };
    static Kept& kept() {
        thread_local constinit Kept instance{};
        return instance;
    }
};

} // namespace platform

// Class-level allocation through the cache; objects of derived classes (other sizes) fall through
// to the ordinary heap.
#define RV_CACHED_ALLOCATION(Class)                                                                \
    static void* operator new(std::size_t size) {                                                  \
        return ::platform::BlockCache<sizeof(Class)>::take(size);                                  \
    }                                                                                              \
    static void operator delete(void* block, std::size_t size) noexcept {                          \
        ::platform::BlockCache<sizeof(Class)>::give(block, size);                                  \
    }
