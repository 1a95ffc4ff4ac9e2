#include "vstguieditor.h"
#include "base/source/updatehandler.h"
#include <cstring>

namespace Steinberg {
namespace Vst {

const FIDString kPlatformTypeOffscreen = "VSTGUIOffscreen";

VSTGUIEditor::VSTGUIEditor (void* controller, ViewRect* size)
: EditorView (static_cast<EditController*> (controller), size)
{
	// Parameter dependents (the editor's bindings) need an update handler to be told of changes.
	UpdateHandler::instance ();
	timer = new VSTGUI::CVSTGUITimer (static_cast<VSTGUI::CBaseObject*> (this));
}

VSTGUIEditor::~VSTGUIEditor ()
{
	if (timer)
		timer->forget ();
}

void VSTGUIEditor::setIdleRate (int32 millisec)
{
	if (timer && millisec > 0)
		timer->setFireTime (static_cast<uint32_t> (millisec));
}

tresult PLUGIN_API VSTGUIEditor::isPlatformTypeSupported (FIDString type)
{
	if (type &&
	    (std::strcmp (type, kPlatformTypeX11EmbedWindowID) == 0 || std::strcmp (type, kPlatformTypeOffscreen) == 0))
		return kResultTrue;
	return kResultFalse;
}

VSTGUI::IPlatformFrameConfig* VSTGUIEditor::getPlatformConfig ()
{
	if (attachedType != VSTGUI::kX11EmbedWindowID)
		return nullptr;
	x11Config.runLoop = runLoop;
	return &x11Config;
}

tresult PLUGIN_API VSTGUIEditor::attached (void* parent, FIDString type)
{
	if (isPlatformTypeSupported (type) != kResultTrue)
		return kResultFalse;
	if (frame)
		return kResultFalse; // already attached
	bool x11 = std::strcmp (type, kPlatformTypeX11EmbedWindowID) == 0;
	if (x11 && !parent)
		return kInvalidArgument;
	attachedType = x11 ? VSTGUI::kX11EmbedWindowID : VSTGUI::kOffscreen;
	runLoop = nullptr;
	if (x11 && plugFrame)
	{
		void* obj = nullptr;
		if (plugFrame->queryInterface (Linux::IRunLoop::iid, &obj) == kResultTrue)
			runLoop = static_cast<Linux::IRunLoop*> (obj);
	}
	bool opened = false;
	try
	{
		opened = open (parent, attachedType);
	}
	catch (...)
	{
		// No memory for the view tree: what was built of it goes, and the host has no editor.
		close ();
	}
	if (!opened)
	{
		if (runLoop)
			runLoop->release ();
		runLoop = nullptr;
		return kResultFalse;
	}
	if (frame)
	{
		rect.right = rect.left + static_cast<int32> (frame->getWidth ());
		rect.bottom = rect.top + static_cast<int32> (frame->getHeight ());
	}
	if (timer)
		timer->start ();
	return EditorView::attached (parent, type);
}

tresult PLUGIN_API VSTGUIEditor::removed ()
{
	if (timer)
		timer->stop ();
	if (frame)
		close ();
	frame = nullptr;
	if (runLoop)
		runLoop->release ();
	runLoop = nullptr;
	return EditorView::removed ();
}

tresult PLUGIN_API VSTGUIEditor::onSize (ViewRect* newSize)
try
{
	if (!newSize)
		return kInvalidArgument;
	if (frame && !inOnSize)
	{
		inOnSize = true;
		frame->setSize (newSize->getWidth (), newSize->getHeight ());
		inOnSize = false;
	}
	return EditorView::onSize (newSize);
}
catch (...)
{
	inOnSize = false;
	return kResultFalse; // no memory for what the event needed
}

tresult PLUGIN_API VSTGUIEditor::onWheel (float distance)
try
{
	if (!frame)
		return kResultFalse;
	VSTGUI::CPoint where;
	frame->getCurrentMouseLocation (where);
	return frame->onWheel (where, distance, frame->getCurrentMouseButtons ()) ? kResultTrue : kResultFalse;
}
catch (...)
{
	return kResultFalse; // no memory for what the event needed
}

namespace {
// VST 3's virtual key codes and key modifiers use the same numbers as VSTGUI's (back 1 ...
// delete 22; Shift 1, Alt 2, Command 4, Control 8).
VSTGUI::VstKeyCode toKeyCode (char16 key, int16 keyMsg, int16 modifiers)
{
	VSTGUI::VstKeyCode code;
	code.character = key;
	if (keyMsg >= VSTGUI::VKEY_BACK && keyMsg <= VSTGUI::VKEY_DELETE)
		code.virt = static_cast<unsigned char> (keyMsg);
	code.modifier = static_cast<unsigned char> (modifiers & 0x0F);
	return code;
}
} // namespace

tresult PLUGIN_API VSTGUIEditor::onKeyDown (char16 key, int16 keyMsg, int16 modifiers)
try
{
	if (!frame)
		return kResultFalse;
	auto code = toKeyCode (key, keyMsg, modifiers);
	return frame->onKeyDown (code) == 1 ? kResultTrue : kResultFalse;
}
catch (...)
{
	return kResultFalse; // no memory for what the event needed
}

tresult PLUGIN_API VSTGUIEditor::onKeyUp (char16 key, int16 keyMsg, int16 modifiers)
try
{
	if (!frame)
		return kResultFalse;
	auto code = toKeyCode (key, keyMsg, modifiers);
	return frame->onKeyUp (code) == 1 ? kResultTrue : kResultFalse;
}
catch (...)
{
	return kResultFalse; // no memory for what the event needed
}

void VSTGUIEditor::beginEdit (int32_t index)
{
	if (controller)
		controller->beginEdit (static_cast<ParamID> (index));
}

void VSTGUIEditor::endEdit (int32_t index)
{
	if (controller)
		controller->endEdit (static_cast<ParamID> (index));
}

int32_t VSTGUIEditor::getKnobMode () const
{
	switch (EditController::getHostKnobMode ())
	{
		case kRelativCircularMode: return VSTGUI::kRelativCircularMode;
		case kLinearMode: return VSTGUI::kLinearMode;
		default: return VSTGUI::kCircularMode;
	}
}

VSTGUI::CMessageResult VSTGUIEditor::notify (VSTGUI::CBaseObject* /*sender*/, VSTGUI::IdStringPtr message)
{
	if (message == VSTGUI::CVSTGUITimer::kMsgTimer)
	{
		// Parameter changes deferred to idle time reach their dependents here.
		if (auto* handler = UpdateHandler::instance (false))
			handler->triggerDeferedUpdates ();
		if (frame)
			frame->idle ();
		return VSTGUI::kMessageNotified;
	}
	return VSTGUI::kMessageUnknown;
}

} // namespace Vst
} // namespace Steinberg
