#pragma once

#include <cstdint>

// Table-lookup oscillator: seven one-period tables of 1024 entries (sine, saw, triangle, square and
// band-limited saw, triangle and square), linear interpolation between entries, and a quadrature
// output a quarter period ahead. The owner writes the public settings, then calls cookFrequency (or
// prepareForPlay) so that the increment follows. Allocates nothing.
class CWaveTable {
public:
    static constexpr int kTableLength = 1024;

    CWaveTable();

    // Main phase to 0, quadrature phase to a quarter period; the increment stays.
    void reset();
    // Increment from m_fFrequency_Hz and m_nSampleRate_Hz. Without a usable sample rate the
    // increment is 0 (the oscillator stands still).
    void cookFrequency();
    bool prepareForPlay();

    // One sample of each output; either pointer may be null. Both read positions stay inside the
    // table whatever the increment (negative or above the sample rate, too).
    void doOscillate(float* pOut, float* pQuadOut);

    float m_fSineTable[kTableLength];
    float m_fSawTable[kTableLength];
    float m_fTriangleTable[kTableLength];
    float m_fSquareTable[kTableLength];
    float m_fSawTableBL[kTableLength];
    float m_fTriangleTableBL[kTableLength];
    float m_fSquareTableBL[kTableLength];

    float m_fReadPos = 0.0f;       // [0, 1024)
    float m_fQuadReadPos = 256.0f; // [0, 1024)
    float m_fPosInc = 0.0f;
    int32_t m_nSampleRate_Hz = 0; // set by the owner before play
    float m_fFrequency_Hz = 440.0f;
    bool m_bInvertOutput = false;
    uint32_t m_uWaveform = 0;       // 0 sine, 1 saw, 2 triangle, 3 square; others act as sine
    uint32_t m_uBandLimit = 0;      // not 0: band-limited saw, triangle and square
    uint32_t m_uOutputPolarity = 0; // 1: unipolar [0, 1]; otherwise bipolar [-1, 1]

private:
    const float* currentTable() const;
};
