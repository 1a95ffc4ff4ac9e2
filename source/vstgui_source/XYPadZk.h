// The framework's two-dimensional pad: a plain pad (the puck anywhere in the square) or a
// joystick pad (the puck inside the diamond through the midpoints of the edges).
//
// The control value packs x and y (CXYPad::calculateValue) in the host's convention: x grows
// to the right, y grows upwards. The screen's y grows downwards, so the pad mirrors y between
// the two where the mouse comes in and where the puck is drawn, and nowhere else: a value the
// pad reports and the same value coming back from the host put the puck in the same place.
#pragma once

#include "vstgui/lib/controls/cxypad.h"

namespace VSTGUI {

class CXYPadZk : public CXYPad {
public:
    explicit CXYPadZk(const CRect& size);
    ~CXYPadZk() noexcept override;

    // A joystick pad drops values outside the diamond (the control keeps its previous value);
    // a plain pad clamps both coordinates to 0..1.
    void setValue(float fValue) override;

    // Even-odd crossing test: 1 when (x, y) lies inside the polygon of nCount corners, else 0.
    static int pointInPolygon(int nCount, const float* pXs, const float* pYs, float x, float y);

    void draw(CDrawContext* pContext) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    // A drag that ends without a release (the host closes the editor, another button is
    // pressed) ends its gesture all the same.
    CMouseEventResult onMouseCancel() override;

    bool isDragging() const { return m_bDragging; }

    bool m_bIsJoystickPad = false; // set once, right after construction

protected:
    // The pointer position (view coordinates of the parent) in the pad's inner area on the
    // screen: 0..1 from the left and from the top, unclamped.
    void screenPosition(CPoint& where, float& fX, float& fY) const;
    // Puts the value at a screen position and tells the listener when it changed.
    void moveTo(float fScreenX, float fScreenY);
    void drawPuck(CDrawContext* pContext);

    bool m_bDragging = false;
    float m_fDiamondX[4] = {0.0f, 0.5f, 1.0f, 0.5f};
    float m_fDiamondY[4] = {0.5f, 0.0f, 0.5f, 1.0f};
    float m_fLastValidX = 0.0f; // last screen position inside the diamond
    float m_fLastValidY = 0.0f;
};

} // namespace VSTGUI
