// Needle strips: one frame per needle position, the needle rotated about the pivot below the frame.
#include "Artwork.h"

#include <cmath>

namespace skingen {

namespace {

// Frame n's needle, drawn in the frame's own coordinates (origin at its top left).
void drawNeedle(cairo_t* cr, SkinSize size, NeedleKind kind, int n) {
    const Layout layout = layoutFor(size);
    const MeterGeometry& g = layout.meter;
    const NeedleStyle style = needleStyle(g, size == SkinSize::Large, kind == NeedleKind::Hold);
    const Rgb colour = rgb8(style.red, style.green, style.blue);
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_rectangle(cr, 0, 0, g.frameWidth, g.frameHeight);
    cairo_clip(cr);
    // Drawn into a group so that the soft halo and the core combine into one needle whose
    // opacity is then set as a whole.
    cairo_push_group(cr);
    const NeedleSegment segment = needleSegment(g, n);
    setColour(cr, colour, style.haloAlpha);
    cairo_set_line_width(cr, style.haloWidth);
    cairo_move_to(cr, segment.from.x, segment.from.y);
    cairo_line_to(cr, segment.tip.x, segment.tip.y);
    cairo_stroke(cr);
    setColour(cr, colour, 1.0);
    cairo_set_line_width(cr, style.coreWidth);
    cairo_move_to(cr, segment.from.x, segment.from.y);
    cairo_line_to(cr, segment.tip.x, segment.tip.y);
    cairo_stroke(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, style.strength);
    cairo_restore(cr);
}

} // namespace

Image drawNeedleStrip(SkinSize size, NeedleKind kind, double scale) {
    const MeterGeometry g = layoutFor(size).meter;
    Canvas canvas = Canvas::strip(g.frameWidth, g.frameHeight, kNeedleFrameCount, scale);
    cairo_t* cr = canvas.cr();
    for (int n = 0; n < kNeedleFrameCount; ++n) {
        cairo_save(cr);
        cairo_translate(cr, 0, frameTop(n, g.frameHeight, scale));
        drawNeedle(cr, size, kind, n);
        cairo_restore(cr);
    }
    return canvas.image();
}

Image drawNeedleFrame(SkinSize size, NeedleKind kind, int frame, double scale) {
    const MeterGeometry g = layoutFor(size).meter;
    Canvas canvas(g.frameWidth, g.frameHeight, scale);
    drawNeedle(canvas.cr(), size, kind, frame);
    return canvas.image();
}

} // namespace skingen
