// vuhost's commands on the LV2 bundle, as a user runs them: info shows the plug-in and its
// parameters as a user reads them, process passes the audio bit for bit, and render draws the
// editor frame for frame as it draws the VST 2.4 module's for the same programme and state.
#include "HostedEditor.h"

#include "AudioFile.h"
#include "Image.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

std::string quoted(const std::string& text) { return "'" + text + "'"; }

struct Scratch {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rv-vuhost-lv2-" + std::to_string(::getpid()));
    Scratch() { std::filesystem::create_directories(dir); }
    ~Scratch() { std::filesystem::remove_all(dir); }
    std::string file(const std::string& name) const { return (dir / name).string(); }
};

// Runs a vuhost command line; answers its exit code and standard output.
std::pair<int, std::string> runVuhost(const std::string& arguments) {
    const std::string command = "env -u DISPLAY " + quoted(VUHOST_EXE) + " " + arguments + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, ""};
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), int(buffer.size()), pipe) != nullptr) output += buffer.data();
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

const std::string kBundle = quoted(RV_LV2_BUNDLE_DIR);

} // namespace

TEST(VuhostLv2, InfoShowsThePluginAndItsParametersAsAUserReadsThem) {
    const auto [code, output] = runVuhost("info " + kBundle);
    ASSERT_EQ(code, 0) << output;
    for (const char* line : {"URI             urn:marrowdyne:rv47t", "name            RV47-T VU Meter",
                             "Reference -18 dBFS", "Mode      Left/Right", "Hold      off",
                             "vendor          Marrowdyne", "port 17         notify (atom output)"})
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
}

TEST(VuhostLv2, ProcessPassesTheProgrammeBitForBitAtAnyBlockSize) {
    Scratch scratch;
    const std::string in = scratch.file("programme.wav"), out = scratch.file("out.wav");
    ASSERT_EQ(runVuhost("testsignal " + quoted(in) + " --programme").first, 0);
    for (const char* block : {"1", "37", "4096"}) {
        SCOPED_TRACE(block);
        const auto processed = runVuhost("process " + kBundle + " " + quoted(in) + " " + quoted(out) + " --block " + block);
        ASSERT_EQ(processed.first, 0) << processed.second;
        const auto compared = runVuhost("compare " + quoted(in) + " " + quoted(out));
        EXPECT_EQ(compared.first, 0) << compared.second;
    }
}

TEST(VuhostLv2, RenderDrawsTheFramesOfTheVst2EditorForTheSameProgrammeAndState) {
    Scratch scratch;
    const std::string in = scratch.file("programme.wav");
    ASSERT_EQ(runVuhost("testsignal " + quoted(in) + " --programme").first, 0);
    const std::string options = " " + quoted(in) + " --fps 10 --size large --set Hold=1 --label 'Mix bus'";
    const auto lv2 = runVuhost("render " + kBundle + options + " --out " + quoted(scratch.file("lv2")));
    ASSERT_EQ(lv2.first, 0) << lv2.second;
    const auto vst = runVuhost("render " + quoted(RV47T_PLUGIN) + options + " --out " + quoted(scratch.file("vst")));
    ASSERT_EQ(vst.first, 0) << vst.second;
    // Frame 0 is drawn before the first block: the LV2 editor hears of the label from the
    // plug-in's answer in that block, so the label shows from frame 1 on.
    int compared = 0;
    for (int frame = 1;; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%04d.png", frame);
        const std::filesystem::path a = scratch.dir / "lv2" / name, b = scratch.dir / "vst" / name;
        if (!std::filesystem::exists(a) || !std::filesystem::exists(b)) break;
        const x11test::Difference d = x11test::compare(vuhost::readPng(a.string()), vuhost::readPng(b.string()));
        EXPECT_EQ(d.count, 0) << name << ": " << d;
        EXPECT_FALSE(d.sizesDiffer) << name;
        ++compared;
    }
    EXPECT_EQ(compared, 40); // 4 s at 10 frames a second, after frame 0
}
