// ns per stereo frame of Tarnwick at 48 kHz on "Crude Verb":
//   (a) at rest, (b) while all eight continuous controls glide (a new target every 4800
//   frames), (c) a minimal hand-written loop of the same DSP (two low-pass sections, two
//   fractional delay lines), (d) that loop doing by hand the same per-frame work as (b),
//   (e) silent input after the echoes of a signal have rung out (a minute of silence).
#include "StDelayFil.h"

#include "../framereporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSampleRate = 48000;
constexpr int kBlock = 4800; // frames per iteration; also the glide's retarget interval
constexpr int kPreset = 5;   // "Crude Verb"

struct Signal {
    std::vector<float> left, right;
    Signal() : left(kBlock), right(kBlock)
    {
        // A linear congruential step modulo 2^32; left and right take alternate draws, so the
        // channels differ but the noise is the same on every run. Casting to int32 and dividing by
        // 2^32 gives [-0.5, 0.5): the first draw, 1015568748, becomes about 0.236.
        uint32_t s = 1;
        for (int i = 0; i < kBlock; ++i) {
            s = s * 1664525u + 1013904223u;
            left[i] = static_cast<float>(static_cast<int32_t>(s)) / 4294967296.0f;
            s = s * 1664525u + 1013904223u;
            right[i] = static_cast<float>(static_cast<int32_t>(s)) / 4294967296.0f;
        }
    }
};

// Normalised targets of the glides: two sets of settings in turn, so every control is always
// moving (a new target every block of 4800 frames, 100 ms smoothing).
const float kGlideTargets[2][8] = {{0.9f, 0.6f, 0.8f, 0.5f, 0.2f, 0.7f, 0.6f, 0.9f},
                                   {0.3f, 0.9f, 0.1f, 0.05f, 0.9f, 0.1f, 0.2f, 0.4f}};

// Built once on first use and shared by every benchmark, so all of them feed the effect identical
// input.
const Signal& signal()
{
    static const Signal s;
    return s;
}

// Loads the first ten list indexes from preset slot nSlot. Each control's smoothing flag is
// cleared for the call and then put back as it was.
void applyPreset(CStDelayFil& fx, int nSlot)
{
    for (unsigned int i = 0; i < 10; ++i) {
        CUICtrl* c = fx.getUICtrlByListIndex(i);
        const bool bSmooth = c->bEnableParamSmoothing;
        c->bEnableParamSmoothing = false;
        fx.setParameterValue(i, static_cast<float>(c->dPresetData[nSlot]));
        c->bEnableParamSmoothing = bSmooth;
    }
}

// Runs one block a frame at a time, two channels in and out. The sum of the outputs is returned
// only so the work cannot be optimised away.
float runBlock(CStDelayFil& fx)
{
    const Signal& sig = signal();
    float in[2], out[2];
    float sum = 0.0f;
    for (int i = 0; i < kBlock; ++i) {
        in[0] = sig.left[i];
        in[1] = sig.right[i];
        fx.processAudioFrame(in, out, 2, 2);
        sum += out[0] + out[1];
    }
    return sum;
}

void BM_TarnwickAtRest(benchmark::State& state)
{
    CStDelayFil fx;
    fx.m_nSampleRate = kSampleRate;
    fx.prepareForPlay();
    applyPreset(fx, kPreset);
    // Four blocks, 19200 frames or 0.4 s, fill the delay lines with signal before timing starts.
    for (int i = 0; i < 4; ++i)
        runBlock(fx);
    for (auto _ : state)
        benchmark::DoNotOptimize(runBlock(fx));
    // Items are frames, so the reported rate is frames per second.
    state.SetItemsProcessed(state.iterations() * kBlock);
}

// Half a second of signal, then a minute of silence: the echoes have long died away, and the
// frames that follow cost what frames with signal cost.
void BM_TarnwickRungOut(benchmark::State& state)
{
    // Static, so the minute of silence is run only once, on the first call. Later repetitions
    // continue from whatever state earlier ones left behind.
    static const std::unique_ptr<CStDelayFil> pRungOut = [] {
        auto pFx = std::make_unique<CStDelayFil>();
        pFx->m_nSampleRate = kSampleRate;
        pFx->prepareForPlay();
        applyPreset(*pFx, kPreset);
        // Five blocks are 24000 frames, the half second of signal.
        for (int i = 0; i < 5; ++i)
            runBlock(*pFx);
        float in[2] = {0.0f, 0.0f}, out[2];
        // 60 × 48000 = 2,880,000 silent frames.
        for (int n = 0; n < 60 * kSampleRate; ++n)
            pFx->processAudioFrame(in, out, 2, 2);
        return pFx;
    }();
    for (auto _ : state) {
        float in[2] = {0.0f, 0.0f}, out[2];
        float sum = 0.0f;
        for (int i = 0; i < kBlock; ++i) {
            pRungOut->processAudioFrame(in, out, 2, 2);
            sum += out[0] + out[1];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void BM_TarnwickGliding(benchmark::State& state)
{
    CStDelayFil fx;
    fx.m_nSampleRate = kSampleRate;
    fx.prepareForPlay();
    applyPreset(fx, kPreset);
    int nSet = 0;
    for (auto _ : state) {
        // Only the first eight list indexes glide; applyPreset sets ten. The normalised targets
        // alternate between the two rows, because nSet flips 0, 1, 0 after each block.
        for (unsigned int c = 0; c < 8; ++c)
            fx.setNormalizedParameter(c, kGlideTargets[nSet][c]);
        nSet ^= 1;
        benchmark::DoNotOptimize(runBlock(fx));
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

// The same arithmetic as the effect's engines, written as one plain loop.
struct BaselineChannel {
    // Biquad coefficients copied from the engine's low-pass. x1 and x2 are the last two inputs, y1
    // and y2 the last two outputs.
    float a0, a1, a2, b1, b2;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    std::vector<float> line;
    int read = 0, write = 0;
    float delay, frac, gain, wet;

    // Copies the engine's current coefficients, line length, delay, feedback and wet gain. The
    // delay lines start empty, whatever the engine holds. frac is the fractional part of the
    // delay: 1234.25 samples give frac 0.25.
    BaselineChannel(const CFilteredDelay& e)
        : a0(e.m_LowPass.m_f_a0), a1(e.m_LowPass.m_f_a1), a2(e.m_LowPass.m_f_a2), b1(e.m_LowPass.m_f_b1),
          b2(e.m_LowPass.m_f_b2), line(static_cast<size_t>(e.m_nLineLength), 0.0f), delay(e.m_fDelaySamples),
          frac(e.m_fDelaySamples - std::trunc(e.m_fDelaySamples)), gain(e.m_fFeedbackGain), wet(e.m_fWetGain)
    {
        // Write starts at 0, so read trails it by the whole part of the delay, wrapped. A line of
        // 96000 and a delay of 14400.4 put read at 81600.
        read = static_cast<int>(line.size()) - static_cast<int>(delay);
    }

    inline float process(float x)
    {
        float y = a0 * x + a1 * x1 + a2 * x2 - b1 * y1 - b2 * y2;
        // Outputs below the floor become exactly zero, so the filter's state reaches zero once the
        // input stops.
        if (std::fabs(y) < CFilteredDelay::kSilenceFloor)
            y = 0.0f;
        y2 = y1;
        y1 = y;
        x2 = x1;
        x1 = x;
        const int n = static_cast<int>(line.size());
        const float v = line[read];
        // u is the sample written one step before v; at read 0 it wraps to the last slot.
        // Weighting it by frac gives a delay of int(delay) + frac. With frac 0.25, o = 0.25u +
        // 0.75v.
        const float u = line[read == 0 ? n - 1 : read - 1];
        const float o = frac * u + (1.0f - frac) * v;
        // The filtered input plus the fed-back delayed sample enters the line, flushed by the same
        // floor.
        const float toLine = y + gain * o;
        line[write] = std::fabs(toLine) < CFilteredDelay::kSilenceFloor ? 0.0f : toLine;
        // The dry/wet mix is summed in double and rounded once to float. With wet 0.5, half the
        // delayed and half the dry signal pass.
        const float out = static_cast<float>(static_cast<double>(wet * o) + (1.0 - static_cast<double>(wet)) * x);
        // Both indexes advance together, so their distance stays fixed until something moves read.
        if (++write == n)
            write = 0;
        if (++read == n)
            read = 0;
        return out;
    }
};

void BM_BaselineLoop(benchmark::State& state)
{
    CStDelayFil fx;
    fx.m_nSampleRate = kSampleRate;
    fx.prepareForPlay();
    applyPreset(fx, kPreset);
    // The engines are copied after applyPreset, so the baseline runs the preset's coefficients and
    // delays. fx itself is never processed here.
    BaselineChannel left(fx.m_LeftEngine), right(fx.m_RightEngine);
    const float volume = fx.m_fVolume;
    const Signal& sig = signal();
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < kBlock; ++i) {
            const float l = left.process(sig.left[i]) * volume;
            const float r = right.process(sig.right[i]) * volume;
            sum += l + r;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

// The work the effect does on every frame while its eight continuous controls glide, written by
// hand: eight one-pole smoothers, the mapping onto both channels for this preset ("Delay"
// state), gains, delay in samples and the shared low-pass design with the same arithmetic,
// then the loop above. It shows what gliding costs without any framework around it.
struct BaselineSmoother {
    // a and b are copied from the control's smoother. z is the running value, zLast the previous
    // one.
    float a, b, z, zLast, target;

    inline float step()
    {
        // A settled smoother costs one comparison and returns its target.
        if (z == target && zLast == target)
            return target;
        // One-pole step. With a 0.9, b 0.1, z 0 and target 1, z becomes 0.1, then 0.19.
        z = target * b + z * a;
        // Once z stops changing in float precision, target is returned in its place, though z
        // itself is not set to it.
        if (z == zLast)
            return target;
        zLast = z;
        return z;
    }
};

struct GlidingBaselineChannel : BaselineChannel {
    using BaselineChannel::BaselineChannel;

    // Percentages become fractions (50 gives 0.5) and milliseconds become samples (300 ms × 48 =
    // 14400). The delay is clamped to [0, line length]. !(d >= 0) also turns NaN into 0.
    inline void cook(float fDelay_ms, float fFeedback_pct, float fWet_pct, double dSamplesPerMs)
    {
        gain = static_cast<float>(static_cast<double>(fFeedback_pct) / 100.0);
        wet = static_cast<float>(static_cast<double>(fWet_pct) / 100.0);
        const int n = static_cast<int>(line.size());
        float d = static_cast<float>(static_cast<double>(fDelay_ms) * dSamplesPerMs);
        if (!(d >= 0.0f))
            d = 0.0f;
        else if (d > static_cast<float>(n))
            d = static_cast<float>(n);
        delay = d;
        frac = d - std::trunc(d);
        // read is placed relative to the current write, so changing the delay mid-stream moves
        // read and never write.
        read = write - static_cast<int>(d);
        if (read < 0)
            read += n;
    }

    inline void design(float fc, float Q, float fs)
    {
        // The negated test also catches NaN. The cutoff is capped at 0.45 fs, 21600 Hz at 48 kHz.
        if (!(fc < 0.45f * fs))
            fc = 0.45f * fs;
        // theta = 2π fc / fs; 5 kHz at 48 kHz gives about 0.654.
        const float theta = static_cast<float>(6.283185307179586 * static_cast<double>(fc) / static_cast<double>(fs));
        const float d = static_cast<float>(1.0 / static_cast<double>(Q));
        const double s = sinf(theta);
        const float n = static_cast<float>(1.0 - (static_cast<double>(d) / 2.0) * s);
        const float m = static_cast<float>(1.0 + (static_cast<double>(d) / 2.0) * s);
        const float beta = static_cast<float>(0.5 * static_cast<double>(n / m));
        const float gamma = static_cast<float>((0.5 + static_cast<double>(beta)) * static_cast<double>(cosf(theta)));
        // a1 = 2·a0 and a2 = a0, while the feedback terms come from gamma and beta.
        a0 = static_cast<float>((0.5 + static_cast<double>(beta) - static_cast<double>(gamma)) / 2.0);
        a1 = static_cast<float>(2.0 * static_cast<double>(a0));
        a2 = a0;
        b1 = static_cast<float>(-2.0 * static_cast<double>(gamma));
        b2 = static_cast<float>(2.0 * static_cast<double>(beta));
    }
};

void BM_BaselineLoopGliding(benchmark::State& state)
{
    CStDelayFil fx;
    fx.m_nSampleRate = kSampleRate;
    fx.prepareForPlay();
    applyPreset(fx, kPreset);
    GlidingBaselineChannel left(fx.m_LeftEngine), right(fx.m_RightEngine);
    // Pairs list index c with the member holding that control's value, in the order written here.
    float* const variables[8] = {&fx.m_fDelay_ms, &fx.m_fFeedback_pct, &fx.m_f_fc_Hz,       &fx.m_f_Q,
                                 &fx.m_fRatio,    &fx.m_fOffset,       &fx.m_fWetLevel_pct, &fx.m_fVolume};
    BaselineSmoother smoothers[8];
    for (int c = 0; c < 8; ++c) {
        const CFloatParamSmoother& s = fx.getUICtrlByListIndex(static_cast<unsigned int>(c))->paramSmoother;
        // Each smoother starts settled at the preset value, z = zLast = target, with the
        // coefficients of that control's own smoother.
        smoothers[c] = {s.m_fA, s.m_fB, *variables[c], *variables[c], *variables[c]};
    }
    const float fs = static_cast<float>(kSampleRate);
    const double dSamplesPerMs = static_cast<double>(fs) / 1000.0;
    const Signal& sig = signal();
    int nSet = 0;
    for (auto _ : state) {
        for (int c = 0; c < 8; ++c) {
            const CUICtrl* pCtrl = fx.getUICtrlByListIndex(static_cast<unsigned int>(c));
            // The normalised target is mapped linearly onto the control's range. Low 0, high 2000
            // and 0.9 give 1800.
            smoothers[c].target = (pCtrl->fHighLimit - pCtrl->fLowLimit) * kGlideTargets[nSet][c] + pCtrl->fLowLimit;
        }
        nSet ^= 1;
        float sum = 0.0f;
        for (int i = 0; i < kBlock; ++i) {
            // All eight smoothers step on every frame, in list order.
            const float D = smoothers[0].step(), F = smoothers[1].step(), fc = smoothers[2].step();
            const float Q = smoothers[3].step(), R = smoothers[4].step(), O = smoothers[5].step();
            const float W = smoothers[6].step(), volume = smoothers[7].step();
            // Left delay is D / R milliseconds; right is that plus the offset O.
            const float fLeft_ms = D / R;
            left.cook(fLeft_ms, F, W, dSamplesPerMs);
            right.cook(fLeft_ms + O, F, W, dSamplesPerMs);
            // One design per frame serves both channels, so right takes left's coefficients.
            left.design(fc, Q, fs);
            right.a0 = left.a0;
            right.a1 = left.a1;
            right.a2 = left.a2;
            right.b1 = left.b1;
            right.b2 = left.b2;
            const float l = left.process(sig.left[i]) * volume;
            const float r = right.process(sig.right[i]) * volume;
            sum += l + r;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

// Each repetition runs for at least 0.2 s; the console shows microseconds per iteration, that is,
// per block.
BENCHMARK(BM_TarnwickAtRest)->Unit(benchmark::kMicrosecond)->MinTime(0.2);
BENCHMARK(BM_TarnwickGliding)->Unit(benchmark::kMicrosecond)->MinTime(0.2);
BENCHMARK(BM_TarnwickRungOut)->Unit(benchmark::kMicrosecond)->MinTime(0.2);
BENCHMARK(BM_BaselineLoop)->Unit(benchmark::kMicrosecond)->MinTime(0.2);
BENCHMARK(BM_BaselineLoopGliding)->Unit(benchmark::kMicrosecond)->MinTime(0.2);

} // namespace

int main(int argc, char** argv)
{
    // Seven interleaved repetitions of each unless told otherwise; every run is one block.
    CFrameReporter reporter([](const benchmark::BenchmarkReporter::Run&) { return kBlock; });
    // Returns 1 when the command line has arguments the library does not recognise.
    if (!runInterleavedBenchmarks(argc, argv, 7, reporter))
        return 1;

    // Maps each printed label to its run name. median gives 0 for a name with no kept repetitions,
    // for example one left out by a filter, and 0.00 is printed.
    const struct {
        const char* pLabel;
        const char* pRun;
    } rows[] = {{"(a) Tarnwick at rest", "BM_TarnwickAtRest"},
                {"(b) Tarnwick, 8 controls glide", "BM_TarnwickGliding"},
                {"(c) hand-written baseline", "BM_BaselineLoop"},
                {"(d) hand-written, 8 controls glide", "BM_BaselineLoopGliding"},
                {"(e) Tarnwick, silence after ringing", "BM_TarnwickRungOut"}};
    // Each figure is the median over repetitions of ns per frame: a block's time divided by 4800.
    std::printf("\nns per stereo frame at %d Hz, preset \"Crude Verb\" (medians of the repetitions):\n", kSampleRate);
    for (const auto& row : rows)
        std::printf("  %-36s %6.2f ns\n", row.pLabel, reporter.median(row.pRun));
    return 0;
}
