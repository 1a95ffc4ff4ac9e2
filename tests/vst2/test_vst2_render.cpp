// tarnwick-render through the VST 2.4 plug-in file, loaded as a VST 2.4 host loads it, gives the
// same audio as through the VST 3 bundle, for the same preset, controls, rate and block size.
#include "rendertool.h"

#include <cstdio>
#include <string>
#include <vector>

TEST(RenderThroughVst2, EqualsTheVst3Bundle)
{
    std::vector<std::string> cases = TestHost::renderCases();
    // Blocks longer than the 8192 frames the VST 2.4 face processes at once.
    cases.push_back("--preset \"Automate Me\" --block 9000 --seconds 1 Volume=0.33 Offset=0.1 \"Delay Ratio=3.5\"");
    TestHost::expectSameRenders(TARNWICK_RENDER, cases, "--via vst3 --plugin " TARNWICK_BUNDLE,
                                "--via vst2 --plugin " TARNWICK_VST2, "VST 2.4");
}

TEST(RenderThroughVst2, BadPluginFilesAreReported)
{
    std::string line;
    const std::string out = TestHost::tempFile("tarnwick-render-vst2", "bad.wav");
    EXPECT_NE(TestHost::runTool(TARNWICK_RENDER,
                                "--via vst2 --plugin /nonexistent/Tarnwick.so --seconds 0.1 --out " + out, line),
              0);
    EXPECT_NE(line.find("cannot load"), std::string::npos) << line;
    // A VST 3 module is no VST 2.4 plug-in.
    EXPECT_NE(TestHost::runTool(TARNWICK_RENDER,
                                "--via vst2 --plugin " TARNWICK_BUNDLE
                                "/Contents/x86_64-linux/Tarnwick.so --seconds 0.1 --out " +
                                    out,
                                line),
              0);
    EXPECT_NE(line.find("no VST 2.4 plug-in"), std::string::npos) << line;
    std::remove(out.c_str());
}
