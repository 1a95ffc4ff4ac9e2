#pragma once
#include "ccontrol.h"

namespace VSTGUI {

// A level meter of nbLed LEDs: the "on" bitmap (the background) is shown up to the reading,
// the "off" bitmap beyond it. Each drawing lets the reading fall by at most the decrease step
// (the decayed reading is kept in the old value).
class CVuMeter : public CControl
{
public:
	CVuMeter (const CRect& size, CBitmap* onBitmap, CBitmap* offBitmap, int32_t nbLed, int32_t style = kVertical);
	CVuMeter (const CVuMeter& vuMeter);
	~CVuMeter () noexcept override;

	virtual void setOffBitmap (CBitmap* bitmap);
	CBitmap* getOffBitmap () const { return offBitmap; }
	virtual void setOnBitmap (CBitmap* bitmap) { setBackground (bitmap); }
	CBitmap* getOnBitmap () const { return getBackground (); }
	// Fewer than one LED is taken as one, more than 4096 as 4096.
	void setNbLed (int32_t nb) { nbLed = nb < 1 ? 1 : (nb > 4096 ? 4096 : nb); }
	int32_t getNbLed () const { return nbLed; }
	void setStyle (int32_t newStyle) { style = newStyle; }
	int32_t getStyle () const { return style; }
	void setDecreaseStepValue (float value) { decreaseValue = value; }
	float getDecreaseStepValue () const { return decreaseValue; }

	// Only the view's flag: the decayed reading in the old value survives invalid ().
	void setDirty (bool val = true) override { CView::setDirty (val); }
	void setViewSize (const CRect& newSize, bool invalid = true) override;
	void draw (CDrawContext* context) override;

	CLASS_METHODS (CVuMeter, CControl)

protected:
	CBitmap* offBitmap {nullptr};
	int32_t nbLed;
	int32_t style;
	float decreaseValue {0.1f};
	CRect rectOn;
	CRect rectOff;
};

} // namespace VSTGUI
