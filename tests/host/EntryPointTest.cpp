/*
 * Tests the VST 2.4 entry point vst2::createEffectRecord. It asks the host's version, with no
 * effect, before building anything, and builds nothing for a host that answers zero. Each call
 * gets its own record with fixed header fields and its own parameters, and effClose answers 1 and
 * destroys the instance. A null host counts as version one, and the host wrappers then answer
 * defaults. testhost::takeCalls is called once to clear earlier calls, so its second result holds
 * only the calls made while the instance was created.
 */
#include "TestHost.h"

#include <gtest/gtest.h>

using testhost::Instance;

namespace {

// The counter is global, so the test resets it first. It stays 0 only if creation stops before the
// factory runs.
int factoryCalls = 0;
AudioEffect* countingFactory(audioMasterCallback host) {
    ++factoryCalls;
    return testhost::makeVuMeter(host);
}

// Answers 0 to every opcode, audioMasterVersion included.
VstIntPtr VSTCALLBACK versionZeroHost(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) {
    return 0;
}

} // namespace

TEST(EntryPoint, HostAnsweringVersionZeroGetsNoInstance) {
    factoryCalls = 0;
    EXPECT_EQ(vst2::createEffectRecord(versionZeroHost, countingFactory), nullptr);
    EXPECT_EQ(factoryCalls, 0);
}

TEST(EntryPoint, AsksTheVersionWithoutAnEffectBeforeCreating) {
    testhost::takeCalls();
    Instance one;
    const auto calls = testhost::takeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].opcode, audioMasterVersion);
    EXPECT_EQ(calls[0].index, 0);
    EXPECT_EQ(calls[0].value, 0);
}

// Both records must carry the same header fields and distinct objects.
TEST(EntryPoint, EveryCallMakesAnIndependentRecord) {
    Instance a;
    Instance b;
    ASSERT_NE(a.record, nullptr);
    ASSERT_NE(b.record, nullptr);
    EXPECT_NE(a.record, b.record);
    EXPECT_NE(a.record->object, b.record->object);
    for (AEffect* r : {a.record, b.record}) {
        EXPECT_EQ(r->magic, kEffectMagic);
        EXPECT_EQ(r->flags, 0x1031);
        EXPECT_EQ(r->numParams, 4);
        EXPECT_EQ(r->numPrograms, 0);
        EXPECT_EQ(r->numInputs, 2);
        EXPECT_EQ(r->numOutputs, 2);
        EXPECT_EQ(r->uniqueID, 0x52563437);
        EXPECT_EQ(r->version, 1);
        EXPECT_EQ(r->ioRatio, 1.0f);
        EXPECT_EQ(r->user, nullptr);
        EXPECT_EQ(r->resvd1, 0);
        EXPECT_EQ(r->resvd2, 0);
        EXPECT_EQ(r->initialDelay, 0);
        EXPECT_EQ(r->realQualities, 0);
        EXPECT_EQ(r->offQualities, 0);
        for (char c : r->future) {
            EXPECT_EQ(c, 0);
        }
        EXPECT_NE(r->processReplacing, nullptr);
        EXPECT_NE(r->processDoubleReplacing, nullptr);
    }
    // Parameters of one instance do not reach the other.
    a.record->setParameter(a.record, 0, 0.1f);
    // b must keep the default value after a's parameter 0 is set to 0.1.
    EXPECT_FLOAT_EQ(b.record->getParameter(b.record, 0), 0.625f);
}

TEST(EntryPoint, CloseAnswersOneAndDestroysTheInstance) {
    AEffect* record = vst2::createEffectRecord(testhost::callback, testhost::makeVuMeter);
    ASSERT_NE(record, nullptr);
    // Under the address sanitizer a missing destruction shows as a leak, a double one as an error.
    EXPECT_EQ(record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f), 1);
}

TEST(EntryPoint, NullHostCountsAsVersionOneAndWrappersAnswerDefaults) {
    AEffect* record = vst2::createEffectRecord(nullptr, testhost::makeVuMeter);
    ASSERT_NE(record, nullptr);
    // The record's object is the effect that makeVuMeter built.
    auto* effect = static_cast<OrvaneVUMeter*>(record->object);
    EXPECT_EQ(effect->getMasterVersion(), 1);
    char vendor[65] = "unchanged";
    EXPECT_FALSE(effect->getHostVendorString(vendor));
    EXPECT_FALSE(effect->sizeWindow(340, 400));
    EXPECT_EQ(effect->canHostDo(const_cast<char*>("sizeWindow")), 0);
    effect->setParameterAutomated(1, 0.0f); // no host to tell: still stored
    EXPECT_EQ(effect->getParameter(1), 0.0f);
    EXPECT_EQ(record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f), 1);
}
