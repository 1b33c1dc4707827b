/*
 * Runs the checks of `vuhost check` and builds the one line each prints. groups() builds the five
 * groups once and fixes their run order, and findGroup looks one up by name. runCheck gives each
 * check a Context seeded from the run's seed and the check's title, turns anything the check
 * throws into a failed line, and prints the line from checkLine. isCheckLine rebuilds the same
 * prefix for each status to recognise such a line again, so both depend on prefix() formatting
 * alike.
 */
#include "CheckSuite.h"

#include "Error.h"
#include "PluginFormats.h"

#include <cstdio>

namespace vuhost::check {

namespace {

// An out-of-range Status value falls out of the switch and prints as "?".
const char* statusWord(Status status) {
    switch (status) {
    case Status::Passed: return "ok";
    case Status::Failed: return "FAIL";
    case Status::NotRun: return "skip";
    }
    return "?";
}

std::string prefix(Status status, const Group& group, const Check& check) {
    char text[48];
    // Pads the status word to 5 columns and the group name to 11, so titles line up: "FAIL" and
    // "scan" give "FAIL  scan       " before the title.
    std::snprintf(text, sizeof text, "%-5s %-11s", statusWord(status), group.name);
    return text + std::string(check.title);
}

// 32-bit FNV-1a over the title's bytes, so a check's seed depends only on the run's seed and its
// own title, not on where the check sits in its group.
std::uint32_t hash(const char* text) {
    std::uint32_t h = 2166136261u; // FNV-1a
    for (; *text; ++text) h = (h ^ static_cast<unsigned char>(*text)) * 16777619u;
    return h;
}

} // namespace

std::unique_ptr<HostedPlugin> Context::load() const { return loadPlugin(path_, log_); }

// A function-local static, so the groups are built once on first call and every caller sees the
// same objects in the same order.
const std::vector<Group>& groups() {
    static const std::vector<Group> all = {audioGroup(), parameterGroup(), editorGroup(),
                                           stateGroup(), scanGroup()};
    return all;
}

const Group* findGroup(const std::string& name) {
    for (const Group& group : groups())
        if (name == group.name) return &group;
    // Null when no group has that name; callers must check before using it.
    return nullptr;
}

// With empty text the line is the bare prefix, with no colon after the title.
std::string checkLine(Status status, const Group& group, const Check& check, const std::string& text) {
    return prefix(status, group, check) + (text.empty() ? "" : ": " + text);
}

bool isCheckLine(const std::string& line, const Group& group, const Check& check, Status* status) {
    for (Status s : {Status::Passed, Status::Failed, Status::NotRun}) {
        const std::string start = prefix(s, group, check);
        // A line matches only if it is exactly the prefix or the prefix followed by ": ". So a
        // line for a check titled "AB" does not count as one for a check titled "A", since "B"
        // follows instead of ": ".
        if (line.compare(0, start.size(), start) == 0 &&
            (line.size() == start.size() || line.compare(start.size(), 2, ": ") == 0)) {
            if (status) *status = s;
            return true;
        }
    }
    return false;
}

bool runCheck(const Group& group, const Check& check, const std::string& path, std::ostream* log,
              std::uint32_t seed, std::ostream& out) {
    // XOR with the title's hash gives every check of a run its own stream, repeatable from the
    // same seed.
    Context context(path, log, seed ^ hash(check.title));
    // Failed unless the check returns, so every catch below leaves the line failed.
    Status status = Status::Failed;
    std::string text;
    try {
        text = check.run(context);
        status = Status::Passed;
    } catch (const Failure& failure) {
        text = failure.what();
    } catch (const Error& error) {
        text = error.what();
    } catch (const std::bad_alloc&) {
        text = "out of memory";
    } catch (const std::exception& error) {
        text = std::string("an exception: ") + error.what();
    } catch (...) {
        text = "the plug-in threw an exception";
    }
    // std::endl flushes, so the line is already written if a later check brings the process down.
    out << checkLine(status, group, check, text) << std::endl;
    return status == Status::Passed;
}

} // namespace vuhost::check
