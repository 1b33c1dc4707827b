// The audio group: every sample passes through unchanged at every rate and largest block in both
// precisions, subnormal samples included, and subnormal input costs little more than a signal.
#include "CheckSupport.h"
#include "CpuClock.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace vuhost::check {

namespace {

// 1 kHz to 768 kHz, with the 44.1 kHz of NTSC video's pull-down (44100 x 1000 / 1001) among them.
const double kRates[] = {1000.0,   8000.0,   22050.0,  44100.0 * 1000.0 / 1001.0, 44100.0,
                         48000.0,  88200.0,  96000.0,  176400.0, 192000.0,
                         384000.0, 705600.0, 768000.0};
const int kLargestBlocks[] = {1, 2, 31, 64, 512, 1000, 4096, 16384};
constexpr double kCostLimit = 5.0;
constexpr int kCostRepetitions = 5;
constexpr int kCostBlock = 512;

std::string nothingToCheck(Precision precision) {
    return "the plug-in does not process in " + precisionName(precision) + ": nothing to check";
}

template <typename Sample>
std::string passthroughEverywhere(Context& context, Precision precision) {
    auto plugin = context.load();
    if (!plugin->canProcess(precision)) return nothingToCheck(precision);
    const auto everyConfiguration = [&](EditorSession* editor) {
        for (double rate : kRates) {
            for (int largest : kLargestBlocks) {
                restart(*plugin, rate, largest, precision);
                Probe<Sample> probe(*plugin, largest);
                passRandomBlocks(*plugin, probe, context.random(), largest, std::max(3L * largest, 2048L),
                                 rateText(rate) + ", largest block " + std::to_string(largest) +
                                     (editor ? ", editor open" : ", editor closed"));
                if (editor) editor->idle();
            }
        }
    };
    everyConfiguration(nullptr);
    if (plugin->hasEditor()) {
        EditorSession editor(*plugin);
        everyConfiguration(&editor);
    }
    plugin->deactivate();
    return std::to_string(std::size(kRates)) + " rates from 1 to 768 kHz (" + rateText(kRates[3]) +
           " among them) x " + std::to_string(std::size(kLargestBlocks)) +
           " largest blocks from 1 to 16384, blocks of random sizes, editor closed" +
           (plugin->hasEditor() ? " and open" : "");
}

std::string passthroughAtEveryRate(Context& context) {
    return passthroughEverywhere<float>(context, Precision::Single);
}

std::string passthroughAtEveryRateDouble(Context& context) {
    return passthroughEverywhere<double>(context, Precision::Double);
}

template <typename Sample>
void subnormalsThrough(HostedPlugin& plugin, std::mt19937& random, const std::string& where) {
    restart(plugin, 48000.0, kCostBlock, sizeof(Sample) == 4 ? Precision::Single : Precision::Double);
    Probe<Sample> probe(plugin, kCostBlock);
    // A signal, then subnormal samples only: a filter's state decays towards them.
    for (int block = 0; block < 64; ++block) {
        probe.fill(block < 4 ? Signal::Music : Signal::Subnormal, random);
        const std::string changed = probe.passThrough(plugin, kCostBlock, block & 1);
        require(changed.empty(), where + ", " + precisionName(sizeof(Sample) == 4 ? Precision::Single : Precision::Double) + ": " + changed);
    }
}

std::string subnormalsPassUnchanged(Context& context) {
    auto plugin = context.load();
    const auto both = [&](const char* where) {
        if (plugin->canProcess(Precision::Single)) subnormalsThrough<float>(*plugin, context.random(), where);
        if (plugin->canProcess(Precision::Double)) subnormalsThrough<double>(*plugin, context.random(), where);
    };
    both("editor closed");
    if (plugin->hasEditor()) {
        EditorSession editor(*plugin);
        both("editor open");
    }
    plugin->deactivate();
    return std::string("64 blocks after a signal, in the precisions the plug-in offers, editor closed") +
           (plugin->hasEditor() ? " and open" : "");
}

// Processor time of subnormal input over that of a quiet normal signal: two instances, each fed
// only its own signal from rest (so that a filter fed subnormal input stays in that range, as it
// does behind a host's long decaying tail), the same number of blocks each, alternately; the
// fastest of several runs of each, every run long enough for the thread clock's step to be
// small beside it.
template <typename Sample>
double subnormalCost(Context& context, Precision precision, bool withEditor, double target) {
    auto normalPlugin = context.load(), subnormalPlugin = context.load();
    std::unique_ptr<EditorSession> normalEditor, subnormalEditor;
    if (withEditor) {
        normalEditor = std::make_unique<EditorSession>(*normalPlugin);
        subnormalEditor = std::make_unique<EditorSession>(*subnormalPlugin);
    }
    restart(*normalPlugin, 48000.0, kCostBlock, precision);
    restart(*subnormalPlugin, 48000.0, kCostBlock, precision);
    Probe<Sample> normal(*normalPlugin, kCostBlock), subnormal(*subnormalPlugin, kCostBlock);
    normal.fill(Signal::Quiet, context.random());
    subnormal.fill(Signal::Subnormal, context.random());
    // The time of `blocks` blocks; a run that has taken `budget` by then stops there, and its
    // time is counted for all blocks at the rate it went.
    const auto seconds = [&](HostedPlugin& plugin, Probe<Sample>& probe, long blocks, double budget) {
        const double start = threadCpuSeconds();
        for (long i = 0; i < blocks; ++i) {
            probe.processOnly(plugin, kCostBlock);
            const double spent = threadCpuSeconds() - start;
            if (spent > budget) return spent * static_cast<double>(blocks) / static_cast<double>(i + 1);
        }
        return threadCpuSeconds() - start;
    };
    const double unlimited = std::numeric_limits<double>::infinity();
    long blocks = 8;
    while (seconds(*normalPlugin, normal, blocks, unlimited) < target && blocks < (1L << 28)) blocks *= 2;
    double bestNormal = unlimited, bestSubnormal = unlimited;
    for (int run = 0; run < kCostRepetitions; ++run) {
        bestNormal = std::min(bestNormal, seconds(*normalPlugin, normal, blocks, unlimited));
        // Four times the limit is far enough to tell, however the next runs go.
        bestSubnormal = std::min(bestSubnormal, seconds(*subnormalPlugin, subnormal, blocks,
                                                        4.0 * kCostLimit * bestNormal));
        if (run >= 1 && bestSubnormal > 4.0 * kCostLimit * bestNormal) break;
    }
    normalPlugin->deactivate();
    subnormalPlugin->deactivate();
    return bestSubnormal / std::max(bestNormal, target / 100.0);
}

template <typename Sample>
std::string subnormalCostCheck(Context& context, Precision precision) {
    if (!context.load()->canProcess(precision)) return nothingToCheck(precision);
    const bool hasEditor = context.load()->hasEditor();
    const double target = std::clamp(10.0 * threadCpuStep(), 0.02, 0.1);
    const auto text = [](const char* editor, double ratio) {
        char line[96];
        std::snprintf(line, sizeof line, "editor %s %.2f x", editor, ratio);
        return std::string(line);
    };
    const double closed = subnormalCost<Sample>(context, precision, false, target);
    std::string found = text("closed", closed);
    double worst = closed;
    const char* worstWhere = "closed";
    if (hasEditor) {
        const double open = subnormalCost<Sample>(context, precision, true, target);
        found += ", " + text("open", open);
        if (open > worst) worst = open, worstWhere = "open";
    }
    char limit[160];
    std::snprintf(limit, sizeof limit, "with the editor %s subnormal input costs %.1f x the processor time of a normal signal (at most %.0f x)",
                  worstWhere, worst, kCostLimit);
    require(worst <= kCostLimit, std::string(limit) + "; " + found);
    return found;
}

std::string subnormalCostSingle(Context& context) { return subnormalCostCheck<float>(context, Precision::Single); }
std::string subnormalCostDouble(Context& context) { return subnormalCostCheck<double>(context, Precision::Double); }

} // namespace

Group audioGroup() {
    return {"audio",
            {{"passthrough in single precision at every rate and largest block", passthroughAtEveryRate},
             {"passthrough in double precision at every rate and largest block", passthroughAtEveryRateDouble},
             {"subnormal input passes unchanged", subnormalsPassUnchanged},
             {"subnormal input costs at most 5 x a normal signal, single precision", subnormalCostSingle},
             {"subnormal input costs at most 5 x a normal signal, double precision", subnormalCostDouble}}};
}

} // namespace vuhost::check
