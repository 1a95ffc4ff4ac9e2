/*
 * Builds the built-in test signals as stereo buffers whose right channel is a copy of the left.
 * Lengths are seconds times rate, rounded to whole frames. The impulse train places a full-scale
 * sample every half second; the plucked tone mixes two Karplus-Strong notes, 220 Hz from the start
 * and 330 Hz from one second in, from a fixed seed so every run is identical.
 */
#include "signals.h"

#include <cmath>
#include <cstdint>

namespace {

size_t frameCount(int nSampleRate, double dSeconds)
{
    return static_cast<size_t>(std::llround(dSeconds * nSampleRate));
}

// Karplus-Strong string: a noise burst circulating through a damped averaging loop.
void addPluck(std::vector<float>& out, size_t start, int nSampleRate, double dFrequency, float fLevel)
{
    // The loop length is the rate over the frequency, rounded: 48000 Hz at 220 Hz gives 218
    // samples; loops shorter than 2 or a start past the end add nothing.
    const size_t period = static_cast<size_t>(std::lround(nSampleRate / dFrequency));
    if (period < 2 || start >= out.size())
        return;
    std::vector<float> loop(period);
    uint32_t seed = 0x2545F491u;
    for (float& s : loop) {
        seed = seed * 1664525u + 1013904223u; // fixed seed: the same signal on every run
        // The top 24 bits of the seed, scaled into the range -1 up to but not including 1.
        s = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    }
    // Each pluck lasts at most 1.5 s and is cut at the end of the buffer.
    const size_t length = std::min(out.size() - start, static_cast<size_t>(1.5 * nSampleRate));
    size_t index = 0;
    for (size_t n = 0; n < length; ++n) {
        const size_t next = (index + 1) % period;
        const float sample = loop[index];
        // Each sample is replaced by the damped average of itself and its neighbour, which dulls
        // and decays the tone on every pass.
        loop[index] = 0.996f * 0.5f * (loop[index] + loop[next]);
        out[start + n] += fLevel * sample;
        index = next;
    }
}

} // namespace

StereoBuffer makeImpulseTrain(int nSampleRate, double dSeconds)
{
    StereoBuffer buffer;
    buffer.left.assign(frameCount(nSampleRate, dSeconds), 0.0f);
    // Spacing is half a second, so at 48000 Hz impulses fall at 0, 24000, 48000 and onward; a
    // spacing of 0 places none instead of looping forever.
    const size_t spacing = static_cast<size_t>(nSampleRate / 2);
    for (size_t n = 0; spacing > 0 && n < buffer.left.size(); n += spacing)
        buffer.left[n] = 1.0f;
    buffer.right = buffer.left;
    return buffer;
}

StereoBuffer makePluckedTone(int nSampleRate, double dSeconds)
{
    StereoBuffer buffer;
    buffer.left.assign(frameCount(nSampleRate, dSeconds), 0.0f);
    addPluck(buffer.left, 0, nSampleRate, 220.0, 0.5f);
    // The second note is added over the first, so the two overlap where the first is still
    // sounding.
    addPluck(buffer.left, static_cast<size_t>(nSampleRate), nSampleRate, 330.0, 0.4f);
    buffer.right = buffer.left;
    return buffer;
}
