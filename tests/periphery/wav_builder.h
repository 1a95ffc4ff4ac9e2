#pragma once

// Builds RIFF/WAVE images byte by byte for the reader's tests and the fuzz corpus: any chunk order,
// any size field, pad bytes on or off.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace wavtest {
using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

inline void put24(Bytes& b, uint32_t v)
{
    put16(b, v);
    b.push_back(static_cast<uint8_t>(v >> 16));
}

inline void put32(Bytes& b, uint32_t v)
{
    put16(b, v);
    put16(b, v >> 16);
}

inline void putId(Bytes& b, const char* id)
{
    for (int n = 0; n < 4; ++n)
        b.push_back(static_cast<uint8_t>(id[n]));
}

struct Format {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t sampleRate = 44100;
    uint16_t bits = 16;
    uint16_t blockAlign = 0; // 0: channels x bytes of the bit depth
    uint16_t subFormat = 0;  // extensible layout: 0 takes the tag (PCM for the extensible tag)
};

// A format chunk body: 16 bytes, or 18 (cbSize 0), or the 40-byte extensible layout.
inline Bytes formatBody(const Format& f, size_t size = 16)
{
    const uint16_t align = f.blockAlign ? f.blockAlign : static_cast<uint16_t>(f.channels * ((f.bits + 7) / 8));
    Bytes b;
    put16(b, f.tag);
    put16(b, f.channels);
    put32(b, f.sampleRate);
    put32(b, f.sampleRate * align);
    put16(b, align);
    put16(b, f.bits);
    if (size >= 18)
        put16(b, size == 40 ? 22 : 0);
    if (size == 40) {
        put16(b, f.bits);                  // valid bits
        put32(b, f.channels == 2 ? 3 : 4); // channel mask
        const uint16_t sub = f.subFormat ? f.subFormat : (f.tag == 0xFFFE ? 1 : f.tag);
        const uint8_t subformat[16] = {static_cast<uint8_t>(sub & 0xFF),
                                       static_cast<uint8_t>(sub >> 8),
                                       0,
                                       0,
                                       0,
                                       0,
                                       0x10,
                                       0,
                                       0x80,
                                       0,
                                       0,
                                       0xAA,
                                       0,
                                       0x38,
                                       0x9B,
                                       0x71};
        b.insert(b.end(), subformat, subformat + 16);
    }
    return b;
}

struct Loop {
    uint32_t type = 0;
    uint32_t start = 0;
    uint32_t end = 0;
};

inline Bytes smplBody(uint32_t unityNote, uint32_t pitchFraction, uint32_t smpteFormat, uint32_t smpteOffset,
                      uint32_t declaredLoops, const std::vector<Loop>& loops)
{
    Bytes b;
    put32(b, 0x01);  // manufacturer
    put32(b, 0x02);  // product
    put32(b, 22676); // sample period
    put32(b, unityNote);
    put32(b, pitchFraction);
    put32(b, smpteFormat);
    put32(b, smpteOffset);
    put32(b, declaredLoops);
    put32(b, 0); // sampler data
    for (const Loop& l : loops) {
        put32(b, 7); // cue point
        put32(b, l.type);
        put32(b, l.start);
        put32(b, l.end);
        put32(b, 0); // fraction
        put32(b, 0); // play count
    }
    return b;
}

class Riff {
public:
    // Appends a chunk; the size field is the body's length unless given, and a pad byte follows an
    // odd-sized body unless switched off.
    Riff& chunk(const char* id, const Bytes& body, bool pad = true)
    {
        return chunkSized(id, body, static_cast<uint32_t>(body.size()), pad);
    }

    Riff& chunkSized(const char* id, const Bytes& body, uint32_t sizeField, bool pad = true)
    {
        putId(m_body, id);
        put32(m_body, sizeField);
        m_body.insert(m_body.end(), body.begin(), body.end());
        if (pad && (body.size() & 1))
            m_body.push_back(0);
        return *this;
    }

    Riff& raw(const Bytes& bytes)
    {
        m_body.insert(m_body.end(), bytes.begin(), bytes.end());
        return *this;
    }

    Bytes bytes() const
    {
        Bytes b;
        putId(b, "RIFF");
        put32(b, static_cast<uint32_t>(m_body.size() + 4));
        putId(b, "WAVE");
        b.insert(b.end(), m_body.begin(), m_body.end());
        return b;
    }

private:
    Bytes m_body;
};

// Sample encoders: little-endian, interleaved as given.
inline Bytes pcm16(const std::vector<int32_t>& v)
{
    Bytes b;
    for (int32_t s : v)
        put16(b, static_cast<uint32_t>(s));
    return b;
}

inline Bytes pcm24(const std::vector<int32_t>& v)
{
    Bytes b;
    for (int32_t s : v)
        put24(b, static_cast<uint32_t>(s));
    return b;
}

inline Bytes pcm32(const std::vector<int32_t>& v)
{
    Bytes b;
    for (int32_t s : v)
        put32(b, static_cast<uint32_t>(s));
    return b;
}

inline Bytes float32(const std::vector<float>& v)
{
    Bytes b;
    for (float f : v) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        put32(b, u);
    }
    return b;
}

inline Bytes float64(const std::vector<double>& v)
{
    Bytes b;
    for (double d : v) {
        uint64_t u;
        std::memcpy(&u, &d, 8);
        put32(b, static_cast<uint32_t>(u));
        put32(b, static_cast<uint32_t>(u >> 32));
    }
    return b;
}

// A canonical 16-bit file: 44-byte header, then the samples.
inline Bytes canonical16(uint16_t channels, const std::vector<int32_t>& samples)
{
    Format f;
    f.channels = channels;
    return Riff().chunk("fmt ", formatBody(f)).chunk("data", pcm16(samples)).bytes();
}
} // namespace wavtest
