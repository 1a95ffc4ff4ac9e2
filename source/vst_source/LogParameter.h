// A host parameter with a logarithmic taper between a plain minimum and maximum.
#pragma once

#include "public.sdk/source/vst/vstparameters.h"

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

class LogParameter : public Parameter {
public:
    LogParameter(const TChar* title, ParamID tag, const TChar* units, ParamValue minPlain, ParamValue maxPlain,
                 ParamValue defaultValuePlain, int32 stepCount, int32 flags, UnitID unitID);

    void toString(ParamValue normValue, String128 string) const SMTG_OVERRIDE;
    bool fromString(const TChar* string, ParamValue& normValue) const SMTG_OVERRIDE;
    ParamValue toPlain(ParamValue normValue) const SMTG_OVERRIDE;
    ParamValue toNormalized(ParamValue plainValue) const SMTG_OVERRIDE;

    virtual ParamValue getMin() const { return m_dMinPlain; }
    virtual void setMin(ParamValue value) { m_dMinPlain = value; }
    virtual ParamValue getMax() const { return m_dMaxPlain; }
    virtual void setMax(ParamValue value) { m_dMaxPlain = value; }

    // Normalised value to linear position: 1 + (5/12) log10(x), 0 for x <= 0. Its inverse
    // gives 0.003981 (not 0) for the minimum.
    static float calcLogPluginValue(float x);
    static float calcLogParameter(float x);

protected:
    ParamValue m_dMinPlain;
    ParamValue m_dMaxPlain;
};

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
