/*
 * Reads audio through libsndfile into one vector per channel, and writes 32-bit float WAV files
 * block by block. The writer runs open, any number of write calls, then finish. It interleaves
 * each block into a reused buffer and counts frames against the 32-bit RIFF size limit. Its file
 * is deleted when it is closed any way other than a successful finish. The stereo helpers sit on
 * top: readStereoFile keeps the first two channels, and writeStereoWav runs one writer through
 * open, a single write and finish.
 */
#include "wavio.h"

#include <sndfile.h>

#include <cstdio>

namespace {

// Room for the header libsndfile writes before the samples of a float WAV (RIFF, fmt, fact and
// a padding chunk: under a hundred bytes).
constexpr uint64_t kHeaderRoom = 1024;

} // namespace

bool readAudioFile(const std::string& path, DecodedAudio& audio, std::string& sError)
{
    audio = DecodedAudio();
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        sError = "cannot read " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) {
        sf_close(file);
        sError = path + ": no audio in it";
        return false;
    }
    const size_t channels = static_cast<size_t>(info.channels);
    // Sized from the header's frame count. got can be smaller when the file holds less, and each
    // channel is cut to got frames.
    std::vector<float> interleaved(static_cast<size_t>(info.frames) * channels);
    const size_t got = static_cast<size_t>(sf_readf_float(file, interleaved.data(), info.frames));
    sf_close(file);

    audio.sampleRate = info.samplerate;
    audio.channels.assign(channels, std::vector<float>(got));
    for (size_t n = 0; n < got; ++n)
        for (size_t c = 0; c < channels; ++c)
            audio.channels[c][n] = interleaved[n * channels + c];
    return true;
}

FloatWavWriter::~FloatWavWriter() { discard(); }

uint64_t FloatWavWriter::maxFrames(int nChannels)
{
    if (nChannels <= 0)
        return 0;
    // The 32-bit byte limit minus header room, divided by 4 bytes per sample per channel. Stereo
    // gives (4294967295 − 1024) / 8 = 536870783 frames.
    return (UINT64_C(0xFFFFFFFF) - kHeaderRoom) / (4u * static_cast<uint64_t>(nChannels));
}

bool FloatWavWriter::open(const std::string& path, int nSampleRate, int nChannels, std::string& sError)
{
    // Any file this writer already has open is closed and removed first.
    discard();
    m_sPath = path;
    SF_INFO info{};
    info.samplerate = nSampleRate;
    info.channels = nChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    m_pFile = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!m_pFile) {
        sError = "cannot write " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    // No PEAK chunk: it carries the time of writing, and the same render should give the same file.
    sf_command(m_pFile, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    m_nChannels = nChannels;
    m_nFrames = 0;
    return true;
}

bool FloatWavWriter::write(const float* const* channels, size_t nFrames, std::string& sError)
{
    if (!m_pFile)
        return failed("file not open", sError);
    // Written as a subtraction so the check cannot overflow. m_nFrames never passes maxFrames, so
    // the difference stays non-negative.
    if (nFrames > maxFrames(m_nChannels) - m_nFrames)
        return failed("too long for a WAV file", sError);
    const size_t nChannels = static_cast<size_t>(m_nChannels);
    // The buffer is reused across blocks and only grows to the largest block seen.
    m_Interleaved.resize(nFrames * nChannels);
    for (size_t n = 0; n < nFrames; ++n)
        for (size_t c = 0; c < nChannels; ++c)
            m_Interleaved[n * nChannels + c] = channels[c][n];
    const sf_count_t wrote = sf_writef_float(m_pFile, m_Interleaved.data(), static_cast<sf_count_t>(nFrames));
    // A short write leaves the file open, so a later discard or the destructor removes it.
    if (wrote != static_cast<sf_count_t>(nFrames))
        return failed(sf_strerror(m_pFile), sError);
    m_nFrames += nFrames;
    return true;
}

bool FloatWavWriter::finish(std::string& sError)
{
    if (!m_pFile)
        return failed("file not open", sError);
    const int closed = sf_close(m_pFile);
    // Cleared before the check, so discard and the destructor never close the file twice. A failed
    // close removes the file right here.
    m_pFile = nullptr;
    if (closed != 0) {
        std::remove(m_sPath.c_str());
        return failed(sf_error_number(closed), sError);
    }
    return true;
}

void FloatWavWriter::discard()
{
    if (!m_pFile)
        return;
    sf_close(m_pFile);
    m_pFile = nullptr;
    std::remove(m_sPath.c_str());
}

bool FloatWavWriter::failed(const std::string& reason, std::string& sError)
{
    sError = "cannot write " + m_sPath + ": " + reason;
    return false;
}

bool readStereoFile(const std::string& path, StereoBuffer& buffer, int& nSampleRate, std::string& sError)
{
    DecodedAudio audio;
    if (!readAudioFile(path, audio, sError))
        return false;
    buffer.left = audio.channels[0];
    // readAudioFile guarantees at least one channel, so a mono file uses channel 0 for both sides.
    buffer.right = audio.channels[audio.channels.size() > 1 ? 1 : 0];
    nSampleRate = audio.sampleRate;
    return true;
}

bool writeStereoWav(const std::string& path, const StereoBuffer& buffer, int nSampleRate, std::string& sError)
{
    FloatWavWriter writer;
    const float* channels[2] = {buffer.left.data(), buffer.right.data()};
    return writer.open(path, nSampleRate, 2, sError) && writer.write(channels, buffer.frames(), sError) &&
        writer.finish(sError);
}
