/*
 * Adapts Lv2World, Lv2Instance and Lv2Editor to the HostedPlugin interface. Parameters are the
 * world's control inputs, exposed as 0..1 values through each port's normalise and fromNormalised.
 * Every parameter set or state load is also queued to the editor so it shows the new values. The
 * instance starts at 48000 Hz and is reinstantiated when configure asks for another rate. process
 * runs a block, then hands its outputs and messages to the editor.
 */
#include "Lv2Plugin.h"

#include "Error.h"
#include "Lv2Editor.h"
#include "Lv2Instance.h"
#include "Lv2World.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/state/state.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace vuhost {

struct Lv2Plugin::Impl {
    Lv2World world;
    Lv2Instance instance;
    Lv2Editor editor;
    bool active = false;

    // The members are built in declaration order: the world first, because the instance and editor
    // hold references to it, then the instance the editor refers to.
    Impl(const std::string& path, std::ostream* log)
        : world(path), instance(world, 48000.0), editor(world, instance, log) {}
};

bool Lv2Plugin::isBundle(const std::string& path) {
    // The error_code overloads make an unreadable path give false rather than throw.
    std::error_code ec;
    return std::filesystem::is_directory(path, ec) &&
           std::filesystem::is_regular_file(std::filesystem::path(path) / "manifest.ttl", ec);
}

std::unique_ptr<HostedPlugin> Lv2Plugin::loadHosted(const std::string& path, std::ostream* log) {
    // new is used because the constructor is private, which make_unique cannot reach.
    return std::unique_ptr<HostedPlugin>(new Lv2Plugin(std::make_unique<Impl>(path, log)));
}

Lv2Plugin::Lv2Plugin(std::unique_ptr<Impl> made) : impl(std::move(made)) {}

Lv2Plugin::~Lv2Plugin() {
    // Closing the editor here cleans it up while the instance and world it refers to still exist;
    // Impl then destroys editor, instance and world in that order.
    impl->editor.close();
    if (impl->active) impl->instance.deactivate();
}

HostedPlugin::Identity Lv2Plugin::identity() const {
    const Lv2World& w = impl->world;
    return {"LV2", w.name(), w.author(), w.version(), w.uri()};
}

std::vector<std::pair<std::string, std::string>> Lv2Plugin::details() const {
    const Lv2World& w = impl->world;
    std::vector<std::pair<std::string, std::string>> facts = {
        {"format", "LV2"},
        {"name", w.name()},
        {"vendor", w.author()},
        {"version", w.version()},
        {"URI", w.uri()},
        {"bundle", w.bundlePath()},
        {"binary", w.binaryPath()},
        {"ports", std::to_string(w.ports().size())},
        {"editor", w.uiBinaryPath().empty() ? "none" : w.uiClass() + " " + w.uiBinaryPath()},
    };
    for (const Lv2Port& port : w.ports()) {
        facts.emplace_back("port " + std::to_string(port.index),
                           port.symbol + " (" + port.kindName() + ")");
    }
    return facts;
}

int Lv2Plugin::parameterCount() const { return int(impl->world.parameters().size()); }

std::string Lv2Plugin::parameterName(int index) const {
    return impl->world.parameter(index).name;
}

std::string Lv2Plugin::parameterLabel(int index) const {
    return impl->world.parameter(index).unit;
}

std::string Lv2Plugin::parameterDisplay(int index) const {
    const Lv2Port& port = impl->world.parameter(index);
    return port.display(impl->instance.control(port.index));
}

double Lv2Plugin::parameterValue(int index) const {
    const Lv2Port& port = impl->world.parameter(index);
    return port.normalise(impl->instance.control(port.index));
}

double Lv2Plugin::heldValue(int index, double value) const {
    // Out-of-range indices come back unchanged. Otherwise the value is what the port can hold: an
    // integer port from 0 to 10 given 0.33 gives 3.3, rounded to 3, so 0.3.
    if (index < 0 || index >= parameterCount()) return value;
    const Lv2Port& port = impl->world.parameter(index);
    return port.normalise(port.fromNormalised(value));
}

void Lv2Plugin::setParameterValue(int index, double value) {
    if (index < 0 || index >= parameterCount()) return;
    const Lv2Port& port = impl->world.parameter(index);
    // The editor is told the value in the port's own units, not the normalised one.
    const float v = port.fromNormalised(value);
    impl->instance.control(port.index) = v;
    impl->editor.portChanged(port.index, v);
}

bool Lv2Plugin::hasState() const { return true; }

std::vector<std::uint8_t> Lv2Plugin::saveState() {
    const std::string text = impl->instance.saveState();
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

void Lv2Plugin::loadState(const std::vector<std::uint8_t>& bytes) {
    impl->instance.loadState(std::string(bytes.begin(), bytes.end()));
    // A loaded state can change any control input, so every one is sent to the editor.
    for (const Lv2Port& port : impl->world.parameters())
        impl->editor.portChanged(port.index, impl->instance.control(port.index));
}

bool Lv2Plugin::restoreLabel(const std::string& text) {
    const std::string property = impl->world.labelProperty();
    // labelProperty is empty when the plug-in declares no writable string property, or more than
    // one.
    return !property.empty() && impl->instance.restoreString(property, text);
}

int Lv2Plugin::inputCount() const { return impl->world.audioPorts(true); }
int Lv2Plugin::outputCount() const { return impl->world.audioPorts(false); }

void Lv2Plugin::configure(const AudioSetup& setup) {
    // A rate of zero or below, or the current rate, keeps the instance as it is.
    if (setup.sampleRate > 0.0 && setup.sampleRate != impl->instance.sampleRate())
        impl->instance.reinstantiate(setup.sampleRate);
}

void Lv2Plugin::activate() {
    if (!impl->active) impl->instance.activate();
    impl->active = true;
}

void Lv2Plugin::deactivate() {
    if (impl->active) impl->instance.deactivate();
    impl->active = false;
}

void Lv2Plugin::process(float** inputs, float** outputs, int frames) {
    if (frames <= 0 || !inputs || !outputs) return;
    impl->instance.run(inputs, outputs, uint32_t(frames));
    // Run comes first so the editor sees this block's outputs.
    impl->editor.deliverOutputs();
}

void Lv2Plugin::process(double**, double**, int) {
    throw Error("LV2 plug-ins process single precision only");
}

bool Lv2Plugin::hasEditor() const { return !impl->world.uiBinaryPath().empty(); }
// An LV2 editor tells its size only once it is open (ui:resize); before, a window of one pixel
// for it to ask a size of, as LV2 hosts do.
std::pair<int, int> Lv2Plugin::editorSize() const {
    const std::pair<int, int> size = impl->editor.size();
    // Until the editor has asked for a size with both sides positive, 1 x 1 is returned.
    return size.first > 0 && size.second > 0 ? size : std::make_pair(1, 1);
}
bool Lv2Plugin::openEditor(void* parent) { return impl->editor.open(parent); }
void Lv2Plugin::idleEditor() { impl->editor.idle(); }
void Lv2Plugin::closeEditor() { impl->editor.close(); }
bool Lv2Plugin::setEditorScale(double factor) {
    // The scale is read only when the editor opens, so it is refused while the editor is open.
    if (impl->editor.isOpen()) return false;
    impl->editor.setScale(static_cast<float>(factor));
    return true;
}

void Lv2Plugin::setEditorResizer(std::function<bool(int, int)> resizer) {
    impl->editor.setResizer(std::move(resizer));
}

} // namespace vuhost
