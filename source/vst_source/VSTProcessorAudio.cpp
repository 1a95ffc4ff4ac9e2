// Processor: the audio thread's side. One block: what the UI thread handed over, the host's
// parameter changes, transport, MIDI events, the effect frame by frame (or the whole block),
// bypass, silence flags and meters. Nothing here locks, allocates, logs or waits.
#include "VSTProcessor.h"

#include "FlushDenormals.h"

#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

namespace {

// Host values arrive as 0..1 but nothing enforces it.
bool saneHostValue(double& v)
{
    if (!std::isfinite(v))
        return false;
    v = v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
    return true;
}

uint64 channelBits(int32 nChannels) { return nChannels >= 64 ? ~uint64(0) : ((uint64(1) << nChannels) - 1); }

bool isAllZero(const float* p, int32 n)
{
    for (int32 i = 0; i < n; ++i)
        if (p[i] != 0.0f)
            return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------

int Processor::getSampleFramesSizeInBytes(const ProcessSetup& setup, int nNumSamples)
{
    return setup.symbolicSampleSize == kSample32 ? nNumSamples * 4 : nNumSamples * 8;
}

float** Processor::getChannelBuffersPointer(const ProcessSetup&, const AudioBusBuffers& bus)
{
    return bus.channelBuffers32;
}

tresult PLUGIN_API Processor::process(ProcessData& data)
{
    const CFlushDenormalsScope flushDenormals;
    if (!m_pVEXOPlugIn)
        return kResultFalse;

    // What arrives here is what may change the values getState reports: the snapshot of them
    // is published after such a block (and now and then regardless, see publishSnapshotIfDue_rt).
    if (applyPendingValues_rt())
        m_bSnapshotDue_rt = true;
    // Hosts flush parameter changes with blocks that carry no audio: apply them regardless.
    if (doControlUpdate(data))
        m_bSnapshotDue_rt = true;

    const bool bOutputOnly = m_pVEXOPlugIn->m_bOutputOnlyPlugIn;
    const int32 nSamples = data.numSamples;
    if (!data.outputs || data.numOutputs <= 0 || nSamples <= 0) {
        publishSnapshotIfDue_rt(nSamples);
        return kResultOk;
    }

    AudioBusBuffers& outBus = data.outputs[0];
    float** ppOutChannels = getChannelBuffersPointer(processSetup, outBus);
    const int32 nOutChannels = (ppOutChannels && outBus.numChannels > 0) ? outBus.numChannels : 0;
    AudioBusBuffers* pInBus = (!bOutputOnly && data.inputs && data.numInputs > 0) ? &data.inputs[0] : nullptr;
    float** ppInChannels = pInBus ? getChannelBuffersPointer(processSetup, *pInBus) : nullptr;
    const int32 nInChannels = (ppInChannels && pInBus->numChannels > 0) ? pInBus->numChannels : 0;
    const int nBytes = getSampleFramesSizeInBytes(processSetup, nSamples);

    // The effect's frames carry the bus arrangement's channels (one or two); never more than
    // the host gave buffers for.
    int32 nChannels = m_nBusChannels;
    if (nChannels > 2)
        nChannels = 2;
    if (nChannels > nOutChannels)
        nChannels = nOutChannels;

    // Output channels the effect does not write are cleared.
    for (int32 c = nChannels; c < nOutChannels; ++c) {
        if (ppOutChannels[c])
            std::memset(ppOutChannels[c], 0, static_cast<std::size_t>(nBytes));
    }

    float* ppIn[2] = {nullptr, nullptr};
    float* ppOut[2] = {nullptr, nullptr};
    for (int32 c = 0; c < nChannels; ++c) {
        ppIn[c] = c < nInChannels ? ppInChannels[c] : nullptr;
        ppOut[c] = ppOutChannels[c];
    }

    if (!bOutputOnly && !pInBus) {
        // No input for an effect that needs one: nothing to process, silence out.
        for (int32 c = 0; c < nChannels; ++c)
            if (ppOut[c])
                std::memset(ppOut[c], 0, static_cast<std::size_t>(nBytes));
        outBus.silenceFlags = channelBits(nOutChannels);
        publishSnapshotIfDue_rt(nSamples);
        return kResultOk;
    }

    // Silence: the input is silent when every channel the effect reads is flagged (or absent).
    bool bInputSilent = !bOutputOnly;
    for (int32 c = 0; c < nChannels && bInputSilent; ++c) {
        if (ppIn[c] && !(pInBus->silenceFlags & (uint64(1) << c)))
            bInputSilent = false;
    }

    if (m_bPlugInBypassed) {
        for (int32 c = 0; c < nChannels; ++c) {
            if (!ppOut[c] || ppOut[c] == ppIn[c])
                continue;
            if (ppIn[c])
                std::memcpy(ppOut[c], ppIn[c], static_cast<std::size_t>(nBytes));
            else
                std::memset(ppOut[c], 0, static_cast<std::size_t>(nBytes));
        }
        outBus.silenceFlags = bInputSilent ? channelBits(nOutChannels) : 0;
        publishSnapshotIfDue_rt(nSamples);
        return kResultOk;
    }

    if (bInputSilent) {
        if (outputWouldBeSilent_rt()) {
            for (int32 c = 0; c < nChannels; ++c)
                if (ppOut[c])
                    std::memset(ppOut[c], 0, static_cast<std::size_t>(nBytes));
            outBus.silenceFlags = channelBits(nOutChannels);
            m_nSilentInputSamples_rt += nSamples;
            publishSnapshotIfDue_rt(nSamples);
            return kResultOk;
        }
        // Echoes may still ring: the silent input is processed like any other.
    }

    // The block's events: delivered at their frames, or pulled by the effect through the adapter.
    if (m_pMidiEventList)
        m_pMidiEventList->setEventList(data.inputEvents);
    if (data.inputEvents && data.inputEvents->getEventCount() > 0)
        m_bSnapshotDue_rt = true; // the effect's MIDI operations may set its controls

    if (m_pVEXOPlugIn->m_bWantBlockProcessing)
        processBlock_rt(data, nChannels, ppIn, ppOut);
    else
        processFrames_rt(data, nChannels, ppIn, ppOut);

    if (bInputSilent) {
        m_nSilentInputSamples_rt += nSamples;
        uint64 uFlags = 0;
        for (int32 c = 0; c < nChannels; ++c)
            if (!ppOut[c] || isAllZero(ppOut[c], nSamples))
                uFlags |= uint64(1) << c;
        outBus.silenceFlags = uFlags | (channelBits(nOutChannels) & ~channelBits(nChannels));
    } else {
        m_nSilentInputSamples_rt = 0;
        outBus.silenceFlags = 0;
    }
    publishSnapshotIfDue_rt(nSamples);
    return kResultOk;
}

bool Processor::outputWouldBeSilent_rt() const
{
    // A feedback delay may ring for ever; any other effect is silent once its tail has passed.
    return static_cast<double>(m_nSilentInputSamples_rt) >= tailLength_samples();
}

namespace {

// The transport block of one process call, from the host's process context: tempo, time
// signature, the low 32 bits of the project time as the position, and the position's time at
// the effect's sample rate. Without a context the message carries no block.
struct CBlockTransport {
    HOST_TRANSPORT_INFO block;
    PROCESS_INFO info;
    double dSamplePeriod;

    // Fills the block and sends it to the effect (message 2) before the block's first frame.
    void begin(CPlugIn& fx, const ProcessContext* pContext)
    {
        std::memset(&block, 0, sizeof(block));
        std::memset(&info, 0, sizeof(info));
        dSamplePeriod = 1.0 / static_cast<double>(fx.m_nSampleRate);
        if (!pContext)
            return;
        block.dBPM = pContext->tempo;
        block.fTimeSigNumerator = static_cast<float>(pContext->timeSigNumerator);
        block.uTimeSigDenominator = static_cast<unsigned int>(pContext->timeSigDenominator);
        set(static_cast<uint64>(static_cast<uint32>(pContext->projectTimeSamples)));
        info.pHostInfo = &block;
        info.uNumEntries = 0xFFFFFFFFu;
        fx.processTessivaMessage(PROCESS_MESSAGE_HOST_TRANSPORT, info);
    }

    // Positions stay far below 2^63: the time is worked out from the signed position, which
    // converts in one step and gives the same double.
    void set(uint64 uPosition)
    {
        block.uSamplePosition = uPosition;
        block.dTimeInSeconds = static_cast<double>(static_cast<int64>(uPosition)) * dSamplePeriod;
    }
};

// The block's events, taken from the host's list in list order: the event at the cursor is
// pending until the frames reach its offset. An event whose offset has passed, or lies beyond
// the block, is never delivered, and holds back the events after it.
struct CEventCursor {
    IEventList* pList = nullptr;
    Event event{};
    int32 nNext = 0;
    bool bPending = false;

    explicit CEventCursor(IEventList* pEvents) : pList(pEvents)
    {
        if (pList && pList->getEventCount() > 0) {
            bPending = pList->getEvent(0, event) == kResultOk;
            nNext = 1;
        }
    }

    bool pendingAt(int32 n) const { return bPending && event.sampleOffset == n; }
    void next()
    {
        bPending = pList->getEvent(nNext, event) == kResultOk;
        ++nNext;
    }
    // Where the frames from n on next meet a pending event, or nEnd.
    int32 nextOffset(int32 n, int32 nEnd) const
    {
        return (bPending && event.sampleOffset > n && event.sampleOffset < nEnd) ? event.sampleOffset : nEnd;
    }
};

// One slice's channel buffers in frame mode, each of them there (missing ones replaced by the
// processor's spare buffers).
struct CFrameBuffers {
    const float* pInL;
    const float* pInR;
    float* pOutL;
    float* pOutR;
};

// Frames nFrom to nTo - 1 of a slice, with nothing else happening on the way. For each: the
// transport moves on to the next position (written before the effect runs the frame, so that
// the effect's copy of it in the message after the frame reads settled memory), the effect
// runs the frame, and the message follows. One instance per channel count and per whether a
// transport block is carried, so that the loop carries nothing the case does not need.
template <unsigned int kChannels, bool kTransport>
void runFrames(CPlugIn* pFX, const CFrameBuffers& io, int32 nFrom, int32 nTo, CBlockTransport& transport)
{
    float fIn[2] = {0.0f, 0.0f};
    float fOut[2] = {0.0f, 0.0f};
    // The buffers and the position in registers: the loop does not read them back from memory
    // the effect might have written.
    const float* pInL = io.pInL;
    const float* pInR = io.pInR;
    float* pOutL = io.pOutL;
    float* pOutR = io.pOutR;
    uint64 uPosition = transport.block.uSamplePosition;
    for (int32 n = nFrom; n < nTo; ++n) {
        if (kTransport) {
            uPosition += 1;
            transport.set(uPosition);
        }
        if (kChannels >= 1)
            fIn[0] = pInL[n];
        if (kChannels == 2)
            fIn[1] = pInR[n];
        pFX->processAudioFrame(fIn, fOut, kChannels, kChannels);
        if (kChannels >= 1)
            pOutL[n] = fOut[0];
        if (kChannels == 2)
            pOutR[n] = fOut[1];
        pFX->processTessivaMessage(PROCESS_MESSAGE_HOST_TRANSPORT, transport.info);
    }
}

using FrameRunner = void (*)(CPlugIn*, const CFrameBuffers&, int32, int32, CBlockTransport&);

FrameRunner frameRunner(int32 nChannels, bool bTransport)
{
    static const FrameRunner runners[3][2] = {{runFrames<0, false>, runFrames<0, true>},
                                              {runFrames<1, false>, runFrames<1, true>},
                                              {runFrames<2, false>, runFrames<2, true>}};
    return runners[nChannels][bTransport ? 1 : 0];
}

// The side-chain record (input bus 1) to the effect: one frame's samples, or a slice's buffers.
void sendSideChain(CPlugIn* pFX, int32 nChannels, float* pFrame, float** ppBuffers)
{
    audioProcessData record;
    std::memset(&record, 0, sizeof(record));
    record.uInputBus = 1;
    record.bValid = true;
    record.uNumInputChannels = static_cast<unsigned int>(nChannels);
    record.pFrameInputBuffer = pFrame;
    record.ppBufferInputs = ppBuffers;
    pFX->processAuxInputBus(&record);
}

// Frame n of the side chain, its first one or two channels (frame mode).
void sendSideChainFrame(CPlugIn* pFX, const AudioBusBuffers& bus, int32 n)
{
    float fSide[2] = {0.0f, 0.0f};
    fSide[0] = bus.channelBuffers32[0][n];
    if (bus.numChannels == 2 && bus.channelBuffers32[1])
        fSide[1] = bus.channelBuffers32[1][n];
    sendSideChain(pFX, bus.numChannels, fSide, nullptr);
}

// The side chain of a slice, its first two channels (block mode).
void sendSideChainSlice(CPlugIn* pFX, const AudioBusBuffers& bus, int32 nStart)
{
    const int32 nChannels = bus.numChannels < 2 ? bus.numChannels : 2;
    float* channels[2] = {nullptr, nullptr};
    for (int32 c = 0; c < nChannels; ++c)
        channels[c] = bus.channelBuffers32[c] ? bus.channelBuffers32[c] + nStart : nullptr;
    sendSideChain(pFX, nChannels, nullptr, channels);
}

} // namespace

const AudioBusBuffers* Processor::sideChainBus_rt(const ProcessData& data) const
{
    if (!m_bWantSidechain || audioInputs.size() < 2 || !audioInputs[1] || !audioInputs[1]->isActive())
        return nullptr;
    if (!data.inputs || data.numInputs < 2)
        return nullptr;
    const AudioBusBuffers& bus = data.inputs[1];
    if (bus.numChannels <= 0 || !bus.channelBuffers32 || !bus.channelBuffers32[0])
        return nullptr;
    return &bus;
}

void Processor::processFrames_rt(ProcessData& data, int32 nChannels, float** ppIn, float** ppOut)
{
    CPlugIn* pFX = m_pVEXOPlugIn;
    const int32 nSamples = data.numSamples;
    CBlockTransport transport;
    transport.begin(*pFX, data.processContext);
    const FrameRunner run = frameRunner(nChannels, data.processContext != nullptr);
    CEventCursor events(data.inputEvents);
    const AudioBusBuffers* pSideBus = sideChainBus_rt(data);

    // A slice at a time, so that the spare buffers always cover a missing channel.
    int32 nLength = 0;
    for (int32 nStart = 0; nStart < nSamples; nStart += nLength) {
        nLength = std::min(nSamples - nStart, kMaxSliceSamples);
        const CFrameBuffers io = {
            ppIn[0] ? ppIn[0] + nStart : m_SilentBuffer.data(),
            (nChannels == 2 && ppIn[1]) ? ppIn[1] + nStart : m_SilentBuffer.data(),
            ppOut[0] ? ppOut[0] + nStart : m_ScratchBuffer.data(),
            (nChannels == 2 && ppOut[1]) ? ppOut[1] + nStart : m_ScratchBuffer.data(),
        };
        // From event to event; with a side chain, frame by frame. At each frame its side chain
        // comes first, then its events, then the frame.
        const int32 nEnd = nStart + nLength;
        for (int32 n = nStart; n < nEnd;) {
            if (pSideBus)
                sendSideChainFrame(pFX, *pSideBus, n);
            for (; events.pendingAt(n); events.next())
                doProcessEvent(events.event);
            const int32 nTo = pSideBus ? n + 1 : events.nextOffset(n, nEnd);
            run(pFX, io, n - nStart, nTo - nStart, transport);
            n = nTo;
        }
    }
    updateMeters(data, false);
}

void Processor::processBlock_rt(ProcessData& data, int32 nChannels, float** ppIn, float** ppOut)
{
    CPlugIn* pFX = m_pVEXOPlugIn;
    const int32 nSamples = data.numSamples;
    CBlockTransport transport;
    transport.begin(*pFX, data.processContext);
    const AudioBusBuffers* pSideBus = sideChainBus_rt(data);

    // The effect gets a buffer for every channel: silence for a missing input, scratch space
    // for a missing output; a slice at a time, so that the spare buffers are always long enough.
    // The effect's event and automation adapters count its offsets from the slice's start.
    int32 nLength = 0;
    for (int32 nStart = 0; nStart < nSamples; nStart += nLength) {
        nLength = std::min(nSamples - nStart, kMaxSliceSamples);
        float* ins[2];
        float* outs[2];
        for (int32 c = 0; c < 2; ++c) {
            ins[c] = (c < nChannels && ppIn[c]) ? ppIn[c] + nStart : m_SilentBuffer.data();
            outs[c] = (c < nChannels && ppOut[c]) ? ppOut[c] + nStart : m_ScratchBuffer.data();
        }
        if (m_pMidiEventList)
            m_pMidiEventList->setSliceStart(nStart);
        if (m_pParamUpdateQueueArray) {
            const int nCount = pFX->getControlCount();
            for (int i = 0; i < nCount; ++i)
                if (m_pParamUpdateQueueArray[i])
                    m_pParamUpdateQueueArray[i]->setSliceStart(nStart);
        }
        if (pSideBus)
            sendSideChainSlice(pFX, *pSideBus, nStart);
        pFX->processVSTAudioBuffer(ins, outs, static_cast<unsigned int>(nChannels), nLength);
    }
    updateMeters(data, true);
}

bool Processor::doControlUpdate(ProcessData& data)
{
    // Automation queues live for one block: no control may keep the last block's.
    if (m_pParamUpdateQueueArray) {
        const int nCount = m_pVEXOPlugIn->getControlCount();
        for (int i = 0; i < nCount; ++i)
            if (CUICtrl* pCtrl = m_pVEXOPlugIn->getUICtrlByListIndex(static_cast<unsigned int>(i)))
                pCtrl->pParamUpdateQueue = nullptr;
    }

    IParameterChanges* pChanges = data.inputParameterChanges;
    if (!pChanges)
        return false;
    const int32 nQueues = pChanges->getParameterCount();
    if (nQueues <= 0)
        return false;

    CPlugIn* pFX = m_pVEXOPlugIn;
    bool bApplied = false;
    for (int32 i = 0; i < nQueues; ++i) {
        IParamValueQueue* pQueue = pChanges->getParameterData(i);
        if (!pQueue)
            continue;
        const int32 nPoints = pQueue->getPointCount();
        if (nPoints <= 0)
            continue;
        const ParamID id = pQueue->getParameterId();
        int32 nOffset = 0;
        ParamValue v = 0.0;
        if (pQueue->getPoint(nPoints - 1, nOffset, v) != kResultOk)
            continue;
        if (!saneHostValue(v))
            continue;
        bApplied = true;

        if (CUICtrl* pCtrl = pFX->getUICtrlByListIndex(id)) {
            float fValue = static_cast<float>(v);
            if (pCtrl->bLogSlider)
                fValue = calcLogPluginValue(fValue);
            else if (pCtrl->bVoltOctaveSlider)
                fValue = calcVoltOctavePluginValue(fValue, *pCtrl);
            if (m_bEnableSampleAccurateAutomation && m_pParamUpdateQueueArray && m_pParamUpdateQueueArray[id]) {
                m_pParamUpdateQueueArray[id]->setParamValueQueue(pQueue, data.numSamples);
                pCtrl->pParamUpdateQueue = m_pParamUpdateQueueArray[id];
            } else {
                pCtrl->pParamUpdateQueue = nullptr;
            }
            pFX->setNormalizedParameter(id, fValue, false);
            continue;
        }

        switch (id) {
        case kAssignableButton1Param: pFX->userInterfaceChange(ASSIGNABLE_BUTTON_1); break;
        case kAssignableButton2Param: pFX->userInterfaceChange(ASSIGNABLE_BUTTON_2); break;
        case kAssignableButton3Param: pFX->userInterfaceChange(ASSIGNABLE_BUTTON_3); break;
        case kVectorJoystickXParam:
            m_dJoystickX = unipolarToBipolar(v);
            pFX->setVectorJSXValue(static_cast<float>(m_dJoystickX), true);
            break;
        case kVectorJoystickYParam:
            m_dJoystickY = unipolarToBipolar(v);
            pFX->setVectorJSYValue(static_cast<float>(m_dJoystickY), true);
            break;
        case kBypassParam: m_bPlugInBypassed = v != 0.0; break;
        default:
            // MIDI parameters; "Factory Presets" and unknown IDs are the controller side's.
            applyMidiParameter_rt(id, v);
            break;
        }
    }
    return bApplied;
}

void Processor::updateMeters(ProcessData& data, bool bBlockMode)
{
    if (m_MeterParameterIDs.empty() || !m_pVEXOPlugIn || !data.outputParameterChanges)
        return;
    for (std::size_t k = 0; k < m_MeterParameterIDs.size(); ++k) {
        const int32 id = m_MeterParameterIDs[k];
        CUICtrl* pCtrl = m_pVEXOPlugIn->getUICtrlByListIndex(static_cast<unsigned int>(id));
        if (!pCtrl)
            continue;
        int32 nIndex = 0;
        IParamValueQueue* pQueue = data.outputParameterChanges->addParameterData(static_cast<ParamID>(id), nIndex);
        if (pQueue && pCtrl->pMeterVariable) {
            const double dValue = bBlockMode ? 0.0 : static_cast<double>(*pCtrl->pMeterVariable);
            pQueue->addPoint(static_cast<int32>(k), dValue, nIndex);
        }
    }
}

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
