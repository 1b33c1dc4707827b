/*
 * Loads and drives one VST 2.4 effect. start loads the module, calls its entry point with
 * VstHost::callback, and checks the returned AEffect (present, right magic, has a dispatcher,
 * plausible counts) before any other use. It then wraps the record in a Plugin that optionally
 * owns a host attached to that effect. The remaining methods forward typed requests to the
 * dispatcher or to the record's function pointers. mainsOn_ tracks the switched-on state, so the
 * destructor can stop processing before effClose. Texts from the plug-in pass through printable,
 * and numbers appear as hex and four-character codes in details.
 */
#include "Plugin.h"

#include "Error.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace vuhost {

namespace {
// Limits beyond which a record is taken to be garbage rather than a plug-in's honest answer.
constexpr VstInt32 kMaxParameters = 100000;
constexpr VstInt32 kMaxChannels = 256;
// Size of the zero-filled buffer text() hands the dispatcher; its last byte is forced to zero, so
// an answer of 256 or more bytes keeps only its first 255.
constexpr std::size_t kTextBufferSize = 256;
// Speaker types of the VST 2.4 arrangement records: mono, left, right.
constexpr VstInt32 kSpeakerTypeMono = 0;
constexpr VstInt32 kSpeakerTypeLeft = 1;
constexpr VstInt32 kSpeakerTypeRight = 2;

// Goes through unsigned so a negative value prints as its bit pattern, e.g. -1 gives 0xFFFFFFFF
// and 255 gives 0x000000FF.
std::string hex32(VstInt32 value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

// Indexes the table by the number effGetPlugCategory answered; a negative or too large number
// gives "?", and 2 gives "Synth".
std::string categoryName(VstIntPtr category) {
    static const char* const names[] = {"Unknown",   "Effect",      "Synth",       "Analysis",
                                        "Mastering", "Spacializer", "RoomFx",      "SurroundFx",
                                        "Restoration", "OfflineProcess", "Shell", "Generator"};
    if (category >= 0 && category < static_cast<VstIntPtr>(std::size(names))) return names[category];
    return "?";
}

// Names each known bit that is set, separated by spaces, and clears it from rest; bits with no
// name are shown together as one hex value. For example, 0x31 gives "HasEditor CanReplacing
// ProgramChunks", 0xB1 adds " 0x00000080", and 0 gives "none".
std::string flagNames(VstInt32 flags) {
    static const std::pair<VstInt32, const char*> known[] = {
        {1 << 0, "HasEditor"},      {1 << 1, "HasClip"},        {1 << 2, "HasVu"},
        {1 << 3, "CanMono"},        {1 << 4, "CanReplacing"},   {1 << 5, "ProgramChunks"},
        {1 << 8, "IsSynth"},        {1 << 9, "NoSoundInStop"},  {1 << 10, "ExtIsAsync"},
        {1 << 11, "ExtHasBuffer"},  {1 << 12, "CanDoubleReplacing"}};
    std::string names;
    VstInt32 rest = flags;
    for (const auto& [bit, name] : known) {
        if (!(flags & bit)) continue;
        names += names.empty() ? "" : " ";
        names += name;
        rest &= ~bit;
    }
    if (rest) names += (names.empty() ? "" : " ") + hex32(rest);
    return names.empty() ? "none" : names;
}
} // namespace

std::string printable(const std::string& text) {
    std::string out;
    // Iterating as unsigned char keeps bytes above 0x7F from turning negative, so they fail the
    // range test and are escaped; UTF-8 "é" becomes \xC3\xA9.
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return out;
}

std::string fourCC(VstInt32 code) {
    const auto u = static_cast<std::uint32_t>(code);
    std::string chars;
    // Takes the most significant byte first, so 0x41424344 gives 'ABCD'; a zero byte shows as \x00
    // rather than ending the text.
    for (int shift = 24; shift >= 0; shift -= 8) chars += static_cast<char>((u >> shift) & 0xFF);
    return "'" + printable(chars) + "'";
}

// With no host of its own, start falls back to VstHost::current(), which may be null; host_ is
// then null, and setEditorResizer throws.
std::unique_ptr<Plugin> Plugin::load(const std::string& path) { return start(path, nullptr); }

std::unique_ptr<HostedPlugin> Plugin::loadHosted(const std::string& path, std::ostream* log) {
    auto plugin = start(path, std::make_unique<VstHost>(log));
    // effOpen is sent only after start has attached the own host, so the plug-in's calls during
    // opening can reach it.
    plugin->open();
    return plugin;
}

std::unique_ptr<Plugin> Plugin::start(const std::string& path, std::unique_ptr<VstHost> ownHost) {
    VstHost* host = ownHost ? ownHost.get() : VstHost::current();
    auto module = PluginModule::load(path);
    const VstPluginMainProc entry = module->entryPoint();
    const std::string entryName = module->entryPointName();
    // The static callback is passed before any Plugin or attachment exists; only after the checks
    // below does the record get an owner.
    AEffect* effect = entry(&VstHost::callback);
    if (!effect)
        throw Error(path + ": the plug-in refused to start (" + entryName +
                    " returned no effect record)");
    if (effect->magic != kEffectMagic)
        // Nothing of a record with a wrong magic can be trusted, not even its dispatcher: it is
        // left alone (and not closed).
        throw Error(path + ": not a VST 2.4 effect record (magic " + hex32(effect->magic) + " " +
                    fourCC(effect->magic) + ", expected " + hex32(kEffectMagic) + " 'VstP')");
    if (!effect->dispatcher)
        throw Error(path + ": the effect record has no dispatcher");
    // The record is wrapped only after the magic and dispatcher checks, because the destructor
    // calls the dispatcher unconditionally.
    std::unique_ptr<Plugin> plugin(new Plugin(std::move(module), effect, path));
    plugin->ownHost_ = std::move(ownHost);
    plugin->host_ = host;
    if (plugin->ownHost_) plugin->ownHost_->attach(effect);
    plugin->entryName_ = entryName;
    // Runs after the Plugin owns the record: if it throws, the unique_ptr's destructor sends
    // effClose, detaches the host and unloads the module.
    plugin->checkRecord();
    return plugin;
}

Plugin::Plugin(std::unique_ptr<PluginModule> module, AEffect* effect, std::string path)
    : module_(std::move(module)), effect_(effect), path_(std::move(path)) {}

// Switches off first (effStopProcess, then effMainsChanged 0), then closes, then detaches. Members
// are destroyed afterwards in reverse order, so module_ is unloaded before ownHost_ is destroyed.
Plugin::~Plugin() {
    if (mainsOn_) setMains(false);
    effect_->dispatcher(effect_, effClose, 0, 0, nullptr, 0.0f);
    if (ownHost_) ownHost_->detach(effect_);
}

// Counts outside 0 to 100000 parameters, or outside 0 to 256 channels on either side, reject the
// record; a record with exactly 256 inputs passes.
void Plugin::checkRecord() const {
    const AEffect& e = *effect_;
    if (e.numParams < 0 || e.numParams > kMaxParameters)
        throw Error(path_ + ": implausible parameter count " + std::to_string(e.numParams));
    if (e.numInputs < 0 || e.numInputs > kMaxChannels || e.numOutputs < 0 ||
        e.numOutputs > kMaxChannels)
        throw Error(path_ + ": implausible channel counts " + std::to_string(e.numInputs) +
                    " in, " + std::to_string(e.numOutputs) + " out");
}

VstIntPtr Plugin::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                           float opt) const {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

std::string Plugin::text(VstInt32 opcode, VstInt32 index) const {
    // Zero-filled, so a plug-in that writes nothing gives an empty string.
    std::array<char, kTextBufferSize> buffer{};
    dispatch(opcode, index, 0, buffer.data());
    buffer.back() = '\0';
    return std::string(buffer.data());
}

void Plugin::open() { dispatch(effOpen); }

void Plugin::setSampleRate(float rate) { dispatch(effSetSampleRate, 0, 0, nullptr, rate); }

void Plugin::setBlockSize(VstInt32 size) { dispatch(effSetBlockSize, 0, size); }

void Plugin::setProcessPrecision(bool doublePrecision) {
    // The values effSetProcessPrecision takes: 0 for the 32-bit entry, 1 for the 64-bit one.
    constexpr VstIntPtr kPrecision32 = 0, kPrecision64 = 1;
    dispatch(effSetProcessPrecision, 0, doublePrecision ? kPrecision64 : kPrecision32);
}

// mainsOn_ keeps start and stop paired: calling setMains(true) twice sends effMainsChanged twice
// but effStartProcess once, and switching off while already off sends no effStopProcess.
void Plugin::setMains(bool on) {
    // As hosts do: processing starts after the plug-in is switched on and stops before it is
    // switched off.
    if (!on && mainsOn_) dispatch(effStopProcess);
    dispatch(effMainsChanged, 0, on ? 1 : 0);
    if (on && !mainsOn_) dispatch(effStartProcess);
    mainsOn_ = on;
}

// One channel gives a mono layout with speaker "M"; any other count gives the stereo type with "L"
// for the first speaker and "R" for the rest, filling at most eight. Input and output layouts are
// identical, and any nonzero answer counts as accepted.
bool Plugin::setSpeakerArrangement(int channels) {
    VstSpeakerArrangement inputs{};
    inputs.type = channels == 1 ? kSpeakerArrMono : kSpeakerArrStereo;
    inputs.numChannels = channels;
    for (int c = 0; c < channels && c < 8; ++c) {
        inputs.speakers[c].type =
            channels == 1 ? kSpeakerTypeMono : (c == 0 ? kSpeakerTypeLeft : kSpeakerTypeRight);
        std::snprintf(inputs.speakers[c].name, sizeof inputs.speakers[c].name, "%s",
                      channels == 1 ? "M" : (c == 0 ? "L" : "R"));
    }
    VstSpeakerArrangement outputs = inputs;
    return dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&inputs), &outputs) != 0;
}

float Plugin::getParameter(int index) const {
    // A record without the getter reads every parameter as 0.
    return effect_->getParameter ? effect_->getParameter(effect_, index) : 0.0f;
}

void Plugin::setParameter(int index, float value) {
    if (!effect_->setParameter) throw Error(path_ + ": the plug-in cannot take parameter values");
    effect_->setParameter(effect_, index, value);
}

bool Plugin::canReplacing() const {
    // Both the flag and a non-null entry are required; a plug-in that sets the flag but leaves the
    // pointer null is not offered that precision.
    return (effect_->flags & effFlagsCanReplacing) && effect_->processReplacing;
}

bool Plugin::canDoubleReplacing() const {
    return (effect_->flags & effFlagsCanDoubleReplacing) && effect_->processDoubleReplacing;
}

std::vector<std::uint8_t> Plugin::getChunk() const {
    if (!usesChunks()) throw Error(path_ + ": the plug-in keeps no state chunk");
    void* data = nullptr;
    // The plug-in keeps the memory behind data; its bytes are copied into the returned vector
    // immediately. A size of 0 gives an empty vector even when data is null.
    const VstIntPtr size = dispatch(effGetChunk, 0, 0, &data);
    if (size < 0) throw Error(path_ + ": the plug-in answered a negative chunk size");
    if (size > 0 && !data) throw Error(path_ + ": the plug-in answered a chunk size but no data");
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

void Plugin::setChunk(const std::vector<std::uint8_t>& bytes) {
    if (!usesChunks()) throw Error(path_ + ": the plug-in keeps no state chunk");
    // A copy of our own: the plug-in may read the buffer as it likes, but never our file data.
    std::vector<std::uint8_t> copy = bytes;
    // An empty state is passed as a null pointer with size 0 rather than a pointer into an empty
    // vector.
    dispatch(effSetChunk, 0, static_cast<VstIntPtr>(copy.size()), copy.empty() ? nullptr : copy.data());
}

void Plugin::processReplacing(float** inputs, float** outputs, VstInt32 frames) {
    effect_->processReplacing(effect_, inputs, outputs, frames);
}

void Plugin::processDoubleReplacing(double** inputs, double** outputs, VstInt32 frames) {
    effect_->processDoubleReplacing(effect_, inputs, outputs, frames);
}

HostedPlugin::Identity Plugin::identity() const {
    Identity id;
    id.format = "VST 2.4";
    id.name = printable(text(effGetEffectName));
    // Falls back to the product string when the effect name is empty; the version is the record's
    // integer printed in decimal.
    if (id.name.empty()) id.name = printable(text(effGetProductString));
    id.vendor = printable(text(effGetVendorString));
    id.version = std::to_string(effect_->version);
    id.id = fourCC(effect_->uniqueID);
    return id;
}

std::vector<std::pair<std::string, std::string>> Plugin::details() const {
    const AEffect& e = *effect_;
    // Asked once, so the number and the name printed for the category agree.
    const VstIntPtr category = dispatch(effGetPlugCategory);
    return {
        {"entry point", entryName_},
        {"magic", fourCC(e.magic) + " " + hex32(e.magic)},
        {"unique ID", fourCC(e.uniqueID) + " " + hex32(e.uniqueID)},
        {"version", std::to_string(e.version)},
        {"effect name", printable(text(effGetEffectName))},
        {"vendor", printable(text(effGetVendorString))},
        {"product", printable(text(effGetProductString))},
        {"vendor version", std::to_string(dispatch(effGetVendorVersion))},
        {"VST version", std::to_string(dispatch(effGetVstVersion))},
        {"category", std::to_string(category) + " (" + categoryName(category) + ")"},
        {"flags", hex32(e.flags) + " (" + flagNames(e.flags) + ")"},
        {"inputs", std::to_string(e.numInputs)},
        {"outputs", std::to_string(e.numOutputs)},
        {"programs", std::to_string(e.numPrograms)},
        {"initial delay", std::to_string(e.initialDelay)},
    };
}

void Plugin::configure(const AudioSetup& setup) {
    if (host_) {
        // The host object gets the rate and block size before the plug-in is told them, so both
        // hold the same values afterwards.
        host_->setSampleRate(static_cast<float>(setup.sampleRate));
        host_->setBlockSize(setup.maxBlock);
    }
    setSampleRate(static_cast<float>(setup.sampleRate));
    setBlockSize(setup.maxBlock);
    setSpeakerArrangement(setup.channels);
    setProcessPrecision(setup.precision == Precision::Double);
}

// The plug-in fills in a pointer to its own rectangle; without one, the size is 0 x 0. Left 0 and
// right 640 give a width of 640.
std::pair<int, int> Plugin::editorSize() const {
    ERect* rect = nullptr;
    dispatch(effEditGetRect, 0, 0, &rect);
    if (!rect) return {0, 0};
    return {rect->right - rect->left, rect->bottom - rect->top};
}

void Plugin::setEditorResizer(std::function<bool(int, int)> resizer) {
    // Only a Plugin built with a host (its own or the current one) can pass resize requests on.
    if (!host_) throw Error(path_ + ": no host answers the plug-in's window requests");
    host_->setWindowResizer(std::move(resizer));
}

} // namespace vuhost
