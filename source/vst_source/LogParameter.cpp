/*
 * Implements the log taper as two static curves that are inverses of each other, plus the
 * parameter's conversions. toPlain runs the curve 1 + (5/12)log10(n) and scales its result
 * linearly between getMin and getMax. toNormalized undoes both steps. For example, with limits
 * 0..120, normalised 0.1 gives 0.58333 and then 70, and 70 leads back to 0.1. The text conversions
 * go through the shared print and scan helpers.
 */
#include "LogParameter.h"

#include "ParameterCurves.h"

#include <cmath>

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

namespace {
const double kFiveTwelfths = 0.4166666666666667;
}

LogParameter::LogParameter(const TChar* title, ParamID tag, const TChar* units, ParamValue minPlain,
                           ParamValue maxPlain, ParamValue defaultValuePlain, int32 stepCount, int32 flags,
                           UnitID unitID)
    : m_dMinPlain(minPlain), m_dMaxPlain(maxPlain)
{
    // The default is normalised through this class's taper. During construction, the calls to the
    // virtual getMin and getMax resolve to LogParameter's own.
    describeTaperedParameter(info, title, units, stepCount, flags, tag, unitID);
    const ParamValue d = LogParameter::toNormalized(defaultValuePlain);
    info.defaultNormalizedValue = d;
    valueNormalized = d;
}

float LogParameter::calcLogPluginValue(float x)
{
    // NaN and non-positive input answer 0 instead of reaching log10.
    if (std::isnan(x) || x <= 0.0f)
        return 0.0f;
    return static_cast<float>(1.0 + kFiveTwelfths * static_cast<double>(std::log10(x)));
}

float LogParameter::calcLogParameter(float x)
{
    const float fExponent = x - 1.0f;
    // The exponent is (x - 1) / (5/12). For example, x = 0.58333 gives 10^-1 = 0.1.
    return static_cast<float>(std::pow(10.0, static_cast<double>(fExponent) / kFiveTwelfths));
}

ParamValue LogParameter::toPlain(ParamValue normValue) const
{
    const float k = calcLogPluginValue(static_cast<float>(normValue));
    return k * (getMax() - getMin()) + getMin();
}

ParamValue LogParameter::toNormalized(ParamValue plainValue) const
{
    const float l = static_cast<float>((plainValue - getMin()) / (getMax() - getMin()));
    return calcLogParameter(l);
}

void LogParameter::toString(ParamValue normValue, String128 string) const
{
    printPlainValue(toPlain(normValue), precision, string);
}

bool LogParameter::fromString(const TChar* string, ParamValue& normValue) const
{
    ParamValue plain = 0.0;
    // When scanning fails, normValue is left unchanged.
    if (!scanPlainValue(string, plain))
        return false;
    normValue = toNormalized(plain);
    return true;
}

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
