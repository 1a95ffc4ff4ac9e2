// The test plug-in of testplugin.h: the effect, its factory and the module's functions, built
// into a VST 3 bundle and linked into the tests that drive it in-process.
#include "testplugin.h"

#include "base/source/fstreamer.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "public.sdk/source/main/linuxmodulepath.h"
#include "public.sdk/source/vst/vstparameters.h"

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

// The framework normally defines these; this plug-in stands alone.
char gPath[kModulePathSize] = {0};
void* moduleHandle = nullptr;

bool InitModule()
{
    // Refusal happens before counting, so initModule counts only successful inits.
    if (std::getenv(TestPlugin::kFailInitEnv) != nullptr)
        return false;
    ++TestPlugin::world().initModule;
    TestPlugin::world().note("InitModule");
    return true;
}

bool DeinitModule()
{
    ++TestPlugin::world().deinitModule;
    TestPlugin::world().note("DeinitModule");
    return true;
}

namespace TestPlugin {

namespace {

// The program a normalised value of the program change chooses.
int programIndex(ParamValue value)
{
    // Truncates, then clamps. 0.4 gives 1 ("Half"), 1.0 gives 3, which is clamped to 2 ("Quiet"),
    // and -0.2 gives 0.
    const int index = static_cast<int>(value * 3.0);
    return index < 0 ? 0 : (index > 2 ? 2 : index);
}

FUnknown* createThrowing(void*) { throw std::bad_alloc(); }

class Factory : public CPluginFactory {
public:
    explicit Factory(const PFactoryInfo& info) : CPluginFactory(info) {}
    ~Factory() override { world().note("factory destroyed"); }
};

} // namespace

World& world()
{
    static World w;
    return w;
}

FUnknown* Effect::createInstance(void*)
{
    if (std::getenv(kThrowEnv) != nullptr)
        throw std::runtime_error("the test plug-in refuses to be created");
    // Effect inherits FUnknown through both bases, so the cast picks one path to hand back.
    return static_cast<IAudioProcessor*>(new Effect);
}

// The destructor clears this only if it still points here, so a newer instance stays registered.
Effect::Effect() { world().effect = this; }

Effect::~Effect()
{
    if (world().effect == this)
        world().effect = nullptr;
    world().note("effect destroyed");
}

tresult PLUGIN_API Effect::queryInterface(const TUID iid, void** obj)
{
    // The base class's queryInterface doesn't answer IMidiMapping, so it is answered here, adding
    // the reference the caller will release.
    if (iid && obj && FUnknownPrivate::iidEqual(iid, IMidiMapping::iid)) {
        addRef();
        *obj = static_cast<IMidiMapping*>(this);
        return kResultOk;
    }
    return SingleComponentEffect::queryInterface(iid, obj);
}

tresult PLUGIN_API Effect::initialize(FUnknown* context)
{
    // Raised before the base class initializes, so nothing is set up or logged.
    if (std::getenv(kCrashEnv) != nullptr)
        std::raise(SIGSEGV);
    const tresult result = SingleComponentEffect::initialize(context);
    if (result != kResultOk)
        return result;
    addAudioInput(STR16("Stereo In"), SpeakerArr::kStereo);
    // Flags 0 leaves this auxiliary mono bus inactive by default.
    addAudioInput(STR16("Side Chain"), SpeakerArr::kMono, kAux, 0);
    addAudioOutput(STR16("Stereo Out"), SpeakerArr::kStereo);
    addEventInput(STR16("MIDI In"), 16);

    parameters.addParameter(STR16("Gain"), STR16("lin"), 0, kDefaultGain, ParameterInfo::kCanAutomate, kGainId);
    auto* mode = new StringListParameter(STR16("Mode"), kModeId);
    mode->appendString(STR16("Normal"));
    mode->appendString(STR16("Inverted"));
    parameters.addParameter(mode);
    // A step count of 1 makes bypass a two-state switch.
    parameters.addParameter(STR16("Bypass"), nullptr, 1, 0.0, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass,
                            kBypassId);

    addUnit(new Unit(STR16("Root"), kRootUnitId, kNoParentUnitId));
    addUnit(new Unit(STR16("Programs"), kProgramUnitId, kRootUnitId, kProgramId));
    auto* programs = new ProgramList(STR16("Programs"), kProgramId, kProgramUnitId);
    for (const char* name : kProgramNames)
        programs->addProgram(UString128(name));
    addProgramList(programs);
    // The program list's parameter joins the controller, so a program change reaches
    // setParamNormalized as kProgramId.
    parameters.addParameter(programs->getParameter());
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

// One second of tail: at 48000 Hz this is 48000 samples, truncated for fractional rates.
uint32 PLUGIN_API Effect::getTailSamples() { return static_cast<uint32>(processSetup.sampleRate); }

void Effect::record(ProcessData& data)
{
    ProcessRecord r;
    r.numSamples = data.numSamples;
    if (IParameterChanges* changes = data.inputParameterChanges) {
        for (int32 q = 0; q < changes->getParameterCount(); ++q) {
            IParamValueQueue* queue = changes->getParameterData(q);
            // A null queue fails the loop condition and is skipped.
            for (int32 p = 0; queue && p < queue->getPointCount(); ++p) {
                ProcessRecord::Point point{queue->getParameterId(), 0, 0.0};
                queue->getPoint(p, point.offset, point.value);
                r.points.push_back(point);
            }
        }
    }
    if (IEventList* events = data.inputEvents) {
        for (int32 i = 0; i < events->getEventCount(); ++i) {
            Event e{};
            events->getEvent(i, e);
            r.events.push_back(e);
        }
    }
    if (data.processContext) {
        r.hasContext = true;
        r.context = *data.processContext;
    }
    // Every pointer on the way to the first sample is checked, so an empty block or a missing bus
    // leaves firstInput at 0.
    if (data.numSamples > 0 && data.numInputs > 0 && data.inputs && data.inputs[0].numChannels > 0 &&
        data.inputs[0].channelBuffers32[0])
        r.firstInput = data.inputs[0].channelBuffers32[0][0];
    world().processed.push_back(r);
}

tresult PLUGIN_API Effect::process(ProcessData& data)
{
    if (world().settings.refuseProcess)
        return kResultFalse;
    if (world().duringNextProcess) {
        // Moved out and cleared before it runs, so it fires once. A callback that sets
        // duringNextProcess again schedules the new one for the following block.
        const std::function<void()> meanwhile = std::move(world().duringNextProcess);
        world().duringNextProcess = nullptr;
        meanwhile();
    }
    // Recorded before any parameter is applied, so the record shows exactly what the host sent.
    record(data);

    // Each parameter takes the last value the block brings for it.
    if (IParameterChanges* changes = data.inputParameterChanges) {
        for (int32 i = 0; i < changes->getParameterCount(); ++i) {
            IParamValueQueue* queue = changes->getParameterData(i);
            int32 offset = 0;
            ParamValue value = 0.0;
            // Only the last point of each queue is used; a queue whose last point can't be read
            // changes nothing.
            if (!queue || queue->getPoint(queue->getPointCount() - 1, offset, value) != kResultTrue)
                continue;
            switch (queue->getParameterId()) {
            case kGainId: m_dGain = value; break;
            case kModeId: m_dMode = value; break;
            case kBypassId: m_dBypass = value; break;
            // The program sets the gain from its table: a value of 0.5 selects index 1, gain 0.5.
            case kProgramId: m_dGain = kProgramGains[programIndex(value)]; break;
            default: break;
            }
        }
    }
    // Parameters are already applied, so a block with no samples or no buses still changes state.
    if (data.numSamples <= 0 || data.numInputs < 1 || data.numOutputs < 1 || !data.inputs || !data.outputs)
        return kResultOk;
    const AudioBusBuffers& in = data.inputs[0];
    AudioBusBuffers& out = data.outputs[0];
    // Bypass wins, then mode: with gain 0.5 inverted, an input of 0.8 comes out as -0.4.
    const double factor = m_dBypass > 0.5 ? 1.0 : (m_dMode > 0.5 ? -m_dGain : m_dGain);
    // Output channels past the input's channel count are filled with silence.
    for (int32 ch = 0; ch < out.numChannels; ++ch)
        for (int32 n = 0; n < data.numSamples; ++n)
            out.channelBuffers32[ch][n] =
                ch < in.numChannels ? static_cast<float>(in.channelBuffers32[ch][n] * factor) : 0.0f;
    return kResultOk;
}

tresult PLUGIN_API Effect::getState(IBStream* state)
{
    if (state == nullptr)
        return kResultFalse;
    IBStreamer s(state, kLittleEndian);
    // 4 bytes of version plus three 8-byte doubles gives the 28 bytes of kStateSize. The chain
    // stops at the first failed write.
    const bool ok = s.writeInt32(kStateVersion) && s.writeDouble(getParamNormalized(kGainId)) &&
        s.writeDouble(getParamNormalized(kModeId)) && s.writeDouble(getParamNormalized(kBypassId));
    return ok ? kResultOk : kResultFalse;
}

tresult PLUGIN_API Effect::setState(IBStream* state)
{
    if (state == nullptr)
        return kResultFalse;
    IBStreamer s(state, kLittleEndian);
    int32 version = 0;
    double values[3] = {};
    if (!s.readInt32(version) || version != kStateVersion)
        return kResultFalse;
    for (double& value : values)
        if (!s.readDouble(value) || !std::isfinite(value) || value < 0.0 || value > 1.0)
            return kResultFalse;
    // The stream is read and checked in full but not applied.
    if (std::getenv(kForgetStateEnv) != nullptr)
        return kResultOk;
    m_dGain = values[0];
    m_dMode = values[1];
    m_dBypass = values[2];
    // Calls the base directly; none of these IDs is the program, so the override's program
    // handling is not needed.
    SingleComponentEffect::setParamNormalized(kGainId, m_dGain);
    SingleComponentEffect::setParamNormalized(kModeId, m_dMode);
    SingleComponentEffect::setParamNormalized(kBypassId, m_dBypass);
    return kResultOk;
}

tresult PLUGIN_API Effect::setParamNormalized(ParamID id, ParamValue value)
{
    // The program's effects follow only when the base accepted the value.
    const tresult result = SingleComponentEffect::setParamNormalized(id, value);
    // A program sets the gain and tells the host.
    if (id == kProgramId && result == kResultOk) {
        // A program value of 0.9 selects index 2 and sets the gain to 0.125.
        SingleComponentEffect::setParamNormalized(kGainId, kProgramGains[programIndex(value)]);
        if (componentHandler)
            componentHandler->restartComponent(kParamValuesChanged);
    }
    return result;
}

tresult PLUGIN_API Effect::notify(IMessage* message)
{
    if (message && FIDStringsEqual(message->getMessageID(), kModuleInfoMessage)) {
        IAttributeList* attributes = message->getAttributes();
        if (!attributes)
            return kResultFalse;
        // The length excludes the terminating zero.
        attributes->setBinary("path", gPath, static_cast<uint32>(std::strlen(gPath)));
        attributes->setInt("handle", static_cast<int64>(reinterpret_cast<intptr_t>(moduleHandle)));
        attributes->setInt("inits", world().initModule);
        attributes->setInt("deinits", world().deinitModule);
        return kResultOk;
    }
    if (message && FIDStringsEqual(message->getMessageID(), kEditMessage)) {
        // Changes the controller's value between beginEdit and endEdit, then tells the host
        // through performEdit.
        beginEdit(kGainId);
        setParamNormalized(kGainId, 0.25);
        performEdit(kGainId, 0.25);
        endEdit(kGainId);
        if (componentHandler)
            componentHandler->restartComponent(kParamValuesChanged);
        notifyProgramListChange(kProgramId, 2);
        return kResultOk;
    }
    return SingleComponentEffect::notify(message);
}

IPlugView* PLUGIN_API Effect::createView(FIDString name)
{
    // A view is made only for the editor type, and only when the settings allow it.
    if (!world().settings.hasView || name == nullptr || std::strcmp(name, ViewType::kEditor) != 0)
        return nullptr;
    world().note("createView");
    // The view starts with one reference, which goes to the caller.
    return new View;
}

tresult PLUGIN_API Effect::getMidiControllerAssignment(int32 busIndex, int16, CtrlNumber number, ParamID& id)
{
    // Only bus 0 has assignments, on every channel.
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

CPluginFactory* makeFactory(FUnknown* (*create)(void*))
{
    auto* factory = new Factory(PFactoryInfo(kVendor, kUrl, "", PFactoryInfo::kUnicode));
    PClassInfo2 effect(kEffectCid.toTUID(), PClassInfo::kManyInstances, kVstAudioEffectClass, kName, 0, kSubCategories,
                       kClassVendor, kVersion, kSdkVersion);
    // With failCreate the effect class is left out, while the throwing class is still registered.
    if (!world().settings.failCreate) {
        factory->registerClass(&effect, create);
        // A second registration of a class ID is refused.
        factory->registerClass(&effect, createThrowing);
    }
    const FUID throwingCid(kThrowingCidWords[0], kThrowingCidWords[1], kThrowingCidWords[2], kThrowingCidWords[3]);
    // Cardinality 1 and a different class category from the effect's.
    PClassInfo2 throwing(throwingCid.toTUID(), 1, kVstComponentControllerClass, kThrowingName, 0, "Fx|Delay",
                         "V\xC3\xA9ndor", "2.0", "VST 3.7.2");
    factory->registerClass(&throwing, createThrowing);
    return factory;
}

} // namespace TestPlugin

SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
    using Steinberg::gPluginFactory;
    // Later calls share the one factory, each adding a reference. The first call makes it with
    // defaults, and its single reference goes to that caller.
    if (gPluginFactory) {
        gPluginFactory->addRef();
        return gPluginFactory;
    }
    gPluginFactory = TestPlugin::makeFactory();
    return gPluginFactory;
}
