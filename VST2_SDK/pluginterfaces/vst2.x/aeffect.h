// VST 2.4 plug-in interface: the effect record, the records passed by pointer, the dispatcher and
// host-callback opcodes, the effect flags, the capability strings and three small helpers.
//
// Hosts compiled elsewhere read and write these records, so every layout below is fixed for
// 64-bit platforms (little-endian, 8-byte pointers) and checked with static_assert.

#ifndef TARNWICK_VST2_AEFFECT_H
#define TARNWICK_VST2_AEFFECT_H

#include <cstddef>
#include <cstdint>

static_assert(sizeof(void*) == 8, "the VST 2.4 records are laid out for 64-bit platforms");

//------------------------------------------------------------------------------------------------
// Scalar types
//------------------------------------------------------------------------------------------------
typedef int16_t VstInt16;
typedef int32_t VstInt32;
typedef int64_t VstInt64;
typedef int64_t VstIntPtr; // pointer-sized integer that may carry a pointer

static_assert(sizeof(VstIntPtr) == sizeof(void*), "VstIntPtr must hold a pointer");

//------------------------------------------------------------------------------------------------
// Function signatures
//------------------------------------------------------------------------------------------------
struct AEffect;

// The effect's dispatcher (called by the host) and the host callback (called by the effect).
typedef VstIntPtr (*AEffectDispatcherProc)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                           float opt);
typedef VstIntPtr (*HostCallback)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt);
typedef void (*AEffectProcessProc)(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
typedef void (*AEffectProcessDoubleProc)(AEffect* effect, double** inputs, double** outputs, VstInt32 sampleFrames);
typedef void (*AEffectSetParameterProc)(AEffect* effect, VstInt32 index, float value);
typedef float (*AEffectGetParameterProc)(AEffect* effect, VstInt32 index);

//------------------------------------------------------------------------------------------------
// Four-character codes, first character in the most significant byte
//------------------------------------------------------------------------------------------------
constexpr VstInt32 VstFourCC(char a, char b, char c, char d)
{
    return static_cast<VstInt32>((static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                 (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                 (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                 static_cast<uint32_t>(static_cast<unsigned char>(d)));
}

constexpr VstInt32 kEffectMagic = VstFourCC('V', 's', 't', 'P');     // 0x56737450
constexpr VstInt32 kDefaultUniqueID = VstFourCC('N', 'o', 'E', 'f'); // 0x4E6F4566
constexpr VstInt32 kIdentifyAnswer = VstFourCC('N', 'v', 'E', 'f');  // 0x4E764566
static_assert(kEffectMagic == 0x56737450, "magic");
static_assert(kDefaultUniqueID == 0x4E6F4566, "default unique id");
static_assert(kIdentifyAnswer == 0x4E764566, "identify answer");

//------------------------------------------------------------------------------------------------
// Text limits: characters hosts size their buffers by, not counting the terminating zero.
// A host buffer for one of these texts holds limit + 1 characters.
//------------------------------------------------------------------------------------------------
enum VstTextLimits {
    kVstParamTextLen = 8,    // parameter labels and display texts
    kVstParamNameLen = 8,    // parameter names; longer names go through the parameter
                             // properties' label (kVstRecordNameSize)
    kVstProgramNameLen = 24, // program names
    kVstEffectNameLen = 32,  // the effect's name
    kVstVendorTextLen = 64,  // vendor string, also the host's vendor string
    kVstProductTextLen = 64, // product string, also the host's product string and shell names

    // Text fields inside records have a fixed size that includes the terminating zero.
    kVstRecordNameSize = 64, // names and labels in the larger records
    kVstShortLabelSize = 8   // short label of VstParameterProperties
};

//------------------------------------------------------------------------------------------------
// The effect record
//------------------------------------------------------------------------------------------------
struct AEffect {
    VstInt32 magic;     // kEffectMagic
    VstInt32 alignPad1; // zero
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc processDeprecated; // accumulating process (deprecated)
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;     // VstAEffectFlags
    VstInt32 alignPad2; // zero
    VstIntPtr reserved1;
    VstIntPtr reserved2;
    VstInt32 initialDelay;      // latency in samples
    VstInt32 realtimeQualities; // deprecated
    VstInt32 offlineQualities;  // deprecated
    float ioRatio;              // output samples per input sample
    void* object;               // the AudioEffect that owns the record
    void* user;                 // the host's own; the effect leaves it alone
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];
};

static_assert(sizeof(AEffect) == 192, "AEffect size");
static_assert(offsetof(AEffect, magic) == 0, "AEffect layout");
static_assert(offsetof(AEffect, alignPad1) == 4, "AEffect layout");
static_assert(offsetof(AEffect, dispatcher) == 8, "AEffect layout");
static_assert(offsetof(AEffect, processDeprecated) == 16, "AEffect layout");
static_assert(offsetof(AEffect, setParameter) == 24, "AEffect layout");
static_assert(offsetof(AEffect, getParameter) == 32, "AEffect layout");
static_assert(offsetof(AEffect, numPrograms) == 40, "AEffect layout");
static_assert(offsetof(AEffect, numParams) == 44, "AEffect layout");
static_assert(offsetof(AEffect, numInputs) == 48, "AEffect layout");
static_assert(offsetof(AEffect, numOutputs) == 52, "AEffect layout");
static_assert(offsetof(AEffect, flags) == 56, "AEffect layout");
static_assert(offsetof(AEffect, alignPad2) == 60, "AEffect layout");
static_assert(offsetof(AEffect, reserved1) == 64, "AEffect layout");
static_assert(offsetof(AEffect, reserved2) == 72, "AEffect layout");
static_assert(offsetof(AEffect, initialDelay) == 80, "AEffect layout");
static_assert(offsetof(AEffect, realtimeQualities) == 84, "AEffect layout");
static_assert(offsetof(AEffect, offlineQualities) == 88, "AEffect layout");
static_assert(offsetof(AEffect, ioRatio) == 92, "AEffect layout");
static_assert(offsetof(AEffect, object) == 96, "AEffect layout");
static_assert(offsetof(AEffect, user) == 104, "AEffect layout");
static_assert(offsetof(AEffect, uniqueID) == 112, "AEffect layout");
static_assert(offsetof(AEffect, version) == 116, "AEffect layout");
static_assert(offsetof(AEffect, processReplacing) == 120, "AEffect layout");
static_assert(offsetof(AEffect, processDoubleReplacing) == 128, "AEffect layout");
static_assert(offsetof(AEffect, future) == 136, "AEffect layout");

// Bits of AEffect::flags.
enum VstAEffectFlags {
    flagHasEditor = 1 << 0,
    flagHasClip = 1 << 1, // deprecated
    flagHasVu = 1 << 2,   // deprecated
    flagCanMono = 1 << 3, // deprecated
    flagCanReplacing = 1 << 4,
    flagProgramChunks = 1 << 5,
    flagIsSynth = 1 << 8,
    flagNoTail = 1 << 9,
    flagAsyncOperation = 1 << 10, // deprecated
    flagExternalBuffer = 1 << 11, // deprecated
    flagCanDoubleReplacing = 1 << 12
};

// Answers of AudioEffectX::getPlugCategory. Hosts know further values that this code never sends.
enum VstPlugCategory { plugCategoryUnknown = 0, plugCategorySynth = 2 };

//------------------------------------------------------------------------------------------------
// Dispatcher opcodes (the host's requests to the effect). The numbers not named here are
// deprecated requests, answered with 0, and so is every number above effOpGetNumMidiOutputChannels.
//------------------------------------------------------------------------------------------------
enum AEffectOpcodes {
    effOpOpen = 0,
    effOpClose = 1,
    effOpSetProgram = 2,
    effOpGetProgram = 3,
    effOpSetProgramName = 4,
    effOpGetProgramName = 5,
    effOpGetParamLabel = 6,
    effOpGetParamDisplay = 7,
    effOpGetParamName = 8,
    effOpSetSampleRate = 10,
    effOpSetBlockSize = 11,
    effOpSuspendResume = 12,
    effOpEditGetRect = 13,
    effOpEditOpen = 14,
    effOpEditClose = 15,
    effOpEditIdle = 19,
    effOpIdentify = 22,
    effOpGetChunk = 23,
    effOpSetChunk = 24,
    effOpProcessEvents = 25,
    effOpCanBeAutomated = 26,
    effOpString2Parameter = 27,
    effOpGetProgramNameIndexed = 29,
    effOpGetInputProperties = 33,
    effOpGetOutputProperties = 34,
    effOpGetPlugCategory = 35,
    effOpOfflineNotify = 38,
    effOpOfflinePrepare = 39,
    effOpOfflineRun = 40,
    effOpProcessVarIo = 41,
    effOpSetSpeakerArrangement = 42,
    effOpSetBypass = 44,
    effOpGetEffectName = 45,
    effOpGetVendorString = 47,
    effOpGetProductString = 48,
    effOpGetVendorVersion = 49,
    effOpVendorSpecific = 50,
    effOpCanDo = 51,
    effOpGetTailSize = 52,
    effOpGetParameterProperties = 56,
    effOpGetVstVersion = 58,
    effOpEditKeyDown = 59,
    effOpEditKeyUp = 60,
    effOpSetEditKnobMode = 61,
    effOpGetMidiProgramName = 62,
    effOpGetCurrentMidiProgram = 63,
    effOpGetMidiProgramCategory = 64,
    effOpHasMidiProgramsChanged = 65,
    effOpGetMidiKeyName = 66,
    effOpBeginSetProgram = 67,
    effOpEndSetProgram = 68,
    effOpGetSpeakerArrangement = 69,
    effOpShellGetNextPlugin = 70,
    effOpStartProcess = 71,
    effOpStopProcess = 72,
    effOpSetTotalSampleToProcess = 73,
    effOpSetPanLaw = 74,
    effOpBeginLoadBank = 75,
    effOpBeginLoadProgram = 76,
    effOpSetProcessPrecision = 77,
    effOpGetNumMidiInputChannels = 78,
    effOpGetNumMidiOutputChannels = 79
};

//------------------------------------------------------------------------------------------------
// Host-callback opcodes (the effect's requests to the host). 5, 9, 36 and 47 are never sent.
//------------------------------------------------------------------------------------------------
enum HostOpcodes {
    hostOpAutomate = 0,
    hostOpVersion = 1,
    hostOpCurrentUniqueId = 2,
    hostOpIdle = 3,
    hostOpPinConnected = 4, // deprecated
    hostOpWantEvents = 6,   // deprecated
    hostOpGetTimeInfo = 7,
    hostOpSendEvents = 8,
    hostOpTempoAt = 10,                     // deprecated
    hostOpGetNumAutomatableParameters = 11, // deprecated
    hostOpGetParameterQuantization = 12,    // deprecated
    hostOpIOChanged = 13,
    hostOpNeedIdle = 14, // deprecated
    hostOpSizeWindow = 15,
    hostOpGetSampleRate = 16,
    hostOpGetBlockSize = 17,
    hostOpGetInputLatency = 18,
    hostOpGetOutputLatency = 19,
    hostOpGetPreviousPlug = 20,      // deprecated
    hostOpGetNextPlug = 21,          // deprecated
    hostOpWillProcessReplacing = 22, // deprecated
    hostOpGetCurrentProcessLevel = 23,
    hostOpGetAutomationState = 24,
    hostOpOfflineStart = 25,
    hostOpOfflineRead = 26,
    hostOpOfflineWrite = 27,
    hostOpOfflineGetCurrentPass = 28,
    hostOpOfflineGetCurrentMetaPass = 29,
    hostOpSetOutputSampleRate = 30,         // deprecated
    hostOpGetOutputSpeakerArrangement = 31, // deprecated
    hostOpGetVendorString = 32,
    hostOpGetProductString = 33,
    hostOpGetVendorVersion = 34,
    hostOpVendorSpecific = 35,
    hostOpCanDo = 37,
    hostOpGetLanguage = 38,
    hostOpOpenWindow = 39,  // deprecated
    hostOpCloseWindow = 40, // deprecated
    hostOpGetDirectory = 41,
    hostOpUpdateDisplay = 42,
    hostOpBeginEdit = 43,
    hostOpEndEdit = 44,
    hostOpOpenFileSelector = 45,
    hostOpCloseFileSelector = 46,
    hostOpGetChunkFile = 48,              // deprecated
    hostOpGetInputSpeakerArrangement = 49 // deprecated
};

//------------------------------------------------------------------------------------------------
// Capability strings
//------------------------------------------------------------------------------------------------
namespace PlugCanDos {
inline const char* const canDoSendVstEvents = "sendVstEvents";
inline const char* const canDoSendVstMidiEvent = "sendVstMidiEvent";
inline const char* const canDoReceiveVstEvents = "receiveVstEvents";
inline const char* const canDoReceiveVstMidiEvent = "receiveVstMidiEvent";
inline const char* const canDoReceiveVstTimeInfo = "receiveVstTimeInfo";
inline const char* const canDoOffline = "offline";
inline const char* const canDoMidiProgramNames = "midiProgramNames";
inline const char* const canDoBypass = "bypass";
} // namespace PlugCanDos

namespace HostCanDos {
inline const char* const canDoSendVstEvents = "sendVstEvents";
inline const char* const canDoSendVstMidiEvent = "sendVstMidiEvent";
inline const char* const canDoSendVstTimeInfo = "sendVstTimeInfo";
inline const char* const canDoReceiveVstEvents = "receiveVstEvents";
inline const char* const canDoReceiveVstMidiEvent = "receiveVstMidiEvent";
inline const char* const canDoReportConnectionChanges = "reportConnectionChanges";
inline const char* const canDoAcceptIOChanges = "acceptIOChanges";
inline const char* const canDoSizeWindow = "sizeWindow";
inline const char* const canDoOffline = "offline";
inline const char* const canDoOpenFileSelector = "openFileSelector";
inline const char* const canDoCloseFileSelector = "closeFileSelector";
inline const char* const canDoStartStopProcess = "startStopProcess";
inline const char* const canDoShellCategory = "shellCategory";
inline const char* const canDoSendVstMidiEventFlagIsRealtime = "sendVstMidiEventFlagIsRealtime";
} // namespace HostCanDos

//------------------------------------------------------------------------------------------------
// Editor rectangle and key code
//------------------------------------------------------------------------------------------------
struct ERect {
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};
static_assert(sizeof(ERect) == 8, "ERect size");
static_assert(offsetof(ERect, top) == 0 && offsetof(ERect, left) == 2 && offsetof(ERect, bottom) == 4 &&
                  offsetof(ERect, right) == 6,
              "ERect layout");

struct VstKeyCode {
    VstInt32 character;
    unsigned char virtualKey;
    unsigned char modifiers;
    unsigned char pad[2]; // zero
};
static_assert(sizeof(VstKeyCode) == 8, "VstKeyCode size");
static_assert(offsetof(VstKeyCode, character) == 0 && offsetof(VstKeyCode, virtualKey) == 4 &&
                  offsetof(VstKeyCode, modifiers) == 5 && offsetof(VstKeyCode, pad) == 6,
              "VstKeyCode layout");

//------------------------------------------------------------------------------------------------
// Speakers
//------------------------------------------------------------------------------------------------
struct VstSpeakerProperties {
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[kVstRecordNameSize];
    VstInt32 type;
    char future[28];
};
static_assert(sizeof(VstSpeakerProperties) == 112, "VstSpeakerProperties size");
static_assert(offsetof(VstSpeakerProperties, azimuth) == 0 && offsetof(VstSpeakerProperties, elevation) == 4 &&
                  offsetof(VstSpeakerProperties, radius) == 8 && offsetof(VstSpeakerProperties, reserved) == 12 &&
                  offsetof(VstSpeakerProperties, name) == 16 && offsetof(VstSpeakerProperties, type) == 80 &&
                  offsetof(VstSpeakerProperties, future) == 84,
              "VstSpeakerProperties layout");

// Arrangement types (VstSpeakerArrangement::type and VstPinProperties::arrangementType).
enum VstSpeakerArrangementType { speakerArrMono = 0, speakerArrStereo = 1 };

// One arrangement: a header of 8 bytes and one VstSpeakerProperties per channel. The declared
// array leaves room for eight channels on the stack; AudioEffectX::allocateArrangement makes
// blocks of exactly vstSpeakerArrangementSize(channels) bytes, so index speakers only below
// numChannels.
struct VstSpeakerArrangement {
    VstInt32 type; // VstSpeakerArrangementType
    VstInt32 numChannels;
    VstSpeakerProperties speakers[8];
};
static_assert(offsetof(VstSpeakerArrangement, type) == 0 && offsetof(VstSpeakerArrangement, numChannels) == 4 &&
                  offsetof(VstSpeakerArrangement, speakers) == 8,
              "VstSpeakerArrangement layout");

// The most channels an arrangement may carry: a VST 3 speaker arrangement, which this plug-in
// maps arrangements onto, has at most 64 speakers. Counts outside 0..this are refused.
constexpr VstInt32 kVstMaxArrangementChannels = 64;

constexpr size_t vstSpeakerArrangementSize(VstInt32 channels)
{
    return offsetof(VstSpeakerArrangement, speakers) + sizeof(VstSpeakerProperties) * static_cast<size_t>(channels);
}
static_assert(vstSpeakerArrangementSize(2) == 232, "stereo arrangement size");

//------------------------------------------------------------------------------------------------
// Events
//------------------------------------------------------------------------------------------------
enum VstEventTypes { kVstMidiType = 1, kVstSysExType = 6 };

// Common head of every event.
struct VstEvent {
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    char data[16];
};
static_assert(sizeof(VstEvent) == 32, "VstEvent size");

// A list of events. Declared with room for two; a list of n events occupies
// vstEventsSize(n) bytes.
struct VstEvents {
    VstInt32 numEvents;
    VstInt32 alignPad;  // zero
    VstIntPtr reserved; // zero
    VstEvent* events[2];
};
static_assert(sizeof(VstEvents) == 32, "VstEvents size");
static_assert(offsetof(VstEvents, numEvents) == 0 && offsetof(VstEvents, reserved) == 8 &&
                  offsetof(VstEvents, events) == 16,
              "VstEvents layout");

constexpr size_t vstEventsSize(VstInt32 numEvents)
{
    return numEvents <= 2 ? sizeof(VstEvents)
                          : offsetof(VstEvents, events) + sizeof(VstEvent*) * static_cast<size_t>(numEvents);
}

struct VstMidiEvent {
    VstInt32 type;        // kVstMidiType
    VstInt32 byteSize;    // 32
    VstInt32 deltaFrames; // sample offset inside the current block
    VstInt32 flags;
    VstInt32 noteLength; // in samples
    VstInt32 noteOffset;
    char midiData[4]; // status, data 1, data 2, zero
    signed char detune;
    unsigned char noteOffVelocity;
    unsigned char reserved1;
    unsigned char reserved2;
};
static_assert(sizeof(VstMidiEvent) == 32, "VstMidiEvent size");
static_assert(offsetof(VstMidiEvent, deltaFrames) == 8 && offsetof(VstMidiEvent, flags) == 12 &&
                  offsetof(VstMidiEvent, noteLength) == 16 && offsetof(VstMidiEvent, noteOffset) == 20 &&
                  offsetof(VstMidiEvent, midiData) == 24 && offsetof(VstMidiEvent, detune) == 28 &&
                  offsetof(VstMidiEvent, noteOffVelocity) == 29 && offsetof(VstMidiEvent, reserved1) == 30 &&
                  offsetof(VstMidiEvent, reserved2) == 31,
              "VstMidiEvent layout");

struct VstMidiSysexEvent {
    VstInt32 type;     // kVstSysExType
    VstInt32 byteSize; // 48
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 dumpBytes;
    VstInt32 alignPad; // zero
    VstIntPtr reserved1;
    char* sysexDump;
    VstIntPtr reserved2;
};
static_assert(sizeof(VstMidiSysexEvent) == 48, "VstMidiSysexEvent size");
static_assert(offsetof(VstMidiSysexEvent, dumpBytes) == 16 && offsetof(VstMidiSysexEvent, reserved1) == 24 &&
                  offsetof(VstMidiSysexEvent, sysexDump) == 32 && offsetof(VstMidiSysexEvent, reserved2) == 40,
              "VstMidiSysexEvent layout");

//------------------------------------------------------------------------------------------------
// Time information
//------------------------------------------------------------------------------------------------
struct VstTimeInfo {
    double samplePos;
    double sampleRateHz;
    double nanoSeconds;
    double ppqPos;
    double tempoBpm;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate; // VstSmpteFrameRate
    VstInt32 samplesToNextClock;
    VstInt32 timeFlags; // VstTimeInfoFlags
};
static_assert(sizeof(VstTimeInfo) == 88, "VstTimeInfo size");
static_assert(offsetof(VstTimeInfo, samplePos) == 0 && offsetof(VstTimeInfo, sampleRateHz) == 8 &&
                  offsetof(VstTimeInfo, nanoSeconds) == 16 && offsetof(VstTimeInfo, ppqPos) == 24 &&
                  offsetof(VstTimeInfo, tempoBpm) == 32 && offsetof(VstTimeInfo, barStartPos) == 40 &&
                  offsetof(VstTimeInfo, cycleStartPos) == 48 && offsetof(VstTimeInfo, cycleEndPos) == 56 &&
                  offsetof(VstTimeInfo, timeSigNumerator) == 64 && offsetof(VstTimeInfo, timeSigDenominator) == 68 &&
                  offsetof(VstTimeInfo, smpteOffset) == 72 && offsetof(VstTimeInfo, smpteFrameRate) == 76 &&
                  offsetof(VstTimeInfo, samplesToNextClock) == 80 && offsetof(VstTimeInfo, timeFlags) == 84,
              "VstTimeInfo layout");

// Bits of VstTimeInfo::timeFlags; the same bits, as a filter, ask the host for those fields.
enum VstTimeInfoFlags {
    kVstTimeTransportPlaying = 1 << 1,
    kVstTimeCycleActive = 1 << 2,
    kVstTimeRecording = 1 << 3,
    kVstTimeNanosValid = 1 << 8,
    kVstTimePpqPosValid = 1 << 9,
    kVstTimeTempoValid = 1 << 10,
    kVstTimeBarStartValid = 1 << 11,
    kVstTimeCyclePosValid = 1 << 12,
    kVstTimeTimeSigValid = 1 << 13,
    kVstTimeSmpteValid = 1 << 14,
    kVstTimeClockValid = 1 << 15
};

// Codes of VstTimeInfo::smpteFrameRate.
enum VstSmpteFrameRate {
    kVstSmpte24fps = 0,
    kVstSmpte25fps = 1,
    kVstSmpte2997fps = 2,
    kVstSmpte30fps = 3,
    kVstSmpte2997dfps = 4, // drop frame
    kVstSmpte30dfps = 5,   // drop frame
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte23976fps = 10,
    kVstSmpte24976fps = 11,
    kVstSmpte5994fps = 12,
    kVstSmpte60fps = 13
};

//------------------------------------------------------------------------------------------------
// Pins and parameters
//------------------------------------------------------------------------------------------------
struct VstPinProperties {
    char label[kVstRecordNameSize];
    VstInt32 flags;           // VstPinPropertiesFlags
    VstInt32 arrangementType; // VstSpeakerArrangementType
    char shortLabel[kVstShortLabelSize];
    char future[48];
};
static_assert(sizeof(VstPinProperties) == 128, "VstPinProperties size");
static_assert(offsetof(VstPinProperties, flags) == 64 && offsetof(VstPinProperties, arrangementType) == 68 &&
                  offsetof(VstPinProperties, shortLabel) == 72,
              "VstPinProperties layout");

enum VstPinPropertiesFlags { kVstPinIsActive = 1 << 0, kVstPinIsStereo = 1 << 1, kVstPinUseSpeaker = 1 << 2 };

struct VstParameterProperties {
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[kVstRecordNameSize];
    VstInt32 flags; // VstParameterFlags
    VstInt32 minInteger;
    VstInt32 maxInteger;
    VstInt32 stepInteger;
    VstInt32 largeStepInteger;
    char shortLabel[kVstShortLabelSize];
    VstInt16 displayIndex;
    VstInt16 category;
    VstInt16 numParametersInCategory;
    VstInt16 reserved;
    char categoryLabel[24];
    char future[16];
};
static_assert(sizeof(VstParameterProperties) == 152, "VstParameterProperties size");
static_assert(offsetof(VstParameterProperties, label) == 12 && offsetof(VstParameterProperties, flags) == 76 &&
                  offsetof(VstParameterProperties, minInteger) == 80 &&
                  offsetof(VstParameterProperties, maxInteger) == 84 &&
                  offsetof(VstParameterProperties, shortLabel) == 96,
              "VstParameterProperties layout");

enum VstParameterFlags {
    kVstParameterIsSwitch = 1 << 0,
    kVstParameterUsesIntegerMinMax = 1 << 1,
    kVstParameterCanRamp = 1 << 6
};

//------------------------------------------------------------------------------------------------
// MIDI programs and key names
//------------------------------------------------------------------------------------------------
struct MidiProgramName {
    VstInt32 thisProgramIndex;
    char name[kVstRecordNameSize];
    signed char midiProgram;
    unsigned char midiBankMsb; // 0xFF: no bank select
    unsigned char midiBankLsb; // 0xFF: no bank select
    unsigned char reserved;
    VstInt32 parentCategoryIndex; // -1: none
    VstInt32 flags;
};
static_assert(sizeof(MidiProgramName) == 80, "MidiProgramName size");
static_assert(offsetof(MidiProgramName, name) == 4 && offsetof(MidiProgramName, midiProgram) == 68 &&
                  offsetof(MidiProgramName, midiBankMsb) == 69 && offsetof(MidiProgramName, midiBankLsb) == 70 &&
                  offsetof(MidiProgramName, reserved) == 71 && offsetof(MidiProgramName, parentCategoryIndex) == 72 &&
                  offsetof(MidiProgramName, flags) == 76,
              "MidiProgramName layout");

struct MidiProgramCategory {
    VstInt32 thisCategoryIndex;
    char name[kVstRecordNameSize];
    VstInt32 parentCategoryIndex;
    VstInt32 flags;
};
static_assert(sizeof(MidiProgramCategory) == 76, "MidiProgramCategory size");

struct MidiKeyName {
    VstInt32 thisProgramIndex;
    VstInt32 thisKeyNumber;
    char keyName[kVstRecordNameSize];
    VstInt32 reserved;
    VstInt32 flags;
};
static_assert(sizeof(MidiKeyName) == 80, "MidiKeyName size");
static_assert(offsetof(MidiKeyName, thisKeyNumber) == 4 && offsetof(MidiKeyName, keyName) == 8, "MidiKeyName layout");

//------------------------------------------------------------------------------------------------
// Records passed by pointer only
//------------------------------------------------------------------------------------------------
struct VstPatchChunkInfo {
    VstInt32 version;
    VstInt32 pluginUniqueID;
    VstInt32 pluginVersion;
    VstInt32 numElements; // programs in a bank, parameters in a program
    char future[48];
};
static_assert(sizeof(VstPatchChunkInfo) == 64, "VstPatchChunkInfo size");

struct VstVariableIo {
    float** inputs;
    float** outputs;
    VstInt32 numSamplesInput;
    VstInt32 numSamplesOutput;
    VstInt32* numSamplesInputProcessed;
    VstInt32* numSamplesOutputProcessed;
};
static_assert(sizeof(VstVariableIo) == 40, "VstVariableIo size");

// Nothing here reads or writes a field of these; they only pass through by pointer and stay
// opaque so that no guessed layout can be misused.
struct VstFileSelect;
struct VstOfflineTask;
struct VstAudioFile;
struct __VstWindowDeprecated;

enum VstOfflineOption {
    kVstOfflineAudio = 0,
    kVstOfflinePeaks = 1,
    kVstOfflineParameter = 2,
    kVstOfflineMarker = 3,
    kVstOfflineCursor = 4,
    kVstOfflineSelection = 5,
    kVstOfflineQueryFiles = 6
};

//------------------------------------------------------------------------------------------------
// Helpers
//------------------------------------------------------------------------------------------------

// Copies at most maxLen characters of src into dst, zero-filling the rest of the first maxLen,
// then writes a zero at dst[maxLen]: dst must hold maxLen + 1 characters, so callers pass the
// buffer's capacity minus one. A null src copies an empty text; a null dst writes nothing.
inline char* vst_strncpy(char* dst, const char* src, size_t maxLen)
{
    if (dst == nullptr)
        return dst;
    size_t n = 0;
    if (src != nullptr) {
        for (; n < maxLen && src[n] != 0; ++n)
            dst[n] = src[n];
    }
    for (; n < maxLen; ++n)
        dst[n] = 0;
    dst[maxLen] = 0;
    return dst;
}

// Appends to the text in dst as much of src as still fits in maxLen characters, then terminates:
// dst must hold maxLen + 1 characters, and the combined text never exceeds maxLen characters.
inline char* vst_strncat(char* dst, const char* src, size_t maxLen)
{
    if (dst == nullptr)
        return dst;
    size_t len = 0;
    while (len < maxLen && dst[len] != 0)
        ++len;
    if (src != nullptr) {
        for (; len < maxLen && *src != 0; ++len, ++src)
            dst[len] = *src;
    }
    dst[len] = 0;
    dst[maxLen] = 0;
    return dst;
}

// A pointer carried in a pointer-sized integer (a dispatcher value or a host answer).
template <class T> inline T* FromVstPtr(VstIntPtr& arg) { return reinterpret_cast<T*>(arg); }

#endif // TARNWICK_VST2_AEFFECT_H
