/*
 * Reads processor time in seconds for the calling thread or the whole process, adding kernel and
 * user FILETIME counts on Windows and reading clock_gettime elsewhere. threadCpuStep estimates the
 * thread clock's resolution by spinning until its reading changes.
 */
#include "CpuClock.h"

#include <algorithm>
#include <chrono>

#if defined(_WIN32)
#include <windows.h>
#else
#include <time.h>
#endif

namespace vuhost {

namespace {

#if defined(_WIN32)
double seconds(const FILETIME& kernel, const FILETIME& user) {
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return static_cast<double>(ticks(kernel) + ticks(user)) * 1e-7; // 100 ns units
}
#else
double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
#endif

} // namespace

double threadCpuSeconds() {
#if defined(_WIN32)
    FILETIME created, ended, kernel, user;
    // A failed query reads as 0.0 seconds rather than reporting an error.
    if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user)) return 0.0;
    return seconds(kernel, user);
#else
    return seconds(CLOCK_THREAD_CPUTIME_ID);
#endif
}

double processCpuSeconds() {
#if defined(_WIN32)
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0.0;
    return seconds(kernel, user);
#else
    return seconds(CLOCK_PROCESS_CPUTIME_ID);
#endif
}

double threadCpuStep() {
    // A clock that does not move within half a second of spinning is taken to step by that much.
    constexpr auto kPatience = std::chrono::milliseconds(500);
    double step = 0.0;
    // Three trials keep the largest step seen, so a start that happened to fall just before a tick
    // cannot report a step smaller than the clock's own.
    for (int i = 0; i < 3; ++i) {
        const auto giveUp = std::chrono::steady_clock::now() + kPatience;
        const double start = threadCpuSeconds();
        double now = start;
        while (now == start && std::chrono::steady_clock::now() < giveUp) now = threadCpuSeconds();
        // A clock that never moved counts as 0.5, the spin's patience; one ticking every 15 ms
        // gives about 0.015.
        step = std::max(step, now == start ? 0.5 : now - start);
    }
    return step;
}

} // namespace vuhost
