// Control descriptors, the control list, the smoother, value mappings and the DSP building blocks.
#include "FlushDenormals.h"
#include "pluginobjects.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Only the id and the type are set; every other field keeps the defaults checked below. The
// default type is one that counts as a host parameter.
CUICtrl makeCtrl(unsigned int uId, unsigned int uType = FILTER_CONTROL_CONTINUOUSLY_VARIABLE)
{
    CUICtrl c;
    c.uControlId = uId;
    c.uControlType = uType;
    return c;
}

} // namespace

// --- CUICtrl ---------------------------------------------------------------------------------

TEST(UICtrl, DefaultsOfANewDescriptor)
{
    // A fresh descriptor points its name and enumerated-list texts at its own buffers, has empty
    // units, and has no bound variable or update queue.
    CUICtrl c;
    EXPECT_EQ(c.uDetectorMode, 2u);
    EXPECT_EQ(c.uUserDataType, 4u);
    EXPECT_EQ(c.fSmoothingTime_ms, 100.0f);
    EXPECT_EQ(c.fMeterAttack_ms, 10.0f);
    EXPECT_EQ(c.fMeterRelease_ms, 500.0f);
    EXPECT_EQ(c.uMIDIControlCommand, 0xB0u);
    EXPECT_EQ(c.uMIDIControlName, 3u);
    EXPECT_EQ(c.nListIndex, -1);
    EXPECT_EQ(c.nSpareIndex, -1);
    EXPECT_EQ(c.cControlName, c.cControlNameBuffer);
    EXPECT_EQ(c.cEnumeratedList, c.cEnumeratedListBuffer);
    EXPECT_STREQ(c.cControlUnits, "");
    EXPECT_EQ(c.pFloatVariable, nullptr);
    EXPECT_EQ(c.pParamUpdateQueue, nullptr);
}

// The copy constructor copies each text into the copy's own buffer and points the copy at that
// buffer. The pointer to the bound variable is copied as it is, so both descriptors still drive
// the same variable.
TEST(UICtrl, CopyOwnsItsTextsAndSharesTheBoundVariable)
{
    float fBound = 3.0f;
    CUICtrl source = makeCtrl(7);
    source.cControlName = const_cast<char*>("Delay"); // a literal, as initUI does
    source.cControlUnits = const_cast<char*>("mSec");
    source.pFloatVariable = &fBound;
    // -0.0 equals 0.0 under ==, so only the sign bit shows whether the preset data came across
    // unchanged.
    source.dPresetData[3] = -0.0;

    CUICtrl copy(source);
    EXPECT_STREQ(copy.cControlName, "Delay");
    EXPECT_EQ(copy.cControlName, copy.cControlNameBuffer);
    EXPECT_EQ(copy.cControlUnits, copy.cControlUnitsBuffer);
    EXPECT_TRUE(std::signbit(copy.dPresetData[3]));

    // Writing into the copy's buffer leaves the source's text as it was, which proves the copy has
    // storage of its own.
    copy.cControlNameBuffer[0] = 'X';
    EXPECT_STREQ(source.cControlName, "Delay");
    EXPECT_EQ(copy.pFloatVariable, &fBound);
}

// A text longer than its buffer is cut: from 1500 characters the copy keeps the first 1023 and
// ends them, so strlen stops there.
TEST(UICtrl, LongTextsAreCutTo1023Characters)
{
    const std::string longText(1500, 'a');
    CUICtrl source;
    source.cVariableName = const_cast<char*>(longText.c_str());
    CUICtrl copy(source);
    EXPECT_EQ(std::strlen(copy.cVariableName), 1023u);
    EXPECT_EQ(std::string(copy.cVariableName), longText.substr(0, 1023));
}

TEST(UICtrl, CopyStartsWithAFreshSmootherAndAssignmentKeepsItsOwn)
{
    CUICtrl source;
    // The arguments are the time in ms, the sample rate and the start value. 100 ms at 44100 Hz
    // gives 4410 samples.
    source.paramSmoother.initParamSmoother(100.0f, 44100.0f, 0.5f);
    source.fSmoothingTarget = 0.25f;

    // The copy constructor takes the smoothing target but not the smoother, which starts zeroed.
    CUICtrl copy(source);
    EXPECT_EQ(copy.fSmoothingTarget, 0.25f);
    EXPECT_EQ(copy.paramSmoother.m_fA, 0.0f);
    EXPECT_EQ(copy.paramSmoother.m_fZ, 0.0f);

    CUICtrl target;
    target.paramSmoother.initParamSmoother(10.0f, 48000.0f, 0.75f);
    const float fA = target.paramSmoother.m_fA;
    // Assignment keeps the destination's whole smoother: the coefficient from 10 ms at 48000 Hz
    // and the state 0.75, not the source's 0.5.
    target = source;
    EXPECT_EQ(target.paramSmoother.m_fA, fA);
    EXPECT_EQ(target.paramSmoother.m_fZ, 0.75f);

    target.cControlName = const_cast<char*>("self");
    // *&target is the same object, so this is a self-assignment. Afterwards the name must still
    // read "self" even though it pointed at a literal, not at the buffer.
    target = *&target;
    EXPECT_STREQ(target.cControlName, "self");
}

// The editor's copy: everything initUI fixes, nothing the audio thread moves.
TEST(UICtrl, DescriptionLeavesWhatMovesWhilePlaying)
{
    float fBound = 3.0f;
    CUICtrl source = makeCtrl(7);
    source.cControlName = const_cast<char*>("Delay");
    source.fHighLimit = 2000.0f;
    source.pFloatVariable = &fBound;
    source.dPresetData[2] = 125.0;
    source.fSmoothingTarget = 0.25f;
    source.fJoystickValue = 0.5f;
    // The pointer is only compared, never called through.
    source.pParamUpdateQueue = reinterpret_cast<IParamUpdateQueue*>(&fBound);

    // The destination's fields are set beforehand, so the copy visibly leaves them alone.
    CUICtrl description;
    description.fSmoothingTarget = 9.0f;
    // copyDescription takes the id, the name (into the destination's buffer), the limits, the
    // bound variable and the preset data. It keeps the destination's smoothing target, joystick
    // value and queue.
    description.copyDescription(source);
    EXPECT_EQ(description.uControlId, 7u);
    EXPECT_STREQ(description.cControlName, "Delay");
    EXPECT_EQ(description.cControlName, description.cControlNameBuffer);
    EXPECT_EQ(description.fHighLimit, 2000.0f);
    EXPECT_EQ(description.pFloatVariable, &fBound);
    EXPECT_EQ(description.dPresetData[2], 125.0);
    EXPECT_EQ(description.fSmoothingTarget, 9.0f);
    EXPECT_EQ(description.fJoystickValue, 0.0f);
    EXPECT_EQ(description.pParamUpdateQueue, nullptr);

    const CUICtrl copy(source); // a copy takes them too
    EXPECT_EQ(copy.fSmoothingTarget, 0.25f);
    EXPECT_EQ(copy.fJoystickValue, 0.5f);
    EXPECT_EQ(copy.pParamUpdateQueue, source.pParamUpdateQueue);
}

// --- CUIControlList --------------------------------------------------------------------------

TEST(UIControlList, PositionsAppendInsertAndLookups)
{
    CUIControlList list;
    EXPECT_EQ(list.getAt(0), nullptr);
    // On an empty list, update, del and addafter each do nothing, and the count stays 0.
    list.update(makeCtrl(1)); // nothing on an empty list
    list.del(makeCtrl(1));
    list.addafter(0, makeCtrl(1));
    EXPECT_EQ(list.count(), 0);

    list.append(makeCtrl(1));
    list.append(makeCtrl(2));
    list.add_as_first(makeCtrl(0));
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.getAt(0)->uControlId, 0u);
    EXPECT_EQ(list.getAt(2)->uControlId, 2u);
    EXPECT_EQ(list.getAt(-1), nullptr);
    EXPECT_EQ(list.getAt(3), nullptr);

    // An index of count - 1 appends at the tail, an index of count is dropped, and a negative
    // index inserts after the head. With [0,1,2,3], addafter(-5) puts 8 at position 1.
    list.addafter(2, makeCtrl(3)); // count - 1: at the tail
    EXPECT_EQ(list.getAt(3)->uControlId, 3u);
    list.addafter(4, makeCtrl(9)); // count: nothing
    EXPECT_EQ(list.count(), 4);
    list.addafter(-5, makeCtrl(8)); // negative: after the head
    EXPECT_EQ(list.getAt(1)->uControlId, 8u);
}

// Both update and del find an entry by control id and stop at the first match. A second entry with
// the same id keeps its 1.0, and deleting an unknown id removes nothing.
TEST(UIControlList, UpdateAndDeleteTouchOnlyTheFirstMatch)
{
    CUIControlList list;
    CUICtrl a = makeCtrl(5);
    a.fHighLimit = 1.0f;
    list.append(a);
    list.append(a);
    CUICtrl changed = makeCtrl(5);
    changed.fHighLimit = 2.0f;
    list.update(changed);
    EXPECT_EQ(list.getAt(0)->fHighLimit, 2.0f);
    EXPECT_EQ(list.getAt(1)->fHighLimit, 1.0f);

    list.del(makeCtrl(5));
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.getAt(0)->fHighLimit, 1.0f);
    list.del(makeCtrl(6));
    EXPECT_EQ(list.count(), 1);
}

// Of the four types, only the continuous and radio-switch controls count, for both the host and
// the custom editor: 2 of 4.
TEST(UIControlList, CountsOnlyContinuousAndSwitchControlsAsHostParameters)
{
    CUIControlList list;
    list.append(makeCtrl(0, FILTER_CONTROL_CONTINUOUSLY_VARIABLE));
    list.append(makeCtrl(1, FILTER_CONTROL_RADIO_SWITCH_VARIABLE));
    list.append(makeCtrl(2, FILTER_CONTROL_LED_METER));
    list.append(makeCtrl(3, FILTER_CONTROL_JOYSTICK));
    EXPECT_EQ(list.countLegalVSTIF(), 2);
    EXPECT_EQ(list.countLegalCustomVSTGUI(), 2);
}

// --- value mappings ---------------------------------------------------------------------------

TEST(ValueMapping, NormalisedAndPlainWithoutClamping)
{
    // display = lo + x * (hi - lo), with no clamping either way. For 0..2000, x = 1.5 gives 3000
    // and x = -0.25 gives -500. calcSliderVariable inverts this exactly for each case.
    struct Case {
        float lo, hi, x;
        float display;
    } cases[] = {
        {100.0f, 16000.0f, 1.0f, 16000.0f},
        {100.0f, 16000.0f, 0.0f, 100.0f},
        {0.0f, 2000.0f, 1.5f, 3000.0f},
        {0.0f, 2000.0f, -0.25f, -500.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(calcDisplayVariable(c.lo, c.hi, c.x), c.display);
        EXPECT_EQ(calcSliderVariable(c.lo, c.hi, c.display), c.x);
    }
    EXPECT_EQ(calcSliderVariable(100.0f, 16000.0f, 100.0f), 0.0f);
}

// With hi == lo the divisor would be zero, so the answer is 0 whatever the value.
TEST(ValueMapping, EqualLimitsAnswerZeroInsteadOfDividingByZero)
{
    EXPECT_EQ(calcSliderVariable(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(calcSliderVariable(5.0f, 5.0f, 7.0f), 0.0f);
}

// The unipolar value is (b + 1) / 2 and the bipolar value is 2u - 1. For example, 0.25 maps to
// -0.5.
TEST(ValueMapping, JoystickBipolarAndUnipolar)
{
    EXPECT_EQ(bipolarToUnipolar(-1.0), 0.0);
    EXPECT_EQ(bipolarToUnipolar(0.0), 0.5);
    EXPECT_EQ(unipolarToBipolar(1.0), 1.0);
    EXPECT_EQ(unipolarToBipolar(0.25), -0.5);
}

// --- CFloatParamSmoother -----------------------------------------------------------------------

TEST(ParamSmoother, GlidesExponentiallyToTheTarget)
{
    CFloatParamSmoother s;
    s.initParamSmoother(100.0f, 44100.0f, 0.0f);
    // a = exp(-2π / 4410) for 100 ms at 44100 Hz, about 0.998576. The double coefficient is the
    // float one widened.
    EXPECT_NEAR(s.m_fA, 0.99858, 1e-5);
    EXPECT_EQ(s.m_dA, static_cast<double>(s.m_fA));

    float out = 0.0f;
    // Each step moves by (1 - a) of the distance, so from 0 toward 1 the first output is about
    // 0.0014, and the step reports a move.
    EXPECT_TRUE(s.smoothParameter(1.0f, out));
    EXPECT_NEAR(out, 0.0014, 0.0001);
    // After the 4410 samples of the smoothing time, the output is 1 - a^4410 = 1 - e^-2π.
    for (int i = 1; i < 4410; ++i)
        s.smoothParameter(1.0f, out);
    EXPECT_NEAR(out, 1.0 - std::exp(-2.0 * M_PI), 2e-5); // about 0.99813
}

TEST(ParamSmoother, ReportsTheSnapToTheExactTargetOnce)
{
    CFloatParamSmoother s;
    s.initParamSmoother(100.0f, 44100.0f, 0.0f);
    float out = 0.0f;
    int nFrame = 0;
    bool bReported = false;
    // The loop stops at the first frame whose output is exactly 1.0. An exponential glide alone
    // does not land there, so this checks the smoother's snap to the target, which comes after
    // more than 5000 frames.
    for (; nFrame < 20000 && out != 1.0f; ++nFrame)
        bReported = s.smoothParameter(1.0f, out);
    ASSERT_EQ(out, 1.0f);
    EXPECT_GT(nFrame, 5000);
    EXPECT_TRUE(bReported) << "the frame that reached the exact target reports it";
    // Once at the target, every further step reports no change and leaves the output at 1.0.
    for (int i = 0; i < 1000; ++i)
        EXPECT_FALSE(s.smoothParameter(1.0f, out));
    EXPECT_EQ(out, 1.0f);
}

TEST(ParamSmoother, DoublePrecisionStepAndZeroTime)
{
    CFloatParamSmoother s;
    // Zero time gives a = 0 and b = 1, so one step writes the target exactly. The next step at the
    // target reports nothing.
    s.initParamSmoother(0.0f, 48000.0f, 0.0f); // no time: the target in one step
    EXPECT_EQ(s.m_fA, 0.0f);
    EXPECT_EQ(s.m_fB, 1.0f);
    double out = 0.0;
    EXPECT_TRUE(s.smoothDoubleParameter(0.3, out));
    EXPECT_EQ(out, 0.3);
    EXPECT_FALSE(s.smoothDoubleParameter(0.3, out));
}

// Before initParamSmoother a smoother holds zeros and a step writes the target itself.
TEST(ParamSmoother, FreshSmootherStepsStraightToTheTarget)
{
    CFloatParamSmoother s;
    float fOut = 0.0f;
    double dOut = 0.0;
    // Negative and zero targets are included, so the direct write does not depend on the target's
    // sign or size.
    for (float fTarget : {0.75f, -2.0f, 0.0f}) {
        s.smoothParameter(fTarget, fOut);
        EXPECT_EQ(fOut, fTarget);
        s.smoothDoubleParameter(fTarget, dOut);
        EXPECT_EQ(dOut, static_cast<double>(fTarget));
    }
}

// --- CBiQuad and dLinTerp ----------------------------------------------------------------------

namespace {

// Sets the feed-forward (a0..a2) and feedback (b1, b2) coefficients directly. The delays are left
// for flushDelays to clear.
void setCoefficients(CBiQuad& q, float a0, float a1, float a2, float b1, float b2)
{
    q.m_f_a0 = a0;
    q.m_f_a1 = a1;
    q.m_f_a2 = a2;
    q.m_f_b1 = b1;
    q.m_f_b2 = b2;
}

} // namespace

TEST(BiQuad, FlushedSectionIsSilentForZeroInput)
{
    CBiQuad q;
    setCoefficients(q, 0.3f, -1.7f, 2.5f, -0.4f, 0.9f);
    q.m_f_x1 = q.m_f_y1 = 5.0f;
    // flushDelays zeroes the stored inputs and outputs but not the coefficients, so a zero input
    // then gives exactly 0.
    q.flushDelays();
    EXPECT_EQ(q.m_f_a1, -1.7f);
    EXPECT_EQ(q.doBiQuad(0.0f), 0.0f);
}

TEST(BiQuad, TinyOutputsAreFlushedAtAndBelowFltMin)
{
    const float fAbove = std::nextafter(FLT_MIN, 1.0f);
    // With a0 = 1 and everything else 0, the output equals the input before the flush. Any
    // magnitude up to and including FLT_MIN becomes 0, and the next float above it passes
    // unchanged.
    struct Case {
        float in, out;
    } cases[] = {
        {0.5f, 0.5f},          {FLT_MIN, 0.0f},  {-FLT_MIN, 0.0f},   {FLT_MIN / 8.0f, 0.0f},
        {-FLT_TRUE_MIN, 0.0f}, {fAbove, fAbove}, {-fAbove, -fAbove},
    };
    for (const Case& c : cases) {
        CBiQuad q;
        setCoefficients(q, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        q.flushDelays();
        EXPECT_EQ(q.doBiQuad(c.in), c.out) << c.in;
    }
    // Every term -0: the sum is -0, and the flush leaves it so.
    CBiQuad q;
    setCoefficients(q, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f);
    q.flushDelays();
    const float y = q.doBiQuad(-0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_TRUE(std::signbit(y));
}

TEST(BiQuad, DecayReachesExactZeroAndTheInputIsStoredUnflushed)
{
    CBiQuad q;
    // Since the feedback is subtracted, b1 = -0.5 makes y[n] = x[n] + 0.5·y[n-1]: 1, 0.5, 0.25,
    // and so on. The halving must jump from a normal value straight to 0, never through a
    // subnormal.
    setCoefficients(q, 1.0f, 0.0f, 0.0f, -0.5f, 0.0f);
    q.flushDelays();
    float y = q.doBiQuad(1.0f);
    int n = 0;
    while (y != 0.0f && n < 1000) {
        y = q.doBiQuad(0.0f);
        EXPECT_TRUE(y == 0.0f || std::fabs(y) > FLT_MIN) << "no subnormal output";
        ++n;
    }
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(q.doBiQuad(0.0f), 0.0f);

    CBiQuad r;
    // The subnormal input gives a zero output (a0 = 0), but it is stored in the delay as it was.
    // The next call's output a1·x1 = 2^30·s is nonzero and normal.
    setCoefficients(r, 0.0f, 1073741824.0f, 0.0f, 0.0f, 0.0f); // a1 = 2^30
    r.flushDelays();
    const float s = FLT_MIN / 4.0f;
    EXPECT_EQ(r.doBiQuad(s), 0.0f);
    EXPECT_EQ(r.doBiQuad(0.0f), s * 1073741824.0f);
}

TEST(BiQuad, DifferenceEquationSumsLeftToRight)
{
    // A reference of the same equation, each product and sum rounded to float in order.
    CBiQuad q;
    setCoefficients(q, 0.4692474f, 0.9384949f, 0.4692474f, 0.7400655f, 0.1369242f);
    q.flushDelays();
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (int n = 0; n < 64; ++n) {
        const float x = std::sin(0.37f * static_cast<float>(n)) * 0.8f;
        float t = 0.4692474f * x;
        t = t + 0.9384949f * x1;
        t = t + 0.4692474f * x2;
        t = t - 0.7400655f * y1;
        t = t - 0.1369242f * y2;
        // Exact equality ties doBiQuad to this left-to-right order of sums. Regrouping the terms
        // would change the rounding.
        ASSERT_EQ(q.doBiQuad(x), t) << n;
        y2 = y1;
        y1 = t;
        x2 = x1;
        x1 = x;
    }
}

TEST(LinTerp, PointsBetweenEqualAndBeyond)
{
    const float a = 0.3f, b = -1.25f;
    // The first four arguments are two abscissas and their values. It returns the first value at
    // the first point and the second value at the second.
    EXPECT_EQ(dLinTerp(0, 1, a, b, 0), a);
    EXPECT_EQ(dLinTerp(0, 1, a, b, 1), b);
    EXPECT_FLOAT_EQ(dLinTerp(0, 1, a, b, 0.5f), (a + b) / 2.0f);
    // Beyond the second point it extrapolates along the same line: x = 2 gives 2b - a.
    EXPECT_FLOAT_EQ(dLinTerp(0, 1, a, b, 2.0f), 2.0f * b - a);
    for (float x : {-4.0f, 3.0f, 100.0f})
        EXPECT_EQ(dLinTerp(3, 3, a, b, x), a);
    // x = 0.25 weights the second value by 0.25 and the first by 0.75, and the result is exact for
    // these values.
    EXPECT_EQ(dLinTerp(0, 1, 2.0f, 4.0f, 0.25f), 0.25f * 4.0f + 0.75f * 2.0f);
}

// --- CFlushDenormalsScope ----------------------------------------------------------------------

TEST(FlushDenormalsScope, SubnormalsAreZeroInsideAndTheModeComesBackAfter)
{
    // kFlushBits is the mask of the processor's flush-to-zero bits. It is zero where no such mode
    // exists.
    const unsigned int kFlush = CFlushDenormalsScope::kFlushBits;
    if (kFlush == 0u)
        GTEST_SKIP() << "no flush-to-zero mode on this processor";
    // volatile: the arithmetic happens at run time, in the mode of the moment.
    volatile float fSmallestNormal = FLT_MIN;
    volatile float fSubnormal = FLT_MIN / 4.0f;
    // The mode at entry is saved so it can be put back before any check runs.
    const unsigned int uHostMode = CFlushDenormalsScope::controlWord();
    // The scope is run once from a mode without the flush bits and once from a mode with them. It
    // must force flushing in both and restore the exact earlier word.
    for (unsigned int uMode : {uHostMode & ~kFlush, uHostMode | kFlush}) {
        CFlushDenormalsScope::setControlWord(uMode);
        float fResult, fOperand, fNested;
        unsigned int uNestedMode;
        {
            const CFlushDenormalsScope scope;
            fResult = fSmallestNormal / 4.0f;      // a subnormal result becomes 0
            fOperand = fSubnormal * 1073741824.0f; // a subnormal operand reads as 0 (2^-98 otherwise)
            {
                // A nested scope opens and closes here. Its destructor must restore the outer
                // scope's flushing mode, not the mode from before the outer scope.
                const CFlushDenormalsScope nested;
            }
            uNestedMode = CFlushDenormalsScope::controlWord();
            fNested = fSmallestNormal / 4.0f;
        }
        const unsigned int uModeAfter = CFlushDenormalsScope::controlWord();
        CFlushDenormalsScope::setControlWord(uHostMode);
        EXPECT_EQ(uModeAfter, uMode);
        EXPECT_EQ(uNestedMode & kFlush, kFlush) << "a nested scope leaves the outer one's mode";
        EXPECT_EQ(fResult, 0.0f);
        EXPECT_EQ(fOperand, 0.0f);
        EXPECT_EQ(fNested, 0.0f);
    }
    // Outside any scope subnormals survive only if the host's own mode does not flush, so the
    // check runs only then.
    if ((uHostMode & kFlush) == 0u) {
        EXPECT_NE(fSmallestNormal / 4.0f, 0.0f) << "outside, subnormals are kept";
    }
}
