/*
 * Lets the user move a puck over a square pad or, in joystick mode, a diamond, with x and y packed
 * in the one control value (calculateValue packs, calculateXY unpacks). Mouse handlers turn a
 * point into 0 to 1 coordinates with screenPosition, confine it and hand it to moveTo, which flips
 * y, stores it through setValue and reports it. On the square pad m_bDragging, true from mouse
 * down until up, cancel or leaving the pad, lets setValue take drag values unclamped; in joystick
 * mode a value outside the diamond is always refused.
 */
#include "XYPadZk.h"

#include "vstgui/lib/cdrawcontext.h"

#include <vector>

namespace VSTGUI {

CXYPadZk::CXYPadZk(const CRect& size) : CXYPad(size) {}

CXYPadZk::~CXYPadZk() noexcept = default;

int CXYPadZk::pointInPolygon(int nCount, const float* pXs, const float* pYs, float x, float y)
{
    if (!pXs || !pYs)
        return 0;
    int nInside = 0;
    // Even-odd test: j trails i so the first edge closes the polygon, and each edge crossing the
    // horizontal through y to the right of x toggles the result; one crossing means inside (1),
    // two mean outside (0).
    int j = nCount - 1;
    for (int i = 0; i < nCount; ++i) {
        if ((pYs[i] > y) != (pYs[j] > y)) {
            // The condition above rules out a horizontal edge, so the divisor is never zero.
            const float t = (pXs[j] - pXs[i]) * (y - pYs[i]) / (pYs[j] - pYs[i]) + pXs[i];
            if (t > x)
                nInside = !nInside;
        }
        j = i;
    }
    return nInside;
}

void CXYPadZk::setValue(float fValue)
{
    float x;
    float y;
    calculateXY(fValue, x, y);
    if (m_bIsJoystickPad) {
        // The diamond is the same either way up; test it where the puck would be drawn.
        if (pointInPolygon(4, m_fDiamondX, m_fDiamondY, x, 1.0f - y) == 0)
            return;
        CControl::setValue(calculateValue(x, y));
        return;
    }
    if (m_bDragging) {
        CControl::setValue(fValue); // our own drag, already within the square
        return;
    }
    // A value set from outside a drag is clamped into the square first.
    boundValues(x, y);
    CControl::setValue(calculateValue(x, y));
}

void CXYPadZk::screenPosition(CPoint& where, float& fX, float& fY) const
{
    const CCoord r = getRoundRectRadius();
    const CCoord w = getWidth() - r;
    const CCoord h = getHeight() - r;
    where.offset(-size.left - r / 2.0, -size.top - r / 2.0);
    fX = w > 0 ? static_cast<float>(where.x / w) : 0.0f;
    fY = h > 0 ? static_cast<float>(where.y / h) : 0.0f;
}

void CXYPadZk::moveTo(float fScreenX, float fScreenY)
{
    setValue(calculateValue(fScreenX, 1.0f - fScreenY));
    if (m_bIsJoystickPad) {
        if (getListener() && isDirty())
            getListener()->valueChanged(this);
        invalid();
    } else if (isDirty()) {
        valueChanged();
        invalid();
    }
}

CMouseEventResult CXYPadZk::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    const CCoord r = getRoundRectRadius();
    mouseChangeStartPoint = where;
    mouseChangeStartPoint.offset(-size.left - r / 2.0, -size.top - r / 2.0);
    m_bDragging = true;
    // The gesture opens before the first point is reported.
    if (!isEditing())
        beginEdit();
    CPoint p(where);
    // A copy, because onMouseMoved shifts its argument in place.
    onMouseMoved(p, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CXYPadZk::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    if (stopTrackingOnMouseExit && !hitTest(where, buttons)) {
        endEdit();
        m_bDragging = false;
        return kMouseMoveEventHandledButDontNeedMoreEvents;
    }
    float x;
    float y;
    screenPosition(where, x, y);
    if (m_bIsJoystickPad) {
        if (pointInPolygon(4, m_fDiamondX, m_fDiamondY, x, y) == 1) {
            boundValues(x, y);
            m_fLastValidX = x;
            m_fLastValidY = y;
        } else {
            // Outside the diamond the puck waits where it left it.
            x = m_fLastValidX;
            y = m_fLastValidY;
        }
    } else {
        boundValues(x, y);
    }
    moveTo(x, y);
    lastMouseChangePoint = where;
    return kMouseEventHandled;
}

CMouseEventResult CXYPadZk::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    CXYPad::onMouseUp(where, buttons);
    m_bDragging = false;
    return kMouseEventHandled;
}

CMouseEventResult CXYPadZk::onMouseCancel()
{
    // Only an open gesture is ended.
    if (isEditing())
        endEdit();
    m_bDragging = false;
    return kMouseEventHandled;
}

void CXYPadZk::drawPuck(CDrawContext* pContext)
{
    float x;
    float y;
    calculateXY(getValue(), x, y);
    y = 1.0f - y; // the host's y grows upwards, the screen's downwards
    const CCoord r = getRoundRectRadius();
    const CCoord w = getWidth() - r;
    const CCoord h = getHeight() - r;
    // A point at the puck's centre grown by r/2 each way: x = 0.5, w = 100 and r = 20 give 40 to
    // 60 before the shift into view coordinates.
    CRect puck(x * w, y * h, x * w, y * h);
    puck.inset(-r / 2.0, -r / 2.0);
    puck.offset(size.left + r / 2.0, size.top + r / 2.0);
    pContext->setFillColor(getFontColor());
    pContext->setDrawMode(kAntiAliasing);
    pContext->drawEllipse(puck, kDrawFilled);
}

void CXYPadZk::draw(CDrawContext* pContext)
{
    if (!m_bIsJoystickPad) {
        drawBack(pContext);
        drawPuck(pContext);
        setDirty(false);
        return;
    }

    const CRect& r = getViewSize();
    const float fWidth = static_cast<float>(r.getWidth());
    const float fHeight = static_cast<float>(r.getHeight());
    const CCoord mx = r.left + fWidth * 0.5f;
    const CCoord my = r.top + fHeight * 0.5f;
    // The edge midpoints, with the first repeated to close the outline.
    const std::vector<CPoint> outline = {CPoint(r.left, my), CPoint(mx, r.top), CPoint(r.right, my),
                                         CPoint(mx, r.bottom), CPoint(r.left, my)};
    pContext->setLineWidth(2.0);
    pContext->setFillColor(getBackColor());
    pContext->setFrameColor(getFrameColor());
    pContext->drawPolygon(outline, kDrawFilledAndStroked);

    const CCoord cx = static_cast<float>(r.left + r.getWidth() / 2.0);
    const CCoord cy = static_cast<float>(r.top + r.getHeight() / 2.0);
    pContext->setLineWidth(1.0);
    pContext->drawLine(CPoint(cx, r.top), CPoint(cx, r.bottom));
    pContext->drawLine(CPoint(r.left, cy), CPoint(r.right, cy));

    drawPuck(pContext);
    setDirty(false);
}

} // namespace VSTGUI
