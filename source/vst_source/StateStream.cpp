/*
 * Reads and writes the plug-in's state stream in little-endian order, one entry per control laid
 * out by the effect's control list. Reading fills a local CStateValues and copies it out only once
 * every field has been read and checked, so a short or corrupt stream leaves the caller's values
 * as they were. Writing always stamps VSTPluginVersion first. Both directions skip the same
 * controls through hasStreamEntry, which keeps their layouts in step.
 */
#include "StateStream.h"

#include "base/source/fstreamer.h"

#include <cmath>

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

uint64 VSTPluginVersion = 1;

namespace {

// The limits may be stored in either order, so the smaller one is taken as the low bound; with
// limits 10 and -10, a value of 15 becomes 10.
double clampToControl(const CUICtrl& ctrl, double dValue)
{
    const double dLow = ctrl.fLowLimit < ctrl.fHighLimit ? ctrl.fLowLimit : ctrl.fHighLimit;
    const double dHigh = ctrl.fLowLimit < ctrl.fHighLimit ? ctrl.fHighLimit : ctrl.fLowLimit;
    return dValue < dLow ? dLow : (dValue > dHigh ? dHigh : dValue);
}

} // namespace

// Only data types that sort at or below UINTData get an entry. Reading and writing both skip every
// other control.
bool hasStreamEntry(const CUICtrl* pCtrl) { return pCtrl && pCtrl->uUserDataType <= UINTData; }

bool readStateStream(IBStream* state, const CPlugIn& effect, CStateValues& values)
{
    if (!state)
        return false;
    IBStreamer s(state, kLittleEndian);
    CStateValues read;
    if (!s.readInt64u(read.uVersion))
        return false;

    const int nCount = effect.getControlCount();
    // Controls without an entry keep 0 here, so the vector still lines up with the list index.
    read.fControl.assign(static_cast<std::size_t>(nCount), 0.0f);
    for (int i = 0; i < nCount; ++i) {
        const CUICtrl* pCtrl = effect.getUICtrlByListIndex(static_cast<unsigned int>(i));
        if (!hasStreamEntry(pCtrl))
            continue;
        double dValue = 0.0;
        switch (pCtrl->uUserDataType) {
        case intData: {
            int32 n = 0;
            if (!s.readInt32(n))
                return false;
            // An out-of-range integer is clamped, not refused.
            dValue = clampToControl(*pCtrl, n);
            break;
        }
        case floatData: {
            float f = 0.0f;
            if (!s.readFloat(f) || !std::isfinite(f))
                return false;
            // Clamped in single precision, as the control itself would.
            dValue = static_cast<float>(clampToControl(*pCtrl, f));
            break;
        }
        case doubleData: {
            double d = 0.0;
            if (!s.readDouble(d) || !std::isfinite(d))
                return false;
            dValue = clampToControl(*pCtrl, d);
            break;
        }
        default: { // an enumeration index: out of the list is a corrupt stream
            uint32 u = 0;
            if (!s.readInt32u(u))
                return false;
            // An enumeration index is refused rather than clamped. With limits 0 and 3, a stored 5
            // clamps to 3, and 3 is not 5, so the whole stream fails.
            if (static_cast<double>(u) != clampToControl(*pCtrl, u))
                return false;
            dValue = u;
            break;
        }
        }
        read.fControl[static_cast<std::size_t>(i)] = static_cast<float>(dValue);
    }

    int16 nBypass = 0;
    if (!s.readInt16(nBypass))
        return false;
    // Any nonzero word counts as bypassed.
    read.bBypass = nBypass != 0;

    // A version 0 stream ends here: bHasJoystick stays false and the coordinates keep their
    // defaults.
    if (read.uVersion >= 1) {
        float fX = 0.0f;
        float fY = 0.0f;
        if (!s.readFloat(fX) || !s.readFloat(fY) || !std::isfinite(fX) || !std::isfinite(fY))
            return false;
        read.bHasJoystick = true;
        // Each coordinate is held to the bipolar range; 1.7 becomes 1 and -3 becomes -1.
        read.fJoystickX = fX < -1.0f ? -1.0f : (fX > 1.0f ? 1.0f : fX);
        read.fJoystickY = fY < -1.0f ? -1.0f : (fY > 1.0f ? 1.0f : fY);
    }
    // Reached only after every read has succeeded; no earlier return touches values.
    values = read;
    return true;
}

bool writeStateStream(IBStream* state, const CPlugIn& effect, const CStateValues& values)
{
    if (!state)
        return false;
    IBStreamer s(state, kLittleEndian);
    if (!s.writeInt64u(VSTPluginVersion))
        return false;
    const int nCount = effect.getControlCount();
    // Stops at whichever is shorter, the control list or fControl.
    for (int i = 0; i < nCount && static_cast<std::size_t>(i) < values.fControl.size(); ++i) {
        const CUICtrl* pCtrl = effect.getUICtrlByListIndex(static_cast<unsigned int>(i));
        if (!hasStreamEntry(pCtrl))
            continue;
        const float v = values.fControl[static_cast<std::size_t>(i)];
        bool bWritten = false;
        switch (pCtrl->uUserDataType) {
        case intData: {
            // Truncates toward zero and saturates to the int32 range: 3.7 writes 3, -2.5 writes
            // -2, and 3e9 writes 2147483647.
            const double d = std::trunc(static_cast<double>(v));
            const int32 n =
                d >= 2147483647.0 ? 2147483647 : (d <= -2147483648.0 ? (-2147483647 - 1) : static_cast<int32>(d));
            bWritten = s.writeInt32(n);
            break;
        }
        case floatData: bWritten = s.writeFloat(v); break;
        case doubleData: bWritten = s.writeDouble(static_cast<double>(v)); break;
        default: {
            const double d = std::trunc(static_cast<double>(v));
            // Negative values become 0 and others are truncated; 2.9 writes index 2.
            const int64 n = (d > 0.0 && d < 9.2e18) ? static_cast<int64>(d) : 0;
            bWritten = s.writeInt32u(static_cast<uint32>(n));
            break;
        }
        }
        if (!bWritten)
            return false;
    }
    if (!s.writeBool(values.bBypass))
        return false;
    // The joystick is always written, since the version stamped above is read back with its
    // joystick pair.
    return s.writeFloat(values.fJoystickX) && s.writeFloat(values.fJoystickY);
}

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
