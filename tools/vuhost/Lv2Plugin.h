// One LV2 plug-in instance driven by vuhost: the bundle read with lilv, the plug-in instantiated
// at the configured rate, its control inputs as normalised parameters, its state as the Turtle
// text lilv writes, and its X11 editor (if it has one) in a parent window of ours, joined to the
// instance as a host joins them: after each block the output ports and the plug-in's messages
// go to the editor, what the editor writes goes to the ports and the plug-in's control sequence.
// Linux only.
#pragma once

#include "HostedPlugin.h"

#include <memory>
#include <ostream>
#include <string>

namespace vuhost {

class Lv2Plugin final : public HostedPlugin {
public:
    // Whether `path` names an LV2 bundle (a folder with a manifest.ttl).
    static bool isBundle(const std::string& path);
    // The bundle's (first) plug-in, instantiated at 48 kHz; log as for VstHost. Throws Error.
    static std::unique_ptr<HostedPlugin> loadHosted(const std::string& path, std::ostream* log);
    ~Lv2Plugin() override;

    Identity identity() const override;
    std::vector<std::pair<std::string, std::string>> details() const override;
    int parameterCount() const override;
    std::string parameterName(int index) const override;
    std::string parameterLabel(int index) const override;
    std::string parameterDisplay(int index) const override;
    double parameterValue(int index) const override;
    void setParameterValue(int index, double value) override;
    double heldValue(int index, double value) const override;
    bool hasState() const override;
    std::vector<std::uint8_t> saveState() override;
    void loadState(const std::vector<std::uint8_t>& bytes) override;
    bool restoreLabel(const std::string& text) override;
    int inputCount() const override;
    int outputCount() const override;
    bool canProcess(Precision precision) const override { return precision == Precision::Single; }
    void configure(const AudioSetup& setup) override;
    void activate() override;
    void deactivate() override;
    void process(float** inputs, float** outputs, int frames) override;
    void process(double** inputs, double** outputs, int frames) override;
    bool hasEditor() const override;
    std::pair<int, int> editorSize() const override;
    bool openEditor(void* parent) override;
    void idleEditor() override;
    void closeEditor() override;
    void setEditorResizer(std::function<bool(int width, int height)> resizer) override;
    // As ui:scaleFactor, which an LV2 host states when it opens the editor: taken while closed.
    bool setEditorScale(double factor) override;

private:
    struct Impl;
    explicit Lv2Plugin(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

} // namespace vuhost
