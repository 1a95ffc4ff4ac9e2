// The framework's bitmap sliders, a vertical and a horizontal twin that differ only in their
// VSTGUI base: background, frame/back/value drawing in colours, a handle moved along the slot,
// touch, relative-touch and free-click modes, fine-tuning, reset to the default, the switch
// mode (whole steps) and the AAX key variant (fine-tune with Control, reset with Alt).
#pragma once

#include "vstgui/lib/controls/cslider.h"

namespace VSTGUI {

// The behaviour both twins share, on top of their VSTGUI slider. The drag state is CSlider's
// (delta, oldVal, startVal, oldButton, mouseStartPoint), so that its mouse cancel puts back
// the value of the press.
template <class TSlider> class CSliderZkBase : public TSlider {
public:
    CSliderZkBase(const CRect& size, IControlListener* listener, int tag, int iMinPos, int iMaxPos, CBitmap* handle,
                  CBitmap* background, const CPoint& offset, int style)
        : TSlider(size, listener, tag, iMinPos, iMaxPos, handle, background, offset, style)
    {
    }
    CSliderZkBase(const CSliderZkBase&) = default;

    bool isAAXSlider() const { return m_bAAXSlider; }

    void draw(CDrawContext* pContext) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool checkDefaultValue(CButtonState buttons) override;

    // Settings an owner sets after construction.
    bool m_bSwitchSlider = false;
    bool m_bAAXSlider = false;
    float m_fMaxValue = 1.0f; // steps of the switch mode

protected:
    int32_t fineTuneModifier() const { return m_bAAXSlider ? kControl : CControl::kZoomModifier; }
    int32_t resetModifier() const { return m_bAAXSlider ? kAlt : CControl::kDefaultValueModifier; }
    bool isReversed() const { return (this->style & (kRight | kBottom)) != 0; }
    float normalisedValue() const;
};

class CVerticalSliderZk : public CSliderZkBase<CVerticalSlider> {
public:
    CVerticalSliderZk(const CRect& size, IControlListener* listener, int tag, int iMinPos, int iMaxPos, CBitmap* handle,
                      CBitmap* background, const CPoint& offset, int style = kBottom);
    CVerticalSliderZk(const CVerticalSliderZk&) = default;
    ~CVerticalSliderZk() noexcept override;
    CLASS_METHODS(CVerticalSliderZk, CVerticalSlider)
};

class CHorizontalSliderZk : public CSliderZkBase<CHorizontalSlider> {
public:
    CHorizontalSliderZk(const CRect& size, IControlListener* listener, int tag, int iMinPos, int iMaxPos,
                        CBitmap* handle, CBitmap* background, const CPoint& offset, int style = kRight);
    CHorizontalSliderZk(const CHorizontalSliderZk&) = default;
    ~CHorizontalSliderZk() noexcept override;
    CLASS_METHODS(CHorizontalSliderZk, CHorizontalSlider)
};

extern template class CSliderZkBase<CVerticalSlider>;
extern template class CSliderZkBase<CHorizontalSlider>;

} // namespace VSTGUI
