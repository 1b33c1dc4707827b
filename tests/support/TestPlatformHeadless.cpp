/*
 * Carries out the shared test actions on the headless backend's virtual windows, each by
 * forwarding to the headless control functions with the opaque handle cast back to a Window. A
 * mouse press sets the scripted button state, delivers the press, then clears every button, so a
 * press never outlasts its delivery. Painting runs within the call that asks for it, which is why
 * there is nothing left for pumpMessages to do.
 */
#include "TestPlatform.h"

#include "HeadlessControl.h"
#include "platform/Window.h"
#include "platform/software/SoftwareObjects.h"

namespace testsupport {

using namespace platform;

void* createHostWindow(int width, int height, const char* className) {
    // Placed at screen point (100, 80), the same origin the Win32 version uses; the host is
    // created without a parent and with the final flag set, unlike a child.
    return headless::createWindow(nullptr, 100, 80, width, height, className, true);
}

void* createChildWindow(void* parent, int x, int y, int width, int height, const char* cls) {
    return headless::createWindow(static_cast<Window>(parent), x, y, width, height, cls, false);
}

void destroyWindow(void* window) { headless::destroyWindow(static_cast<Window>(window)); }
bool isWindow(void* window) { return headless::isLiveWindow(window); }

IRect clientSize(void* window) {
    auto* w = static_cast<Window>(window);
    return {0, 0, headless::windowWidth(w), headless::windowHeight(w)};
}

// repaint and sendPaintWithoutUpdate call processPaint themselves, so nothing waits here.
void pumpMessages() {}

void repaint(void* window, const IRect& area) {
    headless::invalidate(static_cast<Window>(window), area);
    headless::processPaint(static_cast<Window>(window));
}

bool hasPendingPaint(void* window) { return headless::hasPendingPaint(static_cast<Window>(window)); }

void mouseDown(void* window, int x, int y, Button button) {
    const headless::Button b = button == Button::Left    ? headless::Button::Primary
                               : button == Button::Right ? headless::Button::Secondary
                                                         : headless::Button::Middle;
    // press first moves the scripted cursor to the point, so a field under it may take the press
    // instead of the window.
    headless::press(static_cast<Window>(window), x, y, b);
    // Clears all buttons afterwards so later polls of the mouse state see none held.
    headless::releaseAll();
}

void wheel(void* window, int x, int y, int notches) {
    // 120 per notch, the same wheel delta the Win32 version sends; for example, -2 notches gives
    // -240.
    headless::turnWheel(static_cast<Window>(window), x, y, notches * 120);
}

void moveCursorTo(void* window, int x, int y) {
    // The window-relative point becomes a screen point by adding the window's screen origin, as
    // press does.
    const IRect r = windowScreenRect(static_cast<Window>(window));
    headless::setCursorScreenPosition(r.left + x, r.top + y);
}

int wheelMessagesSeen(void* window) {
    return headless::wheelTurnsReceived(static_cast<Window>(window));
}

void sendPaintWithoutUpdate(void* window) {
    // Clearing the update area first makes the paint run with nothing pending.
    headless::validate(static_cast<Window>(window));
    headless::processPaint(static_cast<Window>(window));
}

void* requestEditColors(void* window, uint32_t& textColor, uint32_t& backColor) {
    // A memory surface stands in for the field's surface; it is deleted right after, so writing 0
    // into its colours has no lasting effect.
    Surface s = createMemorySurface(nullptr);
    void* brush = headless::requestEditFieldColors(static_cast<Window>(window), s);
    // The setters' return values are taken as the colours the field gave the surface.
    textColor = setTextColor(s, 0);
    backColor = setTextBackgroundColor(s, 0);
    deleteMemorySurface(s);
    return brush;
}

bool windowClassRegistered(const std::string& name) {
    // Only the frame's own class is tracked: true just while its use count is above zero and the
    // name matches.
    return platform::frameWindowClassUseCount() > 0 && name == platform::frameWindowClassName();
}

// Text counts as one dragged item through the same dragEnter used for files.
int dragEnterText(void* window) { return headless::dragEnter(static_cast<Window>(window), 1); }

bool isDropTarget(void* window) { return headless::isDropTarget(static_cast<Window>(window)); }
int dragEnterFiles(void* window, int files) {
    return headless::dragEnter(static_cast<Window>(window), files);
}
int dragOver(void* window) { return headless::dragOver(static_cast<Window>(window)); }
void dragLeave(void* window) { headless::dragLeave(static_cast<Window>(window)); }
int dropFiles(void* window, int) { return headless::drop(static_cast<Window>(window)); }

uint32_t windowPixel(void* window, int x, int y) {
    return headless::windowPixel(static_cast<Window>(window), x, y);
}

bool fontFacts(platform::Object font, FontFacts& facts) {
    // Null, non-font and stock objects have no request to report.
    if (!font || font->kind != ObjectKind::Font || font->stock) return false;
    const auto& f = *static_cast<const FontObject*>(font);
    facts.face = f.request.face;
    // Taken from the object rather than the request, so it is already the positive character
    // height.
    facts.pixelHeight = f.pixelHeight;
    facts.weight = f.request.weight;
    facts.italic = f.request.italic;
    facts.underline = f.request.underline;
    facts.decorative = f.request.decorative;
    facts.fixedPitch = f.request.fixedPitch;
    facts.charSet = f.request.charSet;
    facts.outPrecision = f.request.outPrecision;
    facts.clipPrecision = f.request.clipPrecision;
    facts.quality = f.request.quality;
    return true;
}

// The library stays loaded for exactly the lifetime of this object.
ImageLibrary::ImageLibrary() : library(platform::loadImageLibrary()) {}
ImageLibrary::~ImageLibrary() { platform::freeImageLibrary(library); }

} // namespace testsupport
