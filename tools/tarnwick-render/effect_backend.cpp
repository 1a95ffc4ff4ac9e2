// Renders through the effect object directly, frame by frame.
#include "backend.h"

#include <sstream>

#include "FlushDenormals.h"
#include "StDelayFil.h"
#include "synthfunctions.h"

namespace {

// Splits a comma-separated list into its entries, keeping any spaces around them as they stand; a
// null list gives no entries, and a trailing comma adds no empty entry.
std::vector<std::string> splitList(const char* pList)
{
    std::vector<std::string> entries;
    std::stringstream stream(pList ? pList : "");
    std::string entry;
    while (std::getline(stream, entry, ','))
        entries.push_back(entry);
    return entries;
}

class CEffectBackend final : public RenderBackend {
public:
    std::string description() const override { return "the effect"; }

    std::vector<RenderControl> controls() const override
    {
        std::vector<RenderControl> list;
        // Walks the controls in list order, so each control's position here is the index that
        // setControl later receives for it.
        for (int i = 0; i < m_Effect.getControlCount(); ++i) {
            const CUICtrl* pCtrl = m_Effect.getUICtrlByListIndex(static_cast<unsigned>(i));
            RenderControl control;
            control.name = pCtrl->cControlName;
            control.fLow = pCtrl->fLowLimit;
            control.fHigh = pCtrl->fHighLimit;
            // Only UINTData controls get entry texts; every other control keeps an empty list,
            // which listControls and resolveControl read as a continuous range from fLow to fHigh.
            if (pCtrl->uUserDataType == UINTData)
                control.entries = splitList(pCtrl->cEnumeratedList);
            list.push_back(control);
        }
        return list;
    }

    std::vector<std::string> presetNames() const override
    {
        std::vector<std::string> names;
        // Stops at the first null or empty name, so only the leading run of named slots is
        // reported, and slot numbers count from 0 in that run.
        for (int i = 0; i < kNumPresetSlots; ++i) {
            const char* pName = m_Effect.m_PresetNames[i];
            if (!pName || !*pName)
                break;
            names.emplace_back(pName);
        }
        return names;
    }

    bool choosePreset(int nSlot) override
    {
        if (nSlot < 0 || nSlot >= kNumPresetSlots)
            return false;
        // The same route a host's preset choice takes: each control's slot value as a float,
        // normalised, applied at once since nothing plays yet.
        for (int i = 0; i < m_Effect.getControlCount(); ++i) {
            CUICtrl* pCtrl = m_Effect.m_ppControlTable[i];
            // The final argument true here, against false in setControl, is the only difference
            // between the two calls into setNormalizedParameter.
            const float fValue = static_cast<float>(pCtrl->dPresetData[nSlot]);
            m_Effect.setNormalizedParameter(static_cast<unsigned>(i),
                                            calcSliderVariable(pCtrl->fLowLimit, pCtrl->fHighLimit, fValue), true);
        }
        return true;
    }

    bool prepare(int nSampleRate, int /*nMaxBlock*/) override
    {
        m_Effect.m_nSampleRate = nSampleRate;
        // Answers true only when prepareForPlay succeeds and leaves the rate as it was set; a rate
        // the effect altered counts as failure. nMaxBlock is unused because process hands over one
        // frame at a time.
        return m_Effect.prepareForPlay() && m_Effect.m_nSampleRate == nSampleRate;
    }

    bool setControl(int nIndex, float fPlainValue) override
    {
        const CUICtrl* pCtrl = m_Effect.getUICtrlByListIndex(static_cast<unsigned>(nIndex));
        // An index with no control answers false before anything is changed.
        if (!pCtrl)
            return false;
        m_Effect.setNormalizedParameter(static_cast<unsigned>(nIndex),
                                        calcSliderVariable(pCtrl->fLowLimit, pCtrl->fHighLimit, fPlainValue), false);
        return true;
    }

    bool process(const float* pInL, const float* pInR, float* pOutL, float* pOutR, int nFrames) override
    {
        // Denormals are flushed for the whole block; the scope object lives until process returns.
        const CFlushDenormalsScope flushDenormals;
        for (int n = 0; n < nFrames; ++n) {
            float in[2] = {pInL[n], pInR[n]};
            float out[2] = {0.0f, 0.0f};
            // Each frame goes through as two input and two output channels in small arrays, then
            // is split back into the separate left and right buffers.
            m_Effect.processAudioFrame(in, out, 2, 2);
            pOutL[n] = out[0];
            pOutR[n] = out[1];
        }
        return true;
    }

private:
    CStDelayFil m_Effect;
};

} // namespace

std::unique_ptr<RenderBackend> makeEffectBackend() { return std::make_unique<CEffectBackend>(); }
