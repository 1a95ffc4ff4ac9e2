// Vst2Wrapper: creation and teardown, identity, parameters, programs, chunks, and the host
// interfaces the plug-in sees (IHostApplication, IComponentHandler). The audio path is in
// vst2wrapperaudio.cpp, the editor in vst2editorwrapper.cpp.
#include "vst2processdata.h"

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace Steinberg {
namespace Vst {

namespace {

//--- text conversions -----------------------------------------------------------------------------

// UTF-16 to UTF-8, at most maxBytes bytes (whole characters only) plus the terminating zero.
void toUtf8 (const char16* source, char* dest, size_t maxBytes)
{
	size_t out = 0;
	for (size_t i = 0; source != nullptr && i < 128 && source[i] != 0; ++i)
	{
		uint32 cp = static_cast<uint16> (source[i]);
		if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < 128 && source[i + 1] >= 0xDC00 && source[i + 1] <= 0xDFFF)
		{
			cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint16> (source[i + 1]) - 0xDC00u);
			++i;
		}
		else if (cp >= 0xD800 && cp <= 0xDFFF)
			cp = 0xFFFD;
		unsigned char bytes[4];
		size_t n = 0;
		if (cp < 0x80)
			bytes[n++] = static_cast<unsigned char> (cp);
		else if (cp < 0x800)
		{
			bytes[n++] = static_cast<unsigned char> (0xC0 | (cp >> 6));
			bytes[n++] = static_cast<unsigned char> (0x80 | (cp & 0x3F));
		}
		else if (cp < 0x10000)
		{
			bytes[n++] = static_cast<unsigned char> (0xE0 | (cp >> 12));
			bytes[n++] = static_cast<unsigned char> (0x80 | ((cp >> 6) & 0x3F));
			bytes[n++] = static_cast<unsigned char> (0x80 | (cp & 0x3F));
		}
		else
		{
			bytes[n++] = static_cast<unsigned char> (0xF0 | (cp >> 18));
			bytes[n++] = static_cast<unsigned char> (0x80 | ((cp >> 12) & 0x3F));
			bytes[n++] = static_cast<unsigned char> (0x80 | ((cp >> 6) & 0x3F));
			bytes[n++] = static_cast<unsigned char> (0x80 | (cp & 0x3F));
		}
		if (out + n > maxBytes)
			break;
		std::memcpy (dest + out, bytes, n);
		out += n;
	}
	dest[out] = 0;
}

// UTF-8 to UTF-16 into a String128; malformed bytes become U+FFFD.
void toUtf16 (const char* source, String128 dest)
{
	const auto* text = reinterpret_cast<const unsigned char*> (source);
	size_t out = 0;
	const size_t capacity = 127;
	while (text != nullptr && *text != 0 && out < capacity)
	{
		uint32 cp = *text;
		size_t length = 1;
		if (cp >= 0xF0 && cp <= 0xF4)
			length = 4, cp &= 0x07;
		else if (cp >= 0xE0)
			length = cp <= 0xEF ? 3 : 0, cp &= 0x0F;
		else if (cp >= 0xC2)
			length = 2, cp &= 0x1F;
		else if (cp >= 0x80)
			length = 0;
		size_t used = 1;
		if (length == 0)
			cp = 0xFFFD;
		else
		{
			for (; used < length; ++used)
			{
				if ((text[used] & 0xC0) != 0x80)
					break;
				cp = (cp << 6) | (text[used] & 0x3Fu);
			}
			if (used < length || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
				cp = 0xFFFD;
		}
		text += used;
		if (cp >= 0x10000)
		{
			if (out + 2 > capacity)
				break;
			cp -= 0x10000;
			dest[out++] = static_cast<char16> (0xD800 + (cp >> 10));
			dest[out++] = static_cast<char16> (0xDC00 + (cp & 0x3FF));
		}
		else
			dest[out++] = static_cast<char16> (cp);
	}
	dest[out] = 0;
}

void asciiToUtf16 (const char* source, String128 dest)
{
	size_t i = 0;
	for (; source[i] != 0 && i < 127; ++i)
		dest[i] = static_cast<char16> (static_cast<unsigned char> (source[i]));
	dest[i] = 0;
}

// "1.2.3.4" as the VST 2 version 1234: the major number in thousands, then one digit each for
// minor, sub-minor and build (larger numbers saturate at 9). Missing parts count as 0.
VstInt32 versionOf (const char8* text)
{
	int64 parts[4] = {0, 0, 0, 0};
	int part = 0;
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
	const int64 version = parts[0] * 1000 + std::min<int64> (parts[1], 9) * 100 +
	                      std::min<int64> (parts[2], 9) * 10 + std::min<int64> (parts[3], 9);
	return static_cast<VstInt32> (std::min<int64> (version, INT32_MAX));
}

void putWord (uint8* p, uint32 v)
{
	for (int i = 0; i < 4; ++i)
		p[i] = static_cast<uint8> (v >> (8 * i));
}

uint32 getWord (const uint8* p)
{
	return static_cast<uint32> (p[0]) | (static_cast<uint32> (p[1]) << 8) | (static_cast<uint32> (p[2]) << 16) |
	       (static_cast<uint32> (p[3]) << 24);
}

void putDouble (uint8* p, double v)
{
	uint64 bits;
	std::memcpy (&bits, &v, sizeof (bits));
	for (int i = 0; i < 8; ++i)
		p[i] = static_cast<uint8> (bits >> (8 * i));
}

double getDouble (const uint8* p)
{
	uint64 bits = 0;
	for (int i = 0; i < 8; ++i)
		bits |= static_cast<uint64> (p[i]) << (8 * i);
	double v;
	std::memcpy (&v, &bits, sizeof (v));
	return v;
}

bool sameObject (FUnknown* a, FUnknown* b)
{
	if (a == nullptr || b == nullptr)
		return false;
	FUnknown* ua = nullptr;
	FUnknown* ub = nullptr;
	a->queryInterface (FUnknown::iid, reinterpret_cast<void**> (&ua));
	b->queryInterface (FUnknown::iid, reinterpret_cast<void**> (&ub));
	const bool same = ua != nullptr && ua == ub;
	if (ua)
		ua->release ();
	if (ub)
		ub->release ();
	return same;
}

template <class I>
I* queryFrom (FUnknown* object)
{
	void* obj = nullptr;
	if (object == nullptr || object->queryInterface (I::iid, &obj) != kResultOk || obj == nullptr)
		return nullptr;
	return static_cast<I*> (obj);
}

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
	// that fails half-way (its teardown takes the lock again on this thread).
	std::lock_guard<std::recursive_mutex> lock (Vst2Wrapper::moduleMutex ());
	if (!InitModule ())
		return nullptr;
	AudioEffect* effect = createEffectInstance (hostCallback);
	if (effect == nullptr)
	{
		DeinitModule ();
		return nullptr;
	}
	return effect->getAeffect ();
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
		ok = vst3ComponentID != nullptr && wrapper->setUp (vst3ComponentID, vst2ID);
	}
	catch (...)
	{
		ok = false;
	}
	if (!ok)
	{
		delete wrapper; // releases what was made, and the factory
		return nullptr;
	}
	wrapper->ownsModule = true;
	return wrapper;
}

Vst2Wrapper::Vst2Wrapper (HostCallback hostCallback, IPluginFactory* factory)
: AudioEffectX (hostCallback, 0, 0), factory (factory)
{
	std::memset (midiMap, 0xFF, sizeof (midiMap)); // every entry -1
}

Vst2Wrapper::~Vst2Wrapper ()
{
	// The editor's view goes first, while the plug-in is still whole.
	AEffEditor* e = editor;
	setEditor (nullptr);
	delete e;

	if (active.load ())
		suspend ();
	if (controller)
		controller->setComponentHandler (nullptr);
	if (initialized && component)
		component->terminate ();
	releaseInto (unitInfo);
	releaseInto (controller);
	releaseInto (processor);
	releaseInto (component);

	std::lock_guard<std::recursive_mutex> lock (moduleMutex ());
	releaseInto (factory);
	if (ownsModule)
		DeinitModule ();
}

bool Vst2Wrapper::setUp (const TUID vst3ComponentID, VstInt32 vst2ID)
{
	if (!setUpIdentity (vst3ComponentID, vst2ID))
		return false;
	if (component->initialize (static_cast<IHostApplication*> (this)) != kResultOk)
		return false;
	initialized = true;
	controller->setComponentHandler (this);
	if (!setUpBuses ())
		return false;
	setUpParameters ();
	setUpPrograms ();
	setUpMidiMapping ();
	setInitialDelay (static_cast<VstInt32> (std::min<uint32> (processor->getLatencySamples (), INT32_MAX)));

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
	unitInfo = queryFrom<IUnitInfo> (component);

	PFactoryInfo factoryInfo;
	if (factory->getFactoryInfo (&factoryInfo) == kResultOk)
	{
		factoryInfo.vendor[PFactoryInfo::kNameSize - 1] = 0;
		vendorName = factoryInfo.vendor;
	}
	bool found = false;
	bool instrument = false;
	if (auto* factory2 = queryFrom<IPluginFactory2> (factory))
	{
		const int32 count = factory2->countClasses ();
		for (int32 i = 0; i < count && !found; ++i)
		{
			PClassInfo2 info;
			if (factory2->getClassInfo2 (i, &info) != kResultOk || std::memcmp (info.cid, vst3ComponentID, sizeof (TUID)) != 0)
				continue;
			found = true;
			info.name[PClassInfo::kNameSize - 1] = 0;
			info.vendor[PClassInfo2::kVendorSize - 1] = 0;
			info.version[PClassInfo2::kVersionSize - 1] = 0;
			info.subCategories[PClassInfo2::kSubCategoriesSize - 1] = 0;
			effectName = info.name;
			if (info.vendor[0] != 0)
				vendorName = info.vendor;
			vendorVersion = versionOf (info.version);
			instrument = std::strstr (info.subCategories, "Instrument") != nullptr;
		}
		factory2->release ();
	}
	for (int32 i = 0; !found && i < factory->countClasses (); ++i)
	{
		PClassInfo info;
		if (factory->getClassInfo (i, &info) == kResultOk && std::memcmp (info.cid, vst3ComponentID, sizeof (TUID)) == 0)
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
	if (numIn < 0 || numOut < 1 || numIn > 64 || numOut > 64)
		return false;

	// The main buses in stereo, any others as they are (and inactive: VST 2 feeds none of them).
	std::vector<SpeakerArrangement> ins (static_cast<size_t> (numIn), SpeakerArr::kStereo);
	std::vector<SpeakerArrangement> outs (static_cast<size_t> (numOut), SpeakerArr::kStereo);
	for (int32 i = 1; i < numIn; ++i)
		processor->getBusArrangement (kInput, i, ins[static_cast<size_t> (i)]);
	for (int32 i = 1; i < numOut; ++i)
		processor->getBusArrangement (kOutput, i, outs[static_cast<size_t> (i)]);
	if (processor->setBusArrangements (ins.data (), numIn, outs.data (), numOut) != kResultOk)
		return false;

	SpeakerArrangement inArr = 0;
	SpeakerArrangement outArr = SpeakerArr::kStereo;
	if (numIn > 0)
		processor->getBusArrangement (kInput, 0, inArr);
	processor->getBusArrangement (kOutput, 0, outArr);
	numMainInputs = SpeakerArr::getChannelCount (inArr);
	numMainOutputs = SpeakerArr::getChannelCount (outArr);
	if (numMainInputs > 2 || numMainOutputs < 1 || numMainOutputs > 2)
		return false;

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
		midiInputChannels = std::max<int32> (0, std::min<int32> (info.channelCount, 16));
	}

	numInputBuses = numIn;
	numOutputBuses = numOut;
	inputBuses_rt.reset (new AudioBusBuffers[static_cast<size_t> (std::max<int32> (numIn, 1))]);
	outputBuses_rt.reset (new AudioBusBuffers[static_cast<size_t> (numOut)]);

	setNumInputs (numMainInputs);
	setNumOutputs (numMainOutputs);
	return true;
}

void Vst2Wrapper::setUpParameters ()
{
	const int32 count = std::max<int32> (0, controller->getParameterCount ());
	std::vector<bool> readOnly;
	for (int32 i = 0; i < count; ++i)
	{
		ParameterInfo info {};
		if (controller->getParameterInfo (i, info) != kResultOk)
			break; // the indexes after a gap cannot be reached either
		parameterIds.push_back (info.id);
		indexById.emplace_back (info.id, i);
		readOnly.push_back ((info.flags & ParameterInfo::kIsReadOnly) != 0);
		if ((info.flags & ParameterInfo::kIsProgramChange) && programParameter < 0)
			programParameter = i;
		if ((info.flags & ParameterInfo::kIsBypass) && bypassParameter < 0)
			bypassParameter = i;
	}
	std::sort (indexById.begin (), indexById.end ());
	const size_t n = parameterIds.size ();
	slots.reset (new ParameterSlot[n > 0 ? n : 1]);
	for (size_t i = 0; i < n; ++i)
		slots[i].readOnly = readOnly[i];
	parameterCount = static_cast<VstInt32> (n);
	effectRecord.numParams = parameterCount;
}

void Vst2Wrapper::setUpPrograms ()
{
	int32 programs = 0;
	ParameterInfo info {};
	if (programParameter >= 0 && parameterInfo (programParameter, info))
	{
		programs = info.stepCount + 1;
		programSteps = std::max<int32> (info.stepCount, 0);
		// The program list of the parameter's unit names the programs.
		if (unitInfo)
		{
			for (int32 u = 0; u < unitInfo->getUnitCount (); ++u)
			{
				UnitInfo unit {};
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
		for (int32 number = 0; number < 130; ++number)
		{
			ParamID id = 0;
			if (mapping->getMidiControllerAssignment (0, channel, static_cast<CtrlNumber> (number), id) != kResultTrue)
				continue;
			const int32 index = indexOfParameter (id);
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
	const bool usable = probe->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) == kResultTrue;
	probe->release ();
	if (usable)
		setEditor (new Vst2EditorWrapper (this));
}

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
		uint64 program = programParameter >= 0 ? slots[programParameter].controllerDue.load (std::memory_order_acquire) : 0;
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

void Vst2Wrapper::getParameterLabel (VstInt32 index, char* label)
{
	ParameterInfo info;
	if (parameterInfo (index, info))
		toUtf8 (info.units, label, kVstParamTextLen);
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
		toUtf8 (display, text, kVstParamTextLen);
}

void Vst2Wrapper::getParameterName (VstInt32 index, char* text)
{
	ParameterInfo info;
	if (parameterInfo (index, info))
		toUtf8 (info.title, text, kVstParamNameLen);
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
	toUtf8 (info.title, p->label, sizeof (p->label) - 1);
	toUtf8 (info.shortTitle[0] != 0 ? info.shortTitle : info.title, p->shortLabel, sizeof (p->shortLabel) - 1);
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
	toUtf16 (text, wide);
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

//------------------------------------------------------------------------------------------------
// Programs: the entries of the program-change parameter, named by its unit's program list
//------------------------------------------------------------------------------------------------
VstInt32 Vst2Wrapper::getProgram ()
{
	if (programParameter < 0 || programCount <= 0)
		return currentProgram;
	// A discrete value as VST 3 counts it: min (steps, normalised * (steps + 1)).
	const ParamValue v = parameterValue (programParameter);
	if (!(v >= 0.0))
		return 0;
	const double entry = std::floor (std::min (1.0, v) * (programSteps + 1));
	return static_cast<VstInt32> (std::min<double> (std::min (entry, double (programSteps)), programCount - 1));
}

ParamValue Vst2Wrapper::programToNormalized (VstInt32 program) const
{
	return programSteps > 0 ? std::min (1.0, static_cast<double> (program) / programSteps) : 0.0;
}

void Vst2Wrapper::setProgram (VstInt32 program)
{
	if (!isProgramIndex (program) || programParameter < 0)
		return;
	currentProgram = program;
	const ParamValue normalized = programToNormalized (program);
	controller->setParamNormalized (parameterIds[static_cast<size_t> (programParameter)], normalized);
	queueForProcessor (programParameter, normalized);
}

void Vst2Wrapper::setProgramName (char*)
{
	// The programs are the plug-in's factory presets: their names are fixed.
}

void Vst2Wrapper::getProgramName (char* name)
{
	if (!getProgramNameIndexed (-1, getProgram (), name))
		name[0] = 0;
}

bool Vst2Wrapper::getProgramNameIndexed (VstInt32, VstInt32 index, char* text)
{
	if (!isProgramIndex (index))
		return false;
	String128 name {};
	bool found = unitInfo && programListId != kNoProgramListId &&
	             unitInfo->getProgramName (programListId, index, name) == kResultOk;
	if (!found && programParameter >= 0)
	{
		const ParamID id = parameterIds[static_cast<size_t> (programParameter)];
		found = controller->getParamStringByValue (id, programToNormalized (index), name) == kResultOk;
	}
	if (!found)
		return false;
	toUtf8 (name, text, kVstProgramNameLen);
	return true;
}

//------------------------------------------------------------------------------------------------
// Chunks
//------------------------------------------------------------------------------------------------
bool Vst2Wrapper::readChunkHeader (const uint8* bytes, uint32 size, uint32& stateSize, uint32& changeCount) const
{
	if (size < kChunkHeaderSize)
		return false;
	if (getWord (bytes) != kChunkMagic || getWord (bytes + 4) != kChunkVersion ||
	    getWord (bytes + 8) != kChunkHeaderSize || getWord (bytes + 20) != kChunkChangeSize)
		return false;
	stateSize = getWord (bytes + 12);
	changeCount = getWord (bytes + 16);
	if (stateSize > kMaxChunkStateSize || changeCount > parameterIds.size ())
		return false;
	const uint64 expected = uint64 (kChunkHeaderSize) + stateSize + uint64 (changeCount) * kChunkChangeSize;
	return expected == size;
}

VstInt32 Vst2Wrapper::getChunk (void** data, bool)
{
	IPtr<MemoryStream> stream = owned (new MemoryStream);
	if (component->getState (stream) != kResultOk)
		return 0;
	const TSize stateSize = stream->getSize ();
	if (stateSize < 0 || stateSize > static_cast<TSize> (kMaxChunkStateSize))
		return 0;

	// Changes the plug-in has not processed yet are part of the chunk: the host saves what it
	// last set, whether or not audio ran since. A chosen program is not carried as a change: its
	// values are in the state already (and in the other waiting changes), and loading it again
	// would put them over whatever was set after it.
	std::vector<std::pair<ParamID, double>> changes;
	for (size_t i = 0; i < parameterIds.size (); ++i)
	{
		if (static_cast<int32> (i) == programParameter)
			continue;
		if (slots[i].processorDue.load (std::memory_order_acquire))
			changes.emplace_back (parameterIds[i], slots[i].forProcessor.load (std::memory_order_relaxed));
	}

	const size_t total = kChunkHeaderSize + static_cast<size_t> (stateSize) + changes.size () * kChunkChangeSize;
	chunk.assign (total, 0);
	uint8* p = chunk.data ();
	putWord (p, kChunkMagic);
	putWord (p + 4, kChunkVersion);
	putWord (p + 8, kChunkHeaderSize);
	putWord (p + 12, static_cast<uint32> (stateSize));
	putWord (p + 16, static_cast<uint32> (changes.size ()));
	putWord (p + 20, kChunkChangeSize);
	if (stateSize > 0)
		std::memcpy (p + kChunkHeaderSize, stream->getData (), static_cast<size_t> (stateSize));
	p += kChunkHeaderSize + stateSize;
	for (const auto& change : changes)
	{
		putWord (p, change.first);
		putDouble (p + 4, change.second);
		p += kChunkChangeSize;
	}
	*data = chunk.data ();
	return static_cast<VstInt32> (total);
}

VstInt32 Vst2Wrapper::setChunk (void* data, VstInt32 byteSize, bool)
{
	if (data == nullptr || byteSize <= 0)
		return 0;
	const auto* bytes = static_cast<const uint8*> (data);
	const uint32 size = static_cast<uint32> (byteSize);
	uint32 stateSize = 0;
	uint32 changeCount = 0;
	if (!readChunkHeader (bytes, size, stateSize, changeCount))
		return 0;

	// Everything is checked before anything is applied.
	std::vector<ParamPoint> changes;
	const uint8* p = bytes + kChunkHeaderSize + stateSize;
	for (uint32 c = 0; c < changeCount; ++c, p += kChunkChangeSize)
	{
		const int32 index = indexOfParameter (getWord (p));
		const double value = getDouble (p + 4);
		if (index < 0 || !(value >= 0.0 && value <= 1.0))
			return 0;
		changes.push_back ({index, 0, value});
	}

	// The changes the chunk carries are restored at once, like the rest of the state: the state
	// with them applied is what the plug-in restores. Only when that cannot be made does the
	// plug-in restore the state alone and take the changes with its next block.
	std::vector<uint8> state (bytes + kChunkHeaderSize, bytes + kChunkHeaderSize + stateSize);
	if (!changes.empty ())
	{
		std::vector<uint8> merged = stateWithChanges (state.data (), stateSize, changes.data (),
		                                              static_cast<int32> (changes.size ()));
		if (!merged.empty ())
			state.swap (merged);
	}

	// Values set before this chunk are superseded by it. They are taken back first, so that no
	// block applies one of them after the restored state and the controller takes none of them
	// later; a refused state gets them back.
	struct Taken
	{
		int32 index;
		bool forProcessor;
		uint64 forController;
	};
	std::vector<Taken> taken;
	for (int32 i = 0; i < parameterCount; ++i)
	{
		const Taken t {i, slots[i].processorDue.exchange (false, std::memory_order_acq_rel),
		               slots[i].controllerDue.exchange (0, std::memory_order_acq_rel)};
		if (t.forProcessor || t.forController != 0)
			taken.push_back (t);
	}
	IPtr<MemoryStream> stream = owned (new MemoryStream (state.data (), static_cast<TSize> (state.size ())));
	if (component->setState (stream) != kResultOk)
	{
		for (const Taken& t : taken)
		{
			if (t.forProcessor)
				slots[t.index].processorDue.store (true, std::memory_order_release);
			if (t.forController != 0)
				slots[t.index].controllerDue.store (t.forController, std::memory_order_release);
		}
		return 0;
	}
	IPtr<MemoryStream> controllerStream = owned (new MemoryStream (state.data (), static_cast<TSize> (state.size ())));
	controller->setComponentState (controllerStream);
	valuesChangedByPlugIn_ui = true;

	// The changes go to the controller, and to the processor for what a state stream may not
	// hold; where the state holds them, they are the values it restored already.
	for (const ParamPoint& change : changes)
	{
		controller->setParamNormalized (parameterIds[static_cast<size_t> (change.index)], change.value);
		queueForProcessor (change.index, change.value);
	}
	updateDisplay ();
	return 1;
}

std::vector<uint8> Vst2Wrapper::stateWithChanges (const uint8* state, uint32 stateSize, const ParamPoint* changes,
                                                  int32 count)
{
	// A second instance of the plug-in restores the state, takes the changes in one block
	// without audio (a VST 3 parameter flush), lets them settle as it stops and gives its state.
	std::lock_guard<std::recursive_mutex> lock (moduleMutex ());
	std::vector<uint8> result;
	void* obj = nullptr;
	if (factory->createInstance (classId, IComponent::iid, &obj) != kResultOk || obj == nullptr)
		return result;
	IPtr<IComponent> instance = owned (static_cast<IComponent*> (obj));
	IPtr<IAudioProcessor> audio = owned (queryFrom<IAudioProcessor> (instance));
	if (!audio || instance->initialize (static_cast<IHostApplication*> (this)) != kResultOk)
		return result;

	ParamChanges changeList (static_cast<size_t> (count));
	for (int32 c = 0; c < count; ++c)
		changeList.add (parameterIds[static_cast<size_t> (changes[c].index)], &changes[c], 1, 0);
	std::vector<AudioBusBuffers> inputs (static_cast<size_t> (std::max<int32> (numInputBuses, 1)));
	std::vector<AudioBusBuffers> outputs (static_cast<size_t> (std::max<int32> (numOutputBuses, 1)));
	ProcessData flush;
	flush.processMode = kRealtime;
	flush.symbolicSampleSize = kSample32;
	flush.numSamples = 0;
	flush.numInputs = numInputBuses;
	flush.numOutputs = numOutputBuses;
	flush.inputs = inputs.data (); // buses without channels
	flush.outputs = outputs.data ();
	flush.inputParameterChanges = &changeList;

	IPtr<MemoryStream> in = owned (new MemoryStream (const_cast<uint8*> (state), static_cast<TSize> (stateSize)));
	ProcessSetup setup = processSetupFromHost ();
	bool ok = instance->setState (in) == kResultOk && audio->setupProcessing (setup) == kResultOk &&
	          instance->setActive (true) == kResultOk;
	if (ok)
	{
		audio->setProcessing (true);
		ok = audio->process (flush) == kResultOk;
		audio->setProcessing (false);
		instance->setActive (false);
	}
	IPtr<MemoryStream> out = owned (new MemoryStream);
	if (ok && instance->getState (out) == kResultOk && out->getSize () > 0)
		result.assign (out->getData (), out->getData () + out->getSize ());
	instance->terminate ();
	return result;
}

//------------------------------------------------------------------------------------------------
// Identity and fixed answers
//------------------------------------------------------------------------------------------------
bool Vst2Wrapper::getEffectName (char* name)
{
	vst_strncpy (name, effectName.c_str (), kVstEffectNameLen);
	return true;
}

bool Vst2Wrapper::getVendorString (char* text)
{
	vst_strncpy (text, vendorName.c_str (), kVstVendorTextLen);
	return true;
}

bool Vst2Wrapper::getProductString (char* text)
{
	vst_strncpy (text, productName.c_str (), kVstProductTextLen);
	return true;
}

VstInt32 Vst2Wrapper::getVendorVersion ()
{
	return vendorVersion;
}

VstInt32 Vst2Wrapper::canDo (char* text)
{
	if (text == nullptr)
		return 0;
	if (std::strcmp (text, PlugCanDos::canDoReceiveVstEvents) == 0 ||
	    std::strcmp (text, PlugCanDos::canDoReceiveVstMidiEvent) == 0)
		return hasEventInput ? 1 : -1;
	if (std::strcmp (text, PlugCanDos::canDoReceiveVstTimeInfo) == 0)
		return 1;
	if (std::strcmp (text, PlugCanDos::canDoBypass) == 0)
		return bypassParameter >= 0 ? 1 : -1;
	return 0;
}

VstInt32 Vst2Wrapper::getGetTailSize ()
{
	// 0 lets the host use its default; a VST 2 tail of 1 would claim there is none.
	const uint32 tail = processor->getTailSamples ();
	if (tail == kInfiniteTail)
		return INT32_MAX;
	return static_cast<VstInt32> (std::min<uint32> (tail, INT32_MAX));
}

bool Vst2Wrapper::setProcessPrecision (VstInt32 precision)
{
	return precision == 0; // 32-bit floats only
}

VstInt32 Vst2Wrapper::getNumMidiInputChannels ()
{
	return midiInputChannels;
}

namespace {

bool pinProperties (VstInt32 index, VstInt32 channels, const char* prefix, VstPinProperties* p)
{
	if (p == nullptr || index < 0 || index >= channels)
		return false;
	std::memset (p, 0, sizeof (*p));
	const char* side = channels == 2 ? (index == 0 ? " L" : " R") : "";
	std::string label = std::string (prefix) + side;
	vst_strncpy (p->label, label.c_str (), sizeof (p->label) - 1);
	vst_strncpy (p->shortLabel, label.c_str (), sizeof (p->shortLabel) - 1);
	p->flags = kVstPinIsActive | kVstPinUseSpeaker;
	if (channels == 2 && index == 0)
		p->flags |= kVstPinIsStereo;
	p->arrangementType = channels == 2 ? speakerArrStereo : speakerArrMono;
	return true;
}

void makeArrangement (std::vector<char>& block, VstInt32 channels)
{
	block.assign (vstSpeakerArrangementSize (channels), 0);
	auto* arrangement = reinterpret_cast<VstSpeakerArrangement*> (block.data ());
	arrangement->type = channels == 2 ? speakerArrStereo : speakerArrMono;
	arrangement->numChannels = channels;
	static const char* const names[2] = {"L", "R"};
	for (VstInt32 c = 0; c < channels; ++c)
	{
		auto* speaker = reinterpret_cast<VstSpeakerProperties*> (block.data () + offsetof (VstSpeakerArrangement, speakers) +
		                                                       sizeof (VstSpeakerProperties) * static_cast<size_t> (c));
		vst_strncpy (speaker->name, channels == 2 ? names[c] : "M", sizeof (speaker->name) - 1);
		speaker->type = channels == 2 ? c + 1 : 0; // left 1, right 2; mono 0
	}
}

} // namespace

bool Vst2Wrapper::getInputProperties (VstInt32 index, VstPinProperties* properties)
{
	return pinProperties (index, numMainInputs, "In", properties);
}

bool Vst2Wrapper::getOutputProperties (VstInt32 index, VstPinProperties* properties)
{
	return pinProperties (index, numMainOutputs, "Out", properties);
}

bool Vst2Wrapper::setSpeakerArrangement (VstSpeakerArrangement* input, VstSpeakerArrangement* output)
{
	// The buses are fixed once the instance exists: only what they already are is accepted.
	if (input == nullptr || output == nullptr)
		return false;
	return input->numChannels == numMainInputs && output->numChannels == numMainOutputs;
}

bool Vst2Wrapper::getSpeakerArrangement (VstSpeakerArrangement** input, VstSpeakerArrangement** output)
{
	if (input == nullptr || output == nullptr)
		return false;
	if (inputArrangement.empty ())
		makeArrangement (inputArrangement, numMainInputs);
	if (outputArrangement.empty ())
		makeArrangement (outputArrangement, numMainOutputs);
	*input = reinterpret_cast<VstSpeakerArrangement*> (inputArrangement.data ());
	*output = reinterpret_cast<VstSpeakerArrangement*> (outputArrangement.data ());
	return true;
}

//------------------------------------------------------------------------------------------------
// IHostApplication
//------------------------------------------------------------------------------------------------
tresult PLUGIN_API Vst2Wrapper::getName (String128 name)
{
	if (name == nullptr)
		return kInvalidArgument;
	char product[kTextBufferSize] = {};
	if (getHostProductString (product) && product[0] != 0)
	{
		product[kVstProductTextLen] = 0;
		toUtf16 (product, name);
	}
	else
		asciiToUtf16 ("VST 2.4 host", name);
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
	// The controller has the value already: it goes to the processor and to the host. A value
	// the host set before this edit no longer waits for the controller.
	slots[index].controllerDue.store (0, std::memory_order_release);
	queueForProcessor (index, v);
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
	{
		// A change still waiting for the processor must not undo what the plug-in just did (a
		// chosen preset): it carries the controller's value from now on. A value the host set
		// that the controller has not taken yet is newer: it goes to both when it is delivered.
		valuesChangedByPlugIn_ui = true;
		for (int32 i = 0; i < parameterCount; ++i)
		{
			if (slots[i].controllerDue.load (std::memory_order_acquire) == 0 &&
			    slots[i].processorDue.load (std::memory_order_acquire))
				queueForProcessor (i, controller->getParamNormalized (parameterIds[static_cast<size_t> (i)]));
		}
	}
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
