// Cost per stereo sample frame of the audio path, in single and double precision, with the
// editor open (level feed into both meters and LEDs) and closed (copy only), at four block sizes;
// beside, in the same run, the two baselines the path cannot beat: a plain copy loop of the same
// block, and the two meters' filter recurrence alone (both channels side by side, the filter's
// arithmetic and nothing else). The program ends with a table of the figures and their ratios,
// whose "path" lines scripts/bench reads.
#include "CpuTimes.h"
#include "effect/OrvaneVUMeter.h"
#include "plugin/vst2/EntryPoint.h"
#include "meter/StereoBallistics.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr int kBlockSizes[] = {32, 64, 512, 4096};

VstIntPtr VSTCALLBACK benchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

AudioEffect* makeVuMeter(audioMasterCallback host) { return new (std::nothrow) OrvaneVUMeter(host); }

template <typename Sample>
const char* precisionName() {
    return std::is_same_v<Sample, float> ? "float" : "double";
}

template <typename Sample>
struct Block {
    explicit Block(int frames) : left(frames), right(frames), outL(frames), outR(frames) {
        for (int i = 0; i < frames; ++i) {
            left[i] = static_cast<Sample>(0.8 * std::sin(i * 0.05));
            right[i] = static_cast<Sample>(0.5 * std::cos(i * 0.031));
        }
    }
    std::vector<Sample> left, right, outL, outR;
};

// The copy the closed path makes: both samples of a frame read, then both written.
template <typename Sample>
void copyLoop(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    Block<Sample> b(frames);
    Sample* in[2] = {b.left.data(), b.right.data()};
    Sample* out[2] = {b.outL.data(), b.outR.data()};
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        benchmark::DoNotOptimize(out);
        for (int n = 0; n < frames; ++n) {
            const Sample l = in[0][n];
            const Sample r = in[1][n];
            out[0][n] = l;
            out[1][n] = r;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
}

// Two filters stepped side by side over levels already computed: per frame and channel the
// filter's expression in its order, so each chain carries a multiplication and two
// subtractions from one output to the next.
void recurrenceLoop(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    const meter::FilterCoefficients c = meter::filterCoefficients(44100.0);
    Block<double> b(frames);
    for (int i = 0; i < frames; ++i) {
        b.left[i] = std::fabs(b.left[i]);
        b.right[i] = std::fabs(b.right[i]);
    }
    struct Chain {
        double x0 = 0, x1 = 0, x2 = 0, y0 = 0, y1 = 0, y2 = 0;
    };
    Chain left, right;
    for (auto _ : state) {
        Chain l = left;
        Chain r = right;
        const double* inL = b.left.data();
        const double* inR = b.right.data();
        benchmark::DoNotOptimize(inL);
        benchmark::DoNotOptimize(inR);
        for (int n = 0; n < frames; ++n) {
            l.x2 = l.x1;
            l.x1 = l.x0;
            l.x0 = inL[n];
            l.y2 = l.y1;
            l.y1 = l.y0;
            l.y0 = (((c.b1 * l.x1 + c.b0 * l.x0) + c.b2 * l.x2) - c.a1 * l.y1) - c.a2 * l.y2;
            r.x2 = r.x1;
            r.x1 = r.x0;
            r.x0 = inR[n];
            r.y2 = r.y1;
            r.y1 = r.y0;
            r.y0 = (((c.b1 * r.x1 + c.b0 * r.x0) + c.b2 * r.x2) - c.a1 * r.y1) - c.a2 * r.y2;
        }
        left = l;
        right = r;
        benchmark::DoNotOptimize(left);
        benchmark::DoNotOptimize(right);
    }
    state.SetItemsProcessed(state.iterations() * frames);
}

// The plug-in through its entry point, as a host drives it.
template <typename Sample>
void processPath(benchmark::State& state, bool editorOpen) {
    const int frames = static_cast<int>(state.range(0));
    AEffect* effect = vst2::createEffectRecord(benchHost, makeVuMeter);
    static int parent;
    if (editorOpen) {
        effect->dispatcher(effect, effEditOpen, 0, 0, &parent, 0.0f);
    }
    Block<Sample> b(frames);
    Sample* in[2] = {b.left.data(), b.right.data()};
    Sample* out[2] = {b.outL.data(), b.outR.data()};
    for (auto _ : state) {
        if constexpr (std::is_same_v<Sample, float>) {
            effect->processReplacing(effect, in, out, frames);
        } else {
            effect->processDoubleReplacing(effect, in, out, frames);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
    if (editorOpen) {
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

template <typename Sample>
void registerPrecision() {
    const std::string precision = precisionName<Sample>();
    for (int frames : kBlockSizes) {
        benchmark::RegisterBenchmark(("copy/" + precision).c_str(), copyLoop<Sample>)->Arg(frames);
        benchmark::RegisterBenchmark(("closed/" + precision).c_str(),
                                     [](benchmark::State& s) { processPath<Sample>(s, false); })
            ->Arg(frames);
        benchmark::RegisterBenchmark(("open/" + precision).c_str(),
                                     [](benchmark::State& s) { processPath<Sample>(s, true); })
            ->Arg(frames);
    }
}

void printTable(const bench::CpuTimes& times) {
    std::printf("\nCPU ns per stereo frame (the fastest repetition)\n");
    std::printf("%-6s %6s %8s %8s %8s %8s %14s %12s\n", "", "block", "copy", "recur", "closed",
                "open", "open/recur", "closed/copy");
    for (const char* precision : {"float", "double"}) {
        for (int frames : kBlockSizes) {
            const std::string arg = "/" + std::to_string(frames);
            const double copy = times["copy/" + std::string(precision) + arg] / frames;
            const double recurrence = times["recurrence" + arg] / frames;
            const double closed = times["closed/" + std::string(precision) + arg] / frames;
            const double open = times["open/" + std::string(precision) + arg] / frames;
            if (copy <= 0.0 || recurrence <= 0.0 || closed <= 0.0 || open <= 0.0) {
                continue; // filtered out
            }
            std::printf("path %-6s %6d %8.3f %8.3f %8.3f %8.3f %14.2f %12.2f\n", precision, frames,
                        copy, recurrence, closed, open, open / recurrence, closed / copy);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    for (int frames : kBlockSizes) {
        benchmark::RegisterBenchmark("recurrence", recurrenceLoop)->Arg(frames);
    }
    registerPrecision<float>();
    registerPrecision<double>();
    benchmark::Initialize(&argc, argv);
    bench::CpuTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    printTable(times);
    benchmark::Shutdown();
    return 0;
}
