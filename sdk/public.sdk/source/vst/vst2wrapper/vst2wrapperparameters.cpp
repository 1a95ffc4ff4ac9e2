// Vst2Wrapper: parameters. Each parameter's host-facing value and its marks for the processor
// (the next block) and the controller (the UI thread), as vst2wrapper.h describes; names, units,
// displays and properties come from the controller.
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

void Vst2Wrapper::setValueForProcessor (int32 index, ParamValue value)
{
	ParameterSlot& slot = slots[index];
	slot.value.store (value, std::memory_order_release);
	slot.processor.store (kDue, std::memory_order_release);
}

void Vst2Wrapper::setParameter (VstInt32 index, float value)
{
	// Any thread, the host's audio thread among them: the value is only stored, for the host, the
	// next block and the controller. Nothing here locks, allocates or calls into the plug-in.
	if (!isParameterIndex (index) || !std::isfinite (value) || slots[index].readOnly)
		return;
	const ParamValue v = std::min (1.0, std::max (0.0, static_cast<double> (value)));
	setValueForProcessor (index, v);
	slots[index].controllerDue.store (hostValueCount.fetch_add (1, std::memory_order_relaxed) + 1,
	                                  std::memory_order_release);
}

ParamValue Vst2Wrapper::parameterValue (int32 index) const
{
	return slots[index].value.load (std::memory_order_acquire);
}

float Vst2Wrapper::getParameter (VstInt32 index)
{
	if (!isParameterIndex (index))
		return 0.f;
	return static_cast<float> (parameterValue (index));
}

void Vst2Wrapper::deliverHostValues_ui ()
{
	// The values set up to a count, by the host's count of them. The stamp is claimed before the
	// value is read: a value set again meanwhile is read here or delivered by a later call.
	const auto deliver = [this] (uint64 setUpTo, bool toProcessorToo) {
		for (int32 i = 0; i < parameterCount; ++i)
		{
			ParameterSlot& slot = slots[i];
			const ParamID id = parameterIds[static_cast<size_t> (i)];
			if (slot.readOnly)
			{
				slot.value.store (controller->getParamNormalized (id), std::memory_order_release);
				continue;
			}
			uint64 set = slot.controllerDue.load (std::memory_order_acquire);
			if (i == programParameter || set == 0 || set > setUpTo ||
			    !slot.controllerDue.compare_exchange_strong (set, 0, std::memory_order_acq_rel))
				continue;
			controller->setParamNormalized (id, slot.value.load (std::memory_order_acquire));
			if (toProcessorToo)
				slot.processor.store (kDue, std::memory_order_release);
		}
	};

	// What the host set before this call, in its order. A program chosen through its parameter
	// takes its place among the values: those set before it reach the controller first and the
	// program replaces them; those set after it go over it, in the controller and the processor.
	const uint64 setBefore = hostValueCount.load (std::memory_order_acquire);
	bool afterProgram = false;
	for (;;)
	{
		ParameterSlot* program = programParameter >= 0 ? &slots[programParameter] : nullptr;
		uint64 stamp = program ? program->controllerDue.load (std::memory_order_acquire) : 0;
		if (stamp > setBefore)
			stamp = 0; // the next call's
		deliver (stamp != 0 ? stamp : setBefore, afterProgram);
		if (stamp == 0)
			return;
		// A program chosen again meanwhile replaces this one: it is delivered in its place.
		if (!program->controllerDue.compare_exchange_strong (stamp, 0, std::memory_order_acq_rel))
			continue;
		controller->setParamNormalized (parameterIds[static_cast<size_t> (programParameter)],
		                                program->value.load (std::memory_order_acquire));
		afterProgram = true;
	}
}

void Vst2Wrapper::takePlugInChange_ui ()
{
	if (plugInChanging_ui)
	{
		plugInChanged_ui = true; // taken once the program or chunk has succeeded
		return;
	}
	for (int32 i = 0; i < parameterCount; ++i)
	{
		ParameterSlot& slot = slots[i];
		// A host value the controller has not taken yet is newer than the change: it stays, and
		// reaches the controller when it is delivered.
		if (slot.controllerDue.load (std::memory_order_acquire) == 0)
			slot.value.store (controller->getParamNormalized (parameterIds[static_cast<size_t> (i)]),
			                  std::memory_order_release);
		// The value is stored before the mark: a block that takes the mark takes this value or a
		// newer one.
		if (slot.processor.load (std::memory_order_acquire) != kIdle)
			slot.processor.store (kDue, std::memory_order_release);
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
