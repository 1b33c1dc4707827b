// The module's shared objects (window registry, displays, caches, stock objects) and the lives of
// the instances that use them. A host may end an instance from a static destructor of its own at
// exit, after this module's static objects have been destroyed; so these objects never rely on
// static destruction. Each lives in static storage that no destructor touches, is made at its
// first use, and is destroyed once both have happened: the module's static destruction has begun
// (it is being unloaded, or the process ends) and no instance holds the module any more.
#pragma once

#include <atomic>
#include <new>
#include <thread>

namespace platform {

// An instance's hold on the module's shared objects, for the instance's whole life.
class ModuleHold {
public:
    ModuleHold();
    ~ModuleHold();
    ModuleHold(const ModuleHold&) = delete;
    ModuleHold& operator=(const ModuleHold&) = delete;
};

namespace lasting_detail {
// Destroys the object at `object` when the module's shared objects go, in the reverse order of
// registration (an object made while another was being made goes after it).
void registerDestroy(void (*destroy)(void* object), void* object);
} // namespace lasting_detail

// One shared object of type T, made at the first get() on any thread, destroyed as described above
// (and made afresh if it is used again after that). Define it at namespace scope: it is constant
// initialised and has no destructor of its own.
template <class T> class Lasting {
public:
    constexpr Lasting() = default;
    Lasting(const Lasting&) = delete;
    Lasting& operator=(const Lasting&) = delete;

    T& get() {
        if (state.load(std::memory_order_acquire) != kMade) make();
        return *std::launder(reinterpret_cast<T*>(storage));
    }
    T* operator->() { return &get(); }

private:
    enum : int { kNone, kMaking, kMade };

    void make() {
        int expected = kNone;
        if (state.compare_exchange_strong(expected, kMaking, std::memory_order_acq_rel)) {
            new (storage) T();
            lasting_detail::registerDestroy(&destroy, this);
            state.store(kMade, std::memory_order_release);
            return;
        }
        while (state.load(std::memory_order_acquire) != kMade) std::this_thread::yield();
    }

    static void destroy(void* self) {
        auto* lasting = static_cast<Lasting*>(self);
        std::launder(reinterpret_cast<T*>(lasting->storage))->~T();
        lasting->state.store(kNone, std::memory_order_release);
    }

    alignas(T) unsigned char storage[sizeof(T)] = {};
    std::atomic<int> state{kNone};
};

} // namespace platform
