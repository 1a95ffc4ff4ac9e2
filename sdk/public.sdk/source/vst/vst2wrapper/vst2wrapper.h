// A VST 3 plug-in as a VST 2.4 effect. Vst2Wrapper is an AudioEffectX that creates one class of
// a VST 3 factory (a single-component effect: component, audio processor and edit controller in
// one object), initialises it, acts as its host context and component handler, and maps the
// VST 2.4 dispatcher, parameters, programs, chunks, processing and editor onto it.
//
// Threads. processReplacing (and processEvents, which hosts call right before it) run on the
// host's audio thread, and so may setParameter and getParameter; everything else runs on its UI
// thread. The audio path neither locks nor allocates nor calls into the plug-in's controller:
// parameter values cross through per-parameter atomics (ParameterSlot), MIDI events through a
// single-producer ring, and the VST 3 process data is built in storage sized when the instance is
// created. Members ending in _rt belong to the audio thread, _ui to the UI thread; atomics are
// shared.
//
// Parameter values. Each parameter has one host-facing value (ParameterSlot::value): what
// getParameter, getParameterDisplay and getProgram answer, on any thread, without asking the
// controller. Whoever set it last wrote it: the host (setParameter, any thread), the plug-in's
// editor (performEdit), or the UI thread after the plug-in changed its values itself (a program,
// a chunk, a preset of its own: the controller's new value). Beside it, two marks:
//   processor      idle: the processor holds value; due: value waits for the next block;
//                  inBlock: a block has taken value and its process has not returned yet;
//                  taken: a block has taken and processed a value since the plug-in last changed
//                  its values itself.
//   controllerDue  the host's count (hostValueCount) when it set a value the controller has not
//                  taken yet, 0 when none waits.
// The invariants:
//   - A writer stores value first, then its marks; a consumer claims a mark first (exchange or
//     compare-and-swap), then reads value. So a consumer always takes the newest value, and no
//     one clears a mark with a plain store: a newer write racing with a consumer is never lost.
//   - Only the audio thread moves due -> inBlock (when it gathers a block) and inBlock -> taken
//     (when the block's last process call has returned); anyone may store due.
//   - A parameter whose mark reads idle or taken holds, in the processor's published state, the
//     value it answers; due or inBlock means the value has not reached that state yet. getChunk
//     reads the marks before the state, and carries value as a change for those not reached.
//   - The controller is called on the UI thread only. It takes a host value when the UI thread
//     claims the stamp and then reads value; a program among the host's values takes its place in
//     the host's order (deliverHostValues_ui).
//   - After the plug-in changed its values itself (takePlugInChange_ui), value becomes the
//     controller's, except where a host value waits for the controller: that one is newer and
//     wins everywhere. Every parameter that is not idle goes to the processor again (due), since
//     a block may have taken an older value and applied it after the plug-in's own change; so the
//     same value may reach the processor twice, which is harmless.
//   - A refused program or chunk changes nothing of the wrapper's: not value, not a mark.
//
// Source files: vst2wrapper.cpp (module entry, creation and set-up), vst2wrapperdispatcher.cpp
// (the dispatcher and the answers it gives from what was set up), vst2wrapperparameters.cpp,
// vst2wrapperchunks.cpp (programs and chunks), vst2wrapperhost.cpp (IHostApplication and
// IComponentHandler), vst2wrapperaudio.cpp (suspend, resume and processing), vst2editorwrapper.cpp
// (Vst2EditorWrapper); vst2processdata.h is their private header.
//
// The exported entry points (VSTPluginMain and main) live in vst2wrappermain.cpp, which must be
// compiled into the plug-in's shared object; they call Vst2PluginMain below.
#pragma once

#include "public.sdk/source/vst2.x/audioeffectx.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Supplied by the plug-in: hands the wrapper its factory, class and VST 2 identity, usually by
// returning Steinberg::Vst::Vst2Wrapper::create (GetPluginFactory (), cid, id, hostCallback).
AudioEffect* createEffectInstance (HostCallback hostCallback);

// Supplied by the plug-in as well (its VST 3 module hooks).
bool InitModule ();
bool DeinitModule ();

namespace Steinberg {
namespace Vst {

class Vst2EditorWrapper;

class Vst2Wrapper : public AudioEffectX, public IHostApplication, public IComponentHandler
{
public:
	// Creates the VST 3 class vst3ComponentID of factory and wraps it under the VST 2 unique ID
	// vst2ID. The wrapper takes over the caller's reference to factory (released when the
	// wrapper goes, or here when creation fails). Null when the class cannot be created,
	// initialised or set up as a stereo effect with parameters.
	static AudioEffect* create (IPluginFactory* factory, const TUID vst3ComponentID, VstInt32 vst2ID,
	                            HostCallback hostCallback);

	// Serialises module start and instance teardown (InitModule, the factory, DeinitModule)
	// across hosts that open instances on several threads.
	static std::recursive_mutex& moduleMutex ();

	~Vst2Wrapper () override;

	//--- AudioEffect / AudioEffectX -------------------------------------------------------------
	// Every request runs through here: an exception from the plug-in or from memory running out
	// answers 0 instead of reaching the host.
	VstIntPtr dispatcher (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
	void open () override {}
	void close () override {}
	void suspend () override;
	void resume () override;
	void setSampleRate (float newSampleRate) override;
	void setBlockSize (VstInt32 newBlockSize) override;

	void processReplacing (float** inputs, float** outputs, VstInt32 sampleFrames) override;
	void processDoubleReplacing (double** inputs, double** outputs, VstInt32 sampleFrames) override;
	VstInt32 processEvents (VstEvents* events) override;

	void setParameter (VstInt32 index, float value) override;
	float getParameter (VstInt32 index) override;
	void getParameterLabel (VstInt32 index, char* label) override;
	void getParameterDisplay (VstInt32 index, char* text) override;
	void getParameterName (VstInt32 index, char* text) override;
	bool getParameterProperties (VstInt32 index, VstParameterProperties* p) override;
	bool canParameterBeAutomated (VstInt32 index) override;
	bool string2parameter (VstInt32 index, char* text) override;

	VstInt32 getProgram () override;
	void setProgram (VstInt32 program) override;
	void setProgramName (char* name) override;
	void getProgramName (char* name) override;
	bool getProgramNameIndexed (VstInt32 category, VstInt32 index, char* text) override;

	VstInt32 getChunk (void** data, bool isPreset = false) override;
	VstInt32 setChunk (void* data, VstInt32 byteSize, bool isPreset = false) override;

	bool getEffectName (char* name) override;
	bool getVendorString (char* text) override;
	bool getProductString (char* text) override;
	VstInt32 getVendorVersion () override;
	VstInt32 canDo (char* text) override;
	VstInt32 getGetTailSize () override;
	bool setBypass (bool onOff) override;
	bool setProcessPrecision (VstInt32 precision) override;
	VstInt32 getNumMidiInputChannels () override;
	bool getInputProperties (VstInt32 index, VstPinProperties* properties) override;
	bool getOutputProperties (VstInt32 index, VstPinProperties* properties) override;
	bool setSpeakerArrangement (VstSpeakerArrangement* input, VstSpeakerArrangement* output) override;
	bool getSpeakerArrangement (VstSpeakerArrangement** input, VstSpeakerArrangement** output) override;

	//--- IHostApplication -----------------------------------------------------------------------
	tresult PLUGIN_API getName (String128 name) SMTG_OVERRIDE;
	tresult PLUGIN_API createInstance (TUID cid, TUID iid, void** obj) SMTG_OVERRIDE;

	//--- IComponentHandler ----------------------------------------------------------------------
	tresult PLUGIN_API beginEdit (ParamID id) SMTG_OVERRIDE;
	tresult PLUGIN_API performEdit (ParamID id, ParamValue valueNormalized) SMTG_OVERRIDE;
	tresult PLUGIN_API endEdit (ParamID id) SMTG_OVERRIDE;
	tresult PLUGIN_API restartComponent (int32 flags) SMTG_OVERRIDE;

	//--- FUnknown: the wrapper lives as long as the VST 2 host keeps it; references the plug-in
	//    takes on it do not govern its life.
	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) SMTG_OVERRIDE;
	uint32 PLUGIN_API addRef () SMTG_OVERRIDE { return 1; }
	uint32 PLUGIN_API release () SMTG_OVERRIDE { return 1; }

	// Resolve the names both bases declare.
	using AudioEffectX::beginEdit;
	using AudioEffectX::endEdit;

	//--- for the editor wrapper -----------------------------------------------------------------
	IEditController* getController () const { return controller; }
	bool requestWindowSize (int32 width, int32 height) { return sizeWindow (width, height); }

	// The chunk format: a header of six little-endian 32-bit words (magic, format version,
	// header size, state size, count of pending parameter changes, size of one change), the
	// plug-in's state stream, then the changes (32-bit parameter ID, 64-bit normalised value).
	static constexpr uint32 kChunkMagic = 0x57747356; // the bytes "VstW"
	static constexpr uint32 kChunkVersion = 1;
	static constexpr uint32 kChunkHeaderSize = 24;
	static constexpr uint32 kChunkChangeSize = 12;
	static constexpr uint32 kMaxChunkStateSize = 16u << 20;

	// Capacities of the audio path, fixed when the instance is made.
	static constexpr int32 kMaxEventsPerBlock = 1024;
	static constexpr int32 kMaxPointsPerBlock = 1024;

protected:
	Vst2Wrapper (HostCallback hostCallback, IPluginFactory* factory);

	// The steps of create(); false leaves cleanup to the destructor.
	bool setUp (const TUID vst3ComponentID, VstInt32 vst2ID);
	bool setUpIdentity (const TUID vst3ComponentID, VstInt32 vst2ID);
	bool setUpBuses ();
	bool setUpParameters ();
	void setUpPrograms ();
	void setUpMidiMapping ();
	void setUpEditor ();

	// Parameter index for a VST 3 ID, or -1.
	int32 indexOfParameter (ParamID id) const;
	// Sets the host-facing value and marks it for the next block (any thread).
	void setValueForProcessor (int32 index, ParamValue value);
	// The host-facing value (any thread).
	ParamValue parameterValue (int32 index) const;
	// Hands the controller (and through it the editor) the values the host set since the last
	// call, in the order the host set them, a chosen program among them.
	void deliverHostValues_ui ();
	// After the plug-in has changed its values itself (a chosen preset, a restored state): the
	// host-facing values become the controller's, and what a block may have taken before the
	// change goes to the processor again. While a program or chunk is being set, the plug-in's
	// report of the change waits until it has succeeded (plugInChanging_ui).
	void takePlugInChange_ui ();
	// The plug-in's state as it was (taken before a refused change) put back, with the values the
	// plug-in had not published in it yet: the wrapper's values hold again everywhere.
	void restoreState_ui (IBStream* state);
	// Around a program or chunk being set; end answers whether the plug-in reported a change.
	void beginPlugInChange_ui ();
	bool endPlugInChange_ui ();
	bool parameterInfo (int32 index, ParameterInfo& info) const;
	// Program p as the program-change parameter's value: p / steps.
	ParamValue programToNormalized (VstInt32 program) const;

	// The audio path (vst2wrapperaudio.cpp).
	struct RawMidiEvent
	{
		int32 deltaFrames;
		int32 noteLength;
		uint8 status;
		uint8 data1;
		uint8 data2;
		int8 detune;
		uint8 noteOffVelocity;
	};
	struct ParamPoint
	{
		int32 index;  // VST 2 parameter index
		int32 offset; // in the host's block
		ParamValue value;
	};
	class ParamQueue;
	class ParamChanges;
	class EventList;

	// The values due for this block (due -> inBlock), and, after it, what it took (-> taken).
	void gatherParameterChanges_rt ();
	void releaseParameterChanges_rt ();
	void gatherEvents_rt (int32 sampleFrames);
	void addMidiControllerPoint_rt (int32 channel, int32 controller, int32 offset, ParamValue value);
	bool readTimeInfo_rt (ProcessContext& context);
	void processSlice_rt (float** inputs, float** outputs, int32 start, int32 numSamples,
	                      const ProcessContext* context);
	void clearOutputs (float** outputs, VstInt32 sampleFrames) const;

	// Chunks (vst2wrapperchunks.cpp).
	bool readChunkHeader (const uint8* bytes, uint32 size, uint32& stateSize, uint32& changeCount) const;
	// The plug-in's state stream with changes applied to it; empty when it cannot be made.
	std::vector<uint8> stateWithChanges (const uint8* state, uint32 stateSize, const ParamPoint* changes, int32 count);
	// The host's sample rate and block size as the plug-in's process setup.
	ProcessSetup processSetupFromHost () const;

	//--- the plug-in --------------------------------------------------------------------------
	IPluginFactory* factory = nullptr; // one reference, ours
	TUID classId {};                   // the class wrapped
	IComponent* component = nullptr;
	IAudioProcessor* processor = nullptr;
	IEditController* controller = nullptr;
	IUnitInfo* unitInfo = nullptr;
	bool initialized = false;
	bool ownsModule = false; // DeinitModule in the destructor

	//--- identity -----------------------------------------------------------------------------
	std::string effectName;
	std::string vendorName;
	std::string productName;
	VstInt32 vendorVersion = 0;

	//--- parameters and programs --------------------------------------------------------------
	// One parameter's host-facing value and where it has got to (see the top of this file).
	enum ProcessorMark : uint8
	{
		kIdle,
		kDue,
		kInBlock,
		kTaken
	};
	struct ParameterSlot
	{
		std::atomic<double> value {0.0};
		std::atomic<uint8> processor {kIdle};
		std::atomic<uint64> controllerDue {0};
		bool readOnly = false; // fixed when the instance is made
	};
	std::vector<ParamID> parameterIds;                // by VST 2 index
	std::vector<std::pair<ParamID, int32>> indexById; // sorted by ID
	std::unique_ptr<ParameterSlot[]> slots;           // by VST 2 index
	std::atomic<uint64> hostValueCount {0};           // values the host has set
	// A program or chunk is being set: the plug-in's report of a change of its values waits.
	bool plugInChanging_ui = false;
	bool plugInChanged_ui = false; // reported meanwhile
	int32 programParameter = -1;   // index of the program change
	int32 programSteps = 0;        // its step count
	ProgramListID programListId = kNoProgramListId;
	int32 bypassParameter = -1;
	int16 midiMap[16][130]; // channel, controller -> index or -1
	int32 midiInputChannels = 0;
	bool hasEventInput = false;

	//--- processing ---------------------------------------------------------------------------
	std::atomic<bool> active {false};
	int32 processBlockSize = 1024; // the maxSamplesPerBlock of the running setup
	double processSampleRate = 44100.0;
	int32 numMainInputs = 0;
	int32 numMainOutputs = 0;
	int32 numInputBuses = 0;
	int32 numOutputBuses = 0;

	// Events: processEvents -> processReplacing, single producer and single consumer.
	std::unique_ptr<RawMidiEvent[]> midiRing;
	static constexpr uint32 kMidiRingSize = 2048; // a power of two
	std::atomic<uint32> midiRingWrite {0};
	std::atomic<uint32> midiRingRead {0};

	// Audio thread's storage for one host block.
	std::unique_ptr<Event[]> events_rt;
	int32 numEvents_rt = 0;
	std::unique_ptr<ParamPoint[]> points_rt;
	int32 numPoints_rt = 0;
	std::unique_ptr<ParamChanges> inputChanges_rt;
	std::unique_ptr<EventList> eventList_rt;
	std::unique_ptr<AudioBusBuffers[]> inputBuses_rt;
	std::unique_ptr<AudioBusBuffers[]> outputBuses_rt;
	float* sliceInputs_rt[2] = {nullptr, nullptr};
	float* sliceOutputs_rt[2] = {nullptr, nullptr};

	//--- chunks, names ------------------------------------------------------------------------
	std::vector<uint8> chunk; // the last chunk handed out

	// Stereo arrangements handed out by getSpeakerArrangement.
	std::vector<char> inputArrangement;
	std::vector<char> outputArrangement;
};

//------------------------------------------------------------------------------------------------
// The plug-in's editor view in the host's X11 window. Linux has no system run loop, so the view's
// event handlers and timers (Linux::IRunLoop) are served from the host's editor idle calls.
//------------------------------------------------------------------------------------------------
class Vst2EditorWrapper : public AEffEditor, public IPlugFrame, public Linux::IRunLoop
{
public:
	explicit Vst2EditorWrapper (Vst2Wrapper* effect);
	~Vst2EditorWrapper () override;

	bool getRect (ERect** rect) override;
	bool open (void* ptr) override;
	void close () override;
	void idle () override;
	bool onKeyDown (VstKeyCode& keyCode) override;
	bool onKeyUp (VstKeyCode& keyCode) override;
	bool onWheel (float distance) override;
	bool setKnobMode (VstInt32 mode) override;

	//--- IPlugFrame
	tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) SMTG_OVERRIDE;

	//--- Linux::IRunLoop
	tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) SMTG_OVERRIDE;
	tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) SMTG_OVERRIDE;
	tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) SMTG_OVERRIDE;
	tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) SMTG_OVERRIDE;

	//--- FUnknown: owned by the effect.
	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) SMTG_OVERRIDE;
	uint32 PLUGIN_API addRef () SMTG_OVERRIDE { return 1; }
	uint32 PLUGIN_API release () SMTG_OVERRIDE { return 1; }

	// Serves the run loop at this time (idle() uses the clock); for tests.
	void serveRunLoop (std::chrono::steady_clock::time_point now);

protected:
	using Clock = std::chrono::steady_clock;

	bool createView ();
	void releaseView ();
	void compactRunLoop ();

	// Registered handlers hold a reference; an inactive entry was unregistered while being
	// served and is dropped (and released) when serving is over. A null handler was released
	// already.
	struct EventHandlerEntry
	{
		Linux::IEventHandler* handler;
		Linux::FileDescriptor fd;
		bool active;
	};
	struct TimerEntry
	{
		Linux::ITimerHandler* handler;
		Clock::duration interval;
		Clock::time_point due;
		bool active;
	};

	Vst2Wrapper* wrapper;
	IPlugView* view = nullptr;
	ERect rect {0, 0, 0, 0};
	std::vector<EventHandlerEntry> eventHandlers;
	std::vector<TimerEntry> timers;
	int serving = 0;
};

//------------------------------------------------------------------------------------------------
// What VSTPluginMain does: asks the host for its version (null when it answers 0 or there is no
// callback), then InitModule and createEffectInstance; the effect's record, or null.
AEffect* Vst2PluginMain (HostCallback hostCallback);

} // namespace Vst
} // namespace Steinberg
