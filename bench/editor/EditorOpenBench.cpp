// The editor as a user meets it, on the headless backend: opening to the first complete frame
// (open, the first idle and the paint of the whole window), small and large, as the first opening
// of the process (nothing decoded yet) and as a reopening; a size switch; and the memory an open
// editor adds and a closed instance holds, counted by this program's operator new and by the
// decoded images' own count. The baseline of the same run is decoding the nine images of the
// small size, which every opening did before the skin was shared.
#include "TestHost.h"

#include "platform/Resources.h"
#include "platform/headless/Headless.h"
#include "toolkit/CFrame.h"
#include "toolkit/ImageCache.h"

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

struct Host {
    Host() : window(headless::createWindow(nullptr, 0, 0, 340, 400)) {}
    ~Host() { headless::destroyWindow(window); }
    platform::Window window;
};

void setSize(Instance& plugin, bool large) {
    plugin.record->setParameter(plugin.record, 3, large ? 1.0f : 0.0f);
}

// Open to the first complete frame: the opening, the host's first idle and the window's paint.
void openToFirstFrame(Instance& plugin, Host& host) {
    plugin.dispatch(effEditOpen, 0, 0, host.window);
    plugin.dispatch(effEditIdle);
    headless::processPaint(host.window);
}

bool showsTheFace(Instance& plugin) {
    // The background's panel colour at a point no control covers.
    toolkit::CFrame* frame = plugin.gui().getFrame();
    auto* window = frame ? static_cast<platform::Window>(frame->getSystemWindow()) : nullptr;
    return window && (headless::windowPixel(window, 6, 40) & 0xFFFFFF) != 0;
}

void FirstOpening(benchmark::State& state, bool large) {
    Host host;
    for (auto _ : state) {
        auto plugin = std::make_unique<Instance>();
        setSize(*plugin, large);
        if (DecodedImage::liveCount() != 0) {
            state.SkipWithError("images already decoded");
            break;
        }
        const auto start = Clock::now();
        openToFirstFrame(*plugin, host);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!showsTheFace(*plugin)) state.SkipWithError("nothing drawn");
        plugin.reset(); // closes the editor and, as the last one, frees the decoded images
    }
}

void Reopening(benchmark::State& state, bool large) {
    Host host;
    Instance plugin;
    setSize(plugin, large);
    openToFirstFrame(plugin, host);
    plugin.closeEditor();
    for (auto _ : state) {
        const auto start = Clock::now();
        openToFirstFrame(plugin, host);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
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
    for (auto _ : state) {
        large = !large;
        const auto start = Clock::now();
        setSize(plugin, large);
        plugin.dispatch(effEditIdle);
        headless::processPaint(host.window);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    plugin.closeEditor();
}

// The baseline: decoding the nine images of the small size once, as every opening used to.
void DecodeNineSmallImages(benchmark::State& state) {
    const int ids[] = {101, 102, 103, 104, 105, 106, 107, 108, 109};
    for (auto _ : state) {
        for (int id : ids) {
            const platform::ResourceBytes bytes = platform::findPngResource(id);
            auto image = DecodedImage::decode(bytes.data, bytes.size);
            benchmark::DoNotOptimize(image.get());
        }
    }
}

BENCHMARK_CAPTURE(FirstOpening, small, false)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstOpening, large, true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reopening, small, false)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reopening, large, true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SizeSwitch)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeNineSmallImages)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration in milliseconds, for the ratios printed at the end.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.iterations > 0 && !run.error_occurred)
                ms[run.benchmark_name()] = run.GetAdjustedRealTime(); // in the run's unit: ms
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ms;
};

struct Memory {
    long long heap;
    long long decoded;
    static Memory now() { return {heapBytes.load(), (long long)DecodedImage::liveBytes()}; }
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
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    auto& ms = collector.ms;
    auto get = [&](const char* name) {
        auto found = ms.find(name);
        return found == ms.end() ? 0.0 : found->second;
    };
    const double decode = get("DecodeNineSmallImages");
    std::printf("\nEditor to first complete frame (target: first opening < 50 ms, reopening < 5 ms)\n");
    std::printf("  %-24s %9s %9s %22s\n", "", "ms", "target", "ratio to decoding nine");
    const struct {
        const char* name;
        double target;
    } rows[] = {{"FirstOpening/small", 50}, {"FirstOpening/large", 50}, {"Reopening/small", 5},
                {"Reopening/large", 5},     {"SizeSwitch", 5}};
    for (const auto& row : rows) {
        const double t = get(row.name);
        if (t <= 0) continue;
        std::printf("  %-24s %9.3f %9.0f %22.3f %s\n", row.name, t, row.target,
                    decode > 0 ? t / decode : 0.0, t < row.target ? "" : "  ABOVE TARGET");
    }
    for (const char* size : {"small", "large"}) {
        const double first = get((std::string("FirstOpening/") + size).c_str());
        const double again = get((std::string("Reopening/") + size).c_str());
        if (first > 0 && again > 0)
            std::printf("  reopening / first opening, %s: %.4f\n", size, again / first);
    }
    measureMemory();
    return 0;
}
