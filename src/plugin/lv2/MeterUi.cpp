/*
 * Runs one LV2 editor. create gathers the host's features, builds the instance and opens the
 * EditorModel in the parent window; the host then drives it through portEvent and idle. portEvent
 * only stores the needle and peak values, but hands parameter ports and label messages straight to
 * the editor. idle turns the stored values into editor calls, so the meters move at the host's
 * idle rate. The Listener callbacks go the other way: edits become port writes, gestures become
 * ui:touch calls, sizes become ui:resize calls, and label edits become patch:Set messages on the
 * control port.
 */
#include "plugin/lv2/MeterUi.h"

#include "plugin/lv2/PatchMessages.h"
#include "plugin/lv2/Ports.h"

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>

#include <cmath>
#include <cstring>

namespace lv2plugin {

namespace {

// Returns the data of the first feature with this URI, which may itself be null. A null feature
// array gives null.
const void* featureData(const LV2_Feature* const* features, const char* uri) {
    for (; features != nullptr && *features != nullptr; ++features) {
        if (std::strcmp((*features)->URI, uri) == 0) {
            return (*features)->data;
        }
    }
    return nullptr;
}

// ui:scaleFactor among the host's options, when it is a float from 1 to 3.
float scaleOption(const LV2_Feature* const* features, const UiUris& uris) {
    const auto* option = static_cast<const LV2_Options_Option*>(featureData(features, LV2_OPTIONS__options));
    // The host's options array ends at an entry whose key is 0.
    for (; option != nullptr && option->key != 0; ++option) {
        if (option->key == uris.scaleFactor && option->type == uris.atomFloat &&
            option->size == sizeof(float) && option->value != nullptr) {
            float value;
            // memcpy reads the float without relying on the host's pointer being aligned.
            std::memcpy(&value, option->value, sizeof value);
            if (value >= 1.0f && value <= 3.0f) {
                return value;
            }
        }
    }
    // Returned when no option qualifies. An out-of-range factor such as 0.75 or 4 is skipped, and
    // the search goes on to later options.
    return 0.0f;
}

} // namespace

std::unique_ptr<MeterUi> MeterUi::create(LV2UI_Write_Function write, LV2UI_Controller controller,
                                         const LV2_Feature* const* features) {
    const auto* map = static_cast<const LV2_URID_Map*>(featureData(features, LV2_URID__map));
    const void* parent = featureData(features, LV2_UI__parent);
    // ui:resize and ui:touch are optional and may stay null; these three are required.
    if (map == nullptr || parent == nullptr || write == nullptr) {
        return nullptr;
    }
    Host host;
    host.write = write;
    host.controller = controller;
    host.resize = static_cast<const LV2UI_Resize*>(featureData(features, LV2_UI__resize));
    host.touch = static_cast<const LV2UI_Touch*>(featureData(features, LV2_UI__touch));
    std::unique_ptr<MeterUi> ui(new MeterUi(host, *map));
    ui->editor.setHostScale(scaleOption(features, ui->uris));
    // A failed open destroys the new instance, and create gives none.
    if (!ui->show(reinterpret_cast<uintptr_t>(parent))) {
        return nullptr;
    }
    return ui;
}

MeterUi::MeterUi(const Host& hostFunctions, const LV2_URID_Map& map)
    : host(hostFunctions), uris(map), editor(*this) {
    initForge(forge, uris);
}

MeterUi::~MeterUi() = default;

bool MeterUi::show(uintptr_t parent) {
    if (!editor.open(parent)) {
        return false;
    }
    // The first picture makes the window the host embeds. A parent that is no X11 window (a
    // window of a headless display a host offers, as vuhost's) has none: the editor draws in the
    // parent itself, and the parent is the widget.
    editor.idle();
    shown = editor.shownWindow();
    if (shown == 0) {
        shown = parent;
    }
    int width = 0;
    int height = 0;
    editor.size(width, height);
    // The host learns the first size through the same path as later resizes. A zero or negative
    // size is not passed on.
    sizeChanged(width, height);
    // The plug-in tells its label when asked.
    sendMessage([](LV2_Atom_Forge& f, const Uris& u, std::string_view) { return writeLabelGet(f, u); }, {});
    return true;
}

void MeterUi::portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    if (buffer == nullptr) {
        return;
    }
    // Format 0 carries a single float control value. Any other size is ignored.
    if (format == 0) {
        if (size != sizeof(float)) {
            return;
        }
        float value;
        std::memcpy(&value, buffer, sizeof value);
        switch (port) {
        case kReference:
        case kMode:
        case kHold:
        case kLarge: {
            // kReference to kLarge are parameter indices 0 to 3, and the value is snapped to the
            // editor's step. For example, -14 on kReference gives 1/3.
            const uint32_t index = port - kFirstParameterPort;
            editor.setParameter(index, parameterFromPort(index, value));
            break;
        }
        case kLevelLeft:
        case kLevelRight:
            level[port - kLevelLeft] = value;
            // The needles are redrawn at the next idle. A rest port alone also marks new levels.
            levelsArrived = true;
            break;
        case kLevelLeftRest:
        case kLevelRightRest:
            rest[port - kLevelLeftRest] = value;
            levelsArrived = true;
            break;
        case kPeakLeft:
        case kPeakRight:
            // Peaks set no flag: idle compares the count ports to tell whether a level is new.
            peak[port - kPeakLeft] = value;
            break;
        case kPeakLeftCount:
        case kPeakRightCount:
            peakCount[port - kPeakLeftCount] = value;
            break;
        default:
            break;
        }
        return;
    }
    // The host's size here is the whole atom, so readPatchMessage checks the message against it.
    if (format == uris.atomEventTransfer && port == kNotify) {
        const PatchMessage message =
            readPatchMessage(static_cast<const LV2_Atom*>(buffer), size, uris);
        if (message.kind == PatchMessage::Kind::setLabel) {
            editor.setLabel(message.label);
        }
    }
}

int MeterUi::idle() {
    if (levelsArrived) {
        // levelFromPorts adds the rest back. For example, level 0.5f plus rest 1e-9f gives about
        // 0.500000001 as a double.
        editor.showLevels(levelFromPorts(level[0], rest[0]),
                          levelFromPorts(level[1], rest[1]));
        levelsArrived = false;
    }
    // Each level the plug-in took reaches its LED once, at the first idle after it arrived, as
    // the VST 2.4 editor's LED takes a peak at its first draw; a level still held is not fed
    // again, so the LED's own 300 ms count from where it would in the VST 2.4 editor.
    std::array<double, 2> fresh{0.0, 0.0};
    bool anyFresh = false;
    for (std::size_t side = 0; side < 2; ++side) {
        // The negated comparison makes the NaN in fedCount, meaning never fed, count as fresh. A
        // side that is not fresh is passed to showPeaks as 0.0.
        if (!(peakCount[side] == fedCount[side])) {
            fedCount[side] = peakCount[side];
            fresh[side] = peak[side];
            anyFresh = true;
        }
    }
    if (anyFresh) {
        editor.showPeaks(fresh[0], fresh[1]);
    }
    // The editor draws after the new values were handed over, so this pass shows them.
    editor.idle();
    return 0;
}

void MeterUi::parameterEdited(uint32_t index, float value) {
    const float portValue = portFromParameter(index, value);
    // This writes a plain float (format 0) to the parameter's port. For example, index 2 with 0.7
    // writes 1 to kHold.
    host.write(host.controller, kFirstParameterPort + index, sizeof portValue, 0, &portValue);
}

void MeterUi::gesture(uint32_t index, bool begin) {
    // Without ui:touch, gestures are dropped.
    if (host.touch != nullptr) {
        host.touch->touch(host.touch->handle, kFirstParameterPort + index, begin);
    }
}

void MeterUi::sizeChanged(int width, int height) {
    if (host.resize != nullptr && width > 0 && height > 0) {
        host.resize->ui_resize(host.resize->handle, width, height);
    }
}

void MeterUi::labelEdited(std::string_view text) { sendMessage(writeLabelSet, text); }

void MeterUi::sendMessage(bool (*write)(LV2_Atom_Forge&, const Uris&, std::string_view),
                          std::string_view text) {
    // The message is forged on the stack. A patch:Set of a 255-byte label needs 8 + 8 + 24 + 272 =
    // 312 bytes, so it fits.
    alignas(8) uint8_t buffer[512];
    lv2_atom_forge_set_buffer(&forge, buffer, sizeof buffer);
    if (write(forge, uris, text)) {
        const auto* atom = reinterpret_cast<const LV2_Atom*>(buffer);
        // The atom is sent whole, as its header plus the body size the forge wrote. Nothing is
        // sent when the writer reports no room.
        host.write(host.controller, kControl, sizeof(LV2_Atom) + atom->size, uris.atomEventTransfer,
                   atom);
    }
}

} // namespace lv2plugin
