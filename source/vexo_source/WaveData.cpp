#include "WaveData.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Random access to the bytes of a WAV file. Every read is all or nothing, so a short file can never
// leave a field half set.
class CWaveData::CByteSource {
public:
    virtual ~CByteSource() = default;
    virtual uint64_t size() const = 0;
    virtual bool read(uint64_t uOffset, void* pDest, size_t uCount) const = 0;
};

namespace {
constexpr uint64_t kRiffHeaderBytes = 12;
constexpr uint64_t kChunkHeaderBytes = 8;
constexpr uint64_t kFormatFieldBytes = 16;
constexpr uint64_t kFormatChunkOffset = kRiffHeaderBytes;
constexpr uint64_t kSmplHeaderBytes = 36; // manufacturer .. sampler data
constexpr uint64_t kSmplLoopBytes = 24;   // one loop record
constexpr size_t kConvertBlockBytes = 16384;

constexpr uint16_t kFormatPCM = 1;
constexpr uint16_t kFormatFloat = 3;

class CMemorySource final : public CWaveData::CByteSource {
public:
    CMemorySource(const void* pBytes, size_t uCount)
        : m_pBytes(static_cast<const unsigned char*>(pBytes)), m_uSize(pBytes ? uCount : 0)
    {
    }

    uint64_t size() const override { return m_uSize; }

    bool read(uint64_t uOffset, void* pDest, size_t uCount) const override
    {
        if (uOffset > m_uSize || uCount > m_uSize - uOffset)
            return false;
        if (uCount > 0)
            std::memcpy(pDest, m_pBytes + uOffset, uCount);
        return true;
    }

private:
    const unsigned char* m_pBytes;
    uint64_t m_uSize;
};

class CFileSource final : public CWaveData::CByteSource {
public:
    explicit CFileSource(const char* pPath)
    {
        // Non-blocking open, so that a FIFO in place of a file cannot hang the caller; only
        // regular files are read.
        m_nFile = ::open(pPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (m_nFile < 0)
            return;
        struct stat info;
        if (::fstat(m_nFile, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
            ::close(m_nFile);
            m_nFile = -1;
            return;
        }
        m_uSize = static_cast<uint64_t>(info.st_size);
    }

    ~CFileSource() override
    {
        if (m_nFile >= 0)
            ::close(m_nFile);
    }

    CFileSource(const CFileSource&) = delete;
    CFileSource& operator=(const CFileSource&) = delete;

    bool isOpen() const { return m_nFile >= 0; }

    uint64_t size() const override { return m_uSize; }

    bool read(uint64_t uOffset, void* pDest, size_t uCount) const override
    {
        unsigned char* pOut = static_cast<unsigned char*>(pDest);
        while (uCount > 0) {
            if (uOffset > static_cast<uint64_t>(INT64_MAX))
                return false;
            const ssize_t nGot = ::pread(m_nFile, pOut, uCount, static_cast<off_t>(uOffset));
            if (nGot < 0 && errno == EINTR)
                continue;
            if (nGot <= 0)
                return false; // error, or the file ends early
            pOut += nGot;
            uOffset += static_cast<uint64_t>(nGot);
            uCount -= static_cast<size_t>(nGot);
        }
        return true;
    }

private:
    int m_nFile = -1;
    uint64_t m_uSize = 0;
};

uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t le32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
        (static_cast<uint32_t>(p[3]) << 24);
}

int32_t le32Signed(const unsigned char* p)
{
    const uint32_t u = le32(p);
    int32_t n;
    std::memcpy(&n, &u, sizeof n);
    return n;
}

bool idIs(const unsigned char* p, const char* pId) { return std::memcmp(p, pId, 4) == 0; }

// Where the chunk after one starting at uChunk with body size uSize begins (odd sizes are followed
// by a pad byte). Always moves forward by at least a chunk header.
uint64_t nextChunk(uint64_t uChunk, uint32_t uSize) { return uChunk + kChunkHeaderBytes + uSize + (uSize & 1u); }

// Finds the first chunk called pId from uFrom on; gives the offset of its body and its size field.
bool findChunk(const CWaveData::CByteSource& source, uint64_t uFrom, const char* pId, uint64_t& uBody, uint32_t& uSize)
{
    const uint64_t uEnd = source.size();
    uint64_t uChunk = uFrom;
    while (uChunk <= uEnd && uEnd - uChunk >= kChunkHeaderBytes) {
        unsigned char header[kChunkHeaderBytes];
        if (!source.read(uChunk, header, sizeof header))
            return false;
        const uint32_t uChunkSize = le32(header + 4);
        if (idIs(header, pId)) {
            uBody = uChunk + kChunkHeaderBytes;
            uSize = uChunkSize;
            return true;
        }
        uChunk = nextChunk(uChunk, uChunkSize);
    }
    return false;
}

// One sample of each supported encoding, as a float.
float convert16(const unsigned char* p)
{
    const int16_t s = static_cast<int16_t>(le16(p));
    return static_cast<float>(s) / 32768.0f;
}

float convert24(const unsigned char* p)
{
    // The sign comes from the top byte; scaled by 2^8 the value is the left-justified 32-bit one.
    const int32_t s = static_cast<int32_t>(static_cast<int8_t>(p[2])) * 65536 + static_cast<int32_t>(p[1]) * 256 +
        static_cast<int32_t>(p[0]);
    return static_cast<float>(s * 256) / 2147483648.0f;
}

float convert32(const unsigned char* p) { return static_cast<float>(le32Signed(p)) / 2147483648.0f; }

float convertFloat32(const unsigned char* p)
{
    const uint32_t u = le32(p);
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

float convertFloat64(const unsigned char* p)
{
    const uint64_t u = static_cast<uint64_t>(le32(p)) | (static_cast<uint64_t>(le32(p + 4)) << 32);
    double d;
    std::memcpy(&d, &u, sizeof d);
    return static_cast<float>(d);
}

using ConvertFn = float (*)(const unsigned char*);

// The conversion for a format, or null when the reader does not take it. uBytesPerSample is what
// the block alignment gives per channel; it has to match the bit depth.
ConvertFn chooseConversion(uint16_t uTag, uint16_t uBits, uint32_t uBytesPerSample)
{
    switch (uBits) {
    case 16: return uBytesPerSample == 2 ? convert16 : nullptr;
    case 24:
        if (uBytesPerSample == 3)
            return convert24;
        return uBytesPerSample == 4 ? convert32 : nullptr; // 24 bits in a 32-bit container
    case 32:
        if (uBytesPerSample != 4)
            return nullptr;
        return uTag == kFormatFloat ? convertFloat32 : convert32;
    case 64: return (uTag == kFormatFloat && uBytesPerSample == 8) ? convertFloat64 : nullptr;
    default: return nullptr;
    }
}
} // namespace

CWaveData::CWaveData(const char* pFilePath)
{
    if (pFilePath)
        m_bFileRead = readWaveFile(pFilePath);
}

CWaveData::~CWaveData() { releaseSamples(); }

void CWaveData::releaseSamples()
{
    delete[] m_pSamples;
    m_pSamples = nullptr;
}

void CWaveData::clearLoopFields()
{
    m_uLoopsInFile = 0;
    m_uLoopStart = 0;
    m_uLoopEnd = 0;
    m_uLoopKind = 0;
    m_uUnityNote = 0;
    m_uPitchFraction = 0;
    m_uSmpteFormat = 0;
    m_uSmpteOffset = 0;
}

bool CWaveData::readWaveFile(const char* pFilePath)
{
    m_uChannelCount = 0;
    m_uSampleRate_Hz = 0;
    m_uTotalSamples = 0;
    if (!pFilePath)
        return false;

    CFileSource file(pFilePath);
    if (!file.isOpen())
        return false;
    return readWaveSource(file);
}

bool CWaveData::readWaveMemory(const void* pBytes, size_t uByteCount)
{
    m_uChannelCount = 0;
    m_uSampleRate_Hz = 0;
    m_uTotalSamples = 0;
    return readWaveSource(CMemorySource(pBytes, uByteCount));
}

bool CWaveData::readWaveSource(const CByteSource& source)
{
    // The first chunk after the RIFF header is taken as the format chunk; the identifiers are not
    // checked, the format tag is.
    unsigned char format[kChunkHeaderBytes + kFormatFieldBytes];
    if (!source.read(kFormatChunkOffset, format, sizeof format))
        return false; // too short to hold a format: nothing read, the earlier samples stay

    const uint32_t uFormatSize = le32(format + 4);
    const uint16_t uTag = le16(format + 8);
    const uint16_t uChannels = le16(format + 10);
    const uint32_t uSampleRate = le32(format + 12);
    const uint16_t uBlockAlign = le16(format + 20);
    const uint16_t uBits = le16(format + 22);

    // Only the plain integer and float tags are read; any other tag (the extensible one included)
    // is refused.
    if (uTag != kFormatPCM && uTag != kFormatFloat)
        return false; // not ours: the earlier samples stay

    // From here on a failed read leaves no buffer, zero counts and no loop.
    releaseSamples();
    clearLoopFields();

    if (uFormatSize < kFormatFieldBytes || uChannels == 0 || uSampleRate == 0)
        return false;
    if (uBlockAlign % uChannels != 0)
        return false;
    const uint32_t uBytesPerSample = uBlockAlign / uChannels;
    const ConvertFn convert = chooseConversion(uTag, uBits, uBytesPerSample);
    if (!convert)
        return false;

    uint64_t uDataBody = 0;
    uint32_t uDataSize = 0;
    if (!findChunk(source, nextChunk(kFormatChunkOffset, uFormatSize), "data", uDataBody, uDataSize))
        return false;

    // Trust the data size only as far as the file goes; a partial frame at the end is dropped.
    const uint64_t uDataBytes = std::min<uint64_t>(uDataSize, source.size() - uDataBody);
    const uint64_t uFrames = uDataBytes / uBlockAlign;
    if (uFrames == 0)
        return false;
    const uint64_t uSamples = uFrames * uChannels; // below 2^31: at most 2^32 bytes of 2 or more each

    float* pSamples = new (std::nothrow) float[uSamples];
    if (!pSamples)
        return false;

    // Converted in blocks of whole samples, so no second copy of a large file is ever held.
    unsigned char block[kConvertBlockBytes];
    const uint64_t uBlockSamples = kConvertBlockBytes / uBytesPerSample;
    uint64_t uDone = 0;
    while (uDone < uSamples) {
        const uint64_t uCount = std::min(uBlockSamples, uSamples - uDone);
        if (!source.read(uDataBody + uDone * uBytesPerSample, block, uCount * uBytesPerSample)) {
            delete[] pSamples;
            return false;
        }
        for (uint64_t n = 0; n < uCount; ++n)
            pSamples[uDone + n] = convert(block + n * uBytesPerSample);
        uDone += uCount;
    }

    m_pSamples = pSamples;
    m_uTotalSamples = static_cast<uint32_t>(uSamples);
    m_uChannelCount = uChannels;
    m_uSampleRate_Hz = uSampleRate;

    // The first "smpl" chunk after the data gives the MIDI and SMPTE fields and the first loop.
    uint64_t uSmplBody = 0;
    uint32_t uSmplSize = 0;
    if (findChunk(source, nextChunk(uDataBody - kChunkHeaderBytes, uDataSize), "smpl", uSmplBody, uSmplSize)) {
        const uint64_t uHeld = std::min<uint64_t>(uSmplSize, source.size() - uSmplBody);
        unsigned char smpl[kSmplHeaderBytes + kSmplLoopBytes];
        if (uHeld >= kSmplHeaderBytes && source.read(uSmplBody, smpl, kSmplHeaderBytes)) {
            m_uUnityNote = le32(smpl + 12);
            m_uPitchFraction = le32(smpl + 16);
            m_uSmpteFormat = le32(smpl + 20);
            m_uSmpteOffset = le32(smpl + 24);
            // The first loop record is read whenever the chunk holds one, whatever number of loops
            // it declares.
            if (uHeld >= kSmplHeaderBytes + kSmplLoopBytes &&
                source.read(uSmplBody + kSmplHeaderBytes, smpl + kSmplHeaderBytes, kSmplLoopBytes)) {
                // Loop points are frames; keep them on frames that exist.
                const uint64_t uLastFrame = uFrames - 1;
                const uint64_t uStart = std::min<uint64_t>(le32(smpl + 44), uLastFrame);
                const uint64_t uEnd = std::min<uint64_t>(le32(smpl + 48), uLastFrame);
                m_uLoopsInFile = le32(smpl + 28);
                m_uLoopKind = le32(smpl + 40);
                m_uLoopStart = static_cast<uint32_t>(uStart * uChannels);
                m_uLoopEnd = static_cast<uint32_t>(uEnd * uChannels);
            }
        }
    }
    return true;
}
