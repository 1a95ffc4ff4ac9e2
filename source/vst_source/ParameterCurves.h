// Fast base-2 logarithm and power on the float's bit pattern, shared by the octave taper of
// VoltOctaveParameter and the processor's own copy of it. Both are approximations: fastlog2(2)
// is 0.9999976, fastpow2(0.5) is 1.4142227.
#pragma once

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

float fastlog2(float x);
float fastpow2(float p);

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
