// One VST 2.4 plug-in instance driven by vuhost: the library, the effect record its entry point
// returned, and typed wrappers around the dispatcher; and the same instance as a HostedPlugin.
// Destruction ends processing and closes the instance through effClose before the library is
// unloaded.
#pragma once

#include "HostedPlugin.h"
#include "PluginModule.h"
#include "VstHost.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vuhost {

class Plugin final : public HostedPlugin {
public:
    // Loads the library, calls its entry point with the host's callback and checks the record it
    // returns. The host object that exists at that time (if any) answers the plug-in's calls.
    // Throws Error for every way this can fail.
    static std::unique_ptr<Plugin> load(const std::string& path);
    // The same with a host object of the instance's own (log as for VstHost), and opened
    // (effOpen): what the format-neutral commands use.
    static std::unique_ptr<HostedPlugin> loadHosted(const std::string& path, std::ostream* log);
    ~Plugin() override;
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    const AEffect& record() const { return *effect_; }
    AEffect* effect() const { return effect_; }
    const std::string& entryPointName() const { return entryName_; }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f) const;
    // A text answer, read from a generous zero-filled buffer and cut at its first zero byte.
    std::string text(VstInt32 opcode, VstInt32 index = 0) const;

    void open();
    void setSampleRate(float rate);
    void setBlockSize(VstInt32 size);
    // Tells the plug-in which of its replacing entries will be called (while it is switched off).
    void setProcessPrecision(bool doublePrecision);
    // effMainsChanged, with effStartProcess after switching on and effStopProcess before
    // switching off.
    void setMains(bool on);
    // Tells the plug-in the channel layout of the audio it will get (1 or 2 channels on both
    // sides); answers whether the plug-in accepted it.
    bool setSpeakerArrangement(int channels);

    int parameterCount() const override { return effect_->numParams; }
    std::string parameterName(int index) const override { return text(effGetParamName, index); }
    std::string parameterLabel(int index) const override { return text(effGetParamLabel, index); }
    std::string parameterDisplay(int index) const override { return text(effGetParamDisplay, index); }
    float getParameter(int index) const;
    void setParameter(int index, float value);

    bool usesChunks() const { return (effect_->flags & effFlagsProgramChunks) != 0; }
    bool canReplacing() const;
    bool canDoubleReplacing() const;
    std::vector<std::uint8_t> getChunk() const;
    void setChunk(const std::vector<std::uint8_t>& bytes);

    void processReplacing(float** inputs, float** outputs, VstInt32 frames);
    void processDoubleReplacing(double** inputs, double** outputs, VstInt32 frames);

    // HostedPlugin
    Identity identity() const override;
    std::vector<std::pair<std::string, std::string>> details() const override;
    double parameterValue(int index) const override { return getParameter(index); }
    void setParameterValue(int index, double value) override {
        setParameter(index, static_cast<float>(value));
    }
    bool hasState() const override { return usesChunks(); }
    std::vector<std::uint8_t> saveState() override { return getChunk(); }
    void loadState(const std::vector<std::uint8_t>& bytes) override { setChunk(bytes); }
    int inputCount() const override { return effect_->numInputs; }
    int outputCount() const override { return effect_->numOutputs; }
    bool canProcess(Precision precision) const override {
        return precision == Precision::Double ? canDoubleReplacing() : canReplacing();
    }
    void configure(const AudioSetup& setup) override;
    void activate() override { setMains(true); }
    void deactivate() override { setMains(false); }
    void process(float** inputs, float** outputs, int frames) override {
        processReplacing(inputs, outputs, frames);
    }
    void process(double** inputs, double** outputs, int frames) override {
        processDoubleReplacing(inputs, outputs, frames);
    }
    bool hasEditor() const override { return (effect_->flags & effFlagsHasEditor) != 0; }
    std::pair<int, int> editorSize() const override;
    bool openEditor(void* parent) override { return dispatch(effEditOpen, 0, 0, parent) != 0; }
    void idleEditor() override { dispatch(effEditIdle); }
    void closeEditor() override { dispatch(effEditClose); }
    void setEditorResizer(std::function<bool(int, int)> resizer) override;
    // effVendorSpecific, index 'PreS', value 'AeCs', the factor in opt: as hosts state it.
    bool setEditorScale(double factor) override {
        return dispatch(effVendorSpecific, 0x50726553, 0x41654373, nullptr, float(factor)) == 1;
    }

private:
    Plugin(std::unique_ptr<PluginModule> module, AEffect* effect, std::string path);
    static std::unique_ptr<Plugin> start(const std::string& path, std::unique_ptr<VstHost> ownHost);
    void checkRecord() const;

    std::unique_ptr<VstHost> ownHost_;     // gone after the library: it answers effClose's calls
    VstHost* host_ = nullptr;              // the one answering this instance, if any
    std::unique_ptr<PluginModule> module_; // unloaded last
    AEffect* effect_;
    std::string path_;
    std::string entryName_;
    bool mainsOn_ = false;
};

// Printable form of a text from a plug-in: control and non-ASCII bytes as \xNN.
std::string printable(const std::string& text);
// A four-character code as 'ABCD' (escaped where not printable).
std::string fourCC(VstInt32 code);

} // namespace vuhost
