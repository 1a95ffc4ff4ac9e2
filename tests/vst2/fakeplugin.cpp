/*
 * Provides a minimal VST 3 plug-in for tests. A factory registers one audio-effect class. An
 * Effect built on SingleComponentEffect logs each lifecycle call and records every processed
 * block. A View accepts only X11 embedding and hooks a timer and a pipe reader into the host's run
 * loop. All of them report through the single World from world(), which holds a log of text notes,
 * the ProcessRecords, pointers to the live Effect and View, the settings that steer behaviour
 * (failCreate, hasView, refuseProcess) and a one-shot duringNextProcess callback.
 */
#include "fakeplugin.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fake {

// Class ID that makeFactory registers the effect under, so a host must ask for exactly this ID to
// get an Effect.
const TUID kClassId = INLINE_UID(0x12345678, 0x9ABCDEF0, 0x0FEDCBA9, 0x87654321);

// A function-local static, so the one World is built on first use and shared by every object in
// the process. Nothing in this file ever resets it, so notes and records pile up until the caller
// clears them.
World& world()
{
    static World w;
    return w;
}

//------------------------------------------------------------------------------------------------
void PLUGIN_API TimerHandler::onTimer()
{
    // Counts and logs each tick. When unregisterFrom is set, the handler removes itself from
    // inside its own callback on the first tick that sees it set.
    ++calls;
    world().note("timer");
    if (unregisterFrom)
        unregisterFrom->unregisterTimer(this);
}

void PLUGIN_API EventHandler::onFDIsSet(Linux::FileDescriptor fd)
{
    ++calls;
    world().note("fd");
    char byte;
    // Drains every byte waiting in the pipe. The View makes both ends non-blocking, so on an empty
    // pipe read returns -1 instead of 1 and the loop ends rather than stalling the run loop's
    // thread. Draining also leaves the descriptor unreadable again.
    while (read(fd, &byte, 1) == 1) {
    }
    if (unregisterFrom)
        unregisterFrom->unregisterEventHandler(this);
}

//------------------------------------------------------------------------------------------------
View::View()
{
    // Builds the pipe whose read end attached() hands to the run loop. Both ends are switched to
    // non-blocking so EventHandler's drain loop can end. If pipe() fails, no flags are set and the
    // destructor closes only descriptors that are >= 0.
    if (pipe(pipeFds) == 0) {
        for (int fd : pipeFds)
            fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    // Publishes the newest view so a test can reach the editor that createView handed to the host.
    world().view = this;
}

View::~View()
{
    for (int fd : pipeFds)
        if (fd >= 0)
            ::close(fd);
    // Clears the shared pointer only if it still names this view, so destroying an older view
    // never hides a newer one.
    if (world().view == this)
        world().view = nullptr;
    world().note("view destroyed");
}

// When the count reaches zero the object deletes itself and returns 0 without reading refs again,
// because the memory is gone. The caller must not touch the view after the final release.
uint32 PLUGIN_API View::release()
{
    if (--refs == 0) {
        delete this;
        return 0;
    }
    return refs;
}

// Answers only IPlugView and FUnknown, taking a reference for the caller. Every other id sets *obj
// to null and returns kNoInterface.
tresult PLUGIN_API View::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, IPlugView::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid)) {
        addRef();
        *obj = static_cast<IPlugView*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API View::isPlatformTypeSupported(FIDString type)
{
    // Only the X11 embed-window type string is accepted; any other platform type answers
    // kResultFalse.
    return std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API View::attached(void* parent, FIDString type)
{
    // The parent handle is logged as a decimal integer followed by the type, so a test can match
    // the whole note as text.
    world().note("view attached " + std::to_string(reinterpret_cast<uintptr_t>(parent)) + " " + type);
    void* obj = nullptr;
    // The run loop is reached only through the frame that setFrame stored earlier. With no frame,
    // or a frame without IRunLoop, attaching fails and nothing is registered. A successful
    // queryInterface leaves a reference that removed() releases.
    if (!frame || frame->queryInterface(Linux::IRunLoop::iid, &obj) != kResultOk || !obj)
        return kResultFalse;
    runLoop = static_cast<Linux::IRunLoop*>(obj);
    // Asks for a 10 ms timer and a watch on the pipe's read end. If either request is refused,
    // attaching answers kResultFalse.
    if (runLoop->registerTimer(&timer, 10) != kResultTrue ||
        runLoop->registerEventHandler(&reader, pipeFds[0]) != kResultTrue)
        return kResultFalse;
    return kResultOk;
}

tresult PLUGIN_API View::removed()
{
    world().note("view removed");
    // With forgetToUnregister set, the timer and the reader stay registered with the run loop
    // after removal. The run-loop reference from attached() is released in both cases.
    if (runLoop && !forgetToUnregister) {
        runLoop->unregisterTimer(&timer);
        runLoop->unregisterEventHandler(&reader);
    }
    if (runLoop)
        runLoop->release();
    // Clearing runLoop means a second removed() neither unregisters nor releases anything.
    runLoop = nullptr;
    return kResultOk;
}

tresult PLUGIN_API View::onWheel(float distance)
{
    world().note("wheel " + std::to_string(distance));
    // Wheel and key-down events report that they were handled.
    return kResultTrue;
}

tresult PLUGIN_API View::onKeyDown(char16 key, int16 keyCode, int16 modifiers)
{
    world().note("key down " + std::to_string(key) + " " + std::to_string(keyCode) + " " + std::to_string(modifiers));
    return kResultTrue;
}

tresult PLUGIN_API View::onKeyUp(char16 key, int16 keyCode, int16 modifiers)
{
    world().note("key up " + std::to_string(key) + " " + std::to_string(keyCode) + " " + std::to_string(modifiers));
    // Key up answers kResultFalse, unlike key down, so the host sees this event as not handled.
    return kResultFalse;
}

tresult PLUGIN_API View::getSize(ViewRect* r)
{
    *r = size;
    return kResultOk;
}

tresult PLUGIN_API View::onSize(ViewRect* newSize)
{
    // Stores the host's rect, so the next getSize returns whatever size the host last applied.
    size = *newSize;
    world().note("view size " + std::to_string(newSize->getWidth()) + "x" + std::to_string(newSize->getHeight()));
    return kResultOk;
}

tresult PLUGIN_API View::setFrame(IPlugFrame* f)
{
    frame = f;
    return kResultOk;
}

// Lets the plug-in ask the host for a new size. The request goes to the frame's resizeView with a
// rect at the origin; with no frame it fails at once with kResultFalse.
tresult View::requestSize(int32 width, int32 height)
{
    ViewRect r(0, 0, width, height);
    return frame ? frame->resizeView(this, &r) : kResultFalse;
}

//------------------------------------------------------------------------------------------------
FUnknown* Effect::createInstance(void*)
{
    // The explicit cast to IAudioProcessor picks one inheritance path to FUnknown for the returned
    // pointer.
    return static_cast<IAudioProcessor*>(new Effect);
}

Effect::Effect()
{
    // Publishes the newest effect, the same way View does, so a test can inspect the live
    // instance.
    world().effect = this;
}

Effect::~Effect()
{
    if (world().effect == this)
        world().effect = nullptr;
    world().note("effect destroyed");
}

tresult PLUGIN_API Effect::queryInterface(const TUID iid, void** obj)
{
    // IMidiMapping is answered here, with a reference taken for the caller. Every other id is left
    // to SingleComponentEffect.
    if (FUnknownPrivate::iidEqual(iid, IMidiMapping::iid)) {
        addRef();
        *obj = static_cast<IMidiMapping*>(this);
        return kResultOk;
    }
    return SingleComponentEffect::queryInterface(iid, obj);
}

tresult PLUGIN_API Effect::initialize(FUnknown* context)
{
    // The base class must initialise first. If it fails, its result is passed on and no buses or
    // parameters are added.
    const tresult result = SingleComponentEffect::initialize(context);
    if (result != kResultOk)
        return result;
    // Stereo input and output buses plus one event input with 16 channels.
    addAudioInput(STR16("In"), SpeakerArr::kStereo);
    addAudioOutput(STR16("Out"), SpeakerArr::kStereo);
    addEventInput(STR16("MIDI"), 16);
    // Gain is continuous (0 steps) with default 0.5. Mode has 2 steps (three values). Bypass is a
    // one-step toggle flagged as the bypass. Program has 2 steps, carries only the program-change
    // flag and so, unlike the others, is not automatable.
    parameters.addParameter(STR16("Gain"), STR16("dB"), 0, 0.5, ParameterInfo::kCanAutomate, kGainId);
    parameters.addParameter(STR16("Mode"), nullptr, 2, 0.0, ParameterInfo::kCanAutomate, kModeId);
    parameters.addParameter(STR16("Bypass"), nullptr, 1, 0.0, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass,
                            kBypassId);
    parameters.addParameter(STR16("Program"), nullptr, 2, 0.0, ParameterInfo::kIsProgramChange, kProgramId);
    world().note("initialize");
    return kResultOk;
}

tresult PLUGIN_API Effect::terminate()
{
    world().note("terminate");
    return SingleComponentEffect::terminate();
}

tresult PLUGIN_API Effect::setActive(TBool state)
{
    world().note(std::string("setActive ") + (state ? "1" : "0"));
    return SingleComponentEffect::setActive(state);
}

tresult PLUGIN_API Effect::setProcessing(TBool state)
{
    world().note(std::string("setProcessing ") + (state ? "1" : "0"));
    return SingleComponentEffect::setProcessing(state);
}

tresult PLUGIN_API Effect::setupProcessing(ProcessSetup& s)
{
    world().note("setupProcessing " + std::to_string(static_cast<int>(s.sampleRate)) + " " +
                 std::to_string(s.maxSamplesPerBlock));
    return SingleComponentEffect::setupProcessing(s);
}

tresult PLUGIN_API Effect::process(ProcessData& data)
{
    // With refuseProcess set, every block fails before anything is recorded or written to the
    // outputs.
    if (world().settings.refuseProcess)
        return kResultFalse;
    if (world().duringNextProcess) {
        // The callback is moved out and the slot cleared explicitly before the call, because a
        // moved-from std::function is not guaranteed to be empty. This way it runs once, and it
        // may set a new duringNextProcess for the following block without that being wiped.
        const std::function<void()> meanwhile = std::move(world().duringNextProcess);
        world().duringNextProcess = nullptr;
        meanwhile();
    }
    ProcessRecord r;
    r.numSamples = data.numSamples;
    if (IParameterChanges* changes = data.inputParameterChanges) {
        // Flattens all queues into one list. Each point carries its queue's parameter id, and a
        // null queue is skipped by the inner loop's condition.
        for (int32 q = 0; q < changes->getParameterCount(); ++q) {
            IParamValueQueue* queue = changes->getParameterData(q);
            for (int32 p = 0; queue && p < queue->getPointCount(); ++p) {
                ProcessRecord::Point point {queue->getParameterId(), 0, 0.0};
                queue->getPoint(p, point.offset, point.value);
                r.points.push_back(point);
            }
        }
    }
    if (IEventList* events = data.inputEvents) {
        for (int32 i = 0; i < events->getEventCount(); ++i) {
            // Zero-initialised, so an event that getEvent does not fill is recorded as all zeros.
            Event e {};
            events->getEvent(i, e);
            r.events.push_back(e);
        }
    }
    // The context is copied by value so the record never points into host memory after process
    // returns.
    if (data.processContext) {
        r.hasContext = true;
        r.context = *data.processContext;
    }
    // Output: the input times the gain parameter's value as the controller has it.
    const float gain = static_cast<float>(getParamNormalized(kGainId));
    // Keeps only the first sample of the first input channel, and only when that buffer exists.
    if (data.numInputs > 0 && data.inputs[0].numChannels > 0 && data.inputs[0].channelBuffers32[0])
        r.firstInput = data.inputs[0].channelBuffers32[0][0];
    // Each output channel is the matching input channel times the normalised Gain. For example,
    // Gain 0.5 turns input 0.8 into 0.4. An output channel with no matching input channel is
    // filled with silence.
    for (int32 c = 0; c < data.outputs[0].numChannels; ++c) {
        float* out = data.outputs[0].channelBuffers32[c];
        const float* in = (data.numInputs > 0 && c < data.inputs[0].numChannels) ? data.inputs[0].channelBuffers32[c] : nullptr;
        for (int32 n = 0; n < data.numSamples; ++n)
            out[n] = in ? in[n] * gain : 0.0f;
    }
    // Records are appended in call order, one for each block that was not refused.
    world().processed.push_back(r);
    return kResultOk;
}

tresult PLUGIN_API Effect::setParamNormalized(ParamID id, ParamValue value)
{
    // The base class stores the value first. The program logic below runs only if that store
    // succeeded.
    const tresult result = SingleComponentEffect::setParamNormalized(id, value);
    // A program sets the gain to 0.1 per program number and tells the host.
    if (id == kProgramId && result == kResultOk) {
        // Maps the normalised value to a program: 0 to below 1/3 gives 0, 1/3 to below 2/3 gives
        // 1, and anything from 2/3 up gives 2. min caps value 1.0, whose floor(3.0) is 3, at 2.
        // For example, 0.5 gives floor(1.5) = 1, so Gain becomes 0.1.
        const double program = std::min(2.0, std::floor(value * 3.0)); // three programs
        // Goes straight to the base setter, skipping this override. The host learns of the new
        // Gain only through the restart below.
        SingleComponentEffect::setParamNormalized(kGainId, 0.1 * program);
        if (componentHandler)
            componentHandler->restartComponent(kParamValuesChanged);
    }
    return result;
}

IPlugView* PLUGIN_API Effect::createView(FIDString name)
{
    // Creates a view only for the editor view type and only while settings.hasView is set.
    // Anything else returns null and logs no note.
    if (!world().settings.hasView || std::strcmp(name, ViewType::kEditor) != 0)
        return nullptr;
    world().note("createView");
    return new View;
}

tresult PLUGIN_API Effect::getMidiControllerAssignment(int32 busIndex, int16, CtrlNumber number, ParamID& id)
{
    // Only bus 0 is mapped, and the channel argument is ignored. The mod wheel drives Gain, pitch
    // bend drives Mode, and every other controller stays unmapped.
    if (busIndex != 0)
        return kResultFalse;
    if (number == kCtrlModWheel) {
        id = kGainId;
        return kResultTrue;
    }
    if (number == kPitchBend) {
        id = kModeId;
        return kResultTrue;
    }
    return kResultFalse;
}

//------------------------------------------------------------------------------------------------
namespace {

// Logs its own destruction, so the note log shows when the last reference to the factory goes
// away.
class Factory : public CPluginFactory {
public:
    explicit Factory(const PFactoryInfo& info) : CPluginFactory(info) {}
    ~Factory() override { world().note("factory destroyed"); }
};

} // namespace

// Always returns a new factory. With settings.failCreate set, the factory has no class registered.
// Otherwise create is registered under kClassId as the function that makes instances.
IPluginFactory* makeFactory(FUnknown* (*create)(void*))
{
    PFactoryInfo info("Fake Vendor", "", "", PFactoryInfo::kUnicode);
    auto* factory = new Factory(info);
    if (!world().settings.failCreate) {
        PClassInfo2 classInfo(kClassId, PClassInfo::kManyInstances, kVstAudioEffectClass, "Fake Effect", 0, "Fx|Delay",
                              "Fake Maker", "2.3.4.15", "VST 3.6.8");
        factory->registerClass(&classInfo, create);
    }
    return factory;
}

} // namespace fake
