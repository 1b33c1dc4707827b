// The editor's side of the calls that may come from other threads than its user-interface thread:
// the audio thread's level feed, parameter, sample-rate and label changes from the host's threads,
// and the work those leave for the next idle call; and the user's changes going the other way.
#include "editor/OrvaneVUMeterGUI.h"

#include "editor/OrvaneUserLabel.h"
#include "editor/Parameters.h"
#include "toolkit/CControl.h"
#include "toolkit/CParamDisplay.h"

using editor::OpenGate;
using toolkit::CControl;

void OrvaneVUMeterGUI::idle() {
    if (inIdle) {
        return;
    }
    runPendingWork();
    AEffGUIEditor::idle();
}

void OrvaneVUMeterGUI::setParameter(VstInt32 index, float) {
    OpenGate::Pass pass(gate, OpenGate::Kind::call);
    if (!pass || index < 0 || index >= param::kCount) {
        return;
    }
    if (deferUnlessUiThread(1u << (kPendingValueShift + unsigned(index)))) {
        applyValue(index);
    }
}

// The control shows the stored, clamped value, not the argument; the next idle redraws it.
void OrvaneVUMeterGUI::applyValue(VstInt32 tag) {
    controlForTag(tag)->setValue(link->parameterValue(tag));
}

void OrvaneVUMeterGUI::valueChanged(toolkit::CDrawContext*, CControl* control) {
    if (!gate.isOpen() || control == nullptr) {
        return;
    }
    const int32_t tag = control->getTag();
    if (tag >= 0 && tag < param::kCount) {
        link->changeParameter(tag, control->getValue());
        control->setDirty(true);
    } else if (tag == OrvaneUserLabel::kTag && label != nullptr) {
        char text[toolkit::kDisplayTextSize] = {};
        label->getText(text);
        link->storeLabelText(text);
        label->setHasText(link->getLabelText()[0] != '\0');
    }
}

void OrvaneVUMeterGUI::setMeterSampleRate(double sampleRate) {
    OpenGate::Pass pass(gate, OpenGate::Kind::call);
    if (!pass) {
        return;
    }
    std::lock_guard<std::mutex> lock(setupMutex);
    filterPaused.store(true, std::memory_order_seq_cst);
    gate.waitForFeeds();
    ballistics.setupFilter(sampleRate);
    showFilterLevels();
    filterPaused.store(false, std::memory_order_seq_cst);
}

void OrvaneVUMeterGUI::setReferenceLevel(double referenceDb) {
    OpenGate::Pass pass(gate, OpenGate::Kind::call);
    if (!pass) {
        return;
    }
    std::lock_guard<std::mutex> lock(setupMutex);
    leftMeter->setReferenceLevel(referenceDb);
    rightMeter->setReferenceLevel(referenceDb);
}

bool OrvaneVUMeterGUI::onUiThread() const {
    return uiThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

// True when the caller may go on here; otherwise the work is left for the next idle call.
bool OrvaneVUMeterGUI::deferUnlessUiThread(unsigned work) {
    if (onUiThread()) {
        return true;
    }
    pendingWork.fetch_or(work, std::memory_order_acq_rel);
    return false;
}

void OrvaneVUMeterGUI::setHoldNeedle(bool on) {
    OpenGate::Pass pass(gate, OpenGate::Kind::call);
    if (pass && deferUnlessUiThread(kPendingHold)) {
        applyHoldNeedle(on);
    }
}

void OrvaneVUMeterGUI::rebuild() {
    OpenGate::Pass pass(gate, OpenGate::Kind::call);
    if (pass && deferUnlessUiThread(kPendingRebuild)) {
        applyRebuild();
    }
}

void OrvaneVUMeterGUI::setLabelText(const char* text) {
    OpenGate::Pass pass(gate, OpenGate::Kind::call);
    if (pass && deferUnlessUiThread(kPendingLabel)) {
        applyLabelText(text);
    }
}

void OrvaneVUMeterGUI::runPendingWork() {
    if (!gate.isOpen()) {
        return;
    }
    const unsigned work = pendingWork.exchange(0, std::memory_order_acq_rel);
    if (work == 0) {
        return;
    }
    if ((work & kPendingRebuild) != 0) {
        applyRebuild();
    }
    if ((work & kPendingHold) != 0) {
        applyHoldNeedle(holdOn());
    }
    if ((work & kPendingLabel) != 0) {
        applyLabelText(link->getLabelText().data());
    }
    for (VstInt32 tag = 0; tag < param::kCount; ++tag) {
        if ((work & (1u << (kPendingValueShift + unsigned(tag)))) != 0) {
            applyValue(tag);
        }
    }
}
