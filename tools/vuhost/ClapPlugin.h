// One CLAP plug-in instance driven by vuhost: the module's first plug-in, created through our CLAP
// host (tools/vuhost/clap), with its parameters as normalised values over each one's range, its
// state as the bytes it writes, one input and one output port in single or (where both ports
// offer it) double precision, and its embedded editor in a parent window of ours, idled through
// the timers and file descriptors it registered with the host. ClapSession keeps the instance and
// the host's rules for threads and parameter values.
#pragma once

#include "HostedPlugin.h"

#include <memory>
#include <ostream>
#include <string>

namespace vuhost {

class ClapSession;

class ClapPlugin final : public HostedPlugin {
public:
    // Whether `path` names a CLAP module: a name ending in .clap that is no folder.
    static bool isClapFile(const std::string& path);
    // The module's first plug-in, created and initialised; log as for VstHost. Throws Error.
    static std::unique_ptr<HostedPlugin> loadHosted(const std::string& path, std::ostream* log);
    ~ClapPlugin() override;

    Identity identity() const override;
    std::vector<std::pair<std::string, std::string>> details() const override;
    int parameterCount() const override;
    std::string parameterName(int index) const override;
    std::string parameterLabel(int) const override { return {}; } // CLAP names no units
    std::string parameterDisplay(int index) const override;
    double parameterValue(int index) const override;
    void setParameterValue(int index, double value) override;
    double heldValue(int index, double value) const override;
    bool hasState() const override;
    std::vector<std::uint8_t> saveState() override;
    void loadState(const std::vector<std::uint8_t>& bytes) override;
    int inputCount() const override;
    int outputCount() const override;
    bool canProcess(Precision precision) const override;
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
    bool setEditorScale(double factor) override;
    void setEditorResizer(std::function<bool(int width, int height)> resizer) override;

private:
    explicit ClapPlugin(std::unique_ptr<ClapSession> session);
    std::unique_ptr<ClapSession> session_;
};

} // namespace vuhost
