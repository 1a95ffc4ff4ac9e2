// WAV input and output for the JUCE test host: reads the usual RIFF/WAVE sample formats and writes
// 32-bit float files with the plain 44-byte header. No JUCE in here, so tests can use it alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace jucehost {

// Decoded audio: one vector of samples per channel, all of the same length.
struct CWavAudio
{
	uint32_t m_uSampleRate = 0;
	std::vector<std::vector<float>> m_Channels;

	size_t frames () const { return m_Channels.empty () ? 0 : m_Channels[0].size (); }
};

// Decodes a RIFF/WAVE image: integer PCM of 8, 16, 24 or 32 bits and IEEE float of 32 or 64 bits,
// with a plain or an extensible format chunk. Chunks are walked with every size checked against
// the image; a data chunk that claims more than the image holds (a file whose writer never came
// back to fix the sizes) is read as far as it goes, in whole frames. On failure answers false and
// says why in error; audio is then left empty.
bool parseWav (const uint8_t* pData, size_t uSize, CWavAudio& audio, std::string& error);

// Reads and decodes a file (see parseWav).
bool readWavFile (const std::string& path, CWavAudio& audio, std::string& error);

// Writes a 32-bit float WAV file block by block: a 44-byte header (RIFF, a 16-byte "fmt " chunk
// with format 3, then "data"), interleaved little-endian samples, and the sizes filled in by
// finish(). A writer destroyed before finish() removes its file, so a failed run leaves no file
// that looks complete.
class CWavWriter
{
public:
	CWavWriter () = default;
	~CWavWriter ();
	CWavWriter (const CWavWriter&) = delete;
	CWavWriter& operator= (const CWavWriter&) = delete;

	// Most frames a file of this many channels can hold: RIFF sizes are 32-bit.
	static uint64_t maxFrames (int nChannels);

	bool open (const std::string& path, uint32_t uSampleRate, int nChannels, std::string& error);
	// pChannels holds one pointer per channel, each to uFrames samples.
	bool write (const float* const* pChannels, size_t uFrames, std::string& error);
	bool finish (std::string& error);
	// Closes and removes an unfinished file.
	void discard ();

	uint64_t framesWritten () const { return m_uFrames; }

private:
	std::FILE* m_pFile = nullptr;
	std::string m_sPath;
	int m_nChannels = 0;
	uint64_t m_uFrames = 0;
	std::vector<uint8_t> m_Bytes;
};

} // namespace jucehost
