// A host parameter with an octave taper: plain = min * 2^(n * log2(max / min)). Needs
// 0 < min < max.
#pragma once

#include "public.sdk/source/vst/vstparameters.h"

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

class VoltOctaveParameter : public Parameter {
public:
    VoltOctaveParameter(const TChar* title, ParamID tag, const TChar* units, ParamValue minPlain, ParamValue maxPlain,
                        ParamValue defaultValuePlain, int32 stepCount, int32 flags, UnitID unitID);

    void toString(ParamValue normValue, String128 string) const SMTG_OVERRIDE;
    bool fromString(const TChar* string, ParamValue& normValue) const SMTG_OVERRIDE;
    ParamValue toPlain(ParamValue normValue) const SMTG_OVERRIDE;
    ParamValue toNormalized(ParamValue plainValue) const SMTG_OVERRIDE;

    virtual ParamValue getMin() const { return m_dMinPlain; }
    virtual void setMin(ParamValue value) { m_dMinPlain = value; }
    virtual ParamValue getMax() const { return m_dMaxPlain; }
    virtual void setMax(ParamValue value) { m_dMaxPlain = value; }

    // Normalised value to linear position, and plain value to normalised value.
    float calcVoltOctavePluginValue(float x) const;
    float calcVoltOctaveParameter(float plain) const;

protected:
    ParamValue m_dMinPlain;
    ParamValue m_dMaxPlain;
};

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
