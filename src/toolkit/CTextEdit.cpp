/*
 * Provides a text control that is edited through a native platform edit field. A left click begins
 * the edit and calls takeFocus, which places a field over the control in device pixels. When the
 * field loses focus or Enter is pressed, loseFocus reads the text back, destroys the field, tells
 * the listener if the text changed, and notifies the parent. The stored text holds at most
 * kTextEditMaxLength characters, and draw shows it through whichever filter is set.
 */
#include "toolkit/CTextEdit.h"

#include "toolkit/CFrame.h"
#include "toolkit/CFrameEditor.h"

#include <algorithm>
#include <cstring>

namespace toolkit {

CTextEdit::CTextEdit(const CRect& size, CControlListener* controlListener, int32_t controlTag)
    : CParamDisplay(size, nullptr, 0) {
    listener = controlListener;
    tag = controlTag;
    // The control accepts focus, so Tab can move focus to it.
    acceptsFocus = true;
}

CTextEdit::~CTextEdit() {
    // The field must not outlive the control; what was typed into it is dropped.
    if (editField) platform::destroyEditField(editField);
    editField = nullptr;
    platform::deleteObject(editFont);
    platform::deleteObject(editFieldBrushObject);
}

void CTextEdit::draw(CDrawContext* context) {
    char display[kDisplayTextSize] = {};
    filteredText(display);
    drawDisplayText(context, display, nullptr);
}

// A filter with user data wins over a plain one. Without either, the whole text array is copied.
// The last byte is always forced to 0.
void CTextEdit::filteredText(char* displayText) const {
    displayText[0] = 0;
    if (textFilterWithData) textFilterWithData(text, displayText, userData);
    else if (textFilter) textFilter(text, displayText);
    else std::memcpy(displayText, text, sizeof text);
    displayText[kDisplayTextSize - 1] = 0;
}

bool CTextEdit::isTypeOf(const char* name) const {
    return sameClassName(name, "CTextEdit") || CParamDisplay::isTypeOf(name);
}

// A click with a modifier goes to the listener first, and a nonzero answer consumes it. Only left
// clicks start an edit. A click is ignored when the control is already the focus view, and with
// the double-click style only a double click starts an edit.
void CTextEdit::onMouseDown(CDrawContext* context, CPoint&, int32_t buttons) {
    if (!mouseEnabled) return;
    if (buttons == kMouseStateUnread) buttons = CDrawContext::readMouseState();
    if (listener && (buttons & kAnyModifierMask) &&
        listener->modifierClicked(context, this, buttons) != 0)
        return;
    if (!(buttons & kLeftButton)) return;
    if (parentFrame && parentFrame->getFocusView() == this) return;
    if ((displayStyle & StyleDoubleClickEdit) && !isDoubleClick()) return;
    beginEdit();
    takeFocus(context);
}

// The rect is moved by each ancestor that answers as a view container, then by the drawing origin.
// For example, a control at (10,10) inside a container at (100,50) lands at (110,60); at factor 2
// that becomes (220,120) before the conversion to screen coordinates.
void CTextEdit::takeFocus(CDrawContext* context) {
    endedWithEnter = false;
    // A second field would lose the first one: an open edit stays as it is.
    if (editField || !parentFrame) return;

    CRect r = viewRect;
    for (CView* parent = parentView; parent; parent = parent->getParentView()) {
        if (parent->notify(this, kMsgCheckIfViewContainer) != 1) continue;
        CRect parentRect;
        parent->getViewRect(parentRect);
        r.offset(parentRect.left, parentRect.top);
    }
    if (context) r.offset(context->getDrawingOrigin().x, context->getDrawingOrigin().y);

    platform::EditFieldSetup setup;
    setup.align = alignment == AlignLeft    ? platform::TextAlign::Left
                  : alignment == AlignRight ? platform::TextAlign::Right
                                            : platform::TextAlign::Center;
    const platform::Window frameWindow = parentFrame->getSystemWindow();
    // The field is a window of its own: placed and sized in device pixels, over the control's.
    const scale::DeviceMap& map = parentFrame->getDeviceMap();
    setup.x = map.toDevice(r.left);
    setup.y = map.toDevice(r.top);
    platform::windowToScreen(frameWindow, setup.x, setup.y);

    char vendor[kHostVendorStringSize] = {};
    if (CFrameEditor* editor = getEditor()) {
        if (!editor->getHostVendorString(vendor)) vendor[0] = 0;
        vendor[kHostVendorStringSize - 1] = 0;
    }
    // The frame window becomes the field's owner only for one particular host vendor string; the
    // field always sits over the frame window.
    setup.owner = std::strcmp(vendor, "MAGIX") == 0 ? frameWindow : nullptr;
    setup.over = frameWindow;
    // The size is the difference of the converted edges, so the field ends where the converted
    // right and bottom edges of the control fall.
    setup.width = map.toDevice(r.right) - map.toDevice(r.left);
    setup.height = map.toDevice(r.bottom) - map.toDevice(r.top);
    setup.text = text;
    editField = platform::createEditField(setup);
    if (!editField) return; // the control stays the focus view without a field

    // An out-of-range fontId falls back to font 0. The height is capped at the control's height
    // minus 2: a 14-pixel font in a 12-pixel control gets 10, before conversion to device pixels.
    const CStandardFont& entry = kStandardFonts[fontId >= 0 && fontId < kNumStandardFonts ? fontId : 0];
    platform::FontDescription font;
    font.face = entry.face;
    font.pixelHeight = map.toDevice(std::min(entry.height, r.height() - 2));
    font.weight = 400;
    editFont = platform::createFont(font);
    // The field may have asked for its colours while it was being made: that brush goes too.
    platform::deleteObject(editFieldBrushObject);
    editFieldBrushObject = nullptr;

    platform::openEditField(editField, editFont, this, kTextEditMaxLength);
}

void CTextEdit::editFieldFocusLost() { loseFocus(nullptr); }

void CTextEdit::editFieldEnterPressed() {
    endedWithEnter = true;
    loseFocus(nullptr);
}

// The guard makes calls back into this method return at once, for example setFocusView(nullptr)
// calling loseFocus on its old focus.
void CTextEdit::loseFocus(CDrawContext* context) {
    if (losingFocus) return;
    losingFocus = true;
    // Keeps the control alive to the end even when a listener removes it from its container.
    retain();

    endEdit();
    if (parentFrame && parentFrame->getFocusView() == this) parentFrame->setFocusView(nullptr);
    if (!editField) {
        losingFocus = false;
        release();
        return;
    }

    // The old text is kept so the listener is told only about a real change.
    char oldText[kDisplayTextSize];
    std::memcpy(oldText, text, sizeof text);
    // A field the platform destroyed already (with its owner window) leaves the text as it was.
    platform::editFieldText(editField, text, kTextEditMaxLength + 1);
    platform::destroyEditField(editField);
    platform::deleteObject(editFont);
    editFont = nullptr;
    platform::deleteObject(editFieldBrushObject);
    editFieldBrushObject = nullptr;

    // Without a given context, one is made and its origin moved to the parent's position in the
    // frame, so the listener draws in parent coordinates. The old origin is restored before
    // release.
    CPoint savedOrigin;
    bool originMoved = false;
    if (context) {
        context->retain();
    } else if (parentFrame) {
        context = parentFrame->createDrawContext();
        if (parentView) {
            // The parent's position in the frame (a container's conversion includes its own
            // left and top).
            CPoint position(0, 0);
            parentView->localToFrame(position);
            savedOrigin = context->getDrawingOrigin();
            context->setDrawingOrigin(position);
            originMoved = true;
        }
    }

    const bool changed = std::strcmp(oldText, text) != 0;
    if (changed && listener) listener->valueChanged(context, this);

    editField = nullptr;
    if (context) {
        if (originMoved) context->setDrawingOrigin(savedOrigin);
        context->release();
    }
    // Runs only when the text changed.
    if (changed) doIdle();

    // The parent view is told if there is one, else the frame.
    if (parentView) parentView->notify(this, "LooseFocus");
    else if (parentFrame) parentFrame->notify(this, "LooseFocus");

    losingFocus = false;
    release();
}

// Null empties the text. Longer text is cut to kTextEditMaxLength characters. Text equal to the
// current one marks nothing dirty.
void CTextEdit::setText(const char* newText) {
    if (!newText) {
        if (text[0]) {
            text[0] = 0;
            setDirty(true);
        }
        return;
    }
    char cut[kDisplayTextSize];
    const size_t length = strnlen(newText, kTextEditMaxLength);
    std::memcpy(cut, newText, length);
    cut[length] = 0;
    if (std::strcmp(cut, text) == 0) return;
    std::memcpy(text, cut, length + 1);
    setDirty(true);
}

void CTextEdit::getText(char* buffer) const {
    // The buffer must hold the text plus its terminating zero.
    if (buffer) std::memcpy(buffer, text, std::strlen(text) + 1);
}

void CTextEdit::setTextFilterWithData(CTextFilterWithDataFunction function, void* data) {
    textFilterWithData = function;
    userData = data;
}

void CTextEdit::setTextFilter(CTextFilterFunction function) { textFilter = function; }

} // namespace toolkit
