// The vector joystick: corner weights of a point, and how the setters and the per-frame step
// tell the effect.
#include "test_plugin_fixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The four corner weights, and ac and bd, which the cases show to be (x + 1) / 2 and (y + 1) / 2.
struct Mix {
    double a, b, c, d, ac, bd;
};

// Wraps the static function's eight out-parameters into a single value that can be compared.
Mix mixOf(double x, double y, bool bDiamond)
{
    Mix m{};
    CPlugIn::calculateVEXOVectorMixValues(x, y, m.a, m.b, m.c, m.d, m.ac, m.bd, bDiamond);
    return m;
}

} // namespace

TEST(VectorMix, CornerWeightsOfKnownPoints)
{
    // Weights worked out by hand from the 0..254 pad grid (divisor 645, then percent).
    struct Case {
        double x, y;
        bool bDiamond;
        Mix expected;
    } cases[] = {
        {0, 0, true, {0.25, 0.25, 0.25, 0.25, 0.5, 0.5}},
        {0, 0, false, {0.25, 0.25, 0.25, 0.25, 0.5, 0.5}},
        {0, 1, true, {0, 1, 254.0 / 64500, 1.0 / 64500, 0.5, 1}},
        {-1, 0, true, {1 - 255.0 / 64500, 0, 0, 255.0 / 64500, 0, 0.5}},
        {0, -1, true, {0, 0, 0, 1, 0.5, 0}},
        {0.25, -0.5, true, {0.070497, 0.046887, 0.329683, 0.552933, 0.625, 0.25}},
    };
    for (const Case& c : cases) {
        const Mix m = mixOf(c.x, c.y, c.bDiamond);
        EXPECT_NEAR(m.a, c.expected.a, 2e-6) << c.x << "," << c.y;
        EXPECT_NEAR(m.b, c.expected.b, 2e-6) << c.x << "," << c.y;
        EXPECT_NEAR(m.c, c.expected.c, 2e-6) << c.x << "," << c.y;
        EXPECT_NEAR(m.d, c.expected.d, 2e-6) << c.x << "," << c.y;
        EXPECT_NEAR(m.ac, c.expected.ac, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR(m.bd, c.expected.bd, 1e-9) << c.x << "," << c.y;
    }
}

TEST(VectorMix, SquareFrameIsTheDiamondTurnedAndPointsBeyondThePadAreClampedInTheWeightsOnly)
{
    // The square-frame corner (1, 1) weighs like the diamond's top (0, 1), which is the same point
    // turned by 45 degrees.
    const Mix square = mixOf(1, 1, false);
    const Mix diamond = mixOf(0, 1, true);
    EXPECT_NEAR(square.a, diamond.a, 1e-6);
    EXPECT_NEAR(square.b, diamond.b, 1e-6);
    EXPECT_NEAR(square.c, diamond.c, 1e-6);
    EXPECT_NEAR(square.d, diamond.d, 1e-6);
    EXPECT_NEAR(mixOf(1, -1, false).c, 1.0, 1e-6);

    // The point is far outside the pad, yet the corner weights equal those at (0, 1) and stay
    // within 0..1. bd = (3 + 1) / 2 = 2 is not clamped.
    const Mix far = mixOf(0, 3, true);
    EXPECT_NEAR(far.b, diamond.b, 1e-9);
    EXPECT_NEAR(far.bd, 2.0, 1e-9);
    for (double w : {far.a, far.b, far.c, far.d}) {
        EXPECT_GE(w, 0.0);
        EXPECT_LE(w, 1.0);
    }
}

TEST(VectorMix, RotationsAreInverse)
{
    double x = 0.3, y = -0.7;
    // CCW gives x' = (x - y) / 1.41421356 and y' = (x + y) / 1.41421356, so (0.3, -0.7) becomes
    // (1.0, -0.4) / 1.41421356.
    CPlugIn::RotateVJSPoint45CCW(x, y);
    EXPECT_NEAR(x, (0.3 + 0.7) / 1.41421356, 1e-12);
    EXPECT_NEAR(y, (0.3 - 0.7) / 1.41421356, 1e-12);
    // The round trip returns the point scaled by 2 / 1.41421356², not exactly by 1, because the
    // constant only approximates √2.
    CPlugIn::RotateVJSPoint45CW(x, y);
    EXPECT_NEAR(x, 0.3 * 2 / (1.41421356 * 1.41421356), 1e-12);
    EXPECT_NEAR(y, -0.7 * 2 / (1.41421356 * 1.41421356), 1e-12);
}

TEST(Joystick, WithoutSmoothingEachSetterCallTellsTheEffectOnce)
{
    CTestPlugIn p;
    p.prepareForPlay();
    // With smoothing off, each setter tells the effect once, straight away, and the fixture
    // records each mix.
    p.setVectorJSXValue(0.25f, true);
    EXPECT_EQ(p.mixes.size(), 1u);
    p.setVectorJSYValue(-0.5f, true);
    ASSERT_EQ(p.mixes.size(), 2u);
    // After both setters, the mix is that of (0.25, -0.5), the same as the hand-worked diamond
    // case.
    EXPECT_NEAR(p.mixes[1].d, 0.552933, 1e-5);
    // The per-frame step adds no mix while neither axis glides.
    p.smoothParameterValues();
    EXPECT_EQ(p.mixes.size(), 2u);
    float x = 0, y = 0;
    p.getVectorJSValues(x, y);
    EXPECT_EQ(x, 0.25f);
    EXPECT_EQ(y, -0.5f);

    // A NaN is ignored: no mix is sent and X keeps 0.25.
    p.setVectorJSXValue(std::numeric_limits<float>::quiet_NaN(), true);
    EXPECT_EQ(p.mixes.size(), 2u);
    p.getVectorJSValues(x, y);
    EXPECT_EQ(x, 0.25f);
}

TEST(Joystick, GlidingJoystickTellsTheEffectEveryFrame)
{
    CTestPlugIn p;
    p.m_JoystickXCtrl.bEnableParamSmoothing = true;
    p.m_JoystickYCtrl.bEnableParamSmoothing = true;
    p.prepareForPlay();
    // With smoothing on, every frame sends a mix, even when neither axis moves.
    for (int i = 0; i < 3; ++i)
        p.smoothParameterValues();
    EXPECT_EQ(p.mixes.size(), 3u) << "even at rest";

    // The setters only set targets here and send no mix themselves. The frames that follow carry
    // the point to exactly (1, -1).
    p.setVectorJSXValue(1.0f, true);
    p.setVectorJSYValue(-1.0f, true);
    EXPECT_EQ(p.mixes.size(), 3u);
    for (int i = 0; i < 20000; ++i)
        p.smoothParameterValues();
    float x = 0, y = 0;
    p.getVectorJSValues(x, y);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, -1.0f);
}

// Each axis follows its own smoothing flag: one that glides reaches its target, one that jumps
// keeps what was written.
TEST(Joystick, AxesWithDifferentSmoothingFlagsBothFollowTheirValues)
{
    // Both ways round: one axis glides and the other jumps. The last mix must be the one for the
    // final point.
    for (bool bXGlides : {true, false}) {
        CTestPlugIn p;
        p.m_JoystickXCtrl.bEnableParamSmoothing = bXGlides;
        p.m_JoystickYCtrl.bEnableParamSmoothing = !bXGlides;
        p.prepareForPlay();
        p.setVectorJSXValue(0.5f, true);
        p.setVectorJSYValue(-0.75f, true);
        for (int i = 0; i < 20000; ++i)
            p.smoothParameterValues();
        float x = 0, y = 0;
        p.getVectorJSValues(x, y);
        EXPECT_EQ(x, 0.5f) << "X glides: " << bXGlides;
        EXPECT_EQ(y, -0.75f) << "X glides: " << bXGlides;
        ASSERT_FALSE(p.mixes.empty());
        const Mix expected = mixOf(0.5, -0.75, true);
        EXPECT_NEAR(p.mixes.back().c, expected.c, 1e-6);
    }
}

TEST(Joystick, ApplyDirectlyMovesAGlidingAxisForGood)
{
    CTestPlugIn p;
    p.m_JoystickXCtrl.bEnableParamSmoothing = true;
    p.m_JoystickYCtrl.bEnableParamSmoothing = true;
    p.prepareForPlay();
    // Entries 5 and 6 are the two joystick axes. Only X is marked, and its plain value
    // (fActualValue) is read, not the normalised one.
    GUI_PARAMETER in[7] = {};
    in[5].bChanged = true;
    in[5].fActualValue = 0.6f;
    in[5].bDiamondFrame = true;
    in[6].fActualValue = 0.2f;
    HOST_TRANSPORT_INFO transport = {};
    PROCESS_INFO info = {};
    info.pInGUIParameters = in;
    info.pHostInfo = &transport;
    info.uNumEntries = 7;
    // The marked X entry triggers one mix. With apply-directly, the gliding axes jump and stay put
    // for the next 1000 frames.
    info.bApplyDirectly = true;
    p.processTessivaMessage(PROCESS_MESSAGE_UPDATE_PARAMETERS, info);
    EXPECT_EQ(p.mixes.size(), 1u);
    for (int i = 0; i < 1000; ++i)
        p.smoothParameterValues();
    float x = 0, y = 0;
    p.getVectorJSValues(x, y);
    EXPECT_EQ(x, 0.6f);
    EXPECT_EQ(y, 0.2f);
}

// Both axes past their smoothers: the point holds at once and for good, the effect hears the mix
// after each axis, and the axes' smoothing flags stay as they were.
TEST(Joystick, DirectSetterJumpsGlidingAxesAndKeepsTheirFlags)
{
    CTestPlugIn p;
    p.m_JoystickXCtrl.bEnableParamSmoothing = true;
    p.m_JoystickYCtrl.bEnableParamSmoothing = true;
    p.prepareForPlay();
    p.setVectorJSValuesDirectly(0.6f, -0.2f, true);
    EXPECT_TRUE(p.m_JoystickXCtrl.bEnableParamSmoothing);
    EXPECT_TRUE(p.m_JoystickYCtrl.bEnableParamSmoothing);
    ASSERT_EQ(p.mixes.size(), 2u);
    // Y is still at its start of 0 when the first mix goes out, so that mix is the one for (0.6,
    // 0).
    EXPECT_NEAR(p.mixes[0].ac, mixOf(0.6, 0.0, true).ac, 1e-6) << "X first, Y not yet moved";
    EXPECT_NEAR(p.mixes[1].bd, mixOf(0.6, -0.2, true).bd, 1e-6);
    float x = 0, y = 0;
    for (int i = 0; i < 1000; ++i) {
        p.smoothParameterValues();
        p.getVectorJSValues(x, y);
        ASSERT_EQ(x, 0.6f) << "frame " << i;
        ASSERT_EQ(y, -0.2f) << "frame " << i;
    }

    p.setVectorJSValuesDirectly(std::numeric_limits<float>::quiet_NaN(), 0.4f, true);
    p.getVectorJSValues(x, y);
    EXPECT_EQ(x, 0.6f) << "a value that is not a number is ignored";
    EXPECT_EQ(y, 0.4f);
}
