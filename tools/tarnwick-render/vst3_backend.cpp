// Renders through a built VST 3 bundle, loaded as a host loads it: the module's entry, its
// factory, the component with its controller, bus setup, processing setup, activation, and
// process in blocks; control changes travel as the block's parameter changes and presets as
// the program-change parameter ("Factory Presets").
#include "backend.h"
#include "hostcontext.h"
#include "moduleloader.h"
#include "parameterchanges.h"
#include "processbuffers.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "public.sdk/source/common/utfconversion.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Effect controls are the automatable parameters other than bypass, program change, read-only
// ones and the plug-in's own fixed IDs from 0x800 up (MIDI, bypass, buttons, joystick).
bool isEffectControl(const ParameterInfo& info)
{
    const int32 excluded = ParameterInfo::kIsBypass | ParameterInfo::kIsProgramChange | ParameterInfo::kIsReadOnly;
    // A parameter must be automatable, carry none of the excluded flags, and have an ID below
    // 0x800. For example, an automatable parameter with ID 0x801 is left out.
    return (info.flags & ParameterInfo::kCanAutomate) && !(info.flags & excluded) && info.id < 0x800;
}

class CVst3Backend final : public RenderBackend {
public:
    explicit CVst3Backend(std::string bundle) : m_sBundle(std::move(bundle)) {}

    // Teardown reverses prepare. Processing is switched off and the component deactivated only
    // when activation succeeded. Then the component is terminated, and the component, processor
    // and controller references are released one by one, each from its own queryInterface or
    // creation.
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
        if (!m_Module.load(m_sBundle)) {
            sError = "cannot load " + m_sBundle + ": " + m_Module.error();
            return false;
        }
        // take() moves the reference out of the smart pointer, so this class owns it and releases
        // it in the destructor.
        m_pComponent = m_Module.createAudioEffect(&m_sName).take();
        if (!m_pComponent) {
            sError = m_sBundle + " offers no audio effect";
            return false;
        }
        // Initialised with m_Host as its host context. On failure m_pComponent stays set, so the
        // destructor still terminates and releases it.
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
        // Both interfaces are required; if only one was found, it stays held and the destructor
        // releases it.
        if (!m_pProcessor || !m_pController) {
            sError = m_sName + " lacks an audio processor or an edit controller in its component";
            return false;
        }

        // Parameters are scanned once. If several carry the program-change flag, the last one seen
        // wins; a parameter whose information cannot be read is skipped.
        for (int32 i = 0; i < m_pController->getParameterCount(); ++i) {
            ParameterInfo info;
            if (m_pController->getParameterInfo(i, info) != kResultOk)
                continue;
            // Checked first, so the program-change parameter never lands among the controls.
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

    // The plain range comes from normalised 0 and 1. A list parameter gets stepCount+1 entries,
    // entry k from normalised k/stepCount, so stepCount 3 reads names at 0, 1/3, 2/3 and 1. The
    // order follows m_Controls, which setControl indexes.
    std::vector<RenderControl> controls() const override
    {
        std::vector<RenderControl> list;
        for (const ParameterInfo& info : m_Controls) {
            RenderControl control;
            control.name = utf16ToUtf8(info.title, str16BufferSize(info.title));
            control.fLow = static_cast<float>(m_pController->normalizedParamToPlain(info.id, 0.0));
            control.fHigh = static_cast<float>(m_pController->normalizedParamToPlain(info.id, 1.0));
            if (info.flags & ParameterInfo::kIsList) {
                for (int32 k = 0; k <= info.stepCount; ++k) {
                    String128 text{};
                    m_pController->getParamStringByValue(info.id, static_cast<double>(k) / info.stepCount, text);
                    control.entries.push_back(utf16ToUtf8(text, str16BufferSize(text)));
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
        // Uses the same step mapping as controls(); stepCount 0 gives a single name read at value
        // 0.
        for (int32 k = 0; k <= m_PresetParam.stepCount; ++k) {
            String128 text{};
            const double v = m_PresetParam.stepCount > 0 ? static_cast<double>(k) / m_PresetParam.stepCount : 0.0;
            m_pController->getParamStringByValue(m_PresetParam.id, v, text);
            names.push_back(utf16ToUtf8(text, str16BufferSize(text)));
        }
        return names;
    }

    bool choosePreset(int nSlot) override
    {
        // Valid slots run from 0 to stepCount; with stepCount 4, slot 2 sends normalised 0.5.
        if (!m_bHasPresets || nSlot < 0 || nSlot > m_PresetParam.stepCount)
            return false;
        // A host's program change: the controller takes the program-change parameter, and the
        // processor sees it in the next block as well.
        const double v = m_PresetParam.stepCount > 0 ? static_cast<double>(nSlot) / m_PresetParam.stepCount : 0.0;
        if (m_pController->setParamNormalized(m_PresetParam.id, v) != kResultOk)
            return false;
        // Queued at sample offset 0 of the next block; process clears m_Changes after each block.
        m_Changes.addChange(m_PresetParam.id, 0, v);
        return true;
    }

    // The steps run in order: bus arrangements (which must answer kResultTrue), bus activation,
    // processing setup, activation, then processing on. m_bActive is set only once activation
    // succeeds, so the destructor deactivates only what was activated.
    bool prepare(int nSampleRate, int nMaxBlock) override
    {
        SpeakerArrangement in = SpeakerArr::kStereo;
        SpeakerArrangement out = SpeakerArr::kStereo;
        if (m_pProcessor->setBusArrangements(&in, 1, &out, 1) != kResultTrue)
            return false;
        m_pComponent->activateBus(kAudio, kInput, 0, true);
        m_pComponent->activateBus(kAudio, kOutput, 0, true);
        // Offline mode, 32-bit float samples, the largest block and the sample rate.
        ProcessSetup setup{kOffline, kSample32, nMaxBlock, static_cast<double>(nSampleRate)};
        if (m_pProcessor->setupProcessing(setup) != kResultOk)
            return false;
        if (m_pComponent->setActive(true) != kResultOk)
            return false;
        m_bActive = true;
        m_pProcessor->setProcessing(true);
        // Stereo in and out, with the host's transport (120 BPM, 4/4) advanced by each block.
        m_Buffers =
            std::make_unique<TestHost::CProcessBuffers>(std::vector<int32>{2}, std::vector<int32>{2}, nMaxBlock);
        // Parameter changes reach the processor through m_Changes, which setControl and
        // choosePreset fill between blocks.
        ProcessData& data = m_Buffers->data();
        data.processMode = kOffline;
        data.inputParameterChanges = &m_Changes;
        m_Buffers->context().sampleRate = nSampleRate;
        m_Buffers->useContext(true);
        return true;
    }

    // The controller turns the plain value into a normalised one; the controller and the next
    // block both receive it. The controller's answer is not checked, so any valid index returns
    // true.
    bool setControl(int nIndex, float fPlainValue) override
    {
        if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_Controls.size())
            return false;
        const ParamID id = m_Controls[static_cast<size_t>(nIndex)].id;
        const ParamValue v = m_pController->plainParamToNormalized(id, fPlainValue);
        m_pController->setParamNormalized(id, v);
        m_Changes.addChange(id, 0, v);
        return true;
    }

    bool process(const float* pInL, const float* pInR, float* pOutL, float* pOutR, int nFrames) override
    {
        // Refuses any call before prepare and any block larger than prepare's nMaxBlock, because
        // the buffers hold only that many frames.
        if (!m_Buffers || nFrames < 0 || nFrames > m_Buffers->maxSamples())
            return false;
        std::copy(pInL, pInL + nFrames, m_Buffers->input(0, 0));
        std::copy(pInR, pInR + nFrames, m_Buffers->input(0, 1));
        m_Buffers->setNumSamples(nFrames);
        const tresult result = m_pProcessor->process(m_Buffers->data());
        // Queued changes are cleared and the transport advanced even when process fails, so a
        // failed block's changes are not sent again.
        m_Changes.clear();
        // Advanced after the block, so each block's context gives the project time of its own
        // first sample; blocks of 512 frames start at 0, 512, 1024 and so on.
        m_Buffers->context().projectTimeSamples += nFrames;
        std::copy(m_Buffers->output(0, 0), m_Buffers->output(0, 0) + nFrames, pOutL);
        std::copy(m_Buffers->output(0, 1), m_Buffers->output(0, 1) + nFrames, pOutR);
        return result == kResultOk;
    }

private:
    TestHost::CVst3Module m_Module;
    std::string m_sBundle;
    std::string m_sName;
    IComponent* m_pComponent = nullptr;
    IAudioProcessor* m_pProcessor = nullptr;
    IEditController* m_pController = nullptr;
    bool m_bActive = false;
    // Passed to initialize. The destructor's body terminates the component before any member is
    // destroyed, so this context is still alive at that point.
    TestHost::CHostContext m_Host{"tarnwick-render"};
    TestHost::CParameterChanges m_Changes;
    std::unique_ptr<TestHost::CProcessBuffers> m_Buffers;
    std::vector<ParameterInfo> m_Controls;
    // Meaningful only when m_bHasPresets is set.
    ParameterInfo m_PresetParam{};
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
