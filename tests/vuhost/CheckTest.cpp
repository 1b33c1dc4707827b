// vuhost check in-process (as it runs inside another program: every group in this process), and
// its line for each check, against the fixture plug-ins. The run through the vuhost program, with
// a process per group, is tested on the plug-in and the fault fixtures in CMakeLists.txt.
#include "CheckSuite.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace vuhost;
using test::contains;
using test::runCli;

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

} // namespace

TEST(VuhostCheck, InProcessEveryCheckHasItsLineInOrderAndTheSummaryCountsThem) {
    const auto r = runCli({"check", FIXTURE_SOUND});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const auto out = lines(r.out);
    std::size_t expected = 0;
    for (const auto& group : check::groups()) expected += group.checks.size();
    ASSERT_EQ(out.size(), expected + 2) << r.out;
    EXPECT_TRUE(contains(out.front(), FIXTURE_SOUND)) << out.front();
    EXPECT_TRUE(contains(out.front(), ": Vuhost Fixture by Fixture Works (VST 2.4, id 'VhFx', version 3), seed 47"))
        << out.front();
    std::size_t at = 1;
    for (const auto& group : check::groups()) {
        for (const auto& c : group.checks) {
            check::Status status;
            EXPECT_TRUE(check::isCheckLine(out[at], group, c, &status)) << out[at];
            EXPECT_EQ(status, check::Status::Passed) << out[at];
            ++at;
        }
    }
    EXPECT_EQ(out.back(), "passed: all " + std::to_string(expected) + " checks");
    // The editor checks ran against the fixture's editor (120 x 80), not around it.
    EXPECT_TRUE(contains(r.out, "100 open, idle, close cycles: 100 cycles, 120 x 80 pixels every time\n"))
        << r.out;
}

TEST(VuhostCheck, OneGroupAloneSaysWhatFailedAndExitsWithOne) {
    const auto r = runCli({"check", FIXTURE_FAULT_STATE, "--group", "state"});
    EXPECT_EQ(r.code, 1);
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), 2u) << r.out;
    EXPECT_EQ(out[0].rfind("FAIL  state      random values restored from saved state, saved again "
                           "byte-identical: round 1 (editor closed): parameter 1 (Beta) was ", 0), 0u)
        << out[0];
    EXPECT_EQ(out[1].rfind("ok    state      three 1 MB random states give a defined answer: ", 0), 0u) << out[1];

    // Another seed, other values: the same fault is found.
    const auto again = runCli({"check", FIXTURE_FAULT_STATE, "--group", "state", "--seed", "12345"});
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.out, r.out);
    EXPECT_TRUE(contains(again.out, "parameter 1 (Beta) was ")) << again.out;
}

TEST(VuhostCheck, CheckLinesAreRecognisedOnlyForTheirOwnCheck) {
    const auto& groups = check::groups();
    const check::Group& audio = groups.front();
    const check::Check& first = audio.checks[0];
    const check::Check& second = audio.checks[1];
    check::Status status;
    const std::string failed = check::checkLine(check::Status::Failed, audio, first, "why");
    EXPECT_TRUE(check::isCheckLine(failed, audio, first, &status));
    EXPECT_EQ(status, check::Status::Failed);
    EXPECT_FALSE(check::isCheckLine(failed, audio, second, nullptr));
    EXPECT_FALSE(check::isCheckLine("host: automate parameter 0 = 0.5", audio, first, nullptr));
    // A title that merely starts like another is not that check.
    EXPECT_FALSE(check::isCheckLine(check::checkLine(check::Status::Passed, audio, first, "") + "s",
                                    audio, first, nullptr));
}
