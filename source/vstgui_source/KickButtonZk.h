// The framework's momentary push button: a kick button whose mouse mode says which of the
// press and the release its listener hears of. Every click is one edit gesture either way.
#pragma once

#include "vstgui/lib/controls/cbuttons.h"

namespace VSTGUI {

class CKickButtonZk : public CKickButton {
public:
    // Mouse modes.
    enum : unsigned int {
        kNotifyPressAndRelease = 0,
        kNotifyRelease = 1,
        kNotifyPress = 2,
    };

    CKickButtonZk(const CRect& size, IControlListener* listener, int tag, CBitmap* background, const CPoint& offset);
    ~CKickButtonZk() noexcept override;

    void setMouseMode(unsigned int uMode) { m_uMouseMode = uMode; }
    unsigned int getMouseMode() const { return m_uMouseMode; }

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;

protected:
    unsigned int m_uMouseMode = kNotifyPressAndRelease;
};

} // namespace VSTGUI
