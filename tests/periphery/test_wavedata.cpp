// The WAV reader against files written here byte by byte (and, where sox is installed, by sox), and
// against damaged and hostile files.

#include "WaveData.h"
#include "wav_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace wavtest;

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
// Set under sanitizers detected by __has_feature; the address-space limit test is skipped then.
#define PERIPHERY_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The same flag from the macros that GCC defines for its sanitizers.
#define PERIPHERY_SANITIZED 1
#endif

namespace {
// Adds the process id so concurrent test runs do not collide on file names.
std::string tempPath(const std::string& name)
{
    return ::testing::TempDir() + "periphery_" + std::to_string(::getpid()) + "_" + name;
}

// Truncates any file left at that name, so tests can reuse a name for each case. The path is
// returned whether or not the write succeeded.
std::string writeTemp(const std::string& name, const Bytes& bytes)
{
    const std::string path = tempPath(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Comparing bit patterns rather than float values makes -0.0 differ from 0.0 and lets NaN compare
// equal to itself.
uint32_t bitsOf(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

float floatFromBits(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Integer samples as the reader must deliver them: the value over 2^(bits - 1), rounded once.
std::vector<float> scaled(const std::vector<int32_t>& v, double fullScale)
{
    // Each sample is divided in double and then rounded to float once. For example 12345 / 32768
    // is exact in double before the cast.
    std::vector<float> out;
    for (int32_t s : v)
        out.push_back(static_cast<float>(s / fullScale));
    return out;
}

void expectSamples(const CWaveData& w, const std::vector<float>& expected, const std::string& what)
{
    // Asserting the count and a non-null buffer first keeps the loop below from indexing past the
    // buffer.
    ASSERT_EQ(w.m_uTotalSamples, expected.size()) << what;
    ASSERT_NE(w.m_pSamples, nullptr) << what;
    for (size_t n = 0; n < expected.size(); ++n)
        EXPECT_EQ(bitsOf(w.m_pSamples[n]), bitsOf(expected[n]))
            << what << ", sample " << n << ": " << w.m_pSamples[n] << " != " << expected[n];
}

// The state a refused read must leave: no buffer, and every count, rate and loop field at 0.
void expectEmpty(const CWaveData& w, const std::string& what)
{
    EXPECT_EQ(w.m_pSamples, nullptr) << what;
    EXPECT_EQ(w.m_uTotalSamples, 0u) << what;
    EXPECT_EQ(w.m_uChannelCount, 0u) << what;
    EXPECT_EQ(w.m_uSampleRate_Hz, 0u) << what;
    EXPECT_EQ(w.m_uLoopsInFile, 0u) << what;
    EXPECT_EQ(w.m_uLoopStart, 0u) << what;
    EXPECT_EQ(w.m_uLoopEnd, 0u) << what;
}

// blockAlign 0 is passed through to the builder unchanged.
Format fmt(uint16_t tag, uint16_t channels, uint16_t bits, uint32_t rate = 44100, uint16_t blockAlign = 0)
{
    Format f;
    f.tag = tag;
    f.channels = channels;
    f.bits = bits;
    f.sampleRate = rate;
    f.blockAlign = blockAlign;
    return f;
}

// The extensible tag, its real format named by the sub-format GUID.
Format extensible(uint16_t channels, uint16_t bits, uint16_t subFormat)
{
    // The sub-format tag 1 stands for PCM and 3 for float in the cases below.
    Format f = fmt(0xFFFE, channels, bits);
    f.subFormat = subFormat;
    return f;
}

// Builds INFO, then ISFT, then a size of 6, then "tests" with its terminator: 4 + 4 + 4 + 6 = 18
// bytes. The length is even, so no pad is needed.
Bytes listChunkBody()
{
    Bytes b;
    putId(b, "INFO");
    putId(b, "ISFT");
    put32(b, 6);
    for (char c : std::string("tests"))
        b.push_back(static_cast<uint8_t>(c));
    b.push_back(0);
    return b; // 18 bytes
}

// A good stereo 16-bit file of 300 frames with a smpl chunk after the data, for the loop tests and
// as the "earlier read" of the failure tests.
std::vector<int32_t> ramp(size_t count, int32_t step)
{
    // Computed in 64 bits, then taken modulo 65536 and shifted down by 32768, so every value lies
    // in [-32768, 32767]. With step 109, n = 1 gives -32659.
    std::vector<int32_t> v;
    for (size_t n = 0; n < count; ++n)
        v.push_back(static_cast<int32_t>((static_cast<int64_t>(n) * step) % 65536 - 32768));
    return v;
}

Bytes stereoWithSmpl(const Bytes& smpl, bool smplPad = true)
{
    // 600 interleaved samples make 300 stereo frames. smplPad is handed to the builder for the
    // smpl chunk only.
    return Riff()
        .chunk("fmt ", formatBody(fmt(1, 2, 16)))
        .chunk("data", pcm16(ramp(600, 109)))
        .chunk("smpl", smpl, smplPad)
        .bytes();
}

// One file image with the channel count, rate and samples a correct read must report.
struct Fixture {
    std::string name;
    Bytes bytes;
    uint32_t channels;
    uint32_t rate;
    std::vector<float> expected;
};

std::vector<Fixture> realFiles()
{
    std::vector<Fixture> files;

    const std::vector<int32_t> s16 = {-32768, 32767, 0, 1, -1, 12345, -12345, 256};
    // Covers both 16-bit extremes, zero and ±1.
    files.push_back({"16-bit stereo, canonical header", canonical16(2, s16), 2, 44100, scaled(s16, 32768.0)});

    // Five mono frames of three bytes: an odd data chunk with its pad byte, after a LIST chunk.
    const std::vector<int32_t> s24 = {-8388608, 8388607, 0, 1, -1};
    // Five 3-byte samples make a 15-byte data chunk, so it is odd and padded. The format chunk is
    // 18 bytes instead of 16.
    files.push_back({"24-bit mono, 18-byte format, LIST before data, odd data size",
                     Riff()
                         .chunk("fmt ", formatBody(fmt(1, 1, 24, 96000), 18))
                         .chunk("LIST", listChunkBody())
                         .chunk("data", pcm24(s24))
                         .bytes(),
                     1, 96000, scaled(s24, 8388608.0)});

    // A block alignment of 8 gives each stereo sample a 4-byte container. The expected values are
    // scaled by 2^31, so the whole container is read as a 32-bit integer; 0x7FFFFF00 becomes
    // 0x7FFFFF00 / 2^31.
    const std::vector<int32_t> s24in32 = {0x7FFFFF00, INT32_MIN, 0x00000100, -256, 0x12345600, 0};
    files.push_back({"24-bit stereo in 32-bit containers",
                     Riff().chunk("fmt ", formatBody(fmt(1, 2, 24, 48000, 8))).chunk("data", pcm32(s24in32)).bytes(), 2,
                     48000, scaled(s24in32, 2147483648.0)});

    const std::vector<int32_t> s32 = {INT32_MIN, INT32_MAX, 0, 1, -1, 123456789, -987654321, 0x40000000};
    files.push_back({"32-bit integer stereo, odd-sized chunk and LIST before data",
                     Riff()
                         .chunk("fmt ", formatBody(fmt(1, 2, 32, 22050)))
                         .chunk("junk", Bytes{1, 2, 3})
                         .chunk("LIST", listChunkBody())
                         .chunk("data", pcm32(s32))
                         .bytes(),
                     2, 22050, scaled(s32, 2147483648.0)});

    // Includes a subnormal (1e-40), -0.0, a value near float's maximum and a NaN with a payload.
    // All must pass through bit for bit.
    const std::vector<float> f32 = {0.25f, -1.5f, 1e-30f, 1e-40f, -0.0f, 3.0e38f, floatFromBits(0x7FC01234)};
    Bytes fact;
    // The fact chunk holds the frame count. The reader must skip it between the format and the
    // data.
    put32(fact, static_cast<uint32_t>(f32.size()));
    files.push_back({"32-bit float mono, 40-byte extensible-layout format, fact chunk",
                     Riff()
                         .chunk("fmt ", formatBody(fmt(3, 1, 32, 192000), 40))
                         .chunk("fact", fact)
                         .chunk("data", float32(f32))
                         .bytes(),
                     1, 192000, f32});

    const std::vector<double> f64 = {0.1, -0.7, 1.0 / 3.0, 2.5, -1e-3, 1.0};
    std::vector<float> f64Expected;
    // 64-bit samples are expected rounded to float once, with no scaling.
    for (double d : f64)
        f64Expected.push_back(static_cast<float>(d));
    files.push_back({"64-bit float stereo",
                     Riff().chunk("fmt ", formatBody(fmt(3, 2, 64, 8000))).chunk("data", float64(f64)).bytes(), 2, 8000,
                     f64Expected});
    return files;
}
#ifndef PERIPHERY_SANITIZED
// In a child process: limits the address space far below what the samples need, reads, and exits
// with 0 when the read failed cleanly.
[[noreturn]] void readUnderAddressSpaceLimit(const std::string& path)
{
    // 2^31 bytes, a 2 GiB address space, is well below the 4 GiB of floats the file would need.
    const rlim_t limit = rlim_t(1) << 31;
    const rlimit rl = {limit, limit};
    // Exit code 2 marks a limit that could not be set. It is distinct from 1 for a wrong result;
    // either fails the test.
    if (::setrlimit(RLIMIT_AS, &rl) != 0)
        std::_Exit(2);
    CWaveData w;
    const bool ok = w.readWaveFile(path.c_str());
    // _Exit ends the child without destructors or atexit handlers. Code 0 means the read failed
    // and left no buffer and a count of 0.
    std::_Exit(!ok && w.m_pSamples == nullptr && w.m_uTotalSamples == 0 ? 0 : 1);
}
#endif
} // namespace

TEST(WaveData, ReadsEveryFormatSampleForSample)
{
    for (const Fixture& f : realFiles()) {
        SCOPED_TRACE(f.name);
        // Every fixture overwrites the same temp file.
        const std::string path = writeTemp("fixture.wav", f.bytes);
        CWaveData fromFile(path.c_str());
        EXPECT_TRUE(fromFile.m_bFileRead);
        EXPECT_EQ(fromFile.m_uChannelCount, f.channels);
        EXPECT_EQ(fromFile.m_uSampleRate_Hz, f.rate);
        expectSamples(fromFile, f.expected, "file");

        CWaveData fromMemory;
        // The in-memory reader must give the same samples as the file reader.
        EXPECT_TRUE(fromMemory.readWaveMemory(f.bytes.data(), f.bytes.size()));
        expectSamples(fromMemory, f.expected, "memory");
        std::remove(path.c_str());
    }
}

TEST(WaveData, HandWorkedSampleValues)
{
    CWaveData w;
    // 0x8000 and 0x7FFF, the 16-bit extremes.
    const Bytes s16 =
        Riff().chunk("fmt ", formatBody(fmt(1, 1, 16))).chunk("data", Bytes{0x00, 0x80, 0xFF, 0x7F}).bytes();
    ASSERT_TRUE(w.readWaveMemory(s16.data(), s16.size()));
    EXPECT_EQ(w.m_pSamples[0], -1.0f);
    // 32767 / 32768 is exactly representable as a float.
    EXPECT_EQ(w.m_pSamples[1], 0.999969482421875f);

    const Bytes s24 = Riff()
                          .chunk("fmt ", formatBody(fmt(1, 1, 24)))
                          .chunk("data", Bytes{0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80})
                          .bytes();
    // Reusing w checks that a second read replaces the first.
    ASSERT_TRUE(w.readWaveMemory(s24.data(), s24.size()));
    // 0x7FFFFF / 2^23 fits float's 24-bit significand, so the exact value is expected.
    EXPECT_EQ(w.m_pSamples[0], 0.99999988079071044921875f);
    EXPECT_EQ(w.m_pSamples[1], -1.0f);
}

#ifdef TARNWICK_SOX_PATH
TEST(WaveData, ReadsFilesWrittenBySox)
{
    struct Case {
        const char* name;
        const char* soxEncoding; // input raw encoding and output options
        uint32_t channels;
        Bytes raw;
        std::vector<float> expected;   // empty: the file is refused
        const char* header = "wavpcm"; // sox's plain header; "wav" lets sox pick (extensible)
    };
    const std::vector<int32_t> i16 = {-32768, 32767, 0, -2, 1000, -1000};
    const std::vector<int32_t> i24 = {-8388608, 8388607, 0, -2, 70000, -70000, 5};
    const std::vector<int32_t> i32 = {INT32_MIN, INT32_MAX, 0, 77777777, -5, 6};
    const std::vector<int32_t> i24x2 = {-8388608, 8388607, 0, -2, 70000, -70000};
    // sox carries samples as 32-bit integers inside, so the float values are ones that survive that.
    const std::vector<float> f32 = {0.5f, -0.25f, 0.125f, 0x1.0p-20f, -0.99609375f};
    const std::vector<double> f64 = {0.5, -0.375, 0.1015625, -0.99609375};
    std::vector<float> f64Expected;
    for (double d : f64)
        f64Expected.push_back(static_cast<float>(d));

    const std::vector<Case> cases = {
        {"16-bit stereo", "-e signed-integer -b 16", 2, pcm16(i16), scaled(i16, 32768.0)},
        {"24-bit mono", "-e signed-integer -b 24", 1, pcm24(i24), scaled(i24, 8388608.0)},
        {"32-bit integer stereo", "-e signed-integer -b 32", 2, pcm32(i32), scaled(i32, 2147483648.0)},
        {"32-bit float mono", "-e floating-point -b 32", 1, float32(f32), f32},
        {"64-bit float stereo", "-e floating-point -b 64", 2, float64(f64), f64Expected},
        {"24-bit stereo, sox's default extensible header: refused",
         "-e signed-integer -b 24",
         2,
         pcm24(i24x2),
         {},
         "wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string raw = writeTemp("sox.raw", c.raw);
        const std::string wav = tempPath("sox.wav");
        // Describes the raw input to the converter: little-endian, 32000 Hz, the case's channel
        // count and encoding. The output header type comes from the case.
        const std::string command = std::string(TARNWICK_SOX_PATH) + " -t raw -L -r 32000 -c " +
            std::to_string(c.channels) + " " + c.soxEncoding + " " + raw + " -t " + c.header + " " + wav;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        CWaveData w(wav.c_str());
        // An empty expectation means the file must be refused with the empty state.
        if (c.expected.empty()) {
            EXPECT_FALSE(w.m_bFileRead);
            expectEmpty(w, c.name);
        } else {
            EXPECT_TRUE(w.m_bFileRead);
            EXPECT_EQ(w.m_uChannelCount, c.channels);
            EXPECT_EQ(w.m_uSampleRate_Hz, 32000u);
            expectSamples(w, c.expected, c.name);
        }
        std::remove(raw.c_str());
        std::remove(wav.c_str());
    }
}
#endif

TEST(WaveData, LoopPointsAreFrameIndicesTimesChannels)
{
    // The loop record is read as kind, start frame, end frame, as the expectations below show.
    const Bytes smpl = smplBody(60, 0x80000000u, 25, 0x01020304, 1, {{1, 100, 200}});
    CWaveData stereo;
    const Bytes file = stereoWithSmpl(smpl);
    ASSERT_TRUE(stereo.readWaveMemory(file.data(), file.size()));
    EXPECT_EQ(stereo.m_uLoopsInFile, 1u);
    EXPECT_EQ(stereo.m_uLoopKind, 1u);
    // The loop's frames 100 and 200 are reported as sample indices: × 2 channels gives 200 and
    // 400.
    EXPECT_EQ(stereo.m_uLoopStart, 200u);
    EXPECT_EQ(stereo.m_uLoopEnd, 400u);
    EXPECT_EQ(stereo.m_uUnityNote, 60u);
    EXPECT_EQ(stereo.m_uPitchFraction, 0x80000000u);
    EXPECT_EQ(stereo.m_uSmpteFormat, 25u);
    EXPECT_EQ(stereo.m_uSmpteOffset, 0x01020304u);

    // After an odd-sized data chunk and its pad byte, with another odd chunk in between: the loop
    // is still found.
    std::vector<int32_t> frames(301, 1000);
    // 301 mono 24-bit frames make 903 bytes, which is odd. The 3-byte "note" chunk is odd too, so
    // both carry pad bytes the walk must skip to reach smpl.
    const Bytes odd = Riff()
                          .chunk("fmt ", formatBody(fmt(1, 1, 24)))
                          .chunk("data", pcm24(frames))
                          .chunk("note", Bytes{'h', 'i', '!'})
                          .chunk("smpl", smplBody(64, 0, 0, 0, 1, {{0, 10, 300}}))
                          .bytes();
    const std::string path = writeTemp("odd.wav", odd);
    CWaveData mono(path.c_str());
    ASSERT_TRUE(mono.m_bFileRead);
    EXPECT_EQ(mono.m_uTotalSamples, 301u);
    EXPECT_EQ(mono.m_uUnityNote, 64u);
    EXPECT_EQ(mono.m_uLoopsInFile, 1u);
    // In mono the frame indices 10 and 300 stay as they are.
    EXPECT_EQ(mono.m_uLoopStart, 10u);
    EXPECT_EQ(mono.m_uLoopEnd, 300u);
    std::remove(path.c_str());

    // No smpl chunk: no loop, and no failure.
    const Bytes plain = canonical16(2, {1, 2, 3, 4});
    // Reading into the same object shows that a successful read without smpl clears the earlier
    // loop fields.
    ASSERT_TRUE(stereo.readWaveMemory(plain.data(), plain.size()));
    EXPECT_EQ(stereo.m_uLoopsInFile, 0u);
    EXPECT_EQ(stereo.m_uLoopEnd, 0u);
    EXPECT_EQ(stereo.m_uUnityNote, 0u);
}

TEST(WaveData, RejectsFormatsItDoesNotRead)
{
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Every extensible-tag file is refused here, whatever its sub-format. So is a LIST chunk
    // placed before the format chunk, and a data chunk with no bytes.
    const std::vector<Case> cases = {
        {"8-bit", Riff().chunk("fmt ", formatBody(fmt(1, 1, 8))).chunk("data", Bytes{1, 2, 3, 4}).bytes()},
        {"extensible tag, PCM sub-format",
         Riff().chunk("fmt ", formatBody(extensible(2, 24, 1), 40)).chunk("data", pcm24({-8388608, 8388607})).bytes()},
        {"extensible tag, float sub-format",
         Riff().chunk("fmt ", formatBody(extensible(2, 32, 3), 40)).chunk("data", float32({0.5f, -0.75f})).bytes()},
        {"extensible tag with a non-standard sub-format",
         Riff().chunk("fmt ", formatBody(extensible(2, 16, 2), 40)).chunk("data", pcm16({1, 2})).bytes()},
        {"extensible tag in a format chunk too short for the sub-format",
         Riff().chunk("fmt ", formatBody(fmt(0xFFFE, 2, 16), 18)).chunk("data", pcm16({1, 2})).bytes()},
        {"ADPCM tag", Riff().chunk("fmt ", formatBody(fmt(2, 1, 16))).chunk("data", pcm16({1, 2})).bytes()},
        {"LIST before the format chunk",
         Riff()
             .chunk("LIST", listChunkBody())
             .chunk("fmt ", formatBody(fmt(1, 1, 16)))
             .chunk("data", pcm16({1}))
             .bytes()},
        {"no data chunk", Riff().chunk("fmt ", formatBody(fmt(1, 1, 16))).chunk("LIST", listChunkBody()).bytes()},
        {"empty data chunk", Riff().chunk("fmt ", formatBody(fmt(1, 1, 16))).chunk("data", Bytes{}).bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeTemp("reject.wav", c.bytes);
        CWaveData w(path.c_str());
        EXPECT_FALSE(w.m_bFileRead);
        expectEmpty(w, c.name);
        std::remove(path.c_str());
    }

    CWaveData missing(tempPath("does-not-exist.wav").c_str());
    EXPECT_FALSE(missing.m_bFileRead);
    EXPECT_EQ(missing.m_pSamples, nullptr);

    // A null path is refused both by the constructor and by readWaveFile.
    CWaveData none(nullptr);
    EXPECT_FALSE(none.m_bFileRead);
    EXPECT_EQ(none.m_pSamples, nullptr);
    EXPECT_FALSE(none.readWaveFile(nullptr));

    // Not regular files: a directory, and a FIFO that must not block the caller.
    CWaveData directory(::testing::TempDir().c_str());
    EXPECT_FALSE(directory.m_bFileRead);
    const std::string fifo = tempPath("fifo.wav");
    // Opening a FIFO for reading waits for a writer, so the test would hang if the reader opened
    // it that way.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    CWaveData fromFifo(fifo.c_str());
    EXPECT_FALSE(fromFifo.m_bFileRead);
    std::remove(fifo.c_str());
}

// Failing before the format is known keeps an earlier buffer (its counts read 0); failing after it
// leaves nothing behind.
TEST(WaveData, FailedReadKeepsOrDropsTheEarlierSamples)
{
    struct Case {
        const char* name;
        Bytes bytes; // empty: a path that does not exist
        bool keepsBuffer;
    };
    // The first four fail before a usable format is known and keep the earlier buffer. The last
    // two fail after the format is parsed and must drop it.
    const std::vector<Case> cases = {
        {"missing file", {}, true},
        {"wrong format tag", Riff().chunk("fmt ", formatBody(fmt(0x55, 1, 16))).chunk("data", pcm16({1})).bytes(),
         true},
        {"extensible tag", Riff().chunk("fmt ", formatBody(extensible(1, 16, 1), 40)).chunk("data", pcm16({1})).bytes(),
         true},
        {"shorter than the format fields", Bytes(30, 0), true},
        {"8-bit", Riff().chunk("fmt ", formatBody(fmt(1, 1, 8))).chunk("data", Bytes{1, 2}).bytes(), false},
        {"no data chunk", Riff().chunk("fmt ", formatBody(fmt(1, 1, 16))).bytes(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop {0, 1, 2} makes the good read's loop end 2 frames × 2 channels = 4.
        const Bytes good = stereoWithSmpl(smplBody(60, 0, 0, 0, 1, {{0, 1, 2}}));
        CWaveData w;
        ASSERT_TRUE(w.readWaveMemory(good.data(), good.size()));
        // The address is only compared afterwards, never read through.
        const float* earlier = w.m_pSamples;

        const std::string path = c.bytes.empty() ? tempPath("missing.wav") : writeTemp("fail.wav", c.bytes);
        EXPECT_FALSE(w.readWaveFile(path.c_str()));
        // The counts read 0 after every failure, even when the old buffer is kept.
        EXPECT_EQ(w.m_uTotalSamples, 0u);
        EXPECT_EQ(w.m_uChannelCount, 0u);
        EXPECT_EQ(w.m_uSampleRate_Hz, 0u);
        if (c.keepsBuffer) {
            EXPECT_EQ(w.m_pSamples, earlier);
            // The earlier loop end of 4 survives along with the earlier buffer.
            EXPECT_EQ(w.m_uLoopEnd, 4u);
        } else {
            expectEmpty(w, c.name);
        }
        std::remove(path.c_str());
    }
}

TEST(WaveDataHostile, EveryTruncationFailsCleanlyOrReadsWholeFrames)
{
    // Stereo 16-bit after a LIST chunk; the data starts at byte 12 + 24 + 26 + 8 = 70.
    const std::vector<int32_t> samples = ramp(40, 1637);
    // Starts from 12 bytes of RIFF header. The format chunk adds 8 + 16, the LIST chunk 8 + 18,
    // and the data header 8, making 70.
    const Bytes full = Riff()
                           .chunk("fmt ", formatBody(fmt(1, 2, 16)))
                           .chunk("LIST", listChunkBody())
                           .chunk("data", pcm16(samples))
                           .bytes();
    const size_t dataStart = 70;
    // 40 samples × 2 bytes follow the 70 header bytes; the chunk is even, so there is no pad.
    ASSERT_EQ(full.size(), dataStart + samples.size() * 2);
    const std::string path = tempPath("truncated.wav");
    // Every prefix length from the empty file up to the whole file.
    for (size_t length = 0; length <= full.size(); ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        // writeTemp returns the same path as path, so the result is not kept.
        writeTemp("truncated.wav", Bytes(full.begin(), full.begin() + static_cast<long>(length)));
        CWaveData w(path.c_str());
        // Whole stereo frames after the data start, 4 bytes each. Length 77 gives 7 / 4 = 1 frame;
        // any length up to 73 gives 0, and that read must fail.
        const size_t frames = length > dataStart ? (length - dataStart) / 4 : 0;
        if (frames == 0) {
            EXPECT_FALSE(w.m_bFileRead);
            expectEmpty(w, "too short");
            continue;
        }
        // The data chunk claims more than is there: the frames that are there are read.
        EXPECT_TRUE(w.m_bFileRead);
        EXPECT_EQ(w.m_uChannelCount, 2u);
        // The first frames × 2 interleaved samples of the ramp.
        expectSamples(
            w, scaled(std::vector<int32_t>(samples.begin(), samples.begin() + static_cast<long>(frames * 2)), 32768.0),
            "prefix");
    }
    std::remove(path.c_str());
}

TEST(WaveDataHostile, ChunkSizesNeverWalkBackwards)
{
    // Sizes that read as negative 32-bit numbers would step back onto (or before) their own header.
    for (uint32_t size : {0xFFFFFFF8u, 0xFFFFFFF0u, 0xFFFFFFE8u, 0xFFFFFFFFu, 0x80000000u}) {
        SCOPED_TRACE(size);
        // The junk body is 8 bytes, but its size field is one of the huge values above.
        const Bytes before = Riff()
                                 .chunk("fmt ", formatBody(fmt(1, 1, 16)))
                                 .chunkSized("junk", Bytes(8, 0), size)
                                 .chunk("data", pcm16({1, 2, 3}))
                                 .bytes();
        CWaveData w;
        // Before the data, a bad size means the data is never reached, so the read fails with the
        // empty state.
        EXPECT_FALSE(w.readWaveMemory(before.data(), before.size()));
        expectEmpty(w, "hostile chunk before data");

        // The same after the data: the samples are read, the smpl chunk behind it is not reached.
        const Bytes after = Riff()
                                .chunk("fmt ", formatBody(fmt(1, 1, 16)))
                                .chunk("data", pcm16({1, 2, 3}))
                                .chunkSized("junk", Bytes(8, 0), size)
                                .chunk("smpl", smplBody(60, 0, 0, 0, 1, {{0, 0, 2}}))
                                .bytes();
        EXPECT_TRUE(w.readWaveMemory(after.data(), after.size()));
        EXPECT_EQ(w.m_uTotalSamples, 3u);
        // A unity note of 0 shows the smpl chunk after the bad size was never parsed.
        EXPECT_EQ(w.m_uUnityNote, 0u);
    }

    // A format chunk too small to hold the format fields, including the size that wraps.
    for (uint32_t size : {0u, 1u, 8u, 15u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(size);
        // The body always holds the full 16 bytes; only the size field written before it changes.
        Bytes body = formatBody(fmt(1, 1, 16));
        const Bytes file = Riff().chunkSized("fmt ", body, size).chunk("data", pcm16({1, 2})).bytes();
        CWaveData w;
        EXPECT_FALSE(w.readWaveMemory(file.data(), file.size()));
        expectEmpty(w, "short format chunk");
    }
}

TEST(WaveDataHostile, DataSizeIsTrustedOnlyAsFarAsTheFileGoes)
{
    struct Case {
        const char* name;
        uint32_t sizeField;
        Bytes data;
        size_t expectedSamples;
    };
    // The data chunk comes last, so the file ends where the bytes end. The reader keeps whole
    // stereo frames of 4 bytes: 20 bytes give 10 samples, while 10 bytes of 5 samples and 9 bytes
    // both give 2 frames, or 4 samples.
    const std::vector<Case> cases = {
        {"claims 1000 bytes, holds 10", 1000, pcm16({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 10},
        {"size of a stream never finished", 0xFFFFFFFFu, pcm16({1, 2, 3, 4}), 4},
        {"a partial frame at the end", 10, pcm16({1, 2, 3, 4, 5}), 4},
        {"a partial sample at the end", 9, Bytes{1, 0, 2, 0, 3, 0, 4, 0, 5}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file =
            Riff().chunk("fmt ", formatBody(fmt(1, 2, 16))).chunkSized("data", c.data, c.sizeField, false).bytes();
        const std::string path = writeTemp("datasize.wav", file);
        CWaveData w(path.c_str());
        EXPECT_TRUE(w.m_bFileRead);
        std::vector<int32_t> values;
        // The samples 1, 2, 3… that the builder wrote, as many as are expected back.
        for (size_t n = 0; n < c.expectedSamples; ++n)
            values.push_back(static_cast<int32_t>(n + 1));
        expectSamples(w, scaled(values, 32768.0), c.name);
        std::remove(path.c_str());
    }
}

TEST(WaveDataHostile, BadFormatFieldsLeaveNoBufferAndZeroCounts)
{
    struct Case {
        const char* name;
        Format format;
        size_t dataBytes;
    };
    // Each format has a block alignment that disagrees with its channels and bits, or a bit depth
    // the reader refuses (64-bit integer, 12-bit), or zero channels or rate.
    const std::vector<Case> cases = {
        {"no channels", fmt(1, 0, 16, 44100, 2), 8},
        {"0 Hz", fmt(1, 1, 16, 0), 8},
        {"16-bit, 3 bytes per sample", fmt(1, 1, 16, 44100, 3), 9},
        {"24-bit, 2 bytes per sample", fmt(1, 1, 24, 44100, 2), 8},
        {"24-bit, 5 bytes per sample", fmt(1, 1, 24, 44100, 5), 10},
        {"24-bit stereo, block align 7", fmt(1, 2, 24, 44100, 7), 14},
        {"24-bit stereo, block align 65535", fmt(1, 2, 24, 44100, 0xFFFF), 12},
        {"32-bit, 2 bytes per sample", fmt(1, 1, 32, 44100, 2), 8},
        {"64-bit integer", fmt(1, 1, 64), 16},
        {"64-bit float, 4 bytes per sample", fmt(3, 1, 64, 44100, 4), 16},
        {"12-bit", fmt(1, 1, 12), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Format f = c.format;
        const Bytes file = Riff().chunk("fmt ", formatBody(f)).chunk("data", Bytes(c.dataBytes, 0x11)).bytes();
        const Bytes good = stereoWithSmpl(smplBody(60, 0, 0, 0, 1, {{0, 1, 2}}));
        CWaveData w;
        // A good read first, so the check below also proves that the failure dropped its buffer
        // and loop fields.
        ASSERT_TRUE(w.readWaveMemory(good.data(), good.size()));
        const std::string path = writeTemp("badformat.wav", file);
        EXPECT_FALSE(w.readWaveFile(path.c_str()));
        expectEmpty(w, c.name);
        std::remove(path.c_str());
    }
}

TEST(WaveDataHostile, SmplLoopOnlyWhenHeldAndInsideTheData)
{
    struct Case {
        const char* name;
        Bytes file;
        uint32_t loops, start, end, unityNote;
    };
    // Declares no loops but still carries one record.
    const Bytes record = smplBody(61, 0, 0, 0, 0, {{1, 10, 20}});
    auto cut = [](Bytes b, size_t size) {
        b.resize(size);
        return b;
    };
    // Built with its pad byte, then cut.
    Bytes truncatedFile = stereoWithSmpl(smplBody(62, 0, 0, 0, 1, {{1, 10, 20}}));
    // The smpl chunk declares 36 header bytes plus one 24-byte record, 60 in all. Cutting 10
    // leaves 50, so the record is incomplete.
    truncatedFile.resize(truncatedFile.size() - 10); // the smpl chunk claims 60 bytes, 50 are there

    // A record is read even when no loop is declared: frames 10 and 20 become samples 20 and 40. A
    // chunk cut to 36 bytes or to a partial record keeps the unity note but gives no loop. A chunk
    // cut to 20 bytes keeps nothing. Loop points past the data are clamped to 598, the first
    // sample of the last frame (299 × 2). With three loops declared, only the first record is
    // used: frames 7 and 9 become samples 14 and 18.
    const std::vector<Case> cases = {
        {"no loop declared, record present", stereoWithSmpl(record), 0, 20, 40, 61},
        {"loop declared, chunk ends after the header", stereoWithSmpl(cut(smplBody(62, 0, 0, 0, 1, {}), 36)), 0, 0, 0,
         62},
        {"loop declared, record cut short", stereoWithSmpl(cut(smplBody(62, 0, 0, 0, 1, {{1, 10, 20}}), 52)), 0, 0, 0,
         62},
        {"loop declared, file ends inside the chunk", truncatedFile, 0, 0, 0, 62},
        {"chunk shorter than its header", stereoWithSmpl(cut(smplBody(62, 0, 0, 0, 1, {{1, 10, 20}}), 20)), 0, 0, 0, 0},
        {"loop beyond the data", stereoWithSmpl(smplBody(60, 0, 0, 0, 1, {{0, 5000, 0xFFFFFFFFu}})), 1, 598, 598, 60},
        {"three loops declared, first one read", stereoWithSmpl(smplBody(60, 0, 0, 0, 3, {{2, 7, 9}})), 3, 14, 18, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeTemp("smpl.wav", c.file);
        CWaveData w(path.c_str());
        EXPECT_TRUE(w.m_bFileRead);
        EXPECT_EQ(w.m_uTotalSamples, 600u);
        EXPECT_EQ(w.m_uLoopsInFile, c.loops);
        EXPECT_EQ(w.m_uLoopStart, c.start);
        EXPECT_EQ(w.m_uLoopEnd, c.end);
        EXPECT_EQ(w.m_uUnityNote, c.unityNote);
        // A loop end inside the data holds in every case, the clamped one included.
        EXPECT_LT(w.m_uLoopEnd, w.m_uTotalSamples);
        std::remove(path.c_str());
    }
}

// A file whose samples would need more memory than there is: the read fails instead of throwing.
TEST(WaveDataHostile, AllocationFailureIsAFailedRead)
{
#ifdef PERIPHERY_SANITIZED
    // The test is skipped under sanitizers.
    GTEST_SKIP() << "sanitizers reserve more address space than the limit this test sets";
#else
    // 2^30 mono 16-bit samples, present in a sparse file: 4 GiB of floats.
    const uint32_t dataBytes = 0x80000000u;
    Bytes header = Riff().chunk("fmt ", formatBody(fmt(1, 1, 16))).bytes();
    // The data header is added by hand so its size field can claim bytes the image does not hold.
    putId(header, "data");
    put32(header, dataBytes);
    const std::string path = writeTemp("huge.wav", header);
    // Extends the file to the declared length without writing the data bytes.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(header.size()) + dataBytes), 0);

    // Runs the read in a child process under the address-space limit. Exit code 0 means the read
    // failed and left the empty state.
    EXPECT_EXIT(readUnderAddressSpaceLimit(path), ::testing::ExitedWithCode(0), "");
    std::remove(path.c_str());
#endif
}
