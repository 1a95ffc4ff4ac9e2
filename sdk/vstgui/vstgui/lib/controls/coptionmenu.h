#pragma once
#include "cparamdisplay.h"
#include <vector>

namespace VSTGUI {

class CMenuItem : public CBaseObject
{
public:
	explicit CMenuItem (const UTF8String& title) : title (title) {}
	const UTF8String& getTitle () const { return title; }
	void setTitle (const UTF8String& t) { title = t; }

private:
	UTF8String title;
};

// A choice among named entries; the value is the index of the current entry. With no pop-up
// menu available here, a click steps to the next entry (wrapping), a right-click or a
// Shift-click to the previous one, and the wheel steps either way.
class COptionMenu : public CParamDisplay
{
public:
	COptionMenu (const CRect& size, IControlListener* listener, int32_t tag,
	             CBitmap* background = nullptr, CBitmap* bgWhenClick = nullptr,
	             const int32_t style = 0);
	COptionMenu (const COptionMenu& menu);
	~COptionMenu () noexcept override;

	CMenuItem* addEntry (const UTF8String& title, int32_t index = -1);
	bool removeEntry (int32_t index);
	bool removeAllEntry ();
	int32_t getNbEntries () const { return static_cast<int32_t> (items.size ()); }
	CMenuItem* getEntry (int32_t index) const;
	int32_t getCurrentIndex () const;
	CMenuItem* getCurrent () const { return getEntry (getCurrentIndex ()); }
	bool setCurrent (int32_t index, bool countSeparator = true);

	void setValue (float val) override;
	void draw (CDrawContext* pContext) override;
	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	bool onWheel (const CPoint& where, const float& distance, const CButtonState& buttons) override;
	int32_t onKeyDown (VstKeyCode& keyCode) override;

	CLASS_METHODS (COptionMenu, CParamDisplay)

protected:
	void step (int32_t delta);
	std::vector<CMenuItem*> items;
};

} // namespace VSTGUI
