#include "platform/Lasting.h"

namespace platform {
namespace {

// Everything here is constant initialised and trivially destructible: it is there for a late
// instance's end, whenever that comes.
struct Registered {
    void (*destroy)(void*);
    void* object;
};
constexpr int kMaxRegistered = 32;
Registered registered[kMaxRegistered];
int registeredCount = 0;
std::atomic_flag registrationLock = ATOMIC_FLAG_INIT;
std::atomic<int> holds{0};
std::atomic<bool> ending{false};

void lockRegistration() {
    while (registrationLock.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
}
void unlockRegistration() { registrationLock.clear(std::memory_order_release); }

// Destroys every registered object, the last made first.
void destroyAll() {
    for (;;) {
        lockRegistration();
        if (registeredCount == 0) {
            unlockRegistration();
            return;
        }
        const Registered last = registered[--registeredCount];
        unlockRegistration();
        last.destroy(last.object); // may use objects made before it
    }
}

// The module's static destruction: from now on the shared objects go with the last hold.
struct StaticEnd {
    ~StaticEnd() {
        ending.store(true);
        if (holds.load() == 0) destroyAll();
    }
} staticEnd;

} // namespace

ModuleHold::ModuleHold() { holds.fetch_add(1); }

ModuleHold::~ModuleHold() {
    if (holds.fetch_sub(1) == 1 && ending.load()) destroyAll();
}

namespace lasting_detail {
void registerDestroy(void (*destroy)(void*), void* object) {
    lockRegistration();
    // A fixed table, far larger than the module's kinds of shared object: one beyond it would
    // simply never be destroyed.
    if (registeredCount < kMaxRegistered) registered[registeredCount++] = {destroy, object};
    unlockRegistration();
}
} // namespace lasting_detail

} // namespace platform
