// The checks of `vuhost check`: groups of checks that a plug-in of any format vuhost loads must
// pass, each with a fixed title, so that every run prints the same lines in the same order.
#pragma once

#include "HostedPlugin.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace vuhost::check {

// What a check throws when the plug-in fails it; the message says how, in one line.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

inline void require(bool condition, const std::string& message) {
    if (!condition) throw Failure(message);
}

// What one check gets: the plug-in's path, a way to load it, and its own random numbers.
class Context {
public:
    Context(std::string path, std::ostream* log, std::uint32_t seed)
        : path_(std::move(path)), log_(log), random_(seed), seed_(seed) {}

    // A new instance of the plug-in, loaded and opened (not configured).
    std::unique_ptr<HostedPlugin> load() const;
    const std::string& path() const { return path_; }
    std::mt19937& random() { return random_; }
    // A seed for another thread's random numbers, derived from this check's.
    std::uint32_t seedFor(std::uint32_t thread) const { return seed_ * 2654435761u + thread; }

private:
    std::string path_;
    std::ostream* log_;
    std::mt19937 random_;
    std::uint32_t seed_;
};

struct Check {
    const char* title;
    // Answers what the check found (printed after its title, may be empty); throws Failure.
    std::string (*run)(Context& context);
};

struct Group {
    const char* name;
    std::vector<Check> checks;
};

// Each group's checks, in the order they run.
Group audioGroup();
Group parameterGroup();
Group editorGroup();
Group stateGroup();
Group scanGroup();
const std::vector<Group>& groups();
const Group* findGroup(const std::string& name);

enum class Status { Passed, Failed, NotRun };

// The one line a check prints, and how a watcher recognises it again.
std::string checkLine(Status status, const Group& group, const Check& check, const std::string& text);
bool isCheckLine(const std::string& line, const Group& group, const Check& check, Status* status);

// Runs one check with random numbers of its own (from the run's seed and its title), and prints
// its line; answers whether it passed.
bool runCheck(const Group& group, const Check& check, const std::string& path, std::ostream* log,
              std::uint32_t seed, std::ostream& out);

} // namespace vuhost::check
