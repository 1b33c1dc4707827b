/*
 * Loads the plug-in's X11 editor library with dlopen and finds the descriptor whose URI the world
 * names. It then instantiates that editor with URID map and unmap, the parent window, resize,
 * touch and options as features, and links it to an Lv2Instance. Control sets and block outputs
 * from any thread pass through queue into a mutex-guarded pending list. idle drains that list on
 * the editor's thread into port_event, then runs the editor's own idle hook. What the editor
 * writes comes back through the static write callback, straight into the instance's controls or
 * input sequence. close drops pending events and cleans up the handle; the module stays loaded
 * until destruction.
 */
#include "Lv2Editor.h"

#include <lv2/atom/atom.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>

namespace vuhost {

Lv2Editor::Lv2Editor(Lv2World& owner, Lv2Instance& plugin, std::ostream* logTo)
    : world(owner), instance(plugin), log(logTo) {
    // The editor's size request is recorded even when it is refused. The callback returns 0 when
    // there is no resizer or the resizer accepts, and 1 otherwise. For example, a request for 640
    // x 480 that the resizer refuses still leaves lastSize at (640, 480) and returns 1.
    resizeFeature = {this, [](LV2UI_Feature_Handle self, int width, int height) {
                         auto* editor = static_cast<Lv2Editor*>(self);
                         editor->note("size window " + std::to_string(width) + " x " + std::to_string(height));
                         editor->lastSize = {width, height};
                         const bool done = !editor->resize || editor->resize(width, height);
                         return done ? 0 : 1;
                     }};
    // Gestures are only logged; they change no value.
    touchFeature = {this, [](LV2UI_Feature_Handle self, uint32_t port, bool grabbed) {
                        static_cast<Lv2Editor*>(self)->note(std::string(grabbed ? "begin" : "end") +
                                                            " edit " + std::to_string(port));
                    }};
}

// close runs before dlclose because the cleanup function lives in the module, so the module must
// still be mapped when it is called.
Lv2Editor::~Lv2Editor() {
    close();
    if (module) dlclose(module);
}

void Lv2Editor::note(const std::string& line) {
    if (log) *log << "host: " << line << "\n";
}

bool Lv2Editor::open(void* parent) {
    // Any editor already open is cleaned up first, so at most one handle exists at a time.
    close();
    if (world.uiBinaryPath().empty()) return false;
    // The module and descriptor are looked up only while no module is loaded; after that they are
    // reused for every later opening.
    if (!module) {
        module = dlopen(world.uiBinaryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        using Entry = const LV2UI_Descriptor* (*)(uint32_t);
        const auto entry = module ? reinterpret_cast<Entry>(dlsym(module, "lv2ui_descriptor")) : nullptr;
        // Indices are tried from 0 until the entry returns null or a URI matches. When nothing
        // matches, the last call leaves descriptor null and the check below returns false.
        for (uint32_t i = 0; entry && (descriptor = entry(i)) != nullptr; ++i)
            if (world.uiUri() == descriptor->URI) break;
        if (!descriptor) return false;
        // The idle interface is optional; without it, idle only delivers port events.
        idleInterface = descriptor->extension_data
                            ? static_cast<const LV2UI_Idle_Interface*>(
                                  descriptor->extension_data(LV2_UI__idleInterface))
                            : nullptr;
    }
    // Options are rebuilt at each opening so a scale set while closed takes effect. The option
    // points at the member scale, which outlives the editor instance. The entry with key 0 and a
    // null value terminates the list.
    options.clear();
    if (scale > 0.0f)
        options.push_back({LV2_OPTIONS_INSTANCE, 0, world.urid(LV2_UI__scaleFactor), sizeof scale,
                           world.urid(LV2_ATOM__Float), &scale});
    options.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});
    // This is built after options so the options pointer is current. The resize and touch entries
    // point at members set up in the constructor.
    featureData = {{LV2_URID__map, world.map()},
                   {LV2_URID__unmap, world.unmap()},
                   {LV2_UI__parent, parent},
                   {LV2_UI__resize, &resizeFeature},
                   {LV2_UI__touch, &touchFeature},
                   {LV2_OPTIONS__options, options.data()}};
    features.clear();
    // features holds pointers into featureData, null-terminated as instantiate expects;
    // featureData must not change while the editor is open.
    for (const LV2_Feature& feature : featureData) features.push_back(&feature);
    features.push_back(nullptr);
    LV2UI_Widget widget = nullptr;
    const std::string bundle = world.bundlePath();
    // write is the controller callback and this is the controller, so every write reaches this
    // editor.
    handle = descriptor->instantiate(descriptor, world.uri().c_str(), bundle.c_str(), &Lv2Editor::write,
                                     this, &widget, features.data());
    if (!handle) return false;
    {
        // Pending is cleared and open_ set only after instantiation succeeds. Values queued
        // earlier are dropped; those queued from now on wait for idle.
        std::lock_guard<std::mutex> guard(pendingLock);
        pending.clear();
        open_ = true;
    }
    // As hosts do: every control port's value at once.
    for (const Lv2Port& port : world.ports())
        if (port.kind == Lv2Port::Kind::Control)
            descriptor->port_event(handle, port.index, sizeof(float), 0, &instance.control(port.index));
    return true;
}

void Lv2Editor::idle() {
    if (!handle) return;
    std::vector<PortEvent> events;
    {
        std::lock_guard<std::mutex> guard(pendingLock);
        // Swapping under the lock keeps it held only briefly. The port_event calls below run
        // unlocked, so queue on other threads never waits for the editor.
        events.swap(pending);
    }
    for (const PortEvent& e : events)
        descriptor->port_event(handle, e.port, uint32_t(e.bytes.size()), e.format, e.bytes.data());
    if (idleInterface) idleInterface->idle(handle);
}

void Lv2Editor::close() {
    {
        std::lock_guard<std::mutex> guard(pendingLock);
        // open_ is cleared first so queue stops adding while the handle is being cleaned up.
        open_ = false;
        pending.clear();
    }
    if (handle) descriptor->cleanup(handle);
    handle = nullptr;
}

void Lv2Editor::queue(PortEvent event) {
    std::lock_guard<std::mutex> guard(pendingLock);
    // While no editor is open, events are dropped rather than kept.
    if (open_) pending.push_back(std::move(event));
}

void Lv2Editor::portChanged(uint32_t port, float value) {
    // Format 0 carries a plain float of four bytes.
    std::vector<uint8_t> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    queue({port, 0, std::move(bytes)});
}

void Lv2Editor::deliverOutputs() {
    // Control outputs go as floats; each atom the last block wrote follows as its own event with
    // the eventTransfer format.
    for (const Lv2Port& port : world.ports())
        if (port.kind == Lv2Port::Kind::Control && !port.input)
            portChanged(port.index, instance.control(port.index));
    const uint32_t transfer = world.urid(LV2_ATOM__eventTransfer);
    for (auto& [port, atom] : instance.messagesOut()) queue({port, transfer, std::move(atom)});
}

void Lv2Editor::write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format,
                      const void* buffer) {
    auto* editor = static_cast<Lv2Editor*>(controller);
    const std::vector<Lv2Port>& ports = editor->world.ports();
    // The port number indexes ports directly, which works because each port's index equals its
    // position in the list.
    if (port >= ports.size() || !buffer) return;
    const Lv2Port& target = ports[port];
    // Only a four-byte float to a control input, or an eventTransfer atom of at least a header to
    // an atom input, is acted on; anything else is ignored.
    if (format == 0 && size == sizeof(float) && target.kind == Lv2Port::Kind::Control && target.input) {
        float value;
        std::memcpy(&value, buffer, sizeof value);
        editor->instance.control(port) = value;
        editor->note("automate " + target.symbol + " " + target.display(value));
    } else if (format == editor->world.urid(LV2_ATOM__eventTransfer) && target.kind == Lv2Port::Kind::Atom &&
               target.input && size >= sizeof(LV2_Atom)) {
        editor->instance.send(static_cast<const LV2_Atom*>(buffer), size);
        editor->note("message to " + target.symbol);
    }
}

} // namespace vuhost
