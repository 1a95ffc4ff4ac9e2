/*
 * Implements helpers shared by the tapered parameters. Two fast approximations of log2 and of 2^p
 * work on a float's bit pattern through memcpy. The other three functions fill a parameter's info,
 * print a plain value into a String128, and scan text back into a plain value.
 */
#include "ParameterCurves.h"

#include "pluginterfaces/base/ustring.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

float fastlog2(float x)
{
    uint32_t i;
    std::memcpy(&i, &x, sizeof(i));
    // m is built from x's low mantissa bits under a fixed exponent. y is x's whole bit pattern
    // read as an integer and scaled. The rational expression of the two gives the estimate.
    const uint32_t uMantissa = (i & 0x007FFFFFu) | 0x3F000000u;
    float m;
    std::memcpy(&m, &uMantissa, sizeof(m));
    const float y = static_cast<float>(i) * 1.1920928955078125e-07f;
    return ((y - 124.22551727294922f) - 1.4980303049087524f * m) - 1.7258800268173218f / (0.35208871960639954f + m);
}

float fastpow2(float p)
{
    // Out of the approximation's range the bit pattern would not fit its integer: a value that
    // is not a number stays one, and very large powers end at infinity.
    if (std::isnan(p))
        return p;
    if (p > 128.0f)
        p = 128.0f;
    // static_cast<int> truncates toward zero, so for negative q the fraction q - w lies in (-1,
    // 0]. Adding 1 moves it into (0, 1].
    const float fOffset = p < 0.0f ? 1.0f : 0.0f;
    const float q = p < -126.0f ? -126.0f : p;
    const int w = static_cast<int>(q);
    const float z = (q - static_cast<float>(w)) + fOffset;
    const float v =
        ((q + 121.27405548095703f) + 27.728023529052734f / (4.842525482177734f - z)) + -1.4901291131973267f * z;
    // The result is formed by writing the scaled sum into the float's bits.
    const uint32_t uBits = static_cast<uint32_t>(v * 8388608.0f);
    float fResult;
    std::memcpy(&fResult, &uBits, sizeof(fResult));
    return fResult;
}

void describeTaperedParameter(ParameterInfo& info, const TChar* title, const TChar* units, int32 stepCount, int32 flags,
                              ParamID tag, UnitID unitID)
{
    UString(info.title, str16BufferSize(String128)).assign(title);
    // A null units pointer leaves info.units as it was.
    if (units)
        UString(info.units, str16BufferSize(String128)).assign(units);
    info.stepCount = stepCount;
    info.flags = flags;
    info.id = tag;
    info.unitId = unitID;
}

void printPlainValue(ParamValue plain, int32 precision, String128 string)
{
    UString wrapper(string, str16BufferSize(String128));
    if (!wrapper.printFloat(plain, precision))
        string[0] = 0;
}

bool scanPlainValue(const TChar* string, ParamValue& plain)
{
    // The wrapper is sized to the text's length. The const_cast only fits UString's non-const
    // constructor.
    UString wrapper(const_cast<TChar*>(string), tstrlen(string));
    double dValue = 0.0;
    // When scanning fails, false is returned and plain is left unchanged.
    if (!wrapper.scanFloat(dValue))
        return false;
    plain = dValue;
    return true;
}

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
