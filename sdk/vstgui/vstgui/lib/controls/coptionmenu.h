#pragma once
#include "cparamdisplay.h"
#include <vector>

namespace VSTGUI {

class CMenuItem : public CBaseObject
{
public:
	explicit CMenuItem (const UTF8String& title)
	: title (title)
	{}
	const UTF8String& getTitle () const { return title; }
	void setTitle (const UTF8String& t) { title = t; }

private:
	UTF8String title;
};

// A choice among named entries; the value is the index of the current entry. A click opens
// the list of entries (COptionMenuList) under the box; choosing one there is one edit of the
// value. The wheel over the closed box and the Up and Down keys step through the entries.
// With kCheckStyle the list marks the current entry.
class COptionMenu : public CParamDisplay
{
public:
	COptionMenu (const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background = nullptr,
	             CBitmap* bgWhenClick = nullptr, const int32_t style = 0);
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

	// Opens the list in the frame, with the keyboard's focus. False without a frame or entries.
	bool popup ();

	void setValue (float val) override;
	void draw (CDrawContext* pContext) override;
	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	bool onWheel (const CPoint& where, const float& distance, const CButtonState& buttons) override;
	int32_t onKeyDown (VstKeyCode& keyCode) override;

	CLASS_METHODS (COptionMenu, CParamDisplay)

protected:
	friend class COptionMenuList;
	void step (int32_t delta);
	// An entry chosen in the list: one edit, also when it is the current entry.
	void choose (int32_t index);
	std::vector<CMenuItem*> items;
};

// The open list of a COptionMenu: a view over the whole frame that draws the entries under the
// menu's box (above it when they do not fit below) in the menu's font and colours. The entry
// under the mouse, or the one moved to with Up and Down, is highlighted; a click on an entry
// or Return chooses it; a click anywhere else, Escape or the focus going elsewhere closes the
// list and changes nothing.
class COptionMenuList : public CView
{
public:
	COptionMenuList (COptionMenu* menu, const CRect& frameSize);

	// The list, and one entry of it, in frame coordinates.
	const CRect& getListRect () const { return listRect; }
	CRect getEntryRect (int32_t index) const;
	int32_t getHighlighted () const { return highlighted; }
	COptionMenu* getMenu () const { return menu; }
	// Takes the list out of the frame.
	void close ();

	void draw (CDrawContext* context) override;
	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons) override;
	bool onWheel (const CPoint& where, const float& distance, const CButtonState& buttons) override;
	int32_t onKeyDown (VstKeyCode& keyCode) override;
	void looseFocus () override;

	static constexpr CCoord kEntryHeight = 22;
	static constexpr CCoord kPadding = 3;

private:
	int32_t entryAt (const CPoint& where) const;
	void highlight (int32_t index);
	void choose (int32_t index);

	SharedPointer<COptionMenu> menu;
	CRect listRect;
	int32_t highlighted;
	bool closing {false};
};

} // namespace VSTGUI
