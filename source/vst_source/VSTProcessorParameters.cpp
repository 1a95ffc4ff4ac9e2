// Processor: the host parameters and units made from the effect's controls, the enumeration
// lists turned into list entries, the conversions between host values and plain values, and
// the value curves.
#include "VSTProcessor.h"

#include "LogParameter.h"
#include "ParameterCurves.h"
#include "PeakParameter.h"
#include "VoltOctaveParameter.h"

#include <cmath>
#include <cstring>

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

namespace {

// An 8-bit text widened character by character; at most 255 characters pass.
struct CWideText {
    // Each byte goes through unsigned char, so bytes 0x80..0xFF become code points 128..255 rather
    // than negative values. A null text gives an empty string, and text past 255 characters is
    // dropped so that the terminator still fits.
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

bool hasText(const char* pText) { return pText && pText[0] != 0; }

} // namespace

// ---------------------------------------------------------------------------------------------
// Parameter publication

void Processor::publishParameters()
{
    // Without an effect, only the bypass and MIDI parameters below are published.
    if (m_pVEXOPlugIn) {
        const int nCount = m_pVEXOPlugIn->getControlCount();
        // The array is value-initialised, so slots for list entries with no control stay null. It
        // exists only when sample-accurate automation is on and there is at least one control.
        if (m_bEnableSampleAccurateAutomation && nCount > 0)
            m_pParamUpdateQueueArray = new CVSTParamUpdateQueue*[nCount]();

        for (int i = 0; i < nCount; ++i) {
            const unsigned int uIndex = static_cast<unsigned int>(i);
            CUICtrl* pCtrl = m_pVEXOPlugIn->getUICtrlByListIndex(uIndex);
            if (!pCtrl)
                continue;
            const float v = m_pVEXOPlugIn->getParameterValue(uIndex);
            if (m_pParamUpdateQueueArray) {
                // Each queue starts at the control's current value and limits. It keeps a pointer
                // to m_nSampleAccuracyGranularity, so a later change to that field reaches every
                // queue.
                m_pParamUpdateQueueArray[i] = new CVSTParamUpdateQueue();
                m_pParamUpdateQueueArray[i]->initialize(v, pCtrl->fLowLimit, pCtrl->fHighLimit,
                                                        &m_nSampleAccuracyGranularity);
            }

            const CWideText title(pCtrl->cControlName);
            switch (pCtrl->uControlType) {
            // A meter is read-only and starts at 0. Its ID is kept in m_MeterParameterIDs so the
            // meter values can be found again by ID.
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
                // Unsigned-int data becomes a list parameter, with one entry per comma-separated
                // item of the enumeration. The loop ends when getEnumString runs past the last
                // item, and each returned item is freed once it has been widened.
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
                // The log flag is checked before the volt/octave flag, so a control with both
                // flags gets the log curve. A control with neither flag is linear between its
                // limits.
                if (pCtrl->bLogSlider)
                    pParam = new LogParameter(title.get(), uIndex, units.get(), dMin, dMax, v, 0,
                                              ParameterInfo::kCanAutomate, 0);
                else if (pCtrl->bVoltOctaveSlider)
                    pParam = new VoltOctaveParameter(title.get(), uIndex, units.get(), dMin, dMax, v, 0,
                                                     ParameterInfo::kCanAutomate, 0);
                else
                    pParam = new RangeParameter(title.get(), uIndex, units.get(), dMin, dMax, v, 0,
                                                ParameterInfo::kCanAutomate, 0);
                // Integer data shows no decimals. Other data takes its decimal count from the
                // control's appearance word 16.
                pParam->setPrecision(
                    pCtrl->uUserDataType == intData ? 0 : static_cast<int32>(pCtrl->uControlAppearance[16]));
                parameters.addParameter(pParam);
                break;
            }
            // A control of any other type is skipped, so parameter IDs follow list indices and are
            // not packed together.
            default: break; // not a host parameter; its ID stays free
            }
        }

        // The two joystick parameters have fixed IDs whatever the control count, and range 0..1
        // starting at 0.5.
        for (const auto& joystick : {std::make_pair("VectorJoystick X", kVectorJoystickXParam),
                                     std::make_pair("VectorJoystick Y", kVectorJoystickYParam)}) {
            const CWideText title(joystick.first);
            auto* pParam = new RangeParameter(title.get(), joystick.second, STR16(""), 0.0, 1.0, 0.5, 0,
                                              ParameterInfo::kCanAutomate, 0);
            pParam->setPrecision(2);
            parameters.addParameter(pParam);
        }
        // Only named buttons are published, at kAssignableButton1Param + k. A missing name leaves
        // a gap, so a named button keeps its own ID.
        for (int k = 0; k < 3; ++k) {
            if (!hasText(m_pVEXOPlugIn->m_ButtonNames[k]))
                continue;
            const CWideText title(m_pVEXOPlugIn->m_ButtonNames[k]);
            auto* pParam = new RangeParameter(title.get(), kAssignableButton1Param + static_cast<ParamID>(k), STR16(""),
                                              0.0, 1.0, 0.0, 0, ParameterInfo::kCanAutomate, 0);
            pParam->setPrecision(0);
            parameters.addParameter(pParam);
        }
    }

    // Bypass is published in every build, with the bypass flag so hosts can tie their own bypass
    // to it.
    parameters.addParameter(new RangeParameter(STR16("Bypass"), kBypassParam, STR16(""), 0.0, 1.0, 0.0, 0,
                                               ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass, 0));
    struct MidiParam {
        const char* pTitle;
        ParamID id;
    };
    const MidiParam midiParams[] = {
        {"PitchBend", kPitchBendParam},
        {"MIDI Vol", kMidiVolumeParam},
        {"MIDI Pan", kMidiPanParam},
        {"MIDI Mod Wheel", kModWheelParam},
        {"MIDI Expression", kMidiExpressionParam},
        {"MIDI Channel Pressure", kChannelPressureParam},
        {"MIDI Sustain Pedal", kSustainPedalParam},
        {"All Notes Off", kAllNotesOffParam},
    };
    // All eight MIDI parameters range 0..1 from 0 with one decimal. applyMidiParameter_rt gives
    // each value its MIDI meaning.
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
    // This maps a list entry to its preset slot and skips unnamed slots. For example, with only
    // slots 0 and 2 named, entry 1 is slot 2.
    m_PresetSlotOfEntry.clear();
    if (m_pVEXOPlugIn) {
        for (int slot = 0; slot < kNumPresetSlots; ++slot) {
            if (hasText(m_pVEXOPlugIn->m_PresetNames[slot]))
                m_PresetSlotOfEntry.push_back(slot);
        }
    }

    addUnit(new Unit(CWideText("RootUnit").m_Text, kRootUnitID, 0, kNoProgramListId));
    // With no named preset, neither the presets unit nor the program-change parameter exists.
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

// Writes uCount + 1 bytes, so the destination must hold that many. The extra terminator covers the
// case where strncpy stops without writing one.
char* Processor::vst_strncpy(char* pDestination, const char* pSource, std::size_t uCount)
{
    std::strncpy(pDestination, pSource, uCount);
    pDestination[uCount] = 0;
    return pDestination;
}

// Returns item nIndex of a comma-separated list as a new[] string that the caller deletes, or null
// past the end. Empty items count, so "a,,b" at index 1 gives "".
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
        // An item runs to the next comma, or to the end of the text for the last item.
        const std::size_t L = pComma ? static_cast<std::size_t>(pComma - p) : std::strlen(p);
        if (s == nIndex) {
            const char* pReplacement = nullptr;
            // Only a whole item is replaced: "SWITCH_OFF,SWITCH_ON" at index 1 gives "ON", while
            // "SWITCH_ONX" stays as it is.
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
    // Only list parameters are clamped. A NaN or infinite value was already returned unchanged
    // above.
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
    // Here every parameter is clamped, not only lists. So 1.3 shows the text for 1.0, and a
    // non-finite value is refused.
    valueNormalized = valueNormalized < 0.0 ? 0.0 : (valueNormalized > 1.0 ? 1.0 : valueNormalized);
    return SingleComponentEffect::getParamStringByValue(tag, valueNormalized, string);
}

// ---------------------------------------------------------------------------------------------
// The processor's own curves

float Processor::calcLogPluginValue(float x)
{
    // Maps 0..1 onto 0..1 along log10(1 + 9x): x = 0 gives 0, x = 1 gives 1, and x = 0.5 gives
    // log10(5.5), about 0.740.
    return static_cast<float>(std::log10(1.0 + 9.0 * static_cast<double>(x)));
}

float Processor::calcLogParameter(float x)
{
    // The inverse of calcLogPluginValue: (10^x - 1) / 9, so about 0.740 gives back about 0.5.
    return static_cast<float>((static_cast<double>(std::pow(10.0f, x)) - 1.0) / 9.0);
}

float Processor::calcVoltOctavePluginValue(float x, const CUICtrl& control)
{
    // A list control has no octave curve: its host value is already its position.
    if (control.uUserDataType == UINTData)
        return x;
    // The host position x is raised along the octave span to a plain value, p = fMin · fastpow2(x
    // · fastlog2(fMax / fMin)). That plain value is then placed linearly between the limits. The
    // limits must be nonzero and differ from each other, since both divide.
    const float fMin = control.fLowLimit;
    const float fMax = control.fHighLimit;
    const float fOctaves = fastlog2(fMax / fMin);
    const float p = fMin * fastpow2(static_cast<float>(static_cast<double>(x) * static_cast<double>(fOctaves)));
    const float fRange = fMax - fMin;
    return (p - fMin) / fRange;
}

float Processor::calcVoltOctaveParameter(float plain, const CUICtrl& control)
{
    // Takes a plain value, not a linear position, and has no list case. It divides fastlog2 of
    // plain/fMin by fastlog2 of fMax/fMin.
    const float fMin = control.fLowLimit;
    const float fMax = control.fHighLimit;
    return static_cast<float>(static_cast<double>(fastlog2(plain / fMin)) / static_cast<double>(fastlog2(fMax / fMin)));
}

// Forwards to the namespace functions of the same name.
float Processor::fastlog2(float x) { return Vava2VOR3::fastlog2(x); }

float Processor::fastpow2(float p) { return Vava2VOR3::fastpow2(p); }

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
