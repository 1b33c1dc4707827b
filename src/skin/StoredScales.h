// Which scales the skin is stored at. The module carries every image of the catalogue at the
// editor's own scale (ids 101 to 209) and, apart from the needle strips, drawn again at every
// quarter step above it up to 3 (125 % to 300 %, the steps systems offer for their screens). The
// id of a stored image says its step: catalogue id + 1000 x step, so 4101 is the small background
// at 2.0. A scale between two steps is drawn from the 3.0 images, resampled.
#pragma once

namespace skin {

inline constexpr int kScaledSteps = 8;
inline constexpr int kStepsPerUnit = 4;

constexpr double scaleOfStep(int step) { return 1.0 + double(step) / kStepsPerUnit; }

// The resource id of catalogue image id stored at step (step 0: the image itself).
constexpr int scaledResourceId(int id, int step) { return id + 1000 * step; }

// The step whose images are drawn at exactly factor, or -1 when factor lies between steps or
// outside them.
int storedStep(double factor);

} // namespace skin
