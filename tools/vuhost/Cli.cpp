/*
 * Turns vuhost's command line into one command's result. parse checks the words against a fixed
 * table of commands and their options and builds Arguments. run passes them to dispatch, which
 * routes to the plug-in, render, check, test-signal or compare code. Commands report problems by
 * throwing, and run maps each kind of exception to one line on err_ and the error exit code.
 * parseInteger and parseNumber give commands strict option parsing that names the option on
 * failure.
 */
#include "Cli.h"

#include "AudioFile.h"
#include "CheckCommand.h"
#include "Error.h"
#include "PluginCommands.h"
#include "RenderCommand.h"
#include "TestSignal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vuhost {

namespace {

// The syntax of one command: the positionals it requires and how many more may follow, the options
// taking a value, the bare flags, and whether repeated --set NAME=VALUE is allowed.
struct CommandSyntax {
    const char* name;
    std::size_t positionals;
    std::size_t optionalPositionals;
    std::set<std::string> valueOptions;
    std::set<std::string> flagOptions;
    bool takesSettings;
};

// Built once on first use; parse matches the command name exactly. Example: render takes 1 or 2
// positionals, process exactly 3.
const std::vector<CommandSyntax>& commands() {
    static const std::vector<CommandSyntax> table = {
        {"info", 1, 0, {"scale"}, {"log"}, false},
        {"process", 3, 0, {"block", "chunk-in", "chunk-out"}, {"double", "log"}, true},
        {"chunk", 1, 0, {"in", "out"}, {"show", "log"}, true},
        {"render", 1, 1, {"out", "fps", "size", "label", "seconds", "window", "scale"}, {"log"}, true},
        {"testsignal", 1, 0, {"rate"}, {"programme"}, false},
        {"compare", 2, 0, {}, {}, false},
        {"check", 1, 0, {"group", "seed", "timeout"}, {"log"}, false},
    };
    return table;
}

// Kept apart from Error only so run can add the --help hint to syntax mistakes.
class UsageError : public Error {
public:
    using Error::Error;
};

// An argument of at least three characters beginning with -- is an option; anything else,
// including a lone -- or -, is a positional. Value options consume the next argument, and
// positional counts are checked after all options.
Arguments parse(const std::vector<std::string>& args) {
    if (args.empty()) throw UsageError("no command given");
    Arguments parsed;
    parsed.command = args[0];
    const CommandSyntax* syntax = nullptr;
    for (const auto& candidate : commands())
        if (parsed.command == candidate.name) syntax = &candidate;
    if (!syntax) throw UsageError("unknown command '" + parsed.command + "'");

    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            parsed.positional.push_back(arg);
            continue;
        }
        const std::string name = arg.substr(2);
        // --set is recognised only for commands that take settings; elsewhere it falls through to
        // the unknown-option error.
        const bool isSet = name == "set" && syntax->takesSettings;
        if (isSet || syntax->valueOptions.count(name)) {
            // The next argument is taken as the value as it stands, even if it begins with --.
            if (i + 1 >= args.size()) throw UsageError("option " + arg + " needs a value");
            const std::string& value = args[++i];
            if (isSet) {
                // The last = splits name from value, so a name may contain =: a=b=0.5 gives name
                // a=b and value 0.5. An empty name is rejected, an empty value is not.
                const auto eq = value.rfind('=');
                if (eq == std::string::npos || eq == 0)
                    throw UsageError("--set takes NAME=VALUE, not '" + value + "'");
                parsed.settings.emplace_back(value.substr(0, eq), value.substr(eq + 1));
            } else {
                // Each value option may be given once, while --set may repeat and keeps its order.
                if (parsed.values.count(name)) throw UsageError("option " + arg + " given twice");
                parsed.values[name] = value;
            }
        } else if (syntax->flagOptions.count(name)) {
            // A repeated flag is harmless, since flags is a set.
            parsed.flags.insert(name);
        } else {
            throw UsageError("unknown option " + arg + " for " + parsed.command);
        }
    }
    const std::size_t given = parsed.positional.size();
    // Example: render with 3 positionals gives "render takes 1 or 2 file arguments, not 3"; info
    // with none gives "info takes 1 file argument, not 0".
    if (given < syntax->positionals || given > syntax->positionals + syntax->optionalPositionals)
        throw UsageError(parsed.command + " takes " + std::to_string(syntax->positionals) +
                         (syntax->optionalPositionals ? " or " + std::to_string(syntax->positionals + syntax->optionalPositionals) : std::string()) +
                         " file argument" + (syntax->positionals == 1 && !syntax->optionalPositionals ? "" : "s") + ", not " +
                         std::to_string(given));
    return parsed;
}

} // namespace

// Null when the option was not given, so the caller keeps its default.
const std::string* Arguments::value(const std::string& name) const {
    const auto it = values.find(name);
    return it == values.end() ? nullptr : &it->second;
}

// from_chars accepts no leading spaces or plus sign and reports overflow as an error; the end
// check rejects trailing text. Example: with low 1, "64x" and "0" both throw, and "64" gives 64.
int parseInteger(const std::string& text, const std::string& what, int low, int high) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw Error(what + " must be a whole number from " + std::to_string(low) + " to " +
                    std::to_string(high) + ", not '" + text + "'");
    return value;
}

// strtod must consume the whole text, so trailing characters fail; infinities and NaN, which
// strtod can parse, are rejected by isfinite. Empty text is rejected without calling strtod.
double parseNumber(const std::string& text, const std::string& what) {
    char* end = nullptr;
    const double value = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value))
        throw Error(what + " must be a number, not '" + text + "'");
    return value;
}

const char* Cli::usage() {
    return "usage:\n"
           "  vuhost info PLUGIN [--scale F] [--log]\n"
           "  vuhost process PLUGIN IN.wav OUT.wav [--double] [--block N] [--set NAME=VALUE]...\n"
           "                 [--chunk-in FILE] [--chunk-out FILE] [--log]\n"
           "  vuhost chunk PLUGIN [--in FILE] [--out FILE] [--set NAME=VALUE]... [--show] [--log]\n"
           "  vuhost render PLUGIN [IN.wav] --out DIR [--fps N] [--size small|large]\n"
           "                [--set NAME=VALUE]... [--label TEXT] [--seconds S] [--window x11]\n"
           "                [--scale F] [--log]\n"
           "  vuhost testsignal OUT.wav [--rate R] [--programme]\n"
           "  vuhost compare A.wav B.wav\n"
           "  vuhost check PLUGIN [--group NAME] [--seed N] [--timeout S] [--log]\n"
           "PLUGIN is a VST 2.4 module (.so natively, .dll as vuhost.exe), a CLAP module (.clap)\n"
           "or, natively, an LV2 bundle (a folder with a manifest.ttl); a .clap module's first\n"
           "plug-in is loaded.\n"
           "NAME is a parameter name and VALUE a normalised value from 0 to 1 (over the parameter's\n"
           "range; a CLAP parameter with steps takes the nearest step).\n"
           "render opens the editor, plays IN.wav (or silence) through the plug-in and writes\n"
           "frame-NNNN.png at N frames per second (30), contact-sheet.png and final.png to DIR;\n"
           "--seconds sets the length (the file's, or 1 s of silence); --label restores a label;\n"
           "--window x11 shows the editor in a window on $DISPLAY (Linux; idle from a second\n"
           "thread, frames read back from the X server) instead of vuhost's own display.\n"
           "--scale F states the editor's scale factor as a host of the format does (VST 2.4:\n"
           "effVendorSpecific 'PreS'; CLAP: the gui's set_scale), before the editor opens; info\n"
           "then shows the editor's size at that factor.\n"
           "testsignal --programme writes the demonstration programme instead of the test signal.\n"
           "compare exits with 0 when the sample data are bit-identical, 1 when they differ;\n"
           "check runs the checks hosts' validators run, one line each, in five groups (audio,\n"
           "parameters, editor, state, scan), each in a vuhost process of its own; a check fails\n"
           "when that process crashes in it or has not ended it after S seconds (600); --group\n"
           "runs one group in this process; --seed changes the random values (47); check exits\n"
           "with 0 when every check passed, 1 when one failed;\n"
           "every error exits with 2.\n";
}

int Cli::run(const std::vector<std::string>& args) {
    // Help is recognised only as the sole argument, and it goes to out_ with a success code rather
    // than being treated as an error.
    if (args.size() == 1 && (args[0] == "help" || args[0] == "--help" || args[0] == "-h")) {
        out_ << usage();
        return kExitOk;
    }
    try {
        // The catch order matters: UsageError derives from Error, so it must come first, and
        // bad_alloc must precede std::exception to get its own message.
        return dispatch(parse(args));
    } catch (const UsageError& error) {
        // One line, like every other error; the usage is a --help away.
        err_ << "vuhost: " << error.what() << " (vuhost --help shows the usage)\n";
        return kExitError;
    } catch (const Error& error) {
        err_ << "vuhost: " << error.what() << '\n';
        return kExitError;
    } catch (const std::bad_alloc&) {
        err_ << "vuhost: out of memory\n";
        return kExitError;
    } catch (const std::exception& error) {
        err_ << "vuhost: " << error.what() << '\n';
        return kExitError;
    } catch (...) {
        // Only a plug-in can throw something that is not a standard exception at us.
        err_ << "vuhost: the plug-in failed with an exception\n";
        return kExitError;
    }
}

int Cli::dispatch(const Arguments& args) {
    if (args.command == "testsignal") return testSignal(args);
    if (args.command == "compare") return compare(args);
    // check, testsignal and compare need no PluginCommands; check gets self_ to start its child
    // processes.
    if (args.command == "check") return CheckCommand(out_, self_).run(args);
    PluginCommands plugin(out_);
    if (args.command == "info") return plugin.info(args);
    if (args.command == "process") return plugin.process(args);
    if (args.command == "render") return RenderCommand(out_).run(args);
    // parse already rejected unknown names, so the only command left here is chunk.
    return plugin.chunk(args);
}

int Cli::testSignal(const Arguments& args) {
    // The default when --rate is absent; parseInteger keeps a given rate within TestSignal's
    // limits.
    int rate = 48000;
    if (const std::string* text = args.value("rate"))
        rate = parseInteger(*text, "--rate", TestSignal::kMinRate, TestSignal::kMaxRate);
    if (args.has("programme")) {
        const AudioData programme = TestSignal::programme(rate);
        writeAudioFile(args.positional[0], programme);
        out_ << "wrote " << args.positional[0] << ": " << programme.frames() << " frames, stereo "
             << encodingName(programme.encoding) << " at " << rate << " Hz (1 kHz at 0 VU for "
             << TestSignal::kProgrammeReferenceSeconds << " s, at +" << TestSignal::kProgrammeLoudDb
             << " VU until " << TestSignal::kProgrammeBurstSeconds
             << " s, one sample above full scale, silence until " << TestSignal::kProgrammeSeconds
             << " s)\n";
        return kExitOk;
    }
    const AudioData signal = TestSignal::make(rate);
    writeAudioFile(args.positional[0], signal);
    out_ << "wrote " << args.positional[0] << ": " << signal.frames() << " frames, stereo "
         << encodingName(signal.encoding) << " at " << rate << " Hz (1 kHz at "
         << TestSignal::kReferenceDb << " dBFS peak, then a burst at +"
         << std::lround(20.0 * std::log10(TestSignal::kBurstPeak) * 10.0) / 10.0 << " dBFS)\n";
    return kExitOk;
}

int Cli::compare(const Arguments& args) {
    const AudioData a = readAudioFile(args.positional[0]);
    const AudioData b = readAudioFile(args.positional[1]);
    const Comparison result = compareAudio(a, b);
    out_ << result.summary << '\n';
    // A difference answers kExitDifferent, while an unreadable file throws, so the two outcomes
    // stay apart.
    return result.identical ? kExitOk : kExitDifferent;
}

} // namespace vuhost
