/*
 * Keeps a copy of the picture the server shows and answers which rectangles of a new picture
 * differ from it. `resize` sets the size and drops the copy, so the next `update` reports the
 * whole picture. Later updates compare kTile-row bands, join neighbouring changed tiles into one
 * area, and copy only those areas into the copy, so it matches what the areas send. The returned
 * vector is reused, so each `update` overwrites it.
 */
#include "platform/x11/X11TileDiff.h"

#include <algorithm>
#include <cstring>

namespace platform::x11 {

// Negative sizes count as zero, and then `update` reports no area.
void TileDiff::resize(int32_t width, int32_t height) {
    columns = std::max(0, width);
    rows = std::max(0, height);
    shownPixels.clear();
}

const std::vector<IRect>& TileDiff::update(const uint32_t* next, int32_t stride) {
    areas.clear();
    // Without a size, pixels or a wide enough stride, nothing is reported and the kept copy stays
    // as it was.
    if (columns == 0 || rows == 0 || !next || stride < columns) return areas;
    if (shownPixels.empty()) {
        shownPixels.resize(size_t(columns) * size_t(rows));
        for (int32_t row = 0; row < rows; ++row)
            std::memcpy(shownPixels.data() + size_t(row) * size_t(columns),
                        next + size_t(row) * size_t(stride), size_t(columns) * 4);
        areas.push_back({0, 0, columns, rows});
        return areas;
    }
    // Rounded up: 100 columns in tiles of 32 give 4 tile columns, the last only 4 pixels wide.
    const int32_t tileColumns = (columns + kTile - 1) / kTile;
    changedTiles.resize(size_t(tileColumns) +
                        1); // one more, never changed, closes a run at the edge
    // Tiles that differ, joined into runs along each band of tiles: a row that is the same across
    // the window is passed over at once.
    for (int32_t top = 0; top < rows; top += kTile) {
        const int32_t bottom = std::min(rows, top + kTile);
        std::fill(changedTiles.begin(), changedTiles.end(), uint8_t(0));
        bool any = false;
        for (int32_t row = top; row < bottom; ++row) {
            const uint32_t* from = next + size_t(row) * size_t(stride);
            const uint32_t* was = shownPixels.data() + size_t(row) * size_t(columns);
            if (std::memcmp(from, was, size_t(columns) * 4) == 0) continue;
            for (int32_t c = 0; c < tileColumns; ++c) {
                // A tile already marked in this band needs no further compare in its other rows.
                if (changedTiles[size_t(c)]) continue;
                const int32_t left = c * kTile, right = std::min(columns, left + kTile);
                if (std::memcmp(from + left, was + left, size_t(right - left) * 4) != 0) {
                    changedTiles[size_t(c)] = 1;
                    any = true;
                }
            }
        }
        if (!any) continue;
        int32_t runStart = -1;
        // Example with 100 columns: tiles 2 and 3 changed start a run at 64, and the zero at c = 4
        // closes it with right = min(100, 128) = 100, giving one area from 64 to 100.
        for (int32_t c = 0; c <= tileColumns; ++c) {
            if (changedTiles[size_t(c)] && runStart < 0) runStart = c * kTile;
            if (!changedTiles[size_t(c)] && runStart >= 0) {
                const IRect area{runStart, top, std::min(columns, c * kTile), bottom};
                for (int32_t row = top; row < bottom; ++row)
                    std::memcpy(shownPixels.data() + size_t(row) * size_t(columns) +
                                    size_t(runStart),
                                next + size_t(row) * size_t(stride) + size_t(runStart),
                                size_t(area.width()) * 4);
                areas.push_back(area);
                runStart = -1;
            }
        }
    }
    return areas;
}

} // namespace platform::x11
