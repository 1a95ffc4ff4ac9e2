// Feeds arbitrary bytes to the WAV reader, from memory and from a file, and checks that both give
// the same result and that what comes back is consistent: counts that match the buffer, whole
// frames, loop points inside the samples.

#include "WaveData.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {
void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// One scratch file per process, removed after every input.
const std::string& scratchPath()
{
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/fuzz_wavedata_" + std::to_string(::getpid()) + ".wav";
    }();
    return path;
}

void checkConsistent(const CWaveData& w, bool ok)
{
    if (!ok) {
        check(w.m_uTotalSamples == 0 && w.m_uChannelCount == 0 && w.m_uSampleRate_Hz == 0);
        return;
    }
    check(w.m_pSamples != nullptr && w.m_uTotalSamples > 0);
    check(w.m_uChannelCount > 0 && w.m_uSampleRate_Hz > 0);
    check(w.m_uTotalSamples % w.m_uChannelCount == 0);
    check(w.m_uLoopStart < w.m_uTotalSamples && w.m_uLoopEnd < w.m_uTotalSamples);
    check(w.m_uLoopStart % w.m_uChannelCount == 0 && w.m_uLoopEnd % w.m_uChannelCount == 0);
    // Touch every sample, so reading past the buffer or uninitialised data shows.
    uint32_t bits = 0;
    for (uint32_t n = 0; n < w.m_uTotalSamples; ++n) {
        uint32_t u;
        std::memcpy(&u, &w.m_pSamples[n], 4);
        bits ^= u;
    }
    volatile uint32_t sink = bits;
    (void)sink;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CWaveData fromMemory;
    const bool memoryOk = fromMemory.readWaveMemory(data, size);
    checkConsistent(fromMemory, memoryOk);

    const std::string& path = scratchPath();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    const bool written = std::fwrite(data, 1, size, f) == size;
    std::fclose(f);
    if (!written) {
        std::remove(path.c_str());
        return 0;
    }

    CWaveData fromFile(path.c_str());
    std::remove(path.c_str());
    checkConsistent(fromFile, fromFile.m_bFileRead);
    check(fromFile.m_bFileRead == memoryOk);
    if (memoryOk) {
        check(fromFile.m_uTotalSamples == fromMemory.m_uTotalSamples);
        check(std::memcmp(fromFile.m_pSamples, fromMemory.m_pSamples, fromFile.m_uTotalSamples * sizeof(float)) == 0);
        check(fromFile.m_uLoopStart == fromMemory.m_uLoopStart && fromFile.m_uLoopEnd == fromMemory.m_uLoopEnd);
        check(fromFile.m_uUnityNote == fromMemory.m_uUnityNote && fromFile.m_uLoopsInFile == fromMemory.m_uLoopsInFile);
    }
    return 0;
}
