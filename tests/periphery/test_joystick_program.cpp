// Joystick program: the four play modes, move timing, exact arrival on each step, and programs
// that would otherwise divide by zero or leave the program.

#include "JoystickProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {
// A program whose step s has A = s and the other five values derived from it, so that every value
// shows which step it belongs to; times in ms per step.
std::vector<float> program(const std::vector<float>& times_ms)
{
    std::vector<float> p(112, 0.0f);
    for (size_t s = 0; s < 16; ++s) {
        const float a = static_cast<float>(s);
        p[s] = a;
        p[16 + s] = -a;
        p[32 + s] = 2.0f * a;
        p[48 + s] = a + 0.5f;
        p[80 + s] = 10.0f * a;
        p[96 + s] = -10.0f * a;
        if (s < times_ms.size())
            p[64 + s] = times_ms[s];
    }
    return p;
}

// Runs n samples and gives A after the last one.
float run(CJoystickProgram& j, int n)
{
    for (int i = 0; i < n; ++i)
        j.incTimer();
    return j.m_fCurrentMix[0];
}

void expectAtStep(const CJoystickProgram& j, float step)
{
    const float expected[6] = {step, -step, 2.0f * step, step + 0.5f, 10.0f * step, -10.0f * step};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(j.m_fCurrentMix[k], expected[k]) << "value " << k << " at step " << step;
}
} // namespace

TEST(JoystickProgram, ProgramWithoutTimedStepsDoesNotStart)
{
    std::vector<float> p = program({500.0f}); // only step 0 has a time
    CJoystickProgram j(p.data(), 1);
    j.setSampleRate(1000);
    j.startProgram();
    EXPECT_FALSE(j.m_bRunning);
    EXPECT_EQ(j.m_nStep, 0);
    EXPECT_EQ(j.m_fSegmentTime_ms, 0.0f);
    const float initial[6] = {0.25f, 0.25f, 0.25f, 0.25f, 0.0f, 0.0f};
    run(j, 10);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(j.m_fCurrentMix[k], initial[k]);

    CJoystickProgram none(nullptr, 1);
    none.startProgram();
    none.incTimer();
    EXPECT_FALSE(none.m_bRunning);
}

TEST(JoystickProgram, LoopModeMovesStepByStepAndArrivesExactly)
{
    // Steps 0, 1, 2: moves of 100, 100 and (back to step 0) 200 samples at 1000 Hz.
    std::vector<float> p = program({100.0f, 100.0f, 200.0f});
    CJoystickProgram j(p.data(), 1);
    j.setSampleRate(1000);
    j.startProgram();
    EXPECT_EQ(j.m_nLastStep, 2);
    EXPECT_EQ(j.m_nSegmentLength, 100);

    EXPECT_FLOAT_EQ(run(j, 50), 0.5f);
    run(j, 50);
    expectAtStep(j, 1.0f); // the move's target at its length
    run(j, 1);
    expectAtStep(j, 1.0f); // and on the sample that ends the move, not 1.01
    EXPECT_EQ(j.m_nStep, 2);
    EXPECT_FLOAT_EQ(run(j, 50), 1.5f);
    run(j, 51);
    expectAtStep(j, 2.0f);
    // Back to step 0, taking step 2's time.
    EXPECT_EQ(j.m_nStep, 0);
    EXPECT_EQ(j.m_nSegmentLength, 200);
    EXPECT_FLOAT_EQ(run(j, 100), 1.0f);
    run(j, 101);
    expectAtStep(j, 0.0f);
    EXPECT_EQ(j.m_nStep, 1);
    EXPECT_FLOAT_EQ(run(j, 25), 0.25f);
    EXPECT_TRUE(j.m_bRunning);
}

TEST(JoystickProgram, OnceModeStopsOnTheLastStep)
{
    for (unsigned mode : {0u, 4u, 7u, 0xFFFFFFFFu}) // modes above 3 play once
    {
        std::vector<float> p = program({100.0f, 100.0f, 100.0f});
        CJoystickProgram j(p.data(), mode);
        j.setSampleRate(1000);
        j.startProgram();
        run(j, 202);
        expectAtStep(j, 2.0f);
        EXPECT_FALSE(j.m_bRunning) << mode;
        EXPECT_EQ(j.m_nStep, 0) << mode;
        EXPECT_TRUE(j.m_bForward);
        run(j, 1000);
        expectAtStep(j, 2.0f);
    }
}

TEST(JoystickProgram, HoldModePausesBeforeTheLastStep)
{
    std::vector<float> p = program({100.0f, 100.0f, 100.0f, 100.0f}); // last step 3
    CJoystickProgram j(p.data(), 2);
    j.setSampleRate(1000);
    j.startProgram();
    run(j, 202);
    EXPECT_FALSE(j.m_bRunning);
    expectAtStep(j, 2.0f);
    run(j, 500);
    expectAtStep(j, 2.0f);

    // A single move plays and stops on its target.
    std::vector<float> one = program({0.0f, 50.0f});
    CJoystickProgram single(one.data(), 2);
    single.setSampleRate(1000);
    single.startProgram();
    run(single, 1);
    expectAtStep(single, 1.0f); // step 0's time of 0: the move jumps
    run(single, 10);
    EXPECT_FALSE(single.m_bRunning);
    expectAtStep(single, 1.0f);
}

TEST(JoystickProgram, BackAndForthTurnsAtBothEnds)
{
    // 0 -> 1 (step 0's time), 1 -> 2 (step 1's), 2 -> 1 (step 1's), 1 -> 0 (step 0's), 0 -> 1 ...
    std::vector<float> p = program({100.0f, 200.0f, 300.0f});
    CJoystickProgram j(p.data(), 3);
    j.setSampleRate(1000);
    j.startProgram();
    const struct {
        int samples;
        float a;
        int nextStep;
        int nextLength;
    } legs[] = {
        {101, 1.0f, 2, 200}, {201, 2.0f, 1, 200}, {201, 1.0f, 0, 100}, {101, 0.0f, 1, 100}, {101, 1.0f, 2, 200}};
    for (const auto& leg : legs) {
        run(j, leg.samples);
        expectAtStep(j, leg.a);
        EXPECT_EQ(j.m_nStep, leg.nextStep);
        EXPECT_EQ(j.m_nSegmentLength, leg.nextLength);
    }
    EXPECT_FLOAT_EQ(run(j, 100), 1.5f);

    // Changing the mode on the way back sets the direction forward.
    run(j, 101 + 201);
    EXPECT_FALSE(j.m_bForward);
    j.setJSMode(1);
    EXPECT_TRUE(j.m_bForward);
}

TEST(JoystickProgram, RestartAfterPauseContinuesTheSampleCounter)
{
    std::vector<float> p = program({100.0f, 100.0f});
    CJoystickProgram j(p.data(), 1);
    j.setSampleRate(1000);
    j.startProgram();
    run(j, 151); // halfway through the second move
    j.pauseProgram();
    run(j, 10);
    EXPECT_FLOAT_EQ(j.m_fCurrentMix[0], 0.5f);

    // The first move again, from the sample the counter had reached.
    j.startProgram();
    EXPECT_EQ(j.m_nStep, 1);
    EXPECT_EQ(j.m_uSegmentSample, 50u);
    EXPECT_FLOAT_EQ(run(j, 1), 0.51f);
    run(j, 49);
    expectAtStep(j, 1.0f);
    run(j, 1);
    expectAtStep(j, 1.0f); // the move still ends on its target
    EXPECT_EQ(j.m_nStep, 0);

    // After reset the first move starts at its beginning.
    j.reset();
    j.startProgram();
    EXPECT_FLOAT_EQ(run(j, 1), 0.01f);
}

TEST(JoystickProgram, DamagedStepTimesStayInRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float step0Time;
        int length;
    } cases[] = {{0.01f, 0}, {-100.0f, 0}, {nan, 0}, {-inf, 0}, {inf, INT32_MAX}, {3e38f, INT32_MAX}};
    for (const auto& c : cases) {
        std::vector<float> p = program({c.step0Time, 100.0f});
        CJoystickProgram j(p.data(), 1);
        j.setSampleRate(48000);
        j.startProgram();
        EXPECT_EQ(j.m_nSegmentLength, c.length) << c.step0Time;
        run(j, 1);
        for (int k = 0; k < 6; ++k)
            ASSERT_TRUE(std::isfinite(j.m_fCurrentMix[k])) << c.step0Time;
        if (c.length == 0)
            expectAtStep(j, 1.0f);
    }
}
