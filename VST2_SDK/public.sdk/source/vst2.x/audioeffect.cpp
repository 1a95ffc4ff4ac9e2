/*
 * Connects the C record that hosts call through to the C++ AudioEffect object that does the work.
 * The constructor fills the embedded AEffect with static trampolines and stores this in its object
 * field. Each trampoline recovers the object from that field, drops calls with a null record, a
 * negative frame count or a parameter index that isParameterIndex refuses, and forwards the rest
 * to the virtual members. dispatcher answers opcodes 0 to 24, and any other number it gets answers
 * 0. callHost sends the effect's requests back through the host callback, and the remaining
 * members format values as fixed-width display text.
 */
#include "audioeffect.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// A null record yields null, which every trampoline below turns into a no-op or a zero answer.
AudioEffect* effectOf(AEffect* e) { return e != nullptr ? static_cast<AudioEffect*>(e->object) : nullptr; }

} // namespace

//------------------------------------------------------------------------------------------------
AudioEffect::AudioEffect(HostCallback hostCallback, VstInt32 programCount, VstInt32 parameterCount)
    : hostCallback(hostCallback), editor(nullptr), sampleRate(44100.f), blockSize(1024), programCount(programCount),
      parameterCount(parameterCount), currentProgram(0)
{
    // Zeroing first leaves the pads, reserved fields, future bytes and flags at zero, so the later
    // setFlag calls start from an empty bit set.
    std::memset(&effectRecord, 0, sizeof(effectRecord));
    effectRecord.magic = kEffectMagic;
    effectRecord.dispatcher = dispatchEffectClass;
    effectRecord.processDeprecated = __processClassDeprecated;
    effectRecord.setParameter = setParameterClass;
    effectRecord.getParameter = getParameterClass;
    effectRecord.numPrograms = programCount;
    effectRecord.numParams = parameterCount;
    effectRecord.numInputs = 1;
    effectRecord.numOutputs = 2;
    effectRecord.ioRatio = 1.f;
    // The record lives inside this object, so the pointer the host holds stays valid exactly as
    // long as the object does.
    effectRecord.object = this;
    effectRecord.uniqueID = kDefaultUniqueID;
    effectRecord.version = 1;
    effectRecord.processReplacing = processClassReplacing;
    canProcessReplacing(true);
    effectRecord.processDoubleReplacing = processClassDoubleReplacing;
}

AudioEffect::~AudioEffect()
{
    delete editor;
    editor = nullptr;
}

void AudioEffect::setEditor(AEffEditor* newEditor)
{
    // Passing null clears flagHasEditor, so the host stops offering an editor.
    editor = newEditor;
    setFlag(flagHasEditor, newEditor != nullptr);
}

void AudioEffect::setFlag(VstInt32 flag, bool state)
{
    if (state)
        effectRecord.flags |= flag;
    else
        effectRecord.flags &= ~flag;
}

//------------------------------------------------------------------------------------------------
// Record functions
//------------------------------------------------------------------------------------------------
VstIntPtr AudioEffect::dispatchEffectClass(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                           float opt)
{
    AudioEffect* effect = effectOf(e);
    if (effect == nullptr)
        return 0;
    // close() runs before the object is deleted, and the AEffect embedded in it goes with it, so
    // the host must not touch the record after this opcode.
    if (opcode == effOpClose) {
        effect->dispatcher(opcode, index, value, ptr, opt);
        delete effect;
        return 1;
    }
    return effect->dispatcher(opcode, index, value, ptr, opt);
}

void AudioEffect::__processClassDeprecated(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames)
{
    AudioEffect* effect = effectOf(e);
    // Negative frame counts never reach the processing code; zero frames still do.
    if (effect != nullptr && sampleFrames >= 0)
        effect->__processDeprecated(inputs, outputs, sampleFrames);
}

void AudioEffect::setParameterClass(AEffect* e, VstInt32 index, float value)
{
    AudioEffect* effect = effectOf(e);
    // An index that isParameterIndex refuses is dropped here; the getter below answers 0 for it.
    if (effect != nullptr && effect->isParameterIndex(index))
        effect->setParameter(index, value);
}

float AudioEffect::getParameterClass(AEffect* e, VstInt32 index)
{
    AudioEffect* effect = effectOf(e);
    if (effect == nullptr || !effect->isParameterIndex(index))
        return 0.f;
    return effect->getParameter(index);
}

void AudioEffect::processClassReplacing(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames)
{
    AudioEffect* effect = effectOf(e);
    if (effect != nullptr && sampleFrames >= 0)
        effect->processReplacing(inputs, outputs, sampleFrames);
}

void AudioEffect::processClassDoubleReplacing(AEffect* e, double** inputs, double** outputs, VstInt32 sampleFrames)
{
    AudioEffect* effect = effectOf(e);
    if (effect != nullptr && sampleFrames >= 0)
        effect->processDoubleReplacing(inputs, outputs, sampleFrames);
}

//------------------------------------------------------------------------------------------------
// Dispatcher, opcodes 0 to 24
//------------------------------------------------------------------------------------------------
VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode) {
    case effOpOpen: open(); return 0;
    case effOpClose: close(); return 0;
    case effOpSetProgram:
        // The 64-bit value is checked before narrowing, so a large value cannot wrap into a valid
        // program index.
        if (isProgramIndex(value))
            setProgram(static_cast<VstInt32>(value));
        return 0;
    case effOpGetProgram: return getProgram();
    case effOpSetProgramName:
        if (ptr != nullptr) {
            // The copy stops at 24 characters and always writes a terminator, so setProgramName
            // gets a terminated name even from an unterminated host text; kTextBufferSize must be
            // at least 25.
            char name[kTextBufferSize];
            vst_strncpy(name, static_cast<const char*>(ptr), kVstProgramNameLen);
            setProgramName(name);
        }
        return 0;
    case effOpGetProgramName:
        answerText(ptr, kVstProgramNameLen, false, [this](char* text) {
            getProgramName(text);
            return VstIntPtr(0);
        });
        return 0;
    case effOpGetParamLabel:
        if (isParameterIndex(index))
            answerText(ptr, kVstParamTextLen, false, [this, index](char* text) {
                getParameterLabel(index, text);
                return VstIntPtr(0);
            });
        return 0;
    case effOpGetParamDisplay:
        if (isParameterIndex(index))
            answerText(ptr, kVstParamTextLen, false, [this, index](char* text) {
                getParameterDisplay(index, text);
                return VstIntPtr(0);
            });
        return 0;
    case effOpGetParamName:
        if (isParameterIndex(index))
            answerText(ptr, kVstParamNameLen, false, [this, index](char* text) {
                getParameterName(index, text);
                return VstIntPtr(0);
            });
        return 0;
    // The sample rate arrives in opt, not in value.
    case effOpSetSampleRate: setSampleRate(opt); return 0;
    case effOpSetBlockSize: setBlockSize(static_cast<VstInt32>(value)); return 0;
    case effOpSuspendResume:
        // Zero suspends and any other value resumes.
        if (value == 0)
            suspend();
        else
            resume();
        return 0;
    case effOpEditGetRect: {
        if (editor == nullptr || ptr == nullptr)
            return 0;
        ERect** rect = static_cast<ERect**>(ptr);
        // An editor that says yes without a rectangle would have the host read through null.
        return (editor->getRect(rect) && *rect != nullptr) ? 1 : 0;
    }
    case effOpEditOpen: return (editor != nullptr && editor->open(ptr)) ? 1 : 0;
    case effOpEditClose:
        if (editor != nullptr)
            editor->close();
        return 0;
    case effOpEditIdle:
        if (editor != nullptr)
            editor->idle();
        return 0;
    case effOpIdentify: return kIdentifyAnswer;
    case effOpGetChunk: {
        if (ptr == nullptr)
            return 0;
        void** data = static_cast<void**>(ptr);
        // The size is reported only when it is positive and the data pointer was set, so the host
        // never reads a chunk through null.
        const VstInt32 size = getChunk(data, index != 0);
        return (size > 0 && *data != nullptr) ? size : 0;
    }
    case effOpSetChunk:
        // The size must fit a positive VstInt32 before narrowing; for example, 2^32 would
        // otherwise truncate to 0.
        if (ptr == nullptr || value <= 0 || value > INT32_MAX)
            return 0;
        return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default: return 0;
    }
}

//------------------------------------------------------------------------------------------------
// Host calls
//------------------------------------------------------------------------------------------------
VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Without a host callback, every request answers 0.
    if (hostCallback == nullptr)
        return 0;
    return hostCallback(&effectRecord, opcode, index, value, ptr, opt);
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value)
{
    setParameter(index, value);
    // The new value is applied before the host hears of it, with the value in opt and the index in
    // index.
    callHost(hostOpAutomate, index, 0, nullptr, value);
}

VstInt32 AudioEffect::getMasterVersion()
{
    const VstInt32 version = static_cast<VstInt32>(callHost(hostOpVersion));
    // A host that answers 0 is treated as version 1.
    return version != 0 ? version : 1;
}

VstInt32 AudioEffect::getCurrentUniqueId() { return static_cast<VstInt32>(callHost(hostOpCurrentUniqueId)); }

void AudioEffect::masterIdle() { callHost(hostOpIdle); }

bool AudioEffect::__isInputConnectedDeprecated(VstInt32 input)
{
    // The host's answer is inverted: 0 means connected. The value is 0 for an input and 1 for an
    // output.
    return static_cast<VstInt32>(callHost(hostOpPinConnected, input, 0)) == 0;
}

bool AudioEffect::__isOutputConnectedDeprecated(VstInt32 output)
{
    return static_cast<VstInt32>(callHost(hostOpPinConnected, output, 1)) == 0;
}

//------------------------------------------------------------------------------------------------
// Value-to-text helpers
//------------------------------------------------------------------------------------------------
void AudioEffect::dB2string(float value, char* text, VstInt32 maxLen)
{
    if (text == nullptr || maxLen < 0)
        return;
    // log10 has no real value at zero or below, so those show "-oo". For example, 10 gives 20 dB,
    // which prints as "20.00000".
    if (value <= 0.f)
        vst_strncpy(text, "-oo", static_cast<size_t>(maxLen));
    else
        float2string(static_cast<float>(20.0 * static_cast<double>(std::log10(value))), text, maxLen);
}

void AudioEffect::Hz2string(float samples, char* text, VstInt32 maxLen)
{
    const float sampleRateHz = getSampleRate();
    // Zero samples gives 0 rather than a division by zero; for example, 100 samples at 44100 Hz
    // gives 441.
    float2string(samples == 0.f ? 0.f : sampleRateHz / samples, text, maxLen);
}

void AudioEffect::ms2string(float samples, char* text, VstInt32 maxLen)
{
    // For example, 441 samples at 44100 Hz gives 10 ms.
    const double milliseconds = static_cast<double>(samples) * 1000.0 / static_cast<double>(getSampleRate());
    float2string(static_cast<float>(milliseconds), text, maxLen);
}

// At most eight characters (sign, digits and point together); the fraction digits fill what the
// integer part leaves. Digits are truncated, never rounded.
void AudioEffect::float2string(float value, char* text, VstInt32 maxLen)
{
    if (text == nullptr || maxLen < 0)
        return;
    const size_t len = static_cast<size_t>(maxLen);
    double v = value;
    if (std::isnan(v)) {
        vst_strncpy(text, "NaN", len);
        return;
    }

    const bool negative = v < 0.0;
    // count tallies the characters used against the eight-character budget: the sign, then the
    // point, then each integer digit.
    int count = negative ? 1 : 0;
    if (negative)
        v = -v;
    // The thresholds keep the integer digits within the budget: eight digits when positive, seven
    // plus the sign when negative.
    if (v > (negative ? 9999999.0 : 99999999.0)) {
        vst_strncpy(text, "Huge!", len);
        return;
    }
    ++count; // the decimal point

    // Integer digits from the least significant up. An integer part wider than the budget still
    // shows all its digits (and then no fraction), rather than losing its leading ones.
    char integerDigits[12];
    int numIntegerDigits = 0;
    double n = std::floor(v);
    do {
        // n is divided without flooring, but the cast of fmod drops its fraction, so each digit
        // comes out whole; a value below 1 still yields a single '0'.
        integerDigits[numIntegerDigits++] = static_cast<char>('0' + static_cast<int>(std::fmod(n, 10.0)));
        n /= 10.0;
        ++count;
    } while (n >= 1.0);

    char head[16];
    int pos = 0;
    if (negative)
        head[pos++] = '-';
    while (numIntegerDigits > 0)
        head[pos++] = integerDigits[--numIntegerDigits];
    head[pos++] = '.';
    head[pos] = 0;
    // The integer part and point are written first; when the budget is spent, the text ends with
    // the point, as in "12345678.".
    vst_strncpy(text, head, len);

    if (count >= 8)
        return;

    const int numFractionDigits = 8 - count;
    // With at least the point and one digit counted, there are at most six fraction digits, so
    // fraction[8] has room for them and the terminator. For example, 3.25 gives f = 250000 and the
    // text "3.250000".
    double f = std::fmod(v, 1.0) * std::pow(10.0, numFractionDigits);
    char fraction[8];
    for (int i = numFractionDigits - 1; i >= 0; --i) {
        // Once f reaches zero, the remaining leading positions become '0'.
        if (f <= 0.0) {
            fraction[i] = '0';
            continue;
        }
        fraction[i] = static_cast<char>('0' + static_cast<int>(std::fmod(f, 10.0)));
        f /= 10.0;
    }
    fraction[numFractionDigits] = 0;
    vst_strncat(text, fraction, len);
}

// Values from -999999999 to 99999999; anything wider is "Huge!".
void AudioEffect::int2string(VstInt32 value, char* text, VstInt32 maxLen)
{
    if (text == nullptr || maxLen < 0)
        return;
    const size_t len = static_cast<size_t>(maxLen);
    // The value is widened before negation, so INT32_MIN does not overflow.
    VstInt64 magnitude = value;
    if (magnitude < 0)
        magnitude = -magnitude;
    // Positive values fit in eight digits; negative magnitudes may use nine, the most that place's
    // first step reads.
    if (value >= 100000000 || magnitude >= 1000000000) {
        vst_strncpy(text, "Huge!", len);
        return;
    }
    vst_strncpy(text, value < 0 ? "-" : "", len);

    bool started = false;
    for (VstInt64 place = 100000000; place >= 1; place /= 10) {
        const VstInt64 digit = magnitude / place;
        magnitude -= digit * place;
        // Leading zeros are skipped, and place == 1 makes zero print "0"; for example, -305
        // becomes "-", then "3", "0" and "5".
        if (digit != 0 || started || place == 1) {
            started = true;
            const char digitText[2] = {static_cast<char>('0' + digit), 0};
            vst_strncat(text, digitText, len);
        }
    }
}
