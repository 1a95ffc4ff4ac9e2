// Binds controls to one parameter of a VST 3 edit controller: pushes the parameter's value to
// the controls and reports the controls' edits to the controller (and so to the host).
#pragma once

#include "../lib/controls/ccontrol.h"
#include "../lib/controls/coptionmenu.h"
#include "../lib/controls/ctextlabel.h"
#include "base/source/fobject.h"
#include "public.sdk/source/common/utfconversion.h"
#include "public.sdk/source/vst/vsteditcontroller.h"
#include "public.sdk/source/vst/vstparameters.h"
#include <algorithm>
#include <string>
#include <vector>

namespace VSTGUI {

class ParameterChangeListener : public Steinberg::FObject
{
public:
	// The parameter may be null: the controls are then only edited, never updated.
	ParameterChangeListener (Steinberg::Vst::EditController* editController, Steinberg::Vst::Parameter* parameter,
	                         CControl* control)
	: editController (editController)
	, parameter (parameter)
	{
		if (parameter)
		{
			parameter->addRef ();
			parameter->addDependent (this);
		}
		addControl (control);
	}

	~ParameterChangeListener () override
	{
		if (parameter)
		{
			parameter->removeDependent (this);
			parameter->release ();
		}
		for (auto* c : controls)
			c->forget ();
	}

	void addControl (CControl* control)
	{
		if (!control || std::find (controls.begin (), controls.end (), control) != controls.end ())
			return;
		control->remember ();
		controls.push_back (control);
		if (parameter)
			updateControlValue (control, editController->getParamNormalized (getParameterID ()));
	}

	void removeControl (CControl* control)
	{
		auto it = std::find (controls.begin (), controls.end (), control);
		if (it == controls.end ())
			return;
		controls.erase (it);
		control->forget ();
	}

	bool containsControl (CControl* control) const
	{
		return std::find (controls.begin (), controls.end (), control) != controls.end ();
	}

	void PLUGIN_API update (Steinberg::FUnknown* /*changedUnknown*/, Steinberg::int32 message) override
	{
		if (message != IDependent::kChanged || !parameter)
			return;
		auto value = editController->getParamNormalized (getParameterID ());
		// A control may be released while we push values; work on a held copy.
		std::vector<CControl*> held (controls);
		for (auto* c : held)
			c->remember ();
		for (auto* c : held)
			updateControlValue (c, value);
		for (auto* c : held)
			c->forget ();
	}

	Steinberg::Vst::ParamID getParameterID () const
	{
		if (parameter)
			return parameter->getInfo ().id;
		if (!controls.empty () && controls.front ()->getTag () != -1)
			return static_cast<Steinberg::Vst::ParamID> (controls.front ()->getTag ());
		return 0xFFFFFFFF;
	}

	void beginEdit () { editController->beginEdit (getParameterID ()); }
	void endEdit () { editController->endEdit (getParameterID ()); }

	// Sets the controller's value; when it takes it, reports the value it then holds.
	void performEdit (Steinberg::Vst::ParamValue value)
	{
		auto id = getParameterID ();
		if (editController->setParamNormalized (id, value) == Steinberg::kResultTrue)
			editController->performEdit (id, editController->getParamNormalized (id));
	}

	// A control's edit. One made outside a gesture of the control (a text field's committed
	// text) is a gesture of its own at the host.
	void performControlEdit (const CControl* control, Steinberg::Vst::ParamValue value)
	{
		const bool ownGesture = !control->isEditing ();
		if (ownGesture)
			beginEdit ();
		performEdit (value);
		if (ownGesture)
			endEdit ();
	}

	Steinberg::Vst::Parameter* getParameter () const { return parameter; }
	const std::vector<CControl*>& getControls () const { return controls; }

	OBJ_METHODS (ParameterChangeListener, FObject)

protected:
	void updateControlValue (CControl* c, Steinberg::Vst::ParamValue value)
	{
		const auto& info = parameter->getInfo ();
		bool stepped = info.stepCount > 0;
		c->setMouseEnabled ((info.flags & Steinberg::Vst::ParameterInfo::kIsReadOnly) == 0);
		float minValue = 0.f;
		float maxValue = 1.f;
		float defaultValue = static_cast<float> (info.defaultNormalizedValue);
		if (stepped)
		{
			minValue = static_cast<float> (parameter->toPlain (0.));
			maxValue = static_cast<float> (parameter->toPlain (1.));
			defaultValue = static_cast<float> (parameter->toPlain (info.defaultNormalizedValue));
		}
		if (auto* label = dynamic_cast<CTextLabel*> (c))
		{
			Steinberg::Vst::String128 text {};
			if (editController->getParamStringByValue (getParameterID (), value, text) == Steinberg::kResultTrue)
				label->setText (UTF8String (Steinberg::utf16ToUtf8 (text, str16BufferSize (text))));
		}
		else if (auto* menu = dynamic_cast<COptionMenu*> (c); menu && stepped)
		{
			menu->removeAllEntry ();
			for (Steinberg::int32 i = 0; i <= info.stepCount; ++i)
			{
				Steinberg::Vst::String128 text {};
				parameter->toString (parameter->toNormalized (static_cast<double> (i)), text);
				menu->addEntry (UTF8String (Steinberg::utf16ToUtf8 (text, str16BufferSize (text))));
			}
			menu->setDefaultValue (defaultValue - minValue);
			menu->setValue (static_cast<float> (parameter->toPlain (value)) - minValue);
		}
		else
		{
			c->setMin (minValue);
			c->setMax (maxValue);
			c->setDefaultValue (defaultValue);
			if (stepped)
				c->setValue (static_cast<float> (parameter->toPlain (value)));
			else
				c->setValueNormalized (static_cast<float> (value));
		}
		c->invalid ();
	}

	Steinberg::Vst::EditController* editController;
	Steinberg::Vst::Parameter* parameter;
	std::vector<CControl*> controls;
};

} // namespace VSTGUI
