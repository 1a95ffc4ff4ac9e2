// A small, independent model of one filtered-delay channel, written straight from the
// arithmetic the engine is built on: the low-pass design, the direct-form section and a
// fractional read from the history of everything written into the line.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

struct RefCoefficients {
    float a0, a1, a2, b1, b2;
};

// Resonant low-pass: named intermediates rounded to float, expressions evaluated in double,
// sine and cosine in float.
inline RefCoefficients refLowPass(float fc, float Q, int nSampleRate)
{
    const float fs = static_cast<float>(nSampleRate);
    const float theta = static_cast<float>(6.283185307179586 * fc / fs);
    const float d = static_cast<float>(1.0 / Q);
    const float s = std::sin(theta);
    const float n = static_cast<float>(1.0 - (d / 2.0) * s);
    const float m = static_cast<float>(1.0 + (d / 2.0) * s);
    const float q = n / m;
    const float beta = static_cast<float>(0.5 * q);
    const float gamma = static_cast<float>((0.5 + beta) * std::cos(theta));
    const float a0 = static_cast<float>((0.5 + beta - gamma) / 2.0);
    return {a0, static_cast<float>(2.0 * a0), a0, static_cast<float>(-2.0 * gamma), static_cast<float>(2.0 * beta)};
}

struct RefChannel {
    int nSampleRate = 44100;
    float fc = 16000.0f, Q = 0.5f, delay_ms = 0.0f, feedback_pct = 0.0f, wet_pct = 50.0f;

    RefCoefficients k{};
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    float D = 0, g = 0, wet = 0;
    std::vector<float> history; // every sample written into the line, oldest first

    void cook()
    {
        k = refLowPass(fc, Q, nSampleRate);
        g = static_cast<float>(feedback_pct / 100.0);
        wet = static_cast<float>(wet_pct / 100.0);
        D = static_cast<float>(static_cast<double>(delay_ms) *
                               (static_cast<double>(static_cast<float>(nSampleRate)) / 1000.0));
    }

    float written(int64_t i) const { return i >= 0 && i < static_cast<int64_t>(history.size()) ? history[i] : 0.0f; }

    float process(float x)
    {
        float y = k.a0 * x;
        y = y + k.a1 * x1;
        y = y + k.a2 * x2;
        y = y - k.b1 * y1;
        y = y - k.b2 * y2;
        if (y > 0.0f && static_cast<double>(y) < 1.175494351e-38)
            y = 0.0f;
        if (y < 0.0f && static_cast<double>(y) > -1.175494351e-38)
            y = 0.0f;
        y2 = y1;
        y1 = y;
        x2 = x1;
        x1 = x;

        const int64_t now = static_cast<int64_t>(history.size());
        const int64_t whole = static_cast<int64_t>(D);
        const float v = whole == 0 ? x : written(now - whole);
        const float u = written(now - whole - 1);
        const float f = D - std::trunc(D);
        const float interp = f * u + (1.0f - f) * v;
        const float o = D == 0.0f ? y : interp;
        history.push_back(y + g * o);
        const float wetPart = wet * o;
        return static_cast<float>(wetPart + (1.0 - static_cast<double>(wet)) * x);
    }
};

// Deterministic noise in -1..1.
struct Noise {
    uint32_t state = 12345;
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<int32_t>(state)) / 2147483648.0f;
    }
};
