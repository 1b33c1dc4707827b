#include "scale/XftDpi.h"

#include "scale/ScaleFactor.h"

#include <array>
#include <vector>

namespace scale {

namespace {

// How well an entry's name matches the resource Xft.dpi, to be compared as the resource manager
// compares entries: level by level from the left, a level the entry names beats one it matches
// with '?', which beats one it skips with a loose binding; then a tight binding ('.') beats a
// loose one ('*'). Zero when the entry does not match at all.
using Rank = std::array<int, 4>; // level 1 match, level 1 binding, level 2 match, level 2 binding

struct Component {
    bool loose; // preceded by '*'
    std::string_view name;
};

std::vector<Component> components(std::string_view name) {
    std::vector<Component> out;
    bool loose = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '.' || name[i] == '*') {
            if (i > start) {
                out.push_back({loose, name.substr(start, i - start)});
                loose = false;
            }
            if (i < name.size())
                loose = loose || name[i] == '*';
            start = i + 1;
        }
    }
    return out;
}

int matchOf(std::string_view component, std::string_view wanted) {
    if (component == wanted)
        return 2;
    return component == "?" ? 1 : 0;
}

std::optional<Rank> rankOf(std::string_view name) {
    const std::vector<Component> c = components(name);
    if (c.size() == 2) { // Xft.dpi, Xft*dpi, *Xft.dpi, ?.dpi ...
        const int first = matchOf(c[0].name, "Xft"), second = matchOf(c[1].name, "dpi");
        if (first == 0 || second == 0)
            return std::nullopt;
        return Rank{first + 1, c[0].loose ? 0 : 1, second, c[1].loose ? 0 : 1};
    }
    if (c.size() == 1 && c[0].loose) { // *dpi: the first level skipped
        const int second = matchOf(c[0].name, "dpi");
        if (second == 0)
            return std::nullopt;
        return Rank{0, 0, second, 0};
    }
    return std::nullopt;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::optional<double> xftDpi(std::string_view text) {
    std::optional<Rank> best;
    std::optional<double> dpi;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::size_t colon = line.find(':');
        if (line.empty() || line.front() == '!' || colon == std::string_view::npos)
            continue;
        const std::optional<Rank> rank = rankOf(trimmed(line.substr(0, colon)));
        if (!rank || (best && *rank < *best))
            continue;
        best = rank;
        const std::optional<double> value = parseDecimal(trimmed(line.substr(colon + 1)));
        dpi = value && *value > 0 ? value : std::nullopt;
    }
    return dpi;
}

} // namespace scale
