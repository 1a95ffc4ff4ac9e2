// Tarnwick in JUCE's VST 3 hosting (tarnwick-juce-host), checked against what the plug-in must do:
// its identity, a factory preset chosen as JUCE chooses programs, with a parameter on top, rendered
// sample for sample as the effect renders it, and its state round trip through JUCE.
#include "jucehosttool.h"
#include "wavio.h"

#include "StDelayFil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using JuceHostTool::CRun;
using JuceHostTool::keyValue;
using JuceHostTool::run;

namespace {

// Passed both to the tool's --rate and to the effect, so the two renders run at the same rate.
constexpr int kRate = 48000;

std::string hexOf(const std::vector<unsigned char>& bytes)
{
    // High nibble first, lowercase: 0x5a gives "5a" and 0x07 gives "07".
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (unsigned char b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// The effect as the plug-in runs it in JUCE: prepared, the preset's values handed to the
// controls while playing (so smoothed ones glide), then a parameter, then an impulse.
std::vector<std::vector<float>> renderDirectly(int nSlot, int nParam, float fValue, int nFrames)
{
    CStDelayFil fx;
    // The rate is set before prepareForPlay, which prepares the effect for that rate.
    fx.m_nSampleRate = kRate;
    fx.prepareForPlay();
    for (int i = 0; i < fx.getControlCount(); ++i) {
        const CUICtrl* pCtrl = fx.getUICtrlByListIndex(static_cast<unsigned int>(i));
        // Each control's plain preset value for slot nSlot is converted to a normalised value with
        // that control's limits, the form setNormalizedParameter takes.
        const float fPlain = static_cast<float>(pCtrl->dPresetData[nSlot]);
        fx.setNormalizedParameter(static_cast<unsigned int>(i),
                                  calcSliderVariable(pCtrl->fLowLimit, pCtrl->fHighLimit, fPlain), false);
    }
    // An nParam of -1 skips this; otherwise the value is applied after the preset, so it overrides
    // that control's preset value.
    if (nParam >= 0)
        fx.setNormalizedParameter(static_cast<unsigned int>(nParam), fValue, false);
    std::vector<std::vector<float>> out(2, std::vector<float>(static_cast<size_t>(nFrames)));
    // One frame per call, with 1.0 on both channels at frame 0 and zero after, the same impulse
    // the tool renders.
    for (int n = 0; n < nFrames; ++n) {
        float in[2] = {n == 0 ? 1.0f : 0.0f, n == 0 ? 1.0f : 0.0f};
        float o[2] = {0.0f, 0.0f};
        fx.processAudioFrame(in, o, 2, 2);
        out[0][static_cast<size_t>(n)] = o[0];
        out[1][static_cast<size_t>(n)] = o[1];
    }
    return out;
}

} // namespace

TEST(JuceHostTarnwick, ScanShowsTheRegisteredClass)
{
    const CRun r = run({"scan", TARNWICK_BUNDLE});
    ASSERT_TRUE(r.exitedWith(0)) << r.describe();
    // Exactly one class must be found in the bundle, and it must be an effect with two channels in
    // and out.
    EXPECT_EQ(keyValue(r.m_sOut, "plugins"), "1");
    EXPECT_EQ(keyValue(r.m_sOut, "name"), "TarnwickFree");
    EXPECT_EQ(keyValue(r.m_sOut, "manufacturer"), "Brindlemoor");
    EXPECT_EQ(keyValue(r.m_sOut, "version"), "1.0.0.0");
    EXPECT_EQ(keyValue(r.m_sOut, "category"), "Fx");
    EXPECT_EQ(keyValue(r.m_sOut, "is_instrument"), "no");
    EXPECT_EQ(keyValue(r.m_sOut, "num_input_channels"), "2");
    EXPECT_EQ(keyValue(r.m_sOut, "num_output_channels"), "2");
}

TEST(JuceHostTarnwick, ParametersInTheirOrderWithBypassAndPresets)
{
    const CRun r = run({"params", TARNWICK_BUNDLE});
    ASSERT_TRUE(r.exitedWith(0)) << r.describe();
    const JuceHostTool::CTable table = JuceHostTool::parseTable(r.m_sOut);
    const char* names[] = {"Delay",
                           "Feedback",
                           "Cutoff",
                           "Resonance",
                           "Delay Ratio",
                           "Offset",
                           "Wet/Dry",
                           "Volume",
                           "Delay State",
                           "Active",
                           "VectorJoystick X",
                           "VectorJoystick Y",
                           "B1",
                           "B2",
                           "B3",
                           "Bypass",
                           "PitchBend",
                           "MIDI Vol",
                           "MIDI Pan",
                           "MIDI Mod Wheel",
                           "MIDI Expression",
                           "MIDI Channel Pressure",
                           "MIDI Sustain Pedal",
                           "All Notes Off",
                           "Factory Presets"};
    // 25 rows in list order; the checks below address rows by position, so the order matters as
    // much as the names.
    ASSERT_EQ(table.m_Rows.size(), 25u);
    for (size_t i = 0; i < 25; ++i)
        EXPECT_EQ(JuceHostTool::unescape(table.cell(i, "name")), names[i]) << i;
    EXPECT_EQ(table.cell(15, "bypass"), "1");
    EXPECT_EQ(table.cell(8, "text"), "Comb");
    // By the mapping checked in the compare test, 11 means a step count of 10.
    EXPECT_EQ(table.cell(24, "steps"), "11");
    EXPECT_EQ(table.cell(24, "text"), "Factory Preset");
}

TEST(JuceHostTarnwick, ProgramAndParameterRenderAsTheEffectDoes)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("juce-tarnwick-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string out = (folder / "program.wav").string();
    struct Case {
        int nProgram;
        int nParam;   // list index, -1 for none
        float fValue; // normalised
    };
    // Program 5 alone, program 8 with list index 1 at 0.3, and program 0 with list index 0 at
    // 0.05, so a parameter is tested both with and without a program.
    for (const Case& c : {Case{5, -1, 0.0f}, Case{8, 1, 0.3f}, Case{0, 0, 0.05f}}) {
        SCOPED_TRACE("program " + std::to_string(c.nProgram));
        std::vector<std::string> args = {"render",
                                         TARNWICK_BUNDLE,
                                         "--out",
                                         out,
                                         "--impulse",
                                         "--rate",
                                         std::to_string(kRate),
                                         "--seconds",
                                         "1",
                                         "--program",
                                         std::to_string(c.nProgram)};
        if (c.nParam >= 0) {
            char value[32];
            // Same %.9g form as the compare test, so the tool reads back the exact float that
            // renderDirectly uses.
            std::snprintf(value, sizeof(value), "%.9g", static_cast<double>(c.fValue));
            args.insert(args.end(), {"--param", std::to_string(c.nParam) + "=" + value});
        }
        const CRun r = run(args);
        ASSERT_TRUE(r.exitedWith(0)) << r.describe();
        EXPECT_EQ(keyValue(r.m_sOut, "tail_seconds"), "inf"); // the echoes ring on
        EXPECT_EQ(keyValue(r.m_sOut, "non_finite_samples"), "0");
        DecodedAudio juce;
        std::string error;
        ASSERT_TRUE(readAudioFile(out, juce, error)) << error;
        // kRate frames is one second, matching "--seconds 1", so the sizes must agree.
        const auto expected = renderDirectly(c.nProgram, c.nParam, c.fValue, kRate);
        ASSERT_EQ(juce.channels.size(), 2u);
        for (size_t ch = 0; ch < 2; ++ch) {
            ASSERT_EQ(juce.channels[ch].size(), expected[ch].size());
            size_t differing = 0;
            size_t first = 0;
            for (size_t k = 0; k < expected[ch].size(); ++k)
                if (std::memcmp(&juce.channels[ch][k], &expected[ch][k], sizeof(float)) != 0 && differing++ == 0)
                    first = k;
            EXPECT_EQ(differing, 0u) << "channel " << ch << ": first difference at frame " << first;
        }
    }
    // Not reached when an ASSERT returns early, so the folder is then left behind.
    std::filesystem::remove_all(folder);
}

TEST(JuceHostTarnwick, StateRoundTripsThroughJuce)
{
    // Here the parameter is named instead of indexed, while the program is chosen by number.
    const CRun r = run({"state", TARNWICK_BUNDLE, "--program", "5", "--param", "Feedback=0.3"});
    EXPECT_EQ(keyValue(r.m_sOut, "restored_state_identical"), "yes") << r.describe();
    EXPECT_EQ(keyValue(r.m_sOut, "processed_state_identical"), "yes");
    // The stream carries the controls' values, not which program was chosen: every parameter
    // comes back but "Factory Presets" itself (index 24), which a fresh instance shows at 0.
    for (const std::string& mismatch : JuceHostTool::keyValues(r.m_sOut, "param_mismatch"))
        EXPECT_EQ(mismatch.rfind("24\t1886548852\t", 0), 0u) << mismatch;
    // Exit code 1 passes as well as 0; the key checks above decide the result.
    EXPECT_TRUE(r.exitedWith(0) || r.exitedWith(1)) << r.describe();

    // The plug-in's own bytes: "Crude Verb" with Feedback at 30 %, as the stream lays them out.
    CStDelayFil fx;
    // Laid out as an 8-byte version, ten 4-byte values, a 2-byte bypass and two 4-byte zeros: 58
    // bytes, 116 hex digits, in the machine's own byte order.
    std::vector<unsigned char> bytes;
    auto put = [&bytes](const void* p, size_t n) {
        bytes.insert(bytes.end(), static_cast<const unsigned char*>(p), static_cast<const unsigned char*>(p) + n);
    };
    const uint64_t version = 1;
    put(&version, 8);
    for (int i = 0; i < 10; ++i) {
        const CUICtrl* pCtrl = fx.getUICtrlByListIndex(static_cast<unsigned int>(i));
        // Converting from plain to normalised and back reproduces the rounding the plug-in applies
        // before it stores the value.
        float plain = calcDisplayVariable(
            pCtrl->fLowLimit, pCtrl->fHighLimit,
            calcSliderVariable(pCtrl->fLowLimit, pCtrl->fHighLimit, static_cast<float>(pCtrl->dPresetData[5])));
        if (i == 1)
            plain = calcDisplayVariable(0.0f, 100.0f, 0.3f);
        if (i < 8) {
            put(&plain, 4);
        } else {
            // Controls 8 and 9 are stored as whole indices rounded to nearest, so a plain 1.0 is
            // written as 1 and 0.4 as 0.
            const uint32_t index = static_cast<uint32_t>(plain + 0.5f);
            put(&index, 4);
        }
    }
    const int16_t bypass = 0;
    put(&bypass, 2);
    const float zero = 0.0f;
    put(&zero, 4);
    put(&zero, 4);
    EXPECT_EQ(keyValue(r.m_sOut, "component_state_hex"), hexOf(bytes));
}
