// Vst2Wrapper: programs (the entries of the plug-in's program-change parameter) and chunks (the
// plug-in's state stream in the wrapper's own format, with the changes still waiting for the
// processor).
#include "vst2processdata.h"

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/common/utfconversion.h"
#include "pluginterfaces/base/smartpointer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Steinberg {
namespace Vst {

namespace {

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

// A call into the plug-in that changes its values; an exception is a refusal.
template <class Call>
bool accepted (Call call)
{
	try
	{
		return call () == kResultOk;
	}
	catch (...)
	{
		return false;
	}
}

} // namespace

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

void Vst2Wrapper::beginPlugInChange_ui ()
{
	plugInChanging_ui = true;
	plugInChanged_ui = false;
}

bool Vst2Wrapper::endPlugInChange_ui ()
{
	plugInChanging_ui = false;
	const bool changed = plugInChanged_ui;
	plugInChanged_ui = false;
	return changed;
}

void Vst2Wrapper::restoreState_ui (IBStream* state)
{
	// Best effort: what was put back is overruled where the wrapper knows newer values.
	state->seek (0, IBStream::kIBSeekSet, nullptr);
	component->setState (state);
	state->seek (0, IBStream::kIBSeekSet, nullptr);
	controller->setComponentState (state);
	for (int32 i = 0; i < parameterCount; ++i)
	{
		ParameterSlot& slot = slots[i];
		if (slot.processor.load (std::memory_order_acquire) == kIdle)
			continue;
		if (i != programParameter)
			controller->setParamNormalized (parameterIds[static_cast<size_t> (i)],
			                                slot.value.load (std::memory_order_acquire));
		slot.processor.store (kDue, std::memory_order_release);
	}
}

void Vst2Wrapper::setProgram (VstInt32 program)
{
	if (!isProgramIndex (program) || programParameter < 0)
		return;
	// The state as it is, to put back should the plug-in refuse the program half-way.
	IPtr<MemoryStream> before = owned (new MemoryStream);
	if (component->getState (before) != kResultOk)
		return;
	const ParamValue normalized = programToNormalized (program);
	const ParamID id = parameterIds[static_cast<size_t> (programParameter)];
	beginPlugInChange_ui ();
	const bool ok = accepted ([&] { return controller->setParamNormalized (id, normalized); });
	const bool changed = endPlugInChange_ui ();
	if (!ok)
	{
		restoreState_ui (before);
		return;
	}
	if (changed)
		takePlugInChange_ui ();
	currentProgram = program;
	setValueForProcessor (programParameter, normalized);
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
	utf16ToUtf8 (name, text, kVstProgramNameLen + 1, str16BufferSize (String128));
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
	// Values the plug-in's published state does not hold yet are part of the chunk: the host
	// saves what it last set, whether or not a block has processed it. They are read before the
	// state: a value a block publishes in between is then in both, never in neither. A chosen
	// program is not carried as a change: its values are in the state already (and in the other
	// changes), and loading it again would put them over whatever was set after it.
	std::vector<std::pair<ParamID, double>> changes;
	changes.reserve (parameterIds.size ());
	for (size_t i = 0; i < parameterIds.size (); ++i)
	{
		if (static_cast<int32> (i) == programParameter)
			continue;
		const uint8 mark = slots[i].processor.load (std::memory_order_acquire);
		if (mark == kDue || mark == kInBlock)
			changes.emplace_back (parameterIds[i], slots[i].value.load (std::memory_order_acquire));
	}

	IPtr<MemoryStream> stream = owned (new MemoryStream);
	if (component->getState (stream) != kResultOk)
		return 0;
	const TSize stateSize = stream->getSize ();
	if (stateSize < 0 || stateSize > static_cast<TSize> (kMaxChunkStateSize))
		return 0;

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

	// Everything is checked, and everything that can fail is made, before anything is applied.
	std::vector<ParamPoint> changes;
	changes.reserve (changeCount);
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
		std::vector<uint8> merged =
		    stateWithChanges (state.data (), stateSize, changes.data (), static_cast<int32> (changes.size ()));
		if (!merged.empty ())
			state.swap (merged);
	}
	IPtr<MemoryStream> stream = owned (new MemoryStream (state.data (), static_cast<TSize> (state.size ())));
	IPtr<MemoryStream> controllerStream = owned (new MemoryStream (state.data (), static_cast<TSize> (state.size ())));
	// The state as it is, to put back should the controller refuse the new one.
	IPtr<MemoryStream> before = owned (new MemoryStream);
	if (component->getState (before) != kResultOk)
		return 0;

	// Values set before this chunk are superseded by it: the plug-in's values, and the chunk's
	// changes over them, become the host's.
	beginPlugInChange_ui ();
	if (!accepted ([&] { return component->setState (stream); }))
	{
		endPlugInChange_ui ();
		return 0;
	}
	if (!accepted ([&] { return controller->setComponentState (controllerStream); }))
	{
		restoreState_ui (before);
		endPlugInChange_ui ();
		return 0;
	}
	endPlugInChange_ui ();
	takePlugInChange_ui ();

	// The changes go to the controller, and to the processor for what a state stream may not
	// hold; where the state holds them, they are the values it restored already.
	for (const ParamPoint& change : changes)
	{
		controller->setParamNormalized (parameterIds[static_cast<size_t> (change.index)], change.value);
		setValueForProcessor (change.index, change.value);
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
	FUnknownPtr<IAudioProcessor> audio (instance);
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

} // namespace Vst
} // namespace Steinberg
