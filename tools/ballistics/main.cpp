// ballistics: the meter's step response at the common sample rates and block sizes, against the
// VU standard's marks, as a table (stdout, and CSV) and as curves (PNG).
//   ballistics [--csv FILE] [--png FILE]
// Exit code 0 when every figure is inside the standard, 1 when one is not, 2 on a usage error.
#include "Plot.h"
#include "StepResponse.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Every rate is measured with every block size: 20 measurements, where block size 1 feeds frame by
// frame.
constexpr double kRates[] = {44100.0, 48000.0, 88200.0, 96000.0, 192000.0};
// At 44.1 kHz the 88200 frames split into 2383 blocks of 37 and a last block of 29, so the shorter
// last block gets exercised.
constexpr std::size_t kBlockSizes[] = {1, 37, 512, 4096};

// 99 % of the final reading at 300 ms (to within one sample period), overshoot 1 to 1.5 %.
bool insideStandard(const ballistics::StepResponse& r) {
    // At 48 kHz the target is 14400 frames, so 14399 to 14401 pass; framesTo99 > 0 rejects the -1
    // of a response that never reached 99 %.
    const double target = 0.3 * r.sampleRate;
    return r.framesTo99 > 0 && std::fabs(double(r.framesTo99) - target) <= 1.0 &&
           r.overshoot >= 0.01 && r.overshoot <= 0.015 && r.blocksMatchReference;
}

// Overshoot is compared exactly, so block sizes share a table line only when their figures are
// bitwise identical; the sample rate is left out because rows are compared within one rate.
bool sameFigures(const ballistics::StepResponse& a, const ballistics::StepResponse& b) {
    return a.framesTo99 == b.framesTo99 && a.overshoot == b.overshoot &&
           a.framesToPeak == b.framesToPeak && a.blocksMatchReference == b.blocksMatchReference;
}

std::string format(const char* pattern, double value) {
    char text[64];
    // Output longer than 63 characters is cut off.
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

int usage(const std::string& problem) {
    std::cerr << "ballistics: " << problem << " (usage: ballistics [--csv FILE] [--png FILE])\n";
    // Returns the usage-error exit code so main can return it directly.
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string csvPath;
    std::string pngPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Each flag takes the next argument; a flag given last, or any other word, is a usage
        // error, and a repeated flag keeps its last value.
        if ((arg == "--csv" || arg == "--png") && i + 1 < argc) {
            (arg == "--csv" ? csvPath : pngPath) = argv[++i];
        } else {
            return usage("unknown argument '" + arg + "'");
        }
    }

    // Indexed as [rate][block size] in the order of kRates and kBlockSizes; all 20 are measured
    // even after one fails.
    std::vector<std::vector<ballistics::StepResponse>> byRate;
    bool allInside = true;
    for (double rate : kRates) {
        std::vector<ballistics::StepResponse> row;
        for (std::size_t block : kBlockSizes) {
            row.push_back(ballistics::measureStepResponse(rate, block));
            allInside = allInside && insideStandard(row.back());
        }
        byRate.push_back(std::move(row));
    }

    // The header is written before the CSV file is opened, so a CSV failure leaves only this
    // header on stdout.
    std::cout << "| sample rate | block sizes | frames to 99 % | time to 99 % | overshoot | peak at |"
                 " inside the standard |\n"
                 "|---|---|---|---|---|---|---|\n";
    std::ofstream csv;
    if (!csvPath.empty()) {
        csv.open(csvPath);
        if (!csv) {
            std::cerr << "ballistics: cannot write " << csvPath << "\n";
            return 2;
        }
        csv << "sample_rate_hz,block_size,frames_to_99,ms_to_99,overshoot_percent,peak_ms,"
               "blocks_match_reference,inside_standard\n";
    }
    for (const auto& row : byRate) {
        // Block sizes that give the same figures share a line.
        std::vector<bool> printed(row.size(), false);
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (printed[i]) {
                continue;
            }
            std::string blocks;
            // Row i stands for every later, not yet printed block size with the same figures; if
            // 1, 512 and 4096 agree but 37 does not, the lines read "1, 512, 4096" and "37".
            for (std::size_t k = i; k < row.size(); ++k) {
                if (!printed[k] && sameFigures(row[i], row[k])) {
                    printed[k] = true;
                    blocks += (blocks.empty() ? "" : ", ") + std::to_string(row[k].blockSize);
                }
            }
            const auto& r = row[i];
            std::cout << "| " << format("%.1f kHz", r.sampleRate / 1000.0) << " | " << blocks
                      << " | " << r.framesTo99 << " | " << format("%.3f ms", 1000.0 * r.secondsTo99())
                      << " | " << format("%.3f %%", 100.0 * r.overshoot) << " | "
                      << format("%.1f ms", 1000.0 * r.secondsToPeak()) << " | "
                      << (insideStandard(r) ? "yes" : "NO") << " |\n";
        }
        // The CSV gets one line per block size, without the table's grouping.
        for (const auto& r : row) {
            if (csv.is_open()) {
                csv << format("%.0f", r.sampleRate) << "," << r.blockSize << "," << r.framesTo99
                    << "," << format("%.6f", 1000.0 * r.secondsTo99()) << ","
                    << format("%.6f", 100.0 * r.overshoot) << ","
                    << format("%.6f", 1000.0 * r.secondsToPeak()) << ","
                    << (r.blocksMatchReference ? "yes" : "no") << ","
                    << (insideStandard(r) ? "yes" : "no") << "\n";
            }
        }
    }
    // Checking the flush reports a write error from any of the rows as exit code 2.
    if (csv.is_open() && !csv.flush()) {
        std::cerr << "ballistics: cannot write " << csvPath << "\n";
        return 2;
    }

    if (!pngPath.empty()) {
        std::vector<ballistics::StepResponse> curves;
        for (const auto& row : byRate) {
            // front() is block size 1, the frame-by-frame feed, so the PNG gets one curve per
            // sample rate.
            curves.push_back(row.front());
        }
        if (!ballistics::plotStepResponses(curves, pngPath)) {
            std::cerr << "ballistics: cannot write " << pngPath << "\n";
            return 2;
        }
    }
    // Exit code 1 when any of the 20 measurements is outside the standard, even though every file
    // was written.
    return allInside ? 0 : 1;
}
