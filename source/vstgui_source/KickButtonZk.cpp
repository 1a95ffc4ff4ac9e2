/*
 * A left press sets the value to 1 and opens an edit gesture. The release sets the minimum and
 * closes the gesture. The mouse mode picks which of the two reaches the listener through
 * valueChanged.
 */
#include "KickButtonZk.h"

namespace VSTGUI {

CKickButtonZk::CKickButtonZk(const CRect& size, IControlListener* listener, int tag, CBitmap* background,
                             const CPoint& offset)
    : CKickButton(size, listener, tag, background, offset)
{
}

CKickButtonZk::~CKickButtonZk() noexcept = default;

CMouseEventResult CKickButtonZk::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    value = 1.0f;
    beginEdit();
    if (m_uMouseMode == kNotifyPressAndRelease || m_uMouseMode == kNotifyPress) {
        valueChanged();
        if (isDirty())
            invalid();
    }
    // The base tracks the pointer: pressed inside the button, released outside it.
    return onMouseMoved(where, buttons);
}

CMouseEventResult CKickButtonZk::onMouseUp(CPoint& /*where*/, const CButtonState& /*buttons*/)
{
    // Every handled press ends here, so each gesture is closed and the button comes back to rest
    // at its minimum.
    value = getMin();
    if (m_uMouseMode == kNotifyPressAndRelease || m_uMouseMode == kNotifyRelease)
        valueChanged();
    if (isDirty())
        invalid();
    endEdit();
    return kMouseEventHandled;
}

} // namespace VSTGUI
