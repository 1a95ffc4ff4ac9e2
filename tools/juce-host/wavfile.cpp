/*
 * Reads WAV files into per-channel float samples and writes 32-bit float WAV files. parseWav walks
 * the RIFF chunks of an in-memory file: it keeps the first data chunk and the values of the last
 * fmt chunk, validates them, and converts each sample with decodeSample. readWavFile loads a whole
 * file and hands it to parseWav. CWavWriter writes a 44-byte header with zero sizes in open,
 * appends interleaved samples in write, and patches both sizes in finish. discard, which the
 * destructor and open also call, closes and deletes an unfinished file.
 */
#include "wavfile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace jucehost {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// 12 bytes of RIFF header, a 24-byte fmt chunk and an 8-byte data chunk header.
constexpr size_t kHeaderBytes = 44;

// The fixed tail of the sub-format GUID of WAVE_FORMAT_EXTENSIBLE (its first two bytes carry the
// format tag).
const uint8_t kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                    0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint16_t readU16 (const uint8_t* p)
{
	// Fields are read byte by byte as little-endian, so the result does not depend on the host's
	// byte order.
	return static_cast<uint16_t> (p[0] | (p[1] << 8));
}

uint32_t readU32 (const uint8_t* p)
{
	return static_cast<uint32_t> (p[0]) | (static_cast<uint32_t> (p[1]) << 8) |
	       (static_cast<uint32_t> (p[2]) << 16) | (static_cast<uint32_t> (p[3]) << 24);
}

void putU16 (uint8_t* p, uint16_t v)
{
	p[0] = static_cast<uint8_t> (v);
	p[1] = static_cast<uint8_t> (v >> 8);
}

void putU32 (uint8_t* p, uint32_t v)
{
	for (int i = 0; i < 4; ++i)
		p[i] = static_cast<uint8_t> (v >> (8 * i));
}

// parseWav has already checked the format and bit depth, so 64-bit float is the only other float
// case and 32 is the only remaining integer case.
float decodeSample (const uint8_t* p, uint16_t uFormat, uint16_t uBits)
{
	if (uFormat == kFormatFloat)
	{
		if (uBits == 32)
		{
			const uint32_t u = readU32 (p);
			float f;
			std::memcpy (&f, &u, sizeof f);
			return f;
		}
		const uint64_t u = static_cast<uint64_t> (readU32 (p)) | (static_cast<uint64_t> (readU32 (p + 4)) << 32);
		double d;
		std::memcpy (&d, &u, sizeof d);
		return static_cast<float> (d);
	}
	switch (uBits)
	{
		case 8: // unsigned, centred on 128
			// An 8-bit 0 gives -1.0, 128 gives 0, and 255 gives 127/128.
			return static_cast<float> (static_cast<int> (p[0]) - 128) / 128.0f;
		case 16:
			// -32768 gives -1.0; 32767 gives just under 1.0.
			return static_cast<float> (static_cast<int16_t> (readU16 (p))) / 32768.0f;
		case 24:
		{
			// Place the three bytes at the top of a 32-bit word and shift back down, keeping the sign.
			const uint32_t u = (static_cast<uint32_t> (p[0]) << 8) | (static_cast<uint32_t> (p[1]) << 16) |
			                   (static_cast<uint32_t> (p[2]) << 24);
			// For example, the bytes 00 00 80 give u = 0x80000000, which shifts to -8388608 and so
			// -1.0.
			return static_cast<float> (static_cast<int32_t> (u) >> 8) / 8388608.0f;
		}
		default: // 32
			// Dividing in double and converting once gives a single rounding to float.
			return static_cast<float> (static_cast<double> (static_cast<int32_t> (readU32 (p))) / 2147483648.0);
	}
}

} // namespace

bool parseWav (const uint8_t* pData, size_t uSize, CWavAudio& audio, std::string& error)
{
	// The output is reset first, so a caller sees empty audio after any failure.
	audio = CWavAudio ();
	// The RIFF size field is not used; chunks are walked up to uSize.
	if (pData == nullptr || uSize < 12 || std::memcmp (pData, "RIFF", 4) != 0 || std::memcmp (pData + 8, "WAVE", 4) != 0)
	{
		error = "not a RIFF/WAVE file";
		return false;
	}

	bool bHaveFormat = false;
	uint16_t uFormat = 0, uChannels = 0, uBlockAlign = 0, uBits = 0;
	uint32_t uRate = 0;
	const uint8_t* pSamples = nullptr;
	size_t uSampleBytes = 0;

	size_t uPos = 12;
	// uPos never passes uSize, because a chunk only advances when its declared body ends before
	// uSize; so the subtraction cannot wrap.
	while (uSize - uPos >= 8)
	{
		const uint8_t* pChunk = pData + uPos;
		const size_t uBody = uPos + 8;
		const size_t uDeclared = readU32 (pChunk + 4);
		const size_t uAvailable = uSize - uBody;
		// A chunk that claims more bytes than remain is read only as far as the data goes.
		const size_t uLength = uDeclared < uAvailable ? uDeclared : uAvailable;

		if (std::memcmp (pChunk, "fmt ", 4) == 0)
		{
			if (uLength < 16)
			{
				error = "format chunk too short";
				return false;
			}
			const uint8_t* p = pData + uBody;
			// The fields sit at offsets 0 (tag), 2 (channels), 4 (rate), 12 (block align) and 14
			// (bits); the byte rate at offset 8 is not used.
			uFormat = readU16 (p);
			uChannels = readU16 (p + 2);
			uRate = readU32 (p + 4);
			uBlockAlign = readU16 (p + 12);
			uBits = readU16 (p + 14);
			if (uFormat == kFormatExtensible)
			{
				// The real format tag is the first two bytes of the sub-format at offset 24, and
				// the rest must equal kSubFormatTail. Bits still come from offset 14.
				if (uLength < 40 || std::memcmp (p + 26, kSubFormatTail, sizeof kSubFormatTail) != 0)
				{
					error = "unsupported extensible format chunk";
					return false;
				}
				uFormat = readU16 (p + 24);
			}
			bHaveFormat = true;
		}
		else if (std::memcmp (pChunk, "data", 4) == 0 && pSamples == nullptr)
		{
			pSamples = pData + uBody;
			uSampleBytes = uLength;
		}

		// A chunk that reaches or passes the end of the data is the last one read.
		if (uDeclared >= uAvailable)
			break; // the last chunk, or one cut short
		// An odd size is padded to even: a 3-byte chunk body moves on by 4.
		uPos = uBody + uDeclared + (uDeclared & 1); // chunks are padded to even sizes
	}

	if (!bHaveFormat)
	{
		error = "no format chunk";
		return false;
	}
	if (pSamples == nullptr)
	{
		error = "no data chunk";
		return false;
	}
	const bool bPcm = uFormat == kFormatPcm && (uBits == 8 || uBits == 16 || uBits == 24 || uBits == 32);
	const bool bFloat = uFormat == kFormatFloat && (uBits == 32 || uBits == 64);
	if (!bPcm && !bFloat)
	{
		error = "unsupported sample format (format " + std::to_string (uFormat) + ", " + std::to_string (uBits) +
		        " bits); integer PCM of 8, 16, 24 or 32 bits or float of 32 or 64 bits is read";
		return false;
	}
	if (uChannels == 0)
	{
		error = "no channels";
		return false;
	}
	if (uRate == 0)
	{
		error = "sample rate 0";
		return false;
	}
	const size_t uBytesPerSample = uBits / 8u;
	// For example, stereo 24-bit needs a block alignment of 6. The match also guarantees a
	// non-zero divisor below, since channels and bits are both non-zero here.
	if (uBlockAlign != uChannels * uBytesPerSample)
	{
		error = "block alignment " + std::to_string (uBlockAlign) + " does not match " +
		        std::to_string (uChannels) + " channels of " + std::to_string (uBits) + " bits";
		return false;
	}

	// A trailing partial frame is dropped; 10 bytes of stereo 16-bit give 2 frames.
	const size_t uFrames = uSampleBytes / uBlockAlign;
	audio.m_uSampleRate = uRate;
	audio.m_Channels.assign (uChannels, std::vector<float> (uFrames));
	for (size_t uFrame = 0; uFrame < uFrames; ++uFrame)
	{
		const uint8_t* pFrame = pSamples + uFrame * uBlockAlign;
		for (size_t uChannel = 0; uChannel < uChannels; ++uChannel)
			audio.m_Channels[uChannel][uFrame] = decodeSample (pFrame + uChannel * uBytesPerSample, uFormat, uBits);
	}
	return true;
}

bool readWavFile (const std::string& path, CWavAudio& audio, std::string& error)
{
	std::ifstream file (path, std::ios::binary);
	if (!file)
	{
		error = std::strerror (errno);
		return false;
	}
	// The whole file is read into memory; the extra parentheses keep this from parsing as a
	// function declaration.
	const std::vector<uint8_t> bytes ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char> ());
	// Only bad() is tested, because reading to the end normally sets eofbit and failbit.
	if (file.bad ())
	{
		error = "read error";
		return false;
	}
	return parseWav (bytes.data (), bytes.size (), audio, error);
}

// After finish, m_pFile is null, so the destructor leaves a finished file in place.
CWavWriter::~CWavWriter ()
{
	discard ();
}

uint64_t CWavWriter::maxFrames (int nChannels)
{
	if (nChannels <= 0)
		return 0;
	// This keeps the RIFF size, 36 plus the data bytes, within 32 bits: for 2 channels it gives
	// (0xFFFFFFFF - 36) / 8 = 536870907 frames.
	return (UINT64_C (0xFFFFFFFF) - (kHeaderBytes - 8)) / (4u * static_cast<uint64_t> (nChannels));
}

bool CWavWriter::open (const std::string& path, uint32_t uSampleRate, int nChannels, std::string& error)
{
	// Opening again first discards, and deletes, any file still open.
	discard ();
	// The limit 0xFFFF / 4 = 16383 keeps the block alignment of 4 * nChannels within 16 bits.
	if (nChannels < 1 || nChannels > 0xFFFF / 4 || uSampleRate == 0)
	{
		error = "bad channel count or sample rate";
		return false;
	}
	m_pFile = std::fopen (path.c_str (), "wb");
	if (m_pFile == nullptr)
	{
		error = std::strerror (errno);
		return false;
	}
	m_sPath = path;
	m_nChannels = nChannels;
	m_uFrames = 0;

	// Sizes stay zero until finish(): a reader of an unfinished file sees no samples.
	uint8_t header[kHeaderBytes] = {};
	std::memcpy (header, "RIFF", 4);
	std::memcpy (header + 8, "WAVE", 4);
	std::memcpy (header + 12, "fmt ", 4);
	putU32 (header + 16, 16);
	putU16 (header + 20, kFormatFloat);
	putU16 (header + 22, static_cast<uint16_t> (nChannels));
	putU32 (header + 24, uSampleRate);
	// Byte rate is rate × 4 × channels; 48000 Hz stereo gives 384000.
	putU32 (header + 28, uSampleRate * 4u * static_cast<uint32_t> (nChannels));
	putU16 (header + 32, static_cast<uint16_t> (4 * nChannels));
	putU16 (header + 34, 32);
	std::memcpy (header + 36, "data", 4);
	if (std::fwrite (header, 1, sizeof header, m_pFile) != sizeof header)
	{
		error = std::strerror (errno);
		discard ();
		return false;
	}
	return true;
}

bool CWavWriter::write (const float* const* pChannels, size_t uFrames, std::string& error)
{
	if (m_pFile == nullptr)
	{
		error = "file not open";
		return false;
	}
	// m_uFrames only grows after this check passes, so the subtraction cannot wrap, and m_uFrames
	// + uFrames is never computed.
	if (uFrames > maxFrames (m_nChannels) - m_uFrames)
	{
		error = "too long for a WAV file";
		return false;
	}
	// m_Bytes is reused as scratch across calls; pChannels must hold m_nChannels pointers, each
	// with uFrames samples.
	m_Bytes.resize (uFrames * static_cast<size_t> (m_nChannels) * 4u);
	uint8_t* p = m_Bytes.data ();
	for (size_t uFrame = 0; uFrame < uFrames; ++uFrame)
		for (int nChannel = 0; nChannel < m_nChannels; ++nChannel)
		{
			uint32_t u;
			// The float's bits are copied and stored little-endian, interleaved frame by frame.
			std::memcpy (&u, &pChannels[nChannel][uFrame], sizeof u);
			putU32 (p, u);
			p += 4;
		}
	if (std::fwrite (m_Bytes.data (), 1, m_Bytes.size (), m_pFile) != m_Bytes.size ())
	{
		error = std::strerror (errno);
		// On failure m_uFrames is not advanced and the file stays open.
		return false;
	}
	m_uFrames += uFrames;
	return true;
}

bool CWavWriter::finish (std::string& error)
{
	if (m_pFile == nullptr)
	{
		error = "file not open";
		return false;
	}
	// maxFrames keeps this product within 32 bits.
	const uint32_t uDataBytes = static_cast<uint32_t> (m_uFrames * 4u * static_cast<uint64_t> (m_nChannels));
	uint8_t size[4];
	bool bOk = true;
	// The RIFF size at offset 4 is 36 plus the data bytes; the data size goes at offset 40.
	putU32 (size, static_cast<uint32_t> (kHeaderBytes - 8) + uDataBytes);
	// Once one step fails, the later steps are skipped, so errno still describes the first
	// failure.
	bOk = bOk && std::fseek (m_pFile, 4, SEEK_SET) == 0 && std::fwrite (size, 1, 4, m_pFile) == 4;
	putU32 (size, uDataBytes);
	bOk = bOk && std::fseek (m_pFile, 40, SEEK_SET) == 0 && std::fwrite (size, 1, 4, m_pFile) == 4;
	if (!bOk)
		error = std::strerror (errno);
	// The file is closed whatever happened; a close failure is reported only if nothing failed
	// before it.
	const bool bClosed = std::fclose (m_pFile) == 0;
	m_pFile = nullptr;
	if (bOk && !bClosed)
	{
		error = std::strerror (errno);
		bOk = false;
	}
	if (!bOk)
		std::remove (m_sPath.c_str ());
	return bOk;
}

void CWavWriter::discard ()
{
	if (m_pFile == nullptr)
		return;
	std::fclose (m_pFile);
	m_pFile = nullptr;
	// Any file that was not finished is deleted as well as closed.
	std::remove (m_sPath.c_str ());
}

} // namespace jucehost
