// Text drawn through cairo fills cairo's and fontconfig's caches, which live until the process
// ends. A test program empties them when its tests are done, so that the leak checker of the
// address sanitizer build reports what the code under test leaves behind, and only that.
#pragma once

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

namespace TestHost {

class CFontCaches : public ::testing::Environment {
public:
    void TearDown() override
    {
        cairo_debug_reset_static_data();
        FcFini();
    }
};

// Registers the clean-up once per program (call from a static initialiser).
inline bool registerFontCacheCleanUp()
{
    ::testing::AddGlobalTestEnvironment(new CFontCaches);
    return true;
}

} // namespace TestHost
