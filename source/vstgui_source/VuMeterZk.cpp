/*
 * Draws a level meter either as a film strip (the background bitmap, analog) or as LED bars cut
 * from the on and off bitmaps. Each draw bounces the value and takes one meterStep, whose reading
 * then picks the strip offset or the split point between the on and off parts. The setters keep
 * the strip metrics finite and in range before draw uses them.
 */
#include "VuMeterZk.h"

#include "vstgui/lib/cbitmap.h"

#include <cmath>
#include <cstdint>

namespace VSTGUI {

namespace {

// o snapped down to a whole image of height h (the remainder takes the sign of o), worked in
// doubles so that no value can overflow an integer conversion.
double snapToImage(double o, double h)
{
    if (!std::isfinite(o))
        return 0.0;
    const double dWhole = std::trunc(h);
    if (dWhole < 1.0)
        return o;
    // Example: o = 150 and h = 65 give 150 - 20 = 130, the top of the third image; o = -30 gives
    // 0.
    return o - std::fmod(std::trunc(o), dWhole);
}

// (float)(int)x for every x: out-of-range values saturate instead of being undefined.
float truncToWhole(float x)
{
    if (!(x == x))
        return 0.0f;
    if (x >= 2147483647.0f)
        return 2147483647.0f;
    if (x <= -2147483648.0f)
        return -2147483648.0f;
    return static_cast<float>(static_cast<int32_t>(x));
}

} // namespace

CVuMeterZk::CVuMeterZk(const CRect& size, CBitmap* onBitmap, CBitmap* offBitmap, int nbLed, bool bInverted,
                       bool bAnalogVU, int style)
    : CVuMeter(size, onBitmap, offBitmap, nbLed, style), m_bInverted(bInverted), m_bAnalogVU(bAnalogVU)
{
}

CVuMeterZk::~CVuMeterZk() noexcept = default;

void CVuMeterZk::setHtOneImage(double dHeight)
{
    // A height of 0 is what draw takes as no strip, leaving the offset at 0.
    m_dHtOneImage = (std::isfinite(dHeight) && dHeight >= 1.0) ? dHeight : 0.0;
}

void CVuMeterZk::setImageCount(double dCount)
{
    m_dImageCount = (std::isfinite(dCount) && dCount >= 1.0) ? dCount : 1.0;
}

void CVuMeterZk::setZero_dB_Frame(double dFrame) { m_dZero_dB_Frame = std::isfinite(dFrame) ? dFrame : 0.0; }

void CVuMeterZk::initDetector(float fRate, float fAttack_ms, float fRelease_ms, bool bAnalogTC,
                              unsigned int uDetectMode, bool bLogOutput)
{
    m_Detector.init(fRate, fAttack_ms, fRelease_ms, bAnalogTC, uDetectMode, bLogOutput);
    m_Detector.prepareForPlay();
}

void CVuMeterZk::setViewSize(const CRect& newSize, bool bInvalid)
{
    CView::setViewSize(newSize, bInvalid);
    rectOn = size;
    rectOff = size;
}

float CVuMeterZk::meterStep()
{
    // A two-LED digital meter is a switch, on from 0.5 up, and bypasses both decay and detector.
    if (!m_bAnalogVU && nbLed == 2)
        return value < 0.5f ? 0.0f : 1.0f;
    // Peak hold: the held reading falls by the decrease step per draw unless the value is higher,
    // e.g. held 0.8, step 0.1 and value 0.5 give 0.7.
    float fReading = getOldValue() - getDecreaseStepValue();
    if (value > fReading)
        fReading = value;
    setOldValue(fReading);
    return m_Detector.detect(fReading);
}

void CVuMeterZk::draw(CDrawContext* pContext)
{
    CBitmap* pOnBitmap = getOnBitmap();
    if (!pOnBitmap)
        return;

    if (m_bAnalogVU) {
        if (CBitmap* pStrip = getDrawBackground()) {
            bounceValue();
            const float d = meterStep();
            double o = 0.0;
            if (value >= 0.0f && m_dHtOneImage > 0.0) {
                const double dRange = m_dHtOneImage * (m_dImageCount - 1.0);
                if (m_bInverted) {
                    // Inverted, a reading of 1 shows image 0 and a reading of 0 the zero-dB frame:
                    // with 52 of 80 images of 65 pixels, z = 0.65 and d = 0 give floor(0.65 *
                    // 5135) = 3337, snapped to 3315.
                    const double z = m_dZero_dB_Frame / m_dImageCount;
                    o = std::floor((z - static_cast<double>(d) * z) * dRange);
                } else {
                    o = std::floor(static_cast<double>(d) * dRange);
                }
                o = snapToImage(o, m_dHtOneImage);
            }
            pStrip->draw(pContext, size, CPoint(0.0, o), 1.0f);
        }
        setDirty(false);
        return;
    }

    CRect rOn(rectOn);
    CRect rOff(rectOff);
    CPoint onOffset;
    CPoint offOffset;
    bounceValue();
    const float d = meterStep();

    // A count below one is drawn as one LED so the quantising below never divides by zero.
    const int n = nbLed < 1 ? 1 : nbLed;
    const bool bHorizontal = (style & kHorizontal) != 0;
    float f;
    if (bHorizontal)
        f = m_bInverted ? getMax() - d : getMin() + d;
    else
        f = m_bInverted ? d : getMax() - d;
    // Rounds to whole LEDs: 10 LEDs and f = 0.23 give trunc(2.8) = 2, so t = 0.2, which is 40
    // pixels of a 200-pixel bitmap.
    const float t = truncToWhole(static_cast<float>(n) * f + 0.5f) / static_cast<float>(n);
    const double S = bHorizontal ? pOnBitmap->getWidth() : pOnBitmap->getHeight();
    double p = std::floor(static_cast<double>(t) * S + 0.5);
    if (!(p >= 0.0))
        p = 0.0;

    // Each branch clips one rectangle at p and moves its bitmap's source by p, so the drawn pixels
    // stay where they sit in the full bitmap.
    if (bHorizontal && !m_bInverted) {
        offOffset = CPoint(p, 0.0);
        rOff.left += p;
        rOn.right = rOn.left + p;
    } else if (bHorizontal) {
        onOffset = CPoint(p, 0.0);
        rOn.left += p;
        rOff.right = rOff.left + p;
    } else if (!m_bInverted) {
        onOffset = CPoint(0.0, p);
        rOn.top += p;
        rOff.bottom = rOff.top + p;
    } else {
        offOffset = CPoint(0.0, p);
        rOff.top += p;
        rOn.bottom = rOn.top + p;
    }

    if (CBitmap* pOffBitmap = getOffBitmap())
        pOffBitmap->draw(pContext, rOff, offOffset, 1.0f);
    pOnBitmap->draw(pContext, rOn, onOffset, 1.0f);
    setDirty(false);
}

} // namespace VSTGUI
