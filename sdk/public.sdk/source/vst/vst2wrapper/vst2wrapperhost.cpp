// Vst2Wrapper: the host interfaces the plug-in sees. IHostApplication names the VST 2.4 host and
// makes messages; IComponentHandler turns the plug-in's own edits (its editor) into the host's
// automation and its restart requests into the host's updates.
#include "vst2wrapper.h"

#include "public.sdk/source/common/utfconversion.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <algorithm>
#include <cmath>

namespace Steinberg {
namespace Vst {

//------------------------------------------------------------------------------------------------
// IHostApplication
//------------------------------------------------------------------------------------------------
tresult PLUGIN_API Vst2Wrapper::getName (String128 name)
{
	if (name == nullptr)
		return kInvalidArgument;
	char product[kTextBufferSize] = {};
	const bool named = getHostProductString (product) && product[0] != 0;
	product[kVstProductTextLen] = 0;
	utf8ToUtf16 (named ? product : "VST 2.4 host", name, str16BufferSize (String128));
	return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::createInstance (TUID cid, TUID iid, void** obj)
{
	if (obj == nullptr)
		return kInvalidArgument;
	*obj = nullptr;
	if (cid == nullptr || iid == nullptr)
		return kInvalidArgument;
	if (FUnknownPrivate::iidEqual (cid, IMessage::iid) && FUnknownPrivate::iidEqual (iid, IMessage::iid))
	{
		*obj = static_cast<IMessage*> (new HostMessage);
		return kResultTrue;
	}
	if (FUnknownPrivate::iidEqual (cid, IAttributeList::iid) && FUnknownPrivate::iidEqual (iid, IAttributeList::iid))
	{
		*obj = static_cast<IAttributeList*> (new HostAttributeList);
		return kResultTrue;
	}
	return kResultFalse;
}

//------------------------------------------------------------------------------------------------
// IComponentHandler: the plug-in's own edits (its editor) reach the host as automation
//------------------------------------------------------------------------------------------------
tresult PLUGIN_API Vst2Wrapper::beginEdit (ParamID id)
{
	const int32 index = indexOfParameter (id);
	if (index < 0)
		return kInvalidArgument;
	AudioEffectX::beginEdit (index);
	return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::performEdit (ParamID id, ParamValue valueNormalized)
{
	const int32 index = indexOfParameter (id);
	if (index < 0 || !std::isfinite (valueNormalized))
		return kInvalidArgument;
	const ParamValue v = std::min (1.0, std::max (0.0, valueNormalized));
	// The controller has the value already: it goes to the processor and to the host. A host
	// value still waiting for the controller is delivered as this one (the newest value).
	setValueForProcessor (index, v);
	callHost (hostOpAutomate, index, 0, nullptr, static_cast<float> (v));
	return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::endEdit (ParamID id)
{
	const int32 index = indexOfParameter (id);
	if (index < 0)
		return kInvalidArgument;
	AudioEffectX::endEdit (index);
	return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::restartComponent (int32 flags)
{
	if (flags & kLatencyChanged)
	{
		setInitialDelay (static_cast<VstInt32> (std::min<uint32> (processor->getLatencySamples (), INT32_MAX)));
		ioChanged ();
	}
	if (flags & kParamValuesChanged)
		takePlugInChange_ui ();
	updateDisplay ();
	return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::queryInterface (const TUID iid, void** obj)
{
	if (iid == nullptr || obj == nullptr)
		return kInvalidArgument;
	if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) || FUnknownPrivate::iidEqual (iid, IHostApplication::iid))
	{
		*obj = static_cast<IHostApplication*> (this);
		return kResultOk;
	}
	if (FUnknownPrivate::iidEqual (iid, IComponentHandler::iid))
	{
		*obj = static_cast<IComponentHandler*> (this);
		return kResultOk;
	}
	*obj = nullptr;
	return kNoInterface;
}

} // namespace Vst
} // namespace Steinberg
