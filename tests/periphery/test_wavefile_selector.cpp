// The WAV reader's file-selector path where no selector can be shown (no display service).

#include "WaveData.h"
#include "wav_builder.h"

#include <gtest/gtest.h>

TEST(WaveDataFileSelector, NoSelectorMeansNoFileAndNoBuffer)
{
    CWaveData fresh;
    EXPECT_FALSE(fresh.initWithUserWAVFile(nullptr));
    EXPECT_FALSE(fresh.m_bFileRead);
    EXPECT_EQ(fresh.m_pSamples, nullptr);
    EXPECT_EQ(fresh.m_uTotalSamples, 0u);

    // After an earlier read the answer is false as well.
    const wavtest::Bytes file = wavtest::canonical16(1, {1, 2, 3});
    CWaveData loaded;
    ASSERT_TRUE(loaded.readWaveMemory(file.data(), file.size()));
    loaded.m_bFileRead = true;
    EXPECT_FALSE(loaded.initWithUserWAVFile("ignored"));
    EXPECT_FALSE(loaded.m_bFileRead);
}
