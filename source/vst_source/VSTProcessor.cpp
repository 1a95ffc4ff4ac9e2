// Processor: construction, lifecycle, buses, processing setup, parameter publication, units
// and the value curves.
#include "VSTProcessor.h"

#include "LogParameter.h"
#include "ParameterCurves.h"
#include "PeakParameter.h"
#include "VexoPluginFactory.h"
#include "VoltOctaveParameter.h"

#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

FUID Processor::cid(0xFFFFFFA8, 0xFFFFFFFA, 0xFFFFFFB3, 0xFFFFFFF0);

namespace {

// An 8-bit text widened character by character; at most 255 characters pass.
struct CWideText {
    explicit CWideText(const char* pText)
    {
        int n = 0;
        if (pText) {
            for (; n < 255 && pText[n] != 0; ++n)
                m_Text[n] = static_cast<TChar>(static_cast<unsigned char>(pText[n]));
        }
        m_Text[n] = 0;
    }
    const TChar* get() const { return m_Text; }
    TChar m_Text[256];
};

bool hasText(const char* pText)
{
    return pText && pText[0] != 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

Processor::Processor()
{
    std::memset(&m_GUIViewInfo, 0, sizeof(m_GUIViewInfo));
}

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

FUnknown* Processor::createInstance(void*)
{
    return static_cast<IAudioProcessor*>(new Processor());
}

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
    m_bActive_ui = false;

    if (m_pVEXOPlugIn) {
        m_pVEXOPlugIn->initialize();
        const float fLatency = m_pVEXOPlugIn->m_fOptionValues[OPTION_VALUE_LATENCY_SAMPLES];
        m_uLatencyInSamples = (std::isfinite(fLatency) && fLatency > 0.0f && fLatency < 4294967295.0f)
                                  ? static_cast<uint32>(fLatency)
                                  : 0;
        m_bWantSidechain = m_pVEXOPlugIn->m_uOptionWords[OPTION_WORD_WANT_SIDECHAIN] != 0;
        m_bEnableSampleAccurateAutomation = m_pVEXOPlugIn->m_uOptionWords[OPTION_WORD_SAMPLE_ACCURATE] != 0;
        m_nSampleAccuracyGranularity = static_cast<int>(m_pVEXOPlugIn->m_uOptionWords[OPTION_WORD_AUTOMATION_GRAIN]);
    }

    addAudioOutput(STR16("Audio Output"), SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
    m_nBusChannels = 2;
    if (!m_pVEXOPlugIn || !m_pVEXOPlugIn->m_bOutputOnlyPlugIn) {
        addAudioInput(STR16("AudioInput"), SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
        if (m_bWantSidechain)
            addAudioInput(STR16("AuxInput"), SpeakerArr::kStereo, kAux, BusInfo::kDefaultActive);
    }
    addEventInput(STR16("Event Input"), 16, kMain, BusInfo::kDefaultActive);

    if (m_pVEXOPlugIn) {
        m_pMidiEventList = new CVSTMidiEventList(m_pVEXOPlugIn);
        PROCESS_INFO info;
        std::memset(&info, 0, sizeof(info));
        info.pIMidiEventList = m_pMidiEventList;
        m_pVEXOPlugIn->processTessivaMessage(PROCESS_MESSAGE_MIDI_EVENT_LIST, info);
    }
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

tresult PLUGIN_API Processor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                 SpeakerArrangement* outputs, int32 numOuts)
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

uint32 PLUGIN_API Processor::getLatencySamples()
{
    return m_uLatencyInSamples;
}

tresult PLUGIN_API Processor::setupProcessing(ProcessSetup& setup)
{
    // Refused setups change nothing; the effect is never prepared for a rate it cannot run.
    // The effect belongs to the audio thread while active, so a setup then is refused too.
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
        return kResultFalse;
    if (!std::isfinite(setup.sampleRate) || setup.sampleRate < 1.0 ||
        setup.sampleRate > static_cast<double>(CPlugIn::kMaxSampleRate))
        return kResultFalse;
    if (m_bActive_ui)
        return kResultFalse;
    const tresult result = SingleComponentEffect::setupProcessing(setup);
    if (result == kResultOk && m_pVEXOPlugIn)
        prepareEffect(processSetup.sampleRate);
    return result;
}

tresult PLUGIN_API Processor::setActive(TBool state)
{
    if (m_pVEXOPlugIn) {
        if (state) {
            prepareEffect(processSetup.sampleRate);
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

void Processor::prepareEffect(double dSampleRate)
{
    if (!m_pVEXOPlugIn)
        return;
    // A chosen preset or restored state still pending, or still gliding, arrives first:
    // preparing starts every smoother from the value it finds.
    settleEffect_ui();
    m_pVEXOPlugIn->m_nSampleRate = static_cast<int>(dSampleRate);
    m_pVEXOPlugIn->prepareForPlay();
}

uint32 PLUGIN_API Processor::getTailSamples()
{
    if (!m_pVEXOPlugIn)
        return 0;
    if (m_pVEXOPlugIn->m_uOptionWords[OPTION_WORD_INFINITE_TAIL] == 1)
        return kInfiniteTail;
    const double dTail =
        processSetup.sampleRate * (static_cast<double>(m_pVEXOPlugIn->m_fOptionValues[OPTION_VALUE_TAIL_TIME_MS]) / 1000.0);
    if (!(dTail > 0.0))
        return 0;
    if (dTail >= 4294967294.0)
        return kInfiniteTail - 1;
    return static_cast<uint32>(dTail);
}

// ---------------------------------------------------------------------------------------------
// Parameter publication

void Processor::publishParameters()
{
    if (m_pVEXOPlugIn) {
        const int nCount = m_pVEXOPlugIn->getControlCount();
        if (m_bEnableSampleAccurateAutomation && nCount > 0)
            m_pParamUpdateQueueArray = new CVSTParamUpdateQueue*[nCount]();

        for (int i = 0; i < nCount; ++i) {
            const unsigned int uIndex = static_cast<unsigned int>(i);
            CUICtrl* pCtrl = m_pVEXOPlugIn->getUICtrlByListIndex(uIndex);
            if (!pCtrl)
                continue;
            const float v = m_pVEXOPlugIn->getParameterValue(uIndex);
            if (m_pParamUpdateQueueArray) {
                m_pParamUpdateQueueArray[i] = new CVSTParamUpdateQueue();
                m_pParamUpdateQueueArray[i]->initialize(v, pCtrl->fLowLimit, pCtrl->fHighLimit,
                                                        &m_nSampleAccuracyGranularity);
            }

            const CWideText title(pCtrl->cControlName);
            switch (pCtrl->uControlType) {
            case FILTER_CONTROL_LED_METER: {
                auto* pParam = new PeakParameter(ParameterInfo::kIsReadOnly, i, title.get());
                pParam->setNormalized(0.0);
                parameters.addParameter(pParam);
                m_MeterParameterIDs.push_back(i);
                break;
            }
            case FILTER_CONTROL_CONTINUOUSLY_VARIABLE:
            case FILTER_CONTROL_RADIO_SWITCH_VARIABLE:
            case FILTER_CONTROL_JOYSTICK:
            case FILTER_CONTROL_USER_VSTGUI_VARIABLE: {
                if (pCtrl->uUserDataType == UINTData) {
                    auto* pParam = new StringListParameter(title.get(), uIndex, nullptr,
                                                           ParameterInfo::kCanAutomate | ParameterInfo::kIsList, 0);
                    for (int k = 0;; ++k) {
                        char* pItem = getEnumString(pCtrl->cEnumeratedList, k);
                        if (!pItem)
                            break;
                        const CWideText item(pItem);
                        delete[] pItem;
                        pParam->appendString(item.m_Text);
                    }
                    parameters.addParameter(pParam);
                    break;
                }
                const CWideText units(pCtrl->cControlUnits);
                const double dMin = pCtrl->fLowLimit;
                const double dMax = pCtrl->fHighLimit;
                Parameter* pParam;
                if (pCtrl->bLogSlider)
                    pParam = new LogParameter(title.get(), uIndex, units.get(), dMin, dMax, v, 0,
                                              ParameterInfo::kCanAutomate, 0);
                else if (pCtrl->bVoltOctaveSlider)
                    pParam = new VoltOctaveParameter(title.get(), uIndex, units.get(), dMin, dMax, v, 0,
                                                     ParameterInfo::kCanAutomate, 0);
                else
                    pParam = new RangeParameter(title.get(), uIndex, units.get(), dMin, dMax, v, 0,
                                                ParameterInfo::kCanAutomate, 0);
                pParam->setPrecision(pCtrl->uUserDataType == intData
                                         ? 0
                                         : static_cast<int32>(pCtrl->uControlAppearance[16]));
                parameters.addParameter(pParam);
                break;
            }
            default:
                break; // not a host parameter; its ID stays free
            }
        }

        for (const auto& joystick : {std::make_pair("VectorJoystick X", kVectorJoystickXParam),
                                     std::make_pair("VectorJoystick Y", kVectorJoystickYParam)}) {
            const CWideText title(joystick.first);
            auto* pParam = new RangeParameter(title.get(), joystick.second, STR16(""), 0.0, 1.0, 0.5, 0,
                                              ParameterInfo::kCanAutomate, 0);
            pParam->setPrecision(2);
            parameters.addParameter(pParam);
        }
        for (int k = 0; k < 3; ++k) {
            if (!hasText(m_pVEXOPlugIn->m_ButtonNames[k]))
                continue;
            const CWideText title(m_pVEXOPlugIn->m_ButtonNames[k]);
            auto* pParam = new RangeParameter(title.get(), kAssignableButton1Param + static_cast<ParamID>(k),
                                              STR16(""), 0.0, 1.0, 0.0, 0, ParameterInfo::kCanAutomate, 0);
            pParam->setPrecision(0);
            parameters.addParameter(pParam);
        }
    }

    parameters.addParameter(new RangeParameter(STR16("Bypass"), kBypassParam, STR16(""), 0.0, 1.0, 0.0, 0,
                                               ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass, 0));
    struct MidiParam {
        const char* pTitle;
        ParamID id;
    };
    const MidiParam midiParams[] = {
        {"PitchBend", kPitchBendParam},          {"MIDI Vol", kMidiVolumeParam},
        {"MIDI Pan", kMidiPanParam},             {"MIDI Mod Wheel", kModWheelParam},
        {"MIDI Expression", kMidiExpressionParam}, {"MIDI Channel Pressure", kChannelPressureParam},
        {"MIDI Sustain Pedal", kSustainPedalParam}, {"All Notes Off", kAllNotesOffParam},
    };
    for (const MidiParam& m : midiParams) {
        const CWideText title(m.pTitle);
        auto* pParam =
            new RangeParameter(title.get(), m.id, STR16(""), 0.0, 1.0, 0.0, 0, ParameterInfo::kCanAutomate, 0);
        pParam->setPrecision(1);
        parameters.addParameter(pParam);
    }
}

void Processor::publishUnitsAndPresets()
{
    m_PresetSlotOfEntry.clear();
    if (m_pVEXOPlugIn) {
        for (int slot = 0; slot < kNumPresetSlots; ++slot) {
            if (hasText(m_pVEXOPlugIn->m_PresetNames[slot]))
                m_PresetSlotOfEntry.push_back(slot);
        }
    }

    addUnit(new Unit(CWideText("RootUnit").m_Text, kRootUnitID, 0, kNoProgramListId));
    m_bHasPresetParameter = !m_PresetSlotOfEntry.empty();
    if (!m_bHasPresetParameter)
        return;

    // The presets unit is the top of the tree: it has no parent.
    addUnit(new Unit(CWideText("PresetsUnit").m_Text, kPresetsUnitId, kNoParentUnitId, kFactoryPresetsParam));
    auto* pPresets = new StringListParameter(STR16("Factory Presets"), kFactoryPresetsParam, STR16(""),
                                             ParameterInfo::kIsProgramChange | ParameterInfo::kIsList, 0);
    for (int slot : m_PresetSlotOfEntry)
        pPresets->appendString(CWideText(m_pVEXOPlugIn->m_PresetNames[slot]).m_Text);
    parameters.addParameter(pPresets);
}

char* Processor::vst_strncpy(char* pDestination, const char* pSource, std::size_t uCount)
{
    std::strncpy(pDestination, pSource, uCount);
    pDestination[uCount] = 0;
    return pDestination;
}

char* Processor::getEnumString(const char* pList, int nIndex)
{
    if (!pList || nIndex < 0)
        return nullptr;
    const std::size_t uLength = std::strlen(pList);
    char* pWork = new char[uLength + 1];
    vst_strncpy(pWork, pList, uLength);

    const char* p = pWork;
    for (int s = 0;; ++s) {
        const char* pComma = std::strchr(p, ',');
        const std::size_t L = pComma ? static_cast<std::size_t>(pComma - p) : std::strlen(p);
        if (s == nIndex) {
            const char* pReplacement = nullptr;
            if (L == 10 && std::strncmp(p, "SWITCH_OFF", 10) == 0)
                pReplacement = "OFF";
            else if (L == 9 && std::strncmp(p, "SWITCH_ON", 9) == 0)
                pReplacement = "ON";
            const std::size_t uAnswer = pReplacement ? std::strlen(pReplacement) : L;
            char* pAnswer = new char[uAnswer + 1];
            std::memcpy(pAnswer, pReplacement ? pReplacement : p, uAnswer);
            pAnswer[uAnswer] = 0;
            delete[] pWork;
            return pAnswer;
        }
        if (!pComma) {
            delete[] pWork;
            return nullptr;
        }
        p = pComma + 1;
    }
}

// ---------------------------------------------------------------------------------------------
// Host value conversions

ParamValue PLUGIN_API Processor::normalizedParamToPlain(ParamID tag, ParamValue valueNormalized)
{
    // A list parameter turns its value into an index: keep it in the list.
    if (!std::isfinite(valueNormalized))
        return valueNormalized;
    if (Parameter* pParam = getParameterObject(tag)) {
        if (pParam->getInfo().flags & ParameterInfo::kIsList)
            valueNormalized = valueNormalized < 0.0 ? 0.0 : (valueNormalized > 1.0 ? 1.0 : valueNormalized);
    }
    return EditControllerEx1::normalizedParamToPlain(tag, valueNormalized);
}

ParamValue PLUGIN_API Processor::plainParamToNormalized(ParamID tag, ParamValue plainValue)
{
    return EditControllerEx1::plainParamToNormalized(tag, plainValue);
}

tresult PLUGIN_API Processor::getParamStringByValue(ParamID tag, ParamValue valueNormalized, String128 string)
{
    // The texts of list parameters are looked up by index: a value outside 0..1 must not
    // become an index outside the list.
    if (!std::isfinite(valueNormalized))
        return kResultFalse;
    valueNormalized = valueNormalized < 0.0 ? 0.0 : (valueNormalized > 1.0 ? 1.0 : valueNormalized);
    return SingleComponentEffect::getParamStringByValue(tag, valueNormalized, string);
}

// ---------------------------------------------------------------------------------------------
// The processor's own curves

float Processor::calcLogPluginValue(float x)
{
    return static_cast<float>(std::log10(1.0 + 9.0 * static_cast<double>(x)));
}

float Processor::calcLogParameter(float x)
{
    return static_cast<float>((static_cast<double>(std::pow(10.0f, x)) - 1.0) / 9.0);
}

float Processor::calcVoltOctavePluginValue(float x, const CUICtrl& control)
{
    // A list control has no octave curve: its host value is already its position.
    if (control.uUserDataType == UINTData)
        return x;
    const float fMin = control.fLowLimit;
    const float fMax = control.fHighLimit;
    const float fOctaves = fastlog2(fMax / fMin);
    const float p = fMin * fastpow2(static_cast<float>(static_cast<double>(x) * static_cast<double>(fOctaves)));
    const float fRange = fMax - fMin;
    return (p - fMin) / fRange;
}

float Processor::calcVoltOctaveParameter(float plain, const CUICtrl& control)
{
    const float fMin = control.fLowLimit;
    const float fMax = control.fHighLimit;
    return static_cast<float>(static_cast<double>(fastlog2(plain / fMin)) /
                              static_cast<double>(fastlog2(fMax / fMin)));
}

float Processor::fastlog2(float x)
{
    return Vava2VOR3::fastlog2(x);
}

float Processor::fastpow2(float p)
{
    return Vava2VOR3::fastpow2(p);
}

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
