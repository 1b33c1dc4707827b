#include "platform/Lasting.h"

namespace platform {
namespace {

// Everything here is constant initialised and trivially destructible: it is there for a late
// instance's end, whenever that comes.
constinit lasting_detail::Listed* listed = nullptr;
constinit std::atomic_flag listLock = ATOMIC_FLAG_INIT;
// The instances' holds and the module's own, which its static destruction gives up.
constinit std::atomic<int> holds{1};

void lockList() {
    while (listLock.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
}
void unlockList() { listLock.clear(std::memory_order_release); }

// Destroys every listed object, the last listed first; one destroyed meanwhile (a destructor
// that used an object destroyed before it made it again) goes too.
void destroyAll() {
    for (;;) {
        lockList();
        lasting_detail::Listed* last = listed;
        if (last) listed = last->next;
        unlockList();
        if (!last) return;
        last->destroy(last); // may use objects listed before it
    }
}

void release() {
    if (holds.fetch_sub(1, std::memory_order_acq_rel) == 1) destroyAll();
}

// The module's own hold, given up by its static destruction.
struct ModuleEnd {
    ~ModuleEnd() { release(); }
} moduleEnd;

} // namespace

ModuleHold::ModuleHold() { holds.fetch_add(1, std::memory_order_relaxed); }

ModuleHold::~ModuleHold() { release(); }

namespace lasting_detail {
void enlist(Listed& object) {
    lockList();
    object.next = listed;
    listed = &object;
    unlockList();
}
} // namespace lasting_detail

} // namespace platform
