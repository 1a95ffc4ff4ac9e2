/*
 * Implements the behaviour both slider twins share. Drawing covers the background, an optional
 * colour frame, back and value bar, and the handle. A press may reset to the default or start a
 * drag in CSlider's fields. Moves map the pointer to a normalised value, with optional
 * fine-tuning, and the release closes the edit gesture. Switch mode snaps the stored value to
 * whole steps while drawing.
 */
#include "SliderZk.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/cdrawcontext.h"

#include <cmath>

namespace VSTGUI {

template <class TSlider> float CSliderZkBase<TSlider>::normalisedValue() const
{
    // Returns 0 for an empty range instead of dividing by zero. For example, min 0, max 10 and
    // value 2.5 give 0.25.
    const float fRange = this->getMax() - this->getMin();
    return fRange != 0.0f ? (this->value - this->getMin()) / fRange : 0.0f;
}

// Consumes the reset click even when the value is already the default. A gesture is opened only
// for an actual change.
template <class TSlider> bool CSliderZkBase<TSlider>::checkDefaultValue(CButtonState buttons)
{
    if (!buttons.isLeftButton() || buttons.getModifierState() != resetModifier())
        return false;
    if (this->getDefaultValue() != this->getValue()) {
        this->beginEdit();
        this->setValue(this->getDefaultValue());
        this->valueChanged();
        this->endEdit();
    }
    return true;
}

template <class TSlider> void CSliderZkBase<TSlider>::draw(CDrawContext* pContext)
{
    const CRect& viewSize = this->getViewSize();
    if (CBitmap* pBackground = this->getDrawBackground()) {
        // The background is drawn at the control's own width and height from the view's top left,
        // shifted by offset within the bitmap.
        CRect r(0.0, 0.0, this->widthControl, this->heightControl);
        r.offset(viewSize.left, viewSize.top);
        pBackground->draw(pContext, r, this->offset, 1.0f);
    }

    const int32_t nDrawStyle = this->drawStyle;
    if (nDrawStyle != 0) {
        pContext->setDrawMode(kAliasing);
        pContext->setLineStyle(kLineSolid);
        pContext->setLineWidth(1.0);
        const bool bFrame = (nDrawStyle & CSlider::kDrawFrame) != 0;
        const bool bBack = (nDrawStyle & CSlider::kDrawBack) != 0;
        if (bFrame || bBack) {
            pContext->setFrameColor(this->frameColor);
            pContext->setFillColor(this->backColor);
            pContext->drawRect(viewSize,
                               bFrame && bBack ? kDrawFilledAndStroked : (bBack ? kDrawFilled : kDrawStroked));
        }
        pContext->setDrawMode(kAntiAliasing);
        if (nDrawStyle & CSlider::kDrawValue) {
            CRect r(viewSize);
            if (bFrame)
                r.inset(1.0, 1.0);
            float v = this->getValueNormalized();
            const bool bInverted = (nDrawStyle & CSlider::kDrawInverted) != 0;
            const bool bHorizontal = (this->style & kHorizontal) != 0;
            // The bar runs from the middle to the value. For example, width 100 and v 0.3 give
            // right = left + 30 and left = left + 50, and normalize swaps them into 30..50.
            if (nDrawStyle & CSlider::kDrawValueFromCenter) {
                if (bInverted)
                    v = 1.0f - v;
                if (bHorizontal) {
                    const CCoord w = r.getWidth();
                    r.right = r.left + r.getWidth() * v;
                    r.left += w / 2.0;
                } else {
                    const CCoord h = r.getHeight();
                    r.bottom = r.top + r.getHeight() * v;
                    r.top += h / 2.0;
                }
                r.normalize();
            } else if (bHorizontal) {
                if (bInverted)
                    r.left = r.right - r.getWidth() * v;
                else
                    r.right = r.left + r.getWidth() * v;
            } else {
                // Vertical bars grow up from the bottom, or down from the top when inverted.
                if (bInverted)
                    r.bottom = r.top + r.getHeight() * v;
                else
                    r.top = r.bottom - r.getHeight() * v;
            }
            pContext->setFillColor(this->valueColor);
            pContext->drawRect(r, kDrawFilled);
        }
    }

    if (CBitmap* pHandle = this->pHandle) {
        // Switch mode: whole steps of the normalised value, kept without telling the listener.
        if (m_bSwitchSlider && m_fMaxValue > 0.0f && std::isfinite(m_fMaxValue)) {
            const float v = this->getValueNormalized();
            if (std::isfinite(v))
                this->value =
                    this->getMin() + std::trunc(v * m_fMaxValue) / m_fMaxValue * (this->getMax() - this->getMin());
        }
        float n = this->getValueNormalized();
        if (isReversed())
            n = 1.0f - n;
        // travel is the handle's offset along rangeHandle, floored to whole pixels. The handle is
        // then clamped between minTmp and maxTmp.
        const CCoord travel = std::floor(n * this->rangeHandle);
        CRect r;
        if (this->style & kHorizontal) {
            r.top = this->offsetHandle.y;
            r.bottom = r.top + this->heightOfSlider;
            r.left = this->offsetHandle.x + travel;
            if (r.left < this->minTmp)
                r.left = this->minTmp;
            r.right = r.left + this->widthOfSlider;
            if (r.right > this->maxTmp)
                r.right = this->maxTmp;
        } else {
            r.left = this->offsetHandle.x;
            r.right = r.left + this->widthOfSlider;
            r.top = this->offsetHandle.y + travel;
            if (r.top < this->minTmp)
                r.top = this->minTmp;
            r.bottom = r.top + this->heightOfSlider;
            if (r.bottom > this->maxTmp)
                r.bottom = this->maxTmp;
        }
        r.offset(viewSize.left, viewSize.top);
        pHandle->draw(pContext, r, CPoint(0.0, 0.0), 1.0f);
    }
    this->setDirty(false);
}

template <class TSlider>
CMouseEventResult CSliderZkBase<TSlider>::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    CRect handleRect;
    const int32_t nMode = this->getMode();
    // In free-click mode no handle rectangle is asked for. It stays empty, so the press never
    // counts as on the handle.
    this->delta = this->calculateDelta(where, nMode != CSlider::kFreeClickMode ? &handleRect : nullptr);
    const bool bOnHandle = handleRect.pointInside(where);
    if (nMode == CSlider::kTouchMode && !bOnHandle)
        return kMouseEventNotHandled;

    // An oldVal below the minimum marks that no fine-tune reference exists yet. The first move
    // replaces it.
    this->oldVal = this->getMin() - 1.0f;
    this->oldButton = buttons;
    // In relative-touch mode a press off the handle never resets, even with the reset modifier
    // held.
    if (!(nMode == CSlider::kRelativeTouchMode && !bOnHandle) && checkDefaultValue(buttons))
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;

    this->startVal = this->getValue();
    this->beginEdit();
    this->mouseStartPoint = where;
    if (buttons & fineTuneModifier())
        return kMouseEventHandled; // fine-tuning starts from here, with the first move
    return onMouseMoved(where, buttons);
}

template <class TSlider>
CMouseEventResult CSliderZkBase<TSlider>::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!this->isEditing())
        return kMouseEventNotHandled;
    if (!(buttons & kLButton))
        return kMouseEventHandled;

    const bool bFine = (buttons & fineTuneModifier()) != 0;
    // Without fine-tune the reference follows the value on every move. With fine-tune it is frozen
    // and refreshed only when the button state changes, so a fine drag starts from where the value
    // was.
    if (this->oldVal == this->getMin() - 1.0f)
        this->oldVal = normalisedValue();
    if (buttons != this->oldButton && bFine) {
        this->oldVal = normalisedValue();
        this->oldButton = buttons;
    } else if (!bFine) {
        this->oldVal = normalisedValue();
    }

    const double dPosition = (this->style & kHorizontal) ? where.x : where.y;
    const float fTravel = static_cast<float>(this->rangeHandle);
    // For example, rangeHandle 100, position 45 and delta 20 give 0.25, or 0.75 when the slider is
    // reversed. Zero travel gives 0.
    float n = fTravel != 0.0f ? static_cast<float>(dPosition - this->delta) / fTravel : 0.0f;
    if (isReversed())
        n = 1.0f - n;
    if (bFine)
        n = this->oldVal + (n - this->oldVal) / this->getZoomFactor();
    this->setValueNormalized(n);
    // The listener hears of the move only when the new value left the control dirty.
    if (this->isDirty()) {
        this->valueChanged();
        this->invalid();
    }
    return kMouseEventHandled;
}

template <class TSlider>
CMouseEventResult CSliderZkBase<TSlider>::onMouseUp(CPoint& /*where*/, const CButtonState& /*buttons*/)
{
    this->oldButton = 0;
    this->endEdit();
    return kMouseEventHandled;
}

// Explicit instantiations for both twins, matching the extern declarations in the header, so the
// template bodies are compiled only in this file.
template class CSliderZkBase<CVerticalSlider>;
template class CSliderZkBase<CHorizontalSlider>;

CVerticalSliderZk::CVerticalSliderZk(const CRect& size, IControlListener* listener, int tag, int iMinPos, int iMaxPos,
                                     CBitmap* handle, CBitmap* background, const CPoint& offset, int style)
    : CSliderZkBase<CVerticalSlider>(size, listener, tag, iMinPos, iMaxPos, handle, background, offset, style)
{
}

CVerticalSliderZk::~CVerticalSliderZk() noexcept = default;

CHorizontalSliderZk::CHorizontalSliderZk(const CRect& size, IControlListener* listener, int tag, int iMinPos,
                                         int iMaxPos, CBitmap* handle, CBitmap* background, const CPoint& offset,
                                         int style)
    : CSliderZkBase<CHorizontalSlider>(size, listener, tag, iMinPos, iMaxPos, handle, background, offset, style)
{
}

CHorizontalSliderZk::~CHorizontalSliderZk() noexcept = default;

} // namespace VSTGUI
