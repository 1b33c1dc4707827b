/*
 * Draws the step responses into an 1100 x 600 PNG through cairo, on three panels: the whole rise,
 * a close-up around 99 % at 300 ms, and the overshoot. A Panel maps milliseconds and percent onto
 * its own rectangle of pixels. All three panels first get their axes and the standard's marks.
 * Then every response is drawn as a stepped curve on each panel, so the curves lie on top of the
 * marks. A legend of sample rates follows inside the whole-rise panel.
 */
#include "Plot.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace ballistics {

namespace {

struct Colour {
    double r, g, b;
};

// Picked by response index modulo 7, so an eighth response would reuse the first colour.
constexpr Colour kCurveColours[] = {
    {0.00, 0.45, 0.70}, {0.84, 0.37, 0.00}, {0.00, 0.62, 0.45}, {0.80, 0.47, 0.65},
    {0.35, 0.35, 0.35}, {0.90, 0.62, 0.00}, {0.34, 0.71, 0.91}};
constexpr Colour kMark = {0.75, 0.10, 0.10};
// Filled at alpha 0.8 for the overshoot band.
constexpr Colour kBand = {1.00, 0.87, 0.80};

void setColour(cairo_t* cr, Colour c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// A plotting area: data ranges mapped onto a rectangle of the picture.
struct Panel {
    double x, y, width, height;       // pixels
    double t0, t1;                    // milliseconds
    double d0, d1;                    // deflection, percent
    // Linear map from t0 to the left edge and t1 to the right edge; for the whole panel, px(300) =
    // 70 + 0.3 * 520 = 226.
    double px(double ms) const { return x + (ms - t0) / (t1 - t0) * width; }
    // The axis is flipped so that d0 lies on the bottom edge; for the whole panel, py(99) = 70 +
    // 460 - 99 / 110 * 460 = 116.
    double py(double percent) const { return y + height - (percent - d0) / (d1 - d0) * height; }
};

// alignX is the fraction of the advance width placed left of x (0 left-aligned, 0.5 centred, 1
// right-aligned); y is the baseline.
void text(cairo_t* cr, double x, double y, const char* s, double alignX = 0.0, double size = 12) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s, &e);
    cairo_move_to(cr, x - alignX * e.x_advance, y);
    cairo_show_text(cr, s);
}

void axes(cairo_t* cr, const Panel& p, double tStep, double dStep, const char* dFormat,
          const char* title) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, p.x, p.y, p.width, p.height);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.0);
    char label[32];
    // The grid starts at the first multiple of tStep at or after t0; the 1e-9 lets t1 itself get a
    // line despite the summed steps drifting.
    for (double t = std::ceil(p.t0 / tStep) * tStep; t <= p.t1 + 1e-9; t += tStep) {
        cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
        // Rounding and then adding 0.5 puts the 1-pixel line on a pixel centre, so it stays one
        // sharp pixel wide.
        cairo_move_to(cr, std::round(p.px(t)) + 0.5, p.y);
        cairo_line_to(cr, std::round(p.px(t)) + 0.5, p.y + p.height);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        std::snprintf(label, sizeof label, tStep < 1.0 ? "%.2f" : "%.0f", t);
        text(cr, p.px(t), p.y + p.height + 15, label, 0.5, 11);
    }
    // Subtracting 1e-9 keeps a d0 that is an exact multiple but divides to slightly above an
    // integer from dropping its own line.
    for (double d = std::ceil(p.d0 / dStep - 1e-9) * dStep; d <= p.d1 + 1e-9; d += dStep) {
        cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
        cairo_move_to(cr, p.x, std::round(p.py(d)) + 0.5);
        cairo_line_to(cr, p.x + p.width, std::round(p.py(d)) + 0.5);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        // Values within 1e-9 of zero print as 0, so a tiny negative sum cannot show as a minus
        // sign.
        std::snprintf(label, sizeof label, dFormat, std::fabs(d) < 1e-9 ? 0.0 : d);
        text(cr, p.x - 5, p.py(d) + 4, label, 1.0, 11);
    }
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_rectangle(cr, p.x + 0.5, p.y + 0.5, p.width - 1, p.height - 1);
    cairo_stroke(cr);
    text(cr, p.x, p.y - 8, title, 0.0, 13);
    text(cr, p.x + p.width, p.y + p.height + 30, "time after the tone began, ms", 1.0, 11);
}

// The standard's marks: 99 % at 300 ms, and the overshoot band from 1 % to 1.5 %.
void marks(cairo_t* cr, const Panel& p) {
    // The clip keeps marks outside a panel's range out of the picture; the crossing panel's
    // 98.9985–99.0015 % range leaves the band fully clipped. Restoring also drops the dash for
    // later strokes.
    cairo_save(cr);
    cairo_rectangle(cr, p.x, p.y, p.width, p.height);
    cairo_clip(cr);
    setColour(cr, kBand, 0.8);
    // The height py(101.0) - py(101.5) is positive because py falls as percent rises.
    cairo_rectangle(cr, p.x, p.py(101.5), p.width, p.py(101.0) - p.py(101.5));
    cairo_fill(cr);
    setColour(cr, kMark);
    cairo_set_line_width(cr, 1.0);
    const double dash[] = {5.0, 3.0};
    cairo_set_dash(cr, dash, 2, 0.0);
    cairo_move_to(cr, p.px(300.0), p.y);
    cairo_line_to(cr, p.px(300.0), p.y + p.height);
    cairo_move_to(cr, p.x, p.py(99.0));
    cairo_line_to(cr, p.x + p.width, p.py(99.0));
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The needle between frames holds its last value: drawn as steps, so that single samples show
// when the panel is narrow enough.
void curve(cairo_t* cr, const Panel& p, const StepResponse& r, Colour c) {
    cairo_save(cr);
    cairo_rectangle(cr, p.x, p.y, p.width, p.height);
    cairo_clip(cr);
    setColour(cr, c);
    cairo_set_line_width(cr, 1.6);
    const double msPerFrame = 1000.0 / r.sampleRate;
    // Only frames near the visible range are drawn: one before the first in view and one after the
    // last. At 48 kHz the crossing panel gets first = floor(299.9 * 48) - 1 = 14394 and last =
    // ceil(300.1 * 48) + 1 = 14406, so 12 steps.
    const auto first = static_cast<long>(std::max(0.0, std::floor(p.t0 / msPerFrame) - 1));
    const auto last = std::min(static_cast<long>(r.deflection.size()),
                               static_cast<long>(std::ceil(p.t1 / msPerFrame) + 1));
    // Before the first frame the needle is at rest.
    double previous = first == 0 ? 0.0 : r.deflection[std::size_t(first - 1)] * 100.0;
    // The start time first * msPerFrame is when entry first - 1 took effect, matching entry n at
    // (n + 1) frames.
    cairo_move_to(cr, p.px(double(first) * msPerFrame), p.py(previous));
    for (long n = first; n < last; ++n) {
        const double t = double(n + 1) * msPerFrame; // the output after n + 1 frames fed
        const double d = r.deflection[std::size_t(n)] * 100.0;
        // The needle holds the previous value until the new frame's time, then jumps vertically to
        // it.
        cairo_line_to(cr, p.px(t), p.py(previous));
        cairo_line_to(cr, p.px(t), p.py(d));
        previous = d;
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

} // namespace

bool plotStepResponses(const std::vector<StepResponse>& responses, const std::string& pngPath) {
    constexpr int kWidth = 1100;
    constexpr int kHeight = 600;
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()),
                                                               cairo_destroy);
    cairo_t* cr = context.get();
    cairo_set_source_rgb(cr, 0.97, 0.97, 0.96);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    text(cr, 20, 28,
         "Needle deflection (% of the settled reading) for a 1 kHz tone switched on at 0 VU",
         0.0, 16);

    const Panel whole{70, 70, 520, 460, 0.0, 1000.0, 0.0, 110.0};
    // A 0.2 ms span over 370 px makes one 48 kHz frame (0.0208 ms) about 38 px wide, so single
    // samples show as steps.
    const Panel crossing{700, 70, 370, 190, 299.9, 300.1, 98.9985, 99.0015};
    const Panel overshoot{700, 340, 370, 190, 200.0, 1000.0, 99.0, 101.75};

    axes(cr, whole, 100.0, 10.0, "%.0f", "The whole rise");
    marks(cr, whole);
    axes(cr, crossing, 0.05, 0.0005, "%.4f", "Around 99 % at 300 ms (steps are samples)");
    marks(cr, crossing);
    axes(cr, overshoot, 100.0, 0.25, "%.2f", "Overshoot; the band is 1 to 1.5 %");
    marks(cr, overshoot);

    for (std::size_t i = 0; i < responses.size(); ++i) {
        // The same colour is used for a response on all three panels and for its legend swatch.
        const Colour c = kCurveColours[i % std::size(kCurveColours)];
        for (const Panel* p : {&whole, &crossing, &overshoot}) {
            curve(cr, *p, responses[i], c);
        }
        char label[64];
        // For example, 44100 reads "44.1 kHz".
        std::snprintf(label, sizeof label, "%.1f kHz", responses[i].sampleRate / 1000.0);
        // Legend entries start at 60 % on the whole panel (about y 279) and go down 20 px each;
        // the swatch sits 4 px above the label's baseline.
        const double y = whole.py(60.0) + double(i) * 20.0;
        setColour(cr, c);
        cairo_set_line_width(cr, 3.0);
        cairo_move_to(cr, whole.px(560.0), y - 4);
        cairo_line_to(cr, whole.px(620.0), y - 4);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        text(cr, whole.px(640.0), y, label, 0.0, 12);
    }
    setColour(cr, kMark);
    // The note goes below the last legend entry, in the mark colour.
    text(cr, whole.px(560.0), whole.py(60.0) + double(responses.size()) * 20.0 + 6,
         "dashed: 99 % and 300 ms", 0.0, 11);

    // Flushing makes all pending drawing reach the surface before it is written.
    cairo_surface_flush(surface.get());
    return cairo_surface_write_to_png(surface.get(), pngPath.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace ballistics
