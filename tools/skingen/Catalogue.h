// The images skingen draws: the editor's catalogue with how each is stored and drawn.
#pragma once

#include "Artwork.h"
#include "PngWriter.h"
#include "skin/StoredScales.h"

#include <functional>
#include <string>
#include <vector>

namespace skingen {

struct Entry {
    int id;
    const char* name;
    Storage storage;
    int frameHeight; // of a film strip; the image's own height when it has one frame
    std::function<Image(const Fonts&, double scale)> draw;

    // The needle strips are drawn at the editor's own scale only: at other scales the plug-in
    // draws the needle itself (see src/skin).
    bool needle() const { return id % 100 == 2 || id % 100 == 3; }
};

const std::vector<Entry>& catalogue();

// Where skingen writes the images of the steps above the editor's own scale, in its output.
inline constexpr const char* kScaledFolder = "scaled";

// The file of an image at a step, relative to the output: 101-background-small.png at step 0,
// scaled/4101-background-small-200.png at step 4 (2.0).
std::string fileName(const Entry& e, int step);

inline int resourceId(const Entry& e, int step) { return scaledResourceId(e.id, step); }

} // namespace skingen
