/*
 * Implements the later dispatcher opcodes and the extended host requests for AudioEffectX. The
 * dispatcher checks each host-supplied index and pointer before it calls a virtual operation, maps
 * bool results to 1 or 0, and writes a terminating zero into the fixed text fields of structures
 * the effect has filled. Opcodes it does not handle go to AudioEffect::dispatcher. The
 * speaker-arrangement helpers give out variable-length arrangement blocks as char arrays and
 * release them the same way, so every block they release must have come from allocateArrangement.
 * Each host request is a thin wrapper over callHost that turns its answer into the return type.
 */
#include "audioeffectx.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

// MIDI-program requests carry a channel in index; only 0..15 reach the virtual operations.
constexpr VstInt32 kNumMidiChannels = 16;

bool isMidiChannel(VstInt32 channel) { return channel >= 0 && channel < kNumMidiChannels; }

// The upper bound is inclusive, so kVstMaxArrangementChannels itself is accepted, and so is zero;
// the check runs before any count is used to size or walk a block.
bool isArrangementChannelCount(VstInt32 channels) { return channels >= 0 && channels <= kVstMaxArrangementChannels; }

// A host's arrangement is usable when it is there and claims a channel count we accept.
bool isUsableArrangement(const VstSpeakerArrangement* arrangement)
{
    return arrangement != nullptr && isArrangementChannelCount(arrangement->numChannels);
}

// Speaker i of an arrangement block; blocks may hold more speakers than the declared array.
VstSpeakerProperties* speakerAt(VstSpeakerArrangement* arrangement, VstInt32 i)
{
    // Speakers are addressed by byte offset from the start of the speakers member, so i may go
    // past the declared array; the caller must keep i below the channel count the block was sized
    // for. For example, i = 3 lands 3 * sizeof(VstSpeakerProperties) bytes past that member.
    char* base = reinterpret_cast<char*>(arrangement) + offsetof(VstSpeakerArrangement, speakers);
    return reinterpret_cast<VstSpeakerProperties*>(base + sizeof(VstSpeakerProperties) * static_cast<size_t>(i));
}

// N is deduced from the array type, so this works only on real char arrays such as struct fields.
// A derived class that filled all N characters still leaves a terminated string, with its last
// character lost.
template <size_t N> void terminate(char (&text)[N]) { text[N - 1] = 0; }

// The low byte of a float truncated to an integer; floats of 2^31 and more in magnitude are
// multiples of 256, and NaN or infinity have no integer at all.
unsigned char lowByteOf(float value)
{
    // Converting a non-finite or out-of-range float to int is undefined, so those values give 0.
    // Traces: 65.9 becomes 65, whose low byte is 65; 300.0 becomes 300 & 0xFF = 44; -1.0 becomes
    // -1, whose low byte is 255.
    if (!std::isfinite(value) || std::fabs(value) >= 2147483648.f)
        return 0;
    return static_cast<unsigned char>(static_cast<VstInt32>(value) & 0xFF);
}

} // namespace

AudioEffectX::AudioEffectX(HostCallback hostCallback, VstInt32 programCount, VstInt32 parameterCount)
    : AudioEffect(hostCallback, programCount, parameterCount)
{
}

//------------------------------------------------------------------------------------------------
// Dispatcher, opcodes 25 to 79
//------------------------------------------------------------------------------------------------
VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Every case returns at once. A check that fails answers that request's neutral value (0, or
    // -1 for the current MIDI program) without calling the operation.
    switch (opcode) {
    case effOpProcessEvents: return ptr != nullptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effOpCanBeAutomated: return (isParameterIndex(index) && canParameterBeAutomated(index)) ? 1 : 0;
    case effOpString2Parameter:
        if (!isParameterIndex(index) || ptr == nullptr)
            return 0;
        return string2parameter(index, static_cast<char*>(ptr)) ? 1 : 0;
    case effOpGetProgramNameIndexed:
        if (!isProgramIndex(index))
            return 0;
        // Only index is range-checked; value, the category, reaches getProgramNameIndexed as it
        // came, truncated to 32 bits. The host buffer is written only when the operation answers
        // true, and it gets at most kVstProgramNameLen characters.
        return answerText(ptr, kVstProgramNameLen, true, [&](char* text) {
            return VstIntPtr(getProgramNameIndexed(static_cast<VstInt32>(value), index, text) ? 1 : 0);
        });
    case effOpGetInputProperties:
    case effOpGetOutputProperties: {
        const bool input = opcode == effOpGetInputProperties;
        // Pin indexes are bounded by the record's current channel counts; with numOutputs 2,
        // output requests accept index 0 and 1 only.
        const VstInt32 count = input ? effectRecord.numInputs : effectRecord.numOutputs;
        if (ptr == nullptr || index < 0 || index >= count)
            return 0;
        VstPinProperties* pin = static_cast<VstPinProperties*>(ptr);
        const bool ok = input ? getInputProperties(index, pin) : getOutputProperties(index, pin);
        if (!ok)
            return 0;
        // The labels are terminated only after a successful fill; a false answer leaves the host's
        // structure as the operation left it.
        terminate(pin->label);
        terminate(pin->shortLabel);
        return 1;
    }
    // Going through uint32_t zero-extends the category into VstIntPtr, so the host never sees it
    // sign-extended.
    case effOpGetPlugCategory: return static_cast<VstIntPtr>(static_cast<uint32_t>(getPlugCategory()));
    case effOpOfflineNotify:
        if (ptr == nullptr)
            return 0;
        // A non-zero index becomes the start flag; value carries the file count.
        return offlineNotify(static_cast<VstAudioFile*>(ptr), static_cast<VstInt32>(value), index != 0) ? 1 : 0;
    case effOpOfflinePrepare:
        if (ptr == nullptr)
            return 0;
        return offlinePrepare(static_cast<VstOfflineTask*>(ptr), static_cast<VstInt32>(value)) ? 1 : 0;
    case effOpOfflineRun:
        if (ptr == nullptr)
            return 0;
        return offlineRun(static_cast<VstOfflineTask*>(ptr), static_cast<VstInt32>(value)) ? 1 : 0;
    case effOpProcessVarIo:
        if (ptr == nullptr)
            return 0;
        return processVariableIo(static_cast<VstVariableIo*>(ptr)) ? 1 : 0;
    case effOpSetSpeakerArrangement: {
        // The input arrangement arrives as an address packed into value. Only non-null pointers
        // and the claimed channel counts are checked here; the speakers themselves are not read.
        VstSpeakerArrangement* input = FromVstPtr<VstSpeakerArrangement>(value);
        VstSpeakerArrangement* output = static_cast<VstSpeakerArrangement*>(ptr);
        if (!isUsableArrangement(input) || !isUsableArrangement(output))
            return 0;
        return setSpeakerArrangement(input, output) ? 1 : 0;
    }
    case effOpSetBypass: return setBypass(value != 0) ? 1 : 0;
    case effOpGetEffectName:
        return answerText(ptr, kVstEffectNameLen, true,
                          [this](char* text) { return VstIntPtr(getEffectName(text) ? 1 : 0); });
    case effOpGetVendorString:
        return answerText(ptr, kVstVendorTextLen, true,
                          [this](char* text) { return VstIntPtr(getVendorString(text) ? 1 : 0); });
    case effOpGetProductString:
        return answerText(ptr, kVstProductTextLen, true,
                          [this](char* text) { return VstIntPtr(getProductString(text) ? 1 : 0); });
    // The version and the tail size below pass through unchanged.
    case effOpGetVendorVersion: return getVendorVersion();
    case effOpVendorSpecific: return vendorSpecific(index, value, ptr, opt);
    case effOpCanDo: return ptr != nullptr ? canDo(static_cast<char*>(ptr)) : 0;
    case effOpGetTailSize: return getGetTailSize();
    case effOpGetParameterProperties: {
        if (!isParameterIndex(index) || ptr == nullptr)
            return 0;
        VstParameterProperties* properties = static_cast<VstParameterProperties*>(ptr);
        if (!getParameterProperties(index, properties))
            return 0;
        terminate(properties->label);
        terminate(properties->shortLabel);
        terminate(properties->categoryLabel);
        return 1;
    }
    case effOpGetVstVersion: return getVstVersion();
    case effOpEditKeyDown:
    case effOpEditKeyUp: {
        if (editor == nullptr)
            return 0;
        // The key code is rebuilt from three arguments: index is the character, the low byte of
        // value the virtual key, and the low byte of opt the modifiers. Without an editor the
        // answer is 0 and nothing is built.
        VstKeyCode key = {};
        key.character = index;
        key.virtualKey = static_cast<unsigned char>(value & 0xFF);
        key.modifiers = lowByteOf(opt);
        const bool used = opcode == effOpEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key);
        return used ? 1 : 0;
    }
    case effOpSetEditKnobMode: return (editor != nullptr && editor->setKnobMode(static_cast<VstInt32>(value))) ? 1 : 0;
    case effOpGetMidiProgramName: {
        if (!isMidiChannel(index) || ptr == nullptr)
            return 0;
        MidiProgramName* name = static_cast<MidiProgramName*>(ptr);
        // The operation's result goes back unchanged; the name is terminated only when it is
        // non-zero.
        const VstInt32 result = getMidiProgramName(index, name);
        if (result != 0)
            terminate(name->name);
        return result;
    }
    case effOpGetCurrentMidiProgram: {
        // -1 is this request's "no MIDI program".
        if (!isMidiChannel(index) || ptr == nullptr)
            return -1;
        MidiProgramName* current = static_cast<MidiProgramName*>(ptr);
        const VstInt32 result = getCurrentMidiProgram(index, current);
        // Zero is a valid program here, so any result from 0 up terminates the name.
        if (result >= 0)
            terminate(current->name);
        return result;
    }
    case effOpGetMidiProgramCategory: {
        if (!isMidiChannel(index) || ptr == nullptr)
            return 0;
        MidiProgramCategory* category = static_cast<MidiProgramCategory*>(ptr);
        const VstInt32 result = getMidiProgramCategory(index, category);
        if (result != 0)
            terminate(category->name);
        return result;
    }
    case effOpHasMidiProgramsChanged: return (isMidiChannel(index) && hasMidiProgramsChanged(index)) ? 1 : 0;
    case effOpGetMidiKeyName: {
        if (!isMidiChannel(index) || ptr == nullptr)
            return 0;
        MidiKeyName* keyName = static_cast<MidiKeyName*>(ptr);
        if (!getMidiKeyName(index, keyName))
            return 0;
        terminate(keyName->keyName);
        return 1;
    }
    case effOpBeginSetProgram: return beginSetProgram() ? 1 : 0;
    case effOpEndSetProgram: return endSetProgram() ? 1 : 0;
    case effOpGetSpeakerArrangement: {
        // For the get request both arguments are addresses of pointers that the effect fills in,
        // so only these outer pointers are checked.
        VstSpeakerArrangement** input = FromVstPtr<VstSpeakerArrangement*>(value);
        VstSpeakerArrangement** output = static_cast<VstSpeakerArrangement**>(ptr);
        if (input == nullptr || output == nullptr)
            return 0;
        return getSpeakerArrangement(input, output) ? 1 : 0;
    }
    case effOpShellGetNextPlugin:
        return answerText(ptr, kVstProductTextLen, true,
                          [this](char* text) { return VstIntPtr(getNextShellPlugin(text)); });
    case effOpStartProcess: return startProcess();
    case effOpStopProcess: return stopProcess();
    // The total sample count is truncated to 32 bits before the operation sees it.
    case effOpSetTotalSampleToProcess: return setTotalSampleToProcess(static_cast<VstInt32>(value));
    case effOpSetPanLaw: return setPanLaw(static_cast<VstInt32>(value), opt) ? 1 : 0;
    case effOpBeginLoadBank: return ptr != nullptr ? beginLoadBank(static_cast<VstPatchChunkInfo*>(ptr)) : 0;
    case effOpBeginLoadProgram: return ptr != nullptr ? beginLoadProgram(static_cast<VstPatchChunkInfo*>(ptr)) : 0;
    case effOpSetProcessPrecision: return setProcessPrecision(static_cast<VstInt32>(value)) ? 1 : 0;
    case effOpGetNumMidiInputChannels: return getNumMidiInputChannels();
    case effOpGetNumMidiOutputChannels: return getNumMidiOutputChannels();
    // Opcodes outside this list, including 0 to 24, are handled by the base dispatcher.
    default: return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

void AudioEffectX::resume()
{
    // canDo takes a mutable char*, so the constant is copied into a local buffer; the copy is
    // limited to 31 characters so the string stays terminated. Events are requested when the synth
    // flag is set or canDo answers exactly 1.
    char receiveMidi[32];
    vst_strncpy(receiveMidi, PlugCanDos::canDoReceiveVstMidiEvent, sizeof(receiveMidi) - 1);
    if ((effectRecord.flags & flagIsSynth) != 0 || canDo(receiveMidi) == 1)
        __wantEventsDeprecated(1);
}

VstPlugCategory AudioEffectX::getPlugCategory()
{
    return (effectRecord.flags & flagIsSynth) != 0 ? plugCategorySynth : plugCategoryUnknown;
}

bool AudioEffectX::getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output)
{
    // Clears both outputs so a host never reads a stale pointer after the false answer; the null
    // checks cover direct calls, since the dispatcher has already rejected null.
    if (input != nullptr)
        *input = nullptr;
    if (output != nullptr)
        *output = nullptr;
    return false;
}

//------------------------------------------------------------------------------------------------
// Speaker arrangements
//------------------------------------------------------------------------------------------------
bool AudioEffectX::allocateArrangement(VstSpeakerArrangement** arrangement, VstInt32 channels)
{
    // A count from the host is checked before anything is released or sized.
    if (arrangement == nullptr || !isArrangementChannelCount(channels))
        return false;
    // The old block is freed as a char array, so *arrangement must be null or come from this
    // function. If the later allocation fails, *arrangement is left null and the old block is
    // already gone.
    delete[] reinterpret_cast<char*>(*arrangement);
    *arrangement = nullptr;

    // The block is sized for channels speakers and zero-filled, so every speaker field and type
    // starts at zero and only numChannels is set.
    const size_t size = vstSpeakerArrangementSize(channels);
    char* block = new (std::nothrow) char[size];
    if (block == nullptr)
        return false;
    std::memset(block, 0, size);
    *arrangement = reinterpret_cast<VstSpeakerArrangement*>(block);
    (*arrangement)->numChannels = channels;
    return true;
}

bool AudioEffectX::deallocateArrangement(VstSpeakerArrangement** arrangement)
{
    // Null-safe in both levels, and it always answers true, so the deallocate check in
    // matchArrangement never fails.
    if (arrangement != nullptr && *arrangement != nullptr) {
        delete[] reinterpret_cast<char*>(*arrangement);
        *arrangement = nullptr;
    }
    return true;
}

bool AudioEffectX::copySpeaker(VstSpeakerProperties* to, VstSpeakerProperties* from)
{
    if (to == nullptr || from == nullptr)
        return false;
    // The name is copied with its length limit so the destination stays terminated; the future
    // bytes are copied raw.
    vst_strncpy(to->name, from->name, sizeof(to->name) - 1);
    to->type = from->type;
    to->azimuth = from->azimuth;
    to->elevation = from->elevation;
    to->radius = from->radius;
    to->reserved = from->reserved;
    std::memcpy(to->future, from->future, sizeof(to->future));
    return true;
}

bool AudioEffectX::matchArrangement(VstSpeakerArrangement** to, VstSpeakerArrangement* from)
{
    if (from == nullptr || to == nullptr)
        return false;
    const VstInt32 channels = from->numChannels;
    if (!isArrangementChannelCount(channels))
        return false;
    // The source count is validated before *to is released, so a bad count leaves *to untouched.
    // After a failed allocation *to is null.
    if (!deallocateArrangement(to) || !allocateArrangement(to, channels) || *to == nullptr)
        return false;
    (*to)->type = from->type;
    // Both blocks are walked with speakerAt, so from must really hold numChannels speakers; the
    // new block was sized for exactly that many.
    for (VstInt32 i = 0; i < channels; ++i) {
        if (!copySpeaker(speakerAt(*to, i), speakerAt(from, i)))
            return false;
    }
    return true;
}

//------------------------------------------------------------------------------------------------
// Host calls
//------------------------------------------------------------------------------------------------
bool AudioEffectX::sendVstEventsToHost(VstEvents* events)
{
    if (events == nullptr)
        return false;
    // Only an answer of exactly 1 counts as accepted; any other value, including 0 when there is
    // no host, gives false.
    return callHost(hostOpSendEvents, 0, 0, events) == 1;
}

bool AudioEffectX::beginEdit(VstInt32 index) { return callHost(hostOpBeginEdit, index) != 0; }

bool AudioEffectX::endEdit(VstInt32 index) { return callHost(hostOpEndEdit, index) != 0; }

bool AudioEffectX::ioChanged() { return callHost(hostOpIOChanged) != 0; }

double AudioEffectX::updateSampleRate()
{
    // The host answers the rate as an integer. A positive answer replaces the cache, so 48000
    // becomes 48000.0f; 0, with or without a host, keeps the previous rate.
    const VstIntPtr answer = callHost(hostOpGetSampleRate);
    if (answer > 0)
        sampleRate = static_cast<float>(answer);
    return sampleRate;
}

VstInt32 AudioEffectX::updateBlockSize()
{
    // As with the sample rate, answers of 0 or below keep the cached block size.
    const VstInt32 answer = static_cast<VstInt32>(callHost(hostOpGetBlockSize));
    if (answer > 0)
        blockSize = answer;
    return blockSize;
}

VstInt32 AudioEffectX::getInputLatency() { return static_cast<VstInt32>(callHost(hostOpGetInputLatency)); }

VstInt32 AudioEffectX::getOutputLatency() { return static_cast<VstInt32>(callHost(hostOpGetOutputLatency)); }

VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 filter)
{
    // filter travels in value; the answer is read back as an address, null when there is no host.
    VstIntPtr answer = callHost(hostOpGetTimeInfo, 0, filter);
    return FromVstPtr<VstTimeInfo>(answer);
}

VstInt32 AudioEffectX::getCurrentProcessLevel()
{
    return static_cast<VstInt32>(callHost(hostOpGetCurrentProcessLevel));
}

VstInt32 AudioEffectX::getAutomationState() { return static_cast<VstInt32>(callHost(hostOpGetAutomationState)); }

bool AudioEffectX::getHostVendorString(char* text)
{
    // A null buffer answers false without calling the host; otherwise the host writes into text
    // and any non-zero answer counts as success.
    return text != nullptr && callHost(hostOpGetVendorString, 0, 0, text) != 0;
}

bool AudioEffectX::getHostProductString(char* text)
{
    return text != nullptr && callHost(hostOpGetProductString, 0, 0, text) != 0;
}

VstInt32 AudioEffectX::getHostVendorVersion() { return static_cast<VstInt32>(callHost(hostOpGetVendorVersion)); }

VstIntPtr AudioEffectX::hostVendorSpecific(VstInt32 arg1, VstIntPtr arg2, void* ptrArg, float floatArg)
{
    return callHost(hostOpVendorSpecific, arg1, arg2, ptrArg, floatArg);
}

bool AudioEffectX::canHostDo(char* text) { return text != nullptr && callHost(hostOpCanDo, 0, 0, text) != 0; }

VstInt32 AudioEffectX::getHostLanguage() { return static_cast<VstInt32>(callHost(hostOpGetLanguage)); }

void* AudioEffectX::getDirectory()
{
    VstIntPtr answer = callHost(hostOpGetDirectory);
    return FromVstPtr<void>(answer);
}

bool AudioEffectX::updateDisplay() { return callHost(hostOpUpdateDisplay) != 0; }

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height)
{
    return callHost(hostOpSizeWindow, width, height) != 0;
}

bool AudioEffectX::openFileSelector(VstFileSelect* select)
{
    return select != nullptr && callHost(hostOpOpenFileSelector, 0, 0, select) != 0;
}

bool AudioEffectX::closeFileSelector(VstFileSelect* select)
{
    return select != nullptr && callHost(hostOpCloseFileSelector, 0, 0, select) != 0;
}

bool AudioEffectX::offlineRead(VstOfflineTask* offline, VstOfflineOption option, bool readSource)
{
    // readSource goes in index as 1 or 0, the option in value and the task in ptr.
    return callHost(hostOpOfflineRead, readSource ? 1 : 0, option, offline) != 0;
}

bool AudioEffectX::offlineWrite(VstOfflineTask* offline, VstOfflineOption option)
{
    return callHost(hostOpOfflineWrite, 0, option, offline) != 0;
}

bool AudioEffectX::offlineStart(VstAudioFile* files, VstInt32 numAudioFiles, VstInt32 numNewAudioFiles)
{
    // The new-file count travels in index and the existing-file count in value, the reverse of the
    // parameter order.
    return callHost(hostOpOfflineStart, numNewAudioFiles, numAudioFiles, files) != 0;
}

bool AudioEffectX::offlineGetCurrentPass() { return callHost(hostOpOfflineGetCurrentPass) != 0; }

bool AudioEffectX::offlineGetCurrentMetaPass() { return callHost(hostOpOfflineGetCurrentMetaPass) != 0; }

// The filter travels in value; the host's answer is dropped.
void AudioEffectX::__wantEventsDeprecated(VstInt32 filter) { callHost(hostOpWantEvents, 0, filter); }

VstInt32 AudioEffectX::__tempoAtDeprecated(VstInt32 position)
{
    return static_cast<VstInt32>(callHost(hostOpTempoAt, 0, position));
}

VstInt32 AudioEffectX::__getNumAutomatableParametersDeprecated()
{
    return static_cast<VstInt32>(callHost(hostOpGetNumAutomatableParameters));
}

VstInt32 AudioEffectX::__getParameterQuantizationDeprecated()
{
    return static_cast<VstInt32>(callHost(hostOpGetParameterQuantization));
}

bool AudioEffectX::__needIdleDeprecated() { return callHost(hostOpNeedIdle) != 0; }

AEffect* AudioEffectX::__getPreviousPlugDeprecated(VstInt32 /*input*/)
{
    // The input argument is not sent; the request carries only its opcode.
    VstIntPtr answer = callHost(hostOpGetPreviousPlug);
    return FromVstPtr<AEffect>(answer);
}

AEffect* AudioEffectX::__getNextPlugDeprecated(VstInt32 /*output*/)
{
    // As with the previous plug, the output argument is not sent.
    VstIntPtr answer = callHost(hostOpGetNextPlug);
    return FromVstPtr<AEffect>(answer);
}

VstInt32 AudioEffectX::__willProcessReplacingDeprecated()
{
    return static_cast<VstInt32>(callHost(hostOpWillProcessReplacing));
}

void AudioEffectX::__setOutputSamplerateDeprecated(float samplerate)
{
    // The rate travels in opt; the host's answer is dropped.
    callHost(hostOpSetOutputSampleRate, 0, 0, nullptr, samplerate);
}

VstSpeakerArrangement* AudioEffectX::__getInputSpeakerArrangementDeprecated()
{
    VstIntPtr answer = callHost(hostOpGetInputSpeakerArrangement);
    return FromVstPtr<VstSpeakerArrangement>(answer);
}

VstSpeakerArrangement* AudioEffectX::__getOutputSpeakerArrangementDeprecated()
{
    VstIntPtr answer = callHost(hostOpGetOutputSpeakerArrangement);
    return FromVstPtr<VstSpeakerArrangement>(answer);
}

void* AudioEffectX::__openWindowDeprecated(__VstWindowDeprecated* window)
{
    VstIntPtr answer = callHost(hostOpOpenWindow, 0, 0, window);
    return FromVstPtr<void>(answer);
}

bool AudioEffectX::__closeWindowDeprecated(__VstWindowDeprecated* window)
{
    return callHost(hostOpCloseWindow, 0, 0, window) != 0;
}

bool AudioEffectX::__getChunkFileDeprecated(void* nativePath)
{
    return nativePath != nullptr && callHost(hostOpGetChunkFile, 0, 0, nativePath) != 0;
}
