// What a stereo sample frame costs through the CLAP module beside the VST 2.4 module of the same
// build, in one run: both loaded as hosts load them (RV47T.clap through clap_entry, RV47T.so
// through its entry point) and called through their records' process entries with what a host
// keeps from block to block, in single and double precision, with the editor open (meters fed;
// on the headless display this program offers) and closed, at four block sizes; and the CLAP
// path once more with a parameter event in every block. The program ends with a table of the
// figures and the CLAP / VST 2.4 ratios.
#include "../meter/CpuTimes.h"
#include "../meter/StereoBlock.h"

#include "EditorWindow.h"
#include "Plugin.h"
#include "VstHost.h"
#include "clap/ClapInstance.h"
#include "clap/ClapLibrary.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr int kBlockSizes[] = {32, 64, 512, 4096};
constexpr double kRate = 48000.0;

// The block with its channel arrays, as hosts hand them over.
template <typename Sample> struct Block : bench::StereoBlock<Sample> {
    using bench::StereoBlock<Sample>::StereoBlock;
    Sample* in[2] = {nullptr, nullptr};
    Sample* out[2] = {nullptr, nullptr};
    Sample** inputs() { return in[0] = this->left.data(), in[1] = this->right.data(), in; }
    Sample** outputs() { return out[0] = this->outL.data(), out[1] = this->outR.data(), out; }
};

template <typename Sample> void vstPath(benchmark::State& state, bool editorOpen) {
    const int frames = static_cast<int>(state.range(0));
    vuhost::VstHost host;
    auto plugin = vuhost::Plugin::load(RV47T_PLUGIN);
    plugin->open();
    plugin->setSampleRate(static_cast<float>(kRate));
    plugin->setBlockSize(frames);
    auto window = vuhost::EditorWindow::create(340, 400);
    if (editorOpen) plugin->dispatch(effEditOpen, 0, 0, window->handle());
    plugin->setMains(true);
    Block<Sample> b(frames);
    // The record's entry, as a host calls it for every block.
    AEffect* effect = plugin->effect();
    Sample** in = b.inputs();
    Sample** out = b.outputs();
    for (auto _ : state) {
        if constexpr (std::is_same_v<Sample, float>)
            effect->processReplacing(effect, in, out, frames);
        else
            effect->processDoubleReplacing(effect, in, out, frames);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
    plugin->setMains(false);
    if (editorOpen) plugin->dispatch(effEditClose);
}

template <typename Sample> void clapPath(benchmark::State& state, bool editorOpen, bool withEvent) {
    const int frames = static_cast<int>(state.range(0));
    static std::unique_ptr<vuhost::ClapLibrary> library = vuhost::ClapLibrary::load(RV47T_CLAP);
    auto window = vuhost::EditorWindow::create(340, 400);
    auto instance = vuhost::ClapInstance::create(*library, "com.marrowdyne.rv47t");
    if (editorOpen) {
        clap_window parent{};
        parent.api = vuhost::ClapInstance::windowApi();
        parent.x11 = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window->handle()));
        instance->openEditor(parent);
    }
    instance->activate(kRate, 1, static_cast<uint32_t>(frames));
    instance->startProcessing();
    Block<Sample> b(frames);
    vuhost::InputEvents events;
    if (withEvent) events.addValue(1, static_cast<uint32_t>(frames / 2), 1.0); // Mode, mid-block
    vuhost::OutputEvents out;
    // The records a host keeps from block to block, and the plug-in's entry called with them.
    clap_audio_buffer input{}, output{};
    input.channel_count = output.channel_count = 2;
    if constexpr (std::is_same_v<Sample, float>) {
        input.data32 = b.inputs();
        output.data32 = b.outputs();
    } else {
        input.data64 = b.inputs();
        output.data64 = b.outputs();
    }
    clap_process block{
        0,         static_cast<uint32_t>(frames), nullptr, &input, &output, 1, 1, events.list(),
        out.list()};
    const clap_plugin& plugin = instance->plugin();
    vuhost::ClapHost::AudioThread audio(instance->host());
    for (auto _ : state) {
        plugin.process(&plugin, &block);
        block.steady_time += frames;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
}

template <typename Sample> void registerPrecision() {
    const std::string p = bench::precisionName<Sample>();
    for (int frames : kBlockSizes) {
        for (bool open : {true, false}) {
            const std::string editor = open ? "open/" : "closed/";
            benchmark::RegisterBenchmark(("vst/" + editor + p).c_str(), [open](
                                                                            benchmark::State& s) {
                vstPath<Sample>(s, open);
            })->Arg(frames);
            benchmark::RegisterBenchmark(("clap/" + editor + p).c_str(), [open](
                                                                             benchmark::State& s) {
                clapPath<Sample>(s, open, false);
            })->Arg(frames);
        }
        benchmark::RegisterBenchmark(("clap-event/open/" + p).c_str(), [](benchmark::State& s) {
            clapPath<Sample>(s, true, true);
        })->Arg(frames);
    }
}

void printTable(const bench::CpuTimes& times) {
    std::printf("\nCPU ns per stereo frame (the fastest repetition)\n");
    std::printf("%-11s %6s %8s %8s %8s %8s %8s %10s %10s %12s\n", "", "block", "vst open",
                "clap open", "event", "vst closed", "clap clsd", "open c/v", "closed c/v",
                "event/open");
    for (const std::string precision : {"float", "double"}) {
        for (int frames : kBlockSizes) {
            const std::string arg = "/" + precision + "/" + std::to_string(frames);
            const double vstOpen = times["vst/open" + arg] / frames;
            const double clapOpen = times["clap/open" + arg] / frames;
            const double event = times["clap-event/open" + arg] / frames;
            const double vstClosed = times["vst/closed" + arg] / frames;
            const double clapClosed = times["clap/closed" + arg] / frames;
            if (vstOpen <= 0 || clapOpen <= 0 || event <= 0 || vstClosed <= 0 || clapClosed <= 0)
                continue; // filtered out
            std::printf("path %-6s %6d %8.3f %8.3f %8.3f %8.3f %8.3f %10.2f %10.2f %12.2f\n",
                        precision.c_str(), frames, vstOpen, clapOpen, event, vstClosed, clapClosed,
                        clapOpen / vstOpen, clapClosed / vstClosed, event / clapOpen);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    registerPrecision<float>();
    registerPrecision<double>();
    return bench::runBenchmarks(argc, argv, printTable);
}
