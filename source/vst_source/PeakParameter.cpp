/*
 * Formats a meter's normalized value as decibels of a linear amplitude and refuses typed input.
 * The constructor fills the parameter's info and starts the meter at 1.0, which reads 0.000 dB.
 */
#include "PeakParameter.h"

#include "pluginterfaces/base/ustring.h"

#include <cmath>
#include <cstdio>

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

PeakParameter::PeakParameter(int32 flags, int32 id, const TChar* title)
{
    UString(info.title, str16BufferSize(String128)).assign(title);
    info.flags = flags;
    info.id = static_cast<ParamID>(id);
    info.stepCount = 0;
    info.defaultNormalizedValue = 0.5;
    info.unitId = 0;
    setNormalized(1.0);
}

void PeakParameter::toString(ParamValue normValue, String128 string) const
{
    // Values up to 0.0001 (20·log10(0.0001) = -80 dB) print as minus infinity; 0.5 prints as
    // -6.021.
    if (normValue > 0.0001) {
        const float fDecibels = 20.0f * std::log10(static_cast<float>(normValue));
        char text[32];
        std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(fDecibels));
        UString(string, str16BufferSize(String128)).fromAscii(text);
        return;
    }
    string[0] = '-';
    string[1] = 0x221E; // infinity
    string[2] = 0;
}

bool PeakParameter::fromString(const TChar*, ParamValue&) const { return false; }

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
