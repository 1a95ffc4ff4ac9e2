// The plug-in base object: parameter access, smoothing, messages and the vector joystick.
#include "test_plugin_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Brings a smoothed control to rest at a value the way a running effect gets there.
void settle(CTestPlugIn& p, int nFrames = 20000)
{
    for (int i = 0; i < nFrames; ++i)
        p.smoothParameterValues();
}

} // namespace

namespace {

// The input for the update-parameters message: seven entries (the five controls and the two
// joystick axes), and a transport with a nonzero position and tempo so a copy can be detected.
struct MessageZero {
    GUI_PARAMETER in[7] = {};
    HOST_TRANSPORT_INFO transport = {};
    PROCESS_INFO info = {};
    MessageZero()
    {
        transport.uSamplePosition = 12345;
        transport.dBPM = 97.0;
        info.pInGUIParameters = in;
        info.pHostInfo = &transport;
        info.uNumEntries = 7;
    }
};

} // namespace

// --- construction -------------------------------------------------------------------------------

TEST(PlugIn, ObjectWithoutControlsAnswersNeutrally)
{
    // false builds the object without controls. Every getter answers 0 or null, every setter and
    // step does nothing, and preparing still succeeds.
    CTestPlugIn p(false);
    EXPECT_EQ(p.getControlCount(), 0);
    EXPECT_EQ(p.getParameterValue(0), 0.0f);
    EXPECT_EQ(p.getNormalizedParameter(0), 0.0f);
    EXPECT_EQ(p.getUICtrlByControlID(0), nullptr);
    EXPECT_EQ(p.getUICtrlByListIndex(0), nullptr);
    p.setNormalizedParameter(0u, 1.0f);
    p.setParameterValue(0u, 1.0f);
    p.smoothParameterValues();
    p.doVSTSampleAccurateParamUpdates();
    EXPECT_TRUE(p.changes.empty());
    EXPECT_TRUE(p.prepareForPlay());
}

TEST(PlugIn, ConstructorDefaults)
{
    CTestPlugIn p(false);
    EXPECT_EQ(p.m_nSampleRate, 44100);
    EXPECT_STREQ(p.m_pPlugInName, "Name Not Set.");
    EXPECT_FALSE(p.m_bOutputOnlyPlugIn);
    EXPECT_FALSE(p.m_bWantBlockProcessing);
    EXPECT_FALSE(p.m_bHasEditor);
    EXPECT_EQ(p.m_uSpareOptionTable[0], 0xFFFFFFFFu);
    EXPECT_STREQ(p.m_ButtonNames[0], "B1");
    EXPECT_STREQ(p.m_ButtonNames[2], "B3");
    EXPECT_STREQ(p.m_JoystickXCtrl.cControlName, "MIDI JS X");
    EXPECT_EQ(p.m_JoystickXCtrl.uMIDIControlName, 16u);
    EXPECT_STREQ(p.m_JoystickYCtrl.cControlName, "MIDI JS Y");
    EXPECT_EQ(p.m_JoystickYCtrl.uMIDIControlName, 17u);
    EXPECT_FALSE(p.m_JoystickXCtrl.bMIDIControl);
    ASSERT_NE(p.m_pVectorJSProgram, nullptr);
    for (int i = 0; i < kJoystickProgramSize; ++i)
        EXPECT_EQ(p.m_pVectorJSProgram[i], 0.0f);
    for (int i = 0; i < kNumPresetSlots; ++i)
        EXPECT_EQ(p.m_PresetNames[i], nullptr);
}

TEST(PlugIn, MidiNoteFrequencies)
{
    CTestPlugIn p(false);
    // The table is equal-tempered around note 69 = 440 Hz: each semitone multiplies by 2^(1/12),
    // so note 60 is 440·2^(-9/12) ≈ 261.63.
    EXPECT_EQ(p.m_fMIDINoteFreq_Hz[69], 440.0f);
    EXPECT_NEAR(p.m_fMIDINoteFreq_Hz[60], 261.6256, 1e-3);
    EXPECT_NEAR(p.m_fMIDINoteFreq_Hz[0], 8.1758, 1e-4);
    EXPECT_NEAR(p.m_fMIDINoteFreq_Hz[127], 12543.85, 0.01);
}

TEST(PlugIn, ControlTableAndExchangeArray)
{
    CTestPlugIn p;
    // The fixture defines five controls. Each table slot and its exchange entry share the list
    // index and the control id.
    ASSERT_EQ(p.m_uControlCount, 5u);
    EXPECT_EQ(p.getControlCount(), 5);
    for (unsigned int i = 0; i < 5; ++i) {
        EXPECT_EQ(p.m_ppControlTable[i], p.getUICtrlByListIndex(i));
        EXPECT_EQ(p.m_pExchangeArray[i].uListIndex, i);
        EXPECT_EQ(p.m_pExchangeArray[i].uControlId, p.m_ppControlTable[i]->uControlId);
    }
    // The two slots past the controls are reserved and empty; the joystick entries zero.
    EXPECT_EQ(p.m_ppControlTable[5], nullptr);
    EXPECT_EQ(p.m_ppControlTable[6], nullptr);
    EXPECT_EQ(p.m_pExchangeArray[5].uControlId, 0u);
    EXPECT_EQ(p.m_pExchangeArray[6].uListIndex, 0u);
    EXPECT_EQ(p.getUICtrlByControlID(CTestPlugIn::kEnumId), p.ctrl(CTestPlugIn::kEnum));
    EXPECT_EQ(p.getUICtrlByControlID(99), nullptr);

    // copyControlList hands out separate descriptors that still point at the object's own
    // variables.
    CUIControlList copy;
    p.copyControlList(&copy);
    ASSERT_EQ(copy.count(), 5);
    EXPECT_EQ(copy.getAt(1)->pFloatVariable, &p.m_fFloat);
    EXPECT_NE(copy.getAt(1), p.ctrl(1));
}

// --- setting and reading values -------------------------------------------------------------------

TEST(PlugIn, IntControlRoundsNormalisedAndTruncatesPlainValues)
{
    CTestPlugIn p;
    // The int control spans 0..10. A normalised 0.25 gives 2.5, which rounds to 3, while a plain
    // 2.9 truncates to 2, which reads back normalised as 0.2. Each of the three sets is reported.
    p.setNormalizedParameter(CTestPlugIn::kInt, 0.25f); // 2.5 rounds up
    EXPECT_EQ(p.m_nInt, 3);
    p.setNormalizedParameter(CTestPlugIn::kInt, 0.24f);
    EXPECT_EQ(p.m_nInt, 2);
    p.setParameterValue(CTestPlugIn::kInt, 2.9f);
    EXPECT_EQ(p.m_nInt, 2);
    EXPECT_EQ(p.getParameterValue(CTestPlugIn::kInt), 2.0f);
    EXPECT_FLOAT_EQ(p.getNormalizedParameter(CTestPlugIn::kInt), 0.2f);
    EXPECT_EQ(p.changes.size(), 3u);

    // Smoothing does not apply to int controls: written at once, never stepped.
    p.setNormalizedParameter(CTestPlugIn::kInt, 1.0f);
    EXPECT_EQ(p.m_nInt, 10);
    p.changes.clear();
    p.smoothParameterValues();
    EXPECT_EQ(p.m_nInt, 10);
}

TEST(PlugIn, EnumeratedControlNotifiesOnlyOnChange)
{
    CTestPlugIn p;
    // The enum has two entries. 0.49 maps to 0, which is the current value, so nothing is
    // reported. A plain 1.2 gives 1 again and is not reported either, while -0.0 gives 0 and is.
    p.setNormalizedParameter(CTestPlugIn::kEnum, 0.49f);
    EXPECT_EQ(p.m_uEnum, 0u);
    EXPECT_TRUE(p.changes.empty());
    p.setNormalizedParameter(CTestPlugIn::kEnum, 0.5f);
    EXPECT_EQ(p.m_uEnum, 1u);
    EXPECT_EQ(p.changes.size(), 1u);
    p.setParameterValue(CTestPlugIn::kEnum, 1.2f);
    EXPECT_EQ(p.changes.size(), 1u);
    p.setParameterValue(CTestPlugIn::kEnum, -0.0f);
    EXPECT_EQ(p.m_uEnum, 0u);
    EXPECT_EQ(p.changes.size(), 2u);
}

TEST(PlugIn, SmoothedControlTakesATargetOrAppliesDirectly)
{
    CTestPlugIn p;
    p.prepareForPlay();
    // Without apply-directly, a smoothed control only takes the target. The variable stays at 0,
    // the getter reads the variable, and the change is still reported once.
    p.setNormalizedParameter(CTestPlugIn::kFloat, 0.6f, false);
    EXPECT_EQ(p.m_fFloat, 0.0f);
    EXPECT_EQ(p.ctrl(CTestPlugIn::kFloat)->fSmoothingTarget, 0.6f);
    EXPECT_EQ(p.getParameterValue(CTestPlugIn::kFloat), 0.0f); // the variable, not the target
    EXPECT_EQ(p.changes.size(), 1u);

    p.setNormalizedParameter(CTestPlugIn::kFloat, 0.4f, true);
    EXPECT_EQ(p.m_fFloat, 0.4f);
    EXPECT_EQ(p.changes.size(), 2u);

    // The double control spans -1..1, so a normalised 0.75 gives -1 + 0.75·2 = 0.5.
    p.setNormalizedParameter(CTestPlugIn::kDouble, 0.75f, true); // -1..1
    EXPECT_EQ(p.m_dDouble, 0.5);
}

TEST(PlugIn, NormalisedValueOfAVariableOutsideItsLimitsIsNotClamped)
{
    CTestPlugIn p;
    p.m_fFloat = 1.5f;
    // The normalised reading is (v - lo) / (hi - lo), unclamped: 1.5 gives 1.5, and a double of -3
    // gives (-3 + 1) / 2 = -1.
    EXPECT_EQ(p.getNormalizedParameter(CTestPlugIn::kFloat), 1.5f);
    p.m_dDouble = -3.0;
    EXPECT_EQ(p.getNormalizedParameter(CTestPlugIn::kDouble), -1.0f);
}

TEST(PlugIn, SettersClampToTheLimitsAndIgnoreNonFiniteValues)
{
    CTestPlugIn p;
    struct Case {
        float fNormalized;
        float fExpected;
    } normalized[] = {{1.5f, 1.0f}, {-0.5f, 0.0f}, {kInf, 0.0f}, {-kInf, 0.0f}, {kNaN, 0.0f}};
    for (const Case& c : normalized) {
        p.m_fFloat = 0.0f;
        p.setNormalizedParameter(CTestPlugIn::kFloat, c.fNormalized, true);
        EXPECT_EQ(p.m_fFloat, c.fExpected) << c.fNormalized;
    }
    // A normalised 7 clamps to 1, which gives the int's top of 10.
    p.setNormalizedParameter(CTestPlugIn::kInt, 7.0f);
    EXPECT_EQ(p.m_nInt, 10);

    p.changes.clear();
    p.setNormalizedParameter(CTestPlugIn::kFloat, kNaN, true);
    p.setParameterValue(CTestPlugIn::kFloat, kInf);
    p.setParameterValue(CTestPlugIn::kDouble, kNaN);
    EXPECT_TRUE(p.changes.empty()) << "an ignored value reports no change";

    // With smoothing off, plain values clamp to each control's limits. The double still smooths,
    // so its -2 becomes the target -1 rather than the variable.
    p.ctrl(CTestPlugIn::kFloat)->bEnableParamSmoothing = false;
    p.setParameterValue(CTestPlugIn::kFloat, 7.0f);
    EXPECT_EQ(p.m_fFloat, 1.0f);
    p.setParameterValue(CTestPlugIn::kInt, -3.0f);
    EXPECT_EQ(p.m_nInt, 0);
    p.setParameterValue(CTestPlugIn::kEnum, 1e9f);
    EXPECT_EQ(p.m_uEnum, 1u);
    p.setParameterValue(CTestPlugIn::kDouble, -2.0f);
    EXPECT_EQ(p.ctrl(CTestPlugIn::kDouble)->fSmoothingTarget, -1.0f);
}

TEST(PlugIn, ControlWithoutBoundVariableIsLeftAlone)
{
    CTestPlugIn p;
    // With no bound variable, setters report nothing, the getter answers 0, and preparing and
    // stepping must not read through the null pointer.
    p.ctrl(CTestPlugIn::kFloat)->pFloatVariable = nullptr;
    p.ctrl(CTestPlugIn::kEnum)->pUINTVariable = nullptr;
    p.setNormalizedParameter(CTestPlugIn::kFloat, 0.5f, true);
    p.setParameterValue(CTestPlugIn::kEnum, 1.0f);
    EXPECT_TRUE(p.changes.empty());
    EXPECT_EQ(p.getParameterValue(CTestPlugIn::kFloat), 0.0f);
    p.prepareForPlay();
    p.smoothParameterValues();
}

// --- smoothing ----------------------------------------------------------------------------------

TEST(Smoothing, GlideReportsEveryStepAndReachesTheExactTarget)
{
    CTestPlugIn p;
    p.prepareForPlay();
    p.setNormalizedParameter(CTestPlugIn::kFloat, 1.0f);
    p.changes.clear();
    // Each of the 4410 frames moves the value and reports it. After them the value is 1 - e^-2π ≈
    // 0.99813, as for the bare smoother.
    for (int i = 0; i < 4410; ++i)
        p.smoothParameterValues();
    EXPECT_NEAR(p.m_fFloat, 0.99813, 2e-5);
    EXPECT_EQ(p.changes.size(), 4410u);

    settle(p);
    EXPECT_EQ(p.m_fFloat, 1.0f);
    const size_t nReports = p.changes.size();
    settle(p, 100);
    EXPECT_EQ(p.changes.size(), nReports) << "at rest nothing more is reported";
}

TEST(Smoothing, SnapToTheTargetIsReportedSoFollowersArriveToo)
{
    // Whoever follows the reports (an effect's engines) must see the final value.
    CTestPlugIn p;
    p.prepareForPlay();
    p.setNormalizedParameter(CTestPlugIn::kFloat, 1.0f);
    float fLastSeen = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        p.changes.clear();
        p.smoothParameterValues();
        // Only frames that report are remembered, so the last one seen must be the snap onto
        // exactly 1.0.
        if (!p.changes.empty())
            fLastSeen = p.m_fFloat;
    }
    EXPECT_EQ(fLastSeen, 1.0f);
}

TEST(Smoothing, DoubleControlGlidesInDoublePrecision)
{
    CTestPlugIn p;
    p.prepareForPlay();
    // A plain set on the smoothed double only takes the target. One step moves it by about 0.0014
    // of 0.5, far below 0.01.
    p.setParameterValue(CTestPlugIn::kDouble, 0.5f);
    EXPECT_EQ(p.m_dDouble, 0.0);
    p.smoothParameterValues();
    EXPECT_GT(p.m_dDouble, 0.0);
    EXPECT_LT(p.m_dDouble, 0.01);
    // Settles for twice the float default before the double is expected exactly on 0.5.
    settle(p, 40000);
    EXPECT_EQ(p.m_dDouble, 0.5);
}

TEST(Smoothing, PrepareForPlayPutsEverySmootherAtRestOnItsVariable)
{
    CTestPlugIn p;
    p.m_fFloat = 0.3f;
    p.m_nSampleRate = 48000;
    // prepareForPlay sets each smoother's target and state to the variable's current value, with a
    // coefficient for the new rate: 100 ms at 48000 Hz is 4800 samples, so a = exp(-2π/4800).
    p.prepareForPlay();
    EXPECT_EQ(p.ctrl(CTestPlugIn::kFloat)->fSmoothingTarget, 0.3f);
    EXPECT_EQ(p.ctrl(CTestPlugIn::kFloat)->paramSmoother.m_fZ, 0.3f);
    EXPECT_NEAR(p.ctrl(CTestPlugIn::kFloat)->paramSmoother.m_fA, std::exp(-2.0 * M_PI / 4800.0), 1e-6);
    for (int i = 0; i < 100; ++i) {
        p.smoothParameterValues();
        ASSERT_EQ(p.m_fFloat, 0.3f) << i;
    }
    EXPECT_TRUE(p.changes.empty()) << "nothing glides until a new target arrives";
}

TEST(Smoothing, ARestingControlGlidesAgainWhenANewTargetArrives)
{
    CTestPlugIn p;
    p.prepareForPlay();
    settle(p, 100); // every control at rest
    p.changes.clear();
    // A new target after rest restarts the glide. The step right after must move the value.
    p.setParameterValue(CTestPlugIn::kFloat, 0.5f);
    p.smoothParameterValues();
    EXPECT_GT(p.m_fFloat, 0.0f);
    settle(p);
    EXPECT_EQ(p.m_fFloat, 0.5f);

    MessageZero m;
    // A marked normalised entry in the message is another way to set a target, and it too restarts
    // the glide.
    m.in[CTestPlugIn::kDouble].bChanged = true;
    m.in[CTestPlugIn::kDouble].fNormalizedValue = 1.0f;
    p.processTessivaMessage(PROCESS_MESSAGE_UPDATE_PARAMETERS, m.info);
    p.smoothParameterValues();
    EXPECT_GT(p.m_dDouble, 0.0);
    settle(p, 40000);
    EXPECT_EQ(p.m_dDouble, 1.0);
}

// Writes that go around the smoother (apply-directly, a restored state, a sample-accurate
// update) must hold: the next smoothing steps may not lead the variable back to the old target.
TEST(Smoothing, DirectWriteHoldsAgainstTheOldTarget)
{
    // Four ways of writing past the smoother. After each, 20000 frames must leave the variable at
    // 0.8 and not glide back to 0.2.
    enum Path { kApplyDirectly, kRestoreWithSmoothingCleared, kSetParameterValueDirectly, kMessageZero };
    for (Path path : {kApplyDirectly, kRestoreWithSmoothingCleared, kSetParameterValueDirectly, kMessageZero}) {
        CTestPlugIn p;
        p.prepareForPlay();
        p.setNormalizedParameter(CTestPlugIn::kFloat, 0.2f);
        settle(p);
        ASSERT_EQ(p.m_fFloat, 0.2f);

        switch (path) {
        case kApplyDirectly: p.setNormalizedParameter(CTestPlugIn::kFloat, 0.8f, true); break;
        case kRestoreWithSmoothingCleared: {
            CUICtrl* c = p.ctrl(CTestPlugIn::kFloat);
            c->bEnableParamSmoothing = false;
            p.setParameterValue(c, 0.8f);
            c->bEnableParamSmoothing = true;
            break;
        }
        case kSetParameterValueDirectly: p.setParameterValueDirectly(CTestPlugIn::kFloat, 0.8f); break;
        case kMessageZero: {
            GUI_PARAMETER in[7] = {};
            in[CTestPlugIn::kFloat].bChanged = true;
            in[CTestPlugIn::kFloat].fNormalizedValue = 0.8f;
            HOST_TRANSPORT_INFO transport = {};
            PROCESS_INFO info = {};
            info.pInGUIParameters = in;
            info.pHostInfo = &transport;
            info.uNumEntries = 7;
            info.bApplyDirectly = true;
            p.processTessivaMessage(PROCESS_MESSAGE_UPDATE_PARAMETERS, info);
            break;
        }
        }
        ASSERT_EQ(p.m_fFloat, 0.8f) << path;
        for (int i = 0; i < 20000; ++i) {
            p.smoothParameterValues();
            ASSERT_EQ(p.m_fFloat, 0.8f) << "path " << path << " frame " << i;
        }
        EXPECT_EQ(p.m_fFloat, 0.8f) << path;
    }
}

// The direct setter does what clearing the smoothing flag around setParameterValue does, for
// every data type, and leaves the flag (part of the control's description) as it was.
TEST(Smoothing, SetParameterValueDirectlyMatchesClearingTheFlag)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    // Runs every control from kInt on, with values below, inside and above the ranges, plus NaN.
    // The value, the target and the reported changes must all match, and the flag must keep its
    // prior state.
    for (int nIndex = CTestPlugIn::kInt; nIndex < CTestPlugIn::kNumControls; ++nIndex) {
        for (float fValue : {-3.0f, 0.49f, 0.5f, 2.9f, 7.0f, kNaN}) {
            CTestPlugIn cleared;
            CTestPlugIn direct;
            for (CTestPlugIn* p : {&cleared, &direct}) {
                p->prepareForPlay();
                p->setNormalizedParameter(nIndex, 0.3f, true);
                p->changes.clear();
            }
            CUICtrl* c = cleared.ctrl(nIndex);
            const bool bSmooth = c->bEnableParamSmoothing;
            c->bEnableParamSmoothing = false;
            cleared.setParameterValue(c, fValue);
            c->bEnableParamSmoothing = bSmooth;
            direct.setParameterValueDirectly(static_cast<unsigned int>(nIndex), fValue);

            EXPECT_EQ(direct.ctrl(nIndex)->bEnableParamSmoothing, bSmooth) << nIndex;
            EXPECT_EQ(direct.getParameterValue(nIndex), cleared.getParameterValue(nIndex)) << nIndex << " " << fValue;
            EXPECT_EQ(direct.ctrl(nIndex)->fSmoothingTarget, c->fSmoothingTarget) << nIndex << " " << fValue;
            EXPECT_EQ(direct.changes, cleared.changes) << nIndex << " " << fValue;
        }
    }
    CTestPlugIn p;
    // An index equal to the control count lies past the table and is ignored.
    p.setParameterValueDirectly(CTestPlugIn::kNumControls, 1.0f); // past the table: nothing
    EXPECT_TRUE(p.changes.empty());
}

TEST(Smoothing, DirectWriteDuringAGlideEndsTheGlide)
{
    CTestPlugIn p;
    p.prepareForPlay();
    p.setNormalizedParameter(CTestPlugIn::kFloat, 1.0f);
    // After 200 frames the glide toward 1.0 is still under way. The direct write must replace its
    // target so the value stays at 0.1.
    settle(p, 200); // half way up somewhere
    p.setNormalizedParameter(CTestPlugIn::kFloat, 0.1f, true);
    settle(p, 100);
    EXPECT_EQ(p.m_fFloat, 0.1f);
}

// --- sample-accurate automation ------------------------------------------------------------

namespace {

// Serves scripted values one per call. A negative entry means nothing is due on that sample, and
// the end of the list answers false.
class CScriptedQueue : public IParamUpdateQueue {
public:
    explicit CScriptedQueue(std::vector<double> values) : m_values(std::move(values)) {}
    unsigned int getParameterIndex() override { return 0; }
    // The offset and the sample position are ignored, so each call just takes the next scripted
    // entry.
    bool getValueAtOffset(long int, double, double& dValue) override { return getNextValue(dValue); }
    bool getNextValue(double& dValue) override
    {
        if (m_nNext >= m_values.size())
            return false;
        const double d = m_values[m_nNext++];
        if (d < 0.0)
            return false; // nothing due on this sample
        dValue = d;
        return true;
    }

private:
    std::vector<double> m_values;
    size_t m_nNext = 0;
};

} // namespace

TEST(SampleAccurate, DueValuesApplyDirectlyAndHold)
{
    CTestPlugIn p;
    p.prepareForPlay();
    // Each call to doVSTSampleAccurateParamUpdates consumes one entry. A due value is written
    // directly, and the smoothing step in between must not pull it back.
    CScriptedQueue queue({-1.0, 0.5, -1.0, 0.25});
    p.ctrl(CTestPlugIn::kFloat)->pParamUpdateQueue = &queue;

    p.doVSTSampleAccurateParamUpdates();
    EXPECT_EQ(p.m_fFloat, 0.0f);
    p.doVSTSampleAccurateParamUpdates();
    EXPECT_EQ(p.m_fFloat, 0.5f);
    p.smoothParameterValues();
    p.doVSTSampleAccurateParamUpdates();
    EXPECT_EQ(p.m_fFloat, 0.5f);
    p.doVSTSampleAccurateParamUpdates();
    EXPECT_EQ(p.m_fFloat, 0.25f);
    settle(p, 100);
    EXPECT_EQ(p.m_fFloat, 0.25f);
}

TEST(SampleAccurate, NoQueuesChangeNothing)
{
    CTestPlugIn p;
    p.m_fFloat = 0.5f;
    p.doVSTSampleAccurateParamUpdates();
    EXPECT_EQ(p.m_fFloat, 0.5f);
    EXPECT_TRUE(p.changes.empty());
}

// --- messages ------------------------------------------------------------------------------------

TEST(Message, ZeroWithAWrongEntryCountChangesNothing)
{
    CTestPlugIn p;
    MessageZero m;
    m.in[CTestPlugIn::kEnum].bChanged = true;
    m.in[CTestPlugIn::kEnum].fNormalizedValue = 1.0f;
    // The entry count must be exactly 7, the five controls plus the two joystick axes. With 6, 8
    // or 0, nothing is applied.
    for (unsigned int uCount : {6u, 8u, 0u}) {
        m.info.uNumEntries = uCount;
        p.processTessivaMessage(PROCESS_MESSAGE_UPDATE_PARAMETERS, m.info);
    }
    m.info.uNumEntries = 7;
    // With no transport, the whole message is dropped: the enum stays 0 and the transport is not
    // copied.
    m.info.pHostInfo = nullptr;
    p.processTessivaMessage(PROCESS_MESSAGE_UPDATE_PARAMETERS, m.info);
    EXPECT_EQ(p.m_uEnum, 0u);
    EXPECT_EQ(p.m_HostTransportInfo.uSamplePosition, 0u);
}

TEST(Message, ZeroAppliesMarkedEntriesAndCopiesTheTransport)
{
    CTestPlugIn p;
    MessageZero m;
    // Only marked entries are applied, and for controls only the normalised value is read. The
    // unmarked joystick entries send no mix.
    m.in[CTestPlugIn::kInt].fNormalizedValue = 1.0f; // not marked: ignored
    m.in[CTestPlugIn::kEnum].bChanged = true;
    m.in[CTestPlugIn::kEnum].fNormalizedValue = 1.0f;
    m.in[CTestPlugIn::kEnum].fActualValue = 0.0f; // plain values are not read
    p.processTessivaMessage(PROCESS_MESSAGE_UPDATE_PARAMETERS, m.info);
    EXPECT_EQ(p.m_nInt, 0);
    EXPECT_EQ(p.m_uEnum, 1u);
    EXPECT_EQ(p.m_HostTransportInfo.uSamplePosition, 12345u);
    EXPECT_EQ(p.m_HostTransportInfo.dBPM, 97.0);
    EXPECT_TRUE(p.mixes.empty());
}

TEST(Message, ZeroWithOnlyYMarkedStillTakesXAndItsFrameFromTheXEntry)
{
    CTestPlugIn p;
    MessageZero m;
    // Only Y is marked, yet X and the diamond frame for both axes are read from entry 5. The
    // single mix matches the hand-worked (0.25, -0.5) diamond case.
    m.in[5].fActualValue = 0.25f;
    m.in[5].bDiamondFrame = true;
    m.in[6].fActualValue = -0.5f;
    m.in[6].bDiamondFrame = false;
    m.in[6].bChanged = true;
    p.processTessivaMessage(PROCESS_MESSAGE_UPDATE_PARAMETERS, m.info);
    float x = 0, y = 0;
    p.getVectorJSValues(x, y);
    EXPECT_EQ(x, 0.25f);
    EXPECT_EQ(y, -0.5f);
    EXPECT_TRUE(p.m_JoystickXCtrl.bDiamondFrame);
    EXPECT_TRUE(p.m_JoystickYCtrl.bDiamondFrame);
    ASSERT_EQ(p.mixes.size(), 1u);
    EXPECT_NEAR(p.mixes[0].a, 0.070497, 1e-5);
    EXPECT_NEAR(p.mixes[0].ac, 0.625, 1e-7);
}

TEST(Message, OnePublishesMetersAndClearsChangedFlags)
{
    CTestPlugIn p;
    // Every changed flag is set first, so the answer shows which flags the meter query clears and
    // which it leaves.
    for (int i = 0; i < 7; ++i)
        p.m_pExchangeArray[i].bChanged = true;
    p.m_fMeter = 0.375f;
    PROCESS_INFO info = {};
    info.uNumEntries = 7;
    p.processTessivaMessage(PROCESS_MESSAGE_QUERY_METERS, info);
    // The answer is the object's own exchange array. The control entries lose their changed flags
    // except the meter's, which carries the meter value.
    ASSERT_EQ(info.pOutGUIParameters, p.m_pExchangeArray);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p.m_pExchangeArray[i].bChanged, i == CTestPlugIn::kMeter) << i;
    EXPECT_EQ(p.m_pExchangeArray[CTestPlugIn::kMeter].fNormalizedValue, 0.375f);
    EXPECT_TRUE(p.m_pExchangeArray[5].bChanged) << "joystick entries are not touched";

    // A wrong entry count gets no array back.
    PROCESS_INFO wrong = {};
    wrong.uNumEntries = 6;
    p.processTessivaMessage(PROCESS_MESSAGE_QUERY_METERS, wrong);
    EXPECT_EQ(wrong.pOutGUIParameters, nullptr);
}

TEST(Message, OneNeverWritesPastTheExchangeArray)
{
    CTestPlugIn p;
    p.m_fMeter = 0.5f;
    // Both list indices point outside the seven entries. The query must skip them, so no flag is
    // set anywhere.
    p.ctrl(CTestPlugIn::kMeter)->nListIndex = 7; // one past the array
    p.ctrl(CTestPlugIn::kFloat)->nListIndex = 500;
    PROCESS_INFO info = {};
    info.uNumEntries = 7;
    p.processTessivaMessage(PROCESS_MESSAGE_QUERY_METERS, info); // the sanitizer build sees any stray write
    EXPECT_EQ(info.pOutGUIParameters, p.m_pExchangeArray);
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(p.m_pExchangeArray[i].bChanged);
}

TEST(Message, TwoTakesTheTransportAndOtherCodesAreIgnored)
{
    CTestPlugIn p;
    HOST_TRANSPORT_INFO transport = {};
    transport.uSamplePosition = 99;
    transport.fTimeSigNumerator = 7.0f;
    PROCESS_INFO info = {};
    info.pHostInfo = &transport;
    // The transport message copies the whole structure, here the position and the numerator.
    p.processTessivaMessage(PROCESS_MESSAGE_HOST_TRANSPORT, info);
    EXPECT_EQ(p.m_HostTransportInfo.uSamplePosition, 99u);
    EXPECT_EQ(p.m_HostTransportInfo.fTimeSigNumerator, 7.0f);

    transport.uSamplePosition = 5;
    // Codes other than the handled ones are ignored, and a transport message with no transport
    // keeps the earlier copy at 99.
    for (unsigned int code : {3u, 4u, 5u, 77u})
        p.processTessivaMessage(code, info);
    info.pHostInfo = nullptr;
    p.processTessivaMessage(PROCESS_MESSAGE_HOST_TRANSPORT, info);
    EXPECT_EQ(p.m_HostTransportInfo.uSamplePosition, 99u);
}

TEST(Message, ShowGUIAnswersNullForEveryCode)
{
    CTestPlugIn p;
    EXPECT_EQ(p.showGUI(nullptr), nullptr);
    // showGUI answers null for a null info and for each listed code, and it sets no custom-view
    // flag.
    for (unsigned int code : {0u, 1u, 2u, 3u, 5u, 6u, 7u, 9u, 10u, 11u, 12u, 13u}) {
        VSTGUI_VIEW_INFO info = {};
        info.uMessage = code;
        EXPECT_EQ(p.showGUI(&info), nullptr) << code;
        EXPECT_FALSE(info.bHasUserCustomView);
    }
}

// --- follow-up list -----------------------------------------------------------------------------

TEST(FollowUpList, AppendReadDeleteAndClear)
{
    CTestPlugIn p;
    CLinkedList<GUI_PARAMETER> list;
    // Deleting from an empty list does nothing. checkUpdateGUI for control 0 answers false and
    // adds no entry.
    list.deleteAt(0);
    list.deleteAll();
    EXPECT_FALSE(p.checkUpdateGUI(0, 1.0f, list, false));
    EXPECT_EQ(list.count(), 0);

    for (unsigned int id : {4u, 5u, 6u}) {
        GUI_PARAMETER g = {};
        g.uControlId = id;
        g.fActualValue = static_cast<float>(id) / 2.0f;
        list.append(g);
    }
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.getAt(0)->uControlId, 4u);
    EXPECT_EQ(list.getAt(2)->fActualValue, 3.0f);
    EXPECT_EQ(list.getAt(3), nullptr);
    EXPECT_EQ(list.getAt(-1), nullptr);
    // An index equal to the count is ignored. Deleting index 1 of [4,5,6] moves 6 into its place.
    list.deleteAt(3);
    EXPECT_EQ(list.count(), 3);
    list.deleteAt(1);
    EXPECT_EQ(list.getAt(1)->uControlId, 6u);
    p.clearUpdateGUIParameters(list);
    EXPECT_EQ(list.count(), 0);
}

// --- bundle folder ---------------------------------------------------------------------------

TEST(BundleFolder, CutsAtTheLastSlash)
{
    char saved[kModulePathSize];
    // gPath is global state, so it is saved here and restored at the end.
    std::memcpy(saved, gPath, kModulePathSize);
    CTestPlugIn p(false);
    struct Case {
        const char* path;
        const char* folder;
    } cases[] = {{"/a/b/c.vst3", "/a/b"}, {"Tarnwick.vst3", "Tarnwick.vst3"}, {"/x", ""}};
    for (const Case& c : cases) {
        std::strcpy(gPath, c.path);
        // The caller owns the returned array, allocated with new[].
        std::unique_ptr<char[]> folder(p.getMyDLLDirectory());
        ASSERT_NE(folder, nullptr);
        EXPECT_STREQ(folder.get(), c.folder);
    }
    gPath[0] = 0;
    // An empty path gives null, not an empty string.
    EXPECT_EQ(p.getMyDLLDirectory(), nullptr);
    std::memset(gPath, 'z', kModulePathSize); // no terminator: still a bounded copy
    std::unique_ptr<char[]> folder(p.getMyDLLDirectory());
    // With no terminator in the path, the copy is bounded: kModulePathSize - 1 characters and a
    // terminator.
    EXPECT_EQ(std::strlen(folder.get()), kModulePathSize - 1);
    std::memcpy(gPath, saved, kModulePathSize);
}
