#include "wavio.h"

#include <sndfile.h>

#include <vector>

bool readStereoFile(const std::string& path, StereoBuffer& buffer, int& nSampleRate, std::string& sError)
{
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
    std::vector<float> interleaved(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t got = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);

    const size_t channels = static_cast<size_t>(info.channels);
    buffer.left.resize(static_cast<size_t>(got));
    buffer.right.resize(static_cast<size_t>(got));
    for (size_t n = 0; n < static_cast<size_t>(got); ++n) {
        buffer.left[n] = interleaved[n * channels];
        buffer.right[n] = interleaved[n * channels + (channels > 1 ? 1 : 0)];
    }
    nSampleRate = info.samplerate;
    return true;
}

bool writeStereoWav(const std::string& path, const StereoBuffer& buffer, int nSampleRate, std::string& sError)
{
    SF_INFO info{};
    info.samplerate = nSampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        sError = "cannot write " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    // No PEAK chunk: it carries the time of writing, and the same render should give the same file.
    sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    std::vector<float> interleaved(buffer.frames() * 2);
    for (size_t n = 0; n < buffer.frames(); ++n) {
        interleaved[2 * n] = buffer.left[n];
        interleaved[2 * n + 1] = buffer.right[n];
    }
    const sf_count_t wrote = sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(buffer.frames()));
    const int closed = sf_close(file);
    if (wrote != static_cast<sf_count_t>(buffer.frames()) || closed != 0) {
        sError = "writing " + path + " failed";
        return false;
    }
    return true;
}
