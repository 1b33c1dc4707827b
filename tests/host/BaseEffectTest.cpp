// The host-interface bases on their own: an effect that has no editor and no host, with the
// record's entries the VST 2.4 glue gives every effect it creates.
#include "host/AudioEffectX.h"
#include "plugin/vst2/RecordEntries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Smallest concrete effect for testing the bases alone. It is built with no host callback and only
// counts calls that reach its replacing entry, so a test can tell which record entry forwards to
// the effect.
class BareEffect : public AudioEffectX {
public:
    // The record entries are installed on the base's record as the glue does for every effect it
    // creates, so the dispatcher and process entries used below are the glue's.
    BareEffect() : AudioEffectX(nullptr, 0, 1) { vst2::installRecordEntries(cEffect); }
    void processReplacing(float**, float**, VstInt32) override { ++processed; }
    int processed = 0;
};

// Calls the record's dispatcher with opt fixed at 0.0f; the defaults let each call give only the
// arguments its opcode reads.
VstIntPtr dispatch(AEffect* r, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                   void* ptr = nullptr) {
    return r->dispatcher(r, opcode, index, value, ptr, 0.0f);
}

} // namespace

// Before any host call, the record and the sample rate and block size hold the values the base
// constructor gives them: one input, two outputs, only the replacing flag, 44100 Hz, 1024 frames.
TEST(BaseEffect, RecordStartsAsTheBaseSetsIt) {
    BareEffect effect;
    AEffect* r = effect.getAeffect();
    EXPECT_EQ(r->object, &effect);
    EXPECT_EQ(r->flags, effFlagsCanReplacing);
    EXPECT_EQ(r->numInputs, 1);
    EXPECT_EQ(r->numOutputs, 2);
    EXPECT_EQ(effect.getSampleRate(), 44100.0f);
    EXPECT_EQ(effect.getBlockSize(), 1024);
}

// With no editor, every editor opcode answers 0 and effEditGetRect leaves the rect pointer null,
// so a host never gets a rectangle to read.
TEST(BaseEffect, EditorOpcodesWithoutEditorAnswerZero) {
    BareEffect effect;
    AEffect* r = effect.getAeffect();
    ERect* rect = nullptr;
    int parent = 0;
    EXPECT_EQ(dispatch(r, effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(rect, nullptr);
    EXPECT_EQ(dispatch(r, effEditOpen, 0, 0, &parent), 0);
    EXPECT_EQ(dispatch(r, effEditIdle), 0);
    EXPECT_EQ(dispatch(r, effEditClose), 0);
    EXPECT_EQ(dispatch(r, effEditKeyDown, 'a', 1), 0);
    EXPECT_EQ(dispatch(r, effEditKeyUp, 'a', 1), 0);
    EXPECT_EQ(dispatch(r, effSetEditKnobMode, 0, 1), 0);
}

TEST(BaseEffect, DefaultAnswersOfTheBases) {
    BareEffect effect;
    AEffect* r = effect.getAeffect();
    char text[80] = "x";
    EXPECT_EQ(dispatch(r, effGetEffectName, 0, 0, text), 0);
    EXPECT_EQ(dispatch(r, effGetPlugCategory), kPlugCategUnknown);
    // Setting the synth flag changes the category the dispatcher reports from unknown to synth.
    effect.isSynth(true);
    EXPECT_EQ(dispatch(r, effGetPlugCategory), kPlugCategSynth);
    EXPECT_EQ(dispatch(r, effGetChunk, 0, 0, text), 0);
    EXPECT_EQ(effect.getParameter(0), 0.0f);
    // The buffer starts as "x", so an empty result shows the parameter-name opcode wrote an empty
    // string rather than leaving the buffer alone.
    dispatch(r, effGetParamName, 0, 0, text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(effect.getVu(), 0.0f);
    // The accumulating entry does nothing; the replacing entry reaches the effect.
    r->process(r, nullptr, nullptr, 16);
    EXPECT_EQ(effect.processed, 0);
    r->processReplacing(r, nullptr, nullptr, 16);
    EXPECT_EQ(effect.processed, 1);
}

TEST(BaseEffect, HostWrappersWithoutHostAnswerDefaults) {
    BareEffect effect;
    // With no host callback, each wrapper falls back to a fixed answer: version 1, unique id 0,
    // edits and resizing refused, no time info. masterIdle and resume must just return.
    EXPECT_EQ(effect.getMasterVersion(), 1);
    EXPECT_EQ(effect.getCurrentUniqueId(), 0);
    EXPECT_FALSE(effect.beginEdit(0));
    EXPECT_FALSE(effect.endEdit(0));
    EXPECT_FALSE(effect.sizeWindow(10, 10));
    EXPECT_EQ(effect.getTimeInfo(0), nullptr);
    effect.masterIdle();
    effect.resume();
}

TEST(BaseEffect, SpeakerArrangementRoutines) {
    BareEffect effect;
    VstSpeakerArrangement* made = nullptr;
    // Counts of 9 and -1 are refused. A count of 2 gives a stereo arrangement.
    EXPECT_FALSE(effect.allocateArrangement(&made, 9));
    EXPECT_FALSE(effect.allocateArrangement(&made, -1));
    ASSERT_TRUE(effect.allocateArrangement(&made, 2));
    EXPECT_EQ(made->numChannels, 2);
    EXPECT_EQ(made->type, kSpeakerArrStereo);
    VstSpeakerArrangement source{};
    source.numChannels = 1;
    source.type = kSpeakerArrMono;
    source.speakers[0].azimuth = 0.5f;
    source.speakers[0].name[0] = 'M';
    // matchArrangement copies the source's channel count and each speaker's fields, such as
    // azimuth and name, into a new arrangement. deallocateArrangement sets the pointer back to
    // null.
    ASSERT_TRUE(effect.matchArrangement(&made, &source)); // replaces the earlier one
    EXPECT_EQ(made->numChannels, 1);
    EXPECT_EQ(made->speakers[0].azimuth, 0.5f);
    EXPECT_EQ(made->speakers[0].name[0], 'M');
    EXPECT_TRUE(effect.deallocateArrangement(&made));
    EXPECT_EQ(made, nullptr);
    EXPECT_FALSE(effect.copySpeaker(nullptr, &source.speakers[0]));
}

// Each formatter runs against a 16-byte buffer prefilled with 'x', so any byte written beyond the
// expected text and its terminator is visible. The formatters use the default 44100 Hz rate. For
// example, 441 samples give 44100 / 441 = 100 Hz and 441 / 44100 s = 10 ms, and a gain of ten
// gives 20·log10(10) = 20 dB.
TEST(BaseEffect, ValueFormattersCutAtTheLimitAndIgnoreANegativeOne) {
    using Format = std::function<void(AudioEffect&, char*, VstInt32)>;
    struct Case {
        const char* what;
        Format format;
        VstInt32 limit;
        const char* expected; // nullptr: the buffer is left alone
    };
    const auto dB = [](float v) {
        return [v](AudioEffect& e, char* t, VstInt32 n) { e.dB2string(v, t, n); };
    };
    const auto hz = [](float v) {
        return [v](AudioEffect& e, char* t, VstInt32 n) { e.Hz2string(v, t, n); };
    };
    const auto ms = [](float v) {
        return [v](AudioEffect& e, char* t, VstInt32 n) { e.ms2string(v, t, n); };
    };
    const auto fl = [](float v) {
        return [v](AudioEffect& e, char* t, VstInt32 n) { e.float2string(v, t, n); };
    };
    const auto in = [](VstInt32 v) {
        return [v](AudioEffect& e, char* t, VstInt32 n) { e.int2string(v, t, n); };
    };
    const Case cases[] = {
        {"dB of silence", dB(0.0f), 8, "-oo"},
        {"dB of a negative gain", dB(-1.0f), 8, "-oo"},
        {"dB of unity", dB(1.0f), 8, "0.000000"},
        {"dB of ten", dB(10.0f), 8, "20.00000"},
        {"dB cut short", dB(0.0f), 2, "-o"},
        {"Hz of 441 samples at 44.1 kHz", hz(441.0f), 8, "100.0000"},
        {"Hz of no samples", hz(0.0f), 8, "0.000000"},
        {"ms of 441 samples at 44.1 kHz", ms(441.0f), 8, "10.00000"},
        {"float", fl(0.5f), 8, "0.500000"},
        {"int", in(-42), 8, "-42"},
        {"int cut short", in(123456), 4, "1234"},
        {"zero limit", in(7), 0, ""},
        {"dB, negative limit", dB(0.0f), -1, nullptr},
        {"dB of unity, negative limit", dB(1.0f), -1, nullptr},
        {"Hz, negative limit", hz(441.0f), -1, nullptr},
        {"ms, negative limit", ms(441.0f), -1, nullptr},
        {"float, negative limit", fl(0.5f), -8, nullptr},
        {"int, negative limit", in(5), -1, nullptr},
    };
    BareEffect effect;
    // SCOPED_TRACE names the failing case, because all cases share one loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char buffer[16];
        std::memset(buffer, 'x', sizeof buffer);
        c.format(effect, buffer, c.limit);
        if (c.expected == nullptr) {
            // A negative limit must leave all 16 bytes as 'x', with not even a terminator written.
            EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, 'x'));
            continue;
        }
        EXPECT_STREQ(buffer, c.expected);
        // The text fills at most `limit` characters and the terminator sits at index `limit`, so
        // the byte after it must be untouched. For "0.000000" with limit 8, index 9 stays 'x'. For
        // limit 0, only index 0 is written and index 1 stays 'x'.
        EXPECT_EQ(buffer[c.limit + 1], 'x') << "wrote past the limit and its terminator";
    }
    effect.dB2string(0.0f, nullptr, 8); // no buffer: nothing written, no crash
    effect.int2string(1, nullptr, 8);
}
