/*
 * Runs tasks one at a time on a worker thread. run() publishes the task under the mutex and blocks
 * until loop() has called it, set done_ and stored any exception, which run() then rethrows on the
 * caller's thread.
 */
#include "EditorThread.h"

#include <utility>

namespace vuhost {

EditorThread::EditorThread() : thread_([this] { loop(); }) {}

EditorThread::~EditorThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void EditorThread::run(const std::function<void()>& task) {
    std::unique_lock lock(mutex_);
    // Only a pointer to the caller's function is kept; it stays valid because run() does not
    // return until done_ is set.
    task_ = &task;
    done_ = false;
    failure_ = nullptr;
    changed_.notify_all();
    changed_.wait(lock, [this] { return done_; });
    task_ = nullptr;
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void EditorThread::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || (task_ && !done_); });
        if (stopping_) return;
        const std::function<void()>* task = task_;
        // The lock is released while the task runs, so run() can keep waiting on the condition
        // variable.
        lock.unlock();
        std::exception_ptr failure;
        try {
            (*task)();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        failure_ = failure;
        done_ = true;
        changed_.notify_all();
    }
}

} // namespace vuhost
