// CFlushDenormalsScope: while it lives, the calling thread's floating-point unit flushes
// subnormal results to zero and reads subnormal operands as zero, so no arithmetic in its
// reach can fall onto the processor's slow path for subnormal numbers. When it ends, the
// thread's previous mode is put back. Every audio entry point (VST 3 process, VST 2.4
// processReplacing, the render tool's direct path) holds one for its duration.
//
// x86 (SSE): the flush-to-zero and denormals-are-zero bits of MXCSR. Elsewhere the scope does
// nothing; the effect's own DSP keeps its recursive state out of the subnormal range anyway.
#pragma once

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

class CFlushDenormalsScope {
public:
#if defined(__SSE__)
    static constexpr unsigned int kFlushBits = 0x8040u; // flush to zero (bit 15), denormals are zero (bit 6)
    static unsigned int controlWord() { return _mm_getcsr(); }
    static void setControlWord(unsigned int uWord) { _mm_setcsr(uWord); }
#else
    static constexpr unsigned int kFlushBits = 0u;
    static unsigned int controlWord() { return 0u; }
    static void setControlWord(unsigned int) {}
#endif

    CFlushDenormalsScope() : m_uSaved(controlWord()) { setControlWord(m_uSaved | kFlushBits); }
    ~CFlushDenormalsScope() { setControlWord(m_uSaved); }
    CFlushDenormalsScope(const CFlushDenormalsScope&) = delete;
    CFlushDenormalsScope& operator=(const CFlushDenormalsScope&) = delete;

private:
    const unsigned int m_uSaved;
};
