#include "Process.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
#define RV_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define RV_SANITIZED 1
#endif

#if defined(RV_SANITIZED)
// The sanitizer runtimes' own count of the heap in use (its header does not ship with every
// compiler; the runtime always exports the function).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace x11test {

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
        wasSet_ = true;
        old_ = old;
    }
    if (value) setenv(name, value, 1);
    else unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment() {
    if (wasSet_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
}

long openDescriptors() {
    long count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// /proc/sysvipc/shm lists every segment: key, id, permissions, size, then the creator's process id.
long ownSharedSegments() {
    std::ifstream table("/proc/sysvipc/shm");
    std::string line;
    std::getline(table, line); // the heading
    long count = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string key, id, permissions, size;
        long creator = 0;
        if (fields >> key >> id >> permissions >> size >> creator && creator == long(getpid()))
            ++count;
    }
    return count;
}

long heapInUse() {
#if defined(RV_SANITIZED)
    return long(__sanitizer_get_current_allocated_bytes());
#else
    return long(mallinfo2().uordblks);
#endif
}

} // namespace x11test
