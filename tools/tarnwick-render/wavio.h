// Audio files through libsndfile, for the tools and their tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "signals.h"

typedef struct sf_private_tag SNDFILE;

// Audio read from a file: one vector of samples per channel, all of the same length.
struct DecodedAudio {
    int sampleRate = 0;
    std::vector<std::vector<float>> channels;
    size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// Reads any file libsndfile reads, integer samples scaled to full scale. A file whose header
// claims more than it holds is read as far as it goes. On failure answers false with a message
// in sError ("cannot read <path>: <reason>").
bool readAudioFile(const std::string& path, DecodedAudio& audio, std::string& sError);

// Writes a 32-bit float WAV block by block. A writer destroyed or discarded before finish()
// removes its file, so a failed run leaves no file that looks complete. Messages in sError read
// "cannot write <path>: <reason>".
class FloatWavWriter {
public:
    FloatWavWriter() = default;
    ~FloatWavWriter();
    FloatWavWriter(const FloatWavWriter&) = delete;
    FloatWavWriter& operator=(const FloatWavWriter&) = delete;

    // Most frames a file of this many channels can hold: RIFF sizes are 32-bit.
    static uint64_t maxFrames(int nChannels);

    bool open(const std::string& path, int nSampleRate, int nChannels, std::string& sError);
    // channels holds one pointer per channel, each to nFrames samples.
    bool write(const float* const* channels, size_t nFrames, std::string& sError);
    bool finish(std::string& sError);
    // Closes and removes an unfinished file.
    void discard();

private:
    bool failed(const std::string& reason, std::string& sError);

    SNDFILE* m_pFile = nullptr;
    std::string m_sPath;
    int m_nChannels = 0;
    uint64_t m_nFrames = 0;
    std::vector<float> m_Interleaved;
};

// Reads any file libsndfile reads; mono is spread to both channels, channels past the second
// are dropped. On failure answers false with a message in sError.
bool readStereoFile(const std::string& path, StereoBuffer& buffer, int& nSampleRate, std::string& sError);

// Writes a stereo 32-bit float WAV.
bool writeStereoWav(const std::string& path, const StereoBuffer& buffer, int nSampleRate, std::string& sError);
