// The effect outside the plug-in, run frame by frame: the reference for what a plug-in face
// (VST 3 or VST 2.4) must give, and a repeatable noise signal to feed both. Header only; the
// test links the effect (vexo_core) itself.
#pragma once

#include "StDelayFil.h"

namespace TestHost {

struct DirectEffect {
    explicit DirectEffect(int rate)
    {
        fx.m_nSampleRate = rate;
        fx.prepareForPlay();
    }
    void set(unsigned int index, double normalized)
    {
        fx.setNormalizedParameter(index, static_cast<float>(normalized), false);
    }
    void run(const float* inL, const float* inR, float* outL, float* outR, int n)
    {
        for (int i = 0; i < n; ++i) {
            float in[2] = {inL[i], inR[i]};
            float out[2] = {0.0f, 0.0f};
            fx.processAudioFrame(in, out, 2, 2);
            outL[i] = out[0];
            outR[i] = out[1];
        }
    }
    CStDelayFil fx;
};

// n samples of white noise in [-0.5, 0.5), the same for the same seed.
inline void fillNoise(float* p, int n, unsigned int seed)
{
    unsigned int s = seed;
    for (int i = 0; i < n; ++i) {
        s = s * 1664525u + 1013904223u;
        p[i] = static_cast<float>(static_cast<int>(s >> 9) - (1 << 22)) / static_cast<float>(1 << 23);
    }
}

} // namespace TestHost
