// The framework's film-strip knob: linear or circular dragging by the editor's knob mode (Alt
// swaps them), fine-tuning, reset to the default, an optional switch mode that draws (and
// keeps) the value in whole steps, and the AAX key variant (fine-tune with Control, reset with
// Alt).
#pragma once

#include "vstgui/lib/controls/cknob.h"

namespace VSTGUI {

class CKnobZk : public CAnimKnob {
public:
    CKnobZk(const CRect& size, IControlListener* listener, int tag, int subPixmaps, double heightOfOneImage,
            CBitmap* background, const CPoint& offset, bool bSwitchKnob);
    ~CKnobZk() noexcept override;

    bool isAAXKnob() const { return m_bAAXKnob; }

    void draw(CDrawContext* pContext) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool checkDefaultValue(CButtonState buttons) override;
    void valueChanged() override;

    // Settings an owner sets after construction.
    bool m_bSwitchKnob;
    bool m_bAAXKnob = false;
    float m_fMaxValue = 1.0f; // steps of the switch mode

protected:
    int32_t fineTuneModifier() const;
    int32_t resetModifier() const;
    // The drag state is CKnob's (firstPoint, lastPoint, startValue, entryValue, range, coef,
    // oldButton, modeLinear), so that its mouse cancel puts back the value of the press.
};

} // namespace VSTGUI
