/*
 * ChildProcess for Windows. The constructor makes an anonymous pipe whose write end becomes the
 * child's standard output, and gives the child our standard input and an inheritable copy of our
 * standard error. It builds a command line that the C runtime splits back into the same arguments.
 * receive peeks at the pipe and reads only what is there; finish waits on the process handle until
 * the deadline and then terminates it. Exception codes are reported apart from exit codes, and
 * endOnUnhandledExceptions makes an unhandled exception end the process at once with its code.
 */
#include "ChildProcess.h"

#include "Error.h"

#include <cstdio>

#include <windows.h>

namespace vuhost {

namespace {

// One argument as the C runtime's command-line parser splits it again.
std::string quoted(const std::string& arg) {
    // Non-empty text without a space, tab or quote passes unchanged; an empty argument needs
    // quotes to survive at all.
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes matter only before a quote, where they are doubled and one more escapes the
        // quote; e.g. a\"b becomes "a\\\"b".
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    // Trailing backslashes are doubled because the closing quote follows them.
    out.append(2 * backslashes, '\\');
    return out + "\"";
}

std::string hex(DWORD code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(code));
    return text;
}

} // namespace

struct ChildProcess::System {
    PROCESS_INFORMATION process{};
    HANDLE output = nullptr; // our end of the child's standard output
    bool reaped = false;
};

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args)
    : system_(std::make_unique<System>()) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 0))
        throw Error("cannot make a pipe (error " + std::to_string(GetLastError()) + ")");
    // Only the write end is inheritable, so the child receives that end alone.
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    // Our standard error, made inheritable for the child (it may not have been).
    HANDLE error = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_ERROR_HANDLE), GetCurrentProcess(), &error,
                    0, TRUE, DUPLICATE_SAME_ACCESS);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = write;
    startup.hStdError = error;
    std::string commandLine = quoted(program);
    for (const std::string& a : args) commandLine += " " + quoted(a);
    // Inheriting handles is enabled, so the pipe's write end and the copy of standard error reach
    // the child.
    const BOOL started = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &system_->process);
    // The error code is read at once, before the CloseHandle calls below can replace it.
    const DWORD failure = GetLastError();
    // Our write end is closed, so the pipe ends once the child's copy is gone.
    CloseHandle(write);
    if (error) CloseHandle(error);
    if (!started) {
        CloseHandle(read);
        throw Error("cannot start " + program + " (error " + std::to_string(failure) + ")");
    }
    // The thread handle is not used; the process handle is kept for waiting and for the exit code.
    CloseHandle(system_->process.hThread);
    system_->output = read;
}

ChildProcess::~ChildProcess() {
    if (!system_->reaped) {
        TerminateProcess(system_->process.hProcess, 1);
        WaitForSingleObject(system_->process.hProcess, INFINITE);
    }
    CloseHandle(system_->process.hProcess);
    CloseHandle(system_->output);
}

void ChildProcess::receive(Clock::time_point) {
    // Anonymous pipes cannot be waited on with a time limit: look, and sleep a little.
    DWORD available = 0;
    // A failed peek is taken to mean that the child's end of the pipe has closed.
    if (!PeekNamedPipe(system_->output, nullptr, 0, nullptr, &available, nullptr)) {
        ended_ = true; // the child closed its end
        return;
    }
    if (available == 0) {
        Sleep(5);
        return;
    }
    char chunk[4096];
    DWORD got = 0;
    // Asking for no more than is available keeps ReadFile from blocking.
    if (ReadFile(system_->output, chunk, available < sizeof chunk ? available : sizeof chunk, &got, nullptr) && got > 0)
        buffer_.append(chunk, got);
    else
        ended_ = true;
}

ChildProcess::Ending ChildProcess::finish(Clock::time_point deadline) {
    if (!system_->reaped) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // A deadline already past gives a wait of 0, which only checks whether the process has
        // ended.
        const DWORD wait = left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
        if (WaitForSingleObject(system_->process.hProcess, wait) != WAIT_OBJECT_0) {
            timedOut_ = true;
            TerminateProcess(system_->process.hProcess, 1);
            WaitForSingleObject(system_->process.hProcess, INFINITE);
        }
        system_->reaped = true;
    }
    DWORD code = 0;
    GetExitCodeProcess(system_->process.hProcess, &code);
    Ending ending;
    // Exit codes from 0xC0000000 on are the exceptions that ended the process.
    if (code >= 0xC0000000u) {
        ending.description = "exception " + hex(code);
    } else {
        ending.exited = true;
        ending.exitCode = static_cast<int>(code);
        ending.description = "exit code " + std::to_string(code);
    }
    return ending;
}

std::string currentExecutable() {
    char path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // A length equal to the buffer size means the path was cut short, so that also gives an empty
    // string.
    return length > 0 && length < sizeof path ? std::string(path, length) : std::string();
}

namespace {
LONG WINAPI endWithExceptionCode(EXCEPTION_POINTERS* exception) {
    // stdout is flushed first, because TerminateProcess ends the process without the normal
    // cleanup.
    std::fflush(stdout);
    // The exception code becomes the exit code, which finish in the parent reports as an exception
    // when it is 0xC0000000 or more.
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}
} // namespace

void endOnUnhandledExceptions() {
    // Turns off the system's error dialogs, which would otherwise wait for a user.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(endWithExceptionCode);
}

} // namespace vuhost
