/*
 * Bit flags for mouse buttons and modifier keys, the CButtonState word that carries them through
 * mouse handlers, and the result codes those handlers return. Button and modifier bits share one
 * int32_t and are split out by masking.
 */
#pragma once
#include "vstguibase.h"

namespace VSTGUI {

enum CButton
{
	kLButton = 1 << 1,
	kMButton = 1 << 2,
	kRButton = 1 << 3,
	kShift = 1 << 4,
	kControl = 1 << 5,
	kAlt = 1 << 6,
	kApple = 1 << 7,
	kButton4 = 1 << 8,
	kButton5 = 1 << 9,
	kDoubleClick = 1 << 10
};

// Mouse buttons and modifier keys of a mouse event, as one word of CButton bits.
class CButtonState
{
public:
	CButtonState (int32_t state = 0)
	: state (state)
	{}

	int32_t getButtonState () const { return state & (kLButton | kMButton | kRButton | kButton4 | kButton5); }
	int32_t getModifierState () const { return state & (kShift | kControl | kAlt | kApple); }
	// Exact match: true only when the left button is the sole button bit set. Modifiers and the
	// double-click bit are masked off first, so kLButton | kShift still counts, but kLButton |
	// kRButton does not.
	bool isLeftButton () const { return getButtonState () == kLButton; }
	bool isRightButton () const { return getButtonState () == kRButton; }
	bool isDoubleClick () const { return (state & kDoubleClick) != 0; }

	int32_t operator() () const { return state; }
	int32_t operator& (int32_t mask) const { return state & mask; }
	CButtonState& operator|= (int32_t bits)
	{
		state |= bits;
		return *this;
	}
	bool operator== (const CButtonState& o) const { return state == o.state; }
	bool operator!= (const CButtonState& o) const { return state != o.state; }

private:
	int32_t state;
};

enum CMouseEventResult
{
	kMouseEventNotImplemented = 0,
	kMouseEventHandled = 1,
	kMouseEventNotHandled = 2,
	kMouseDownEventHandledButDontNeedMovedOrUpEvents = 3,
	kMouseMoveEventHandledButDontNeedMoreEvents = 4
};

} // namespace VSTGUI
