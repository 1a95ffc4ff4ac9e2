// Processor: construction, lifecycle, buses, processing setup, activation, tail and latency.
#include "VSTProcessor.h"

#include "VexoPluginFactory.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <cmath>
#include <cstring>
#include <new>

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

FUID Processor::cid(0xFFFFFFA8, 0xFFFFFFFA, 0xFFFFFFB3, 0xFFFFFFF0);

// ---------------------------------------------------------------------------------------------
// Construction

Processor::Processor() { std::memset(&m_GUIViewInfo, 0, sizeof(m_GUIViewInfo)); }

Processor::~Processor()
{
    freeAdapters();
    delete m_pVEXOPlugIn;
    m_pVEXOPlugIn = nullptr;
    m_ProgramIndexMap.clear();
    for (auto& list : m_ProgramLists) {
        if (list)
            list->removeDependent(this);
    }
    m_ProgramLists.clear();
    m_Units.clear();
    m_MeterParameterIDs.clear();
}

FUnknown* Processor::createInstance(void*) { return static_cast<IAudioProcessor*>(new Processor()); }

tresult PLUGIN_API Processor::queryInterface(const TUID iid, void** obj)
{
    if (iid && obj && FUnknownPrivate::iidEqual(iid, IMidiMapping::iid)) {
        addRef();
        *obj = static_cast<IMidiMapping*>(this);
        return kResultOk;
    }
    return SingleComponentEffect::queryInterface(iid, obj);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

tresult PLUGIN_API Processor::initialize(FUnknown* context)
{
    const tresult result = SingleComponentEffect::initialize(context);
    // The base refuses a second initialize without terminate in between: then everything
    // stays as it is, the effect and what was published included.
    if (result != kResultOk)
        return result;
    try {
        initializeEffectAndParameters();
    } catch (...) {
        // Out of memory part of the way: back to an uninitialised instance without an effect,
        // which the host may initialise again.
        terminate();
        delete m_pVEXOPlugIn;
        m_pVEXOPlugIn = nullptr;
        return kOutOfMemory;
    }
    return result;
}

void Processor::initializeEffectAndParameters()
{
    // Initialised again after a terminate: start from a fresh effect, as a new instance would.
    freeAdapters();
    delete m_pVEXOPlugIn;
    m_pVEXOPlugIn = nullptr;
    m_pVEXOPlugIn = CVexoPluginFactory::getVexoPlugIn();
    if (!m_pVEXOPlugIn)
        throw std::bad_alloc(); // the factory had no memory for the effect
    m_bActive_ui = false;

    m_pVEXOPlugIn->initialize();
    const float fLatency = m_pVEXOPlugIn->m_fOptionValues[OPTION_VALUE_LATENCY_SAMPLES];
    m_uLatencyInSamples =
        (std::isfinite(fLatency) && fLatency > 0.0f && fLatency < 4294967295.0f) ? static_cast<uint32>(fLatency) : 0;
    m_bWantSidechain = m_pVEXOPlugIn->m_uOptionWords[OPTION_WORD_WANT_SIDECHAIN] != 0;
    m_bEnableSampleAccurateAutomation = m_pVEXOPlugIn->m_uOptionWords[OPTION_WORD_SAMPLE_ACCURATE] != 0;
    m_nSampleAccuracyGranularity = static_cast<int>(m_pVEXOPlugIn->m_uOptionWords[OPTION_WORD_AUTOMATION_GRAIN]);

    addAudioOutput(STR16("Audio Output"), SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
    m_nBusChannels = 2;
    if (!m_pVEXOPlugIn->m_bOutputOnlyPlugIn) {
        addAudioInput(STR16("AudioInput"), SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
        if (m_bWantSidechain)
            addAudioInput(STR16("AuxInput"), SpeakerArr::kStereo, kAux, BusInfo::kDefaultActive);
    }
    addEventInput(STR16("Event Input"), 16, kMain, BusInfo::kDefaultActive);

    m_pMidiEventList = new CVSTMidiEventList(m_pVEXOPlugIn);
    PROCESS_INFO info;
    std::memset(&info, 0, sizeof(info));
    info.pIMidiEventList = m_pMidiEventList;
    m_pVEXOPlugIn->processTessivaMessage(PROCESS_MESSAGE_MIDI_EVENT_LIST, info);
    publishParameters();
    publishUnitsAndPresets();
    allocateThreadBuffers();
}

tresult PLUGIN_API Processor::terminate()
{
    m_MeterParameterIDs.clear();
    freeAdapters();
    m_bActive_ui = false;
    m_PresetSlotOfEntry.clear();
    m_bHasPresetParameter = false;
    return SingleComponentEffect::terminate();
}

void Processor::freeAdapters()
{
    if (m_pParamUpdateQueueArray) {
        const int nCount = m_pVEXOPlugIn ? m_pVEXOPlugIn->getControlCount() : 0;
        for (int i = 0; i < nCount; ++i)
            delete m_pParamUpdateQueueArray[i];
        delete[] m_pParamUpdateQueueArray;
        m_pParamUpdateQueueArray = nullptr;
        // The effect's controls must not keep pointing at the queues.
        for (int i = 0; i < nCount; ++i) {
            if (CUICtrl* pCtrl = m_pVEXOPlugIn->getUICtrlByListIndex(static_cast<unsigned int>(i)))
                pCtrl->pParamUpdateQueue = nullptr;
        }
    }
    delete m_pMidiEventList;
    m_pMidiEventList = nullptr;
}

void Processor::allocateThreadBuffers()
{
    const std::size_t uControls = m_pVEXOPlugIn ? static_cast<std::size_t>(m_pVEXOPlugIn->getControlCount()) : 0;
    m_UiToAudio.allocate(uControls);
    m_AudioToUi.allocate(uControls);
    m_SilentBuffer.assign(static_cast<std::size_t>(kMaxSliceSamples), 0.0f);
    m_ScratchBuffer.assign(static_cast<std::size_t>(kMaxSliceSamples), 0.0f);
    m_fUiControl_ui.assign(uControls, 0.0f);
    m_uUiControlSerial_ui.assign(uControls, 0);
    m_uUiBypassSerial_ui = 0;
    m_uUiJoystickSerial_ui = 0;
    m_uSerial_ui = 0;
    m_uAppliedSerial_rt = 0;
}

tresult PLUGIN_API Processor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                                 int32 numOuts)
{
    if (numIns < 0 || numOuts < 0 || (numIns > 0 && !inputs) || (numOuts > 0 && !outputs))
        return kResultFalse;
    const bool bOutputOnly = m_pVEXOPlugIn && m_pVEXOPlugIn->m_bOutputOnlyPlugIn;
    if (bOutputOnly) {
        if (numIns != 0 || numOuts != 1 || outputs[0] != SpeakerArr::kStereo)
            return kResultFalse;
    } else {
        // The effect's frames carry one or two channels, the same on both sides.
        if (numIns != 1 || numOuts != 1 || inputs[0] != outputs[0])
            return kResultFalse;
        if (outputs[0] != SpeakerArr::kMono && outputs[0] != SpeakerArr::kStereo)
            return kResultFalse;
    }
    const tresult result = SingleComponentEffect::setBusArrangements(inputs, numIns, outputs, numOuts);
    if (result == kResultTrue)
        m_nBusChannels = SpeakerArr::getChannelCount(outputs[0]);
    return result;
}

tresult PLUGIN_API Processor::canProcessSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API Processor::getLatencySamples() { return m_uLatencyInSamples; }

tresult PLUGIN_API Processor::setupProcessing(ProcessSetup& setup)
{
    // A setup the processor cannot run is refused and changes nothing; the effect is never
    // prepared for a rate it cannot run.
    // The effect belongs to the audio thread while active, so a setup then is refused too.
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
        return kResultFalse;
    if (!std::isfinite(setup.sampleRate) || setup.sampleRate < 1.0 ||
        setup.sampleRate > static_cast<double>(CPlugIn::kMaxSampleRate))
        return kResultFalse;
    if (m_bActive_ui)
        return kResultFalse;
    const tresult result = SingleComponentEffect::setupProcessing(setup);
    if (result != kResultOk)
        return result;
    // Without memory for the effect at this rate the host must not count on it playing. The
    // setup stays stored: activating prepares the effect for it again.
    if (!prepareEffect(processSetup.sampleRate))
        return kResultFalse;
    return kResultOk;
}

tresult PLUGIN_API Processor::setActive(TBool state)
{
    if (m_pVEXOPlugIn) {
        if (state) {
            // Without memory for the effect the processor stays inactive, and says so.
            if (!prepareEffect(processSetup.sampleRate)) {
                m_bActive_ui = false;
                return kResultFalse;
            }
            // The audio thread starts from what the effect holds now, every UI change applied.
            m_uAppliedSerial_rt = m_uSerial_ui;
            publishSnapshot_rt();
            m_nSilentInputSamples_rt = 0;
        } else {
            settleEffect_ui();
        }
    }
    m_bActive_ui = state != 0;
    return SingleComponentEffect::setActive(state);
}

bool Processor::prepareEffect(double dSampleRate)
{
    if (!m_pVEXOPlugIn)
        return true;
    // A chosen preset or restored state still pending, or still gliding, arrives first:
    // preparing starts every smoother from the value it finds.
    settleEffect_ui();
    m_pVEXOPlugIn->m_nSampleRate = static_cast<int>(dSampleRate);
    return m_pVEXOPlugIn->prepareForPlay();
}

double Processor::tailLength_samples() const
{
    if (!m_pVEXOPlugIn)
        return 0.0;
    if (m_pVEXOPlugIn->m_uOptionWords[OPTION_WORD_INFINITE_TAIL] == 1)
        return HUGE_VAL;
    const double dTail = processSetup.sampleRate *
        (static_cast<double>(m_pVEXOPlugIn->m_fOptionValues[OPTION_VALUE_TAIL_TIME_MS]) / 1000.0);
    return dTail > 0.0 ? dTail : 0.0;
}

uint32 PLUGIN_API Processor::getTailSamples()
{
    const double dTail = tailLength_samples();
    if (std::isinf(dTail))
        return kInfiniteTail;
    if (dTail >= 4294967294.0)
        return kInfiniteTail - 1; // the longest finite tail
    return static_cast<uint32>(dTail);
}

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
