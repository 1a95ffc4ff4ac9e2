// tarnwick-juce-host as a user and a test see it: its arguments, its errors for every kind of bad
// bundle, and, through the test plug-in (whose output and state are known by hand), what it scans,
// lists, renders and round-trips. Every run has no display.
#include "jucehosttool.h"
#include "wavio.h"

#include "testpluginids.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using JuceHostTool::CRun;
using JuceHostTool::keyValue;
using JuceHostTool::keyValues;
using JuceHostTool::run;

namespace {

// The tool's exit codes as the tests expect them: success, a failed round-trip check, bad
// arguments, a plug-in that cannot be loaded or used, and a file that cannot be read or written.
constexpr int kExitOk = 0;
constexpr int kExitCheckFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitPlugIn = 3;
constexpr int kExitFile = 4;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Joins the arguments with single spaces so SCOPED_TRACE names the failing case.
std::string joined(const std::vector<std::string>& args)
{
    std::string text;
    for (const auto& arg : args)
        text += (text.empty() ? "" : " ") + arg;
    return text;
}

// F_OK checks only that the path exists, not that it can be read.
bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

void writeFile(const std::string& path, const std::string& contents)
{
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the tool reads it.
    std::ofstream(path, std::ios::binary) << contents;
}

// A scratch folder per test, removed afterwards.
class CScratch {
public:
    CScratch()
    {
        // mkdtemp makes a fresh folder, so tests never share files.
        char folder[] = "/tmp/jucehost-test-XXXXXX";
        if (mkdtemp(folder) != nullptr)
            m_sFolder = folder;
    }
    // Runs also when an ASSERT ends a test early, so the folder does not outlive its test.
    ~CScratch() { std::filesystem::remove_all(m_sFolder); }
    std::string path(const std::string& name) const { return m_sFolder + "/" + name; }

private:
    std::string m_sFolder;
};

} // namespace

TEST(JuceHostArguments, BadArgumentsAreRefusedWithTheUsageAndExitCode2)
{
    // Arguments are checked before any bundle is looked at, so the bundle need not exist.
    const std::string b = "/nonexistent/X.vst3";
    // Covers a missing or unknown command and a missing or empty bundle. It also covers options a
    // command does not take, repeated or conflicting options, and parameters without a name or
    // value. Finally it covers numbers that are zero, negative, fractional, infinite, too large,
    // outside 0 to 1 or not numbers at all.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate", b},
        {"scan"},
        {"scan", ""},
        {"scan", b, "--rate", "48000"},
        {"params", b, "extra"},
        {"state", b, "--out", "x.wav"},
        {"render", b},
        {"render", b, "--out"},
        {"render", b, "--out", "a.wav", "--out", "b.wav"},
        {"render", b, "--out", "a.wav", "--in", "in.wav", "--impulse"},
        {"render", b, "--out", "a.wav", "--rate", "0"},
        {"render", b, "--out", "a.wav", "--rate", "44100.5"},
        {"render", b, "--out", "a.wav", "--block", "0"},
        {"render", b, "--out", "a.wav", "--block", "-5"},
        {"render", b, "--out", "a.wav", "--seconds", "-1"},
        {"render", b, "--out", "a.wav", "--seconds", "inf"},
        {"render", b, "--out", "a.wav", "--seconds", "1e9"}, // more than a WAV file holds
        {"render", b, "--out", "a.wav", "--program", "x"},
        {"render", b, "--out", "a.wav", "--param", "Gain"},
        {"render", b, "--out", "a.wav", "--param", "=0.5"},
        {"render", b, "--out", "a.wav", "--param", "Gain=1.5"},
        {"render", b, "--out", "a.wav", "--param", "Gain=-0.1"},
        {"render", b, "--out", "a.wav", "--param", "Gain=nan"},
        {"state", b, "--param", "Gain=0.5x"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(joined(args));
        const CRun r = run(args);
        // Each refusal must exit 2, name the tool in its error, show the usage and print nothing
        // to stdout.
        EXPECT_TRUE(r.exitedWith(kExitUsage)) << r.describe();
        EXPECT_TRUE(contains(r.m_sErr, "tarnwick-juce-host: error: ")) << r.m_sErr;
        EXPECT_TRUE(contains(r.m_sErr, "usage:")) << r.m_sErr;
        EXPECT_EQ(r.m_sOut, "");
    }

    // Asking for help is no error: exit 0 and the usage on stdout.
    const CRun help = run({"--help"});
    EXPECT_TRUE(help.exitedWith(kExitOk)) << help.describe();
    EXPECT_TRUE(contains(help.m_sOut, "usage:"));
}

TEST(JuceHostBundles, EachKindOfBadBundleGetsItsOwnErrorFromEveryCommand)
{
    CScratch scratch;
    // Plain lacks the .vst3 suffix, File.vst3 is a file, Empty.vst3 has the folder layout but no
    // module, and Garbage.vst3's module is text.
    std::filesystem::create_directories(scratch.path("Plain"));
    writeFile(scratch.path("File.vst3"), "not a folder");
    std::filesystem::create_directories(scratch.path("Empty.vst3/Contents/x86_64-linux"));
    std::filesystem::create_directories(scratch.path("Garbage.vst3/Contents/x86_64-linux"));
    writeFile(scratch.path("Garbage.vst3/Contents/x86_64-linux/Garbage.so"), "this is no ELF file");

    struct Case {
        const char* name;
        std::string bundle;
        std::vector<std::string> env;
        const char* message;
    };
    // The cases go from a missing path, through layout and module problems, to failures inside a
    // plug-in that loads, the last two driven by environment switches.
    std::vector<Case> cases = {
        {"missing", scratch.path("Missing.vst3"), {}, "Missing.vst3: no such file or directory"},
        {"plain folder", scratch.path("Plain"), {}, "Plain: not a VST 3 bundle"},
        {"file named .vst3", scratch.path("File.vst3"), {}, "File.vst3: not a VST 3 bundle"},
        {"no module", scratch.path("Empty.vst3"), {}, "the bundle has no Contents/x86_64-linux/Empty.so"},
        {"module is no shared object", scratch.path("Garbage.vst3"), {}, "cannot load the module: "},
        {"module without factory", NOFACTORY_BUNDLE, {}, "NoFactory.so does not export GetPluginFactory"},
    };
    cases.push_back({"module entry fails",
                     TEST_PLUGIN_BUNDLE,
                     {std::string(TestPlugin::kFailInitEnv) + "=1"},
                     "no audio effect found"});
    cases.push_back(
        {"creating the effect throws", TEST_PLUGIN_BUNDLE, {std::string(TestPlugin::kThrowEnv) + "=1"}, "error: "});

    // One output path serves every case, so a render that leaves a file behind is caught by this
    // case's check and by every later one.
    const std::string out = scratch.path("out.wav");
    for (const auto& c : cases) {
        const std::vector<std::vector<std::string>> commands = {
            {"scan", c.bundle},
            {"params", c.bundle},
            {"render", c.bundle, "--out", out, "--impulse"},
            {"state", c.bundle},
        };
        for (const auto& args : commands) {
            SCOPED_TRACE(std::string(c.name) + ": " + args[0]);
            const CRun r = run(args, c.env);
            // All four commands must report the same error with exit 3 and no usage text, since
            // the arguments themselves are valid.
            EXPECT_TRUE(r.exitedWith(kExitPlugIn)) << r.describe();
            EXPECT_TRUE(contains(r.m_sErr, c.message)) << r.m_sErr;
            EXPECT_FALSE(contains(r.m_sErr, "usage:")) << r.m_sErr;
            EXPECT_EQ(r.m_sOut, "");
            EXPECT_FALSE(exists(out)) << "a failed render left its output behind";
        }
    }
}

TEST(JuceHostRender, ReportsFilesItCannotReadOrWriteBeforeLoadingAnything)
{
    CScratch scratch;
    // Only the RIFF and WAVE markers with nothing after them, so the file exists but cannot be
    // decoded.
    writeFile(scratch.path("garbage.wav"), "RIFF....WAVE");
    // The bundle does not exist, so exit 4 rather than 3 shows the files are checked before the
    // plug-in is looked at.
    const std::string b = "/nonexistent/X.vst3";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"render", b, "--out", scratch.path("o.wav"), "--in", scratch.path("missing.wav")},
         "cannot read " + scratch.path("missing.wav") + ": "},
        {{"render", b, "--out", scratch.path("o.wav"), "--in", scratch.path("garbage.wav")},
         "cannot read " + scratch.path("garbage.wav") + ": "},
        {{"render", b, "--out", scratch.path("no-such-folder/o.wav"), "--impulse"}, "cannot write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const CRun r = run(c.args);
        EXPECT_TRUE(r.exitedWith(kExitFile)) << r.describe();
        EXPECT_TRUE(contains(r.m_sErr, c.message)) << r.m_sErr;
        // No output file may be left behind by a failed render.
        EXPECT_FALSE(exists(scratch.path("o.wav")));
    }
}

namespace {

// JUCE's unique ID of a VST 3 class: h = h * 31 + word over the class ID's four 32-bit words.
std::string uniqueIdOf(const uint32_t (&words)[4])
{
    // uint32_t arithmetic wraps modulo 2^32, as the hash needs. Example: words {1, 2, 3, 4} give
    // 1, 33, 1026, 31810, printed as 0x00007c42.
    uint32_t h = 0;
    for (uint32_t w : words)
        h = h * 31u + w;
    // 16 bytes hold "0x", eight hex digits and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", h);
    return text;
}

// The deprecated one: the same over the class ID's 16 bytes (each word big-endian, as a TUID
// holds it on Linux), each byte taken as a signed char.
std::string deprecatedUidOf(const uint32_t (&words)[4])
{
    uint32_t h = 0;
    for (uint32_t w : words)
        for (int shift = 24; shift >= 0; shift -= 8)
            h = h * 31u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(w >> shift)));
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", h);
    return text;
}

// The test plug-in's state stream: int32 version, then gain, mode and bypass as little-endian
// doubles.
std::string stateHex(double gain, double mode, double bypass)
{
    std::vector<uint8_t> bytes;
    const int32_t version = TestPlugin::kStateVersion;
    // Version bytes come low byte first, so version 1 gives 01 00 00 00.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(version) >> (8 * i)));
    for (double d : {gain, mode, bypass}) {
        uint64_t u;
        // memcpy takes the double's bit pattern; emitting it low byte first gives little-endian
        // order, so 0.5 becomes 000000000000e03f.
        std::memcpy(&u, &d, 8);
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    std::string hex;
    char pair[3];
    for (uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        hex += pair;
    }
    return hex;
}

DecodedAudio readOutput(const std::string& path)
{
    DecodedAudio audio;
    std::string error;
    // EXPECT rather than ASSERT, so an unreadable file still returns an empty result and the
    // caller's comparisons fail with their own messages.
    EXPECT_TRUE(readAudioFile(path, audio, error)) << error;
    return audio;
}

} // namespace

TEST(JuceHostTestPlugin, ScanDescribesTheClassTheFactoryRegisters)
{
    const CRun r = run({"scan", TEST_PLUGIN_BUNDLE});
    ASSERT_TRUE(r.exitedWith(kExitOk)) << r.describe();
    // keyLines is compared whole, so the order of the lines and the absence of extra lines are
    // checked too.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"plugins", "1"},
        {"index", "0"},
        {"name", TestPlugin::kName},
        {"descriptive_name", TestPlugin::kName},
        {"manufacturer", TestPlugin::kVendor},
        {"version", TestPlugin::kVersion},
        {"category", TestPlugin::kSubCategories},
        {"format", "VST3"},
        {"file", TEST_PLUGIN_BUNDLE},
        {"unique_id", uniqueIdOf(TestPlugin::kCidWords)},
        {"deprecated_uid", deprecatedUidOf(TestPlugin::kCidWords)},
        {"identifier", keyValue(r.m_sOut, "identifier")}, // JUCE's own composition, not ours to fix
        {"is_instrument", "no"},
        {"num_input_channels", "2"},
        {"num_output_channels", "2"},
    };
    EXPECT_EQ(JuceHostTool::keyLines(r.m_sOut), expected);
    // The identifier's expected value above is copied from the output itself, so only this check
    // says anything about its content.
    EXPECT_TRUE(contains(keyValue(r.m_sOut, "identifier"), TestPlugin::kName));
}

TEST(JuceHostTestPlugin, ParamsListsEveryParameterAsTheControllerDescribesIt)
{
    const CRun r = run({"params", TEST_PLUGIN_BUNDLE});
    ASSERT_TRUE(r.exitedWith(kExitOk)) << r.describe();
    const auto table = JuceHostTool::parseTable(r.m_sOut);
    // The header is checked separately so a renamed or moved column is reported on its own.
    EXPECT_EQ(table.m_Header,
              (std::vector<std::string>{"index", "id", "name", "label", "default", "value", "text", "steps",
                                        "automatable", "discrete", "boolean", "bypass", "unit"}));
    // Continuous parameters have JUCE's default step count; a list of n entries has n steps; the
    // program list's parameter sits in its unit, 1.
    const std::vector<std::vector<std::string>> expected = {
        {"0", "100", "Gain", "lin", "0.5", "0.5", "0.5000", "2147483647", "1", "0", "0", "0", "-"},
        {"1", "7", "Mode", "", "0", "0", "Normal", "2", "1", "1", "0", "0", "-"},
        {"2", "50", "Bypass", "", "0", "0", "Off", "2", "1", "1", "0", "1", "-"},
        {"3", "900", "Programs", "", "0", "0", "Unity", "3", "1", "1", "0", "0", "1"},
    };
    EXPECT_EQ(table.m_Rows, expected);
}

TEST(JuceHostTestPlugin, RenderAppliesProgramThenParametersFromTheFirstFrame)
{
    CScratch scratch;
    const std::string out = scratch.path("impulse.wav");
    struct Case {
        std::vector<std::string> settings;
        float firstSample;
    };
    // With an impulse input the first output sample is the effect's factor. Mode=1 at the default
    // gain 0.5 gives -0.5, Bypass gives 1.0 whatever the gain, and program 2 gives 0.125. All
    // these values are exact in float, so equality is sound.
    const std::vector<Case> cases = {
        {{}, 0.5f},
        {{"--param", "Gain=0.25"}, 0.25f},
        {{"--param", "0=0.75"}, 0.75f},
        {{"--param", "Mode=1"}, -0.5f},
        {{"--param", "Bypass=1", "--param", "Gain=0.25"}, 1.0f},
        {{"--param", "Gain=0.25", "--param", "Gain=0.125"}, 0.125f}, // the last one given wins
        {{"--program", "2"}, 0.125f},
        {{"--program", "2", "--param", "Gain=0.75"}, 0.75f}, // a parameter overrides the program
        {{"--program", "1", "--param", "Mode=1"}, -0.5f},
    };
    for (const auto& c : cases) {
        // 1000 Hz for 0.01 s is 10 frames, which blocks of 4 do not divide, so the last block is
        // partial.
        std::vector<std::string> args = {"render", TEST_PLUGIN_BUNDLE, "--out", out,       "--impulse", "--rate",
                                         "1000",   "--seconds",        "0.01",  "--block", "4"};
        args.insert(args.end(), c.settings.begin(), c.settings.end());
        SCOPED_TRACE(joined(c.settings));
        const CRun r = run(args);
        ASSERT_TRUE(r.exitedWith(kExitOk)) << r.describe();
        EXPECT_EQ(keyValue(r.m_sOut, "out"), out);
        EXPECT_EQ(keyValue(r.m_sOut, "sample_rate"), "1000");
        EXPECT_EQ(keyValue(r.m_sOut, "block"), "4");
        EXPECT_EQ(keyValue(r.m_sOut, "frames"), "10");
        EXPECT_EQ(keyValue(r.m_sOut, "latency_samples"), "0");
        EXPECT_EQ(keyValue(r.m_sOut, "tail_seconds"), "1"); // the test plug-in's tail: one second
        EXPECT_EQ(keyValue(r.m_sOut, "non_finite_samples"), "0");

        const auto audio = readOutput(out);
        EXPECT_EQ(audio.sampleRate, 1000);
        std::vector<float> expected(10, 0.0f);
        expected[0] = c.firstSample;
        // Both channels must match and the factor must already apply to frame 0, so the settings
        // take effect before the first block.
        EXPECT_EQ(audio.channels, (std::vector<std::vector<float>>{expected, expected}));
    }
}

TEST(JuceHostTestPlugin, RenderRunsAnInputFileThroughInBlocksAndPadsWithSilence)
{
    CScratch scratch;
    const std::string in = scratch.path("in.wav");
    const std::string out = scratch.path("out.wav");
    struct Case {
        const char* name;
        int channels;
        int frames;
        const char* block;
        const char* seconds; // nullptr: the input's length
        int expectedFrames;
    };
    // In the first case, 100 frames in blocks of 32 leave a last block of 4. In the second, 0.03 s
    // at 1000 Hz is 30 frames, the last 10 silent. In the third, 0.005 s cuts the output to 5
    // frames.
    const std::vector<Case> cases = {
        {"mono feeds both channels, blocks that do not divide the length", 1, 100, "32", nullptr, 100},
        {"stereo stays apart, longer than the input", 2, 20, "7", "0.03", 30},
        {"shorter than the input", 2, 20, "256", "0.005", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Input at 1000 Hz: left k/64 - 1, right its negation; exact in float, and so is half of it.
        std::vector<std::vector<float>> channels(static_cast<size_t>(c.channels),
                                                 std::vector<float>(static_cast<size_t>(c.frames)));
        for (int k = 0; k < c.frames; ++k)
            for (int ch = 0; ch < c.channels; ++ch)
                channels[static_cast<size_t>(ch)][static_cast<size_t>(k)] =
                    (ch == 0 ? 1.0f : -1.0f) * (static_cast<float>(k) / 64.0f - 1.0f);
        {
            // The writer is closed at the end of this scope, before the tool reads the file.
            FloatWavWriter writer;
            std::string error;
            ASSERT_TRUE(writer.open(in, 1000, c.channels, error)) << error;
            std::vector<const float*> pointers;
            for (const auto& channel : channels)
                pointers.push_back(channel.data());
            ASSERT_TRUE(writer.write(pointers.data(), static_cast<size_t>(c.frames), error)) << error;
            ASSERT_TRUE(writer.finish(error)) << error;
        }
        std::vector<std::string> args = {"render", TEST_PLUGIN_BUNDLE, "--out", out,       "--in",
                                         in,       "--block",          c.block, "--param", "Gain=0.5"};
        if (c.seconds != nullptr)
            args.insert(args.end(), {"--seconds", c.seconds});
        const CRun r = run(args);
        ASSERT_TRUE(r.exitedWith(kExitOk)) << r.describe();
        EXPECT_EQ(keyValue(r.m_sOut, "sample_rate"), "1000"); // the input's rate
        EXPECT_EQ(keyValue(r.m_sOut, "frames"), std::to_string(c.expectedFrames));

        std::vector<std::vector<float>> expected(2, std::vector<float>(static_cast<size_t>(c.expectedFrames), 0.0f));
        // Frames past the input stay zero, and a mono input feeds both output channels from its
        // only channel; halving the input is exact in float.
        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < std::min(c.frames, c.expectedFrames); ++k)
                expected[static_cast<size_t>(ch)][static_cast<size_t>(k)] =
                    0.5f * channels[static_cast<size_t>(c.channels == 1 ? 0 : ch)][static_cast<size_t>(k)];
        EXPECT_EQ(readOutput(out).channels, expected);
    }
}

TEST(JuceHostTestPlugin, RenderRefusesSettingsThePlugInOrTheInputCannotTake)
{
    CScratch scratch;
    const std::string out = scratch.path("out.wav");
    const std::string in44k = scratch.path("in44k.wav");
    const std::string in3ch = scratch.path("in3ch.wav");
    {
        const float zeros[4] = {};
        // Three pointers to the same zeros serve both files; the mono file uses only the first.
        const float* pointers[3] = {zeros, zeros, zeros};
        std::string error;
        FloatWavWriter writer;
        ASSERT_TRUE(writer.open(in44k, 44100, 1, error) && writer.write(pointers, 4, error) && writer.finish(error))
            << error;
        // The same writer is opened again after finish() for the second file.
        ASSERT_TRUE(writer.open(in3ch, 48000, 3, error) && writer.write(pointers, 4, error) && writer.finish(error))
            << error;
    }
    struct Case {
        std::vector<std::string> settings;
        int exitCode;
        const char* message;
    };
    // Names match case-sensitively, so "gain" is refused, and indexes and programs count from 0,
    // so 4 and 3 are one past the end. A rate clash is a usage error, exit 2, while a
    // three-channel input is a file error, exit 4.
    const std::vector<Case> cases = {
        {{"--impulse", "--param", "Volume=0.5"}, kExitUsage, "no parameter named \"Volume\""},
        {{"--impulse", "--param", "gain=0.5"}, kExitUsage, "no parameter named \"gain\""},
        {{"--impulse", "--param", "4=0.5"}, kExitUsage, "no parameter with index 4 (the plug-in has 4)"},
        {{"--impulse", "--program", "3"}, kExitUsage, "no program 3 (the plug-in has 3)"},
        {{"--in", in44k, "--rate", "48000"}, kExitUsage, "is at 44100 Hz but --rate asks for 48000 Hz"},
        {{"--in", in3ch}, kExitFile, "has 3 channels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.settings));
        std::vector<std::string> args = {"render", TEST_PLUGIN_BUNDLE, "--out", out};
        args.insert(args.end(), c.settings.begin(), c.settings.end());
        const CRun r = run(args);
        EXPECT_TRUE(r.exitedWith(c.exitCode)) << r.describe();
        EXPECT_TRUE(contains(r.m_sErr, c.message)) << r.m_sErr;
        EXPECT_EQ(r.m_sOut, "");
        // Every refusal comes before the output is created.
        EXPECT_FALSE(exists(out));
    }
}

TEST(JuceHostTestPlugin, StateRoundTripsThePlugInsOwnBytes)
{
    struct Case {
        std::vector<std::string> settings;
        std::string componentHex;
    };
    // In the third case rate and block size must not change the bytes; only Bypass does.
    const std::vector<Case> cases = {
        {{}, stateHex(0.5, 0.0, 0.0)},
        {{"--param", "Gain=0.25", "--param", "Mode=1"}, stateHex(0.25, 1.0, 0.0)},
        {{"--param", "Bypass=1", "--rate", "96000", "--block", "64"}, stateHex(0.5, 0.0, 1.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.settings));
        std::vector<std::string> args = {"state", TEST_PLUGIN_BUNDLE};
        args.insert(args.end(), c.settings.begin(), c.settings.end());
        const CRun r = run(args);
        EXPECT_TRUE(r.exitedWith(kExitOk)) << r.describe();
        EXPECT_NE(keyValue(r.m_sOut, "state_size"), "0");
        EXPECT_FALSE(keyValue(r.m_sOut, "state_base64").empty());
        // A single-component effect answers both faces with the same bytes.
        EXPECT_EQ(keyValue(r.m_sOut, "component_state_size"), std::to_string(TestPlugin::kStateSize));
        EXPECT_EQ(keyValue(r.m_sOut, "component_state_hex"), c.componentHex);
        EXPECT_EQ(keyValue(r.m_sOut, "controller_state_hex"), c.componentHex);
        // Restoring must give back the same bytes and parameter values, with no mismatch lines,
        // and processing must leave the state as it was.
        EXPECT_EQ(keyValue(r.m_sOut, "restored_state_identical"), "yes");
        EXPECT_EQ(keyValue(r.m_sOut, "restored_params_match"), "yes");
        EXPECT_TRUE(keyValues(r.m_sOut, "param_mismatch").empty());
        EXPECT_EQ(keyValue(r.m_sOut, "processed_state_identical"), "yes");
    }
}

TEST(JuceHostTestPlugin, StateReportsWhatDoesNotComeBackAndFails)
{
    // The test plug-in's state does not carry the program, so a chosen program is lost on restore.
    const CRun program = run({"state", TEST_PLUGIN_BUNDLE, "--program", "2"});
    // Program 2 sets the gain to 0.125, which the bytes do carry, so the bytes match but the
    // program parameter does not, and exit 1 follows.
    EXPECT_TRUE(program.exitedWith(kExitCheckFailed)) << program.describe();
    EXPECT_EQ(keyValue(program.m_sOut, "component_state_hex"), stateHex(0.125, 0.0, 0.0));
    EXPECT_EQ(keyValue(program.m_sOut, "restored_state_identical"), "yes");
    EXPECT_EQ(keyValue(program.m_sOut, "restored_params_match"), "no");
    // Each mismatch line holds the index, the id, the value before saving and the value after
    // restoring; here the program went from 1 back to 0.
    EXPECT_EQ(keyValues(program.m_sOut, "param_mismatch"), (std::vector<std::string>{"3\t900\t1\t0"}));

    // A plug-in that accepts a state and ignores it.
    const CRun forgetful =
        run({"state", TEST_PLUGIN_BUNDLE, "--param", "Gain=0.25"}, {std::string(TestPlugin::kForgetStateEnv) + "=1"});
    EXPECT_TRUE(forgetful.exitedWith(kExitCheckFailed)) << forgetful.describe();
    EXPECT_EQ(keyValue(forgetful.m_sOut, "restored_state_identical"), "no");
    EXPECT_EQ(keyValue(forgetful.m_sOut, "restored_params_match"), "no");
    // Gain was set to 0.25, but the ignored state leaves the default 0.5.
    EXPECT_EQ(keyValues(forgetful.m_sOut, "param_mismatch"), (std::vector<std::string>{"0\t100\t0.25\t0.5"}));
    EXPECT_EQ(keyValue(forgetful.m_sOut, "processed_state_identical"), "no");
}

TEST(JuceHostTestPlugin, ACrashIsReportedAndStillEndsTheProcessWithItsSignal)
{
    const CRun r = run({"scan", TEST_PLUGIN_BUNDLE}, {std::string(TestPlugin::kCrashEnv) + "=1"});
    // Under a sanitizer only a clean exit is ruled out, since the sanitizer decides how the
    // process ends.
    if (contains(r.m_sErr, "Sanitizer")) {
        // Under a sanitizer its own handler reports the crash; the tool leaves it in place.
        EXPECT_FALSE(r.m_nSignal == 0 && r.m_nExitCode == kExitOk) << r.describe();
        return;
    }
    // Without one, the tool prints its own line and then dies by the same signal, so the test sees
    // SIGSEGV rather than an exit code.
    EXPECT_EQ(r.m_nSignal, SIGSEGV) << r.describe();
    EXPECT_TRUE(contains(r.m_sErr, "tarnwick-juce-host: error: crashed with signal " + std::to_string(SIGSEGV) + "\n"))
        << r.m_sErr;
}
