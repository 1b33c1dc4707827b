/*
 * Sets up the effect's parameters from param::kTable and creates its editor, then hands parameter
 * and sample-rate changes to that editor when there is one. It also answers the host's name
 * queries, passes editor resize requests to the host, and keeps the user label's text behind a
 * mutex.
 */
#include "effect/OrvaneVUMeter.h"

#include "editor/OrvaneVUMeterGUI.h"
#include "editor/Parameters.h"
#include "host/HostText.h"
#include "meter/ReferenceLevel.h"

#include <new>

// Starts with no programs and one parameter for each param::kTable row, taking each one's name,
// unit label and default value from the row with the same index.
OrvaneVUMeter::OrvaneVUMeter(audioMasterCallback host) : OrvaneFX(host, 0, param::kCount) {
    for (VstInt32 i = 0; i < paramCount; ++i) {
        const param::Info& info = param::kTable[static_cast<std::size_t>(i)];
        params[i].name = info.name;
        params[i].label = info.label;
        params[i].value.store(info.defaultValue, std::memory_order_relaxed);
    }
    cEffect.flags |= effFlagsProgramChunks | effFlagsCanReplacing | effFlagsCanDoubleReplacing;
    setUniqueID(vstFourCC('R', 'V', '4', '7'));
    setNumInputs(2);
    setNumOutputs(2);
    // The editor registers itself with this effect; without memory there is simply none.
    (void)new (std::nothrow) OrvaneVUMeterGUI(*this, this);
}

// An editor still open is closed while this effect is whole: closing may end a label edit,
// which reaches the effect and the host.
OrvaneVUMeter::~OrvaneVUMeter() {
    if (OrvaneVUMeterGUI* editorGui = gui()) {
        editorGui->close();
    }
}

OrvaneVUMeterGUI* OrvaneVUMeter::gui() const {
    return static_cast<OrvaneVUMeterGUI*>(editor.get());
}

bool OrvaneVUMeter::getEffectName(char* name) {
    host::writeHostText(name, "RV47-T VU Meter", 32);
    return true;
}

bool OrvaneVUMeter::getProductString(char* text) {
    host::writeHostText(text, "RV47-T VU Meter", 64);
    return true;
}

void OrvaneVUMeter::sampleRateChanged(float rate) {
    if (OrvaneVUMeterGUI* editorGui = gui()) {
        editorGui->setMeterSampleRate(static_cast<double>(rate));
    }
}

// The Hold parameter turns the hold needle on only above 0.5, so a value of exactly 0.5 leaves it
// off.
void OrvaneVUMeter::parameterChanged(VstInt32 index, float value) {
    OrvaneVUMeterGUI* editorGui = gui();
    if (editorGui == nullptr) {
        return;
    }
    switch (index) {
    case param::kHeadroom:
        editorGui->setReferenceLevel(meter::referenceLevelForHeadroom(value));
        break;
    case param::kHold:
        editorGui->setHoldNeedle(value > 0.5f);
        break;
    case param::kXtnd:
        editorGui->rebuild();
        break;
    default: // Mode: processing reads it at every block
        break;
    }
}

// False when there is no host, or when the host turns the resize down.
bool OrvaneVUMeter::requestEditorSize(int32_t width, int32_t height) {
    EffectHost* host = getHost();
    return host != nullptr && host->resizeWindow(width, height);
}

// Hands back a copy made under labelLock, so a reader never sees a label that storeLabelText has
// only half written.
OrvaneVUMeter::LabelText OrvaneVUMeter::getLabelText() const {
    std::lock_guard<std::mutex> guard(labelLock);
    return labelText;
}

// Copies at most kLabelBytes - 1 characters and stops at the first NUL. The rest stays zeroed, so
// the stored text always ends in a terminator, and a null `text` stores an empty label. The lock
// is held only for the final assignment.
void OrvaneVUMeter::storeLabelText(const char* text) {
    LabelText copy{};
    for (std::size_t i = 0; text != nullptr && i + 1 < kLabelBytes && text[i] != '\0'; ++i) {
        copy[i] = text[i];
    }
    std::lock_guard<std::mutex> guard(labelLock);
    labelText = copy;
}
