// A read-only meter parameter shown in decibels; hosts cannot type a value into it.
#pragma once

#include "public.sdk/source/vst/vstparameters.h"

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

class PeakParameter : public Parameter {
public:
    PeakParameter(int32 flags, int32 id, const TChar* title);

    void toString(ParamValue normValue, String128 string) const SMTG_OVERRIDE;
    bool fromString(const TChar* string, ParamValue& normValue) const SMTG_OVERRIDE;
};

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
