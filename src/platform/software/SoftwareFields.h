// The renderer's text fields (EditField.h): top-level windows of class "EDIT" with a line of text,
// a selection and a length limit, edited through the keys a display delivers. A field is drawn by
// the renderer over the pictures of the host window it opened in.
#pragma once

#include "platform/EditField.h"
#include "platform/software/Display.h"

#include <cstdint>
#include <vector>

namespace platform {
struct WindowObject;
}

namespace platform::software {

// A field as it stands: what the platform's calls gave it and what its colour requests answered.
struct FieldState {
    IRect screenRect;
    Window owner = nullptr;
    TextAlign align = TextAlign::Center;
    const char* text = ""; // valid until the field changes
    int selectionStart = 0, selectionEnd = 0;
    int limit = 0;
    Object font = nullptr;
    int leftMargin = -1, rightMargin = -1;
    bool topmost = false;
    bool autoScroll = false;
    bool handlerReplaced = false;
    // The last colour request to the owner: its answer and the colours the field's surface got.
    int colorRequests = 0;
    Object brush = nullptr;
    ColorRef textColor = 0, backColor = 0xFFFFFF;
};

// The field's state; false for a window that is no field.
bool fieldState(Window field, FieldState& state);

// Keys go to the field that has the keyboard focus. A press outside that field takes the focus
// from it before the press is delivered; a press inside it stays in the field.
Window focusedField();
void setKeyboardFocus(Window window); // null: the focus goes nowhere
// A press at a screen point of the top-level window `topLevel` (null: wherever it is): true when
// the focused field lies there and takes it. Host windows shown at one virtual place are told
// apart: a press in another one than the field was placed over is outside the field.
bool fieldTakesPress(const WindowObject* topLevel, int32_t screenX, int32_t screenY);

// Into the focused field: characters replace the selection (those beyond the limit are refused;
// answers how many were taken), an editing key (Escape changes nothing, as in a system's field),
// or the end of the edit without its changes (the text it opened with, then the focus goes).
int typeIntoField(const char* text);
void pressFieldKey(FieldKey key);
void cancelField();

// The open field shown in a stand-in's host window, or null.
Window fieldShownIn(const WindowObject* standIn);
// The stand-in is going: no field is shown there any more.
void forgetStandIn(const WindowObject* standIn);
// Draws the field (white box, its text, the selection highlighted, else a caret) into `pixels`,
// a picture of width x height whose top-left corner lies at (originX, originY) on the screen.
void paintField(Window field, std::vector<uint32_t>& pixels, int32_t width, int32_t height,
                int32_t originX, int32_t originY);

} // namespace platform::software
