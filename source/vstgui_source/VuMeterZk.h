// The framework's level meter: LED bars from an on and an off bitmap, or a film-strip needle
// (analog), either way round; each drawing takes one step of the meter ballistics.
#pragma once

#include "TessivaMeterDetector.h"

#include "vstgui/lib/controls/cvumeter.h"

namespace VSTGUI {

class CVuMeterZk : public CVuMeter {
public:
    CVuMeterZk(const CRect& size, CBitmap* onBitmap, CBitmap* offBitmap, int nbLed, bool bInverted, bool bAnalogVU,
               int style);
    ~CVuMeterZk() noexcept override;

    // Film-strip metrics. A strip needs images of at least one pixel and at least one image:
    // a smaller height (or one that is not a number) means no strip, and the first image is
    // shown; an image count below one counts as one.
    void setHtOneImage(double dHeight);
    void setImageCount(double dCount);
    void setZero_dB_Frame(double dFrame);
    double getHtOneImage() const { return m_dHtOneImage; }
    double getImageCount() const { return m_dImageCount; }
    double getZero_dB_Frame() const { return m_dZero_dB_Frame; }
    bool isInverted() const { return m_bInverted; }
    bool isAnalogVU() const { return m_bAnalogVU; }

    // fRate: detector steps per second, i.e. drawings per second.
    void initDetector(float fRate, float fAttack_ms, float fRelease_ms, bool bAnalogTC, unsigned int uDetectMode,
                      bool bLogOutput);
    const CTessivaMeterDetector& getDetector() const { return m_Detector; }

    void setViewSize(const CRect& newSize, bool bInvalid = true) override;
    void draw(CDrawContext* pContext) override;

protected:
    // The reading shown for the current value: decay, then the detector.
    float meterStep();

    bool m_bInverted;
    bool m_bAnalogVU;
    double m_dZero_dB_Frame = 52.0;
    double m_dHtOneImage = 65.0;
    double m_dImageCount = 80.0;
    CTessivaMeterDetector m_Detector;
};

} // namespace VSTGUI
