/*
 * Puts a CLAP plug-in behind HostedPlugin by passing each call on to a ClapSession. Parameter
 * indices are checked here, and values are converted between the interface's normalised values and
 * the plain values the session holds through each ClapParam's plain and normalised. Calls that
 * reach main-thread functions (value text, state, editor) run inside session_->onMain, while audio
 * setup and processing go straight through. A bad index or a NaN value is ignored, or answered
 * with empty text, zero or the value itself, and never reaches the plug-in.
 */
#include "ClapPlugin.h"

#include "ClapSession.h"
#include "Error.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace vuhost {

bool ClapPlugin::isClapFile(const std::string& path) {
    std::error_code ec;
    const std::string ext = std::filesystem::path(path).extension().string();
    // The extension is compared without regard to case, so .CLAP matches. A directory of that name
    // is rejected; if checking fails, is_directory answers false and the path is accepted.
    return ext.size() == 5 &&
           std::equal(ext.begin(), ext.end(), ".clap",
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }) &&
           !std::filesystem::is_directory(path, ec);
}

std::unique_ptr<HostedPlugin> ClapPlugin::loadHosted(const std::string& path, std::ostream* log) {
    // If making the session throws, no ClapPlugin is created.
    return std::unique_ptr<HostedPlugin>(new ClapPlugin(std::make_unique<ClapSession>(path, log)));
}

ClapPlugin::ClapPlugin(std::unique_ptr<ClapSession> session) : session_(std::move(session)) {}

ClapPlugin::~ClapPlugin() = default;

HostedPlugin::Identity ClapPlugin::identity() const {
    const clap_plugin_descriptor& d = session_->descriptor();
    // A null descriptor string becomes an empty string.
    const auto text = [](const char* s) { return std::string(s != nullptr ? s : ""); };
    return {"CLAP", text(d.name), text(d.vendor), text(d.version), text(d.id)};
}

std::vector<std::pair<std::string, std::string>> ClapPlugin::details() const { return session_->details(); }

int ClapPlugin::parameterCount() const { return int(session_->params().size()); }

std::string ClapPlugin::parameterName(int index) const {
    return index >= 0 && index < parameterCount() ? session_->params()[std::size_t(index)].name : "";
}

std::string ClapPlugin::parameterDisplay(int index) const {
    if (index < 0 || index >= parameterCount()) return "";
    return session_->onMain([&] {
        const double plain = session_->plainValue(std::size_t(index));
        // The plug-in's own text for the plain value comes first; without it the value is printed
        // with %g, e.g. 0.5 or 1e+06.
        if (const auto shown = session_->instance().valueText(session_->params()[std::size_t(index)].id, plain))
            return *shown;
        char number[32];
        std::snprintf(number, sizeof number, "%g", plain);
        return std::string(number);
    });
}

double ClapPlugin::parameterValue(int index) const {
    if (index < 0 || index >= parameterCount()) return 0.0;
    // The plain value held by the session is mapped back to 0..1 through the parameter's range.
    return session_->params()[std::size_t(index)].normalised(session_->plainValue(std::size_t(index)));
}

void ClapPlugin::setParameterValue(int index, double value) {
    if (index < 0 || index >= parameterCount() || std::isnan(value)) return;
    // The normalised value is mapped to the plain value the session holds.
    session_->setPlainValue(std::size_t(index), session_->params()[std::size_t(index)].plain(value));
}

double ClapPlugin::heldValue(int index, double value) const {
    if (index < 0 || index >= parameterCount() || std::isnan(value)) return value;
    const ClapParam& p = session_->params()[std::size_t(index)];
    // A round trip through plain and back, giving the value the parameter keeps for this input; a
    // NaN or a bad index comes back unchanged.
    return p.normalised(p.plain(value));
}

bool ClapPlugin::hasState() const { return session_->instance().state() != nullptr; }

std::vector<std::uint8_t> ClapPlugin::saveState() {
    auto bytes = session_->onMain([&] { return session_->instance().saveState(); });
    // No bytes is an error here, while a refused load only gives a note.
    if (!bytes) throw Error(session_->path() + ": the plug-in did not save its state");
    return std::move(*bytes);
}

// A state the plug-in refuses changes nothing, as the interface has it; with --log it is noted.
void ClapPlugin::loadState(const std::vector<std::uint8_t>& bytes) {
    session_->onMain([&] {
        session_->dropWaitingValues();
        if (!session_->instance().loadState(bytes))
            session_->note("the plug-in refused a state of " + std::to_string(bytes.size()) + " bytes");
    });
}

int ClapPlugin::inputCount() const { return int(session_->channels(true)); }
int ClapPlugin::outputCount() const { return int(session_->channels(false)); }

// Every plug-in takes single precision; double where the ports that carry the audio offer it.
bool ClapPlugin::canProcess(Precision precision) const {
    if (precision == Precision::Single) return true;
    const auto offers64 = [](const std::vector<ClapPort>& ports) {
        // Only the first port of each side decides, and a side without ports counts as offering 64
        // bits; a plug-in with no ports at all still gets no double precision.
        return ports.empty() || (ports.front().flags & kClapAudioPortSupports64Bits) != 0;
    };
    return offers64(session_->inputs()) && offers64(session_->outputs()) &&
           !(session_->inputs().empty() && session_->outputs().empty());
}

void ClapPlugin::configure(const AudioSetup& setup) { session_->configure(setup); }
void ClapPlugin::activate() { session_->activate(); }
void ClapPlugin::deactivate() { session_->deactivate(); }
void ClapPlugin::process(float** inputs, float** outputs, int frames) { session_->process(inputs, outputs, frames); }
void ClapPlugin::process(double** inputs, double** outputs, int frames) { session_->process(inputs, outputs, frames); }

bool ClapPlugin::hasEditor() const {
    return session_->onMain([&] {
        // The gui extension may be absent; the window API must be supported for an embedded
        // window, since false asks about an embedded rather than a floating one.
        const clap_plugin_gui* gui = session_->instance().gui();
        return gui != nullptr &&
               gui->is_api_supported(&session_->instance().plugin(), ClapInstance::windowApi(), false);
    });
}

// The editor is created at the first question: the interface tells its size only from then on.
std::pair<int, int> ClapPlugin::editorSize() const {
    return session_->onMain([&] {
        ClapInstance& instance = session_->instance();
        // If the editor cannot be created there is no size, and the answer is 0 x 0.
        const auto size = instance.createEditor() ? instance.editorSize() : std::nullopt;
        // Each side is capped at 2^30, so converting from uint32_t to int cannot give a negative
        // number.
        constexpr uint32_t kLimit = 1u << 30;
        return size ? std::make_pair(int(std::min(size->first, kLimit)), int(std::min(size->second, kLimit)))
                    : std::make_pair(0, 0);
    });
}

bool ClapPlugin::openEditor(void* parent) {
    clap_window window{};
#if defined(_WIN32)
    window.win32 = parent;
#else
    // On X11 the parent is a window id carried in the pointer's bits.
    window.x11 = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(parent));
#endif
    return session_->onMain([&] { return session_->instance().openEditor(window); });
}

// One pass of the host's event loop: every timer the plug-in registered fires once (vuhost's idle
// calls come at the pace of its command, render's frames or the checks' steps, whatever period
// the plug-in asked for), descriptors that are ready are reported, a callback asked for runs,
// and a flush asked for while the plug-in is inactive is made.
void ClapPlugin::idleEditor() { session_->idle(); }

void ClapPlugin::closeEditor() {
    session_->onMain([&] { session_->instance().closeEditor(); });
}

bool ClapPlugin::setEditorScale(double factor) {
    return session_->onMain([&] { return session_->instance().setEditorScale(factor); });
}

void ClapPlugin::setEditorResizer(std::function<bool(int, int)> resizer) {
    session_->onMain([&] {
        ClapHost& host = session_->instance().host();
        // An empty resizer removes the host's callback.
        if (!resizer) return host.setResizer(nullptr);
        // Sizes arrive as uint32_t and are converted to int for the caller's function.
        host.setResizer([resizer = std::move(resizer)](uint32_t w, uint32_t h) { return resizer(int(w), int(h)); });
    });
}

} // namespace vuhost
