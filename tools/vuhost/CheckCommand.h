// vuhost check: the checks hosts' validators run, against a plug-in of any format vuhost loads,
// one line per check and a summary; exit code 0 when every check passed, 1 when one failed.
// Each group runs in a child process of vuhost's own (when vuhost knows its own path), so a
// plug-in that crashes or hangs fails that group's check and the other groups still run.
#pragma once

#include "Cli.h"

#include <ostream>
#include <string>

namespace vuhost {

namespace check {
struct Group;
}

class CheckCommand {
public:
    static constexpr int kDefaultSeed = 47;
    // A group's process that has not finished a check this long after the one before (or its
    // start) is stopped, and the check fails (--timeout).
    static constexpr int kCheckSeconds = 600;

    // self: the vuhost program to run the groups in, or empty to run them in this process.
    CheckCommand(std::ostream& out, std::string self) : out_(out), self_(std::move(self)) {}
    int run(const Arguments& args);

private:
    struct Tally {
        int checks = 0;
        int failed = 0;
    };
    Tally runHere(const check::Group& group, const std::string& path, std::ostream* log, std::uint32_t seed);
    Tally runInChild(const check::Group& group, const std::string& path, bool log, std::uint32_t seed,
                     int seconds);

    std::ostream& out_;
    std::string self_;
};

} // namespace vuhost
