// The renderer's windows: a registry of live windows with their sizes, pixels and pending paint
// areas, and the stand-ins through which windows of a display's host window are shown there.
#pragma once

#include "platform/Window.h"
#include "platform/software/Display.h"
#include "platform/software/SoftwareObjects.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace software {
class StandIn;
}

struct WindowObject {
    WindowObject();
    ~WindowObject();
    WindowObject* parent = nullptr;
    std::vector<WindowObject*> children;
    std::string className;
    bool caption = false;
    int x = 0, y = 0; // position in the parent (screen for a top-level window)
    int width = 0, height = 0;
    std::unique_ptr<BitmapObject> pixels; // always there; 0 x 0 for an empty window
    std::vector<SurfaceObject*> surfaces; // surfaces acquired on the window and not released
    WindowEvents* events = nullptr;
    bool hasUpdate = false;
    IRect update{};
    bool dropTarget = false;
    // Set for a top-level window that stands in for a host window of a display.
    std::unique_ptr<software::StandIn> standIn;
    bool dying = false; // being destroyed: its children's destruction must not release it again
};

namespace software {

// A window without a parent is a top-level window at (x, y) on the virtual screen; a child lies
// at (x, y) in its parent. Null when the parent is not a live window.
WindowObject* createWindow(WindowObject* parent, int x, int y, int width, int height,
                           const char* className, bool caption);
// Destroys the window's children first, then the window; a window that is not live is left alone.
void destroyWindow(WindowObject* window);
bool windowIsLive(const WindowObject* window);
const std::vector<WindowObject*>& allWindows();
// The top-level window a window lies in.
WindowObject* topLevelOf(WindowObject* window);

// Paint requests: an area waits for painting until processPaint delivers it, to the window and
// then its children.
void invalidate(WindowObject* window, const IRect& area);
void processPaint(WindowObject* window);

// Input delivered to a window, at (x, y) of the window.
void deliverMouseDown(WindowObject* window, int32_t x, int32_t y);
void deliverWheel(WindowObject* window, int32_t x, int32_t y, float distance);

// A local window for a host window of a display (its first child is the editor's window): made
// by standInFor at the first use of a handle a display vouches for, gone with its last child.
class StandIn final : public DisplayClient {
public:
    StandIn(WindowObject& window, Display& display, const void* handle);
    ~StandIn();
    // Lends the host window; false when the display would not.
    bool attach();
    // Gives the display back its window: from then on nothing reaches it.
    void detach();

    const void* handle() const { return hostHandle; }
    Display& display() const { return owner; }
    DisplayWindow* hostWindow() const { return lent.get(); }
    // Brings the stand-in's size up to date with the host window.
    void refresh();
    // The window's pixels to the host window, with the open text field drawn over them when it
    // lies in this host window. `window` lies in the stand-in.
    void present(WindowObject& window);
    // Every window of the stand-in again (the text field opened, changed or closed).
    void presentAll();
    // A window appeared in the stand-in (not painted yet).
    void windowCreated(WindowObject& window);

    void pointerPressed(int32_t x, int32_t y, PointerButton button) override;
    void wheelTurned(int32_t x, int32_t y, int notches) override;
    void keyPressed(const KeyInput& key) override;
    void keyboardFocusLost() override;
    void paintPending() override;

private:
    WindowObject* editorWindow() const;

    WindowObject& window;
    Display& owner;
    const void* hostHandle;
    std::unique_ptr<DisplayWindow> lent;
    std::vector<uint32_t> composed; // scratch: a picture with the text field over it
};

// The stand-in for a parent handle that a display vouches for (made at the first use); null when
// no display knows the handle as a window.
WindowObject* standInFor(const void* handle);
// The stand-in at the top of a window's tree, or null when the window lies in none.
StandIn* standInOf(WindowObject* window);
// After drawing into a window: hands its pixels to the host when it lies inside a stand-in.
void presentIfHosted(WindowObject* window);

} // namespace software
} // namespace platform
