#pragma once

#include <cstddef>
#include <cstdint>

// A RIFF/WAVE file loaded into memory: the samples of its "data" chunk as interleaved floats
// (integer formats scaled to -1..1, float formats as stored) and the first loop and the MIDI and
// SMPTE fields of its "smpl" chunk.
//
// Reading opens files, allocates and (for the file selector) blocks in a modal dialog, so an
// effect calls it from its user-interface thread, never from audio processing.
class CWaveData {
public:
    // With a path, reads that file at once; m_bFileRead tells whether it worked.
    explicit CWaveData(const char* pFilePath = nullptr);
    ~CWaveData();

    // Owns its sample buffer: not copyable.
    CWaveData(const CWaveData&) = delete;
    CWaveData& operator=(const CWaveData&) = delete;

    // Reads a WAV file and answers whether samples were produced. Leaves m_bFileRead alone.
    bool readWaveFile(const char* pFilePath);

    // The same reader over a whole file image already in memory.
    bool readWaveMemory(const void* pBytes, size_t uByteCount);

    // Lets the user choose a WAV file in a file selector and reads it; answers (and stores in
    // m_bFileRead) whether samples were produced. False when no selector can be shown or the user
    // cancels. The argument is not used. Defined in the editor's library (vexo_wavefile_gui), as
    // it needs VSTGUI.
    bool initWithUserWAVFile(const char* pUnused = nullptr);

    uint32_t m_uChannelCount = 0;
    uint32_t m_uSampleRate_Hz = 0;
    uint32_t m_uTotalSamples = 0; // frames x channels
    uint32_t m_uLoopsInFile = 0;  // loops the "smpl" chunk declares (0 when its first loop is not there)
    uint32_t m_uLoopStart = 0;    // index into m_pSamples (frame x channels)
    uint32_t m_uLoopEnd = 0;      // index into m_pSamples (frame x channels)
    uint32_t m_uLoopKind = 0;
    uint32_t m_uUnityNote = 0;
    uint32_t m_uPitchFraction = 0;
    uint32_t m_uSmpteFormat = 0;
    uint32_t m_uSmpteOffset = 0;
    bool m_bFileRead = false;
    float* m_pSamples = nullptr; // m_uTotalSamples interleaved samples, owned

    class CByteSource;

private:
    bool readWaveSource(const CByteSource& source);
    void releaseSamples();
    void clearLoopFields();
};
