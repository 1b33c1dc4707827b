// One plug-in instance as vuhost's commands drive it, whatever its format: who it is, its
// parameters as normalised values with display texts, its state as bytes, stereo audio in both
// precisions, and its editor in a parent window of ours. A format (VST 2.4 today) implements this
// class and adds itself to the table in PluginFormats.cpp; the commands know nothing else.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vuhost {

class HostedPlugin {
public:
    enum class Precision { Single, Double };

    struct Identity {
        std::string format; // "VST 2.4"
        std::string name;
        std::string vendor;
        std::string version; // as the format states it
        std::string id;      // the format's unique id, printable
    };

    // What the host's audio will be. A sample rate or maximum block of 0 means that the host
    // does not know it yet (as a host says before its audio device runs); such a setup is never
    // activated.
    struct AudioSetup {
        double sampleRate = 48000.0;
        int maxBlock = 512;
        int channels = 2; // 1 or 2, on both sides
        Precision precision = Precision::Single;
    };

    virtual ~HostedPlugin() = default;

    virtual Identity identity() const = 0;
    // The format's own facts for `vuhost info`, in order: a key of at most 15 characters, a text.
    virtual std::vector<std::pair<std::string, std::string>> details() const = 0;

    virtual int parameterCount() const = 0;
    virtual std::string parameterName(int index) const = 0;
    virtual std::string parameterLabel(int index) const = 0; // the unit, may be empty
    virtual std::string parameterDisplay(int index) const = 0;
    // Normalised values, 0 to 1. Setting is allowed on any thread, as hosts play automation.
    virtual double parameterValue(int index) const = 0;
    virtual void setParameterValue(int index, double value) = 0;
    // The value parameter `index` holds once set to `value`, as the format describes the
    // parameter: `value` itself for a continuous one, the nearest of its steps for a stepped one.
    virtual double heldValue(int, double value) const { return value; }

    // State as the host stores it in a project. Loading is allowed on any non-audio thread.
    virtual bool hasState() const = 0;
    virtual std::vector<std::uint8_t> saveState() = 0;
    virtual void loadState(const std::vector<std::uint8_t>& bytes) = 0;
    // Sets the label as the format's own state does, where the format has a way of its own;
    // false leaves it to the labelled chunk.
    virtual bool restoreLabel(const std::string&) { return false; }

    virtual int inputCount() const = 0;
    virtual int outputCount() const = 0;
    virtual bool canProcess(Precision precision) const = 0;
    // While inactive: the audio to expect. Formats told this only at activation keep it.
    virtual void configure(const AudioSetup& setup) = 0;
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    // One block, at most the configured maximum, in the configured precision; inputs and outputs
    // may be the same buffers (in place). Arrays of inputCount() and outputCount() channels.
    virtual void process(float** inputs, float** outputs, int frames) = 0;
    virtual void process(double** inputs, double** outputs, int frames) = 0;

    virtual bool hasEditor() const = 0;
    // Width and height in pixels as the plug-in reports them now; (0, 0) when it reports none.
    virtual std::pair<int, int> editorSize() const = 0;
    // parent is what EditorWindow::handle() gives. Open, idle and close come from one thread at a
    // time, never overlapping.
    virtual bool openEditor(void* parent) = 0;
    virtual void idleEditor() = 0;
    virtual void closeEditor() = 0;
    // States the screen's scale factor for the editor as a host of the format does, before or
    // while the editor is open; answers whether the plug-in took it.
    virtual bool setEditorScale(double) { return false; }
    // Who carries out the editor's requests to resize its window (answering whether it did);
    // without one every plausible request is granted.
    virtual void setEditorResizer(std::function<bool(int width, int height)> resizer) = 0;

    // The index of the parameter with this name, or -1.
    int findParameter(const std::string& name) const {
        for (int i = 0; i < parameterCount(); ++i)
            if (parameterName(i) == name) return i;
        return -1;
    }
    // configure, then activate.
    void start(const AudioSetup& setup) {
        configure(setup);
        activate();
    }
};

} // namespace vuhost
