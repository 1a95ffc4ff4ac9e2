// The JUCE host's WAV reader and writer, against byte images written out by hand.
#include "wavfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the characters of a NUL-terminated string without the terminator, so "RIFF" adds exactly
// four bytes.
void append (Bytes& bytes, const char* text)
{
	bytes.insert (bytes.end (), text, text + std::strlen (text));
}

// Writes only the low 16 bits of v, low byte first, so 0x1234 becomes 0x34, 0x12 and any higher
// bits are dropped.
void appendU16 (Bytes& bytes, uint32_t v)
{
	bytes.push_back (static_cast<uint8_t> (v));
	bytes.push_back (static_cast<uint8_t> (v >> 8));
}

// Writes v as four little-endian bytes, lowest first: 0x12345678 becomes 78 56 34 12.
void appendU32 (Bytes& bytes, uint32_t v)
{
	for (int i = 0; i < 4; ++i)
		bytes.push_back (static_cast<uint8_t> (v >> (8 * i)));
}

// Writes a chunk header with any declared size, followed by the body as given and no pad byte.
// Tests use this to build chunks whose size field does not match what follows.
void appendChunk (Bytes& bytes, const char* id, const Bytes& body, uint32_t declaredSize)
{
	append (bytes, id);
	appendU32 (bytes, declaredSize);
	bytes.insert (bytes.end (), body.begin (), body.end ());
}

// The size field matches the body. An odd-sized body then gets the RIFF pad byte, which the size
// does not count, so the next chunk starts on an even offset. A 3-byte body takes 8 + 3 + 1 = 12
// bytes in all.
void appendChunk (Bytes& bytes, const char* id, const Bytes& body)
{
	appendChunk (bytes, id, body, static_cast<uint32_t> (body.size ()));
	if (body.size () % 2 != 0)
		bytes.push_back (0);
}

// A plain 16-byte format chunk body.
Bytes formatBody (uint32_t format, uint32_t channels, uint32_t rate, uint32_t bits, uint32_t blockAlign)
{
	Bytes body;
	appendU16 (body, format);
	appendU16 (body, channels);
	appendU32 (body, rate);
	// The byte-rate field is derived as rate × blockAlign. For 16-bit stereo at 44100 Hz that is
	// 44100 × 4 = 176400.
	appendU32 (body, rate * blockAlign);
	appendU16 (body, blockAlign);
	appendU16 (body, bits);
	return body;
}

Bytes formatBody (uint32_t format, uint32_t channels, uint32_t bits)
{
	// Block alignment is channels × bits / 8 in integer division, so 16-bit stereo gives 4. The
	// rate is fixed at 44100 Hz.
	return formatBody (format, channels, 44100, bits, channels * bits / 8);
}

// An extensible format chunk body (40 bytes) carrying the given sub-format tag.
Bytes extensibleBody (uint32_t subFormat, uint32_t channels, uint32_t bits, bool goodGuid = true)
{
	// Starts from the plain 16-byte body with tag 0xFFFE, then adds 24 bytes: extension size,
	// valid bits, channel mask, the 2-byte sub-format and the remaining 14 bytes. That makes 40
	// bytes in all.
	Bytes body = formatBody (0xFFFE, channels, bits);
	appendU16 (body, 22);   // extension size
	appendU16 (body, bits); // valid bits
	appendU32 (body, 0x4);  // channel mask
	appendU16 (body, subFormat);
	const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
	body.insert (body.end (), tail, tail + 14);
	// Flipping the last byte keeps the sub-format tag but makes the trailing bytes differ from the
	// ones the reader accepts.
	if (!goodGuid)
		body.back () ^= 0xFF;
	return body;
}

Bytes riff (const Bytes& chunks)
{
	Bytes bytes;
	append (bytes, "RIFF");
	// The RIFF size counts the "WAVE" tag plus every chunk byte, which is the image length minus
	// the 8-byte RIFF header.
	appendU32 (bytes, static_cast<uint32_t> (4 + chunks.size ()));
	append (bytes, "WAVE");
	bytes.insert (bytes.end (), chunks.begin (), chunks.end ());
	return bytes;
}

Bytes wav (const Bytes& format, const Bytes& samples)
{
	Bytes chunks;
	// Format first, then data, each padded to an even length by the matching-size overload.
	appendChunk (chunks, "fmt ", format);
	appendChunk (chunks, "data", samples);
	return riff (chunks);
}

// Copies each float's bit pattern with memcpy and stores it little-endian, so signed zeros and NaN
// payloads reach the image exactly.
Bytes floatBytes (const std::vector<float>& values)
{
	Bytes bytes;
	for (float f : values)
	{
		uint32_t u;
		std::memcpy (&u, &f, 4);
		appendU32 (bytes, u);
	}
	return bytes;
}

// Splits the double's 64-bit pattern into its low word and then its high word, giving its eight
// little-endian bytes.
Bytes doubleBytes (double d)
{
	uint64_t u;
	std::memcpy (&u, &d, 8);
	Bytes bytes;
	appendU32 (bytes, static_cast<uint32_t> (u));
	appendU32 (bytes, static_cast<uint32_t> (u >> 32));
	return bytes;
}

std::string parseError (const Bytes& bytes)
{
	jucehost::CWavAudio audio;
	std::string error;
	// A refused image must also leave the audio with no frames, which is checked here for every
	// caller.
	EXPECT_FALSE (jucehost::parseWav (bytes.data (), bytes.size (), audio, error));
	EXPECT_EQ (audio.frames (), 0u);
	return error;
}

std::vector<std::vector<float>> parsed (const Bytes& bytes)
{
	jucehost::CWavAudio audio;
	std::string error;
	// On a failed parse the parser's message is printed with the test failure.
	EXPECT_TRUE (jucehost::parseWav (bytes.data (), bytes.size (), audio, error)) << error;
	return audio.m_Channels;
}

Bytes readBytes (const std::string& path)
{
	std::ifstream file (path, std::ios::binary);
	// The extra parentheses around the first iterator keep the line from being read as a function
	// declaration. If the file cannot be opened, the result is empty.
	return Bytes ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char> ());
}

std::string tempPath (const char* name)
{
	// The process id keeps concurrent test processes from sharing file names.
	return ::testing::TempDir () + "jucehost_wav_" + std::to_string (getpid ()) + "_" + name;
}

} // namespace

TEST (JuceHostWavReader, DecodesEachSampleFormatToFullScaleFloats)
{
	struct Case
	{
		const char* name;
		Bytes image;
		std::vector<std::vector<float>> expected;
	};
	// Integers are scaled by 2^(bits-1), with 8-bit treated as unsigned around 0x80. For example
	// 0xFF becomes 127/128 and 0x00 becomes -1. In the stereo case the samples alternate left,
	// right, so bytes 00 80 and FF 7F form the first frame.
	const std::vector<Case> cases = {
	    {"8-bit unsigned", wav (formatBody (1, 1, 8), {0x80, 0xFF, 0x00}), {{0.0f, 127.0f / 128.0f, -1.0f}}},
	    {"16-bit stereo, interleaved",
	     wav (formatBody (1, 2, 16), {0x00, 0x80, 0xFF, 0x7F, 0x00, 0x40, 0x00, 0xC0}),
	     {{-1.0f, 0.5f}, {32767.0f / 32768.0f, -0.5f}}},
	    {"24-bit", wav (formatBody (1, 1, 24), {0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x40}),
	     {{-1.0f, 8388607.0f / 8388608.0f, 0.5f}}},
	    {"32-bit integer", wav (formatBody (1, 1, 32), {0, 0, 0, 0x80, 0, 0, 0, 0x40}), {{-1.0f, 0.5f}}},
	    {"32-bit float", wav (formatBody (3, 1, 32), floatBytes ({0.25f, -1.5f})), {{0.25f, -1.5f}}},
	    {"64-bit float", wav (formatBody (3, 1, 64), doubleBytes (0.1)), {{static_cast<float> (0.1)}}},
	    {"extensible 16-bit", wav (extensibleBody (1, 1, 16), {0x00, 0x20}), {{0.25f}}},
	    {"extensible float", wav (extensibleBody (3, 1, 32), floatBytes ({-0.75f})), {{-0.75f}}},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.name);
		// Vector equality checks the channel count, the frame count and every float exactly.
		EXPECT_EQ (parsed (c.image), c.expected);
	}
}

TEST (JuceHostWavReader, WalksChunksWhereverTheyStand)
{
	// An odd-sized chunk (with its pad byte) before the format, and the data before the format.
	Bytes chunks;
	// The 3-byte body gets a pad byte, so the reader must step 4 bytes to reach the data header.
	// The data also comes before the format, so the reader has to find both before decoding.
	appendChunk (chunks, "LIST", {1, 2, 3});
	appendChunk (chunks, "data", {0x00, 0x40});
	appendChunk (chunks, "fmt ", formatBody (1, 1, 16));
	EXPECT_EQ (parsed (riff (chunks)), (std::vector<std::vector<float>> {{0.5f}}));
}

TEST (JuceHostWavReader, ReadsTheWholeFramesOfADataChunkThatClaimsTooMuch)
{
	// A writer that never fixed its sizes: the data chunk claims 4 GB; 2.5 frames are there.
	Bytes chunks;
	appendChunk (chunks, "fmt ", formatBody (1, 2, 16));
	// Only 10 bytes follow a size of 0xFFFFFFFF. With 4 bytes per stereo frame, 10 / 4 = 2 whole
	// frames are decoded and the last 2 bytes are dropped. Those frames are 0x4000/0xC000 = ±0.5
	// and 0x2000/0xE000 = ±0.25.
	appendChunk (chunks, "data", {0x00, 0x40, 0x00, 0xC0, 0x00, 0x20, 0x00, 0xE0, 0x00, 0x10}, 0xFFFFFFFF);
	EXPECT_EQ (parsed (riff (chunks)), (std::vector<std::vector<float>> {{0.5f, 0.25f}, {-0.5f, -0.25f}}));
}

TEST (JuceHostWavReader, RefusesWhatItCannotReadAndSaysWhy)
{
	Bytes noFormat;
	appendChunk (noFormat, "data", {0, 0});
	Bytes noData;
	appendChunk (noData, "fmt ", formatBody (1, 1, 16));
	Bytes shortFormat;
	// Fourteen bytes is two short of the 16 that the plain format fields need.
	appendChunk (shortFormat, "fmt ", Bytes (14, 0));
	appendChunk (shortFormat, "data", {0, 0});
	Bytes rifx = wav (formatBody (1, 1, 16), {0, 0});
	// Replacing the fourth byte turns the "RIFF" signature into "RIFX".
	rifx[3] = 'X';

	struct Case
	{
		const char* name;
		Bytes image;
		const char* message;
	};
	// "header only" keeps the first 8 bytes, so there is no WAVE tag. "12-bit" has a consistent
	// block alignment of 2 but an unsupported bit depth. "block alignment" declares 2 where 16-bit
	// stereo needs 4.
	const std::vector<Case> cases = {
	    {"empty", {}, "not a RIFF/WAVE file"},
	    {"big-endian RIFX", rifx, "not a RIFF/WAVE file"},
	    {"header only", Bytes (rifx.begin (), rifx.begin () + 8), "not a RIFF/WAVE file"},
	    {"no format chunk", riff (noFormat), "no format chunk"},
	    {"no data chunk", riff (noData), "no data chunk"},
	    {"format chunk too short", riff (shortFormat), "format chunk too short"},
	    {"12-bit PCM", wav (formatBody (1, 1, 44100, 12, 2), {0, 0}), "unsupported sample format"},
	    {"ADPCM", wav (formatBody (2, 1, 16), {0, 0}), "unsupported sample format"},
	    {"16-bit float", wav (formatBody (3, 1, 16), {0, 0}), "unsupported sample format"},
	    {"no channels", wav (formatBody (1, 0, 44100, 16, 0), {0, 0}), "no channels"},
	    {"rate 0", wav (formatBody (1, 1, 0, 16, 2), {0, 0}), "sample rate 0"},
	    {"block alignment", wav (formatBody (1, 2, 44100, 16, 2), {0, 0}), "block alignment"},
	    {"foreign extensible GUID", wav (extensibleBody (1, 1, 16, false), {0, 0}), "unsupported extensible"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.name);
		// The message is matched as a substring. The image is parsed a second time only to print
		// the full message when the match fails.
		EXPECT_NE (parseError (c.image).find (c.message), std::string::npos) << parseError (c.image);
	}
}

TEST (JuceHostWavReader, ReportsAMissingFile)
{
	jucehost::CWavAudio audio;
	std::string error;
	EXPECT_FALSE (jucehost::readWavFile (tempPath ("does-not-exist.wav"), audio, error));
	EXPECT_FALSE (error.empty ());
}

TEST (JuceHostWavWriter, WritesAFloatFileWithThePlainHeaderAndItsSizesFilledIn)
{
	const std::string path = tempPath ("writer.wav");
	// The values 2.0 and 3.0 lie beyond full scale, and one value is -0.0. The expected bytes show
	// every value stored unchanged.
	const float left[5] = {0.0f, 0.5f, -1.0f, 0.25f, 2.0f};
	const float right[5] = {1.0f, -0.5f, 0.125f, -0.0f, 3.0f};
	{
		jucehost::CWavWriter writer;
		std::string error;
		ASSERT_TRUE (writer.open (path, 48000, 2, error)) << error;
		// Each call takes one pointer per channel, pointing at that call's first frame. The second
		// call therefore starts 3 frames in.
		const float* first[2] = {left, right};
		const float* rest[2] = {left + 3, right + 3};
		ASSERT_TRUE (writer.write (first, 3, error)) << error;
		ASSERT_TRUE (writer.write (rest, 2, error)) << error;
		ASSERT_TRUE (writer.finish (error)) << error;
	}

	Bytes expected;
	append (expected, "RIFF");
	// 36 is the WAVE tag (4) plus the format chunk (8 + 16) plus the data header (8). The data
	// adds 5 frames × 8 bytes = 40.
	appendU32 (expected, 36 + 40);
	append (expected, "WAVEfmt ");
	appendU32 (expected, 16);
	appendU16 (expected, 3);          // IEEE float
	appendU16 (expected, 2);          // channels
	appendU32 (expected, 48000);      // rate
	// 8 bytes per frame: 2 channels × 4-byte float.
	appendU32 (expected, 48000 * 8);  // bytes per second
	appendU16 (expected, 8);          // block alignment
	appendU16 (expected, 32);         // bits
	append (expected, "data");
	appendU32 (expected, 40);
	// Frames are written interleaved, left then right.
	for (int i = 0; i < 5; ++i)
	{
		const Bytes frame = floatBytes ({left[i], right[i]});
		expected.insert (expected.end (), frame.begin (), frame.end ());
	}
	EXPECT_EQ (readBytes (path), expected);
	std::remove (path.c_str ());
}

TEST (JuceHostWavWriter, LeavesNoFileWhenNotFinished)
{
	const std::string path = tempPath ("unfinished.wav");
	{
		jucehost::CWavWriter writer;
		std::string error;
		ASSERT_TRUE (writer.open (path, 44100, 2, error)) << error;
		const float samples[1] = {0.5f};
		const float* channels[2] = {samples, samples};
		ASSERT_TRUE (writer.write (channels, 1, error)) << error;
		// While writing, the file already exists at its final path.
		EXPECT_EQ (access (path.c_str (), F_OK), 0);
	}
	// Destroying the writer without finish removes the file.
	EXPECT_NE (access (path.c_str (), F_OK), 0);
}

TEST (JuceHostWavWriter, ReportsAPathItCannotCreate)
{
	jucehost::CWavWriter writer;
	std::string error;
	// The subfolder is never created, so opening must fail and give a message.
	EXPECT_FALSE (writer.open (tempPath ("no-such-folder/out.wav"), 44100, 2, error));
	EXPECT_FALSE (error.empty ());
}

TEST (JuceHostWavWriter, RefusesMoreFramesThanTheRiffSizesCanHold)
{
	// 32-bit sizes: the data of a stereo float file ends at 4 GB minus the 36 header bytes counted.
	EXPECT_EQ (jucehost::CWavWriter::maxFrames (2), (0xFFFFFFFFull - 36) / 8);
	EXPECT_EQ (jucehost::CWavWriter::maxFrames (1), (0xFFFFFFFFull - 36) / 4);
	const std::string path = tempPath ("huge.wav");
	jucehost::CWavWriter writer;
	std::string error;
	ASSERT_TRUE (writer.open (path, 44100, 2, error)) << error;
	// The null pointers show that the refusal comes before any sample is read; framesWritten stays
	// at 0.
	const float* channels[2] = {nullptr, nullptr};
	EXPECT_FALSE (writer.write (channels, static_cast<size_t> (jucehost::CWavWriter::maxFrames (2) + 1), error));
	EXPECT_EQ (writer.framesWritten (), 0u);
}
