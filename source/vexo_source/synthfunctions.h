// Value mappings and small numeric helpers shared by the framework, the binding and the editor.
#pragma once

#include <cfloat>

// Normalised (0..1) to plain value. No clamping: values outside 0..1 map beyond the limits.
float calcDisplayVariable(float fLow, float fHigh, float fNormalized);

// Plain to normalised value. No clamping; equal limits answer 0.
float calcSliderVariable(float fLow, float fHigh, float fPlain);

// Joystick values are bipolar inside the framework and unipolar at the host.
double bipolarToUnipolar(double dValue);
double unipolarToBipolar(double dValue);

// y with tiny values flushed to zero exactly as the recursive sections need it: every value of
// magnitude up to and including FLT_MIN becomes +0; -0 and everything larger pass unchanged.
inline float flushTinyValue(float y)
{
    if (__builtin_expect(__builtin_fabsf(y) <= FLT_MIN, 0) && y != 0.0f)
        return 0.0f;
    return y;
}
