/*
 * Builds one meter effect with its editor and a ListenerHost that passes the effect's host
 * requests on to the listener, then wraps them so the CLAP glue can reach parameters, processing,
 * state and the editor. editorOpen_ is the only state of the bridge itself: openEditor sets it
 * from the editor's own answer, and closeEditor, idleEditor, the event calls and editorSize check
 * it before they touch the window. The destructor closes the editor before it releases the effect,
 * so the editor's close runs while the effect still exists.
 */
#include "plugin/clap/EffectBridge.h"

#include "editor/AEffGUIEditor.h"
#include "editor/OrvaneUserLabel.h"
#include "editor/OrvaneVUMeterGUI.h"
#include "editor/Parameters.h"
#include "effect/OrvaneVUMeter.h"
#include "host/AEffEditor.h"
#include "host/EffectHost.h"
#include "host/HostText.h"

#include <new>

namespace clap {

namespace {

// The effect's host: each request goes to the listener; the label's gestures end in one call.
class ListenerHost final : public EffectHost {
public:
    explicit ListenerHost(EffectBridge::Listener& listener) : listener(listener) {}
    void automate(int32_t index, float value) override { listener.automated(index, value); }
    // The label's gesture begin is swallowed and its end becomes labelEdited, so a label edit
    // reaches the listener as one call; parameter gestures pass on with their index. Both answer
    // true.
    bool beginEdit(int32_t index) override {
        if (index != OrvaneUserLabel::kTag) listener.editBegun(index);
        return true;
    }
    bool endEdit(int32_t index) override {
        if (index == OrvaneUserLabel::kTag) {
            listener.labelEdited();
        } else {
            listener.editEnded(index);
        }
        return true;
    }
    // resizeRequested is only asked when the listener says it can resize; otherwise the answer is
    // false.
    bool resizeWindow(int32_t width, int32_t height) override {
        return listener.canResize() && listener.resizeRequested(width, height);
    }
    // The host's vendor text is written into the effect's buffer with 64 as the size given to
    // writeHostText; an empty result (a host that names no vendor) answers false.
    bool getVendorString(char* text) override {
        host::writeHostText(text, listener.hostVendor(), 64);
        return text[0] != '\0';
    }
    void idle() override {}

private:
    EffectBridge::Listener& listener;
};

} // namespace

// Every allocation uses nothrow, so a failure gives null instead of an exception. An effect
// without an editor is refused because the editor calls and gui() use it unchecked. After setHost
// the effect holds the host.
std::unique_ptr<EffectBridge> EffectBridge::create(Listener& listener) {
    std::unique_ptr<OrvaneVUMeter> effect(new (std::nothrow) OrvaneVUMeter(nullptr));
    if (!effect || !effect->isComplete() || effect->getEditor() == nullptr) return nullptr;
    std::unique_ptr<EffectHost> host(new (std::nothrow) ListenerHost(listener));
    if (!host) return nullptr;
    effect->setHost(std::move(host));
    auto* bridge = new (std::nothrow) EffectBridge(effect.get());
    // The effect is released from its unique_ptr only once the bridge exists; if the bridge's
    // allocation fails, the unique_ptr still deletes the effect.
    if (bridge != nullptr) effect.release();
    return std::unique_ptr<EffectBridge>(bridge);
}

EffectBridge::EffectBridge(OrvaneVUMeter* effect) : effect_(effect) {}

EffectBridge::~EffectBridge() {
    closeEditor();
    effect_.reset();
}

float EffectBridge::parameter(int32_t index) const {
    return effect_->getParameter(index);
}

void EffectBridge::setParameter(int32_t index, float value) {
    effect_->setParameter(index, value);
}

void EffectBridge::setSampleRate(double rate) {
    effect_->setSampleRate(static_cast<float>(rate));
}

void EffectBridge::setBlockSize(uint32_t frames) {
    // The effect takes a signed 32-bit count, so larger counts are held at the largest one:
    // 0x80000000 becomes 0x7FFFFFFF.
    effect_->setBlockSize(static_cast<VstInt32>(frames > 0x7FFFFFFFu ? 0x7FFFFFFFu : frames));
}

void EffectBridge::process(float** inputs, float** outputs, int32_t frames) {
    effect_->processReplacing(inputs, outputs, frames);
}

void EffectBridge::process(double** inputs, double** outputs, int32_t frames) {
    effect_->processDoubleReplacing(inputs, outputs, frames);
}

// The bytes belong to the effect. When it gives none (a count of zero or less, or no pointer),
// size is 0 and the answer is null.
const uint8_t* EffectBridge::state(std::size_t& size) {
    void* data = nullptr;
    const VstInt32 bytes = effect_->getChunk(&data, false);
    size = bytes > 0 && data != nullptr ? static_cast<std::size_t>(bytes) : 0;
    return size > 0 ? static_cast<const uint8_t*>(data) : nullptr;
}

void EffectBridge::loadState(const uint8_t* bytes, std::size_t size) {
    effect_->setChunk(const_cast<uint8_t*>(bytes), static_cast<VstInt32>(size), false);
}

bool EffectBridge::openEditor(void* parent) {
    // Any editor already open is closed first, so a second open replaces the first. A null parent
    // gives false without calling open.
    closeEditor();
    editorOpen_ = parent != nullptr && effect_->getEditor()->open(parent);
    return editorOpen_;
}

void EffectBridge::closeEditor() {
    if (editorOpen_) effect_->getEditor()->close();
    editorOpen_ = false;
}

void EffectBridge::idleEditor() {
    if (editorOpen_) effect_->getEditor()->idle();
}

// -1 while the editor is closed, so a caller never watches the descriptor of a window that is not
// there.
int EffectBridge::editorEventDescriptor() const {
    return editorOpen_ ? gui()->eventDescriptor() : -1;
}

void EffectBridge::pumpEditorEvents() {
    if (editorOpen_) gui()->pumpEvents();
}

bool EffectBridge::editorOpen() const {
    return editorOpen_;
}

bool EffectBridge::setEditorScale(double factor) {
    return effect_->setEditorScale(factor);
}

AEffGUIEditor* EffectBridge::gui() const {
    return static_cast<AEffGUIEditor*>(effect_->getEditor());
}

void EffectBridge::editorSize(int32_t& width, int32_t& height) const {
    ERect* rect = nullptr;
    // While open, the size is the editor's rectangle, e.g. left 0 and right 340 give a width of
    // 340.
    if (editorOpen_ && effect_->getEditor()->getRect(&rect) && rect != nullptr) {
        width = rect->right - rect->left;
        height = rect->bottom - rect->top;
        return;
    }
    // Closed: the size the next opening will have, which a host gives its window before it
    // hands it over: Xtnd's layout at the factor the editor would open at. (The editor's own
    // answer while closed keeps the layout it showed last, as VST 2.4 hosts know it, whatever
    // Xtnd has become since.)
    const bool large = effect_->getParameter(param::kXtnd) > 0.5f;
    const auto* editor = static_cast<const OrvaneVUMeterGUI*>(gui());
    width = editor->toDevice(large ? kLargeWidth : kSmallWidth);
    height = editor->toDevice(large ? kLargeHeight : kSmallHeight);
}

} // namespace clap
