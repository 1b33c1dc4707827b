// The scripted display that stands in for the off-screen one in programs linking this library:
// its virtual clock, set by tests too, a mouse that tests set and schedule, the system's settings,
// refusals and counts of the renderer's resources. Also the choice of the host's display: this
// library brings the program's list of displays (Displays.h).
#include "HeadlessControl.h"

#include "platform/headless/HostedDisplay.h"
#include "platform/headless/OffscreenDisplay.h"
#include "platform/software/Displays.h"
#include "platform/software/SoftwareWindows.h"
#include "platform/x11/X11Display.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace platform::headless {
namespace {

using software::Resource;

class ScriptedDisplay final : public OffscreenDisplay {
public:
    void sleep(uint32_t milliseconds) override {
        OffscreenDisplay::sleep(milliseconds);
        applyDue();
    }
    void setClock(uint32_t ticks) {
        clock = ticks;
        applyDue();
    }

    RawMouseState pointerButtons() override {
        applyDue();
        return buttons;
    }
    void pointerPosition(int32_t& x, int32_t& y) override {
        applyDue();
        x = cursorX;
        y = cursorY;
    }
    void schedule(uint32_t at, const RawMouseState& state, int x, int y) {
        const Scheduled entry{at, state, x, y};
        const auto position = std::upper_bound(
            scheduled.begin(), scheduled.end(), entry,
            [](const Scheduled& a, const Scheduled& b) { return int32_t(a.at - b.at) < 0; });
        scheduled.insert(position, entry);
    }

    std::optional<double> screenScale(const void*) override { return systemScale; }
    uint32_t doubleClickTime() override { return doubleClick; }
    bool buttonsSwapped() override { return swapped; }

    bool allows(Resource resource) override {
        if (resource == Resource::Brush) return !refuseBrushes;
        if (resource == Resource::TextField) return !refuseFields;
        return true;
    }
    void counted(Resource resource, int change) override {
        live += change;
        if (change > 0) ++made[int(resource)];
    }

    RawMouseState buttons;
    int cursorX = 0, cursorY = 0;
    uint32_t doubleClick = 500;
    std::optional<double> systemScale = 1.0; // the virtual screen's, unless a test says otherwise
    bool swapped = false;
    bool refuseBrushes = false, refuseFields = false;
    // Counted atomically: editors of different instances may draw on different threads.
    std::atomic<int> live{0};
    std::atomic<int> made[int(Resource::TextField) + 1] = {};

private:
    struct Scheduled {
        uint32_t at;
        RawMouseState state;
        int x, y;
    };
    void applyDue() {
        const uint32_t now = software::sessionDisplay().tickCount();
        while (!scheduled.empty() && int32_t(now - scheduled.front().at) >= 0) {
            buttons = scheduled.front().state;
            cursorX = scheduled.front().x;
            cursorY = scheduled.front().y;
            scheduled.erase(scheduled.begin());
        }
    }

    std::vector<Scheduled> scheduled;
};

ScriptedDisplay& scripted() {
    static ScriptedDisplay display;
    return display;
}

// The host's display as the test chose it: the process's until a test puts its own in place.
HostedDisplay& hosted() {
    static HostedDisplay display(HostedDisplay::lookUp());
    return display;
}

} // namespace

void setCursorScreenPosition(int x, int y) {
    scripted().cursorX = x;
    scripted().cursorY = y;
}
void setMouseState(const RawMouseState& state) { scripted().buttons = state; }
RawMouseState mouseState() { return scripted().buttons; }
void setSystemSwapsButtons(bool swapped) { scripted().swapped = swapped; }
void setSystemScale(std::optional<double> factor) { scripted().systemScale = factor; }

void press(Window w, int x, int y, Button button) {
    if (!isLiveWindow(w)) return;
    const IRect r = windowScreenRect(w);
    setCursorScreenPosition(r.left + x, r.top + y);
    if (software::fieldTakesPress(software::topLevelOf(w), r.left + x, r.top + y)) return;
    if (!isLiveWindow(w)) return; // the field's owner may have closed the window
    RawMouseState& buttons = scripted().buttons;
    switch (button) {
    case Button::Primary:
        buttons.primary = true;
        break;
    case Button::Secondary:
        buttons.secondary = true;
        break;
    case Button::Middle:
        buttons.middle = true;
        break;
    }
    software::deliverMouseDown(w, x, y);
}

void releaseAll() {
    RawMouseState& buttons = scripted().buttons;
    buttons.primary = buttons.secondary = buttons.middle = false;
}

void scheduleMouseState(uint32_t atTicks, const RawMouseState& state, int screenX, int screenY) {
    scripted().schedule(atTicks, state, screenX, screenY);
}

void setClock(uint32_t ticks) { scripted().setClock(ticks); }
void advanceClock(uint32_t milliseconds) { sleepMs(milliseconds); }
void setDoubleClickTime(uint32_t milliseconds) { scripted().doubleClick = milliseconds; }

void setEditFieldCreationRefused(bool refused) { scripted().refuseFields = refused; }
void setBrushCreationRefused(bool refused) { scripted().refuseBrushes = refused; }
int liveGraphicsObjects() { return scripted().live; }
int graphicsObjectsCreated(ObjectKind kind) { return scripted().made[int(kind)]; }

void useHostDisplay(const RvHeadlessDisplay* display) { hosted() = HostedDisplay(display); }
void useProcessDisplay() { hosted() = HostedDisplay(HostedDisplay::lookUp()); }

} // namespace platform::headless

// The displays of a program that links this library, in place of the module's: the host's as the
// test chose it, the X server's, and the scripted one for the off-screen one.
std::vector<platform::software::Display*> platform::software::moduleDisplays() {
    return {&headless::hosted(), &x11::display(), &headless::scripted()};
}
