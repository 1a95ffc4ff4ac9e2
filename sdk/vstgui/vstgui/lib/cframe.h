#pragma once
#include "cviewcontainer.h"
#include <memory>
#include <vector>

namespace Steinberg {
namespace Linux {
class IRunLoop;
}
} // namespace Steinberg

namespace VSTGUI {

// The editor a frame belongs to.
class VSTGUIEditorInterface
{
public:
	virtual void doIdleStuff () {}
	virtual int32_t getKnobMode () const { return -1; }
	virtual void beginEdit (int32_t /*index*/) {}
	virtual void endEdit (int32_t /*index*/) {}
	virtual bool beforeSizeChange (const CRect& /*newSize*/, const CRect& /*oldSize*/) { return true; }
	virtual CFrame* getFrame () const { return frame; }

protected:
	VSTGUIEditorInterface () = default;
	virtual ~VSTGUIEditorInterface () = default;

	CFrame* frame {nullptr};
};

// Settings for opening a frame in a platform window.
struct IPlatformFrameConfig
{
	virtual ~IPlatformFrameConfig () = default;
};

// X11: the host's run loop, which serves the frame's display connection and every timer.
struct X11FrameConfig : IPlatformFrameConfig
{
	Steinberg::Linux::IRunLoop* runLoop {nullptr};
};

// The window of a frame on a platform (see platform/iplatformframe.h).
class IPlatformFrame;

// Knob modes (VST 3's values).
enum
{
	kCircularMode = 0,
	kRelativCircularMode = 1,
	kLinearMode = 2
};

// The root of a view tree: the view inside the host's window. It dispatches mouse, key and
// wheel events to its views, collects the regions to redraw and draws them.
class CFrame : public CViewContainer
{
public:
	CFrame (const CRect& size, VSTGUIEditorInterface* editor);

	// Opens the frame in a parent window of the given type. kOffscreen (or a null parent)
	// opens it without a window. Answers false when the platform window cannot be made.
	bool open (void* parent, const PlatformType& type = kDefaultNative, IPlatformFrameConfig* config = nullptr);
	// Closes the window, removes every view and releases the caller's reference.
	void close ();
	bool isOpen () const { return opened; }

	void idle ();
	// Resizes the frame, after asking the editor (beforeSizeChange).
	bool setSize (CCoord width, CCoord height);
	bool setPosition (CCoord x, CCoord y);

	VSTGUIEditorInterface* getEditor () const override { return editor; }
	int32_t getKnobMode () const;
	void beginEdit (int32_t index);
	void endEdit (int32_t index);
	void enableTooltips (bool state) { tooltips = state; }
	bool tooltipsEnabled () const { return tooltips; }

	// Events, in frame coordinates. A press goes to the deepest view under the point that
	// handles it; the following moves and the release go to that view.
	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseUp (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseCancel () override;
	bool onWheel (const CPoint& where, const float& distance, const CButtonState& buttons) override;
	int32_t onKeyDown (VstKeyCode& keyCode) override;
	int32_t onKeyUp (VstKeyCode& keyCode) override;
	bool getCurrentMouseLocation (CPoint& where) const;
	CButtonState getCurrentMouseButtons () const;
	bool isTracking () const { return tracking; }

	void setFocusView (CView* view);
	CView* getFocusView () const { return focusView; }
	// Called by a view that leaves the tree, so the frame drops every pointer to it.
	void onViewRemoved (CView* view);

	// Redrawing: invalid rectangles are collected and drawn at once by drawDirty, so every
	// view draws at most once per paint.
	void invalidRect (const CRect& rect) override;
	void invalid () override { invalidRect (getViewSize ()); }
	bool hasDirtyRegion () const { return !dirtyRegion.isEmpty (); }
	const CRect& getDirtyRegion () const { return dirtyRegion; }
	// Draws the pending region into the context and clears it; answers the region drawn.
	CRect drawDirty (CDrawContext* context);
	void drawRect (CDrawContext* context, const CRect& updateRect) override;

	IPlatformFrame* getPlatformFrame () const { return platformFrame.get (); }
	PlatformType getPlatformType () const { return platformType; }

	CLASS_METHODS_NOCOPY (CFrame, CViewContainer)

protected:
	~CFrame () noexcept override;

	VSTGUIEditorInterface* editor;
	std::unique_ptr<IPlatformFrame> platformFrame;
	PlatformType platformType {kOffscreen};
	CRect dirtyRegion;
	CView* focusView {nullptr};
	CPoint mouseLocation;
	CButtonState mouseButtons;
	bool opened {false};
	bool tooltips {false};
	bool tracking {false};
	bool inSetSize {false};
};

} // namespace VSTGUI
