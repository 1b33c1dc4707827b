// The UI module's one export: the descriptor of the X11 editor, whose functions hand every call
// to a MeterUi, and its idle interface.
#include "plugin/lv2/MeterUi.h"

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <cstring>

namespace {

using lv2plugin::MeterUi;

// The handle is always the MeterUi pointer released by instantiate, so a plain cast recovers it.
MeterUi* ui(LV2UI_Handle handle) { return static_cast<MeterUi*>(handle); }

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features) {
    // Refuses any plug-in URI but this one, and a host that gives no place for the widget; the
    // null return tells the host instantiation failed.
    if (pluginUri == nullptr || std::strcmp(pluginUri, lv2plugin::kPluginUri) != 0 ||
        widget == nullptr) {
        return nullptr;
    }
    std::unique_ptr<MeterUi> made = MeterUi::create(write, controller, features);
    if (!made) {
        return nullptr;
    }
    *widget = made->widget();
    // Ownership passes to the host with the handle; cleanup deletes it.
    return made.release();
}

void cleanup(LV2UI_Handle handle) { delete ui(handle); }

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format,
               const void* buffer) {
    ui(handle)->portEvent(port, size, format, buffer);
}

int idle(LV2UI_Handle handle) { return ui(handle)->idle(); }

const LV2UI_Idle_Interface kIdleInterface = {idle};

const void* extensionData(const char* uri) {
    // The idle interface is the only extension offered; any other URI, or null, gets null.
    if (uri != nullptr && std::strcmp(uri, LV2_UI__idleInterface) == 0) {
        return &kIdleInterface;
    }
    return nullptr;
}

const LV2UI_Descriptor kDescriptor = {lv2plugin::kUiUri, instantiate, cleanup, portEvent,
                                      extensionData};

} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    // A host asks indices from 0 until it gets null, so it finds exactly this one editor.
    return index == 0 ? &kDescriptor : nullptr;
}
