/*
 * Implements one object that is at once component, audio processor and edit controller. Buses live
 * in three lists owned by this class, and every bus call that takes a media type and direction
 * resolves them through getBusList, so audio inputs, audio outputs and event inputs are the only
 * lists; any other pair counts as zero buses or an invalid argument. Controller calls pass to
 * EditControllerEx1 after checks on index range, null texts and messages, and exceptions become
 * kResultFalse. Bus pointers from the add methods stay valid until terminate clears the lists.
 * State, processing and routing calls answer kNotImplemented or a plain success, for derived
 * effects to override.
 */
#include "public.sdk/source/vst/vstsinglecomponenteffect.h"

#include "pluginterfaces/vst/ivstmessage.h"

namespace Steinberg {
namespace Vst {

namespace {

// A one-element, zero-terminated name, handed to the bus constructor when the caller passes a null
// name.
const TChar kNoName[] = {0};

} // namespace

SingleComponentEffect::SingleComponentEffect ()
: audioInputs (kAudio, kInput)
, audioOutputs (kAudio, kOutput)
, eventInputs (kEvent, kInput)
{
	// These defaults hold until the host calls setupProcessing: realtime, 32-bit samples, 1024
	// samples per block, 44100 Hz.
	processSetup.processMode = kRealtime;
	processSetup.symbolicSampleSize = kSample32;
	processSetup.maxSamplesPerBlock = 1024;
	processSetup.sampleRate = 44100.0;
}

SingleComponentEffect::~SingleComponentEffect () = default;

//------------------------------------------------------------------------
AudioBus* SingleComponentEffect::addAudioInput (const TChar* name, SpeakerArrangement arr, BusType busType, int32 flags)
{
	auto* bus = new AudioBus (name ? name : kNoName, busType, flags, arr);
	// IPtr with false adopts the new bus's first reference instead of adding one, so the list is
	// its only owner and clearing the list frees it.
	audioInputs.push_back (IPtr<Bus> (bus, false));
	return bus;
}

AudioBus* SingleComponentEffect::addAudioOutput (const TChar* name, SpeakerArrangement arr, BusType busType,
                                                 int32 flags)
{
	auto* bus = new AudioBus (name ? name : kNoName, busType, flags, arr);
	audioOutputs.push_back (IPtr<Bus> (bus, false));
	return bus;
}

EventBus* SingleComponentEffect::addEventInput (const TChar* name, int32 channels, BusType busType, int32 flags)
{
	auto* bus = new EventBus (name ? name : kNoName, busType, flags, channels);
	eventInputs.push_back (IPtr<Bus> (bus, false));
	return bus;
}

BusList* SingleComponentEffect::getBusList (MediaType type, BusDirection dir)
{
	// Only these three pairs have lists; an event output, for example, gets null, so getBusCount
	// answers 0 and the index-based calls answer kInvalidArgument.
	if (type == kAudio && dir == kInput)
		return &audioInputs;
	if (type == kAudio && dir == kOutput)
		return &audioOutputs;
	if (type == kEvent && dir == kInput)
		return &eventInputs;
	return nullptr;
}

void SingleComponentEffect::removeAllBusses ()
{
	audioInputs.clear ();
	audioOutputs.clear ();
	eventInputs.clear ();
}

//------------------------------------------------------------------------
tresult PLUGIN_API SingleComponentEffect::initialize (FUnknown* context)
{
	return EditControllerEx1::initialize (context);
}

tresult PLUGIN_API SingleComponentEffect::terminate ()
{
	// Buses go before the base terminates; any pointer returned by an add method dangles from here
	// on.
	removeAllBusses ();
	return EditControllerEx1::terminate ();
}

//------------------------------------------------------------------------
tresult PLUGIN_API SingleComponentEffect::getControllerClassId (TUID /*classID*/)
{
	// Component and controller are this one object: there is no separate controller class.
	return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::setIoMode (IoMode /*mode*/) { return kNotImplemented; }

int32 PLUGIN_API SingleComponentEffect::getBusCount (MediaType type, BusDirection dir)
{
	BusList* list = getBusList (type, dir);
	// A pair without a list reports zero buses rather than an error.
	return list ? static_cast<int32> (list->size ()) : 0;
}

tresult PLUGIN_API SingleComponentEffect::getBusInfo (MediaType type, BusDirection dir, int32 index, BusInfo& info)
{
	BusList* list = getBusList (type, dir);
	// The index must lie in the list; with two audio inputs, index 2 or -1 gives kInvalidArgument.
	if (list == nullptr || index < 0 || index >= static_cast<int32> (list->size ()))
		return kInvalidArgument;
	// Type and direction are filled here; the bus's getInfo fills the rest and decides the result.
	info.mediaType = type;
	info.direction = dir;
	return (*list)[static_cast<size_t> (index)]->getInfo (info) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::getRoutingInfo (RoutingInfo& /*inInfo*/, RoutingInfo& /*outInfo*/)
{
	return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::activateBus (MediaType type, BusDirection dir, int32 index, TBool state)
{
	BusList* list = getBusList (type, dir);
	if (list == nullptr || index < 0 || index >= static_cast<int32> (list->size ()))
		return kInvalidArgument;
	(*list)[static_cast<size_t> (index)]->setActive (state ? 1 : 0);
	return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::setActive (TBool /*state*/) { return kResultOk; }

//------------------------------------------------------------------------
tresult PLUGIN_API SingleComponentEffect::setState (IBStream* /*state*/) { return kNotImplemented; }

tresult PLUGIN_API SingleComponentEffect::getState (IBStream* /*state*/) { return kNotImplemented; }

//------------------------------------------------------------------------
tresult PLUGIN_API SingleComponentEffect::setBusArrangements (SpeakerArrangement* inputs, int32 numIns,
                                                              SpeakerArrangement* outputs, int32 numOuts)
{
	// Negative counts, and null arrays for positive counts, are refused before any size is
	// compared; a count of zero with a null array passes.
	if (numIns < 0 || numOuts < 0 || (numIns > 0 && inputs == nullptr) || (numOuts > 0 && outputs == nullptr))
		return kInvalidArgument;
	// One arrangement per bus, no more and no fewer.
	if (numIns != static_cast<int32> (audioInputs.size ()) || numOuts != static_cast<int32> (audioOutputs.size ()))
		return kResultFalse;

	for (int32 i = 0; i < numIns; ++i)
	{
		// Arrangements are applied by position; FCast yields null for a bus that is not an
		// AudioBus, and that bus keeps its arrangement.
		if (auto* bus = FCast<AudioBus> (audioInputs[static_cast<size_t> (i)].get ()))
			bus->setArrangement (inputs[i]);
	}
	for (int32 i = 0; i < numOuts; ++i)
	{
		if (auto* bus = FCast<AudioBus> (audioOutputs[static_cast<size_t> (i)].get ()))
			bus->setArrangement (outputs[i]);
	}
	return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::getBusArrangement (BusDirection dir, int32 index, SpeakerArrangement& arr)
{
	// Only audio lists are searched, so the direction alone picks the list.
	BusList* list = getBusList (kAudio, dir);
	if (list == nullptr || index < 0 || index >= static_cast<int32> (list->size ()))
		return kInvalidArgument;
	if (auto* bus = FCast<AudioBus> ((*list)[static_cast<size_t> (index)].get ()))
	{
		arr = bus->getArrangement ();
		return kResultTrue;
	}
	return kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::canProcessSampleSize (int32 symbolicSampleSize)
{
	// Only 32-bit samples are accepted; kSample64 is refused.
	return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API SingleComponentEffect::getLatencySamples () { return 0; }

tresult PLUGIN_API SingleComponentEffect::setupProcessing (ProcessSetup& setup)
{
	// A refused sample size leaves processSetup at its previous value, so process code never sees
	// a size it cannot handle.
	if (canProcessSampleSize (setup.symbolicSampleSize) != kResultTrue)
		return kResultFalse;
	processSetup = setup;
	return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setProcessing (TBool /*state*/) { return kResultOk; }

// No processing of its own: a derived effect supplies process.
tresult PLUGIN_API SingleComponentEffect::process (ProcessData& /*data*/) { return kNotImplemented; }

uint32 PLUGIN_API SingleComponentEffect::getTailSamples () { return kNoTail; }

//------------------------------------------------------------------------
tresult PLUGIN_API SingleComponentEffect::notify (IMessage* message)
{
	// A null message is an argument error; one without attributes is refused before the base reads
	// them.
	if (message == nullptr)
		return kInvalidArgument;
	if (message->getAttributes () == nullptr)
		return kResultFalse;
	try
	{
		return EditControllerEx1::notify (message);
	}
	catch (...)
	{
		// An exception from the base stops here instead of crossing into the host.
		return kResultFalse; // no memory for the text
	}
}

//------------------------------------------------------------------------
tresult PLUGIN_API SingleComponentEffect::getParameterInfo (int32 paramIndex, ParameterInfo& info)
{
	// With a parameter count of 3, index 3 or -1 is refused here instead of reaching the base.
	if (paramIndex < 0 || paramIndex >= getParameterCount ())
		return kResultFalse;
	return EditControllerEx1::getParameterInfo (paramIndex, info);
}

tresult PLUGIN_API SingleComponentEffect::getParamStringByValue (ParamID tag, ParamValue valueNormalized,
                                                                 String128 string)
{
	// A null output buffer is refused before the base could write to it.
	if (string == nullptr)
		return kResultFalse;
	try
	{
		return EditControllerEx1::getParamStringByValue (tag, valueNormalized, string);
	}
	catch (...)
	{
		// A list parameter asked for an entry it does not have.
		string[0] = 0;
		// The buffer was cleared first, so the host reads an empty text alongside kResultFalse.
		return kResultFalse;
	}
}

tresult PLUGIN_API SingleComponentEffect::getParamValueByString (ParamID tag, TChar* string,
                                                                 ParamValue& valueNormalized)
{
	// A null input text is refused before the base parses it.
	if (string == nullptr)
		return kResultFalse;
	try
	{
		return EditControllerEx1::getParamValueByString (tag, string, valueNormalized);
	}
	catch (...)
	{
		return kResultFalse;
	}
}

tresult PLUGIN_API SingleComponentEffect::getUnitInfo (int32 unitIndex, UnitInfo& info)
{
	// The unit index is checked against getUnitCount the same way as parameter indexes.
	if (unitIndex < 0 || unitIndex >= getUnitCount ())
		return kResultFalse;
	return EditControllerEx1::getUnitInfo (unitIndex, info);
}

tresult PLUGIN_API SingleComponentEffect::queryInterface (const TUID iid, void** obj)
{
	// Null iid or obj is refused before the interface macros compare or write through them.
	if (iid == nullptr || obj == nullptr)
		return kInvalidArgument;
	// Each DEF_INTERFACE line returns on a match; an iid matched by none falls through to the
	// base's queryInterface.
	DEF_INTERFACE (IComponent)
	DEF_INTERFACE (IAudioProcessor)
	// IPluginBase reaches this object through both the controller and the component; either
	// view leads to the same initialize and terminate.
	QUERY_INTERFACE (iid, obj, IPluginBase::iid, IComponent)
	DEF_INTERFACE (IConnectionPoint)
	DEF_INTERFACE (IEditController)
	DEF_INTERFACE (IEditController2)
	DEF_INTERFACE (IUnitInfo)
	return EditControllerEx1::queryInterface (iid, obj);
}

} // namespace Vst
} // namespace Steinberg
