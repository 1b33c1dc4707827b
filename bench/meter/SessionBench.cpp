// A session as a musician builds one: 32 instances, each processing 512-frame blocks at 48 kHz,
// 8 of them with open editors that the host idles 30 times a second (off screen, on the headless
// display). One iteration plays four seconds of audio: 375 blocks per instance and 120 idle calls
// per open editor, spread evenly over the blocks, all on one thread; its CPU time divided by the
// audio time is the share of one core the session takes. The program also runs the same
// session without the idle calls, and ends with both shares and the idle calls' part.
#include "CpuTimes.h"
#include "effect/OrvaneVUMeter.h"
#include "plugin/vst2/EntryPoint.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

namespace {

constexpr int kInstances = 32;
constexpr int kOpenEditors = 8;
constexpr int kBlock = 512;
constexpr int kSampleRate = 48000;
constexpr int kIdleRate = 30;
constexpr int kSeconds = 4;
constexpr int kBlocks = kSeconds * kSampleRate / kBlock; // 375: four seconds exactly

VstIntPtr VSTCALLBACK benchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

AudioEffect* makeVuMeter(audioMasterCallback host) { return new (std::nothrow) OrvaneVUMeter(host); }

class Session {
public:
    Session() {
        static int parent;
        for (int i = 0; i < kInstances; ++i) {
            AEffect* effect = vst2::createEffectRecord(benchHost, makeVuMeter);
            effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, float(kSampleRate));
            effect->dispatcher(effect, effSetBlockSize, 0, kBlock, nullptr, 0.0f);
            if (i < kOpenEditors) {
                effect->dispatcher(effect, effEditOpen, 0, 0, &parent, 0.0f);
            }
            effects.push_back(effect);
            // Each track its own signal, as long as the session.
            std::vector<float> left(kBlock * kBlocks), right(kBlock * kBlocks);
            for (std::size_t n = 0; n < left.size(); ++n) {
                left[n] = float(0.5 * std::sin(double(n) * (0.01 + 0.001 * i)));
                right[n] = float(0.4 * std::sin(double(n) * (0.013 + 0.001 * i)));
            }
            inputs.push_back(std::move(left));
            inputs.push_back(std::move(right));
        }
        outL.resize(kBlock);
        outR.resize(kBlock);
    }
    ~Session() {
        for (int i = 0; i < kInstances; ++i) {
            if (i < kOpenEditors) {
                effects[i]->dispatcher(effects[i], effEditClose, 0, 0, nullptr, 0.0f);
            }
            effects[i]->dispatcher(effects[i], effClose, 0, 0, nullptr, 0.0f);
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Four seconds of the session.
    void play(bool idleEditors) {
        long idlesDone = 0;
        for (int block = 0; block < kBlocks; ++block) {
            for (int i = 0; i < kInstances; ++i) {
                float* in[2] = {inputs[2 * i].data() + block * kBlock,
                                inputs[2 * i + 1].data() + block * kBlock};
                float* out[2] = {outL.data(), outR.data()};
                effects[i]->processReplacing(effects[i], in, out, kBlock);
            }
            // The idle calls due by the end of this block.
            const long idlesDue = long(block + 1) * kBlock * kIdleRate / kSampleRate;
            for (; idleEditors && idlesDone < idlesDue; ++idlesDone) {
                for (int i = 0; i < kOpenEditors; ++i) {
                    effects[i]->dispatcher(effects[i], effEditIdle, 0, 0, nullptr, 0.0f);
                }
            }
        }
        benchmark::DoNotOptimize(outL.data());
    }

private:
    std::vector<AEffect*> effects;
    std::vector<std::vector<float>> inputs;
    std::vector<float> outL, outR;
};

void session(benchmark::State& state) {
    Session s;
    const bool idleEditors = state.range(0) != 0;
    for (auto _ : state) {
        s.play(idleEditors);
    }
    state.SetItemsProcessed(state.iterations() * kSeconds * kSampleRate);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("session/idle", session)->Arg(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("session/no-idle", session)
        ->Arg(0)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    bench::CpuTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    // Milliseconds of CPU per four seconds of audio, as percent of one core.
    const double full = times["session/idle/1"] / (kSeconds * 1000.0) * 100.0;
    const double audio = times["session/no-idle/0"] / (kSeconds * 1000.0) * 100.0;
    if (full > 0.0 && audio > 0.0) {
        std::printf("\n%d instances, %d-frame blocks at %d Hz, %d open editors idled at %d Hz\n",
                    kInstances, kBlock, kSampleRate, kOpenEditors, kIdleRate);
        std::printf("session CPU per second of audio: %.2f %% of one core\n", full);
        std::printf("  without the idle calls:        %.2f %%\n", audio);
        std::printf("  idle calls' share of the whole: %.2f\n", (full - audio) / full);
    }
    benchmark::Shutdown();
    return 0;
}
