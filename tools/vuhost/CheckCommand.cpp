/*
 * Runs a plug-in through every group of checks and prints a tally, either all in this process or
 * with each group in a child process of this same program, so that a crash or a hang fails only
 * that group. The child is this program started again with --group, which takes the single-group
 * path of run and prints one check line per check. The parent parses those lines to count failures
 * and echoes every line. The seed is passed on, so a child feeds the same random input.
 */
#include "CheckCommand.h"

#include "CheckSuite.h"
#include "ChildProcess.h"
#include "Error.h"
#include "PluginFormats.h"

#include <chrono>

namespace vuhost {

using check::Group;
using check::Status;

namespace {

// Comma-separated names of every group, quoted in the error when --group names none.
std::string groupNames() {
    std::string names;
    for (const Group& group : check::groups()) names += (names.empty() ? "" : ", ") + std::string(group.name);
    return names;
}

} // namespace

int CheckCommand::run(const Arguments& args) {
    const std::string& path = args.positional[0];
    std::uint32_t seed = kDefaultSeed;
    // Keeping the seed within 0..2147483647 lets it survive the uint32 cast and be passed to a
    // child as decimal text.
    if (const std::string* text = args.value("seed"))
        seed = static_cast<std::uint32_t>(parseInteger(*text, "--seed", 0, 2147483647));
    // Null when --log is absent; with it, log lines go to the same output as the check lines.
    std::ostream* log = args.has("log") ? &out_ : nullptr;
    int seconds = kCheckSeconds;
    if (const std::string* text = args.value("timeout"))
        seconds = parseInteger(*text, "--timeout", 1, 86400);

    // This is the path a child process takes. Its exit code is what runInChild compares against
    // the failures it counted.
    if (const std::string* name = args.value("group")) {
        const Group* group = check::findGroup(*name);
        if (!group) throw Error("no group of checks named '" + *name + "' (groups: " + groupNames() + ")");
        endOnUnhandledExceptions();
        return runHere(*group, path, log, seed).failed ? kExitDifferent : kExitOk;
    }

    // Loaded once here, so that a path that names no plug-in is one error line as elsewhere.
    const HostedPlugin::Identity id = loadPlugin(path, log)->identity();
    out_ << "checking " << path << ": " << id.name << " by " << id.vendor << " (" << id.format
         << ", id " << id.id << ", version " << id.version << "), seed " << seed << std::endl;
    Tally total;
    std::string failedGroups;
    for (const Group& group : check::groups()) {
        // An empty self_ runs every group in this process. Otherwise each group gets its own
        // child, with seconds as the time limit for each check.
        const Tally tally = self_.empty() ? runHere(group, path, log, seed)
                                          : runInChild(group, path, log, seed, seconds);
        total.checks += tally.checks;
        total.failed += tally.failed;
        if (tally.failed) failedGroups += (failedGroups.empty() ? "" : " ") + std::string(group.name);
    }
    if (total.failed == 0) {
        out_ << "passed: all " << total.checks << " checks" << std::endl;
        return kExitOk;
    }
    out_ << "FAILED " << total.failed << " of " << total.checks << " checks; groups failed: "
         << failedGroups << std::endl;
    return kExitDifferent;
}

CheckCommand::Tally CheckCommand::runHere(const Group& group, const std::string& path, std::ostream* log,
                                          std::uint32_t seed) {
    Tally tally;
    for (const check::Check& c : group.checks) {
        ++tally.checks;
        if (!check::runCheck(group, c, path, log, seed, out_)) ++tally.failed;
    }
    return tally;
}

CheckCommand::Tally CheckCommand::runInChild(const Group& group, const std::string& path, bool log,
                                             std::uint32_t seed, int seconds) {
    std::vector<std::string> args = {"check", path, "--group", group.name, "--seed", std::to_string(seed)};
    if (log) args.push_back("--log");
    const auto limit = std::chrono::seconds(seconds);
    // The deadline is renewed each time a check reports, so the limit holds per check, not for the
    // whole group.
    auto deadline = ChildProcess::Clock::now() + limit;
    ChildProcess child(self_, args);

    Tally tally;
    std::size_t reported = 0;
    std::string line;
    // Lines that are not the next expected check line, such as log lines, are echoed without being
    // counted.
    while (reported < group.checks.size() && child.readLine(line, deadline)) {
        Status status;
        if (check::isCheckLine(line, group, group.checks[reported], &status)) {
            ++reported;
            if (status != Status::Passed) ++tally.failed;
            deadline = ChildProcess::Clock::now() + limit;
        }
        out_ << line << std::endl; // the host's log lines too, with --log
    }
    while (child.readLine(line, deadline)) out_ << line << std::endl;
    const ChildProcess::Ending ending = child.finish(deadline);
    // A child that reported failures must exit with kExitDifferent, and one without failures with
    // kExitOk. Any other ending, including a signal, is not the expected end.
    const bool expectedEnd = ending.exited && ending.exitCode == (tally.failed ? kExitDifferent : kExitOk);
    // The count comes from the group rather than from reported, so checks that never ran still
    // count in the total.
    tally.checks = static_cast<int>(group.checks.size());
    if (reported == group.checks.size()) {
        if (expectedEnd) return tally;
        // Every check answered, yet the process ended otherwise (a report at exit, a crash in
        // unloading): the group fails on a line of its own.
        const check::Check end{"the group's process ends cleanly", nullptr};
        out_ << check::checkLine(Status::Failed, group, end, ending.description + " after its checks") << std::endl;
        ++tally.checks;
        ++tally.failed;
        return tally;
    }
    // The check at index reported was running when the child stopped or died, so it is the one
    // failed. Every later check is listed as not run.
    const std::string how = child.timedOut()
                                ? "no answer within " + std::to_string(seconds) + " s; vuhost stopped it"
                                : "the process ended with " + ending.description +
                                      (ending.exited ? "" : " (the plug-in crashed)");
    out_ << check::checkLine(Status::Failed, group, group.checks[reported], how) << std::endl;
    ++tally.failed;
    for (std::size_t k = reported + 1; k < group.checks.size(); ++k)
        out_ << check::checkLine(Status::NotRun, group, group.checks[k], "not run: an earlier check ended the group's process")
             << std::endl;
    return tally;
}

} // namespace vuhost
