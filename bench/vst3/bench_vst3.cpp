// Cost of the VST 3 processor's process() per stereo frame, against the bare effect's frame
// loop on the same settings, at block sizes 32, 256 and 1024. BM_Processor/<block>/1 carries a
// process context, as hosts send one (the effect then gets the transport message once per
// frame); BM_Processor/<block>/0 carries none. Both get empty parameter-change and event lists,
// as hosts send them in blocks without automation or MIDI. The bare loop calls the effect
// through CPlugIn*, as any driver of the framework does. Each benchmark runs in several
// repetitions, interleaved at random, and the overhead per block size is printed at the end
// from the medians (the machine may be busy: medians of interleaved repetitions hold up).
// The fastest repetitions are printed too: on a machine that other work keeps busy they show
// the cost best. Run from a Release build.
#include "VSTProcessor.h"

#include "StDelayFil.h"

#include "../framereporter.h"

#include "eventlist.h"
#include "parameterchanges.h"
#include "processbuffers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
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
    ProcessSetup setup{kRealtime, kSample32, n, 44100.0};
    proc->setupProcessing(setup);
    proc->setActive(true);
    proc->setProcessing(true);
    for (const auto& s : kSettings) {
        proc->m_pVEXOPlugIn->setNormalizedParameter(s.first, s.second, true);
        proc->setParamNormalized(s.first, s.second);
    }

    TestHost::CProcessBuffers buffers({2}, {2}, n);
    for (int32 c = 0; c < 2; ++c) {
        const std::vector<float> signal = makeSignal(n, static_cast<float>(c));
        std::copy(signal.begin(), signal.end(), buffers.input(0, c));
    }
    TestHost::CParameterChanges inputChanges;
    TestHost::CParameterChanges outputChanges;
    TestHost::CEventList events;
    ProcessData& data = buffers.data();
    data.inputParameterChanges = &inputChanges;
    data.outputParameterChanges = &outputChanges;
    data.inputEvents = &events;
    buffers.useContext(state.range(1) != 0);
    ProcessContext& context = buffers.context();
    float* const pOutL = buffers.output(0, 0);
    float* const pOutR = buffers.output(0, 1);
    for (auto _ : state) {
        proc->process(data);
        context.projectTimeSamples += n;
        benchmark::DoNotOptimize(pOutL);
        benchmark::DoNotOptimize(pOutR);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    proc->setProcessing(false);
    proc->setActive(false);
    proc->terminate();
}

const int kBlockSizes[] = {32, 256, 1024};

} // namespace

BENCHMARK(BM_BareEffect)->Arg(32)->Arg(256)->Arg(1024)->MinTime(0.1);
BENCHMARK(BM_Processor)
    ->Args({32, 1})
    ->Args({256, 1})
    ->Args({1024, 1})
    ->Args({32, 0})
    ->Args({256, 0})
    ->Args({1024, 0})
    ->MinTime(0.1);

int main(int argc, char** argv)
{
    // Nine interleaved repetitions of each unless told otherwise. The block size is the first
    // argument of every benchmark here.
    CFrameReporter reporter(
        [](const benchmark::BenchmarkReporter::Run& run) { return std::atoi(run.run_name.args.c_str()); });
    if (!runInterleavedBenchmarks(argc, argv, 9, reporter))
        return 1;

    using Statistic = double (CFrameReporter::*)(const std::string&) const;
    const std::pair<const char*, Statistic> statistics[] = {{"medians", &CFrameReporter::median},
                                                            {"fastest repetitions", &CFrameReporter::fastest}};
    for (const auto& statistic : statistics) {
        std::printf("\nns per stereo frame (%s) and the processor's overhead:\n", statistic.first);
        std::printf("  block   bare    with context         without context\n");
        for (int nBlock : kBlockSizes) {
            const std::string size = std::to_string(nBlock);
            const double bare = (reporter.*statistic.second)("BM_BareEffect/" + size);
            const double with = (reporter.*statistic.second)("BM_Processor/" + size + "/1");
            const double without = (reporter.*statistic.second)("BM_Processor/" + size + "/0");
            if (bare <= 0.0 || with <= 0.0 || without <= 0.0)
                continue;
            std::printf("  %5d  %6.2f  %6.2f  %+6.1f %%      %6.2f  %+6.1f %%\n", nBlock, bare, with,
                        100.0 * (with / bare - 1.0), without, 100.0 * (without / bare - 1.0));
        }
    }
    return 0;
}
