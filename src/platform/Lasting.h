// The module's shared objects (window registry, displays, caches, stock objects) and the lives of
// the instances that use them. A host may end an instance from a static destructor of its own at
// exit, after this module's static objects have been destroyed (a host that is itself a library
// does so when it is unloaded); so these objects never rely on static destruction. Each lives in
// static storage that no destructor touches, is made at its first use, and is destroyed when the
// module is done with: its static destruction has begun (it is being unloaded, or the process
// ends) and no instance holds it any more. A module unloaded and loaded again starts afresh.
#pragma once

#include <atomic>
#include <new>
#include <thread>

namespace platform {

// An instance's hold on the module's shared objects, for the instance's whole life. The module
// holds them itself until its static destruction; whichever hold goes last destroys them (made
// again when they are used after that, they go with the next last hold).
class ModuleHold {
public:
    ModuleHold();
    ~ModuleHold();
    ModuleHold(const ModuleHold&) = delete;
    ModuleHold& operator=(const ModuleHold&) = delete;
};

namespace lasting_detail {
// A made object in the list of those the last hold destroys.
struct Listed {
    void (*destroy)(Listed* self);
    Listed* next;
};
// Lists a made object; the last listed is destroyed first (an object made while another was
// being made is listed before it, and so outlives it).
void enlist(Listed& listed);
} // namespace lasting_detail

// One shared object of type T, made at the first get() on any thread and destroyed as described
// above. Define it at namespace scope with constinit: it has no destructor of its own.
template <class T> class Lasting : lasting_detail::Listed {
public:
    constexpr Lasting() : Listed{&destroy, nullptr} {}
    Lasting(const Lasting&) = delete;
    Lasting& operator=(const Lasting&) = delete;

    T& get() {
        if (state.load(std::memory_order_acquire) != kMade) make();
        return *object();
    }
    T* operator->() { return &get(); }

private:
    enum : int { kNone, kMaking, kMade };

    T* object() { return std::launder(reinterpret_cast<T*>(storage)); }

    void make() {
        int expected = kNone;
        if (!state.compare_exchange_strong(expected, kMaking, std::memory_order_acquire)) {
            while (state.load(std::memory_order_acquire) != kMade) std::this_thread::yield();
            return;
        }
        try {
            new (storage) T();
        } catch (...) {
            state.store(kNone, std::memory_order_release);
            throw;
        }
        lasting_detail::enlist(*this);
        state.store(kMade, std::memory_order_release);
    }

    static void destroy(Listed* self) {
        auto* lasting = static_cast<Lasting*>(self);
        lasting->object()->~T();
        lasting->state.store(kNone, std::memory_order_release);
    }

    alignas(T) unsigned char storage[sizeof(T)] = {};
    std::atomic<int> state{kNone};
};

} // namespace platform
