/*
 * Runs a whole AudioData through a plug-in in blocks of a fixed size, in single or double
 * precision. render checks the settings and the plug-in's capabilities and sizes the output.
 * run<Sample> then copies each block of the file into BlockBuffers, calls process, and copies the
 * kept outputs back as doubles.
 */
#include "Renderer.h"

#include "Error.h"

#include <algorithm>
#include <vector>

namespace vuhost {

namespace {

template <typename Sample>
class BlockBuffers {
public:
    // Each direction has one contiguous vector, with channel c starting at offset c * blockSize.
    BlockBuffers(int inputs, int outputs, int blockSize)
        : inputData_(static_cast<std::size_t>(inputs) * blockSize),
          outputData_(static_cast<std::size_t>(outputs) * blockSize) {
        for (int c = 0; c < inputs; ++c) inputs_.push_back(inputData_.data() + c * blockSize);
        for (int c = 0; c < outputs; ++c) outputs_.push_back(outputData_.data() + c * blockSize);
        // A plug-in without inputs or outputs still gets a valid (empty) array.
        if (inputs_.empty()) inputs_.push_back(nullptr);
        if (outputs_.empty()) outputs_.push_back(nullptr);
    }
    Sample** inputs() { return inputs_.data(); }
    Sample** outputs() { return outputs_.data(); }
    // Outputs are zeroed before each process call, so any output the plug-in leaves unwritten
    // reads as silence.
    void clearOutputs() { std::fill(outputData_.begin(), outputData_.end(), Sample{}); }

private:
    std::vector<Sample> inputData_, outputData_;
    std::vector<Sample*> inputs_, outputs_;
};

template <typename Sample>
void run(HostedPlugin& plugin, const AudioData& input, AudioData& output, int blockSize) {
    const int inputs = plugin.inputCount();
    const auto fileChannels = static_cast<std::size_t>(input.channels);
    const auto outChannels = static_cast<std::size_t>(output.channels);
    BlockBuffers<Sample> buffers(inputs, plugin.outputCount(), blockSize);
    const std::size_t frames = input.frames();
    for (std::size_t start = 0; start < frames; start += static_cast<std::size_t>(blockSize)) {
        // Every block is blockSize frames except the last, which takes what remains of the file.
        const auto count = std::min<std::size_t>(static_cast<std::size_t>(blockSize), frames - start);
        for (int c = 0; c < inputs; ++c) {
            Sample* in = buffers.inputs()[c];
            // Inputs cycle through the file's channels. A stereo file feeding four inputs uses
            // channels 0, 1, 0, 1, and a mono file feeds every input.
            const std::size_t source = static_cast<std::size_t>(c) % fileChannels;
            for (std::size_t n = 0; n < count; ++n)
                in[n] = static_cast<Sample>(input.samples[(start + n) * fileChannels + source]);
        }
        buffers.clearOutputs();
        plugin.process(buffers.inputs(), buffers.outputs(), static_cast<int>(count));
        // Only the first outChannels outputs are kept. Any further plug-in outputs are processed
        // but dropped.
        for (std::size_t c = 0; c < outChannels; ++c) {
            const Sample* out = buffers.outputs()[c];
            for (std::size_t n = 0; n < count; ++n)
                output.samples[(start + n) * outChannels + c] = static_cast<double>(out[n]);
        }
    }
}

} // namespace

AudioData Renderer::render(HostedPlugin& plugin, const AudioData& input, const Options& options) {
    if (options.blockSize < 1 || options.blockSize > kMaxBlockSize)
        throw Error("block size must be between 1 and " + std::to_string(kMaxBlockSize));
    if (input.channels < 1) throw Error("the input has no channels");
    if (plugin.outputCount() < 1) throw Error("the plug-in has no outputs");
    if (options.doublePrecision && !plugin.canProcess(HostedPlugin::Precision::Double))
        throw Error("the plug-in cannot process in double precision");
    if (!options.doublePrecision && !plugin.canProcess(HostedPlugin::Precision::Single))
        throw Error("the plug-in cannot process in single precision");

    AudioData output;
    output.sampleRate = input.sampleRate;
    // The output has the smaller of the two channel counts. For example, a stereo file through a
    // plug-in with one output gives mono.
    output.channels = std::min(input.channels, plugin.outputCount());
    output.encoding = input.encoding;
    // The file's native format is carried over only when the channel count is unchanged; otherwise
    // it is set to 0.
    output.nativeFormat = input.channels == output.channels ? input.nativeFormat : 0;
    // The output has exactly as many frames as the input and starts zeroed.
    output.samples.assign(input.frames() * static_cast<std::size_t>(output.channels), 0.0);
    if (options.doublePrecision)
        run<double>(plugin, input, output, options.blockSize);
    else
        run<float>(plugin, input, output, options.blockSize);
    return output;
}

} // namespace vuhost
