// Built-in test signals, stereo, deterministic.
#pragma once

#include <string>
#include <vector>

struct StereoBuffer {
    std::vector<float> left;
    std::vector<float> right;
    size_t frames() const { return left.size(); }
};

// An impulse train: one full-scale impulse every 500 ms, on both channels.
StereoBuffer makeImpulseTrain(int nSampleRate, double dSeconds);

// A short plucked string (about 220 Hz, decaying), struck at the start and again after one
// second a fifth higher, then silence so the echoes can be heard.
StereoBuffer makePluckedTone(int nSampleRate, double dSeconds);
