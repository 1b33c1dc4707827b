// vuhost's commands on the CLAP module, as a user runs them (in-process, the program's own code):
// the path decides the format, info shows the plug-in as its descriptor and extensions state it,
// audio passes bit for bit in both precisions, the state is the VST 2.4 module's chunk for the
// same settings, and render draws the VST 2.4 editor's frames for the same programme and state.
// Natively on vuhost's headless display and virtual clock; under Wine in real windows on the
// real clock.
#include "ClapTestSupport.h"
#include "TestSupport.h"

#include "AudioFile.h"
#include "FileBytes.h"
#include "Image.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace claptest;
using vuhost::test::contains;
using vuhost::test::runCli;
using vuhost::test::ScratchDir;

namespace {

#if defined(_WIN32)
constexpr const char* kLibrarySuffix = ".dll";
constexpr const char* kGuiApi = "win32 embedded";
#else
constexpr const char* kLibrarySuffix = ".so";
constexpr const char* kGuiApi = "x11 embedded";
#endif

// The line of `info` that starts with `key`, without it.
std::string infoLine(const std::string& out, const std::string& key) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key, 0) == 0 && line.size() > 16) return line.substr(16);
    return "(no line " + key + ")";
}

std::string framePath(const std::string& dir, int index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04d.png", index);
    return (std::filesystem::path(dir) / name).string();
}

} // namespace

TEST(ClapVuhost, ThePathDecidesTheFormat) {
    ScratchDir dir;
    const std::string vstAsClap = dir.file("vst.clap"), clapAsLibrary = dir.file("clap") + kLibrarySuffix,
                      upperCase = dir.file("MODULE.CLAP"), folder = dir.file("folder.clap");
    std::filesystem::copy_file(kVstModule, vstAsClap);
    std::filesystem::copy_file(kClapModule, clapAsLibrary);
    std::filesystem::copy_file(kClapModule, upperCase);
    std::filesystem::create_directory(folder);
    struct Case {
        std::string path;
        const char* found; // in the output, or (exit code 2) in the error
    };
    const Case cases[] = {
        {kClapModule, "format          CLAP\n"},
        {upperCase, "format          CLAP\n"},
        {kVstModule, "magic           'VstP'"},
        // A name the format does not match is not looked into by it.
        {vstAsClap, "not a CLAP module (it exports no clap_entry)"},
        {clapAsLibrary, "no VST entry point"},
        {folder, "is a directory, not a plug-in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto r = runCli({"info", c.path});
        const bool error = c.path == vstAsClap || c.path == clapAsLibrary || c.path == folder;
        EXPECT_EQ(r.code, error ? 2 : 0) << r.err;
        EXPECT_TRUE(contains(error ? r.err : r.out, c.found)) << r.out << r.err;
    }
}

TEST(ClapVuhost, InfoShowsTheDescriptorPortsEditorAndParameters) {
    const auto r = runCli({"info", kClapModule});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string guiLine = std::string("gui             ") + kGuiApi + "\n";
    for (const std::string line :
         {"format          CLAP\n", "id              com.marrowdyne.rv47t\n", "name            RV47-T VU Meter\n",
          "vendor          Marrowdyne\n", "version         1.2.1\n",
          "features        analyzer audio-effect utility stereo\n",
          "input port 0    Stereo In, 2 channels, main, 64-bit, in place with port 0\n",
          "output port 0   Stereo Out, 2 channels, main, 64-bit, in place with port 0\n",
          "latency         0 frames\n", guiLine.c_str(), "parameters      4\n",
          "    0  Headroom  -18 dBFS\n", "    1  Mode      Left/Right\n", "    2  Hold      Off\n",
          "    3  Xtnd      Small\n"})
        EXPECT_TRUE(contains(r.out, line)) << "missing: " << line << "in:\n" << r.out;
    EXPECT_TRUE(contains(infoLine(r.out, "extensions"), "clap.params clap.state clap.gui")) << r.out;

    // The host's scale factor reaches the editor as the VST 2.4 module's does.
    for (const char* factor : {"1", "2"}) {
        SCOPED_TRACE(factor);
        const auto clap = runCli({"info", kClapModule, "--scale", factor});
        const auto vst = runCli({"info", kVstModule, "--scale", factor});
        ASSERT_EQ(clap.code, 0) << clap.err;
        EXPECT_EQ(infoLine(clap.out, "editor   "), infoLine(vst.out, "editor   "));
        EXPECT_EQ(infoLine(clap.out, "scale"), factor);
    }
}

TEST(ClapVuhost, ProcessPassesTheAudioBitForBitInBothPrecisions) {
    ScratchDir dir;
    const std::string signal = dir.file("signal.wav"), mono = dir.file("mono16.wav"), out = dir.file("out.wav");
    ASSERT_EQ(runCli({"testsignal", signal}).code, 0);
    vuhost::writeAudioFile(mono, vuhost::test::exactAudio(vuhost::SampleEncoding::Pcm16, 1, 10000));
    for (const std::string& in : {signal, mono}) {
        for (const char* block : {"37", "4096"}) {
            for (const char* precision : {"", "--double"}) {
                SCOPED_TRACE(in + " block " + block + " " + precision);
                std::vector<std::string> args = {"process", kClapModule, in, out, "--block", block,
                                                 "--set", "Mode=0", "--set", "Hold=1"};
                if (*precision) args.push_back(precision);
                const auto r = runCli(args);
                ASSERT_EQ(r.code, 0) << r.err;
                const auto compared = runCli({"compare", in, out});
                EXPECT_EQ(compared.out.rfind("identical: ", 0), 0u) << compared.out;
            }
        }
    }
}

TEST(ClapVuhost, TheStateIsTheVstChunkAndStepsTakeTheNearestPosition) {
    ScratchDir dir;
    const std::string labelled = dir.file("labelled.bin");
    vuhost::writeFileBytes(labelled, floatBytes({8.0f, 0.625f, 0.0f, 1.0f, 0.0f}, "Mix bus"));
    // Settings on the switches' positions: the same bytes from either module.
    const std::vector<std::vector<std::string>> same = {
        {},
        {"--set", "Headroom=1", "--set", "Xtnd=1"},
        {"--set", "Mode=0", "--set", "Hold=1"},
        {"--in", labelled},
        {"--in", labelled, "--set", "Mode=1", "--set", "Hold=0"},
    };
    for (const auto& settings : same) {
        SCOPED_TRACE(settings.empty() ? "defaults" : settings.back());
        std::vector<std::vector<uint8_t>> states;
        for (const std::string& module : {kClapModule, kVstModule}) {
            std::vector<std::string> args = {"chunk", module, "--out", dir.file("state.bin")};
            args.insert(args.end(), settings.begin(), settings.end());
            const auto r = runCli(args);
            ASSERT_EQ(r.code, 0) << r.err;
            states.push_back(vuhost::readFileBytes(dir.file("state.bin")));
        }
        EXPECT_EQ(states[0], states[1]);
    }
    // Between positions, a CLAP parameter with steps takes the nearest one (halves go up); the
    // position a switch is in keeps its stored value (the default Headroom is -18 dBFS).
    struct Step {
        const char* setting;
        std::vector<uint8_t> state;
    };
    const Step steps[] = {
        {"Headroom=0.2", floatBytes({1.0f / 3.0f, 0.5f, 0.0f, 0.0f})},
        {"Headroom=0.9", floatBytes({1.0f, 0.5f, 0.0f, 0.0f})},
        {"Headroom=0.5", floatBytes({0.625f, 0.5f, 0.0f, 0.0f})},
        {"Mode=0.3", floatBytes({0.625f, 0.5f, 0.0f, 0.0f})},
        {"Mode=0.2", floatBytes({0.625f, 0.0f, 0.0f, 0.0f})},
        {"Hold=0.5", floatBytes({0.625f, 0.5f, 1.0f, 0.0f})},
        {"Xtnd=0.49", floatBytes({0.625f, 0.5f, 0.0f, 0.0f})},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.setting);
        const auto r = runCli({"chunk", kClapModule, "--set", step.setting, "--out", dir.file("step.bin")});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(vuhost::readFileBytes(dir.file("step.bin")), step.state);
    }
}

// The same frames as the VST 2.4 editor's for the same programme and state. Natively the whole
// programme on the virtual clock: needles, hold needle, LEDs and their times. On the real clock
// the hold needle's second and the LEDs' 300 ms end between two frames or on one, as the machine
// has it; there the programme stops before its sample above full scale and the hold needle is off,
// so that every picture follows from the audio alone.
TEST(ClapVuhost, RenderDrawsTheFramesOfTheVstEditorForTheSameProgrammeAndState) {
    ScratchDir dir;
    const std::string programme = dir.file("programme.wav");
    vuhost::writeAudioFile(programme, vuhost::TestSignal::programme(48000));
#if defined(_WIN32)
    const std::vector<std::string> options = {"--seconds", "1.9", "--set", "Hold=0"};
    const int frames = 20;
#else
    const std::vector<std::string> options = {"--set", "Hold=1"};
    const int frames = 41;
#endif
    std::vector<std::string> outputs;
    for (const std::string& module : {kClapModule, kVstModule}) {
        const std::string out = dir.file(module == kClapModule ? "clap" : "vst");
        std::vector<std::string> args = {"render", module, programme, "--out", out, "--fps", "10",
                                         "--size", "large", "--label", "Mix bus", "--log"};
        args.insert(args.end(), options.begin(), options.end());
        const auto r = runCli(args);
        ASSERT_EQ(r.code, 0) << r.err;
        // Opened small, the editor asks the host's window for its large size.
        EXPECT_TRUE(contains(r.out, "host: size window 340 x 400\n")) << r.out;
        EXPECT_TRUE(contains(r.out, "rendered " + std::to_string(frames) + " frames of 340 x 400")) << r.out;
        outputs.push_back(out);
    }
    for (int frame = 0; frame < frames; ++frame) {
        const vuhost::Image clap = vuhost::readPng(framePath(outputs[0], frame));
        EXPECT_EQ(difference(clap, vuhost::readPng(framePath(outputs[1], frame))), "") << "frame " << frame;
    }
    // The needles moved.
    EXPECT_NE(difference(vuhost::readPng(framePath(outputs[0], 0)), vuhost::readPng(framePath(outputs[0], 12))), "");
}
