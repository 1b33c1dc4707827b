/*
 * Splits the child's output into lines: readLine returns whole lines from buffer_, calls receive
 * for more until a newline, the end of output or the deadline, drops a trailing carriage return,
 * and returns a last unterminated line at the end.
 */
#include "ChildProcess.h"

#include <utility>

namespace vuhost {

bool ChildProcess::readLine(std::string& line, Clock::time_point deadline) {
    for (;;) {
        const auto newline = buffer_.find('\n');
        if (newline != std::string::npos) {
            line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        if (ended_) {
            if (buffer_.empty()) return false;
            line = std::exchange(buffer_, {});
            return true;
        }
        if (Clock::now() >= deadline) {
            timedOut_ = true;
            return false;
        }
        receive(deadline);
    }
}

} // namespace vuhost
