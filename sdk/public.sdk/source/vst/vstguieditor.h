// The VST 3 editor view that hosts a VSTGUI frame.
#pragma once

#include "pluginterfaces/gui/iplugview.h"
#include "public.sdk/source/vst/vsteditcontroller.h"
#include "vstgui/lib/cframe.h"
#include "vstgui/lib/cvstguitimer.h"

namespace Steinberg {
namespace Vst {

// The platform type string for a frame without a window (headless use and tests).
extern const FIDString kPlatformTypeOffscreen;

class VSTGUIEditor : public EditorView, public VSTGUI::VSTGUIEditorInterface, public VSTGUI::CBaseObject
{
public:
	VSTGUIEditor (void* controller, ViewRect* size = nullptr);
	~VSTGUIEditor () override;

	// Opens the editor's frame in the parent window; answers false on failure.
	virtual bool PLUGIN_API open (void* parent, const VSTGUI::PlatformType& platformType = VSTGUI::kDefaultNative) = 0;
	virtual void PLUGIN_API close () = 0;

	void setIdleRate (int32 millisec);

	// IPlugView
	tresult PLUGIN_API isPlatformTypeSupported (FIDString type) SMTG_OVERRIDE;
	tresult PLUGIN_API attached (void* parent, FIDString type) SMTG_OVERRIDE;
	tresult PLUGIN_API removed () SMTG_OVERRIDE;
	tresult PLUGIN_API onSize (ViewRect* newSize) SMTG_OVERRIDE;
	tresult PLUGIN_API onWheel (float distance) SMTG_OVERRIDE;
	tresult PLUGIN_API onKeyDown (char16 key, int16 keyMsg, int16 modifiers) SMTG_OVERRIDE;
	tresult PLUGIN_API onKeyUp (char16 key, int16 keyMsg, int16 modifiers) SMTG_OVERRIDE;

	// VSTGUIEditorInterface
	void beginEdit (int32_t index) SMTG_OVERRIDE;
	void endEdit (int32_t index) SMTG_OVERRIDE;
	int32_t getKnobMode () const SMTG_OVERRIDE;

	// CBaseObject: the idle timer.
	VSTGUI::CMessageResult notify (VSTGUI::CBaseObject* sender, VSTGUI::IdStringPtr message) SMTG_OVERRIDE;

	// The host's run loop (from the IPlugFrame) while attached to an X11 window, else null.
	Linux::IRunLoop* getRunLoop () const { return runLoop; }
	// Platform settings for CFrame::open, for the type the host attached us with.
	VSTGUI::IPlatformFrameConfig* getPlatformConfig ();
	VSTGUI::PlatformType getAttachedPlatformType () const { return attachedType; }

protected:
	VSTGUI::CVSTGUITimer* timer {nullptr};
	Linux::IRunLoop* runLoop {nullptr};
	VSTGUI::X11FrameConfig x11Config;
	VSTGUI::PlatformType attachedType {VSTGUI::kOffscreen};
	bool inOnSize {false};
};

} // namespace Vst
} // namespace Steinberg
