/*
 * Implements an octave-tapered host parameter. Normalised n maps to plain min·2^(n·log2(max/min)),
 * and plain maps back as log2(plain/min)/log2(max/min). toPlain goes through
 * calcVoltOctavePluginValue, which returns the linear position (p − min)/(max − min), and then
 * scales that position back to plain. toNormalized uses calcVoltOctaveParameter directly, and the
 * text conversions route through both. The range lives in m_dMinPlain and m_dMaxPlain.
 */
#include "VoltOctaveParameter.h"

#include "ParameterCurves.h"

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

VoltOctaveParameter::VoltOctaveParameter(const TChar* title, ParamID tag, const TChar* units, ParamValue minPlain,
                                         ParamValue maxPlain, ParamValue defaultValuePlain, int32 stepCount,
                                         int32 flags, UnitID unitID)
    : m_dMinPlain(minPlain), m_dMaxPlain(maxPlain)
{
    describeTaperedParameter(info, title, units, stepCount, flags, tag, unitID);
    // The qualified call applies this class's taper to the default. With min 20 and max 20000, a
    // default of 632 gives about 0.5.
    const ParamValue d = VoltOctaveParameter::toNormalized(defaultValuePlain);
    info.defaultNormalizedValue = d;
    valueNormalized = d;
}

float VoltOctaveParameter::calcVoltOctavePluginValue(float x) const
{
    const double dMin = getMin();
    const double dMax = getMax();
    // For 20..20000 the span is log2(1000), about 9.97 octaves, so x = 0.5 gives p ≈ 20·2^4.98 ≈
    // 632.
    const double dOctaves = fastlog2(static_cast<float>(dMax / dMin));
    const float p = static_cast<float>(dMin * static_cast<double>(fastpow2(static_cast<float>(x * dOctaves))));
    const float fRange = static_cast<float>(dMax - dMin);
    return static_cast<float>((static_cast<double>(p) - dMin) / static_cast<double>(fRange));
}

float VoltOctaveParameter::calcVoltOctaveParameter(float plain) const
{
    const double dMin = getMin();
    const double dMax = getMax();
    const float fNumerator = fastlog2(static_cast<float>(static_cast<double>(plain) / dMin));
    const float fDenominator = fastlog2(static_cast<float>(dMax / dMin));
    return static_cast<float>(static_cast<double>(fNumerator) / static_cast<double>(fDenominator));
}

ParamValue VoltOctaveParameter::toPlain(ParamValue normValue) const
{
    const float v = calcVoltOctavePluginValue(static_cast<float>(normValue));
    // Scaling the linear position back by the range undoes the subtraction above, so the result is
    // p itself.
    return v * (getMax() - getMin()) + getMin();
}

ParamValue VoltOctaveParameter::toNormalized(ParamValue plainValue) const
{
    return calcVoltOctaveParameter(static_cast<float>(plainValue));
}

void VoltOctaveParameter::toString(ParamValue normValue, String128 string) const
{
    printPlainValue(toPlain(normValue), precision, string);
}

bool VoltOctaveParameter::fromString(const TChar* string, ParamValue& normValue) const
{
    ParamValue plain = 0.0;
    if (!scanPlainValue(string, plain))
        return false;
    normValue = toNormalized(plain);
    return true;
}

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
