// The drawings of the skin, one function per image of the catalogue.
#pragma once

#include "Canvas.h"
#include "Fonts.h"
#include "skin/MeterGeometry.h"

namespace skingen {

using namespace skin;

enum class SkinSize { Small, Large };

// The editor's layout for one size, in background pixels.
struct Layout {
    int width, height;
    int meterLeft, upperMeterTop, lowerMeterTop;
    int labelLeft, labelTop, labelRight, labelBottom;
    int sizeButtonLeft, sizeButtonTop, sizeButtonRight, sizeButtonBottom;
    int ledWidth;      // one LED frame is ledWidth x ledWidth
    int ledLeftInset;  // LED left = meter right - ledWidth + ledLeftInset
    int ledTopOffset;  // LED top = meter top + ledTopOffset
    int ledClearColumns;
    MeterGeometry meter;
};

Layout layoutFor(SkinSize size);


// The needle at a frame's angle as the strips show it, in the colour given.
enum class NeedleKind { Main, Hold };

// Every image is described in the editor's pixels and drawn at scale: 1 for the committed skin,
// more for screens with more pixels per editor pixel (see Canvas).
Image drawBackground(SkinSize size, const Fonts& fonts, double scale);
Image drawNeedleStrip(SkinSize size, NeedleKind kind, double scale);
Image drawNeedleFrame(SkinSize size, NeedleKind kind, int frame, double scale);
Image drawHeadroomSwitch(const Fonts& fonts, double scale);
Image drawModeSwitch(double scale);
Image drawHoldButton(const Fonts& fonts, double scale);
Image drawSizeButton(double scale);
Image drawLabelStrip(SkinSize size, double scale);
Image drawLedStrip(SkinSize size, double scale);

} // namespace skingen
