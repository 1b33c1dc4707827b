/*
 * Loads the editor binary of the bundle's first UI and opens it inside the host window. Along with
 * the parent window it gets the map, resize, touch and options features, and it is then wired to
 * the lilv Instance. Editor writes come in through write and go to the plug-in's control ports or
 * its control sequence. After each block, deliverOutputs sends the control values and every queued
 * notification atom back through port_event. The resize and touch callbacks log under lock, and
 * begun counts gesture starts atomically.
 */
#include "UiHost.h"

#include "EditorWindowX11.h"
#include "plugin/lv2/Ports.h"
#include "plugin/lv2/Uris.h"

#include <dlfcn.h>

#include <cstring>
#include <stdexcept>

namespace lv2test {

namespace {

// Only the first UI that lilv lists is used; a binary URI that does not parse as a file gives an
// empty path.
std::string uiBinary(Bundle& bundle) {
    LilvUIs* uis = lilv_plugin_get_uis(bundle.plugin());
    const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
    char* path = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
    std::string binary = path != nullptr ? path : "";
    lilv_free(path);
    lilv_uis_free(uis);
    return binary;
}

} // namespace

UiHost::UiHost(double sampleRate, float scaleFactor)
    : instance(std::make_unique<Instance>(bundleData, sampleRate)),
      hostWindow(vuhost::createX11EditorWindow(100, 100)), scale(scaleFactor) {
    const std::string binary = uiBinary(bundleData);
    // RTLD_NOW resolves every symbol at load, so a missing one fails here with dlerror's text
    // instead of partway through a test.
    module = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        throw std::runtime_error("cannot load " + binary + ": " + dlerror());
    }
    using Entry = const LV2UI_Descriptor* (*)(uint32_t);
    const auto entry = reinterpret_cast<Entry>(dlsym(module, "lv2ui_descriptor"));
    descriptor = entry != nullptr ? entry(0) : nullptr;
    if (descriptor == nullptr) {
        throw std::runtime_error(binary + " has no editor");
    }
    idleInterface = static_cast<const LV2UI_Idle_Interface*>(
        descriptor->extension_data(LV2_UI__idleInterface));
    // Captureless lambdas convert to the plain function pointers LV2 needs, with `this` passed as
    // the handle; the result is 0 when the window took the size, 1 otherwise.
    resize = {this, [](LV2UI_Feature_Handle self, int width, int height) {
                  auto* host = static_cast<UiHost*>(self);
                  std::lock_guard guard(host->lock);
                  host->sizeLog.emplace_back(width, height);
                  return host->hostWindow->resize(width, height) ? 0 : 1;
              }};
    touch = {this, [](LV2UI_Feature_Handle self, uint32_t port, bool grabbed) {
                 auto* host = static_cast<UiHost*>(self);
                 std::lock_guard guard(host->lock);
                 host->gestureLog.push_back({port, grabbed});
                 if (grabbed) host->begun.fetch_add(1);
             }};
    UridMap& urids = bundleData.urids();
    // The list ends with an all-zero entry as LV2 options require; the value points at the member
    // scale, which therefore lives as long as the editor.
    options = {{LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_UI__scaleFactor), sizeof scale,
                urids.map(LV2_ATOM__Float), &scale},
               {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    featureData = {{LV2_URID__map, urids.mapFeature()},
                   {LV2_UI__parent, hostWindow->handle()},
                   {LV2_UI__resize, &resize},
                   {LV2_UI__touch, &touch},
                   {LV2_OPTIONS__options, options.data()}};
    // features points into featureData, so featureData must not change size afterwards; the final
    // nullptr ends the list.
    for (const LV2_Feature& feature : featureData) {
        features.push_back(&feature);
    }
    features.push_back(nullptr);
    LV2UI_Widget made = nullptr;
    handle = descriptor->instantiate(descriptor, lv2plugin::kPluginUri, RV_LV2_BUNDLE_DIR "/",
                                     &UiHost::write, this, &made, features.data());
    if (handle == nullptr) {
        throw std::runtime_error("the editor did not open");
    }
    widget = reinterpret_cast<uintptr_t>(made);
    // As hosts do: every control port's value, then the plug-in's first answers.
    for (uint32_t port = lv2plugin::kReference; port <= lv2plugin::kLastControl; ++port) {
        descriptor->port_event(handle, port, sizeof(float), 0, &instance->control(port));
    }
    // One block lets the plug-in answer what it was just told, and those answers reach the editor
    // before the constructor returns.
    runSilence(1);
}

// Cleanup must come before dlclose, since the editor's code lives in the module.
UiHost::~UiHost() {
    if (handle != nullptr) {
        descriptor->cleanup(handle);
    }
    if (module != nullptr) {
        dlclose(module);
    }
}

void UiHost::write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format,
                   const void* buffer) {
    auto* host = static_cast<UiHost*>(controller);
    // Format 0 is a bare float; for example, a 4-byte write to control port 3 is copied straight
    // into control(3).
    if (format == 0 && size == sizeof(float) && port < lv2plugin::kPortCount) {
        std::memcpy(&host->instance->control(port), buffer, sizeof(float));
    } else if (format == host->bundleData.urids().map(LV2_ATOM__eventTransfer) &&
               port == lv2plugin::kControl) {
        host->instance->send(static_cast<const LV2_Atom*>(buffer));
    }
}

// The output audio is discarded; only control values and notifications reach the editor, and only
// when deliver is set.
void UiHost::run(const float* left, const float* right, uint32_t frames, bool deliver) {
    std::vector<float> outLeft(frames), outRight(frames);
    instance->run(left, right, outLeft.data(), outRight.data(), frames);
    if (deliver) {
        deliverOutputs();
    }
}

void UiHost::runSilence(uint32_t frames) {
    instance->runSilence(frames);
    deliverOutputs();
}

void UiHost::deliverOutputs() {
    for (uint32_t port = lv2plugin::kLevelLeft; port <= lv2plugin::kLastControl; ++port) {
        descriptor->port_event(handle, port, sizeof(float), 0, &instance->control(port));
    }
    const uint32_t transfer = bundleData.urids().map(LV2_ATOM__eventTransfer);
    for (const std::vector<uint8_t>& atom : instance->notifications()) {
        descriptor->port_event(handle, lv2plugin::kNotify, static_cast<uint32_t>(atom.size()),
                               transfer, atom.data());
    }
}

// The plug-in's port changes first, then the editor hears of it, as with a host's own control.
void UiHost::setControl(uint32_t port, float value) {
    instance->control(port) = value;
    descriptor->port_event(handle, port, sizeof value, 0, &value);
}

void UiHost::idle() {
    // X events are pumped before the editor's idle, so it sees the latest window state.
    hostWindow->pump();
    idleInterface->idle(handle);
}

std::vector<UiHost::Gesture> UiHost::gestures() {
    // Returns a copy, so callers read it without holding the lock.
    std::lock_guard guard(lock);
    return gestureLog;
}

std::vector<std::pair<int, int>> UiHost::sizes() {
    std::lock_guard guard(lock);
    return sizeLog;
}

} // namespace lv2test
