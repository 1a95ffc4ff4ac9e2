// The VST 3 editor built from a UI description, and the delegate through which the plug-in's
// controller takes part in building it.
#pragma once

#include "../lib/cframe.h"
#include "../lib/controls/ccontrol.h"
#include "../uidescription/icontroller.h"
#include "../uidescription/uiattributes.h"
#include "public.sdk/source/vst/vstguieditor.h"
#include "pluginterfaces/vst/vsttypes.h"
#include <map>
#include <string>

namespace VSTGUI {

class ParameterChangeListener;

// What the controller (the editor's delegate) may add to the editor; every operation has a
// neutral default.
class VST3EditorDelegate
{
public:
	virtual ~VST3EditorDelegate () = default;

	// A view for a node with a "custom-view-name"; null lets the editor build the node's class.
	virtual CView* createCustomView (UTF8StringPtr /*name*/, const UIAttributes& /*attributes*/,
	                                 const IUIDescription* /*description*/, VST3Editor* /*editor*/)
	{
		return nullptr;
	}
	virtual CView* verifyView (CView* view, const UIAttributes& /*attributes*/, const IUIDescription* /*description*/,
	                           VST3Editor* /*editor*/)
	{
		return view;
	}
	virtual bool findParameter (const CPoint& /*pos*/, Steinberg::Vst::ParamID& /*paramID*/, VST3Editor* /*editor*/)
	{
		return false;
	}
	virtual bool isPrivateParameter (const Steinberg::Vst::ParamID /*paramID*/) { return false; }
	virtual void didOpen (VST3Editor* /*editor*/) {}
	virtual void willClose (VST3Editor* /*editor*/) {}
	// A controller for a node with a "sub-controller"; the editor owns what comes back.
	virtual IController* createSubController (UTF8StringPtr /*name*/, const IUIDescription* /*description*/,
	                                          VST3Editor* /*editor*/)
	{
		return nullptr;
	}
	virtual COptionMenu* createContextMenu (const CPoint& /*pos*/, VST3Editor* /*editor*/) { return nullptr; }
};

// A VST 3 editor whose views come from a UI description template. Every control with a tag
// whose listener is the editor is bound to the controller's parameter of that tag.
class VST3Editor : public Steinberg::Vst::VSTGUIEditor, public IController
{
public:
	VST3Editor (Steinberg::Vst::EditController* controller, UTF8StringPtr templateName, UTF8StringPtr xmlFile);
	VST3Editor (UIDescription* desc, Steinberg::Vst::EditController* controller, UTF8StringPtr templateName,
	            UTF8StringPtr xmlFile = nullptr);
	~VST3Editor () override;

	// Replaces the view by another template on the next timer tick.
	bool exchangeView (UTF8StringPtr templateName);
	// Asks the host for a new size (IPlugFrame::resizeView).
	bool requestResize (const CPoint& newSize);

	VST3EditorDelegate* getDelegate () const { return delegate; }
	// Templates larger than this in either direction are refused.
	static constexpr CCoord kMaxEditorSize = 8192;
	UIDescription* getUIDescription () const { return description; }
	bool isOpen () const { return frame != nullptr; }

	// VSTGUIEditor
	bool PLUGIN_API open (void* parent, const PlatformType& type = kDefaultNative) override;
	void PLUGIN_API close () override;
	// Gestures reach the host through the parameter bindings, not through the frame.
	void beginEdit (int32_t index) override;
	void endEdit (int32_t index) override;
	CMessageResult notify (CBaseObject* sender, IdStringPtr message) override;
	Steinberg::tresult PLUGIN_API onSize (Steinberg::ViewRect* newSize) override;
	Steinberg::tresult PLUGIN_API canResize () override;

	// IControlListener / IController
	void valueChanged (CControl* pControl) override;
	void controlBeginEdit (CControl* pControl) override;
	void controlEndEdit (CControl* pControl) override;
	CView* createView (const UIAttributes& attributes, const IUIDescription* description) override;
	CView* verifyView (CView* view, const UIAttributes& attributes, const IUIDescription* description) override;
	IController* createSubController (UTF8StringPtr name, const IUIDescription* description) override;

protected:
	// Called before the frame changes its size; asks the host to resize its window.
	bool beforeSizeChange (const CRect& newSize, const CRect& oldSize) override;
	// The binding of a tag, or null (always for -1).
	ParameterChangeListener* getParameterChangeListener (int32_t tag) const;
	void init ();
	bool enableEditing (bool state);
	// Builds the frame's view from the template; answers false when it cannot.
	bool createContentView ();
	void dropBindings ();

	UIDescription* description {nullptr};
	VST3EditorDelegate* delegate {nullptr};
	std::map<int32_t, ParameterChangeListener*> paramChangeListeners;
	std::string viewName;
	std::string xmlFile;
	bool doCreateView {false};
	bool requestResizeGuard {false};
};

} // namespace VSTGUI

#include "parameterchangelistener.h"
