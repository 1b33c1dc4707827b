// The editor's scale factor: where it comes from (the host, the person's RV47T_SCALE, the
// system), the size in device pixels it gives the host, and the open editor drawn again when it
// changes.
#include "editor/OrvaneVUMeterGUI.h"

#include "platform/Window.h"
#include "scale/ScaleFactor.h"
#include "toolkit/CFrame.h"

#include <cmath>
#include <cstdlib>

using editor::OpenGate;

double OrvaneVUMeterGUI::chooseScale(void* parent) const {
    const double host = hostFactor.load(std::memory_order_acquire);
    if (!std::isnan(host)) {
        return host; // clamped when it was stated
    }
    if (const char* person = std::getenv("RV47T_SCALE")) {
        if (const std::optional<double> factor = scale::parseScaleText(person)) {
            return *factor;
        }
    }
    return scale::chooseScale(std::nullopt, std::nullopt, platform::systemScale(parent));
}

bool OrvaneVUMeterGUI::getRect(ERect** out) {
    // While closed the host learns the size the next opening will have: hosts size their window
    // from it before they open the editor.
    if (frame == nullptr) {
        rect.right = static_cast<VstInt16>(rect.left + toDevice(editorWidth));
        rect.bottom = static_cast<VstInt16>(rect.top + toDevice(editorHeight));
    }
    return AEffGUIEditor::getRect(out);
}

int32_t OrvaneVUMeterGUI::toDevice(int32_t editorPixels) const {
    return scale::DeviceMap(frame != nullptr ? shownFactor : chooseScale(nullptr)).toDevice(editorPixels);
}

void OrvaneVUMeterGUI::setEditorSize(int32_t width, int32_t height) {
    editorWidth = width;
    editorHeight = height;
    const scale::DeviceMap map(shownFactor);
    setRectSize(static_cast<VstInt16>(map.toDevice(width)), static_cast<VstInt16>(map.toDevice(height)));
}

bool OrvaneVUMeterGUI::setHostScale(double factor) {
    const std::optional<double> accepted = scale::acceptScale(factor);
    if (!accepted) {
        return false;
    }
    hostFactor.store(*accepted, std::memory_order_release);
    OpenGate::Pass pass(gate, OpenGate::Kind::call);
    if (pass && deferUnlessUiThread(kPendingScale)) {
        applyScale();
    }
    return true;
}

void OrvaneVUMeterGUI::screenScaleChanged() {
    if (gate.isOpen() && onUiThread()) {
        applyScale();
    }
}

void OrvaneVUMeterGUI::applyScale() {
    const double factor = chooseScale(frame->getParentSystemWindow());
    if (factor == shownFactor) {
        return;
    }
    // An edit in progress ends (keeping what was typed): its field lies where the label was.
    if (frame->getFocusView() != nullptr) {
        frame->setFocusView(nullptr);
    }
    shownFactor = factor;
    // The host may ask for the size while it resizes its window: it gets the new one.
    setEditorSize(editorWidth, editorHeight);
    reloadImages();
    frame->setScale(factor);
}
