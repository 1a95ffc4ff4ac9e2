// The test plug-in of testpluginids.h, as C++ for the tests that link it in-process (the VST 2
// wrapper's): a single-component effect that records what its host hands it (process data,
// lifecycle calls) and an editor view that uses the host's run loop the way an X11 editor does.
// Everything it sees goes into one log, in order; the settings below change what it offers.
// The same code, built as a bundle, is what the host tests load.
#pragma once

#include "testpluginids.h"

#include "public.sdk/source/main/pluginfactory.h"
#include "public.sdk/source/vst/vstsinglecomponenteffect.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <functional>
#include <string>
#include <vector>

namespace TestPlugin {

using namespace Steinberg;
using namespace Steinberg::Vst;

// The effect's class ID.
inline const FUID kEffectCid(kCidWords[0], kCidWords[1], kCidWords[2], kCidWords[3]);

// What one process call received.
struct ProcessRecord {
    int32 numSamples = 0;
    struct Point {
        ParamID id;
        int32 offset;
        ParamValue value;
    };
    std::vector<Point> points;
    std::vector<Event> events;
    bool hasContext = false;
    ProcessContext context{};
    float firstInput = 0.0f; // first sample of the left input
};

struct Settings {
    bool hasView = true;
    bool failCreate = false; // the factory lacks the effect's class
    uint32 latency = 0;
    bool refuseProcess = false; // process answers kResultFalse and writes nothing
};

// The log and the knobs, shared by the plug-in and the test.
struct World {
    std::vector<std::string> log;
    std::vector<ProcessRecord> processed;
    Settings settings;
    int initModule = 0;
    int deinitModule = 0;
    class Effect* effect = nullptr; // the live instance, if any
    class View* view = nullptr;     // the live view, if any
    // Runs at the start of the next process call, as if the host's other thread did it then.
    std::function<void()> duringNextProcess;

    void note(const std::string& entry) { log.push_back(entry); }
};
World& world();

// A run loop handler of the view's: counts its calls and optionally unregisters itself from
// inside one. The view owns it, so it counts no references.
template <class Interface> class Handler : public Interface {
public:
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    int calls = 0;
    Linux::IRunLoop* unregisterFrom = nullptr;
};

class TimerHandler : public Handler<Linux::ITimerHandler> {
public:
    void PLUGIN_API onTimer() override;
};

class EventHandler : public Handler<Linux::IEventHandler> {
public:
    void PLUGIN_API onFDIsSet(Linux::FileDescriptor fd) override;
};

class View : public IPlugView {
public:
    View();
    virtual ~View();

    tresult PLUGIN_API isPlatformTypeSupported(FIDString type) override;
    tresult PLUGIN_API attached(void* parent, FIDString type) override;
    tresult PLUGIN_API removed() override;
    tresult PLUGIN_API onWheel(float distance) override;
    tresult PLUGIN_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) override;
    tresult PLUGIN_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) override;
    tresult PLUGIN_API getSize(ViewRect* size) override;
    tresult PLUGIN_API onSize(ViewRect* newSize) override;
    tresult PLUGIN_API onFocus(TBool) override { return kResultOk; }
    tresult PLUGIN_API setFrame(IPlugFrame* frame) override;
    tresult PLUGIN_API canResize() override { return kResultTrue; }
    tresult PLUGIN_API checkSizeConstraint(ViewRect*) override { return kResultOk; }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return ++refs; }
    uint32 PLUGIN_API release() override;

    // Asks the host, through the frame, for a new size.
    tresult requestSize(int32 width, int32 height);

    IPlugFrame* frame = nullptr;
    Linux::IRunLoop* runLoop = nullptr;
    TimerHandler timer;
    EventHandler reader;
    int pipeFds[2] = {-1, -1};
    bool forgetToUnregister = false;
    ViewRect size{0, 0, 400, 300};
    uint32 refs = 1;
};

class Effect : public SingleComponentEffect, public IMidiMapping {
public:
    static FUnknown* createInstance(void*);
    Effect();
    ~Effect() override;

    tresult PLUGIN_API initialize(FUnknown* context) override;
    tresult PLUGIN_API terminate() override;
    tresult PLUGIN_API setActive(TBool state) override;
    tresult PLUGIN_API setProcessing(TBool state) override;
    tresult PLUGIN_API setupProcessing(ProcessSetup& setup) override;
    tresult PLUGIN_API process(ProcessData& data) override;
    uint32 PLUGIN_API getLatencySamples() override { return world().settings.latency; }
    uint32 PLUGIN_API getTailSamples() override;
    tresult PLUGIN_API getState(IBStream* state) override;
    tresult PLUGIN_API setState(IBStream* state) override;
    tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) override;
    tresult PLUGIN_API notify(IMessage* message) override;
    IPlugView* PLUGIN_API createView(FIDString name) override;
    tresult PLUGIN_API getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber number,
                                                   ParamID& id) override;

    OBJ_METHODS(Effect, SingleComponentEffect)
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    REFCOUNT_METHODS(SingleComponentEffect)

    IComponentHandler* handler() const { return componentHandler; }
    FUnknown* context() const { return hostContext; }

private:
    void record(ProcessData& data);

    // The processor's values, taken from the parameter changes of each block.
    double m_dGain = kDefaultGain;
    double m_dMode = 0.0;
    double m_dBypass = 0.0;
};

// A new factory with the plug-in's classes, the effect made by create; one reference, the
// caller's. The bundle's GetPluginFactory hands out one made with the defaults.
CPluginFactory* makeFactory(FUnknown* (*create)(void*) = &Effect::createInstance);

} // namespace TestPlugin
