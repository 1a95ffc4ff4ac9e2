/*
 * Implements a VST 3 plug-in view whose content is built from a named template of a UI
 * description, and a controller that drives an XY pad from two parameters. The editor creates a
 * frame on open and builds the template into it. As each control is verified, it is bound by tag
 * to a ParameterChangeListener kept in paramChangeListeners, and control edits then flow through
 * those listeners to the edit controller. Bindings are dropped before every teardown or rebuild:
 * close, a failed open, a template exchange, and destruction. PadController splits the pad's
 * single value into x and y, edits both parameters as one group, and mirrors parameter changes
 * back onto the pad as a dependent.
 */
#include "vst3editor.h"
#include "vst3padcontroller.h"
#include "../lib/controls/ctextedit.h"
#include "../uidescription/uidescription.h"
#include "public.sdk/source/common/utfconversion.h"

namespace VSTGUI {

//------------------------------------------------------------------------
// VST3Editor
//------------------------------------------------------------------------
VST3Editor::VST3Editor (Steinberg::Vst::EditController* controller, UTF8StringPtr templateName, UTF8StringPtr xmlFile)
: VSTGUIEditor (controller)
, viewName (templateName ? templateName : "")
, xmlFile (xmlFile ? xmlFile : "")
{
	// The description is parsed right away; open checks isParsed and refuses to run without a
	// parsed description.
	description = new UIDescription (CResourceDescription (this->xmlFile.c_str ()));
	description->parse ();
	init ();
}

VST3Editor::VST3Editor (UIDescription* desc, Steinberg::Vst::EditController* controller, UTF8StringPtr templateName,
                        UTF8StringPtr xmlFile)
: VSTGUIEditor (controller)
, viewName (templateName ? templateName : "")
, xmlFile (xmlFile ? xmlFile : "")
{
	// A supplied description gains a reference here, balanced by forget in the destructor; a
	// fallback one keeps the single reference it is created with. Neither branch calls parse.
	description = desc;
	if (description)
		description->remember ();
	else
		description = new UIDescription (CResourceDescription (this->xmlFile.c_str ()));
	init ();
}

VST3Editor::~VST3Editor ()
{
	// Released by a host that never removed the view: close it here.
	if (frame)
	{
		// Stopping the timer first keeps notify, which rebuilds content on timer messages, from
		// running during the teardown.
		if (timer)
			timer->stop ();
		close ();
	}
	// Runs even when no frame was open; on an empty map it does nothing.
	dropBindings ();
	if (description)
		description->forget ();
}

// Takes the starting editor size from the template's size attribute; a missing, negative or
// oversized size leaves rect unchanged. Example: size 400,300 with rect.left and rect.top at 0
// gives right 400 and bottom 300.
void VST3Editor::init ()
{
	setIdleRate (300);
	// Null unless the edit controller also implements VST3EditorDelegate; every delegate call
	// below is skipped in that case.
	delegate = dynamic_cast<VST3EditorDelegate*> (getController ());
	if (auto* attributes = description->getViewAttributes (viewName.c_str ()))
	{
		CPoint size;
		if (attributes->getPointAttribute ("size", size) && size.x >= 0 && size.y >= 0 && size.x <= kMaxEditorSize &&
		    size.y <= kMaxEditorSize)
		{
			rect.right = rect.left + static_cast<Steinberg::int32> (size.x);
			rect.bottom = rect.top + static_cast<Steinberg::int32> (size.y);
		}
	}
}

// The switch is deferred: only the name and flag change here, and notify rebuilds the content on
// the next timer message. A null name, or one the description has no template for, returns false
// and keeps the current view.
bool VST3Editor::exchangeView (UTF8StringPtr templateName)
{
	if (!templateName || !description->getViewAttributes (templateName))
		return false;
	viewName = templateName;
	doCreateView = true;
	return true;
}

bool VST3Editor::requestResize (const CPoint& newSize)
{
	if (!plugFrame)
		return false;
	// Sizes are truncated to whole pixels; the result is the host's answer to resizeView.
	Steinberg::ViewRect vr (0, 0, static_cast<Steinberg::int32> (newSize.x), static_cast<Steinberg::int32> (newSize.y));
	return plugFrame->resizeView (this, &vr) == Steinberg::kResultTrue;
}

// Builds the current template, sizes the frame to it and adds it with its origin moved to 0,0. A
// view wider or taller than kMaxEditorSize is released and nothing is added.
bool VST3Editor::createContentView ()
{
	if (!frame || !description->isParsed ())
		return false;
	CView* view = description->createView (viewName.c_str (), this);
	if (!view)
		return false;
	if (view->getWidth () > kMaxEditorSize || view->getHeight () > kMaxEditorSize)
	{
		view->forget ();
		return false;
	}
	frame->setSize (view->getWidth (), view->getHeight ());
	CRect r (view->getViewSize ());
	r.moveTo (0, 0);
	view->setViewSize (r, false);
	view->setMouseableArea (r);
	frame->addView (view);
	frame->invalid ();
	return true;
}

void VST3Editor::dropBindings ()
{
	// The map is moved out first, so releasing a listener (which forgets its controls) never
	// happens while paramChangeListeners itself is being iterated.
	auto listeners = std::move (paramChangeListeners);
	// A moved-from map is valid but unspecified; clear guarantees it is empty.
	paramChangeListeners.clear ();
	for (auto& l : listeners)
		l.second->release ();
}

// Refuses a second open or one without a parsed description. On any failure the bindings that
// verifyView made during createContentView are dropped and the frame is closed and cleared, so a
// later open can try again.
bool PLUGIN_API VST3Editor::open (void* parent, const PlatformType& type)
{
	if (frame || !description->isParsed ())
		return false;
	frame = new CFrame (CRect (0, 0, 0, 0), this);
	frame->setTransparency (true);
	if (!createContentView () || !frame->open (parent, type, getPlatformConfig ()))
	{
		dropBindings ();
		frame->close ();
		frame = nullptr;
		return false;
	}
	if (delegate)
		delegate->didOpen (this);
	return true;
}

void PLUGIN_API VST3Editor::close ()
{
	if (frame)
		frame->onMouseCancel (); // a gesture in progress ends at the host
	// The delegate is told before bindings and views are removed, so it can still reach them.
	if (delegate)
		delegate->willClose (this);
	dropBindings ();
	if (frame)
	{
		frame->removeAll ();
		frame->close ();
		frame = nullptr;
	}
}

void VST3Editor::beginEdit (int32_t /*index*/) {}
void VST3Editor::endEdit (int32_t /*index*/) {}

// Carries out the swap requested by exchangeView. The gesture is cancelled and focus cleared
// before the views go, and bindings are dropped so the new template's controls bind afresh in
// verifyView. Every message is then passed on to the base editor.
CMessageResult VST3Editor::notify (CBaseObject* sender, IdStringPtr message)
{
	if (message == CVSTGUITimer::kMsgTimer && doCreateView)
	{
		doCreateView = false;
		if (frame)
		{
			frame->onMouseCancel ();
			frame->setFocusView (nullptr);
			dropBindings ();
			frame->removeAll ();
			createContentView ();
		}
	}
	return VSTGUIEditor::notify (sender, message);
}

Steinberg::tresult PLUGIN_API VST3Editor::onSize (Steinberg::ViewRect* newSize)
{
	return VSTGUIEditor::onSize (newSize);
}

Steinberg::tresult PLUGIN_API VST3Editor::canResize () { return Steinberg::kResultFalse; }

bool VST3Editor::beforeSizeChange (const CRect& newSize, const CRect& /*oldSize*/)
{
	// Skips the host round trip while requestResize is already running or inOnSize is set.
	// Otherwise the change is allowed only if the host accepts it. For example, growing from
	// 400x300 to 500x300 calls resizeView with 0,0,500,300. Without an attached plug frame, the
	// new size is only recorded in rect.
	if (requestResizeGuard || inOnSize)
		return true;
	if (newSize.getWidth () == rect.getWidth () && newSize.getHeight () == rect.getHeight ())
		return true;
	if (!plugFrame || !isAttached ())
	{
		rect.right = rect.left + static_cast<Steinberg::int32> (newSize.getWidth ());
		rect.bottom = rect.top + static_cast<Steinberg::int32> (newSize.getHeight ());
		return true;
	}
	requestResizeGuard = true;
	bool ok = requestResize (CPoint (newSize.getWidth (), newSize.getHeight ()));
	requestResizeGuard = false;
	return ok;
}

ParameterChangeListener* VST3Editor::getParameterChangeListener (int32_t tag) const
{
	// Tag -1 marks an unbound control, so it never has a listener.
	if (tag == -1)
		return nullptr;
	auto it = paramChangeListeners.find (tag);
	return it == paramChangeListeners.end () ? nullptr : it->second;
}

void VST3Editor::valueChanged (CControl* pControl)
{
	if (!pControl)
		return;
	auto* pcl = getParameterChangeListener (pControl->getTag ());
	if (!pcl)
		return;
	Steinberg::Vst::ParamValue value = pControl->getValueNormalized ();
	// A text edit's text goes through the controller's string-to-value conversion instead of its
	// normalized value. Other controls send getValueNormalized, and performControlEdit brackets
	// the edit itself when the control is not inside a gesture.
	if (auto* textEdit = dynamic_cast<CTextEdit*> (pControl); textEdit && pcl->getParameter ())
	{
		Steinberg::Vst::String128 text {};
		Steinberg::utf8ToUtf16 (textEdit->getText ().getString ().c_str (), text, str16BufferSize (text));
		if (getController ()->getParamValueByString (pcl->getParameterID (), text, value) != Steinberg::kResultOk)
		{
			// Not a value: show the parameter's own again.
			pcl->update (nullptr, Steinberg::IDependent::kChanged);
			return;
		}
	}
	pcl->performControlEdit (pControl, value);
}

void VST3Editor::controlBeginEdit (CControl* pControl)
{
	// Gesture start and end from a bound control are passed to its listener, which sends beginEdit
	// or endEdit for the parameter ID.
	if (auto* pcl = pControl ? getParameterChangeListener (pControl->getTag ()) : nullptr)
		pcl->beginEdit ();
}

void VST3Editor::controlEndEdit (CControl* pControl)
{
	if (auto* pcl = pControl ? getParameterChangeListener (pControl->getTag ()) : nullptr)
		pcl->endEdit ();
}

CView* VST3Editor::createView (const UIAttributes& attributes, const IUIDescription* desc)
{
	if (!delegate)
		return nullptr;
	// Only custom views named in the template are created here, and only by the delegate; anything
	// else gets null.
	if (auto* name = attributes.getAttributeValue (IUIDescription::kCustomViewName))
		return delegate->createCustomView (name->c_str (), attributes, desc, this);
	return nullptr;
}

CView* VST3Editor::verifyView (CView* view, const UIAttributes& attributes, const IUIDescription* desc)
{
	// The delegate may replace the view before binding. Only tagged controls whose listener is
	// this editor are bound, and controls with the same tag share one listener. The first control
	// of a tag creates it, looking up the parameter by tag; an unknown tag gives a null parameter,
	// so that control is edited but never updated.
	if (delegate)
		view = delegate->verifyView (view, attributes, desc, this);
	auto* control = dynamic_cast<CControl*> (view);
	if (control && control->getTag () != -1 && control->getListener () == this)
	{
		if (auto* pcl = getParameterChangeListener (control->getTag ()))
			pcl->addControl (control);
		else
		{
			auto* parameter =
			    getController ()->getParameterObject (static_cast<Steinberg::Vst::ParamID> (control->getTag ()));
			paramChangeListeners[control->getTag ()] =
			    new ParameterChangeListener (getController (), parameter, control);
		}
	}
	return view;
}

IController* VST3Editor::createSubController (UTF8StringPtr name, const IUIDescription* desc)
{
	return delegate ? delegate->createSubController (name, desc, this) : nullptr;
}

bool VST3Editor::enableEditing (bool) { return false; }

//------------------------------------------------------------------------
// PadController
//------------------------------------------------------------------------
PadController::PadController (IController* baseController, Steinberg::Vst::EditController* editController,
                              Steinberg::Vst::Parameter* xParam, Steinberg::Vst::Parameter* yParam)
: DelegationController (baseController)
, editController (editController)
, xParam (xParam)
, yParam (yParam)
{
	// Each non-null parameter is held and observed, so that update can mirror it onto the pad; the
	// destructor undoes both.
	for (auto* p : {xParam, yParam})
		if (p)
		{
			p->addRef ();
			p->addDependent (this);
		}
}

PadController::~PadController ()
{
	for (auto* p : {xParam, yParam})
		if (p)
		{
			p->removeDependent (this);
			p->release ();
		}
}

void PadController::valueChanged (CControl* pControl)
{
	// Only the pad's own edits are handled here; any other control goes to the base controller.
	if (pControl != padControl || !padControl)
	{
		DelegationController::valueChanged (pControl);
		return;
	}
	float x, y;
	// The pad's one value is split into x and y. Each axis is set on its own parameter and reports
	// the value the controller holds after setting.
	CXYPad::calculateXY (padControl->getValue (), x, y);
	const std::pair<Steinberg::Vst::Parameter*, float> axes[] = {{xParam, x}, {yParam, y}};
	for (auto& axis : axes)
	{
		if (!axis.first || !editController)
			continue;
		auto id = axis.first->getInfo ().id;
		if (editController->setParamNormalized (id, axis.second) == Steinberg::kResultTrue)
			editController->performEdit (id, editController->getParamNormalized (id));
	}
}

void PadController::controlBeginEdit (CControl* pControl)
{
	if (pControl != padControl || !padControl)
	{
		DelegationController::controlBeginEdit (pControl);
		return;
	}
	if (!editController)
		return;
	// Both axis edits are bracketed between startGroupEdit and finishGroupEdit; controlEndEdit
	// ends them in the same order before finishing the group.
	editController->startGroupEdit ();
	if (xParam)
		editController->beginEdit (xParam->getInfo ().id);
	if (yParam)
		editController->beginEdit (yParam->getInfo ().id);
}

void PadController::controlEndEdit (CControl* pControl)
{
	if (pControl != padControl || !padControl)
	{
		DelegationController::controlEndEdit (pControl);
		return;
	}
	if (!editController)
		return;
	if (xParam)
		editController->endEdit (xParam->getInfo ().id);
	if (yParam)
		editController->endEdit (yParam->getInfo ().id);
	editController->finishGroupEdit ();
}

CView* PadController::verifyView (CView* view, const UIAttributes& attributes, const IUIDescription* description)
{
	// Any XY pad in the template becomes this controller's pad: it listens to this controller and
	// shows the current parameter values at once.
	if (auto* pad = dynamic_cast<CXYPad*> (view))
	{
		padControl = pad;
		padControl->setListener (this);
		update (nullptr, kChanged);
		return view;
	}
	return DelegationController::verifyView (view, attributes, description);
}

void PLUGIN_API PadController::update (Steinberg::FUnknown* /*changedUnknown*/, Steinberg::int32 message)
{
	if (message != kChanged || !padControl)
		return;
	// Called as a dependent of either parameter; the pad is recomputed from both, and a missing
	// parameter counts as 0. For example, x 0.25 with no y parameter sets calculateValue (0.25,
	// 0).
	float x = xParam ? static_cast<float> (xParam->getNormalized ()) : 0.f;
	float y = yParam ? static_cast<float> (yParam->getNormalized ()) : 0.f;
	padControl->setValue (CXYPad::calculateValue (x, y));
	padControl->invalid ();
}

} // namespace VSTGUI
