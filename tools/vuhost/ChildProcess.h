// A program vuhost starts and watches: its standard output read line by line through a pipe,
// its standard error shared with ours, and how it ended. `vuhost check` runs each group of checks
// in a child of its own, so that a plug-in that crashes or hangs fails that group alone.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace vuhost {

class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    // Starts program with args; throws Error when it cannot be started.
    ChildProcess(const std::string& program, const std::vector<std::string>& args);
    // A child still running is killed.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of the child's output without its line end; false at the end of its output,
    // or when the deadline came first (then timedOut() is true).
    bool readLine(std::string& line, Clock::time_point deadline);
    bool timedOut() const { return timedOut_; }

    struct Ending {
        bool exited = false; // ended on its own with an exit code (not a signal or an exception)
        int exitCode = 0;
        std::string description; // "exit code 3", "signal 11 (Segmentation fault)", ...
    };
    // Waits for the child to end, killing it at the deadline.
    Ending finish(Clock::time_point deadline);

private:
    // Waits a short while, at most until the deadline, for more output and appends it to
    // buffer_; sets ended_ when the child's output has ended.
    void receive(Clock::time_point deadline);

    struct System;
    std::unique_ptr<System> system_;
    std::string buffer_;
    bool ended_ = false;
    bool timedOut_ = false;
};

// The path of the running program, for starting it again.
std::string currentExecutable();

// For a child: on Windows an exception nobody handles ends the process at once, its code as the
// exit code, without a dialog or a debugger that would wait for a user; elsewhere a signal ends
// it anyway, and this does nothing.
void endOnUnhandledExceptions();

} // namespace vuhost
