/*
 * Linear maps between normalised, plain, bipolar and unipolar values. For example, limits
 * 20..20000 map normalised 0.5 to 10010, and bipolar -1 maps to unipolar 0.
 */
#include "synthfunctions.h"

float calcDisplayVariable(float fLow, float fHigh, float fNormalized) { return (fHigh - fLow) * fNormalized + fLow; }

float calcSliderVariable(float fLow, float fHigh, float fPlain)
{
    const float fRange = fHigh - fLow;
    if (fRange == 0.0f)
        return 0.0f;
    return (fPlain - fLow) / fRange;
}

double bipolarToUnipolar(double dValue) { return 0.5 * dValue + 0.5; }

double unipolarToBipolar(double dValue) { return 2.0 * dValue - 1.0; }
