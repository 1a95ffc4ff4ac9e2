// ns per stereo frame of Tarnwick at 48 kHz on "Crude Verb":
//   (a) at rest, (b) while all eight continuous controls glide (a new target every 4800
//   frames), (c) a minimal hand-written loop of the same DSP (two low-pass sections, two
//   fractional delay lines).
// Prints a/c (target <= 1.5) and b/a (target <= 3) after the runs.
#include "StDelayFil.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSampleRate = 48000;
constexpr int kBlock = 4800; // frames per iteration; also the glide's retarget interval
constexpr int kPreset = 5;   // "Crude Verb"

struct Signal {
    std::vector<float> left, right;
    Signal()
        : left(kBlock), right(kBlock)
    {
        uint32_t s = 1;
        for (int i = 0; i < kBlock; ++i) {
            s = s * 1664525u + 1013904223u;
            left[i] = static_cast<float>(static_cast<int32_t>(s)) / 4294967296.0f;
            s = s * 1664525u + 1013904223u;
            right[i] = static_cast<float>(static_cast<int32_t>(s)) / 4294967296.0f;
        }
    }
};

const Signal& signal()
{
    static const Signal s;
    return s;
}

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
    for (int i = 0; i < 4; ++i)
        runBlock(fx);
    for (auto _ : state)
        benchmark::DoNotOptimize(runBlock(fx));
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void BM_TarnwickGliding(benchmark::State& state)
{
    CStDelayFil fx;
    fx.m_nSampleRate = kSampleRate;
    fx.prepareForPlay();
    applyPreset(fx, kPreset);
    // Targets alternate between two sets of settings, so every control is always moving.
    const float targets[2][8] = {{0.9f, 0.6f, 0.8f, 0.5f, 0.2f, 0.7f, 0.6f, 0.9f},
                                 {0.3f, 0.9f, 0.1f, 0.05f, 0.9f, 0.1f, 0.2f, 0.4f}};
    int nSet = 0;
    for (auto _ : state) {
        for (unsigned int c = 0; c < 8; ++c)
            fx.setNormalizedParameter(c, targets[nSet][c]);
        nSet ^= 1;
        benchmark::DoNotOptimize(runBlock(fx));
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

// The same arithmetic as the effect's engines, written as one plain loop.
struct BaselineChannel {
    float a0, a1, a2, b1, b2;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    std::vector<float> line;
    int read = 0, write = 0;
    float delay, frac, gain, wet;

    BaselineChannel(const CFilteredDelay& e)
        : a0(e.m_LowPass.m_f_a0), a1(e.m_LowPass.m_f_a1), a2(e.m_LowPass.m_f_a2), b1(e.m_LowPass.m_f_b1),
          b2(e.m_LowPass.m_f_b2), line(static_cast<size_t>(e.m_nLineLength), 0.0f), delay(e.m_fDelaySamples),
          frac(e.m_fDelaySamples - std::trunc(e.m_fDelaySamples)), gain(e.m_fFeedbackGain), wet(e.m_fWetGain)
    {
        read = static_cast<int>(line.size()) - static_cast<int>(delay);
    }

    inline float process(float x)
    {
        float y = a0 * x + a1 * x1 + a2 * x2 - b1 * y1 - b2 * y2;
        if (y > 0.0f && static_cast<double>(y) < 1.175494351e-38)
            y = 0.0f;
        if (y < 0.0f && static_cast<double>(y) > -1.175494351e-38)
            y = 0.0f;
        y2 = y1;
        y1 = y;
        x2 = x1;
        x1 = x;
        const int n = static_cast<int>(line.size());
        const float v = line[read];
        const float u = line[read == 0 ? n - 1 : read - 1];
        const float o = frac * u + (1.0f - frac) * v;
        line[write] = y + gain * o;
        const float out = static_cast<float>(static_cast<double>(wet * o) + (1.0 - static_cast<double>(wet)) * x);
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

BENCHMARK(BM_TarnwickAtRest)->Unit(benchmark::kMicrosecond)->MinTime(0.2);
BENCHMARK(BM_TarnwickGliding)->Unit(benchmark::kMicrosecond)->MinTime(0.2);
BENCHMARK(BM_BaselineLoop)->Unit(benchmark::kMicrosecond)->MinTime(0.2);

// Keeps ns per frame of every repetition of each benchmark and prints the medians and their
// ratios at the end (the machine may be busy: medians of interleaved repetitions hold up).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            nsPerFrame[run.run_name.function_name].push_back(seconds * 1e9 / kBlock);
        }
    }
    double median(const char* name) const
    {
        const auto it = nsPerFrame.find(name);
        if (it == nsPerFrame.end() || it->second.empty())
            return 0.0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
    }
    std::map<std::string, std::vector<double>> nsPerFrame;
};

} // namespace

int main(int argc, char** argv)
{
    // Unless told otherwise: seven repetitions of each, interleaved at random.
    std::vector<char*> args(argv, argv + argc);
    bool bRepetitionsGiven = false, bInterleavingGiven = false;
    for (int i = 1; i < argc; ++i) {
        bRepetitionsGiven |= std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
        bInterleavingGiven |= std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0;
    }
    char repetitions[] = "--benchmark_repetitions=7";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    if (!bRepetitionsGiven)
        args.push_back(repetitions);
    if (!bInterleavingGiven)
        args.push_back(interleaving);
    int nArgs = static_cast<int>(args.size());
    args.push_back(nullptr);

    benchmark::Initialize(&nArgs, args.data());
    if (benchmark::ReportUnrecognizedArguments(nArgs, args.data()))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double a = reporter.median("BM_TarnwickAtRest");
    const double b = reporter.median("BM_TarnwickGliding");
    const double c = reporter.median("BM_BaselineLoop");
    std::printf("\nns per stereo frame at %d Hz, preset \"Crude Verb\" (medians of the repetitions):\n", kSampleRate);
    std::printf("  (a) Tarnwick at rest              %6.2f ns\n", a);
    std::printf("  (b) Tarnwick, 8 controls glide    %6.2f ns\n", b);
    std::printf("  (c) hand-written baseline         %6.2f ns\n", c);
    if (a > 0 && c > 0)
        std::printf("  a/c = %.2f (target <= 1.5)\n", a / c);
    if (a > 0 && b > 0)
        std::printf("  b/a = %.2f (target <= 3)\n", b / a);
    return 0;
}
