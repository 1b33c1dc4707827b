#include "platform/software/SoftwareFields.h"

#include "platform/Lasting.h"
#include "platform/software/Displays.h"
#include "platform/software/SoftwareWindows.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace platform {
namespace {

using software::windowIsLive;

struct Field {
    Window window = nullptr;
    software::FieldState state;
    std::string text;
    std::string openedText; // what the field held when it opened: a cancel goes back to it
    EditFieldEvents* events = nullptr;
    WindowObject* over = nullptr;    // the top-level window the field was placed over, if known
    WindowObject* shownIn = nullptr; // the stand-in of the host window the open field shows in
};

constinit Lasting<std::vector<std::unique_ptr<Field>>> fieldList;

std::vector<std::unique_ptr<Field>>& fields() { return fieldList.get(); }

Window focusWindow = nullptr;
// The handler chain's slot: whether the previous handler was kept for the open field.
Field* subclassedField = nullptr;

Field* find(Window window) {
    for (auto& f : fields())
        if (f->window == window) return f.get();
    return nullptr;
}

// The field asks its owner (the window its notifications go to) for colours, as the system's edit
// control asks its parent window, which for a pop-up is its owner.
void askColors(Field& f) {
    Window owner = f.state.owner;
    if (!windowIsLive(owner) || !owner->events) return;
    Surface surface = createMemorySurface(nullptr);
    f.state.brush = owner->events->editFieldColors(surface);
    f.state.textColor = surface->textColor;
    f.state.backColor = surface->textBackground;
    ++f.state.colorRequests;
    deleteMemorySurface(surface);
}

// The host window the field shows in gets its pictures again, with the field as it is now.
void showChange(const Field& f) {
    if (windowIsLive(f.shownIn) && f.shownIn->standIn) f.shownIn->standIn->presentAll();
}

// The host window the field was placed over; for a field placed by position alone, the one whose
// editor window holds the field's top-left corner.
WindowObject* hostWindowOf(const Field& f) {
    if (f.over) return windowIsLive(f.over) && f.over->standIn ? f.over : nullptr;
    for (WindowObject* w : software::allWindows()) {
        if (!w->standIn || w->dying || w->children.empty()) continue;
        const IRect r = windowScreenRect(w->children.front());
        const IRect& field = f.state.screenRect;
        if (field.left >= r.left && field.left < r.right && field.top >= r.top &&
            field.top < r.bottom)
            return w;
    }
    return nullptr;
}

// What the field's handler does with a message: ours first while it is in front, then the
// platform's (which is all there is before the handler is replaced).
void killFocus(Field& f) {
    if (f.state.handlerReplaced && f.events) f.events->editFieldFocusLost();
}

void eraseSelection(Field& f) {
    const int a = std::min(f.state.selectionStart, f.state.selectionEnd);
    const int b = std::max(f.state.selectionStart, f.state.selectionEnd);
    f.text.erase(size_t(a), size_t(b - a));
    f.state.selectionStart = f.state.selectionEnd = a;
}

void refreshState(Field& f) { f.state.text = f.text.c_str(); }

} // namespace

void windowToScreen(Window window, int32_t& x, int32_t& y) {
    const IRect r = windowScreenRect(window);
    x += r.left;
    y += r.top;
}

Window createEditField(const EditFieldSetup& setup) {
    if (!software::sessionDisplay().allows(software::Resource::TextField)) return nullptr;
    Window window = software::createWindow(nullptr, setup.x, setup.y, std::max(0, setup.width),
                                           std::max(0, setup.height), "EDIT", false);
    if (!window) return nullptr;
    auto field = std::make_unique<Field>();
    field->window = window;
    field->text = setup.text ? setup.text : "";
    field->state.screenRect = {setup.x, setup.y, setup.x + setup.width, setup.y + setup.height};
    // As on Win32, a child window cannot own a pop-up: its top-level window does.
    Window owner = windowIsLive(setup.owner) ? setup.owner : nullptr;
    field->state.owner = owner ? software::topLevelOf(owner) : nullptr;
    field->over = windowIsLive(setup.over) ? software::topLevelOf(setup.over) : nullptr;
    field->state.align = setup.align;
    field->state.autoScroll = true;
    field->state.limit = 30000; // the platform's default
    refreshState(*field);
    askColors(*field);
    fields().push_back(std::move(field));
    return window;
}

void openEditField(Window window, Object font, EditFieldEvents* events, int32_t maxLength) {
    Field* f = find(window);
    if (!f) return;
    f->events = events;
    f->state.font = font;
    f->state.leftMargin = f->state.rightMargin = 0;
    f->state.selectionStart = 0;
    f->state.selectionEnd = int(f->text.size());
    f->state.limit = maxLength;
    f->state.topmost = true;
    software::setKeyboardFocus(window);
    if (subclassedField && subclassedField != f) subclassedField->state.handlerReplaced = false;
    f->state.handlerReplaced = true;
    subclassedField = f;
    f->openedText = f->text;
    askColors(*f);
    f->shownIn = hostWindowOf(*f);
    if (f->shownIn) {
        f->shownIn->standIn->hostWindow()->takeKeyboardFocus();
        showChange(*f);
    }
}

bool editFieldText(Window window, char* buffer, int32_t size) {
    Field* f = find(window);
    if (!buffer || size <= 0 || !f) return false;
    const size_t n = std::min(f->text.size(), size_t(size - 1));
    std::memcpy(buffer, f->text.data(), n);
    buffer[n] = 0;
    return true;
}

void destroyEditField(Window window) {
    Field* f = find(window);
    if (!f) return;
    f->events = nullptr;
    if (focusWindow == window) focusWindow = nullptr; // the focus loss reaches nobody now
    if (subclassedField == f) subclassedField = nullptr;
    if (windowIsLive(window)) software::destroyWindow(window);
    WindowObject* shownIn = windowIsLive(f->shownIn) ? f->shownIn : nullptr;
    std::erase_if(fields(), [&](const auto& p) { return p.get() == f; });
    if (shownIn && shownIn->standIn) {
        shownIn->standIn->hostWindow()->returnKeyboardFocus();
        shownIn->standIn->presentAll();
    }
}

namespace software {

bool fieldState(Window window, FieldState& state) {
    Field* f = find(window);
    if (!f) return false;
    refreshState(*f);
    state = f->state;
    return true;
}

Window focusedField() { return find(focusWindow) ? focusWindow : nullptr; }

void setKeyboardFocus(Window window) {
    if (window == focusWindow) return;
    Window old = focusWindow;
    focusWindow = window;
    if (Field* f = find(old)) killFocus(*f);
}

bool fieldTakesPress(const WindowObject* topLevel, int32_t screenX, int32_t screenY) {
    Field* f = find(focusWindow);
    if (!f) return false;
    const IRect& r = f->state.screenRect;
    const bool placeOfField = !f->over || !topLevel || f->over == topLevel;
    if (placeOfField && screenX >= r.left && screenX < r.right && screenY >= r.top &&
        screenY < r.bottom)
        return true;
    setKeyboardFocus(nullptr);
    return false;
}

int typeIntoField(const char* text) {
    Field* f = find(focusWindow);
    if (!f || !text) return 0;
    int taken = 0;
    for (const char* c = text; *c; ++c) {
        eraseSelection(*f);
        if (int(f->text.size()) >= f->state.limit) break; // the field refuses the character
        f->text.insert(size_t(f->state.selectionStart), 1, *c);
        f->state.selectionStart = f->state.selectionEnd = f->state.selectionStart + 1;
        ++taken;
    }
    refreshState(*f);
    askColors(*f);
    showChange(*f);
    return taken;
}

void pressFieldKey(FieldKey key) {
    Field* f = find(focusWindow);
    if (!f) return;
    FieldState& s = f->state;
    switch (key) {
    case FieldKey::Enter:
        // The platform's handler only beeps; ours ends the edit (and may destroy the field).
        if (s.handlerReplaced && f->events) f->events->editFieldEnterPressed();
        return;
    case FieldKey::Escape:
        return;
    case FieldKey::Backspace:
    case FieldKey::Delete: {
        if (s.selectionStart != s.selectionEnd)
            eraseSelection(*f);
        else if (key == FieldKey::Backspace && s.selectionStart > 0) {
            f->text.erase(size_t(--s.selectionStart), 1);
            s.selectionEnd = s.selectionStart;
        } else if (key == FieldKey::Delete && size_t(s.selectionStart) < f->text.size()) {
            f->text.erase(size_t(s.selectionStart), 1);
        }
        refreshState(*f);
        askColors(*f);
        break;
    }
    case FieldKey::Left:
    case FieldKey::Right: {
        // A selection collapses to its edge on that side; else the caret moves one character.
        const int a = std::min(s.selectionStart, s.selectionEnd);
        const int b = std::max(s.selectionStart, s.selectionEnd);
        int caret = key == FieldKey::Left ? a : b;
        if (a == b) caret += key == FieldKey::Left ? -1 : 1;
        s.selectionStart = s.selectionEnd = std::clamp(caret, 0, int(f->text.size()));
        break;
    }
    case FieldKey::Home:
        s.selectionStart = s.selectionEnd = 0;
        break;
    case FieldKey::End:
        s.selectionStart = s.selectionEnd = int(f->text.size());
        break;
    case FieldKey::SelectAll:
        s.selectionStart = 0;
        s.selectionEnd = int(f->text.size());
        break;
    }
    showChange(*f);
}

void cancelField() {
    Field* f = find(focusWindow);
    if (!f) return;
    f->text = f->openedText;
    f->state.selectionStart = f->state.selectionEnd = int(f->text.size());
    refreshState(*f);
    const Window window = f->window;
    setKeyboardFocus(nullptr); // the edit usually ends here, and the field goes
    if (Field* still = find(window)) showChange(*still);
}

Window fieldShownIn(const WindowObject* standIn) {
    for (auto& f : fields())
        if (f->shownIn == standIn) return f->window;
    return nullptr;
}

void forgetStandIn(const WindowObject* standIn) {
    for (auto& f : fields())
        if (f->shownIn == standIn) f->shownIn = nullptr;
}

} // namespace software
} // namespace platform
