// What the benchmarks share: a console reporter that keeps ns per audio frame of every
// repetition (the machine may be busy, so medians and fastest repetitions of interleaved runs
// are what hold up), and a main that repeats and interleaves unless told otherwise.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

class CFrameReporter : public benchmark::ConsoleReporter {
public:
    // framesOf gives the audio frames one iteration of a run processes (0 or less: not kept).
    explicit CFrameReporter(std::function<int(const Run&)> framesOf)
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular), m_FramesOf(std::move(framesOf))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const int nFrames = m_FramesOf(run);
            if (run.run_type != Run::RT_Iteration || run.iterations == 0 || nFrames <= 0)
                continue;
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            m_nsPerFrame[key(run)].push_back(seconds * 1e9 / nFrames);
        }
    }

    // Runs are named by their function, then "/" and their arguments when they have any.
    static std::string key(const Run& run)
    {
        return run.run_name.args.empty() ? run.run_name.function_name
                                         : run.run_name.function_name + "/" + run.run_name.args;
    }

    double median(const std::string& name) const
    {
        std::vector<double> v = repetitions(name);
        if (v.empty())
            return 0.0;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
    }

    double fastest(const std::string& name) const
    {
        const std::vector<double> v = repetitions(name);
        return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
    }

private:
    std::vector<double> repetitions(const std::string& name) const
    {
        const auto it = m_nsPerFrame.find(name);
        return it == m_nsPerFrame.end() ? std::vector<double>() : it->second;
    }

    std::function<int(const Run&)> m_FramesOf;
    std::map<std::string, std::vector<double>> m_nsPerFrame;
};

// Runs the registered benchmarks with nRepetitions interleaved repetitions each, unless the
// command line says otherwise. False when the command line has arguments nobody knows.
inline bool runInterleavedBenchmarks(int argc, char** argv, int nRepetitions, CFrameReporter& reporter)
{
    std::vector<char*> args(argv, argv + argc);
    bool bRepetitionsGiven = false, bInterleavingGiven = false;
    for (int i = 1; i < argc; ++i) {
        bRepetitionsGiven |= std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
        bInterleavingGiven |= std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0;
    }
    std::string repetitions = "--benchmark_repetitions=" + std::to_string(nRepetitions);
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    if (!bRepetitionsGiven)
        args.push_back(&repetitions[0]);
    if (!bInterleavingGiven)
        args.push_back(&interleaving[0]);
    int nArgs = static_cast<int>(args.size());
    args.push_back(nullptr);

    benchmark::Initialize(&nArgs, args.data());
    if (benchmark::ReportUnrecognizedArguments(nArgs, args.data()))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}
