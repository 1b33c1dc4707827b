// The editor as a user meets it, on the headless backend: opening to the first complete frame
// (open, the first idle and the paint of the whole window), small and large, as the first opening
// of the process (nothing decoded yet) and as a reopening, at the editor's own scale and at 2 (the
// host states the factor before opening); a size switch; the idle redraw of a playing meter at 1
// and at 2; and the memory an open editor adds and a closed instance holds, counted by this
// program's operator new and by the images' own counts. The baseline of the same run is decoding
// the nine images of the small size, which every opening did before the skin was shared.
#include "TestHost.h"

#include "platform/Resources.h"
#include "HeadlessControl.h"
#include "toolkit/CFrame.h"
#include "toolkit/ImageCache.h"
#include "toolkit/NeedleImage.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <ctime>
#include <cmath>
#include <vector>

namespace {
// Every block carries its size in front, so that the bytes alive can be counted.
constexpr std::size_t kHeader = 16;
std::atomic<long long> heapBytes{0};

void* allocate(std::size_t size) noexcept {
    auto* block = static_cast<char*>(std::malloc(size + kHeader));
    if (!block) return nullptr;
    *reinterpret_cast<std::size_t*>(block) = size;
    heapBytes.fetch_add((long long)size, std::memory_order_relaxed);
    return block + kHeader;
}
void deallocate(void* p) noexcept {
    if (!p) return;
    // Through an integer, so that the compiler does not take the header for an access before
    // the start of the block it sees allocated.
    auto* block = reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(p) - kHeader);
    heapBytes.fetch_sub((long long)*reinterpret_cast<std::size_t*>(block), std::memory_order_relaxed);
    std::free(block);
}
} // namespace

void* operator new(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { deallocate(p); }
void operator delete(void* p, std::size_t) noexcept { deallocate(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { deallocate(p); }

using testhost::Instance;
using toolkit::DecodedImage;
namespace headless = platform::headless;

namespace {

using Clock = std::chrono::steady_clock;

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Times one timed section as wall time (the benchmark's manual time) and as this thread's CPU
// time, which other processes on a busy machine do not inflate.
class Section {
public:
    explicit Section(benchmark::State& s) : state(s) {}
    template <class F> void time(F&& section) {
        const double cpuStart = threadCpuSeconds();
        const auto start = Clock::now();
        section();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        cpu += threadCpuSeconds() - cpuStart;
        ++count;
    }
    ~Section() {
        if (count > 0) state.counters["cpu_ms"] = cpu * 1000.0 / double(count);
    }

private:
    benchmark::State& state;
    double cpu = 0;
    long count = 0;
};

struct Host {
    Host() : window(headless::createWindow(nullptr, 0, 0, 340, 400)) {}
    ~Host() { headless::destroyWindow(window); }
    platform::Window window;
};

void setSize(Instance& plugin, bool large) {
    plugin.record->setParameter(plugin.record, 3, large ? 1.0f : 0.0f);
}

// The factor as a host states it (effVendorSpecific 'PreS'/'AeCs'); 1 states none.
void setScale(Instance& plugin, double factor) {
    if (factor != 1.0) plugin.dispatch(effVendorSpecific, 0x50726553, 0x41654373, nullptr, float(factor));
}

// Open to the first complete frame: the opening, the host's first idle and the window's paint.
void openToFirstFrame(Instance& plugin, Host& host) {
    plugin.dispatch(effEditOpen, 0, 0, host.window);
    plugin.dispatch(effEditIdle);
    headless::processPaint(host.window);
}

bool showsTheFace(Instance& plugin) {
    // The background's panel colour at a point no control covers, in the window's device pixels.
    toolkit::CFrame* frame = plugin.gui().getFrame();
    auto* window = frame ? static_cast<platform::Window>(frame->getSystemWindow()) : nullptr;
    if (!window) return false;
    const scale::DeviceMap& map = frame->getDeviceMap();
    return (headless::windowPixel(window, map.toDevice(6), map.toDevice(40)) & 0xFFFFFF) != 0;
}

void FirstOpening(benchmark::State& state, bool large, double factor) {
    Host host;
    Section timed(state);
    for (auto _ : state) {
        auto plugin = std::make_unique<Instance>();
        setSize(*plugin, large);
        setScale(*plugin, factor);
        if (DecodedImage::liveCount() != 0) {
            state.SkipWithError("images already decoded");
            break;
        }
        timed.time([&] { openToFirstFrame(*plugin, host); });
        if (!showsTheFace(*plugin)) state.SkipWithError("nothing drawn");
        plugin.reset(); // closes the editor and, as the last one, frees the decoded images
    }
}

void Reopening(benchmark::State& state, bool large, double factor) {
    Host host;
    Instance plugin;
    setSize(plugin, large);
    setScale(plugin, factor);
    openToFirstFrame(plugin, host);
    plugin.closeEditor();
    Section timed(state);
    for (auto _ : state) {
        timed.time([&] { openToFirstFrame(plugin, host); });
        if (!showsTheFace(plugin)) state.SkipWithError("nothing drawn");
        plugin.closeEditor();
    }
}

// A click on the size button does this: Xtnd changes on the user-interface thread, the editor
// rebuilds; then the next idle and paint show the other size.
void SizeSwitch(benchmark::State& state) {
    Host host;
    Instance plugin;
    openToFirstFrame(plugin, host);
    bool large = false;
    for (int i = 0; i < 2; ++i) { // both sizes decoded before timing
        large = !large;
        setSize(plugin, large);
    }
    Section timed(state);
    for (auto _ : state) {
        large = !large;
        timed.time([&] {
            setSize(plugin, large);
            plugin.dispatch(effEditIdle);
            headless::processPaint(host.window);
        });
    }
    plugin.closeEditor();
}

// One idle of the open large editor while audio plays: the meters and LEDs redrawn (needles
// moving, Hold on) into the back buffer and copied to the window. The audio between idles is fed
// untimed.
void IdleRedraw(benchmark::State& state, double factor) {
    Host host;
    Instance plugin;
    setSize(plugin, true);
    setScale(plugin, factor);
    plugin.record->setParameter(plugin.record, 2, 1.0f);
    openToFirstFrame(plugin, host);
    std::vector<float> block(512);
    float* io[2] = {block.data(), block.data()};
    long n = 0;
    Section timed(state);
    for (auto _ : state) {
        // A tone whose loudness swings, so that the needles move over the whole scale.
        const float gain = 0.05f + 0.3f * float((n / 8) % 10) / 10.0f;
        for (std::size_t i = 0; i < block.size(); ++i, ++n)
            block[i] = gain * float(std::sin(double(n) * 0.07));
        plugin.process(io, io, 512);
        timed.time([&] { plugin.dispatch(effEditIdle); });
    }
    plugin.closeEditor();
}

// The baseline: decoding the nine images of the small size once, as every opening used to.
void DecodeNineSmallImages(benchmark::State& state) {
    const int ids[] = {101, 102, 103, 104, 105, 106, 107, 108, 109};
    Section timed(state);
    for (auto _ : state) {
        timed.time([&] {
            for (int id : ids) {
                const platform::ResourceBytes bytes = platform::findPngResource(id);
                auto image = DecodedImage::decode(bytes.data, bytes.size);
                benchmark::DoNotOptimize(image.get());
            }
        });
    }
}

BENCHMARK_CAPTURE(FirstOpening, small, false, 1.0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstOpening, large, true, 1.0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstOpening, small_at_2, false, 2.0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstOpening, large_at_2, true, 2.0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstOpening, large_at_2_4, true, 2.4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reopening, small, false, 1.0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reopening, large, true, 1.0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reopening, large_at_2, true, 2.0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(IdleRedraw, large, 1.0)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(IdleRedraw, large_at_2, 2.0)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(SizeSwitch)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeNineSmallImages)->UseManualTime()->Unit(benchmark::kMillisecond);

// Keeps each run's wall and CPU time per iteration in milliseconds (of repetitions, the median),
// for the summary at the end.
class Collector : public benchmark::ConsoleReporter {
public:
    struct Figures {
        double wall = 0, cpu = 0;
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.iterations == 0 || run.error_occurred) continue;
            // With repetitions: the median stands for the run (the spread's rows are no times).
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            std::string name = run.benchmark_name();
            if (const auto suffix = name.find("/manual_time"); suffix != std::string::npos)
                name.erase(suffix);
            const auto counter = run.counters.find("cpu_ms");
            figures[name] = {run.GetAdjustedRealTime(),
                             counter == run.counters.end() ? 0.0 : double(counter->second)};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Figures> figures;
};

struct Memory {
    long long heap;
    long long decoded; // decoded images and the needles' drawn frames
    static Memory now() {
        return {heapBytes.load(),
                (long long)(DecodedImage::liveBytes() + toolkit::NeedleImage::liveBytes())};
    }
    Memory operator-(const Memory& o) const { return {heap - o.heap, decoded - o.decoded}; }
};

void printMemory(const char* what, const Memory& m) {
    std::printf("  %-44s %9.1f KiB heap, of which %9.1f KiB decoded images\n", what,
                double(m.heap) / 1024.0, double(m.decoded) / 1024.0);
}

// What the editor adds and keeps, measured once, outside the timed runs.
void measureMemory() {
    Host host;
    std::printf("\nMemory (heap counted by operator new; decoded images are shared process-wide)\n");
    const Memory empty = Memory::now();
    auto first = std::make_unique<Instance>();
    const Memory instance = Memory::now();
    printMemory("an instance, editor never opened", instance - empty);
    for (bool large : {false, true}) {
        setSize(*first, large);
        const Memory before = Memory::now();
        openToFirstFrame(*first, host);
        printMemory(large ? "first open editor adds, large" : "first open editor adds, small",
                    Memory::now() - before);
        first->closeEditor();
    }
    printMemory("a closed instance holds (skin kept for reopening)", Memory::now() - empty);
    {
        const Memory beforeSecond = Memory::now();
        Instance second;
        for (bool large : {false, true}) {
            setSize(second, large);
            const Memory before = Memory::now();
            openToFirstFrame(second, host);
            printMemory(large ? "another instance's open editor adds, large"
                              : "another instance's open editor adds, small",
                        Memory::now() - before);
            second.closeEditor();
        }
        printMemory("another closed instance holds", Memory::now() - beforeSecond);
    }
    first.reset();
    printMemory("after the last instance is gone", Memory::now() - empty);
    for (double factor : {2.0, 3.0}) {
        Instance scaled;
        setSize(scaled, true);
        setScale(scaled, factor);
        scaled.record->setParameter(scaled.record, 2, 1.0f); // both needle strips
        const Memory before = Memory::now();
        openToFirstFrame(scaled, host);
        char what[64];
        std::snprintf(what, sizeof what, "an open large editor at %.0f holds (Hold on)", factor);
        printMemory(what, Memory::now() - before);
        scaled.closeEditor();
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    auto get = [&](const std::string& name) {
        const auto found = collector.figures.find(name);
        return found == collector.figures.end() ? Collector::Figures{} : found->second;
    };
    const Collector::Figures decode = get("DecodeNineSmallImages");
    std::printf("\nEditor to first complete frame (targets: first opening < 50 ms, reopening < 5 ms)"
                "\nwall: elapsed time; cpu: this thread's processor time (what a busy machine does not"
                "\ninflate); ratio: cpu against decoding the nine small images (%.2f ms cpu) in this run\n",
                decode.cpu);
    std::printf("  %-20s %9s %9s %7s %8s\n", "", "wall ms", "cpu ms", "target", "ratio");
    const struct {
        const char* name;
        double target;
    } rows[] = {{"FirstOpening/small", 50},      {"FirstOpening/large", 50},
                {"FirstOpening/small_at_2", 80}, {"FirstOpening/large_at_2", 80},
                {"FirstOpening/large_at_2_4", 80}, {"Reopening/small", 5},
                {"Reopening/large", 5},          {"Reopening/large_at_2", 5},
                {"SizeSwitch", 5}};
    for (const auto& row : rows) {
        const Collector::Figures f = get(row.name);
        if (f.wall <= 0) continue;
        std::printf("  %-20s %9.3f %9.3f %7.0f %8.3f%s\n", row.name, f.wall, f.cpu, row.target,
                    decode.cpu > 0 ? f.cpu / decode.cpu : 0.0,
                    f.cpu < row.target ? "" : "  above target");
    }
    for (const char* size : {"small", "large"}) {
        const Collector::Figures first = get(std::string("FirstOpening/") + size);
        const Collector::Figures again = get(std::string("Reopening/") + size);
        if (first.cpu > 0 && again.cpu > 0)
            std::printf("  reopening / first opening, %s: %.4f (cpu)\n", size, again.cpu / first.cpu);
    }
    const Collector::Figures idle1 = get("IdleRedraw/large"), idle2 = get("IdleRedraw/large_at_2");
    if (idle1.cpu > 0 && idle2.cpu > 0)
        std::printf("  idle redraw, large, playing: %.3f ms cpu at 1, %.3f ms at 2: ratio %.2f"
                    " (target at most 4.5)%s\n",
                    idle1.cpu, idle2.cpu, idle2.cpu / idle1.cpu,
                    idle2.cpu / idle1.cpu <= 4.5 ? "" : "  above target");
    measureMemory();
    return 0;
}
