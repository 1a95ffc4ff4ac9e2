// Renders through the VST 2.4 plug-in file, loaded as a VST 2.4 host loads it: dlopen,
// VSTPluginMain with a host callback, then the effect record: sample rate, block size and resume,
// programs by number, control changes as text in the control's units (the host's "string to
// parameter"), and processReplacing in blocks, with the host's time information (120 BPM, 4/4)
// advanced by each block.
#include "backend.h"

#include "pluginterfaces/vst2.x/aeffect.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The plug-in's entry point takes the host callback and answers the effect record, or null.
typedef AEffect* (*PluginMainProc)(HostCallback);

class CVst2Backend;
// hostCallback is static and the plug-in hands it no backend pointer, so it reaches the time
// information through this global. The destructor clears it only while it still points at that
// backend, so a backend made later keeps its own registration.
CVst2Backend* gBackend = nullptr; // the host callback's way back; one backend per run

class CVst2Backend final : public RenderBackend {
public:
    // Registers itself at construction, so the host callback can already reach this backend during
    // load, when the plug-in's entry and its open request may call back.
    explicit CVst2Backend(std::string file) : m_sFile(std::move(file)) { gBackend = this; }

    // Shutdown mirrors prepare: suspend (value 0), then close the effect, and only then unload the
    // library, because the dispatcher being called is code inside that library.
    ~CVst2Backend() override
    {
        if (m_pEffect) {
            dispatch(effOpSuspendResume, 0, 0);
            dispatch(effOpClose);
        }
        if (m_pHandle)
            dlclose(m_pHandle);
        if (gBackend == this)
            gBackend = nullptr;
    }

    bool load(std::string& sError)
    {
        std::string file = m_sFile;
        struct stat st {};
        // A path that stat reports as a directory gets the fixed file name appended; any other
        // path, including one stat cannot read, goes to dlopen as given.
        if (stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            file += "/Tarnwick.so"; // the plug-in's folder
        // RTLD_NOW resolves every symbol at load, so unresolved symbols fail here with dlerror's
        // message rather than partway through a render.
        m_pHandle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m_pHandle) {
            const char* pError = dlerror();
            sError = "cannot load " + file + ": " + (pError ? pError : "unknown error");
            return false;
        }
        auto entry = reinterpret_cast<PluginMainProc>(dlsym(m_pHandle, "VSTPluginMain"));
        // Falls back to the older entry name "main" when VSTPluginMain is not exported.
        if (!entry)
            entry = reinterpret_cast<PluginMainProc>(dlsym(m_pHandle, "main"));
        if (!entry) {
            sError = file + " is no VST 2.4 plug-in (no VSTPluginMain)";
            return false;
        }
        m_pEffect = entry(&CVst2Backend::hostCallback);
        // The magic number rejects a record that is not a VST effect; the pointer is cleared so
        // the destructor sends no suspend or close to it, while the library handle is still closed
        // there.
        if (!m_pEffect || m_pEffect->magic != kEffectMagic) {
            m_pEffect = nullptr;
            sError = file + " made no effect";
            return false;
        }
        // Open is sent before the channel and flag checks; when those fail, m_pEffect stays set,
        // so the destructor still suspends and closes the opened effect.
        dispatch(effOpOpen);
        if (m_pEffect->numInputs != 2 || m_pEffect->numOutputs != 2 || !(m_pEffect->flags & flagCanReplacing)) {
            sError = file + " is no stereo effect with replacing processing";
            return false;
        }
        // One byte longer than the name length and zeroed, so the last byte stays zero as long as
        // the plug-in writes at most kVstEffectNameLen bytes.
        char name[kVstEffectNameLen + 1] = {};
        dispatch(effOpGetEffectName, 0, 0, name);
        m_sName = name;

        // The effect's controls, found among the plug-in's parameters by their full names.
        m_Controls = makeEffectBackend()->controls();
        for (const RenderControl& control : m_Controls) {
            int nFound = -1;
            // The search stops at the first match; a parameter whose properties request does not
            // answer 1 is passed over.
            for (VstInt32 i = 0; i < m_pEffect->numParams && nFound < 0; ++i) {
                VstParameterProperties properties;
                // Cleared so that fields the plug-in leaves unfilled hold zeros rather than
                // leftover stack contents.
                std::memset(&properties, 0, sizeof(properties));
                if (dispatch(effOpGetParameterProperties, i, 0, &properties) == 1 && control.name == properties.label)
                    nFound = i;
            }
            // One unmatched control fails the whole load, so m_ParameterIndex always has one entry
            // per control and setControl can index it directly.
            if (nFound < 0) {
                sError = file + " has no parameter \"" + control.name + "\"";
                return false;
            }
            m_ParameterIndex.push_back(nFound);
        }
        return true;
    }

    std::string description() const override { return m_sName + " (VST 2.4, " + m_sFile + ")"; }

    std::vector<RenderControl> controls() const override { return m_Controls; }

    std::vector<std::string> presetNames() const override
    {
        std::vector<std::string> names;
        for (VstInt32 i = 0; i < m_pEffect->numPrograms; ++i) {
            char name[kVstProgramNameLen + 1] = {};
            dispatch(effOpGetProgramNameIndexed, i, -1, name);
            names.push_back(name);
        }
        return names;
    }

    // The program is confirmed by reading the current program back, so a plug-in that ignores the
    // request answers false.
    bool choosePreset(int nSlot) override
    {
        if (nSlot < 0 || nSlot >= m_pEffect->numPrograms)
            return false;
        dispatch(effOpSetProgram, 0, nSlot);
        return dispatch(effOpGetProgram) == nSlot;
    }

    // The time information is reset, so samplePos starts again at zero on each prepare. Sample
    // rate and block size are sent before resume (value 1).
    bool prepare(int nSampleRate, int nMaxBlock) override
    {
        m_TimeInfo = {};
        m_TimeInfo.sampleRateHz = nSampleRate;
        m_TimeInfo.tempoBpm = 120.0;
        m_TimeInfo.timeSigNumerator = 4;
        m_TimeInfo.timeSigDenominator = 4;
        // Only tempo and time signature are flagged valid; every other field stays zero apart from
        // samplePos and the sample rate.
        m_TimeInfo.timeFlags = kVstTimeTempoValid | kVstTimeTimeSigValid;
        dispatch(effOpSetSampleRate, 0, 0, nullptr, static_cast<float>(nSampleRate));
        dispatch(effOpSetBlockSize, 0, nMaxBlock);
        dispatch(effOpSuspendResume, 0, 1);
        return true;
    }

    // The value travels as text to the plug-in's string-to-parameter request. A list control sends
    // the entry name at the truncated index, so 2.7 picks entries[2]. A numeric control sends 17
    // significant digits, so 0.1f goes out as "0.10000000149011612" and parses back to the same
    // float.
    bool setControl(int nIndex, float fPlainValue) override
    {
        if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_Controls.size())
            return false;
        const RenderControl& control = m_Controls[static_cast<size_t>(nIndex)];
        std::string text;
        if (!control.entries.empty()) {
            const int nEntry = static_cast<int>(fPlainValue);
            if (nEntry < 0 || static_cast<size_t>(nEntry) >= control.entries.size())
                return false;
            text = control.entries[static_cast<size_t>(nEntry)];
        } else {
            char number[64];
            std::snprintf(number, sizeof(number), "%.17g", static_cast<double>(fPlainValue));
            text = number;
        }
        // A writable, zero-terminated copy of the text, because the dispatcher takes a non-const
        // pointer.
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back(0);
        // Counts as success only when the plug-in answers 1.
        return dispatch(effOpString2Parameter, m_ParameterIndex[static_cast<size_t>(nIndex)], 0, buffer.data()) == 1;
    }

    // nFrames is expected to be at most the nMaxBlock given to prepare. samplePos moves on after
    // the block, so during processReplacing the time information gives the block's first sample.
    bool process(const float* pInL, const float* pInR, float* pOutL, float* pOutR, int nFrames) override
    {
        // The const_cast is needed because processReplacing takes non-const input pointers.
        float* ins[2] = {const_cast<float*>(pInL), const_cast<float*>(pInR)};
        float* outs[2] = {pOutL, pOutR};
        m_pEffect->processReplacing(m_pEffect, ins, outs, nFrames);
        m_TimeInfo.samplePos += nFrames;
        return true;
    }

private:
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) const
    {
        return m_pEffect->dispatcher(m_pEffect, opcode, index, value, ptr, opt);
    }

    // Answers the version 2400, a pointer to the live backend's time information, and the product
    // name; every other request gets 0.
    static VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float)
    {
        switch (opcode) {
        case hostOpVersion: return 2400;
        // Answers 0 when no backend is registered.
        case hostOpGetTimeInfo: return gBackend ? reinterpret_cast<VstIntPtr>(&gBackend->m_TimeInfo) : 0;
        case hostOpGetProductString:
            if (ptr)
                vst_strncpy(static_cast<char*>(ptr), "tarnwick-render", kVstProductTextLen);
            return 1;
        default: return 0;
        }
    }

    std::string m_sFile;
    std::string m_sName;
    void* m_pHandle = nullptr;
    AEffect* m_pEffect = nullptr;
    std::vector<RenderControl> m_Controls;
    std::vector<VstInt32> m_ParameterIndex;
    VstTimeInfo m_TimeInfo{};
};

} // namespace

std::unique_ptr<RenderBackend> makeVst2Backend(const std::string& pluginPath, std::string& sError)
{
    auto backend = std::make_unique<CVst2Backend>(pluginPath);
    if (!backend->load(sError))
        return nullptr;
    return backend;
}
