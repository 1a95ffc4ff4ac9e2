// The render driver end to end: every named preset makes a stereo delay whose first echo of an
// impulse arrives where the preset's settings put it.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Wav {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved
};

Wav readWav(const std::string& path)
{
    Wav wav;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return wav;
    wav.rate = info.samplerate;
    wav.channels = info.channels;
    wav.samples.resize(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, wav.samples.data(), info.frames);
    sf_close(file);
    return wav;
}

int run(const std::string& args)
{
    const std::string command = std::string(TARNWICK_RENDER) + " " + args + " > /dev/null 2>&1";
    return std::system(command.c_str());
}

std::string tempWav(const std::string& name)
{
    // The process ID keeps test programs of other builds that run at the same time apart.
    return ::testing::TempDir() + "tarnwick-render-" + std::to_string(getpid()) + "-" + name + ".wav";
}

// First sample after the impulse at 0 that is not exactly zero: the delay line is silent until
// the impulse comes back out of it.
long firstEcho(const Wav& wav, int channel)
{
    const size_t frames = wav.samples.size() / static_cast<size_t>(wav.channels);
    for (size_t n = 1; n < frames; ++n)
        if (wav.samples[n * static_cast<size_t>(wav.channels) + static_cast<size_t>(channel)] != 0.0f)
            return static_cast<long>(n);
    return -1;
}

} // namespace

TEST(RenderDriver, EveryNamedPresetEchoesAnImpulseAtItsDelay)
{
    // The factory presets' Delay, Delay Ratio, Offset and Delay State (0 Comb: ms / 100).
    struct Preset {
        const char* name;
        double delay_ms, ratio, offset_ms;
        bool comb;
    };
    const Preset presets[] = {
        {"Heavy", 139.999985, 15.44, 0.0, true},
        {"Hollow Ring", 1140, 14.775, 0.0, true},
        {"Banking", 740, 6.224999, 0.41, true},
        {"Beats as Bass", 2000, 2.33, 0.105, true},
        {"Crude Verb", 1550, 14.68, 0.0, false},
        {"Some Space", 750, 19.240002, 0.0, false},
        {"Padding for Pads", 1300.000122, 12.305001, 1.0, false},
        {"Good on Atmos", 850.000061, 2.330002, 1.0, false},
        {"Pipes", 850.000061, 20, 0.15, false},
        {"Automate Me", 830.000122, 20, 0.07, true},
    };
    const int rate = 48000;
    for (const Preset& p : presets) {
        SCOPED_TRACE(p.name);
        const std::string out = tempWav("preset");
        ASSERT_EQ(
            run("--signal impulses --seconds 0.6 --rate 48000 --preset \"" + std::string(p.name) + "\" --out " + out),
            0);
        const Wav wav = readWav(out);
        ASSERT_EQ(wav.rate, rate);
        ASSERT_EQ(wav.channels, 2);
        ASSERT_EQ(wav.samples.size(), static_cast<size_t>(0.6 * rate) * 2);

        const double left_ms = (p.comb ? p.delay_ms / 100.0 : p.delay_ms) / p.ratio;
        const double right_ms = left_ms + p.offset_ms;
        const long leftEcho = firstEcho(wav, 0), rightEcho = firstEcho(wav, 1);
        EXPECT_NEAR(leftEcho, std::floor(left_ms * rate / 1000.0), 1.0);
        EXPECT_NEAR(rightEcho, std::floor(right_ms * rate / 1000.0), 1.0);
        std::remove(out.c_str());
    }
}

TEST(RenderDriver, ControlsByNameAndSwitchEntries)
{
    const std::string out = tempWav("controls");
    ASSERT_EQ(
        run("--signal impulses --seconds 0.3 --rate 44100 \"Delay State=Delay\" Delay=100 Wet/Dry=100 --out " + out),
        0);
    const Wav wav = readWav(out);
    ASSERT_EQ(wav.channels, 2);
    // Delay glides from 0 to 100 ms as automation does, so the echo comes before 100 ms but
    // well after the start: a glide, not a jump.
    const long echo = firstEcho(wav, 0);
    EXPECT_GT(echo, 441);
    EXPECT_LT(echo, 4410);
    std::remove(out.c_str());
}

TEST(RenderDriver, RefusesWhatItCannotDo)
{
    EXPECT_NE(run("--preset 11 --out " + tempWav("bad")), 0); // an empty slot
    EXPECT_NE(run("--preset \"No Such\" --out " + tempWav("bad")), 0);
    EXPECT_NE(run("Delay=2001 --out " + tempWav("bad")), 0); // outside the range
    EXPECT_NE(run("Nothing=1 --out " + tempWav("bad")), 0);
    EXPECT_NE(run("--in /nonexistent.wav --out " + tempWav("bad")), 0);
    EXPECT_NE(run("--rate 0"), 0);
    EXPECT_EQ(run("--help"), 0);
}
