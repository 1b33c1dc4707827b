/*
 * Runs the meter's editor in the LV2 UI against an effect of its own and turns what that effect
 * would tell a host into Listener calls. ListenerHost stands in as the effect's host: automation,
 * gestures and resizes go straight to the listener. Label edits are found in idle by comparing the
 * effect's label text with knownLabel. Values from the host arrive through setParameter and
 * setLabel. setLabel records the label as known before storing it, so idle does not report it back
 * as an edit. Levels and peaks reach the editor only while it is open.
 */
#include "plugin/lv2/EditorModel.h"

#include "editor/OrvaneVUMeterGUI.h"
#include "editor/Parameters.h"
#include "effect/OrvaneVUMeter.h"
#include "host/EffectHost.h"
#include "meter/OrvanePeakLed.h"
#include "meter/OrvaneVU.h"
#include "platform/x11/X11Display.h"
#include "plugin/lv2/PatchMessages.h"

#include <cstring>

namespace lv2plugin {

namespace {

// What the effect would tell its host goes to the listener.
class ListenerHost final : public EffectHost {
public:
    ListenerHost(EditorModel::Listener& owner, const OrvaneVUMeter& model)
        : listener(owner), effect(model) {}

    void automate(int32_t index, float) override {
        // The stored value, clamped, is what the port carries.
        listener.parameterEdited(static_cast<uint32_t>(index),
                                 const_cast<OrvaneVUMeter&>(effect).getParameter(index));
    }
    bool beginEdit(int32_t index) override { return gesture(index, true); }
    bool endEdit(int32_t index) override { return gesture(index, false); }
    bool resizeWindow(int32_t width, int32_t height) override {
        listener.sizeChanged(width, height);
        return true;
    }
    // The UI knows no vendor, so it gives an empty string and false.
    bool getVendorString(char* text) override {
        if (text != nullptr) {
            text[0] = '\0';
        }
        return false;
    }
    void idle() override {}

private:
    bool gesture(int32_t index, bool begin) {
        // The label has no gesture of its own: its edit ends in a message.
        if (index >= 0 && index < param::kCount) {
            listener.gesture(static_cast<uint32_t>(index), begin);
        }
        // Answers true for every index, as if a host had taken the gesture.
        return true;
    }

    EditorModel::Listener& listener;
    const OrvaneVUMeter& effect;
};

} // namespace

// The effect the editor belongs to, with the label as the host last heard of it: a label edit
// shows as a difference after idle.
class EditorModel::Effect final : public OrvaneVUMeter {
public:
    explicit Effect(Listener& listener) : OrvaneVUMeter(nullptr) {
        // The host is set after the base is built because ListenerHost needs a reference to this
        // very effect.
        setHost(std::make_unique<ListenerHost>(listener, *this));
    }
    OrvaneVUMeterGUI* gui() { return static_cast<OrvaneVUMeterGUI*>(getEditor()); }

    // Starts empty and is compared with the effect's label text on each idle call.
    std::string knownLabel;
};

EditorModel::EditorModel(Listener& owner)
    : listener(owner), effect(std::make_unique<Effect>(owner)) {}

EditorModel::~EditorModel() {
    // The editor window is closed here, before the effect that owns the editor is destroyed.
    if (OrvaneVUMeterGUI* gui = effect->gui()) {
        gui->close();
    }
}

bool EditorModel::open(uintptr_t parent) {
    OrvaneVUMeterGUI* gui = effect->gui();
    if (gui == nullptr || parent == 0) {
        return false;
    }
    parentWindow = parent;
    // Zero means the host gave no scale; the editor then keeps the desktop's.
    if (hostScale > 0.0f) {
        gui->setHostScale(hostScale);
    }
    // parentWindow is kept so shownWindow can find the editor's window under it.
    return gui->open(reinterpret_cast<void*>(parent));
}

uintptr_t EditorModel::shownWindow() const {
    return platform::x11::shownWindow(reinterpret_cast<const void*>(parentWindow));
}

void EditorModel::idle() {
    OrvaneVUMeterGUI* gui = effect->gui();
    if (gui == nullptr) {
        return;
    }
    gui->idle();
    const OrvaneVUMeter::LabelText text = effect->getLabelText();
    // The label text may fill its whole array without a zero, so strnlen is bounded by the array's
    // size.
    const std::string now(text.data(), strnlen(text.data(), text.size()));
    if (now != effect->knownLabel) {
        effect->knownLabel = now;
        listener.labelEdited(now);
    }
}

void EditorModel::size(int& width, int& height) const {
    ERect* rect = nullptr;
    OrvaneVUMeterGUI* gui = effect->gui();
    // No editor, a failed getRect or a missing rectangle each report 0 by 0.
    if (gui == nullptr || !gui->getRect(&rect) || rect == nullptr) {
        width = height = 0;
        return;
    }
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
}

void EditorModel::setParameter(uint32_t index, float value) {
    // Indexes past the parameter count are ignored, and a value equal to the stored one is not set
    // again.
    if (index < uint32_t(param::kCount) && effect->getParameter(static_cast<VstInt32>(index)) != value) {
        effect->setParameter(static_cast<VstInt32>(index), value);
    }
}

float EditorModel::parameter(uint32_t index) const {
    return effect->getParameter(static_cast<VstInt32>(index));
}

void EditorModel::setLabel(std::string_view text) {
    // The text is cut first, so the comparison is made against the label as it will actually be
    // kept.
    text = cutLabel(text);
    if (text == effect->knownLabel) {
        return;
    }
    effect->knownLabel = std::string(text);
    effect->storeLabelText(effect->knownLabel.c_str());
    if (OrvaneVUMeterGUI* gui = effect->gui()) {
        gui->setLabelText(effect->knownLabel.c_str());
    }
}

std::string EditorModel::label() const { return effect->knownLabel; }

void EditorModel::showLevels(double left, double right) {
    if (OrvaneVUMeterGUI* gui = openGui()) {
        gui->meterAt(0)->setLevel(left);
        gui->meterAt(1)->setLevel(right);
    }
}

void EditorModel::showPeaks(double left, double right) {
    if (OrvaneVUMeterGUI* gui = openGui()) {
        gui->ledAt(0)->feedLevel(left);
        gui->ledAt(1)->feedLevel(right);
    }
}

// Level and peak updates go only to an open editor; a closed one is left as it is.
OrvaneVUMeterGUI* EditorModel::openGui() const {
    OrvaneVUMeterGUI* gui = effect->gui();
    return gui != nullptr && gui->isOpened() ? gui : nullptr;
}

} // namespace lv2plugin
