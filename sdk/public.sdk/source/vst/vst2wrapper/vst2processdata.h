// The VST 3 parameter changes and event list the wrapper hands to process(). Both are views on
// storage the wrapper fills once per host block and never allocate; a host block longer than the
// plug-in's maximum is processed in slices, and each view shows the part of that storage that
// falls into the current slice, with sample offsets relative to it.
#pragma once

#include "vst2wrapper.h"

namespace Steinberg {
namespace Vst {

// A stack-like FUnknown: lives inside the wrapper, never deleted through release().
#define VST2WRAPPER_FIXED_REFCOUNT                                                                                     \
	uint32 PLUGIN_API addRef () SMTG_OVERRIDE { return 1; }                                                            \
	uint32 PLUGIN_API release () SMTG_OVERRIDE { return 1; }

//------------------------------------------------------------------------------------------------
class Vst2Wrapper::ParamQueue final : public IParamValueQueue
{
public:
	void set (ParamID queueId, const ParamPoint* first, int32 count, int32 offsetBase)
	{
		id = queueId;
		points = first;
		numPoints = count;
		base = offsetBase;
	}

	ParamID PLUGIN_API getParameterId () SMTG_OVERRIDE { return id; }
	int32 PLUGIN_API getPointCount () SMTG_OVERRIDE { return numPoints; }
	tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, ParamValue& value) SMTG_OVERRIDE
	{
		if (index < 0 || index >= numPoints)
			return kResultFalse;
		sampleOffset = points[index].offset - base;
		value = points[index].value;
		return kResultOk;
	}
	// Read-only: the plug-in gets what the host sent.
	tresult PLUGIN_API addPoint (int32, ParamValue, int32& index) SMTG_OVERRIDE
	{
		index = -1;
		return kResultFalse;
	}

	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) SMTG_OVERRIDE
	{
		if (iid == nullptr || obj == nullptr)
			return kInvalidArgument;
		if (FUnknownPrivate::iidEqual (iid, IParamValueQueue::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
		{
			*obj = static_cast<IParamValueQueue*> (this);
			return kResultOk;
		}
		*obj = nullptr;
		return kNoInterface;
	}
	VST2WRAPPER_FIXED_REFCOUNT

private:
	ParamID id = 0;
	const ParamPoint* points = nullptr;
	int32 numPoints = 0;
	int32 base = 0;
};

//------------------------------------------------------------------------------------------------
class Vst2Wrapper::ParamChanges final : public IParameterChanges
{
public:
	explicit ParamChanges (size_t capacity)
	: queues (new ParamQueue[capacity > 0 ? capacity : 1])
	, capacity (capacity)
	{}

	void clear () { numQueues = 0; }
	// One more queue; false when every queue is in use.
	bool add (ParamID id, const ParamPoint* first, int32 count, int32 offsetBase)
	{
		if (static_cast<size_t> (numQueues) >= capacity)
			return false;
		queues[numQueues++].set (id, first, count, offsetBase);
		return true;
	}

	int32 PLUGIN_API getParameterCount () SMTG_OVERRIDE { return numQueues; }
	IParamValueQueue* PLUGIN_API getParameterData (int32 index) SMTG_OVERRIDE
	{
		return (index >= 0 && index < numQueues) ? &queues[index] : nullptr;
	}
	IParamValueQueue* PLUGIN_API addParameterData (const ParamID&, int32& index) SMTG_OVERRIDE
	{
		index = -1;
		return nullptr;
	}

	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) SMTG_OVERRIDE
	{
		if (iid == nullptr || obj == nullptr)
			return kInvalidArgument;
		if (FUnknownPrivate::iidEqual (iid, IParameterChanges::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
		{
			*obj = static_cast<IParameterChanges*> (this);
			return kResultOk;
		}
		*obj = nullptr;
		return kNoInterface;
	}
	VST2WRAPPER_FIXED_REFCOUNT

private:
	std::unique_ptr<ParamQueue[]> queues;
	size_t capacity;
	int32 numQueues = 0;
};

//------------------------------------------------------------------------------------------------
class Vst2Wrapper::EventList final : public IEventList
{
public:
	void set (const Event* first, int32 count, int32 offsetBase)
	{
		events = first;
		numEvents = count;
		base = offsetBase;
	}

	int32 PLUGIN_API getEventCount () SMTG_OVERRIDE { return numEvents; }
	tresult PLUGIN_API getEvent (int32 index, Event& e) SMTG_OVERRIDE
	{
		if (index < 0 || index >= numEvents)
			return kResultFalse;
		e = events[index];
		e.sampleOffset -= base;
		return kResultOk;
	}
	tresult PLUGIN_API addEvent (Event&) SMTG_OVERRIDE { return kResultFalse; }

	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) SMTG_OVERRIDE
	{
		if (iid == nullptr || obj == nullptr)
			return kInvalidArgument;
		if (FUnknownPrivate::iidEqual (iid, IEventList::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
		{
			*obj = static_cast<IEventList*> (this);
			return kResultOk;
		}
		*obj = nullptr;
		return kNoInterface;
	}
	VST2WRAPPER_FIXED_REFCOUNT

private:
	const Event* events = nullptr;
	int32 numEvents = 0;
	int32 base = 0;
};

#undef VST2WRAPPER_FIXED_REFCOUNT

} // namespace Vst
} // namespace Steinberg
