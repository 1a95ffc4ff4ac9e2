// Vst2Wrapper: the module entry, creation and teardown, and what is set up once when an instance
// is made (identity, buses, parameters, programs, MIDI mapping, editor).
#include "vst2processdata.h"

#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <algorithm>
#include <cstring>

namespace Steinberg {
namespace Vst {

namespace {

// "1.2.3.4" as the VST 2 version 1234: the major number in thousands, then one digit each for
// minor, sub-minor and build (larger numbers saturate at 9). Missing parts count as 0.
VstInt32 versionOf (const char8* text)
{
	// The four slots hold major, minor, sub-minor and build; each slot is capped at 1000000 while
	// digits are added, so a long run of digits cannot overflow.
	int64 parts[4] = {0, 0, 0, 0};
	int part = 0;
	// Reading stops at the field size, at the terminator, after the fourth dot, or at the first
	// character that is neither digit nor dot, so "1.2beta" reads as parts {1,2,0,0} and gives
	// 1200.
	for (size_t i = 0; text != nullptr && i < PClassInfo2::kVersionSize && text[i] != 0 && part < 4; ++i)
	{
		const char c = text[i];
		if (c == '.')
			++part;
		else if (c >= '0' && c <= '9')
			parts[part] = std::min<int64> (parts[part] * 10 + (c - '0'), 1000000);
		else
			break;
	}
	// Only the major number is not capped at 9: "12.3" gives 12000 + 300 = 12300, and "2.10" gives
	// 2000 + 9 * 100 = 2900.
	const int64 version = parts[0] * 1000 + std::min<int64> (parts[1], 9) * 100 + std::min<int64> (parts[2], 9) * 10 +
	                      std::min<int64> (parts[3], 9);
	// A huge major number saturates at INT32_MAX before the narrowing cast.
	return static_cast<VstInt32> (std::min<int64> (version, INT32_MAX));
}

// Compares the FUnknown identity pointers of the two interfaces; each successful query adds a
// reference, which is dropped again before returning.
bool sameObject (FUnknown* a, FUnknown* b)
{
	if (a == nullptr || b == nullptr)
		return false;
	FUnknown* ua = nullptr;
	FUnknown* ub = nullptr;
	a->queryInterface (FUnknown::iid, reinterpret_cast<void**> (&ua));
	b->queryInterface (FUnknown::iid, reinterpret_cast<void**> (&ub));
	// A failed query leaves its pointer null, which counts as not the same object.
	const bool same = ua != nullptr && ua == ub;
	if (ua)
		ua->release ();
	if (ub)
		ub->release ();
	return same;
}

// The returned interface carries the reference added by queryInterface; the caller must release
// it.
template <class I>
I* queryFrom (FUnknown* object)
{
	void* obj = nullptr;
	if (object == nullptr || object->queryInterface (I::iid, &obj) != kResultOk || obj == nullptr)
		return nullptr;
	return static_cast<I*> (obj);
}

// Nulling the pointer makes a second call harmless, so teardown after a half-finished setup
// releases nothing twice.
template <class I>
void releaseInto (I*& p)
{
	if (p)
		p->release ();
	p = nullptr;
}

} // namespace

//------------------------------------------------------------------------------------------------
// Module entry
//------------------------------------------------------------------------------------------------
std::recursive_mutex& Vst2Wrapper::moduleMutex ()
{
	// A function-local static, so every caller shares one mutex, constructed on first use.
	static std::recursive_mutex mutex;
	return mutex;
}

AEffect* Vst2PluginMain (HostCallback hostCallback)
{
	if (hostCallback == nullptr)
		return nullptr;
	// A host that answers 0 to its version is not one we can talk to.
	if (hostCallback (nullptr, hostOpVersion, 0, 0, nullptr, 0.f) == 0)
		return nullptr;
	// The module's factory is made, shared and released under this lock, also by an instance
	// that fails half-way (its teardown takes the lock again on this thread). Memory running out
	// anywhere on the way answers null, with the module as it was.
	std::lock_guard<std::recursive_mutex> lock (Vst2Wrapper::moduleMutex ());
	// Remembers whether InitModule succeeded, so DeinitModule runs only to balance a successful
	// InitModule, also after an exception.
	bool initialized = false;
	try
	{
		initialized = InitModule ();
		if (!initialized)
			return nullptr;
		// On success the module stays initialized and the lock is released on return.
		if (AudioEffect* effect = createEffectInstance (hostCallback))
			return effect->getAeffect ();
	}
	catch (...)
	{}
	// Reached when no instance was made or something threw.
	if (initialized)
		DeinitModule ();
	return nullptr;
}

//------------------------------------------------------------------------------------------------
// Creation and teardown
//------------------------------------------------------------------------------------------------
AudioEffect* Vst2Wrapper::create (IPluginFactory* factory, const TUID vst3ComponentID, VstInt32 vst2ID,
                                  HostCallback hostCallback)
{
	if (factory == nullptr)
		return nullptr;
	Vst2Wrapper* wrapper = nullptr;
	try
	{
		// From here on the wrapper holds the caller's factory reference; if construction throws,
		// that reference is released here instead, under the module lock like every factory
		// release.
		wrapper = new Vst2Wrapper (hostCallback, factory);
	}
	catch (...)
	{
		std::lock_guard<std::recursive_mutex> lock (moduleMutex ());
		factory->release ();
		return nullptr;
	}
	bool ok = false;
	try
	{
		// A null component ID or an exception from setUp counts as a failed setup.
		ok = vst3ComponentID != nullptr && wrapper->setUp (vst3ComponentID, vst2ID);
	}
	catch (...)
	{
		ok = false;
	}
	if (!ok)
	{
		// ownsModule is still false, so this destructor leaves DeinitModule to the caller.
		delete wrapper; // releases what was made, and the factory
		return nullptr;
	}
	// Set only once setup is complete; from now on the destructor calls DeinitModule.
	wrapper->ownsModule = true;
	return wrapper;
}

Vst2Wrapper::Vst2Wrapper (HostCallback hostCallback, IPluginFactory* factory)
: AudioEffectX (hostCallback, 0, 0)
, factory (factory)
{
	// Filling with 0xFF bytes makes each int16 entry -1, meaning no parameter is mapped.
	std::memset (midiMap, 0xFF, sizeof (midiMap)); // every entry -1
}

Vst2Wrapper::~Vst2Wrapper ()
{
	// The editor's view goes first, while the plug-in is still whole.
	AEffEditor* e = editor;
	// Detaches the editor from the base class before deleting it, so nothing points at the freed
	// editor during teardown.
	setEditor (nullptr);
	delete e;

	// Processing is stopped before the component is terminated.
	if (active.load ())
		suspend ();
	if (controller)
		controller->setComponentHandler (nullptr);
	// terminate is called only when initialize succeeded, balancing it.
	if (initialized && component)
		component->terminate ();
	// Each interface holds its own reference from its query; the component goes last.
	releaseInto (unitInfo);
	releaseInto (controller);
	releaseInto (processor);
	releaseInto (component);

	std::lock_guard<std::recursive_mutex> lock (moduleMutex ());
	releaseInto (factory);
	if (ownsModule)
		DeinitModule ();
}

// Order matters: the component is initialized before buses and parameters are read, programs and
// MIDI mapping need the parameter list, and the real-time storage is sized from it. Any false
// return leaves cleanup to the destructor.
bool Vst2Wrapper::setUp (const TUID vst3ComponentID, VstInt32 vst2ID)
{
	if (!setUpIdentity (vst3ComponentID, vst2ID))
		return false;
	if (component->initialize (static_cast<IHostApplication*> (this)) != kResultOk)
		return false;
	initialized = true;
	controller->setComponentHandler (this);
	if (!setUpBuses () || !setUpParameters ())
		return false;
	setUpPrograms ();
	setUpMidiMapping ();
	// The latency is unsigned; clamping to INT32_MAX keeps the cast non-negative.
	setInitialDelay (static_cast<VstInt32> (std::min<uint32> (processor->getLatencySamples (), INT32_MAX)));

	// All real-time storage is allocated once here, so processing never allocates; the parameter
	// changes get one queue per parameter.
	midiRing.reset (new RawMidiEvent[kMidiRingSize]);
	events_rt.reset (new Event[kMaxEventsPerBlock]);
	points_rt.reset (new ParamPoint[kMaxPointsPerBlock]);
	inputChanges_rt.reset (new ParamChanges (parameterIds.size ()));
	eventList_rt.reset (new EventList);

	programsAreChunks (true);
	setUpEditor ();
	return true;
}

bool Vst2Wrapper::setUpIdentity (const TUID vst3ComponentID, VstInt32 vst2ID)
{
	void* obj = nullptr;
	// The created component's reference is stored at once, so the destructor releases it even if a
	// later check fails.
	if (factory->createInstance (vst3ComponentID, IComponent::iid, &obj) != kResultOk || obj == nullptr)
		return false;
	component = static_cast<IComponent*> (obj);
	std::memcpy (classId, vst3ComponentID, sizeof (TUID));
	processor = queryFrom<IAudioProcessor> (component);
	controller = queryFrom<IEditController> (component);
	// One object that is component and controller at once; nothing else can be driven without a
	// host that connects the two.
	if (processor == nullptr || controller == nullptr || !sameObject (component, controller))
		return false;
	// Unit information is optional; a null pointer only means programs get no names or list count.
	unitInfo = queryFrom<IUnitInfo> (component);

	PFactoryInfo factoryInfo;
	if (factory->getFactoryInfo (&factoryInfo) == kResultOk)
	{
		// Forces termination before the vendor text is copied.
		factoryInfo.vendor[PFactoryInfo::kNameSize - 1] = 0;
		vendorName = factoryInfo.vendor;
	}
	bool found = false;
	bool instrument = false;
	// The IPluginFactory2 pass gives vendor, version and subcategories; the plain loop below runs
	// only if this pass found no matching class and yields just the name.
	if (auto* factory2 = queryFrom<IPluginFactory2> (factory))
	{
		const int32 count = factory2->countClasses ();
		for (int32 i = 0; i < count && !found; ++i)
		{
			PClassInfo2 info;
			if (factory2->getClassInfo2 (i, &info) != kResultOk ||
			    std::memcmp (info.cid, vst3ComponentID, sizeof (TUID)) != 0)
				continue;
			found = true;
			info.name[PClassInfo::kNameSize - 1] = 0;
			info.vendor[PClassInfo2::kVendorSize - 1] = 0;
			info.version[PClassInfo2::kVersionSize - 1] = 0;
			info.subCategories[PClassInfo2::kSubCategoriesSize - 1] = 0;
			effectName = info.name;
			// An empty class vendor keeps the factory's vendor.
			if (info.vendor[0] != 0)
				vendorName = info.vendor;
			vendorVersion = versionOf (info.version);
			// A subcategory string such as "Instrument|Synth" marks the effect as a synth.
			instrument = std::strstr (info.subCategories, "Instrument") != nullptr;
		}
		factory2->release ();
	}
	for (int32 i = 0; !found && i < factory->countClasses (); ++i)
	{
		PClassInfo info;
		if (factory->getClassInfo (i, &info) == kResultOk &&
		    std::memcmp (info.cid, vst3ComponentID, sizeof (TUID)) == 0)
		{
			found = true;
			info.name[PClassInfo::kNameSize - 1] = 0;
			effectName = info.name;
		}
	}
	productName = effectName;

	setUniqueID (vst2ID);
	effectRecord.version = vendorVersion;
	isSynth (instrument);
	return true;
}

bool Vst2Wrapper::setUpBuses ()
{
	const int32 numIn = component->getBusCount (kAudio, kInput);
	const int32 numOut = component->getBusCount (kAudio, kOutput);
	// At least one audio output is required; zero inputs are allowed, and at most 64 buses each
	// way.
	if (numIn < 0 || numOut < 1 || numIn > 64 || numOut > 64)
		return false;

	// The main buses in stereo, any others as they are (and inactive: VST 2 feeds none of them).
	std::vector<SpeakerArrangement> ins (static_cast<size_t> (numIn), SpeakerArr::kStereo);
	// Bus 0 in each direction is asked for stereo; the other buses keep their current arrangement.
	std::vector<SpeakerArrangement> outs (static_cast<size_t> (numOut), SpeakerArr::kStereo);
	for (int32 i = 1; i < numIn; ++i)
		processor->getBusArrangement (kInput, i, ins[static_cast<size_t> (i)]);
	for (int32 i = 1; i < numOut; ++i)
		processor->getBusArrangement (kOutput, i, outs[static_cast<size_t> (i)]);
	if (processor->setBusArrangements (ins.data (), numIn, outs.data (), numOut) != kResultOk)
		return false;

	// With no input bus the arrangement stays 0, so the main input has no channels.
	SpeakerArrangement inArr = 0;
	SpeakerArrangement outArr = SpeakerArr::kStereo;
	if (numIn > 0)
		processor->getBusArrangement (kInput, 0, inArr);
	processor->getBusArrangement (kOutput, 0, outArr);
	// The arrangements are read back because the plug-in may have accepted something other than
	// stereo, e.g. a mono output gives numMainOutputs 1; only mono or stereo main buses are
	// accepted.
	numMainInputs = SpeakerArr::getChannelCount (inArr);
	numMainOutputs = SpeakerArr::getChannelCount (outArr);
	if (numMainInputs > 2 || numMainOutputs < 1 || numMainOutputs > 2)
		return false;

	// Only bus 0 in each direction is activated.
	for (int32 i = 0; i < numIn; ++i)
		component->activateBus (kAudio, kInput, i, i == 0);
	for (int32 i = 0; i < numOut; ++i)
		component->activateBus (kAudio, kOutput, i, i == 0);
	const int32 numEventIn = component->getBusCount (kEvent, kInput);
	for (int32 i = 0; i < numEventIn; ++i)
		component->activateBus (kEvent, kInput, i, i == 0);
	BusInfo info {};
	if (numEventIn > 0 && component->getBusInfo (kEvent, kInput, 0, info) == kResultOk)
	{
		hasEventInput = true;
		// The channel count is clamped to 0..16.
		midiInputChannels = std::max<int32> (0, std::min<int32> (info.channelCount, 16));
	}

	numInputBuses = numIn;
	numOutputBuses = numOut;
	// At least one element, so the input bus array exists even with no inputs.
	inputBuses_rt.reset (new AudioBusBuffers[static_cast<size_t> (std::max<int32> (numIn, 1))]);
	outputBuses_rt.reset (new AudioBusBuffers[static_cast<size_t> (numOut)]);

	setNumInputs (numMainInputs);
	setNumOutputs (numMainOutputs);
	return true;
}

bool Vst2Wrapper::setUpParameters ()
{
	// A negative count is treated as zero.
	const int32 count = std::max<int32> (0, controller->getParameterCount ());
	std::vector<bool> readOnly;
	for (int32 i = 0; i < count; ++i)
	{
		ParameterInfo info {};
		// A parameter the plug-in counts but cannot describe (out of memory, say) would leave the
		// host with a plug-in short of parameters: no instance instead.
		if (controller->getParameterInfo (i, info) != kResultOk)
			return false;
		parameterIds.push_back (info.id);
		indexById.emplace_back (info.id, i);
		readOnly.push_back ((info.flags & ParameterInfo::kIsReadOnly) != 0);
		// The first program-change and the first bypass parameter win; later ones are ignored.
		if ((info.flags & ParameterInfo::kIsProgramChange) && programParameter < 0)
			programParameter = i;
		if ((info.flags & ParameterInfo::kIsBypass) && bypassParameter < 0)
			bypassParameter = i;
	}
	// indexById is ordered by parameter ID for lookups by ID.
	std::sort (indexById.begin (), indexById.end ());
	const size_t n = parameterIds.size ();
	// At least one slot is allocated, even for a plug-in with no parameters.
	slots.reset (new ParameterSlot[n > 0 ? n : 1]);
	for (size_t i = 0; i < n; ++i)
	{
		slots[i].readOnly = readOnly[i];
		slots[i].value.store (controller->getParamNormalized (parameterIds[i]), std::memory_order_relaxed);
	}
	parameterCount = static_cast<VstInt32> (n);
	effectRecord.numParams = parameterCount;
	return true;
}

void Vst2Wrapper::setUpPrograms ()
{
	int32 programs = 0;
	ParameterInfo info {};
	if (programParameter >= 0 && parameterInfo (programParameter, info))
	{
		// A parameter with stepCount 7 gives 8 programs.
		programs = info.stepCount + 1;
		programSteps = std::max<int32> (info.stepCount, 0);
		// The program list of the parameter's unit names the programs.
		if (unitInfo)
		{
			for (int32 u = 0; u < unitInfo->getUnitCount (); ++u)
			{
				UnitInfo unit {};
				// The last unit matching the parameter's unit wins.
				if (unitInfo->getUnitInfo (u, unit) == kResultOk && unit.id == info.unitId)
					programListId = unit.programListId;
			}
			for (int32 l = 0; programListId != kNoProgramListId && l < unitInfo->getProgramListCount (); ++l)
			{
				ProgramListInfo list {};
				if (unitInfo->getProgramListInfo (l, list) == kResultOk && list.id == programListId)
					programs = std::min (programs, list.programCount);
			}
		}
	}
	// No program parameter leaves 0 programs; a negative result is clamped to 0.
	programCount = std::max<int32> (0, programs);
	effectRecord.numPrograms = programCount;
	currentProgram = 0;
}

void Vst2Wrapper::setUpMidiMapping ()
{
	auto* mapping = queryFrom<IMidiMapping> (controller);
	if (mapping == nullptr)
		return;
	for (int16 channel = 0; channel < 16; ++channel)
	{
		// Covers the 128 controller numbers plus 128 and 129, which the MIDI controllers header
		// assigns to aftertouch and pitch bend.
		for (int32 number = 0; number < 130; ++number)
		{
			ParamID id = 0;
			// Only event bus 0 is asked for assignments.
			if (mapping->getMidiControllerAssignment (0, channel, static_cast<CtrlNumber> (number), id) != kResultTrue)
				continue;
			const int32 index = indexOfParameter (id);
			// An index that does not fit an int16 is left unmapped at -1.
			if (index >= 0 && index <= INT16_MAX)
				midiMap[channel][number] = static_cast<int16> (index);
		}
	}
	mapping->release ();
}

void Vst2Wrapper::setUpEditor ()
{
	// The plug-in has an editor for us when it makes a view that embeds in an X11 window.
	IPlugView* probe = controller->createView (ViewType::kEditor);
	if (probe == nullptr)
		return;
	// The probe view is released at once; the editor wrapper creates its own view when the host
	// asks for it.
	const bool usable = probe->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) == kResultTrue;
	probe->release ();
	if (usable)
		setEditor (new Vst2EditorWrapper (this));
}

} // namespace Vst
} // namespace Steinberg
