// Vst2Wrapper: parameters. The host's values wait in per-parameter atomics for the processor
// (the next block) and for the controller (the UI thread); names, units, displays and properties
// come from the controller.
#include "vst2wrapper.h"

#include "public.sdk/source/common/utfconversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Steinberg {
namespace Vst {

//------------------------------------------------------------------------------------------------
// Parameters
//------------------------------------------------------------------------------------------------
int32 Vst2Wrapper::indexOfParameter (ParamID id) const
{
	const auto it = std::lower_bound (indexById.begin (), indexById.end (), std::make_pair (id, int32 (-1)));
	return (it != indexById.end () && it->first == id) ? it->second : -1;
}

bool Vst2Wrapper::parameterInfo (int32 index, ParameterInfo& info) const
{
	if (index < 0 || static_cast<size_t> (index) >= parameterIds.size ())
		return false;
	info = {};
	return controller->getParameterInfo (index, info) == kResultOk;
}

void Vst2Wrapper::queueForProcessor (int32 index, ParamValue value)
{
	ParameterSlot& slot = slots[index];
	slot.forProcessor.store (value, std::memory_order_relaxed);
	slot.processorDue.store (true, std::memory_order_release);
}

void Vst2Wrapper::setParameter (VstInt32 index, float value)
{
	// Any thread, the host's audio thread among them: the value is only stored, for the next
	// block and for the controller. Nothing here locks, allocates or calls into the plug-in.
	if (!isParameterIndex (index) || !std::isfinite (value) || slots[index].readOnly)
		return;
	const ParamValue v = std::min (1.0, std::max (0.0, static_cast<double> (value)));
	ParameterSlot& slot = slots[index];
	slot.fromHost.store (v, std::memory_order_relaxed);
	slot.controllerDue.store (hostValueCount.fetch_add (1, std::memory_order_relaxed) + 1, std::memory_order_release);
	queueForProcessor (index, v);
}

ParamValue Vst2Wrapper::parameterValue (int32 index) const
{
	const ParameterSlot& slot = slots[index];
	if (slot.controllerDue.load (std::memory_order_acquire) != 0)
		return slot.fromHost.load (std::memory_order_relaxed);
	return controller->getParamNormalized (parameterIds[static_cast<size_t> (index)]);
}

float Vst2Wrapper::getParameter (VstInt32 index)
{
	if (!isParameterIndex (index))
		return 0.f;
	return static_cast<float> (parameterValue (index));
}

void Vst2Wrapper::deliverHostValues_ui ()
{
	// Once the plug-in has changed its values itself (a chosen preset, a restored chunk), the
	// processor may have taken a waiting value before them: it gets the value again.
	bool toProcessor = valuesChangedByPlugIn_ui;
	valuesChangedByPlugIn_ui = false;
	// The values set up to a count, by the host's count of them.
	const auto deliver = [this] (uint64 setUpTo, bool toProcessorToo) {
		for (int32 i = 0; i < parameterCount; ++i)
		{
			ParameterSlot& slot = slots[i];
			uint64 set = slot.controllerDue.load (std::memory_order_acquire);
			// A value set again meanwhile is newer: a later delivery takes it.
			if (i == programParameter || set == 0 || set > setUpTo ||
			    !slot.controllerDue.compare_exchange_strong (set, 0, std::memory_order_acq_rel))
				continue;
			const ParamValue value = slot.fromHost.load (std::memory_order_relaxed);
			controller->setParamNormalized (parameterIds[static_cast<size_t> (i)], value);
			if (toProcessorToo)
				queueForProcessor (i, value);
		}
	};

	// What the host set before this call, in its order. A program chosen through its parameter
	// takes its place among the values: those set before it reach the controller first and the
	// program replaces them; those set after it go over it, in the controller and the processor.
	const uint64 setBefore = hostValueCount.load (std::memory_order_acquire);
	for (;;)
	{
		uint64 program =
		    programParameter >= 0 ? slots[programParameter].controllerDue.load (std::memory_order_acquire) : 0;
		if (program > setBefore)
			program = 0; // the next call's
		deliver (program != 0 ? program : setBefore, toProcessor);
		if (program == 0)
			return;
		// A program chosen again meanwhile replaces this one: it is delivered in its place.
		if (!slots[programParameter].controllerDue.compare_exchange_strong (program, 0, std::memory_order_acq_rel))
			continue;
		controller->setParamNormalized (parameterIds[static_cast<size_t> (programParameter)],
		                                slots[programParameter].fromHost.load (std::memory_order_relaxed));
		valuesChangedByPlugIn_ui = false; // the values after it go to the processor here
		toProcessor = true;
	}
}

void Vst2Wrapper::supersedeByPlugInChange_ui ()
{
	// A block may have taken a value set before the change and apply it after the change: every
	// value a block has taken since the last change, and every one still waiting for the
	// processor, carries the controller's value from now on. A value the host set that the
	// controller has not taken yet is newer than the change: it goes to both when it is
	// delivered.
	valuesChangedByPlugIn_ui = true;
	for (int32 i = 0; i < parameterCount; ++i)
	{
		ParameterSlot& slot = slots[i];
		const bool taken = slot.takenSinceChange.exchange (false, std::memory_order_acq_rel);
		if (slot.controllerDue.load (std::memory_order_acquire) == 0 &&
		    (taken || slot.processorDue.load (std::memory_order_acquire)))
			queueForProcessor (i, controller->getParamNormalized (parameterIds[static_cast<size_t> (i)]));
	}
}

void Vst2Wrapper::getParameterLabel (VstInt32 index, char* label)
{
	ParameterInfo info;
	if (parameterInfo (index, info))
		utf16ToUtf8 (info.units, label, kVstParamTextLen + 1, str16BufferSize (String128));
	else
		label[0] = 0;
}

void Vst2Wrapper::getParameterDisplay (VstInt32 index, char* text)
{
	text[0] = 0;
	if (!isParameterIndex (index))
		return;
	const ParamID id = parameterIds[static_cast<size_t> (index)];
	String128 display {};
	if (controller->getParamStringByValue (id, parameterValue (index), display) == kResultOk)
		utf16ToUtf8 (display, text, kVstParamTextLen + 1, str16BufferSize (String128));
}

void Vst2Wrapper::getParameterName (VstInt32 index, char* text)
{
	ParameterInfo info;
	if (parameterInfo (index, info))
		utf16ToUtf8 (info.title, text, kVstParamNameLen + 1, str16BufferSize (String128));
	else
		text[0] = 0;
}

bool Vst2Wrapper::getParameterProperties (VstInt32 index, VstParameterProperties* p)
{
	ParameterInfo info;
	if (p == nullptr || !parameterInfo (index, info))
		return false;
	std::memset (p, 0, sizeof (*p));
	// The full name lives here; the 8-character name the host asks for first is often cut.
	utf16ToUtf8 (info.title, p->label, sizeof (p->label), str16BufferSize (String128));
	utf16ToUtf8 (info.shortTitle[0] != 0 ? info.shortTitle : info.title, p->shortLabel, sizeof (p->shortLabel),
	             str16BufferSize (String128));
	if (info.stepCount == 1)
		p->flags |= kVstParameterIsSwitch;
	if (info.stepCount > 0)
	{
		p->flags |= kVstParameterUsesIntegerMinMax;
		p->minInteger = 0;
		p->maxInteger = info.stepCount;
		p->stepInteger = 1;
		p->largeStepInteger = 1;
	}
	return true;
}

bool Vst2Wrapper::canParameterBeAutomated (VstInt32 index)
{
	ParameterInfo info;
	return parameterInfo (index, info) && (info.flags & ParameterInfo::kCanAutomate) != 0 &&
	       (info.flags & ParameterInfo::kIsReadOnly) == 0;
}

bool Vst2Wrapper::string2parameter (VstInt32 index, char* text)
{
	if (!isParameterIndex (index) || text == nullptr)
		return false;
	String128 wide {};
	utf8ToUtf16 (text, wide, str16BufferSize (String128));
	ParamValue value = 0.0;
	if (controller->getParamValueByString (parameterIds[static_cast<size_t> (index)], wide, value) != kResultOk ||
	    !std::isfinite (value))
		return false;
	setParameter (index, static_cast<float> (value));
	return true;
}

bool Vst2Wrapper::setBypass (bool onOff)
{
	if (bypassParameter < 0)
		return false;
	setParameter (bypassParameter, onOff ? 1.f : 0.f);
	return true;
}

} // namespace Vst
} // namespace Steinberg
