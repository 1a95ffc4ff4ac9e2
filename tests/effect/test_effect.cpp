// "Tarnwick": controls, presets, the mapping onto the two engines, frame processing and its
// guards.
#include "StDelayFil.h"
#include "reference_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace {

// Writes each control's value of a slot straight into the effect, as a restored state does.
void applyPreset(CStDelayFil& fx, int nSlot)
{
    // Smoothing is switched off around each write and restored afterwards, so the control holds
    // the slot's value as stored when the loop ends.
    for (unsigned int i = 0; i < 10; ++i) {
        CUICtrl* c = fx.getUICtrlByListIndex(i);
        const bool bSmooth = c->bEnableParamSmoothing;
        c->bEnableParamSmoothing = false;
        fx.setParameterValue(i, static_cast<float>(c->dPresetData[nSlot]));
        c->bEnableParamSmoothing = bSmooth;
    }
}

struct Stereo {
    float l, r;
};

// Sends one two-channel frame through processAudioFrame; the outputs start at zero, so a channel
// the effect does not write comes back as 0.
Stereo frame(CPlugIn& fx, float l, float r)
{
    float in[2] = {l, r};
    float out[2] = {0.0f, 0.0f};
    fx.processAudioFrame(in, out, 2, 2);
    return {out[0], out[1]};
}

// The two reference channels for the effect's current control values.
struct RefEffect {
    RefChannel left, right;
    float volume = 0.0f;

    // Comb state (0) divides the Delay by 100 before the Ratio and takes 5 points off the
    // feedback; for example, Delay 1000, Ratio 2 and Feedback 100 give 5 ms and 95 %, and the
    // right channel adds the Offset in ms.
    RefEffect(const CStDelayFil& fx, int nRate)
    {
        const float D = fx.m_fDelay_ms, R = fx.m_fRatio, O = fx.m_fOffset, F = fx.m_fFeedback_pct;
        const bool bComb = fx.m_uDState == 0;
        const float fLeft = bComb ? (D / 100.0f) / R : D / R;
        for (RefChannel* c : {&left, &right}) {
            c->nSampleRate = nRate;
            // Caps the cutoff at 0.45 of the rate; at 44100 or 48000 that cap (19845 or 21600 Hz)
            // lies above the 16000 Hz maximum.
            c->fc = std::min(fx.m_f_fc_Hz, 0.45f * static_cast<float>(nRate));
            c->Q = fx.m_f_Q;
            c->wet_pct = fx.m_fWetLevel_pct;
            c->feedback_pct = bComb ? F - 5.0f : F;
        }
        left.delay_ms = fLeft;
        right.delay_ms = fLeft + O;
        left.cook();
        right.cook();
        volume = fx.m_fVolume;
    }
    // Volume scales each channel's output after the reference channel has mixed wet and dry.
    Stereo process(float l, float r) { return {left.process(l) * volume, right.process(r) * volume}; }
};

// Slots 11 to 15 have empty names.
const char* const kPresetNames[16] = {"Factory Preset",
                                      "Heavy",
                                      "Hollow Ring",
                                      "Banking",
                                      "Beats as Bass",
                                      "Crude Verb",
                                      "Some Space",
                                      "Padding for Pads",
                                      "Good on Atmos",
                                      "Pipes",
                                      "Automate Me",
                                      "",
                                      "",
                                      "",
                                      "",
                                      ""};

// Slots 0 to 10 of every control, as the presets were saved (-0.0 where they hold one).
const double kPresetTable[10][11] = {
    {0, 139.999985, 1140, 740, 2000, 1550, 750, 1300.000122, 850.000061, 850.000061, 830.000122},
    {0, 58.499996, 82.499992, 100, 81.000008, 79, 88.499992, 91.999992, 66.999992, 78.499992, 73.999992},
    {16000, 16000, 16000, 5108.500488, 1133.50061, 4949.500488, 13058.5, 8129.5, 3995.5, 12979, 12979},
    {0.5, 0.69, 0.69, 3.35, 8.7175, 2.352499, 9.192499, 6.152499, 7.054999, 7.3875, 5.915},
    {1, 15.44, 14.775, 6.224999, 2.33, 14.68, 19.240002, 12.305001, 2.330002, 20, 20},
    {0, 0, 0, 0.41, 0.105, 0, 0, 1, 1, 0.15, 0.07},
    {50, 100, 64, 61, 100, 27.000002, 15.000002, 33, 37.5, 37.5, 55},
    {0.7, 0.635, 0.635, 0.635, 0.635, 0.635, 0.635, 0.52, 0.52, 0.52, 0.52},
    {-0.0, -0.0, -0.0, -0.0, -0.0, 1, 1, 1, 1, 1, -0.0},
    {-0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0},
};

} // namespace

// --- controls and presets --------------------------------------------------------------------

TEST(Controls, TheTenControlsAsDeclared)
{
    CStDelayFil fx;
    struct Expected {
        unsigned int id, type, data;
        const char *name, *units, *variable;
        float lo, hi, def;
        bool smooth;
        const char* list;
    } expected[10] = {
        {0, 100, 1, "Delay", "mSec", "m_fDelay_ms", 0, 2000, 0, true, "SEL1,SEL2,SEL3"},
        {1, 100, 1, "Feedback", "%", "m_fFeedback_pct", 0, 100, 0, true, "SEL1,SEL2,SEL3"},
        {2, 100, 1, "Cutoff", "Hz", "m_f_fc_Hz", 100, 16000, 16000, true, "SEL1,SEL2,SEL3"},
        {3, 100, 1, "Resonance", "", "m_f_Q", 0.5f, 10, 0.5f, true, "SEL1,SEL2,SEL3"},
        {4, 100, 1, "Delay Ratio", "Divide", "m_fRatio", 1, 20, 1, true, "SEL1,SEL2,SEL3"},
        {5, 100, 1, "Offset", "", "m_fOffset", 0, 1, 0, true, "SEL1,SEL2,SEL3"},
        {6, 100, 1, "Wet/Dry", "%", "m_fWetLevel_pct", 0, 100, 50, true, "SEL1,SEL2,SEL3"},
        {7, 100, 1, "Volume", "", "m_fVolume", 0, 1, 0.7f, true, "SEL1,SEL2,SEL3"},
        {41, 102, 3, "Delay State", "", "m_uDState", 0, 1, 0, false, "Comb,Delay"},
        {42, 102, 3, "Active", "", "m_uActive", 0, 1, 0, false, "On,Off"},
    };
    // Addresses of the eight float controls in list order, checked against each control's
    // pFloatVariable; the two switches use pUINTVariable instead.
    float* floats[8] = {&fx.m_fDelay_ms, &fx.m_fFeedback_pct, &fx.m_f_fc_Hz,       &fx.m_f_Q,
                        &fx.m_fRatio,    &fx.m_fOffset,       &fx.m_fWetLevel_pct, &fx.m_fVolume};
    ASSERT_EQ(fx.getControlCount(), 10);
    ASSERT_EQ(fx.m_uControlCount, 10u);
    for (int i = 0; i < 10; ++i) {
        const Expected& e = expected[i];
        const CUICtrl* c = fx.getUICtrlByListIndex(static_cast<unsigned int>(i));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c, fx.m_ppControlTable[i]);
        EXPECT_EQ(c->nListIndex, i);
        EXPECT_EQ(c->uControlId, e.id) << i;
        EXPECT_EQ(c->uControlType, e.type) << i;
        EXPECT_EQ(c->uUserDataType, e.data) << i;
        EXPECT_STREQ(c->cControlName, e.name);
        EXPECT_STREQ(c->cControlUnits, e.units);
        EXPECT_STREQ(c->cVariableName, e.variable);
        EXPECT_STREQ(c->cEnumeratedList, e.list);
        EXPECT_EQ(c->fLowLimit, e.lo) << i;
        EXPECT_EQ(c->fHighLimit, e.hi) << i;
        EXPECT_EQ(c->bEnableParamSmoothing, e.smooth) << i;
        EXPECT_EQ(c->fSmoothingTime_ms, 100.0f);
        EXPECT_EQ(c->nSpareIndex, -1);
        EXPECT_FALSE(c->bMIDIControl);
        EXPECT_EQ(c->uMIDIControlCommand, 0xB0u);
        EXPECT_EQ(c->uMIDIControlName, 3u);
        EXPECT_FALSE(c->bLogSlider);
        EXPECT_FALSE(c->bVoltOctaveSlider);
        EXPECT_EQ(c->pIntVariable, nullptr);
        EXPECT_EQ(c->pDoubleVariable, nullptr);
        EXPECT_EQ(c->pMeterVariable, nullptr);
        if (i < 8) {
            EXPECT_EQ(c->pFloatVariable, floats[i]);
            EXPECT_EQ(*floats[i], e.def) << i;
            EXPECT_EQ(c->fInitUserFloatValue, e.def);
            EXPECT_EQ(c->uControlAppearance[16], 2u);
            EXPECT_EQ(c->uControlAppearance[27], 1u);
            EXPECT_EQ(c->uControlAppearance[3], 0u);
        } else {
            EXPECT_EQ(c->pFloatVariable, nullptr);
            EXPECT_EQ(c->pUINTVariable, i == 8 ? &fx.m_uDState : &fx.m_uActive);
            EXPECT_EQ(c->uControlAppearance[3], 8355711u);
            EXPECT_EQ(c->uControlAppearance[4], 139u);
            EXPECT_EQ(c->uControlAppearance[16], 2u);
            EXPECT_EQ(c->uControlAppearance[27], 0u);
        }
        EXPECT_EQ(fx.m_pExchangeArray[i].uListIndex, static_cast<unsigned int>(i));
        EXPECT_EQ(fx.m_pExchangeArray[i].uControlId, e.id);
    }
    // 0.7 rounded to float; the preset table stores the double 0.7.
    EXPECT_EQ(fx.m_fVolume, 0.699999988f);
    // Entries 10 and 11 of the exchange array must be all zero bytes and table slots 10 and 11
    // must be null, so both arrays extend past the ten controls.
    GUI_PARAMETER zero = {};
    for (int i : {10, 11})
        EXPECT_EQ(std::memcmp(&fx.m_pExchangeArray[i], &zero, sizeof(zero)), 0);
    EXPECT_EQ(fx.m_ppControlTable[10], nullptr);
    EXPECT_EQ(fx.m_ppControlTable[11], nullptr);
}

TEST(Controls, IdentityJoystickAndOptionWords)
{
    CStDelayFil fx;
    EXPECT_STREQ(fx.m_pPlugInName, "Tarnwick");
    EXPECT_EQ(fx.m_uNumInputChannels, 2u);
    EXPECT_EQ(fx.m_uNumOutputChannels, 2u);
    EXPECT_TRUE(fx.m_bHasEditor);
    EXPECT_FALSE(fx.m_bOutputOnlyPlugIn);
    EXPECT_FALSE(fx.m_bWantBlockProcessing);
    for (int i = 0; i < kNumOptionWords; ++i) {
        // Word 0 is 6908, word 1 is 430, word 2 is 2, word 6 is 1 and every other word is 0.
        const unsigned int expected = i == 0 ? 6908u : i == 1 ? 430u : i == 2 ? 2u : i == 6 ? 1u : 0u;
        EXPECT_EQ(fx.m_uOptionWords[i], expected) << i;
        EXPECT_EQ(fx.m_fOptionValues[i], 0.0f);
        EXPECT_STREQ(fx.m_pOptionTexts[i], "");
    }
    EXPECT_EQ(fx.m_uSpareOptionTable[0], 0u);
    EXPECT_STREQ(fx.m_ButtonNames[1], "B2");

    struct Axis {
        const CUICtrl& c;
        const char* name;
        unsigned int id, controller;
        int index;
    } axes[] = {{fx.m_JoystickXCtrl, "MIDI JS X", 32773, 16, 10}, {fx.m_JoystickYCtrl, "MIDI JS Y", 32774, 17, 11}};
    for (const Axis& a : axes) {
        EXPECT_STREQ(a.c.cControlName, a.name);
        EXPECT_EQ(a.c.uControlId, a.id);
        EXPECT_EQ(a.c.uMIDIControlName, a.controller);
        EXPECT_EQ(a.c.nListIndex, a.index);
        EXPECT_EQ(a.c.uUserDataType, 1u);
        EXPECT_TRUE(a.c.bDiamondFrame);
        EXPECT_FALSE(a.c.bEnableParamSmoothing);
        EXPECT_FALSE(a.c.bMIDIControl);
        for (double p : a.c.dPresetData)
            EXPECT_EQ(p, 0.0);
    }
    for (int slot = 0; slot < kNumPresetSlots; ++slot) {
        ASSERT_NE(fx.m_pPresetJSPrograms[slot], nullptr);
        for (int i = 0; i < kJoystickProgramSize; ++i)
            ASSERT_EQ(fx.m_pPresetJSPrograms[slot][i], 0.0f);
    }
}

// A second initUI must keep the same tables and joystick programs and must not reset a value that
// has already changed.
TEST(Controls, SecondInitUIChangesNothing)
{
    CStDelayFil fx;
    CUICtrl** table = fx.m_ppControlTable;
    GUI_PARAMETER* exchange = fx.m_pExchangeArray;
    float* program = fx.m_pPresetJSPrograms[3];
    fx.m_fDelay_ms = 123.0f;
    EXPECT_TRUE(fx.initUI());
    EXPECT_EQ(fx.getControlCount(), 10);
    EXPECT_EQ(fx.m_ppControlTable, table);
    EXPECT_EQ(fx.m_pExchangeArray, exchange);
    EXPECT_EQ(fx.m_pPresetJSPrograms[3], program);
    EXPECT_EQ(fx.m_fDelay_ms, 123.0f);
}

TEST(Presets, NamesAndValuesExactlyAsStored)
{
    CStDelayFil fx;
    for (int slot = 0; slot < kNumPresetSlots; ++slot)
        EXPECT_STREQ(fx.m_PresetNames[slot], kPresetNames[slot]);
    for (unsigned int i = 0; i < 10; ++i) {
        const CUICtrl* c = fx.getUICtrlByListIndex(i);
        for (int slot = 0; slot < kNumPresetSlots; ++slot) {
            // Slots 0 to 10 come from the table and later slots are 0.
            const double expected = slot < 11 ? kPresetTable[i][slot] : 0.0;
            const double stored = c->dPresetData[slot];
            EXPECT_EQ(stored, expected) << "control " << i << " slot " << slot;
            // EXPECT_EQ counts -0.0 and +0.0 as equal, so the sign bit gets its own check.
            EXPECT_EQ(std::signbit(stored), std::signbit(expected)) << "control " << i << " slot " << slot;
        }
    }
    EXPECT_TRUE(std::signbit(fx.getUICtrlByListIndex(9)->dPresetData[0]));
    EXPECT_FALSE(std::signbit(fx.getUICtrlByListIndex(9)->dPresetData[11]));
    // Compared as a double: the stored value is exactly 0.7, not the float 0.699999988 the control
    // holds.
    EXPECT_EQ(fx.getUICtrlByListIndex(7)->dPresetData[0], 0.7);
}

TEST(Presets, ChoosingSlotsSetsTheSwitches)
{
    CStDelayFil fx;
    // Slot 5 holds 1 in the Delay State row and -0.0 in the Active row, so the effect is on, with
    // Delay 1550 and Wet 27.000002.
    applyPreset(fx, 5);
    EXPECT_EQ(fx.m_uDState, 1u);
    EXPECT_EQ(fx.m_uActive, 0u);
    EXPECT_EQ(fx.m_fDelay_ms, 1550.0f);
    EXPECT_EQ(fx.m_fWetLevel_pct, 27.000002f);
    // Slot 10 holds -0.0 for Delay State, so the state goes back to Comb (0).
    applyPreset(fx, 10);
    EXPECT_EQ(fx.m_uDState, 0u);
    // Every Active entry in the table is -0.0, which means on (0).
    for (int slot = 1; slot <= 10; ++slot) {
        applyPreset(fx, slot);
        EXPECT_EQ(fx.m_uActive, 0u) << slot;
    }
    // The normalised form of -0.0 selects the first entry, like +0.0.
    fx.m_uDState = 1;
    CUICtrl* state = fx.getUICtrlByListIndex(8);
    // Turns -0.0 into its normalised form and writes it through the normalised path, which must
    // give entry 0 as +0.0 does.
    fx.setNormalizedParameter(8u, calcSliderVariable(state->fLowLimit, state->fHighLimit, -0.0f));
    EXPECT_EQ(fx.m_uDState, 0u);
}

// --- mapping and processing ------------------------------------------------------------------

TEST(Effect, ControlsMapOntoTheEngines)
{
    // Worked through the rule: Delay state 1000/4 = 250 ms with the right channel 0.5 ms later;
    // Comb 1000/100/2 = 5 ms with feedback 0 becoming -5 and 100 becoming 95; Comb 2000/100/1 = 20
    // ms with the right channel at 21.
    struct Case {
        unsigned int state;
        float delay, ratio, offset, feedback;
        float left_ms, right_ms, feedback_pct;
    } cases[] = {
        {1, 1000, 4, 0.5f, 30, 250, 250.5f, 30}, {0, 1000, 2, 0, 0, 5, 5, -5},
        {0, 1000, 2, 0.25f, 100, 5, 5.25f, 95},  {0, 2000, 1, 1, 50, 20, 21, 45},
        {1, 2000, 1, 1, 100, 2000, 2001, 100},
    };
    for (const Case& c : cases) {
        CStDelayFil fx;
        fx.m_uDState = c.state;
        fx.m_fDelay_ms = c.delay;
        fx.m_fRatio = c.ratio;
        fx.m_fOffset = c.offset;
        fx.m_fFeedback_pct = c.feedback;
        fx.m_fWetLevel_pct = 37.0f;
        fx.m_f_fc_Hz = 1234.0f;
        fx.m_f_Q = 3.0f;
        fx.SetDelayVariables(true);
        EXPECT_EQ(fx.m_LeftEngine.m_fDelay_ms, c.left_ms);
        EXPECT_EQ(fx.m_RightEngine.m_fDelay_ms, c.right_ms);
        EXPECT_EQ(fx.m_LeftEngine.m_fFeedback_pct, c.feedback_pct);
        EXPECT_EQ(fx.m_RightEngine.m_fFeedback_pct, c.feedback_pct);
        // The feedback gain is the percentage over 100; for example, 95 % gives 0.95.
        EXPECT_EQ(fx.m_LeftEngine.m_fFeedbackGain, c.feedback_pct / 100.0f);
        for (const CFilteredDelay* e : {&fx.m_LeftEngine, &fx.m_RightEngine}) {
            EXPECT_EQ(e->m_fWetLevel_pct, 37.0f);
            EXPECT_EQ(e->m_f_fc_Hz, 1234.0f);
            EXPECT_EQ(e->m_f_Q, 3.0f);
            // Designed at 44100, the rate the unprepared effect holds.
            EXPECT_EQ(e->m_LowPass.m_f_a0, refLowPass(1234.0f, 3.0f, 44100).a0);
        }
    }
}

// The defaults are Delay 0, Wet 50 and Volume 0.7, so each output is (0.5 * low-passed + 0.5 *
// dry) * 0.7, where the low-pass uses 16000 Hz and Q 0.5.
TEST(Effect, DefaultsGiveHalfFilteredHalfDryAtSevenTenths)
{
    CStDelayFil fx;
    fx.m_nSampleRate = 44100;
    fx.prepareForPlay();
    const RefCoefficients k = refLowPass(16000.0f, 0.5f, 44100);
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    Noise noise;
    for (int n = 0; n < 2000; ++n) {
        const float x = noise.next();
        float y = k.a0 * x;
        y = y + k.a1 * x1;
        y = y + k.a2 * x2;
        y = y - k.b1 * y1;
        y = y - k.b2 * y2;
        y2 = y1;
        y1 = y;
        x2 = x1;
        x1 = x;
        // The wet term is a float product, the sum is taken in double and rounded to float before
        // the volume, the same order as RefChannel::process; this is needed because the check is
        // bit-exact.
        const float expected = static_cast<float>(0.5f * y + 0.5 * x) * 0.7f;
        const Stereo out = frame(fx, x, x);
        ASSERT_EQ(out.l, expected) << n;
        ASSERT_EQ(out.r, expected) << n;
    }
}

// Eleven named slots at two rates, 3000 frames each, every one compared bit for bit with RefEffect
// built from the values the preset left in the controls.
TEST(Effect, EveryNamedPresetRendersLikeTwoReferenceChannels)
{
    for (int slot = 0; slot <= 10; ++slot) {
        for (int nRate : {44100, 48000}) {
            CStDelayFil fx;
            fx.m_nSampleRate = nRate;
            fx.prepareForPlay();
            applyPreset(fx, slot);
            RefEffect ref(fx, nRate);
            Noise noise;
            for (int n = 0; n < 3000; ++n) {
                const float l = noise.next(), r = noise.next();
                const Stereo got = frame(fx, l, r);
                const Stereo want = ref.process(l, r);
                ASSERT_EQ(got.l, want.l) << "slot " << slot << " frame " << n;
                ASSERT_EQ(got.r, want.r) << "slot " << slot << " frame " << n;
            }
        }
    }
}

TEST(Effect, InactiveEffectScalesTheInputByVolume)
{
    CStDelayFil fx;
    fx.prepareForPlay();
    // Active at 1.0 means Off; Volume smoothing is disabled so the 1.0 written next takes effect
    // on the very next frame.
    fx.setParameterValue(9u, 1.0f); // Off
    fx.getUICtrlByListIndex(7)->bEnableParamSmoothing = false;
    fx.setParameterValue(7u, 1.0f);
    Noise noise;
    for (int n = 0; n < 100; ++n) {
        const float l = noise.next(), r = noise.next();
        const Stereo out = frame(fx, l, r);
        // While Off at Volume 1 the output equals the input exactly, and at Volume 0 it is zero.
        ASSERT_EQ(out.l, l);
        ASSERT_EQ(out.r, r);
    }
    fx.setParameterValue(7u, 0.0f);
    const Stereo out = frame(fx, 0.5f, -0.5f);
    EXPECT_EQ(out.l, 0.0f);
    EXPECT_EQ(out.r, 0.0f);
}

TEST(Effect, MonoInputFeedsTheRightOutputDry)
{
    CStDelayFil fx;
    fx.prepareForPlay();
    applyPreset(fx, 5);
    RefEffect ref(fx, 44100);
    Noise noise;
    for (int n = 0; n < 500; ++n) {
        float in[1] = {noise.next()};
        float out[2] = {0, 0};
        // One input and two outputs: the left output runs the mono sample through the engine, and
        // the right output is that dry sample times Volume.
        fx.processAudioFrame(in, out, 1, 2);
        ASSERT_EQ(out[0], ref.left.process(in[0]) * ref.volume);
        ASSERT_EQ(out[1], in[0] * ref.volume);
    }
    float in[2] = {0.25f, 0.5f};
    float out[2] = {7.0f, 7.0f};
    // Two inputs and one output: out[1] must keep the 7.0 that was there before.
    fx.processAudioFrame(in, out, 2, 1);
    EXPECT_EQ(out[1], 7.0f) << "a single output channel: only out[0] is written";
}

TEST(Effect, EchoesHeldWhileOffAreHeardAgain)
{
    CStDelayFil fx;
    fx.m_nSampleRate = 8000;
    fx.prepareForPlay();
    applyPreset(fx, 0);
    // At 8000 Hz, 1000 ms is 8000 frames; 3999 silent frames follow the impulse, so about 4000
    // frames of the echo are still to come when the effect is switched off.
    fx.setNormalizedParameter(8u, 1.0f);       // Delay
    fx.setNormalizedParameter(0u, 0.5f, true); // 1000 ms
    fx.setNormalizedParameter(6u, 1.0f, true); // wet only
    frame(fx, 1.0f, 1.0f);
    for (int n = 1; n < 4000; ++n)
        frame(fx, 0.0f, 0.0f);
    fx.setNormalizedParameter(9u, 1.0f); // Off for a while: the engines stand still
    for (int n = 0; n < 24000; ++n)
        ASSERT_EQ(frame(fx, 0.0f, 0.0f).l, 0.0f);
    fx.setNormalizedParameter(9u, 0.0f);
    float fPeak = 0.0f;
    // 4100 frames after switching back on cover the roughly 4000 that were left, so the held echo,
    // filtered and scaled by the preset's 0.7 Volume, must come out.
    for (int n = 0; n < 4100; ++n)
        fPeak = std::max(fPeak, std::fabs(frame(fx, 0.0f, 0.0f).l));
    EXPECT_GT(fPeak, 0.1f);
}

TEST(Effect, DelayChangeGlidesFrameByFrame)
{
    CStDelayFil fx;
    fx.m_nSampleRate = 48000;
    fx.prepareForPlay();
    fx.setNormalizedParameter(8u, 1.0f);
    // Without the third argument the delay glides: the engine starts at 0 ms and must grow on
    // every frame by less than 2 ms.
    fx.setNormalizedParameter(0u, 0.5f); // toward 1000 ms
    float fLast = fx.m_LeftEngine.m_fDelay_ms;
    EXPECT_EQ(fLast, 0.0f);
    for (int n = 0; n < 100; ++n) {
        frame(fx, 0.0f, 0.0f);
        const float fNow = fx.m_LeftEngine.m_fDelay_ms;
        ASSERT_GT(fNow, fLast) << n;
        ASSERT_LT(fNow - fLast, 2.0f) << n;
        fLast = fNow;
    }
    // Offset is 0 by default, so the right engine follows the left exactly.
    EXPECT_EQ(fx.m_RightEngine.m_fDelay_ms, fLast);
}

// --- guards -------------------------------------------------------------------------------------

TEST(EffectSafety, GlideEndsWithTheEnginesOnTheExactTarget)
{
    CStDelayFil fx;
    fx.m_nSampleRate = 48000;
    fx.prepareForPlay();
    fx.setNormalizedParameter(8u, 1.0f); // Delay, ratio 1
    fx.setNormalizedParameter(0u, 1.0f); // glide 0 -> 2000 ms
    for (int n = 0; n < 20000; ++n)
        frame(fx, 0.0f, 0.0f);
    EXPECT_EQ(fx.m_fDelay_ms, 2000.0f);
    EXPECT_EQ(fx.m_LeftEngine.m_fDelay_ms, 2000.0f);
    // 2000 ms at 48 samples per ms is exactly 96000 samples, with no rounding left over from the
    // glide.
    EXPECT_EQ(fx.m_LeftEngine.m_fDelaySamples, 96000.0f);
}

TEST(EffectSafety, RightChannelHasRoomForTwoSecondsPlusTheOffset)
{
    CStDelayFil fx;
    fx.m_nSampleRate = 48000;
    fx.prepareForPlay();
    applyPreset(fx, 0);
    for (unsigned int i : {0u, 5u, 6u, 7u, 8u}) // Delay 2000, Offset 1, wet only, Volume 1, Delay state
        fx.setNormalizedParameter(i, 1.0f, true);
    EXPECT_EQ(fx.m_RightEngine.m_fDelay_ms, 2001.0f);
    // 2001 ms * 48 = 96048 samples, so the line needs at least one more slot than that.
    EXPECT_EQ(fx.m_RightEngine.m_fDelaySamples, 96048.0f);
    EXPECT_GT(fx.m_RightEngine.m_nLineLength, 96048);

    // The impulse, filtered, comes out of the right channel exactly 2001 ms later.
    Stereo out = frame(fx, 1.0f, 1.0f);
    for (int n = 1; n < 96048; ++n) {
        out = frame(fx, 0.0f, 0.0f);
        ASSERT_EQ(out.r, 0.0f) << n;
    }
    out = frame(fx, 0.0f, 0.0f); // frame 96048
    // With feedback 0 in slot 0, Wet at 100 % and Volume 1, the first echo of a unit impulse is
    // the low-pass's first output, a0 * 1.
    EXPECT_EQ(out.r, refLowPass(16000.0f, 0.5f, 48000).a0);
}

TEST(EffectSafety, HighCutoffAtLowSampleRatesStaysBounded)
{
    for (int nRate : {8000, 16000, 22050, 32000}) {
        CStDelayFil fx;
        fx.m_nSampleRate = nRate;
        // For example, at 8000 Hz half the rate is 4000 Hz, far below the 16000 Hz cutoff.
        fx.prepareForPlay(); // default cutoff 16000 Hz: at or above half these rates
        for (unsigned int i : {3u, 8u})
            fx.setNormalizedParameter(i, 1.0f, true); // resonance 10, Delay state
        // 90 % feedback and 100 ms delay, with two seconds of noise at each rate.
        fx.setNormalizedParameter(1u, 0.9f, true);
        fx.setNormalizedParameter(0u, 0.05f, true);
        Noise noise;
        float fPeak = 0.0f;
        for (int n = 0; n < nRate * 2; ++n) {
            const Stereo out = frame(fx, noise.next(), noise.next());
            ASSERT_TRUE(std::isfinite(out.l) && std::isfinite(out.r)) << nRate << " " << n;
            fPeak = std::max(fPeak, std::fabs(out.l));
        }
        EXPECT_LT(fPeak, 1000.0f) << nRate;
    }
}

TEST(EffectSafety, OutputStaysBoundedAtEverySampleRate)
{
    for (int nRate : {11025, 44100, 48000, 88200, 96000, 192000}) {
        CStDelayFil fx;
        fx.m_nSampleRate = nRate;
        fx.prepareForPlay();
        // One second of noise at each rate, from 11025 to 192000 Hz.
        applyPreset(fx, 4); // "Beats as Bass": resonant, long, heavy feedback
        Noise noise;
        float fPeak = 0.0f;
        for (int n = 0; n < nRate; ++n) {
            const Stereo out = frame(fx, noise.next(), noise.next());
            fPeak = std::max({fPeak, std::fabs(out.l), std::fabs(out.r)});
        }
        EXPECT_TRUE(std::isfinite(fPeak));
        EXPECT_LT(fPeak, 1000.0f) << nRate;
    }
}

TEST(EffectSafety, SampleRatesBelowOneHertzAreRefused)
{
    CStDelayFil fx;
    fx.m_nSampleRate = 48000;
    fx.prepareForPlay();
    const int nLine = fx.m_LeftEngine.m_nLineLength;
    // Zero, negative, INT_MIN and one above kMaxSampleRate: prepareForPlay still returns true, but
    // the rate, the engines' rate and the line length all stay at their 48000 Hz values.
    for (int nBad : {0, -44100, std::numeric_limits<int>::min(), CPlugIn::kMaxSampleRate + 1}) {
        fx.m_nSampleRate = nBad;
        EXPECT_TRUE(fx.prepareForPlay());
        EXPECT_EQ(fx.m_nSampleRate, 48000) << nBad;
        EXPECT_EQ(fx.m_LeftEngine.m_nSampleRate, 48000);
        EXPECT_EQ(fx.m_RightEngine.m_nLineLength, nLine);
        const Stereo out = frame(fx, 0.5f, 0.5f);
        EXPECT_TRUE(std::isfinite(out.l));
    }
    // One hertz is the lowest rate accepted; ten frames at that rate must run.
    fx.m_nSampleRate = 1;
    fx.prepareForPlay();
    EXPECT_EQ(fx.m_nSampleRate, 1);
    for (int n = 0; n < 10; ++n)
        frame(fx, 1.0f, 1.0f);
}

TEST(EffectSafety, ProcessingBeforePrepareForPlayPassesTheInputThrough)
{
    CStDelayFil fx;
    applyPreset(fx, 5);
    fx.setNormalizedParameter(0u, 0.3f); // a target before any preparation
    for (int n = 0; n < 10; ++n) {
        // Before prepareForPlay the output is the input itself, not scaled by slot 5's Volume of
        // 0.635.
        const Stereo out = frame(fx, 0.25f, -0.75f);
        EXPECT_EQ(out.l, 0.25f);
        EXPECT_EQ(out.r, -0.75f);
    }
    float in[1] = {0.5f};
    float out[2] = {0, 0};
    fx.processAudioFrame(in, out, 1, 2);
    EXPECT_EQ(out[1], 0.5f);
    EXPECT_EQ(fx.m_fVolume, 0.635f) << "settings survive frames before the preparation";
}

TEST(EffectSafety, NonFiniteInputDoesNotSilenceTheEchoes)
{
    CStDelayFil fx;
    fx.m_nSampleRate = 8000;
    fx.prepareForPlay();
    applyPreset(fx, 5); // "Crude Verb"
    // One NaN frame and one infinite frame go in before the checks.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        frame(fx, bad, bad);
    for (int n = 0; n < 8000 * 3; ++n) {
        const Stereo out = frame(fx, n == 100 ? 1.0f : 0.0f, 0.0f);
        ASSERT_TRUE(std::isfinite(out.l) && std::isfinite(out.r)) << n;
    }
    // A new impulse is still echoed.
    frame(fx, 1.0f, 1.0f);
    float fPeak = 0.0f;
    // Slot 5's 1550 / 14.68 ≈ 105.6 ms is about 845 frames at 8000 Hz, so the echo falls inside
    // these 2000 frames.
    for (int n = 0; n < 2000; ++n)
        fPeak = std::max(fPeak, std::fabs(frame(fx, 0.0f, 0.0f).r));
    EXPECT_GT(fPeak, 0.01f);
}

// A guard acting in one channel leaves the other channel exactly as it would have been.
TEST(EffectSafety, NonFiniteInputInOneChannelLeavesTheOtherAlone)
{
    for (int nBadChannel : {0, 1}) {
        // fx and clean get the same settings; only fx receives the bad samples, in one channel.
        CStDelayFil fx, clean;
        for (CStDelayFil* p : {&fx, &clean}) {
            p->m_nSampleRate = 48000;
            p->prepareForPlay();
            applyPreset(*p, 5);
        }
        Noise noise;
        for (int n = 0; n < 12000; ++n) { // past the delay of about 5070 frames
            float in[2] = {noise.next(), noise.next()};
            float bad[2] = {in[0], in[1]};
            if (n % 50 == 7)
                bad[nBadChannel] = n % 100 == 7 ? std::numeric_limits<float>::quiet_NaN() : 3e38f;
            const Stereo got = frame(fx, bad[0], bad[1]);
            const Stereo want = frame(clean, in[0], in[1]);
            // The channel that never got a bad sample must match clean's output bit for bit.
            const float fGood = nBadChannel == 0 ? got.r : got.l;
            const float fWant = nBadChannel == 0 ? want.r : want.l;
            ASSERT_EQ(fGood, fWant) << "bad channel " << nBadChannel << " frame " << n;
            ASSERT_TRUE(std::isfinite(got.l) && std::isfinite(got.r)) << n;
        }
    }
}

// With heavy feedback the echoes decay for a long time; once they fall below the engines'
// silence floor the output must end in exact zeros, with nothing left in the lines or filters
// (a tail left in subnormal numbers would never end, at many times the CPU).
TEST(EffectSafety, HighFeedbackTailEndsInExactZeros)
{
    struct Case {
        const char* name;
        int nSlot;
        // For the second case, slot 0 is switched to Delay state at 5 ms (normalised 0.0025) with
        // 99 % feedback (0.99).
        float fDelay_ms, fFeedback_pct; // 0: as the preset stores it
    } cases[] = {
        {"Crude Verb", 5, 0.0f, 0.0f},
        {"5 ms at 99 %", 0, 5.0f, 99.0f},
    };
    const int nRate = 48000;
    for (const Case& c : cases) {
        CStDelayFil fx;
        fx.m_nSampleRate = nRate;
        fx.prepareForPlay();
        applyPreset(fx, c.nSlot);
        if (c.fDelay_ms > 0.0f) {
            fx.setNormalizedParameter(8u, 1.0f, true); // Delay state
            fx.setNormalizedParameter(0u, c.fDelay_ms / 2000.0f, true);
            fx.setNormalizedParameter(1u, c.fFeedback_pct / 100.0f, true);
        }
        Noise noise;
        // Half a second of noise fills the lines before the silence.
        for (int n = 0; n < nRate / 2; ++n)
            frame(fx, noise.next(), noise.next());

        const float fFloor = CFilteredDelay::kSilenceFloor;
        long nLastAboveFloor = -1, nLastNonZero = -1;
        // Sixty seconds of silence: the last non-zero frame must fall before the final ten seconds
        // and within two seconds of the last frame at or above the floor.
        const long nFrames = 60L * nRate;
        for (long n = 0; n < nFrames; ++n) {
            const Stereo out = frame(fx, 0.0f, 0.0f);
            const float fMax = std::max(std::fabs(out.l), std::fabs(out.r));
            if (fMax >= fFloor)
                nLastAboveFloor = n;
            if (fMax != 0.0f)
                nLastNonZero = n;
        }
        ASSERT_GT(nLastAboveFloor, 0) << c.name << ": the tail was heard";
        EXPECT_LT(nLastNonZero, nFrames - 10L * nRate) << c.name << ": the output ends in exact zeros";
        EXPECT_LT(nLastNonZero - nLastAboveFloor, 2L * nRate) << c.name << ": soon after falling below the floor";
        for (const CFilteredDelay* e : {&fx.m_LeftEngine, &fx.m_RightEngine}) {
            // Afterwards every line sample and all four filter states must be exactly zero.
            for (int i = 0; i < e->m_nLineLength; ++i)
                ASSERT_EQ(e->m_pDelayLine[i], 0.0f) << c.name << " line sample " << i;
            const CBiQuad& q = e->m_LowPass;
            for (float fState : {q.m_f_x1, q.m_f_x2, q.m_f_y1, q.m_f_y2})
                EXPECT_EQ(fState, 0.0f) << c.name;
        }
    }
}

TEST(EffectSafety, DirectlyWrittenPresetHoldsWhileProcessing)
{
    CStDelayFil fx;
    fx.m_nSampleRate = 48000;
    fx.prepareForPlay();
    applyPreset(fx, 7);
    for (int n = 0; n < 10000; ++n)
        frame(fx, 0.0f, 0.0f);
    // After 10000 frames, each of the eight float controls still reads slot 7's value rounded to
    // float.
    for (unsigned int i = 0; i < 8; ++i)
        EXPECT_EQ(fx.getParameterValue(i), static_cast<float>(fx.getUICtrlByListIndex(i)->dPresetData[7])) << i;
}

// The effect re-maps its engines once per frame after all smoothing steps and designs the
// low-pass only when it changes; a straightforward effect re-maps, re-cooks and re-designs each
// engine on every step. Both must produce the same bits.
namespace {

class CPerStepRemap : public CStDelayFil {
public:
    // Counts each call and does the full work every time: re-maps both engines, cooks them, and
    // designs both low-passes from the current cutoff and resonance.
    bool userInterfaceChange(int) override
    {
        ++m_nRemaps;
        SetDelayVariables(false);
        m_LeftEngine.cookDelayVariables();
        m_RightEngine.cookDelayVariables();
        m_LeftEngine.calculateLPFCoeffs(m_f_fc_Hz, m_f_Q);
        m_RightEngine.calculateLPFCoeffs(m_f_fc_Hz, m_f_Q);
        return true;
    }
    long m_nRemaps = 0;
};

} // namespace

TEST(EffectBatching, OneRemapPerFrameGivesBitIdenticalOutput)
{
    CStDelayFil fx;
    CPerStepRemap ref;
    // The cast gives the initializer list a single element type.
    for (CStDelayFil* p : {&fx, static_cast<CStDelayFil*>(&ref)}) {
        p->m_nSampleRate = 48000;
        p->prepareForPlay();
        applyPreset(*p, 5);
    }
    Noise targets;
    Noise noise;
    for (int n = 0; n < 48000; ++n) {
        if (n % 4800 == 0) {
            for (unsigned int i = 0; i < 8; ++i) {
                // Every 4800 frames the eight float controls get new targets between 0 and 1, the
                // same for both effects.
                const float v = 0.5f + 0.5f * targets.next();
                fx.setNormalizedParameter(i, v);
                ref.setNormalizedParameter(i, v);
            }
        }
        // Delay State flips to Comb at frame 20000 and back at 30000, while the delay is gliding.
        if (n == 20000 || n == 30000) {
            const float v = n == 20000 ? 0.0f : 1.0f; // switch Delay State mid-glide
            fx.setNormalizedParameter(8u, v);
            ref.setNormalizedParameter(8u, v);
        }
        if (n == 25000) {
            fx.setNormalizedParameter(0u, 0.1f, true);
            ref.setNormalizedParameter(0u, 0.1f, true);
        }
        const float l = noise.next(), r = noise.next();
        const Stereo a = frame(fx, l, r);
        const Stereo b = frame(ref, l, r);
        // memcmp compares the raw bits, so a difference in the sign of a zero counts too.
        ASSERT_EQ(std::memcmp(&a, &b, sizeof(a)), 0) << "frame " << n;
    }
    // More than 192000 calls, an average of over four per frame, shows the reference really ran
    // once per smoothing step.
    EXPECT_GT(ref.m_nRemaps, 48000L * 4) << "the reference really re-mapped per step";
    EXPECT_EQ(fx.m_LeftEngine.m_nReadPos, ref.m_LeftEngine.m_nReadPos);
    EXPECT_EQ(fx.m_RightEngine.m_fDelaySamples, ref.m_RightEngine.m_fDelaySamples);
    EXPECT_EQ(fx.m_RightEngine.m_LowPass.m_f_b1, ref.m_RightEngine.m_LowPass.m_f_b1);
}
