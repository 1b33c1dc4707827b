// What a test reads or changes of its own process: environment variables for one scope, and the
// resources an editor's life must give back (descriptors, shared memory segments, heap).
#pragma once

#include <string>

namespace x11test {

// Sets an environment variable (null: unsets it) for one scope; the editor reads DISPLAY when it
// opens, X11 options when it shows.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    bool wasSet_ = false;
    std::string old_;
};

long openDescriptors();
// System V shared memory segments this process made (MIT-SHM images) that still exist.
long ownSharedSegments();
// The heap in use (the sanitizer runtime's count in a sanitizer build).
long heapInUse();

} // namespace x11test
