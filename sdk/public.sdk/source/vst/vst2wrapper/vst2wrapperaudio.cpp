// Vst2Wrapper: suspend and resume, and the audio path. processReplacing turns the host's block
// into VST 3 process data (the parameter changes set since the last block, the MIDI events
// received since then, a process context from the host's time information) and calls process,
// in slices when the host's block is longer than the plug-in was set up for. Nothing on the audio
// path locks, allocates or waits.
#include "vst2processdata.h"

#include "pluginterfaces/vst/ivstmidicontrollers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Steinberg {
namespace Vst {

namespace {

// The longest slice the plug-in is set up for, whatever block size the host announces.
constexpr int32 kMaxSliceSize = 8192;

// Integer sample positions beyond this are not positions.
constexpr double kMaxSamplePosition = 4.0e18;

// VST 2 SMPTE frame-rate codes as VST 3 frame rates; false for codes VST 3 cannot express.
bool frameRateOf (VstInt32 code, FrameRate& rate)
{
	rate.flags = 0;
	switch (code)
	{
		case kVstSmpte24fps: rate.framesPerSecond = 24; return true;
		case kVstSmpte25fps: rate.framesPerSecond = 25; return true;
		case kVstSmpte2997fps:
			rate.framesPerSecond = 30;
			rate.flags = FrameRate::kPullDownRate;
			return true;
		case kVstSmpte30fps: rate.framesPerSecond = 30; return true;
		case kVstSmpte2997dfps:
			rate.framesPerSecond = 30;
			rate.flags = FrameRate::kPullDownRate | FrameRate::kDropRate;
			return true;
		case kVstSmpte30dfps:
			rate.framesPerSecond = 30;
			rate.flags = FrameRate::kDropRate;
			return true;
		case kVstSmpteFilm16mm:
		case kVstSmpteFilm35mm: rate.framesPerSecond = 24; return true;
		case kVstSmpte23976fps:
			rate.framesPerSecond = 24;
			rate.flags = FrameRate::kPullDownRate;
			return true;
		case kVstSmpte24976fps:
			rate.framesPerSecond = 25;
			rate.flags = FrameRate::kPullDownRate;
			return true;
		case kVstSmpte5994fps:
			rate.framesPerSecond = 60;
			rate.flags = FrameRate::kPullDownRate;
			return true;
		case kVstSmpte60fps: rate.framesPerSecond = 60; return true;
		default: return false;
	}
}

bool isFinite (double v) { return std::isfinite (v); }

// Stable and in place (std::stable_sort may allocate); the lists are short.
template <class T, class Less>
void insertionSort (T* items, int32 count, Less less)
{
	for (int32 i = 1; i < count; ++i)
	{
		T item = items[i];
		int32 j = i;
		for (; j > 0 && less (item, items[j - 1]); --j)
			items[j] = items[j - 1];
		items[j] = item;
	}
}

} // namespace

//------------------------------------------------------------------------------------------------
// Sample rate, block size, suspend and resume (UI thread)
//------------------------------------------------------------------------------------------------
void Vst2Wrapper::setSampleRate (float newSampleRate)
{
	// A rate that is no rate is ignored; the last good one stays.
	if (!std::isfinite (newSampleRate) || newSampleRate < 1.f)
		return;
	AudioEffectX::setSampleRate (newSampleRate);
}

void Vst2Wrapper::setBlockSize (VstInt32 newBlockSize)
{
	if (newBlockSize > 0)
		AudioEffectX::setBlockSize (newBlockSize);
}

ProcessSetup Vst2Wrapper::processSetupFromHost () const
{
	ProcessSetup setup {};
	setup.processMode = kRealtime;
	setup.symbolicSampleSize = kSample32;
	setup.maxSamplesPerBlock = std::min (std::max<int32> (blockSize, 1), kMaxSliceSize);
	setup.sampleRate = sampleRate;
	return setup;
}

void Vst2Wrapper::resume ()
{
	if (active.load ())
		return;
	ProcessSetup setup = processSetupFromHost ();
	// A setup or activation the plug-in refuses leaves it suspended: the host then gets silence.
	if (processor->setupProcessing (setup) != kResultOk)
		return;
	if (component->setActive (true) != kResultOk)
		return;
	processBlockSize = setup.maxSamplesPerBlock;
	processSampleRate = setup.sampleRate;
	processor->setProcessing (true);
	setInitialDelay (static_cast<VstInt32> (std::min<uint32> (processor->getLatencySamples (), INT32_MAX)));

	// Events that arrived while suspended belong to no block.
	midiRingRead.store (midiRingWrite.load (std::memory_order_acquire), std::memory_order_release);
	active.store (true, std::memory_order_release);
	AudioEffectX::resume (); // asks the host for MIDI events
}

void Vst2Wrapper::suspend ()
{
	if (!active.load ())
		return;
	active.store (false, std::memory_order_release);
	processor->setProcessing (false);
	component->setActive (false);
}

//------------------------------------------------------------------------------------------------
// Events (audio thread, right before processReplacing)
//------------------------------------------------------------------------------------------------
VstInt32 Vst2Wrapper::processEvents (VstEvents* events)
{
	if (events == nullptr || midiRing == nullptr)
		return 0;
	const VstInt32 count = events->numEvents;
	// The list holds as many pointers as it says, past the two the record declares.
	auto* const* slots =
	    reinterpret_cast<VstEvent* const*> (reinterpret_cast<const char*> (events) + offsetof (VstEvents, events));
	for (VstInt32 i = 0; i < count; ++i)
	{
		const VstEvent* e = slots[i];
		if (e == nullptr || e->type != kVstMidiType)
			continue; // system exclusive and unknown events are not passed on
		const auto* midi = reinterpret_cast<const VstMidiEvent*> (e);
		const uint32 write = midiRingWrite.load (std::memory_order_relaxed);
		if (write - midiRingRead.load (std::memory_order_acquire) >= kMidiRingSize)
			break; // full: the rest of this list is dropped
		RawMidiEvent& raw = midiRing[write & (kMidiRingSize - 1)];
		raw.deltaFrames = midi->deltaFrames;
		raw.noteLength = midi->noteLength;
		raw.status = static_cast<uint8> (midi->midiData[0]);
		raw.data1 = static_cast<uint8> (midi->midiData[1]) & 0x7F;
		raw.data2 = static_cast<uint8> (midi->midiData[2]) & 0x7F;
		raw.detune = midi->detune;
		raw.noteOffVelocity = midi->noteOffVelocity & 0x7F;
		midiRingWrite.store (write + 1, std::memory_order_release);
	}
	return 1;
}

//------------------------------------------------------------------------------------------------
// Processing (audio thread)
//------------------------------------------------------------------------------------------------
void Vst2Wrapper::clearOutputs (float** outputs, VstInt32 sampleFrames) const
{
	for (int32 c = 0; c < numMainOutputs; ++c)
	{
		if (outputs[c])
			std::memset (outputs[c], 0, sizeof (float) * static_cast<size_t> (sampleFrames));
	}
}

void Vst2Wrapper::processDoubleReplacing (double** /*inputs*/, double** outputs, VstInt32 sampleFrames)
{
	// Not offered (the record says so); a host that calls it anyway gets silence, not garbage.
	if (outputs == nullptr || sampleFrames <= 0)
		return;
	for (int32 c = 0; c < numMainOutputs; ++c)
	{
		if (outputs[c])
			std::memset (outputs[c], 0, sizeof (double) * static_cast<size_t> (sampleFrames));
	}
}

void Vst2Wrapper::gatherParameterChanges_rt ()
{
	numPoints_rt = 0;
	const size_t count = parameterIds.size ();
	for (size_t i = 0; i < count && numPoints_rt < kMaxPointsPerBlock; ++i)
	{
		ParameterSlot& slot = slots[i];
		uint8 mark = kDue;
		if (slot.processor.load (std::memory_order_relaxed) != kDue ||
		    !slot.processor.compare_exchange_strong (mark, kInBlock, std::memory_order_acq_rel))
			continue;
		// Claimed first, read after: a value set meanwhile is this one or waits for the next block.
		points_rt[numPoints_rt++] = {static_cast<int32> (i), 0, slot.value.load (std::memory_order_acquire)};
	}
}

void Vst2Wrapper::releaseParameterChanges_rt ()
{
	// The block's process calls have returned: what they took is in the processor's state. A
	// value set again meanwhile is due again and stays so. Only this thread marks inBlock, so a
	// plain load finds the block's slots and the rest cost no locked instruction.
	const size_t count = parameterIds.size ();
	for (size_t i = 0; i < count; ++i)
	{
		uint8 mark = kInBlock;
		if (slots[i].processor.load (std::memory_order_relaxed) == kInBlock)
			slots[i].processor.compare_exchange_strong (mark, kTaken, std::memory_order_acq_rel);
	}
}

void Vst2Wrapper::addMidiControllerPoint_rt (int32 channel, int32 controllerNumber, int32 offset, ParamValue value)
{
	const int16 index = midiMap[channel & 0x0F][controllerNumber];
	if (index < 0 || numPoints_rt >= kMaxPointsPerBlock)
		return;
	points_rt[numPoints_rt++] = {index, offset, value};
}

void Vst2Wrapper::gatherEvents_rt (int32 sampleFrames)
{
	numEvents_rt = 0;
	const uint32 write = midiRingWrite.load (std::memory_order_acquire);
	uint32 read = midiRingRead.load (std::memory_order_relaxed);
	for (; read != write; ++read)
	{
		const RawMidiEvent& raw = midiRing[read & (kMidiRingSize - 1)];
		// An event outside the block lands on its nearest edge.
		const int32 offset = std::min (std::max<int32> (raw.deltaFrames, 0), sampleFrames - 1);
		const int32 channel = raw.status & 0x0F;
		const uint8 status = raw.status & 0xF0;

		if (status == 0xB0)
		{
			addMidiControllerPoint_rt (channel, raw.data1, offset, raw.data2 / 127.0);
			continue;
		}
		if (status == 0xD0)
		{
			addMidiControllerPoint_rt (channel, kAfterTouch, offset, raw.data1 / 127.0);
			continue;
		}
		if (status == 0xE0)
		{
			addMidiControllerPoint_rt (channel, kPitchBend, offset, ((raw.data2 << 7) | raw.data1) / 16383.0);
			continue;
		}
		if (!hasEventInput || numEvents_rt >= kMaxEventsPerBlock)
			continue;

		Event e {};
		e.busIndex = 0;
		e.sampleOffset = offset;
		if (status == 0x90 && raw.data2 > 0)
		{
			e.type = Event::kNoteOnEvent;
			e.noteOn.channel = static_cast<int16> (channel);
			e.noteOn.pitch = raw.data1;
			e.noteOn.tuning = raw.detune;
			e.noteOn.velocity = raw.data2 / 127.f;
			e.noteOn.length = std::max<int32> (raw.noteLength, 0);
			e.noteOn.noteId = -1;
		}
		else if (status == 0x80 || status == 0x90)
		{
			e.type = Event::kNoteOffEvent;
			e.noteOff.channel = static_cast<int16> (channel);
			e.noteOff.pitch = raw.data1;
			e.noteOff.velocity = (status == 0x80 ? raw.data2 : raw.noteOffVelocity) / 127.f;
			e.noteOff.noteId = -1;
			e.noteOff.tuning = raw.detune;
		}
		else if (status == 0xA0)
		{
			e.type = Event::kPolyPressureEvent;
			e.polyPressure.channel = static_cast<int16> (channel);
			e.polyPressure.pitch = raw.data1;
			e.polyPressure.pressure = raw.data2 / 127.f;
			e.polyPressure.noteId = -1;
		}
		else
			continue; // program change and system messages have no VST 3 event
		events_rt[numEvents_rt++] = e;
	}
	midiRingRead.store (read, std::memory_order_release);
}

bool Vst2Wrapper::readTimeInfo_rt (ProcessContext& context)
{
	const VstTimeInfo* info = getTimeInfo (~0);
	if (info == nullptr)
		return false;
	VstTimeInfo t;
	std::memcpy (&t, info, sizeof (t)); // read the host's record once

	context = ProcessContext {};
	const uint32 flags = static_cast<uint32> (t.timeFlags);
	// The transport bits and the validity bits mean the same in both worlds.
	context.state = flags & (ProcessContext::kPlaying | ProcessContext::kCycleActive | ProcessContext::kRecording);
	context.sampleRate = processSampleRate;
	context.projectTimeSamples = (isFinite (t.samplePos) && std::fabs (t.samplePos) < kMaxSamplePosition)
	                                 ? static_cast<TSamples> (t.samplePos)
	                                 : 0;

	if ((flags & kVstTimeNanosValid) && isFinite (t.nanoSeconds) && std::fabs (t.nanoSeconds) < kMaxSamplePosition)
	{
		context.systemTime = static_cast<int64> (t.nanoSeconds);
		context.state |= ProcessContext::kSystemTimeValid;
	}
	if ((flags & kVstTimePpqPosValid) && isFinite (t.ppqPos))
	{
		context.projectTimeMusic = t.ppqPos;
		context.state |= ProcessContext::kProjectTimeMusicValid;
	}
	context.tempo = 120.0;
	if ((flags & kVstTimeTempoValid) && isFinite (t.tempoBpm) && t.tempoBpm > 0.0)
	{
		context.tempo = t.tempoBpm;
		context.state |= ProcessContext::kTempoValid;
	}
	if ((flags & kVstTimeBarStartValid) && isFinite (t.barStartPos))
	{
		context.barPositionMusic = t.barStartPos;
		context.state |= ProcessContext::kBarPositionValid;
	}
	if ((flags & kVstTimeCyclePosValid) && isFinite (t.cycleStartPos) && isFinite (t.cycleEndPos))
	{
		context.cycleStartMusic = t.cycleStartPos;
		context.cycleEndMusic = t.cycleEndPos;
		context.state |= ProcessContext::kCycleValid;
	}
	context.timeSigNumerator = 4;
	context.timeSigDenominator = 4;
	if ((flags & kVstTimeTimeSigValid) && t.timeSigNumerator > 0 && t.timeSigDenominator > 0)
	{
		context.timeSigNumerator = t.timeSigNumerator;
		context.timeSigDenominator = t.timeSigDenominator;
		context.state |= ProcessContext::kTimeSigValid;
	}
	if ((flags & kVstTimeSmpteValid) && frameRateOf (t.smpteFrameRate, context.frameRate))
	{
		context.smpteOffsetSubframes = t.smpteOffset;
		context.state |= ProcessContext::kSmpteValid;
	}
	if (flags & kVstTimeClockValid)
	{
		context.samplesToNextClock = t.samplesToNextClock;
		context.state |= ProcessContext::kClockValid;
	}
	return true;
}

void Vst2Wrapper::processReplacing (float** inputs, float** outputs, VstInt32 sampleFrames)
{
	if (outputs == nullptr || sampleFrames <= 0)
		return;
	if (!active.load (std::memory_order_acquire))
	{
		clearOutputs (outputs, sampleFrames);
		return;
	}

	gatherParameterChanges_rt ();
	gatherEvents_rt (sampleFrames);
	// Points by parameter, then by offset; events by offset. Both stay in arrival order where
	// equal, and both lists are short.
	insertionSort (points_rt.get (), numPoints_rt, [] (const ParamPoint& a, const ParamPoint& b) {
		return a.index != b.index ? a.index < b.index : a.offset < b.offset;
	});
	insertionSort (events_rt.get (), numEvents_rt,
	               [] (const Event& a, const Event& b) { return a.sampleOffset < b.sampleOffset; });

	ProcessContext context;
	const bool hasContext = readTimeInfo_rt (context);

	for (int32 start = 0; start < sampleFrames; start += processBlockSize)
	{
		const int32 numSamples = std::min (processBlockSize, sampleFrames - start);
		ProcessContext slice = context;
		if (hasContext && start > 0)
		{
			const double seconds = start / processSampleRate;
			slice.projectTimeSamples += start;
			if (slice.state & ProcessContext::kProjectTimeMusicValid)
				slice.projectTimeMusic += seconds * slice.tempo / 60.0;
			if (slice.state & ProcessContext::kSystemTimeValid)
				slice.systemTime += static_cast<int64> (seconds * 1e9);
		}
		processSlice_rt (inputs, outputs, start, numSamples, hasContext ? &slice : nullptr);
	}
	releaseParameterChanges_rt ();
	numPoints_rt = 0;
	numEvents_rt = 0;
}

void Vst2Wrapper::processSlice_rt (float** inputs, float** outputs, int32 start, int32 numSamples,
                                   const ProcessContext* context)
{
	const int32 end = start + numSamples;

	// Each parameter's points inside this slice, as one queue.
	inputChanges_rt->clear ();
	for (int32 i = 0; i < numPoints_rt;)
	{
		int32 j = i;
		while (j < numPoints_rt && points_rt[j].index == points_rt[i].index)
			++j;
		int32 first = i;
		while (first < j && points_rt[first].offset < start)
			++first;
		int32 last = first;
		while (last < j && points_rt[last].offset < end)
			++last;
		if (last > first)
			inputChanges_rt->add (parameterIds[static_cast<size_t> (points_rt[i].index)], &points_rt[first],
			                      last - first, start);
		i = j;
	}
	int32 firstEvent = 0;
	while (firstEvent < numEvents_rt && events_rt[firstEvent].sampleOffset < start)
		++firstEvent;
	int32 lastEvent = firstEvent;
	while (lastEvent < numEvents_rt && events_rt[lastEvent].sampleOffset < end)
		++lastEvent;
	eventList_rt->set (&events_rt[firstEvent], lastEvent - firstEvent, start);

	for (int32 c = 0; c < 2; ++c)
	{
		sliceInputs_rt[c] = (inputs && c < numMainInputs && inputs[c]) ? inputs[c] + start : nullptr;
		sliceOutputs_rt[c] = (c < numMainOutputs && outputs[c]) ? outputs[c] + start : nullptr;
	}
	for (int32 b = 0; b < numInputBuses; ++b)
		inputBuses_rt[b] = AudioBusBuffers ();
	for (int32 b = 0; b < numOutputBuses; ++b)
		outputBuses_rt[b] = AudioBusBuffers ();
	if (numInputBuses > 0 && inputs)
	{
		inputBuses_rt[0].numChannels = numMainInputs;
		inputBuses_rt[0].channelBuffers32 = sliceInputs_rt;
	}
	outputBuses_rt[0].numChannels = numMainOutputs;
	outputBuses_rt[0].channelBuffers32 = sliceOutputs_rt;

	ProcessData data;
	data.processMode = kRealtime;
	data.symbolicSampleSize = kSample32;
	data.numSamples = numSamples;
	data.numInputs = numInputBuses;
	data.numOutputs = numOutputBuses;
	data.inputs = numInputBuses > 0 ? inputBuses_rt.get () : nullptr;
	data.outputs = outputBuses_rt.get ();
	data.inputParameterChanges = inputChanges_rt.get ();
	data.outputParameterChanges = nullptr;
	data.inputEvents = hasEventInput ? eventList_rt.get () : nullptr;
	data.outputEvents = nullptr;
	data.processContext = const_cast<ProcessContext*> (context);
	if (processor->process (data) != kResultOk)
	{
		// A refused block leaves its outputs as they were: the host gets silence instead.
		for (int32 c = 0; c < numMainOutputs; ++c)
		{
			if (sliceOutputs_rt[c])
				std::memset (sliceOutputs_rt[c], 0, sizeof (float) * static_cast<size_t> (numSamples));
		}
	}
}

} // namespace Vst
} // namespace Steinberg
