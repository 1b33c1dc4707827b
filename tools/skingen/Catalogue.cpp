/*
 * Holds the fixed table of images skingen draws, each with its id, name, storage, frame height and
 * a drawing function taking fonts and a scale, and builds each image's output file name for a
 * scale step. Ids in the 100s are the small skin and ids in the 200s the large one. The top-bar
 * controls appear only once, in the 100s.
 */
#include "Catalogue.h"

namespace skingen {

const std::vector<Entry>& catalogue() {
    using F = const Fonts&;
    // A function-local static, built on the first call, so the returned reference stays valid for
    // the whole run. Each frameHeight has to agree with the frames its function stacks: the
    // switches, for example, draw strips of 20-pixel frames.
    static const std::vector<Entry> entries{
        {101, "background-small", Storage::Opaque, 303, [](F f, double s) { return drawBackground(SkinSize::Small, f, s); }},
        {102, "needle-small", Storage::Palette, 90, [](F, double s) { return drawNeedleStrip(SkinSize::Small, NeedleKind::Main, s); }},
        {103, "hold-needle-small", Storage::Palette, 90, [](F, double s) { return drawNeedleStrip(SkinSize::Small, NeedleKind::Hold, s); }},
        {104, "headroom-switch", Storage::Opaque, 20, [](F f, double s) { return drawHeadroomSwitch(f, s); }},
        {105, "mode-switch", Storage::Opaque, 20, [](F, double s) { return drawModeSwitch(s); }},
        {106, "hold-button", Storage::Opaque, 20, [](F f, double s) { return drawHoldButton(f, s); }},
        {107, "size-button", Storage::TrueColourAlpha, 20, [](F, double s) { return drawSizeButton(s); }},
        {108, "label-small", Storage::Palette, 20, [](F, double s) { return drawLabelStrip(SkinSize::Small, s); }},
        {109, "led-small", Storage::Palette, 28, [](F, double s) { return drawLedStrip(SkinSize::Small, s); }},
        {201, "background-large", Storage::Opaque, 400, [](F f, double s) { return drawBackground(SkinSize::Large, f, s); }},
        {202, "needle-large", Storage::Palette, 130, [](F, double s) { return drawNeedleStrip(SkinSize::Large, NeedleKind::Main, s); }},
        {203, "hold-needle-large", Storage::Palette, 130, [](F, double s) { return drawNeedleStrip(SkinSize::Large, NeedleKind::Hold, s); }},
        {208, "label-large", Storage::Palette, 30, [](F, double s) { return drawLabelStrip(SkinSize::Large, s); }},
        {209, "led-large", Storage::Palette, 40, [](F, double s) { return drawLedStrip(SkinSize::Large, s); }},
    };
    return entries;
}

std::string fileName(const Entry& e, int step) {
    // The id comes from scaledResourceId, so the same entry gets a different number at each step,
    // as 101 and 4101 do in the header's example.
    const std::string name = std::to_string(resourceId(e, step)) + "-" + e.name;
    // Step 0 is the editor's own scale and goes at the top of the output with no suffix.
    if (step == 0)
        return name + ".png";
    // The suffix is the scale in percent, computed in integer arithmetic, so any fraction is
    // truncated.
    return std::string(kScaledFolder) + "/" + name + "-" + std::to_string(100 + 100 * step / kStepsPerUnit) + ".png";
}

} // namespace skingen
