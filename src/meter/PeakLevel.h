// The level input of a peak LED: the largest level fed since the LED last took it.
#pragma once

#include <atomic>
#include <cstddef>

namespace meter {

class PeakLevel {
public:
    // Audio thread: raises the peak to `level` when it is larger. NaN never enters.
    void feedLevel(double level) {
        double current = held.load(std::memory_order_relaxed);
        while (level > current &&
               !held.compare_exchange_weak(current, level, std::memory_order_relaxed)) {
        }
    }
    // Audio thread: feedLevel with the largest of `levels[0]` to `levels[count - 1]`, leaving
    // the same peak as feeding them one by one.
    void feedRun(const double* levels, std::size_t count) { feedLevel(runMaximum(levels, count)); }
    // The largest level that is a number; minus infinity when there is none.
    static double runMaximum(const double* levels, std::size_t count);
    // Drawing: answers the peak and puts 0 in its place, in one step, so that no level fed in
    // between is lost.
    double takePeak();
    double peak() const { return held.load(std::memory_order_relaxed); }

private:
    std::atomic<double> held{0.0};
    static_assert(std::atomic<double>::is_always_lock_free);
};

} // namespace meter
