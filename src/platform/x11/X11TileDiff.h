// What the X server shows of a window's picture, and where a new picture differs from it: the
// picture is compared in square tiles, and changed tiles next to each other in a band of tiles
// are joined into one area, so that only those areas go to the server.
#pragma once

#include "platform/Graphics.h"

#include <cstdint>
#include <vector>

namespace platform::x11 {

class TileDiff {
public:
    static constexpr int32_t kTile = 32;

    // Pictures of this size from now on; nothing is shown yet.
    void resize(int32_t width, int32_t height);
    // Whether a picture of the current size is shown.
    bool showing() const { return !shownPixels.empty(); }

    // Takes `next` (rows `stride` words apart) as what is shown and answers the areas that differ
    // from what was: all of it when nothing was shown, else the runs of changed tiles, band by
    // band.
    const std::vector<IRect>& update(const uint32_t* next, int32_t stride);

    // What is shown: rows of width() words.
    const uint32_t* shown() const { return shownPixels.data(); }
    int32_t width() const { return columns; }
    int32_t height() const { return rows; }

private:
    int32_t columns = 0, rows = 0;
    std::vector<uint32_t> shownPixels;
    std::vector<uint8_t> changedTiles; // scratch: the changed tiles of a band
    std::vector<IRect> areas;
};

} // namespace platform::x11
