/*
 * ChildProcess for POSIX systems. The constructor spawns the program with its standard output sent
 * into a pipe. receive polls that pipe for at most a second at a time, and finish polls waitpid
 * until the child ends or the deadline passes, then kills it. A child that finish never reaped is
 * killed and reaped in the destructor, so no zombie is left behind.
 */
#include "ChildProcess.h"

#include "Error.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace vuhost {

struct ChildProcess::System {
    pid_t pid = -1;
    int output = -1; // our end of the child's standard output
    bool reaped = false;
    int status = 0;
};

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args)
    : system_(std::make_unique<System>()) {
    int pipe[2];
    // O_CLOEXEC keeps both pipe ends out of the child, except the copy that dup2 places on its
    // standard output, which does not keep the flag.
    if (pipe2(pipe, O_CLOEXEC) != 0) throw Error(std::string("cannot make a pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // posix_spawn returns its error number instead of setting errno, and it takes program as a
    // path without searching PATH.
    const int failed = posix_spawn(&system_->pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the write end is closed so that reading meets end of file once the child closes
    // its own.
    close(pipe[1]);
    if (failed) {
        close(pipe[0]);
        throw Error("cannot start " + program + ": " + std::strerror(failed));
    }
    system_->output = pipe[0];
}

ChildProcess::~ChildProcess() {
    if (!system_->reaped) {
        kill(system_->pid, SIGKILL);
        waitpid(system_->pid, &system_->status, 0);
    }
    if (system_->output >= 0) close(system_->output);
}

void ChildProcess::receive(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd watch{system_->output, POLLIN, 0};
    // The wait is the time left, limited to 0..1000 ms; a deadline already past polls without
    // waiting.
    const int ready = poll(&watch, 1, static_cast<int>(std::clamp<long long>(left.count(), 0, 1000)));
    // EINTR just returns for readLine to retry; any other poll error ends the output.
    if (ready < 0 && errno != EINTR) ended_ = true;
    if (ready <= 0) return;
    char chunk[4096];
    const ssize_t got = read(system_->output, chunk, sizeof chunk);
    // A read of 0 bytes is end of file and sets ended_, as does an error other than EINTR.
    if (got > 0) buffer_.append(chunk, static_cast<std::size_t>(got));
    else if (got == 0 || errno != EINTR) ended_ = true;
}

ChildProcess::Ending ChildProcess::finish(Clock::time_point deadline) {
    while (!system_->reaped) {
        // WNOHANG checks without blocking; between checks the loop sleeps 5 ms.
        const pid_t done = waitpid(system_->pid, &system_->status, WNOHANG);
        if (done == system_->pid) {
            system_->reaped = true;
        } else if (Clock::now() >= deadline) {
            timedOut_ = true;
            kill(system_->pid, SIGKILL);
            waitpid(system_->pid, &system_->status, 0);
            system_->reaped = true;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    Ending ending;
    const int status = system_->status;
    if (WIFEXITED(status)) {
        ending.exited = true;
        ending.exitCode = WEXITSTATUS(status);
        ending.description = "exit code " + std::to_string(ending.exitCode);
    } else if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const char* name = strsignal(signal);
        ending.description = "signal " + std::to_string(signal) + (name ? std::string(" (") + name + ")" : "");
    } else {
        // Neither exited nor signalled: the raw status is given.
        ending.description = "status " + std::to_string(status);
    }
    return ending;
}

std::string currentExecutable() {
    char path[4096];
    // readlink does not terminate the text, so the string is built from the returned length; an
    // empty string means the path could not be read.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

void endOnUnhandledExceptions() {}

} // namespace vuhost
