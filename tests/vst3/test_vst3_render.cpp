// tarnwick-render through the plug-in bundle, loaded as a host loads it, gives the same audio as
// through the effect itself, for the same preset, controls, rate and block size.
#include "rendertool.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string tempFile(const std::string& name)
{
    return TestHost::tempFile("tarnwick-render", name);
}

using TestHost::readFile;

int render(const std::string& args, std::string& line)
{
    return TestHost::runTool(TARNWICK_RENDER, args, line);
}

} // namespace

TEST(RenderThroughBundle, EqualsTheEffectRunDirectly)
{
    struct Case {
        const char* settings;
    };
    const Case cases[] = {
        {"--preset \"Crude Verb\" --seconds 1.5"},
        {"--preset Heavy --block 1 --seconds 0.3 Delay=40"},
        {"--signal impulses --rate 44100 --block 1000 --seconds 2 Delay=250 Feedback=70 \"Delay State=Delay\" "
         "Wet/Dry=100"},
        {"--preset 9 --rate 96000 --block 64 --seconds 1 Cutoff=2500 Resonance=4 Active=Off"},
    };
    const std::string viaEffect = tempFile("effect.wav");
    const std::string viaBundle = tempFile("bundle.wav");
    for (const Case& c : cases) {
        std::string line;
        ASSERT_EQ(render(std::string(c.settings) + " --via effect --out " + viaEffect, line), 0) << line;
        ASSERT_EQ(render(std::string(c.settings) + " --plugin " TARNWICK_BUNDLE " --out " + viaBundle, line), 0)
            << line;
        EXPECT_NE(line.find("VST 3"), std::string::npos) << line;
        const std::vector<char> a = readFile(viaEffect);
        const std::vector<char> b = readFile(viaBundle);
        ASSERT_GT(a.size(), 44u) << c.settings;
        EXPECT_TRUE(a == b) << c.settings;
    }
    std::remove(viaEffect.c_str());
    std::remove(viaBundle.c_str());
}

TEST(RenderThroughBundle, BundleIsTheDefaultAndBadBundlesAreReported)
{
    std::string line;
    const std::string out = tempFile("default.wav");
    ASSERT_EQ(render("--seconds 0.2 --out " + out, line), 0) << line;
    EXPECT_NE(line.find("VST 3"), std::string::npos) << line;
    EXPECT_NE(render("--plugin /nonexistent/Nothing.vst3 --seconds 0.1 --out " + out, line), 0);
    EXPECT_NE(line.find("cannot load"), std::string::npos) << line;
    std::remove(out.c_str());
}
