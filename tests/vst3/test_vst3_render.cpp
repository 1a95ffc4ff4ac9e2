// tarnwick-render through the plug-in bundle, loaded as a host loads it, gives the same audio as
// through the effect itself, for the same preset, controls, rate and block size.
#include "rendertool.h"

#include <cstdio>
#include <string>

TEST(RenderThroughBundle, EqualsTheEffectRunDirectly)
{
    TestHost::expectSameRenders(TARNWICK_RENDER, TestHost::renderCases(), "--via effect", "--plugin " TARNWICK_BUNDLE,
                                "VST 3");
}

TEST(RenderThroughBundle, BundleIsTheDefaultAndBadBundlesAreReported)
{
    std::string line;
    const std::string out = TestHost::tempFile("tarnwick-render", "default.wav");
    ASSERT_EQ(TestHost::runTool(TARNWICK_RENDER, "--seconds 0.2 --out " + out, line), 0) << line;
    EXPECT_NE(line.find("VST 3"), std::string::npos) << line;
    EXPECT_NE(TestHost::runTool(TARNWICK_RENDER, "--plugin /nonexistent/Nothing.vst3 --seconds 0.1 --out " + out, line),
              0);
    EXPECT_NE(line.find("cannot load"), std::string::npos) << line;
    std::remove(out.c_str());
}
