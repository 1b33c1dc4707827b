#include "plugin/lv2/EditorModel.h"

#include "editor/OrvaneVUMeterGUI.h"
#include "effect/OrvaneVUMeter.h"
#include "meter/OrvanePeakLed.h"
#include "meter/OrvaneVU.h"
#include "platform/x11/X11Backend.h"
#include "plugin/lv2/PatchMessages.h"

#include <cstring>

namespace lv2plugin {

namespace {
constexpr VstInt32 kLabelTag = 1001;
}

// The effect the editor belongs to. What it would tell a VST 2.4 host goes to the listener.
class EditorModel::Effect final : public OrvaneVUMeter {
public:
    explicit Effect(Listener& owner) : OrvaneVUMeter(nullptr), listener(owner) {}

    void setParameterAutomated(VstInt32 index, float value) override {
        setParameter(index, value);
        if (validIndex(index)) {
            listener.parameterEdited(static_cast<uint32_t>(index), getParameter(index));
        }
    }
    bool beginEdit(VstInt32 index) override { return gesture(index, true); }
    bool endEdit(VstInt32 index) override { return gesture(index, false); }
    VstInt32 canHostDo(char* text) override {
        return text != nullptr && std::strcmp(text, "sizeWindow") == 0 ? 1 : 0;
    }
    bool sizeWindow(VstInt32 width, VstInt32 height) override {
        listener.sizeChanged(width, height);
        return true;
    }

    OrvaneVUMeterGUI* gui() { return static_cast<OrvaneVUMeterGUI*>(getEditor()); }

    // The label as the host last heard of it; a label edit shows as a difference after idle.
    std::string knownLabel;

private:
    bool gesture(VstInt32 index, bool begin) {
        // The label has no gesture of its own: its edit ends in a message.
        if (index != kLabelTag && validIndex(index)) {
            listener.gesture(static_cast<uint32_t>(index), begin);
        }
        return true;
    }

    Listener& listener;
};

EditorModel::EditorModel(Listener& owner)
    : listener(owner), effect(std::make_unique<Effect>(owner)) {}

EditorModel::~EditorModel() {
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
    const std::string now(text.data(), strnlen(text.data(), text.size()));
    if (now != effect->knownLabel) {
        effect->knownLabel = now;
        listener.labelEdited(now);
    }
}

void EditorModel::size(int& width, int& height) const {
    ERect* rect = nullptr;
    OrvaneVUMeterGUI* gui = effect->gui();
    if (gui == nullptr || !gui->getRect(&rect) || rect == nullptr) {
        width = height = 0;
        return;
    }
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
}

void EditorModel::setParameter(uint32_t index, float value) {
    if (index < OrvaneVUMeter::kNumParams && effect->getParameter(static_cast<VstInt32>(index)) != value) {
        effect->setParameter(static_cast<VstInt32>(index), value);
    }
}

float EditorModel::parameter(uint32_t index) const {
    return effect->getParameter(static_cast<VstInt32>(index));
}

void EditorModel::setLabel(std::string_view text) {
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
        gui->meterAt(0)->showLevel(left);
        gui->meterAt(1)->showLevel(right);
    }
}

void EditorModel::showPeaks(double left, double right) {
    if (OrvaneVUMeterGUI* gui = openGui()) {
        gui->ledAt(0)->feedLevel(left);
        gui->ledAt(1)->feedLevel(right);
    }
}

OrvaneVUMeterGUI* EditorModel::openGui() const {
    OrvaneVUMeterGUI* gui = effect->gui();
    return gui != nullptr && gui->isOpened() ? gui : nullptr;
}

} // namespace lv2plugin
