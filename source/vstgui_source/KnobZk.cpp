/*
 * A left press either resets the knob to its default (with the reset modifier) or records the drag
 * start in CKnob's fields. Moves then turn the pointer position into a value, either linearly or
 * around the dial. The release closes the edit gesture that the press opened. Drawing picks the
 * strip image from the normalised value, and switch mode snaps that value to whole steps.
 */
#include "KnobZk.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/cframe.h"

#include <cmath>

namespace VSTGUI {

CKnobZk::CKnobZk(const CRect& size, IControlListener* listener, int tag, int subPixmaps, double heightOfOneImage,
                 CBitmap* background, const CPoint& offset, bool bSwitchKnob)
    : CAnimKnob(size, listener, tag, subPixmaps, heightOfOneImage, background, offset), m_bSwitchKnob(bSwitchKnob)
{
}

CKnobZk::~CKnobZk() noexcept = default;

int32_t CKnobZk::fineTuneModifier() const { return m_bAAXKnob ? kControl : kZoomModifier; }

int32_t CKnobZk::resetModifier() const { return m_bAAXKnob ? kAlt : kDefaultValueModifier; }

// Returns true whenever the reset click is recognised, even if the value already equals the
// default, so the caller treats the click as consumed. An edit gesture is opened only when the
// value really changes.
bool CKnobZk::checkDefaultValue(CButtonState buttons)
{
    if (!buttons.isLeftButton() || buttons.getModifierState() != resetModifier())
        return false;
    if (getDefaultValue() != getValue()) {
        beginEdit();
        setValue(getDefaultValue());
        valueChanged();
        endEdit();
    }
    return true;
}

// Goes straight to CControl's notification and skips any override in the knob bases.
void CKnobZk::valueChanged() { CControl::valueChanged(); }

CMouseEventResult CKnobZk::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    // The gesture opens before the reset check. A reset click therefore nests its own begin/end
    // inside this one, and the caller then closes the outer one.
    beginEdit();
    if (checkDefaultValue(buttons)) {
        endEdit();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    firstPoint = where;
    lastPoint = CPoint(-1, -1);
    startValue = getOldValue();
    modeLinear = false;
    entryValue = value;
    // The full value span is spread over 200 pixels of drag. For example, min 0 and max 1 give
    // 0.005 per pixel. The fine-tune modifier multiplies the range by the zoom factor.
    range = 200.0f;
    coef = (getMax() - getMin()) / range;
    oldButton = buttons;

    // Without a frame the knob falls back to circular mode.
    const int32_t nMode = getFrame() ? getFrame()->getKnobMode() : kCircularMode;
    const bool bAlt = (buttons & kAlt) != 0;
    const bool bLinear = nMode == kLinearMode ? !bAlt : bAlt;
    if (bLinear) {
        if (buttons & fineTuneModifier())
            range *= getZoomFactor();
        lastPoint = where;
        modeLinear = true;
        coef = (getMax() - getMin()) / range;
    } else {
        CPoint p(where);
        p.offset(-size.left, -size.top);
        // The dial value under the pointer becomes the reference that onMouseMoved uses to detect
        // a jump across the bottom gap.
        startValue = valueFromPoint(p);
        lastPoint = where;
    }
    return kMouseEventHandled;
}

CMouseEventResult CKnobZk::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!isEditing())
        return kMouseEventNotHandled;
    const float fMiddle = (getMax() - getMin()) * 0.5f;
    if (where == lastPoint)
        return kMouseEventHandled;
    lastPoint = where;

    if (modeLinear) {
        // Both up and right increase the value. For example, 10 px up and 5 px right of the press
        // give dDiff 15, so value = entryValue + 15 * coef.
        const double dDiff = (firstPoint.y - where.y) + (where.x - firstPoint.x);
        if (buttons != oldButton) {
            range = 200.0f;
            if (buttons & fineTuneModifier())
                range *= getZoomFactor();
            const float fCoef2 = (getMax() - getMin()) / range;
            // Keeps the value where it is when the modifier goes down or up mid-drag.
            entryValue += static_cast<float>(dDiff * static_cast<double>(coef - fCoef2));
            coef = fCoef2;
            oldButton = buttons;
        }
        value = static_cast<float>(static_cast<double>(entryValue) + dDiff * static_cast<double>(coef));
        bounceValue();
    } else {
        where.offset(-size.left, -size.top);
        value = valueFromPoint(where);
        // A jump across the gap at the bottom of the dial holds the end it came from.
        if (startValue - value > fMiddle)
            value = getMax();
        else if (value - startValue > fMiddle)
            value = getMin();
        else
            startValue = value;
    }
    if (value != getOldValue())
        valueChanged();
    if (isDirty())
        invalid();
    return kMouseEventHandled;
}

CMouseEventResult CKnobZk::onMouseUp(CPoint& /*where*/, const CButtonState& /*buttons*/)
{
    endEdit();
    return kMouseEventHandled;
}

void CKnobZk::draw(CDrawContext* pContext)
{
    if (CBitmap* pStrip = getDrawBackground()) {
        CPoint offset(0.0, 0.0);
        // The image follows the normalised value, whatever the control's range.
        float v = getValueNormalized();
        // For example, m_fMaxValue 4 and a normalised value of 0.6 give trunc(2.4)/4 = 0.5. The
        // stored value is rewritten to that step.
        if (m_bSwitchKnob && m_fMaxValue > 0.0f && std::isfinite(m_fMaxValue) && std::isfinite(v)) {
            v = std::trunc(v * m_fMaxValue) / m_fMaxValue;
            value = getMin() + v * (getMax() - getMin()); // kept, without telling the listener
        }
        if (v > 1.0f)
            v = 1.0f;
        // A strip needs whole images of at least one pixel; otherwise the first image shows.
        const double h = getHeightOfOneImage();
        const int32_t nImages = getNumSubPixmaps();
        if (v >= 0.0f && h >= 1.0 && nImages >= 1) {
            const double dStrip = h * static_cast<double>(nImages - 1);
            double y = std::floor((bInverseBitmap ? 1.0 - static_cast<double>(v) : static_cast<double>(v)) * dStrip);
            // With h 50, y = 137 becomes 137 - 37 = 100, which is the top of the third image.
            y -= std::fmod(std::trunc(y), std::trunc(h)); // down to a whole image
            offset.y = y;
        }
        pStrip->draw(pContext, size, offset, 1.0f);
    }
    setDirty(false);
}

} // namespace VSTGUI
