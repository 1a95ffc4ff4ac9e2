// Fast base-2 logarithm and power on the float's bit pattern, shared by the octave taper of
// VoltOctaveParameter and the processor's own copy of it. Both are approximations: fastlog2(2)
// is 0.9999976, fastpow2(0.5) is 1.4142227.
// And what the two tapered parameters (LogParameter, VoltOctaveParameter) do alike: their
// description, and their values as text.
#pragma once

#include "pluginterfaces/vst/ivsteditcontroller.h"

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

float fastlog2(float x);
float fastpow2(float p);

// Title (at most 127 characters), units when given, step count, flags, ID and unit.
void describeTaperedParameter(ParameterInfo& info, const TChar* title, const TChar* units, int32 stepCount, int32 flags,
                              ParamID tag, UnitID unitID);
// A plain value printed at the parameter's precision; an empty text when it cannot be printed.
void printPlainValue(ParamValue plain, int32 precision, String128 string);
// A typed text read as a plain value; false, and plain untouched, when it is no number.
bool scanPlainValue(const TChar* string, ParamValue& plain);

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
