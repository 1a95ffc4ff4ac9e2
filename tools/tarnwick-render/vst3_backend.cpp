// Renders through a built VST 3 bundle, loaded as a host loads it: the module's entry, its
// factory, the component with its controller, bus setup, processing setup, activation, and
// process in blocks; control changes travel as the block's parameter changes and presets as
// the program-change parameter ("Factory Presets").
#include "backend.h"
#include "vst3module.h"

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

std::string toUtf8(const char16* text)
{
    std::string s;
    for (; text && *text; ++text) {
        const char16 c = *text;
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else if (c < 0x800) {
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return s;
}

// Interfaces a plug-in asks of its host, answered by objects that live as long as the backend.
template <class Interface>
class CStatic : public Interface {
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, Interface::iid)) {
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

class CQueue final : public CStatic<IParamValueQueue> {
public:
    explicit CQueue(ParamID id)
    : m_uID(id)
    {
    }
    ParamID PLUGIN_API getParameterId() override { return m_uID; }
    int32 PLUGIN_API getPointCount() override { return static_cast<int32>(m_Points.size()); }
    tresult PLUGIN_API getPoint(int32 index, int32& offset, ParamValue& value) override
    {
        if (index < 0 || index >= getPointCount())
            return kResultFalse;
        offset = m_Points[static_cast<size_t>(index)].first;
        value = m_Points[static_cast<size_t>(index)].second;
        return kResultOk;
    }
    tresult PLUGIN_API addPoint(int32 offset, ParamValue value, int32& index) override
    {
        index = getPointCount();
        m_Points.emplace_back(offset, value);
        return kResultOk;
    }

private:
    ParamID m_uID;
    std::vector<std::pair<int32, ParamValue>> m_Points;
};

class CChanges final : public CStatic<IParameterChanges> {
public:
    int32 PLUGIN_API getParameterCount() override { return static_cast<int32>(m_Queues.size()); }
    IParamValueQueue* PLUGIN_API getParameterData(int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? &m_Queues[static_cast<size_t>(index)] : nullptr;
    }
    IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) override
    {
        for (size_t i = 0; i < m_Queues.size(); ++i) {
            if (m_Queues[i].getParameterId() == id) {
                index = static_cast<int32>(i);
                return &m_Queues[i];
            }
        }
        index = getParameterCount();
        m_Queues.emplace_back(id);
        return &m_Queues.back();
    }
    void clear() { m_Queues.clear(); }

private:
    std::vector<CQueue> m_Queues;
};

// Effect controls are the automatable parameters other than bypass, program change, read-only
// ones and the plug-in's own fixed IDs from 0x800 up (MIDI, bypass, buttons, joystick).
bool isEffectControl(const ParameterInfo& info)
{
    const int32 excluded = ParameterInfo::kIsBypass | ParameterInfo::kIsProgramChange | ParameterInfo::kIsReadOnly;
    return (info.flags & ParameterInfo::kCanAutomate) && !(info.flags & excluded) && info.id < 0x800;
}

class CVst3Backend final : public RenderBackend {
public:
    explicit CVst3Backend(std::string bundle)
    : m_sBundle(std::move(bundle))
    {
    }

    ~CVst3Backend() override
    {
        if (m_pProcessor && m_bActive) {
            m_pProcessor->setProcessing(false);
            m_pComponent->setActive(false);
        }
        if (m_pComponent) {
            m_pComponent->terminate();
            m_pComponent->release();
        }
        if (m_pProcessor)
            m_pProcessor->release();
        if (m_pController)
            m_pController->release();
        // The module goes last (it is the first member).
    }

    // Loads the module and creates, initialises and describes the plug-in; false with sError.
    bool load(std::string& sError)
    {
        if (!m_Module.load(m_sBundle, sError))
            return false;
        m_pComponent = m_Module.createAudioEffect(&m_sName).take();
        if (!m_pComponent) {
            sError = m_sBundle + " offers no audio effect";
            return false;
        }
        if (m_pComponent->initialize(&m_Host) != kResultOk) {
            sError = m_sName + " did not initialise";
            return false;
        }
        void* obj = nullptr;
        if (m_pComponent->queryInterface(IAudioProcessor::iid, &obj) == kResultOk)
            m_pProcessor = static_cast<IAudioProcessor*>(obj);
        obj = nullptr;
        // Tarnwick is one object: its component is its controller too.
        if (m_pComponent->queryInterface(IEditController::iid, &obj) == kResultOk)
            m_pController = static_cast<IEditController*>(obj);
        if (!m_pProcessor || !m_pController) {
            sError = m_sName + " lacks an audio processor or an edit controller in its component";
            return false;
        }

        for (int32 i = 0; i < m_pController->getParameterCount(); ++i) {
            ParameterInfo info;
            if (m_pController->getParameterInfo(i, info) != kResultOk)
                continue;
            if (info.flags & ParameterInfo::kIsProgramChange) {
                m_PresetParam = info;
                m_bHasPresets = true;
            } else if (isEffectControl(info)) {
                m_Controls.push_back(info);
            }
        }
        return true;
    }

    std::string description() const override { return m_sName + " (VST 3, " + m_sBundle + ")"; }

    std::vector<RenderControl> controls() const override
    {
        std::vector<RenderControl> list;
        for (const ParameterInfo& info : m_Controls) {
            RenderControl control;
            control.name = toUtf8(info.title);
            control.fLow = static_cast<float>(m_pController->normalizedParamToPlain(info.id, 0.0));
            control.fHigh = static_cast<float>(m_pController->normalizedParamToPlain(info.id, 1.0));
            if (info.flags & ParameterInfo::kIsList) {
                for (int32 k = 0; k <= info.stepCount; ++k) {
                    String128 text {};
                    m_pController->getParamStringByValue(info.id, static_cast<double>(k) / info.stepCount, text);
                    control.entries.push_back(toUtf8(text));
                }
            }
            list.push_back(control);
        }
        return list;
    }

    std::vector<std::string> presetNames() const override
    {
        std::vector<std::string> names;
        if (!m_bHasPresets)
            return names;
        for (int32 k = 0; k <= m_PresetParam.stepCount; ++k) {
            String128 text {};
            const double v = m_PresetParam.stepCount > 0 ? static_cast<double>(k) / m_PresetParam.stepCount : 0.0;
            m_pController->getParamStringByValue(m_PresetParam.id, v, text);
            names.push_back(toUtf8(text));
        }
        return names;
    }

    bool choosePreset(int nSlot) override
    {
        if (!m_bHasPresets || nSlot < 0 || nSlot > m_PresetParam.stepCount)
            return false;
        // A host's program change: the controller takes the program-change parameter, and the
        // processor sees it in the next block as well.
        const double v = m_PresetParam.stepCount > 0 ? static_cast<double>(nSlot) / m_PresetParam.stepCount : 0.0;
        if (m_pController->setParamNormalized(m_PresetParam.id, v) != kResultOk)
            return false;
        int32 index = 0;
        m_Changes.addParameterData(m_PresetParam.id, index)->addPoint(0, v, index);
        return true;
    }

    bool prepare(int nSampleRate, int nMaxBlock) override
    {
        SpeakerArrangement in = SpeakerArr::kStereo;
        SpeakerArrangement out = SpeakerArr::kStereo;
        if (m_pProcessor->setBusArrangements(&in, 1, &out, 1) != kResultTrue)
            return false;
        m_pComponent->activateBus(kAudio, kInput, 0, true);
        m_pComponent->activateBus(kAudio, kOutput, 0, true);
        ProcessSetup setup {kOffline, kSample32, nMaxBlock, static_cast<double>(nSampleRate)};
        if (m_pProcessor->setupProcessing(setup) != kResultOk)
            return false;
        if (m_pComponent->setActive(true) != kResultOk)
            return false;
        m_bActive = true;
        m_pProcessor->setProcessing(true);
        m_Context.sampleRate = nSampleRate;
        m_Context.tempo = 120.0;
        m_Context.timeSigNumerator = 4;
        m_Context.timeSigDenominator = 4;
        m_Context.state = ProcessContext::kTempoValid | ProcessContext::kTimeSigValid;
        return true;
    }

    bool setControl(int nIndex, float fPlainValue) override
    {
        if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_Controls.size())
            return false;
        const ParamID id = m_Controls[static_cast<size_t>(nIndex)].id;
        const ParamValue v = m_pController->plainParamToNormalized(id, fPlainValue);
        m_pController->setParamNormalized(id, v);
        int32 index = 0;
        m_Changes.addParameterData(id, index)->addPoint(0, v, index);
        return true;
    }

    bool process(const float* pInL, const float* pInR, float* pOutL, float* pOutR, int nFrames) override
    {
        float* ins[2] = {const_cast<float*>(pInL), const_cast<float*>(pInR)};
        float* outs[2] = {pOutL, pOutR};
        AudioBusBuffers input;
        input.numChannels = 2;
        input.channelBuffers32 = ins;
        AudioBusBuffers output;
        output.numChannels = 2;
        output.channelBuffers32 = outs;
        ProcessData data;
        data.processMode = kOffline;
        data.symbolicSampleSize = kSample32;
        data.numSamples = nFrames;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &input;
        data.outputs = &output;
        data.inputParameterChanges = &m_Changes;
        data.processContext = &m_Context;
        const tresult result = m_pProcessor->process(data);
        m_Changes.clear();
        m_Context.projectTimeSamples += nFrames;
        return result == kResultOk;
    }

private:
    TarnwickTools::CVst3Module m_Module;
    std::string m_sBundle;
    std::string m_sName;
    IComponent* m_pComponent = nullptr;
    IAudioProcessor* m_pProcessor = nullptr;
    IEditController* m_pController = nullptr;
    bool m_bActive = false;
    TarnwickTools::CHostApplication m_Host {"tarnwick-render"};
    CChanges m_Changes;
    ProcessContext m_Context {};
    std::vector<ParameterInfo> m_Controls;
    ParameterInfo m_PresetParam {};
    bool m_bHasPresets = false;
};

} // namespace

std::unique_ptr<RenderBackend> makeVst3Backend(const std::string& bundlePath, std::string& sError)
{
    auto backend = std::make_unique<CVst3Backend>(bundlePath);
    if (!backend->load(sError))
        return nullptr;
    return backend;
}

std::string findTarnwickBundle()
{
    struct stat st {};
#ifdef TARNWICK_BUILD_BUNDLE
    // The bundle built with this tool first: the two are of one version.
    if (stat(TARNWICK_BUILD_BUNDLE, &st) == 0 && S_ISDIR(st.st_mode))
        return TARNWICK_BUILD_BUNDLE;
#endif
    if (const char* pHome = std::getenv("HOME")) {
        const std::string installed = std::string(pHome) + "/.vst3/Tarnwick.vst3";
        if (stat(installed.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return installed;
    }
    return {};
}
