// A thread of the host's own that calls into the plug-in's editor for it: the stricter host model
// in which the editor opens on one thread and idles on another. The caller waits for each call,
// so calls never overlap.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace vuhost {

class EditorThread {
public:
    EditorThread();
    ~EditorThread();
    EditorThread(const EditorThread&) = delete;
    EditorThread& operator=(const EditorThread&) = delete;

    // Runs the task on this thread and returns when it has ended; what it throws is thrown here.
    void run(const std::function<void()>& task);
    std::thread::id id() const { return thread_.get_id(); }

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()>* task_ = nullptr;
    std::exception_ptr failure_;
    bool done_ = false;
    bool stopping_ = false;
    std::thread thread_; // last: starts once everything above exists
};

} // namespace vuhost
