// WAV files through libsndfile.
#pragma once

#include <string>

#include "signals.h"

// Reads any file libsndfile reads; mono is spread to both channels, channels past the second
// are dropped. On failure answers false with a message in sError.
bool readStereoFile(const std::string& path, StereoBuffer& buffer, int& nSampleRate, std::string& sError);

// Writes a stereo 32-bit float WAV.
bool writeStereoWav(const std::string& path, const StereoBuffer& buffer, int nSampleRate, std::string& sError);
