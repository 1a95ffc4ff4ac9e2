// tarnwick-render through the VST 2.4 plug-in file, loaded as a VST 2.4 host loads it, gives the
// same audio as through the VST 3 bundle, for the same preset, controls, rate and block size.
#include "rendertool.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string tempFile(const std::string& name)
{
    return TestHost::tempFile("tarnwick-render-vst2", name);
}

using TestHost::readFile;

int render(const std::string& args, std::string& line)
{
    return TestHost::runTool(TARNWICK_RENDER, args, line);
}

} // namespace

TEST(RenderThroughVst2, EqualsTheVst3Bundle)
{
    const char* cases[] = {
        "--preset \"Crude Verb\" --seconds 1.5",
        "--preset Heavy --block 1 --seconds 0.3 Delay=40",
        ("--signal impulses --rate 44100 --block 1000 --seconds 2 Delay=250 Feedback=70 \"Delay State=Delay\" "
         "Wet/Dry=100"),
        "--preset 9 --rate 96000 --block 64 --seconds 1 Cutoff=2500 Resonance=4 Active=Off",
        "--preset \"Automate Me\" --block 9000 --seconds 1 Volume=0.33 Offset=0.1 \"Delay Ratio=3.5\"",
    };
    const std::string viaVst3 = tempFile("vst3.wav");
    const std::string viaVst2 = tempFile("vst2.wav");
    for (const char* c : cases) {
        std::string line;
        ASSERT_EQ(render(std::string(c) + " --via vst3 --plugin " TARNWICK_BUNDLE " --out " + viaVst3, line), 0) << line;
        ASSERT_EQ(render(std::string(c) + " --via vst2 --plugin " TARNWICK_VST2 " --out " + viaVst2, line), 0) << line;
        EXPECT_NE(line.find("VST 2.4"), std::string::npos) << line;
        const std::vector<char> a = readFile(viaVst3);
        const std::vector<char> b = readFile(viaVst2);
        ASSERT_GT(a.size(), 44u) << c;
        EXPECT_TRUE(a == b) << c;
    }
    std::remove(viaVst3.c_str());
    std::remove(viaVst2.c_str());
}

TEST(RenderThroughVst2, BadPluginFilesAreReported)
{
    std::string line;
    const std::string out = tempFile("bad.wav");
    EXPECT_NE(render("--via vst2 --plugin /nonexistent/Tarnwick.so --seconds 0.1 --out " + out, line), 0);
    EXPECT_NE(line.find("cannot load"), std::string::npos) << line;
    // A VST 3 module is no VST 2.4 plug-in.
    EXPECT_NE(render("--via vst2 --plugin " TARNWICK_BUNDLE "/Contents/x86_64-linux/Tarnwick.so --seconds 0.1 --out " + out,
                     line),
              0);
    EXPECT_NE(line.find("no VST 2.4 plug-in"), std::string::npos) << line;
    std::remove(out.c_str());
}
