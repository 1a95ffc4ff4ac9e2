// Processor: the audio thread's side. One block: what the UI thread handed over, the host's
// parameter changes, transport, MIDI events, the effect frame by frame (or the whole block),
// bypass, silence flags and meters. Nothing here locks, allocates, logs or waits.
#include "VSTProcessor.h"

#include "pluginterfaces/vst/ivstmidicontrollers.h"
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

// A MIDI data byte from a 0..1 value.
unsigned int unipolarToMIDI(float x)
{
    return static_cast<unsigned int>(static_cast<double>(x) * 127.0);
}

unsigned char velocityToMIDI(float fVelocity)
{
    double d = static_cast<double>(fVelocity) * 127.0;
    if (!(d > 0.0))
        d = 0.0;
    if (d > 255.0)
        d = 255.0;
    return static_cast<unsigned char>(static_cast<int>(d));
}

uint64 channelBits(int32 nChannels)
{
    return nChannels >= 64 ? ~uint64(0) : ((uint64(1) << nChannels) - 1);
}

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
    const int32 nOutChannels = ppOutChannels ? outBus.numChannels : 0;
    AudioBusBuffers* pInBus = (!bOutputOnly && data.inputs && data.numInputs > 0) ? &data.inputs[0] : nullptr;
    float** ppInChannels = pInBus ? getChannelBuffersPointer(processSetup, *pInBus) : nullptr;
    const int32 nInChannels = ppInChannels ? pInBus->numChannels : 0;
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
    if (m_pVEXOPlugIn->m_uOptionWords[OPTION_WORD_INFINITE_TAIL] == 1)
        return false;
    const double dTail = processSetup.sampleRate *
                         (static_cast<double>(m_pVEXOPlugIn->m_fOptionValues[OPTION_VALUE_TAIL_TIME_MS]) / 1000.0);
    if (!(dTail > 0.0))
        return true;
    return static_cast<double>(m_nSilentInputSamples_rt) >= dTail;
}

namespace {

// The transport block of a frame-processed block. After every frame it carries the next
// position; it is written before the effect runs the frame, so that the effect's copy of it in
// the message after the frame reads settled memory (a record written just before it is copied
// stalls the copy). Positions
// stay far below 2^63: the time is worked out from the signed position, which converts in one
// step and gives the same double.
struct CFrameTransport {
    HOST_TRANSPORT_INFO block;
    double dSamplePeriod;

    void set(uint64 uPosition)
    {
        block.uSamplePosition = uPosition;
        block.dTimeInSeconds = static_cast<double>(static_cast<int64>(uPosition)) * dSamplePeriod;
    }
    void advance() { set(block.uSamplePosition + 1); }
};

// The frame loop of the common case: every channel has a buffer, no side chain, no event in
// the range. Specialised so that the loop carries nothing the case does not need.
template <bool kStereo, bool kTransport>
void runFrames(CPlugIn* pFX, const float* pInL, const float* pInR, float* pOutL, float* pOutR, int32 nFrom,
               int32 nTo, CFrameTransport& transport, PROCESS_INFO& info)
{
    const unsigned int uChannels = kStereo ? 2u : 1u;
    float fIn[2] = {0.0f, 0.0f};
    float fOut[2] = {0.0f, 0.0f};
    // The position in a register: the loop does not read it back from the block.
    uint64 uPosition = transport.block.uSamplePosition;
    for (int32 n = nFrom; n < nTo; ++n) {
        if (kTransport) {
            uPosition += 1;
            transport.set(uPosition);
        }
        fIn[0] = pInL[n];
        if (kStereo)
            fIn[1] = pInR[n];
        pFX->processAudioFrame(fIn, fOut, uChannels, uChannels);
        pOutL[n] = fOut[0];
        if (kStereo)
            pOutR[n] = fOut[1];
        pFX->processTessivaMessage(PROCESS_MESSAGE_HOST_TRANSPORT, info);
    }
}

} // namespace

void Processor::processFrames_rt(ProcessData& data, int32 nChannels, float** ppIn, float** ppOut)
{
    CPlugIn* pFX = m_pVEXOPlugIn;
    const int32 nSamples = data.numSamples;

    CFrameTransport transport;
    std::memset(&transport.block, 0, sizeof(transport.block));
    transport.dSamplePeriod = 1.0 / static_cast<double>(pFX->m_nSampleRate);
    PROCESS_INFO info;
    std::memset(&info, 0, sizeof(info));
    const bool bHasContext = data.processContext != nullptr;
    if (ProcessContext* pContext = data.processContext) {
        HOST_TRANSPORT_INFO& block = transport.block;
        block.dBPM = pContext->tempo;
        block.fTimeSigNumerator = static_cast<float>(pContext->timeSigNumerator);
        block.uTimeSigDenominator = static_cast<unsigned int>(pContext->timeSigDenominator);
        block.uSamplePosition = static_cast<uint64>(static_cast<uint32>(pContext->projectTimeSamples));
        block.dTimeInSeconds = static_cast<double>(block.uSamplePosition) * transport.dSamplePeriod;
        info.pHostInfo = &block;
        info.uNumEntries = 0xFFFFFFFFu;
        pFX->processTessivaMessage(PROCESS_MESSAGE_HOST_TRANSPORT, info);
    }

    IEventList* pEvents = data.inputEvents;
    const int32 nEvents = pEvents ? pEvents->getEventCount() : 0;
    if (m_pMidiEventList)
        m_pMidiEventList->setEventList(pEvents);
    if (nEvents > 0)
        m_bSnapshotDue_rt = true; // the effect's MIDI operations may set its controls

    // Side chain: the processor's second input bus, when the effect wants it and it is on.
    AudioBusBuffers* pSideBus = nullptr;
    if (m_bWantSidechain && audioInputs.size() > 1 && audioInputs[1] && audioInputs[1]->isActive() &&
        data.inputs && data.numInputs > 1 && data.inputs[1].channelBuffers32 && data.inputs[1].numChannels > 0 &&
        data.inputs[1].channelBuffers32[0])
        pSideBus = &data.inputs[1];
    audioProcessData sideChain;
    std::memset(&sideChain, 0, sizeof(sideChain));
    sideChain.uInputBus = 1;

    Event event {};
    int32 nNextEvent = 0;
    bool bEventPending = false;
    if (nEvents > 0) {
        bEventPending = pEvents->getEvent(0, event) == kResultOk;
        nNextEvent = 1;
    }

    // Common case: no side chain, and a buffer for every channel (missing ones are read from
    // silence and written to scratch space, as long as those are long enough).
    const bool bSpareFits = static_cast<std::size_t>(nSamples) <= m_SilentBuffer.size();
    const bool bAllBuffers = ppIn[0] && ppOut[0] && (nChannels < 2 || (ppIn[1] && ppOut[1]));
    if (!pSideBus && nChannels >= 1 && (bAllBuffers || bSpareFits)) {
        const float* pInL = ppIn[0] ? ppIn[0] : m_SilentBuffer.data();
        const float* pInR = (nChannels == 2 && ppIn[1]) ? ppIn[1] : m_SilentBuffer.data();
        float* pOutL = ppOut[0] ? ppOut[0] : m_ScratchBuffer.data();
        float* pOutR = (nChannels == 2 && ppOut[1]) ? ppOut[1] : m_ScratchBuffer.data();
        const bool bStereo = nChannels == 2;
        int32 n = 0;
        while (n < nSamples) {
            while (bEventPending && event.sampleOffset == n) {
                doProcessEvent(event);
                bEventPending = pEvents->getEvent(nNextEvent, event) == kResultOk;
                ++nNextEvent;
            }
            // Up to the next event; one that can no longer be reached holds back the rest.
            const int32 nEnd =
                (bEventPending && event.sampleOffset > n && event.sampleOffset < nSamples) ? event.sampleOffset : nSamples;
            if (bStereo && bHasContext)
                runFrames<true, true>(pFX, pInL, pInR, pOutL, pOutR, n, nEnd, transport, info);
            else if (bStereo)
                runFrames<true, false>(pFX, pInL, pInR, pOutL, pOutR, n, nEnd, transport, info);
            else if (bHasContext)
                runFrames<false, true>(pFX, pInL, pInR, pOutL, pOutR, n, nEnd, transport, info);
            else
                runFrames<false, false>(pFX, pInL, pInR, pOutL, pOutR, n, nEnd, transport, info);
            n = nEnd;
        }
        updateMeters(data, false);
        return;
    }

    float fIn[2] = {0.0f, 0.0f};
    float fOut[2] = {0.0f, 0.0f};
    float fSide[2] = {0.0f, 0.0f};
    const unsigned int uChannels = static_cast<unsigned int>(nChannels);
    for (int32 n = 0; n < nSamples; ++n) {
        if (pSideBus) {
            fSide[0] = pSideBus->channelBuffers32[0][n];
            if (pSideBus->numChannels == 2 && pSideBus->channelBuffers32[1])
                fSide[1] = pSideBus->channelBuffers32[1][n];
            sideChain.bValid = true;
            sideChain.uNumInputChannels = static_cast<unsigned int>(pSideBus->numChannels);
            sideChain.pFrameInputBuffer = fSide;
            pFX->processAuxInputBus(&sideChain);
        }

        while (bEventPending && event.sampleOffset == n) {
            doProcessEvent(event);
            bEventPending = pEvents->getEvent(nNextEvent, event) == kResultOk;
            ++nNextEvent;
        }

        if (bHasContext)
            transport.advance();

        fIn[0] = ppIn[0] ? ppIn[0][n] : 0.0f;
        if (nChannels == 2)
            fIn[1] = ppIn[1] ? ppIn[1][n] : 0.0f;
        pFX->processAudioFrame(fIn, fOut, uChannels, uChannels);
        if (ppOut[0])
            ppOut[0][n] = fOut[0];
        if (nChannels == 2 && ppOut[1])
            ppOut[1][n] = fOut[1];

        pFX->processTessivaMessage(PROCESS_MESSAGE_HOST_TRANSPORT, info);
    }
    updateMeters(data, false);
}

void Processor::processBlock_rt(ProcessData& data, int32 nChannels, float** ppIn, float** ppOut)
{
    CPlugIn* pFX = m_pVEXOPlugIn;
    const int32 nSamples = data.numSamples;

    if (ProcessContext* pContext = data.processContext) {
        HOST_TRANSPORT_INFO transport;
        std::memset(&transport, 0, sizeof(transport));
        PROCESS_INFO info;
        std::memset(&info, 0, sizeof(info));
        transport.dBPM = pContext->tempo;
        transport.fTimeSigNumerator = static_cast<float>(pContext->timeSigNumerator);
        transport.uTimeSigDenominator = static_cast<unsigned int>(pContext->timeSigDenominator);
        transport.uSamplePosition = static_cast<uint64>(static_cast<uint32>(pContext->projectTimeSamples));
        transport.dTimeInSeconds =
            static_cast<double>(transport.uSamplePosition) / static_cast<double>(pFX->m_nSampleRate);
        info.pHostInfo = &transport;
        info.uNumEntries = 0xFFFFFFFFu;
        pFX->processTessivaMessage(PROCESS_MESSAGE_HOST_TRANSPORT, info);
    }
    if (m_pMidiEventList)
        m_pMidiEventList->setEventList(data.inputEvents);
    if (data.inputEvents && data.inputEvents->getEventCount() > 0)
        m_bSnapshotDue_rt = true; // the effect's MIDI operations may set its controls

    AudioBusBuffers* pSideBus = nullptr;
    if (m_bWantSidechain && audioInputs.size() > 1 && audioInputs[1] && audioInputs[1]->isActive() &&
        data.inputs && data.numInputs > 1 && data.inputs[1].channelBuffers32)
        pSideBus = &data.inputs[1];
    // The side chain is a stereo bus: its first two channels reach the effect.
    const int32 nSideChannels = pSideBus ? std::max<int32>(0, std::min<int32>(pSideBus->numChannels, 2)) : 0;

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
        if (pSideBus) {
            float* sideIns[2] = {nullptr, nullptr};
            for (int32 c = 0; c < nSideChannels; ++c)
                sideIns[c] = pSideBus->channelBuffers32[c] ? pSideBus->channelBuffers32[c] + nStart : nullptr;
            audioProcessData sideChain;
            std::memset(&sideChain, 0, sizeof(sideChain));
            sideChain.uInputBus = 1;
            sideChain.ppBufferInputs = sideIns;
            sideChain.uNumInputChannels = static_cast<unsigned int>(nSideChannels);
            sideChain.bValid = true;
            pFX->processAuxInputBus(&sideChain);
        }
        pFX->processVSTAudioBuffer(ins, outs, static_cast<unsigned int>(nChannels), nLength);
    }
    updateMeters(data, true);
}

// ---------------------------------------------------------------------------------------------

bool dispatchMidiEvent(CPlugIn* pPlugIn, const Event& event)
{
    switch (event.type) {
    case Event::kNoteOnEvent:
        if (pPlugIn)
            pPlugIn->midiNoteOn(static_cast<unsigned int>(event.noteOn.channel),
                                static_cast<unsigned int>(event.noteOn.pitch), velocityToMIDI(event.noteOn.velocity));
        return true;
    case Event::kNoteOffEvent:
        if (pPlugIn)
            pPlugIn->midiNoteOff(static_cast<unsigned int>(event.noteOff.channel),
                                 static_cast<unsigned int>(event.noteOff.pitch),
                                 velocityToMIDI(event.noteOff.velocity), false);
        return true;
    case Event::kPolyPressureEvent:
        if (pPlugIn)
            pPlugIn->midiMessage(static_cast<unsigned char>(event.polyPressure.channel), 0xA0,
                                 static_cast<unsigned char>(event.polyPressure.pitch),
                                 velocityToMIDI(event.polyPressure.pressure));
        return true;
    default:
        return false;
    }
}

bool Processor::doProcessEvent(Event& event)
{
    dispatchMidiEvent(m_pVEXOPlugIn, event);
    return event.type == Event::kNoteOnEvent || event.type == Event::kNoteOffEvent;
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
            if (m_bEnableSampleAccurateAutomation && m_pParamUpdateQueueArray &&
                m_pParamUpdateQueueArray[id]) {
                m_pParamUpdateQueueArray[id]->setParamValueQueue(pQueue, data.numSamples);
                pCtrl->pParamUpdateQueue = m_pParamUpdateQueueArray[id];
            } else {
                pCtrl->pParamUpdateQueue = nullptr;
            }
            pFX->setNormalizedParameter(id, fValue, false);
            continue;
        }

        switch (id) {
        case kAssignableButton1Param:
            pFX->userInterfaceChange(ASSIGNABLE_BUTTON_1);
            break;
        case kAssignableButton2Param:
            pFX->userInterfaceChange(ASSIGNABLE_BUTTON_2);
            break;
        case kAssignableButton3Param:
            pFX->userInterfaceChange(ASSIGNABLE_BUTTON_3);
            break;
        case kVectorJoystickXParam:
            m_dJoystickX = unipolarToBipolar(v);
            pFX->setVectorJSXValue(static_cast<float>(m_dJoystickX), true);
            break;
        case kVectorJoystickYParam:
            m_dJoystickY = unipolarToBipolar(v);
            pFX->setVectorJSYValue(static_cast<float>(m_dJoystickY), true);
            break;
        case kBypassParam:
            m_bPlugInBypassed = v != 0.0;
            break;
        case kPitchBendParam: {
            const double b = unipolarToBipolar(v);
            const int nBend = b == -1.0 ? -8192 : static_cast<int>(8191.0 * b);
            pFX->midiPitchBend(0, nBend, static_cast<float>(b));
            break;
        }
        case kModWheelParam:
            pFX->midiModWheel(0, unipolarToMIDI(static_cast<float>(v)));
            break;
        case kMidiVolumeParam:
            pFX->midiMessage(0, 0xB0, 7, static_cast<unsigned char>(unipolarToMIDI(static_cast<float>(v))));
            break;
        case kMidiPanParam:
            pFX->midiMessage(0, 0xB0, 10, static_cast<unsigned char>(unipolarToMIDI(static_cast<float>(v))));
            break;
        case kMidiExpressionParam:
            pFX->midiMessage(0, 0xB0, 11, static_cast<unsigned char>(unipolarToMIDI(static_cast<float>(v))));
            break;
        case kSustainPedalParam:
            pFX->midiMessage(0, 0xB0, 64, v > 0.5 ? 127 : 0);
            break;
        case kChannelPressureParam:
            pFX->midiMessage(0, 0xD0, static_cast<unsigned char>(unipolarToMIDI(static_cast<float>(v))), 0);
            break;
        case kAllNotesOffParam:
            pFX->midiNoteOff(0, 0, 0, true);
            break;
        default:
            break; // "Factory Presets" and unknown IDs: the controller side handles presets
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

// ---------------------------------------------------------------------------------------------
// MIDI controller mapping (UI thread; reads only the controls' fixed descriptions)

tresult PLUGIN_API Processor::getMidiControllerAssignment(int32 busIndex, int16, CtrlNumber midiControllerNumber,
                                                          ParamID& id)
{
    if (!m_pVEXOPlugIn || busIndex != 0)
        return kResultFalse;
    id = 0xFFFFFFFFu;
    switch (midiControllerNumber) {
    case kCtrlModWheel:
        id = kModWheelParam;
        break;
    case kCtrlVolume:
        id = kMidiVolumeParam;
        break;
    case kCtrlPan:
        id = kMidiPanParam;
        break;
    case kCtrlExpression:
        id = kMidiExpressionParam;
        break;
    case kCtrlSustainOnOff:
        id = kSustainPedalParam;
        break;
    case kCtrlAllNotesOff:
        id = kAllNotesOffParam;
        break;
    case kAfterTouch:
        id = kChannelPressureParam;
        break;
    case kPitchBend:
        id = kPitchBendParam;
        break;
    default: {
        const int nCount = m_pVEXOPlugIn->getControlCount();
        for (int i = 0; i < nCount; ++i) {
            const CUICtrl* pCtrl = m_pVEXOPlugIn->getUICtrlByListIndex(static_cast<unsigned int>(i));
            if (pCtrl && pCtrl->bMIDIControl &&
                pCtrl->uMIDIControlName == static_cast<unsigned int>(midiControllerNumber))
                id = static_cast<ParamID>(i);
        }
        break;
    }
    }
    if (id == 0xFFFFFFFFu) {
        id = 0;
        return kResultFalse;
    }
    return kResultOk;
}

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
