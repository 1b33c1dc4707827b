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
            Cache& c = cache();
            if (c.count > 0) return c.blocks[--c.count];
            return ::operator new(Size);
        }
    }
    static void give(void* block, std::size_t size) noexcept {
        if (!block) return;
        if constexpr (kKept == 0) {
            ::operator delete(block);
        } else {
            Cache& c = cache();
            if (size == Size && c.count < kKept) c.blocks[c.count++] = block;
            else ::operator delete(block);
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
    struct Cache {
        void* blocks[kKept > 0 ? kKept : 1];
        int count = 0;
        ~Cache() {
            while (count > 0) ::operator delete(blocks[--count]);
        }
    };
    static Cache& cache() {
        thread_local Cache instance;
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
