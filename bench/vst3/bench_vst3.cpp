// Cost of the VST 3 processor's process() per stereo frame, against the bare effect's frame loop
// on the same settings, at block sizes 32, 256 and 1024. BM_Processor/<block>/1 carries a process
// context, as hosts send one (the effect then gets the transport message once per frame);
// BM_Processor/256/0 carries none. The bare loop calls the effect through CPlugIn*, as any driver
// of the framework does. Compare items_per_second of rows of one block size. Run from a Release
// build.
#include "VSTProcessor.h"

#include "StDelayFil.h"

#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::Vava2VOR3;

namespace {

// Delay 300 ms, feedback 50 %, cutoff 5 kHz, Delay state, wet 50 %.
const std::pair<unsigned int, float> kSettings[] = {{0, 0.15f}, {1, 0.5f}, {2, 0.308f}, {6, 0.5f}, {8, 1.0f}};

std::vector<float> makeSignal(int n, float phase)
{
    std::vector<float> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        s[static_cast<size_t>(i)] = 0.5f * std::sin(0.031f * static_cast<float>(i) + phase);
    return s;
}

void BM_BareEffect(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CStDelayFil fx;
    fx.m_nSampleRate = 44100;
    fx.prepareForPlay();
    for (const auto& s : kSettings)
        fx.setNormalizedParameter(s.first, s.second, true);
    std::vector<float> inL = makeSignal(n, 0.0f);
    std::vector<float> inR = makeSignal(n, 1.0f);
    std::vector<float> outL(static_cast<size_t>(n));
    std::vector<float> outR(static_cast<size_t>(n));
    // Through the framework's base class, as any host-side driver of an effect calls it.
    CPlugIn* pEffect = &fx;
    benchmark::DoNotOptimize(pEffect);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            float in[2] = {inL[static_cast<size_t>(i)], inR[static_cast<size_t>(i)]};
            float out[2];
            pEffect->processAudioFrame(in, out, 2, 2);
            outL[static_cast<size_t>(i)] = out[0];
            outR[static_cast<size_t>(i)] = out[1];
        }
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_Processor(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    IPtr<Processor> proc(new Processor(), false);
    proc->initialize(nullptr);
    ProcessSetup setup {kRealtime, kSample32, n, 44100.0};
    proc->setupProcessing(setup);
    proc->setActive(true);
    proc->setProcessing(true);
    for (const auto& s : kSettings) {
        proc->m_pVEXOPlugIn->setNormalizedParameter(s.first, s.second, true);
        proc->setParamNormalized(s.first, s.second);
    }

    std::vector<float> inL = makeSignal(n, 0.0f);
    std::vector<float> inR = makeSignal(n, 1.0f);
    std::vector<float> outL(static_cast<size_t>(n));
    std::vector<float> outR(static_cast<size_t>(n));
    float* ins[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    AudioBusBuffers inBus;
    inBus.numChannels = 2;
    inBus.channelBuffers32 = ins;
    AudioBusBuffers outBus;
    outBus.numChannels = 2;
    outBus.channelBuffers32 = outs;
    ProcessContext context {};
    context.sampleRate = 44100.0;
    context.tempo = 120.0;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;
    ProcessData data;
    data.numSamples = n;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.processContext = state.range(1) ? &context : nullptr;
    for (auto _ : state) {
        proc->process(data);
        context.projectTimeSamples += n;
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    proc->setProcessing(false);
    proc->setActive(false);
    proc->terminate();
}

} // namespace

BENCHMARK(BM_BareEffect)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_Processor)->Args({32, 1})->Args({256, 1})->Args({1024, 1})->Args({256, 0});
BENCHMARK_MAIN();
