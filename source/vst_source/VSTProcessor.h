// The VST 3 face of a framework effect: one object that is component, audio processor, edit
// controller (with units and program lists), MIDI mapping and editor delegate.
//
// Threads. The host calls process() on its audio thread and everything else on its UI thread.
// While the processor is active the effect, the bypass flag and the joystick belong to the
// audio thread; what the UI thread sets on them (a state, a preset) goes through the hand-over
// of ThreadHandOver.h and is applied at the start of the next block. While the processor is
// inactive the UI thread writes the effect itself. Members ending in _rt are the audio
// thread's, members ending in _ui the UI thread's.
//
// Source files: VSTProcessor.cpp (lifecycle, buses, processing setup), VSTProcessorParameters.cpp
// (parameter publication, units, value conversions, curves), VSTProcessorAudio.cpp (process,
// incoming changes), VSTProcessorMidi.cpp (MIDI events, MIDI parameters and controller mapping),
// VSTProcessorState.cpp (state, presets, program lists; the stream itself is StateStream.h),
// VSTProcessorHandOver.cpp (the hand-over between the threads), VSTProcessorGUIUpdate.cpp (the GUI
// update loop), VSTProcessorEditor.cpp (the editor side; VSTProcessorNoEditor.cpp in a build
// without the editor), VSTAdapters.cpp (CVSTMidiEventList, CVSTParamUpdateQueue).
#pragma once

#include "StateStream.h"
#include "ThreadHandOver.h"

#include "plugin.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "public.sdk/source/vst/vstsinglecomponenteffect.h"
#include "vstgui/plugin-bindings/vst3editor.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

// Parameter IDs beside the effect's controls (which take their list index as ID).
enum : ParamID {
    kPitchBendParam = 0x800,
    kModWheelParam = 0x801,
    kMidiVolumeParam = 0x802,
    kMidiPanParam = 0x803,
    kMidiExpressionParam = 0x804,
    kSustainPedalParam = 0x805,
    kChannelPressureParam = 0x806,
    kAllNotesOffParam = 0x807,
    kBypassParam = 0x808,
    kAssignableButton1Param = 0x8000,
    kAssignableButton2Param = 0x8001,
    kAssignableButton3Param = 0x8002,
    kVectorJoystickXParam = 0x8005,
    kVectorJoystickYParam = 0x8006,
    kFactoryPresetsParam = 0x70727374, // 'prst', also the ID of the program list
};

// Unit IDs.
enum : UnitID {
    kPresetsUnitId = 0,
    kRootUnitID = 1,
};

// Delivers one note-on, note-off or polyphonic-pressure event to the effect's MIDI operations
// (true for those three types; other events are passed over).
bool dispatchMidiEvent(CPlugIn* pPlugIn, const Event& event);

// Delivers the MIDI events of the current block that lie on a sample offset to the effect; an
// effect that processes whole blocks pulls its events through it.
class CVSTMidiEventList : public IMidiEventList {
public:
    explicit CVSTMidiEventList(CPlugIn* pPlugIn);
    virtual ~CVSTMidiEventList() = default;

    // A new block's list (may be null): the cursor and the slice start go back to 0.
    void setEventList(IEventList* pEventList);
    // Where the part of the block the effect is given starts: the offsets the effect asks for
    // count from there.
    void setSliceStart(int32 nSliceStart) { m_nSliceStart = nSliceStart; }
    int getEventCount() override;
    bool fireMidiEvent(unsigned int uSampleOffset) override;

private:
    CPlugIn* m_pPlugIn;
    IEventList* m_pEventList = nullptr;
    int32 m_nCursor = 0;
    int32 m_nSliceStart = 0;
};

// One control's host automation in the current block, interpolated linearly from point to
// point and reported sample by sample, every granularity samples and at the points.
class CVSTParamUpdateQueue : public IParamUpdateQueue {
public:
    CVSTParamUpdateQueue() = default;
    virtual ~CVSTParamUpdateQueue() = default;

    void initialize(double dInitialValue, double dMinimum, double dMaximum, int* pGranularity);
    // A new block's queue: the position and the slice start go back to 0.
    void setParamValueQueue(IParamValueQueue* pQueue, int nBlockLength);
    // Where the part of the block the effect is given starts: getValueAtOffset counts from there.
    void setSliceStart(int nSliceStart) { m_nSliceStart = nSliceStart; }

    unsigned int getParameterIndex() override;
    bool getValueAtOffset(long int lSampleOffset, double dPreviousValue, double& dValue) override;
    bool getNextValue(double& dValue) override;

    // 0: no update due, 1: a new value, 2: an update due but the value is unchanged.
    int needsUpdate(int x, double& dValue);

private:
    void setSlope();
    double interpolate(int x1, int x2, double y1, double y2, int x) const;

    int m_nBlockLength = 0;
    double m_dLastValue = 0.0;
    double m_dMaximum = 0.0;
    double m_dMinimum = 0.0;
    double m_dSlope = 1.0;
    double m_dIntercept = 0.0;
    int* m_pGranularity = nullptr;
    int32 m_nPointCursor = 0;
    int32 m_nPointCount = 0;
    IParamValueQueue* m_pQueue = nullptr;
    int m_nX1 = 0;
    int m_nX2 = 0;
    double m_dY1 = 0.0;
    double m_dY2 = 0.0;
    bool m_bLastSegment = false;
    int m_nPosition = 0;
    int m_nSliceStart = 0;
};

// Rotates a point by 45 degrees counter-clockwise (and scales it by 1 / 1.41421356).
void RotatePoint45CCW(double& x, double& y);

class Processor : public SingleComponentEffect, public IMidiMapping, public VSTGUI::VST3EditorDelegate {
public:
    Processor();
    ~Processor() override;

    static FUnknown* createInstance(void* context);
    static FUID cid;

    OBJ_METHODS(Processor, SingleComponentEffect)
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) SMTG_OVERRIDE;
    REFCOUNT_METHODS(SingleComponentEffect)

    //--- IPluginBase
    tresult PLUGIN_API initialize(FUnknown* context) SMTG_OVERRIDE;
    tresult PLUGIN_API terminate() SMTG_OVERRIDE;

    //--- IEditController
    tresult PLUGIN_API setComponentState(IBStream* state) SMTG_OVERRIDE;
    ParamValue PLUGIN_API normalizedParamToPlain(ParamID tag, ParamValue valueNormalized) SMTG_OVERRIDE;
    ParamValue PLUGIN_API plainParamToNormalized(ParamID tag, ParamValue plainValue) SMTG_OVERRIDE;
    tresult PLUGIN_API setParamNormalized(ParamID tag, ParamValue value) SMTG_OVERRIDE;
    tresult PLUGIN_API getParamStringByValue(ParamID tag, ParamValue valueNormalized, String128 string) SMTG_OVERRIDE;

    //--- IUnitInfo
    int32 PLUGIN_API getProgramListCount() SMTG_OVERRIDE;
    tresult PLUGIN_API getProgramListInfo(int32 listIndex, ProgramListInfo& info) SMTG_OVERRIDE;
    tresult PLUGIN_API getProgramName(ProgramListID listId, int32 programIndex, String128 name) SMTG_OVERRIDE;
    tresult PLUGIN_API getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                      String128 attributeValue) SMTG_OVERRIDE;
    tresult setProgramName(ProgramListID listId, int32 programIndex, const String128 name) SMTG_OVERRIDE;

    //--- IComponent
    tresult PLUGIN_API setActive(TBool state) SMTG_OVERRIDE;
    tresult PLUGIN_API setState(IBStream* state) SMTG_OVERRIDE;
    tresult PLUGIN_API getState(IBStream* state) SMTG_OVERRIDE;

    //--- IAudioProcessor
    tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                          int32 numOuts) SMTG_OVERRIDE;
    tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) SMTG_OVERRIDE;
    uint32 PLUGIN_API getLatencySamples() SMTG_OVERRIDE;
    tresult PLUGIN_API setupProcessing(ProcessSetup& setup) SMTG_OVERRIDE;
    tresult PLUGIN_API process(ProcessData& data) SMTG_OVERRIDE;
    uint32 PLUGIN_API getTailSamples() SMTG_OVERRIDE;

    //--- IMidiMapping
    tresult PLUGIN_API getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber midiControllerNumber,
                                                   ParamID& id) SMTG_OVERRIDE;

    //--- parameter publication (VSTProcessorParameters.cpp)
    // Item index of a comma-separated list as a new[] array the caller deletes, or null.
    static char* getEnumString(const char* pList, int nIndex);
    static char* vst_strncpy(char* pDestination, const char* pSource, std::size_t uCount);

    //--- value curves: host value <-> the effect's linear position
    static float calcLogPluginValue(float x);
    static float calcLogParameter(float x);
    static float calcVoltOctavePluginValue(float x, const CUICtrl& control);
    static float calcVoltOctaveParameter(float plain, const CUICtrl& control);
    static float fastlog2(float x);
    static float fastpow2(float p);

    //--- audio (VSTProcessorAudio.cpp, VSTProcessorMidi.cpp)
    bool doControlUpdate(ProcessData& data);
    bool doProcessEvent(Event& event);
    void updateMeters(ProcessData& data, bool bBlockMode);
    static int getSampleFramesSizeInBytes(const ProcessSetup& setup, int nNumSamples);
    static float** getChannelBuffersPointer(const ProcessSetup& setup, const AudioBusBuffers& bus);

    //--- state and presets (VSTProcessorState.cpp)
    tresult setParamNormalizedFromFile(ParamID id, double plainValue);
    float getNormalizedTessivaVariable(float fPlainValue, const CUICtrl* pControl, float& fNormalized) const;
    bool addProgramList(ProgramList* list);
    ProgramList* getProgramList(ProgramListID listId) const;
    tresult notifyPogramListChange(ProgramListID listId, int32 programIndex);

    //--- editor side (VSTProcessorEditor.cpp, or VSTProcessorNoEditor.cpp without the editor)
    // The editor for the view name "editor": the UI-description editor, or the effect's own GUI
    // when the effect says it brings one; null without an effect or an editor.
    IPlugView* PLUGIN_API createView(FIDString name) SMTG_OVERRIDE;
    // The editor's texts: "VSTGUITimerPing" (every 50 ms) and "RecreateView" (view rebuilt).
    tresult receiveText(const char8* text) SMTG_OVERRIDE;
    // VST3EditorDelegate: the framework's custom views, the pad sub-controllers, and the
    // effect told of the editor opening and closing.
    VSTGUI::CView* createCustomView(VSTGUI::UTF8StringPtr name, const VSTGUI::UIAttributes& attributes,
                                    const VSTGUI::IUIDescription* description,
                                    VSTGUI::VST3Editor* editor) SMTG_OVERRIDE;
    VSTGUI::IController* createSubController(VSTGUI::UTF8StringPtr name, const VSTGUI::IUIDescription* description,
                                             VSTGUI::VST3Editor* editor) SMTG_OVERRIDE;
    void didOpen(VSTGUI::VST3Editor* editor) SMTG_OVERRIDE;
    void willClose(VSTGUI::VST3Editor* editor) SMTG_OVERRIDE;
    // A point written "x, y" (whole numbers read as strtol does); false and the point left
    // alone without a comma. Built with the editor only.
    static bool parseSize(const std::string& text, VSTGUI::CPoint& point);

    //--- GUI update loop (VSTProcessorGUIUpdate.cpp)
    void checkSendUpdateGUI(int nControlID, float fPlainValue, bool bLoadingPreset);
    int getGUI_UICtrlIndexByControlID(unsigned int uControlID) const;
    void doBulkCheckUpdateGUI();
    void setPureCustomGUIParamNormalized(unsigned int uParameterID, double dNormalizedValue);

    // --- members, in declaration order ------------------------------------------------------
    uint32 m_uLatencyInSamples = 0;
    CPlugIn* m_pVEXOPlugIn = nullptr;
    double m_dJoystickX = 0.5; // last joystick X from the host, bipolar (audio thread)
    double m_dJoystickY = 0.5;
    bool m_bPlugInBypassed = false; // audio thread while active
    std::vector<int32> m_MeterParameterIDs;
    bool m_bWantSidechain = false;
    bool m_bEnableUnitsViews = true;
    CVSTParamUpdateQueue** m_pParamUpdateQueueArray = nullptr;
    int m_nSampleAccuracyGranularity = 1;
    bool m_bEnableSampleAccurateAutomation = false;
    CVSTMidiEventList* m_pMidiEventList = nullptr;
    std::vector<IPtr<Unit>> m_Units;
    std::vector<IPtr<ProgramList>> m_ProgramLists;
    std::map<int32, uint64> m_ProgramIndexMap;
    VSTGUI_VIEW_INFO m_GUIViewInfo;

protected:
    // --- lifecycle helpers (VSTProcessor.cpp, VSTProcessorParameters.cpp)
    // The part of initialize after the base's: the effect, buses, adapters, parameters, units
    // and the thread buffers. Throws when memory runs out.
    void initializeEffectAndParameters();
    void publishParameters();
    void publishUnitsAndPresets();
    void freeAdapters();
    // Brings the effect to a new sample rate; false when it has no memory for that (it then
    // passes its input through). UI thread, not processing.
    bool prepareEffect(double dSampleRate);
    // The effect's tail at the processing setup's sample rate, in samples with their fraction:
    // infinite when option word 7 is 1, else the tail time (option value 1, ms) at that rate;
    // 0 without an effect or for a tail time that is not a positive number. Reads only.
    double tailLength_samples() const;
    // Sizes the hand-over and the spare buffers for the effect; UI thread, not processing.
    void allocateThreadBuffers();

    // --- the hand-over (VSTProcessorHandOver.cpp)
    // Starts a change from the UI thread; commitUiChanges_ui applies it (inactive) or hands it
    // to the audio thread (active). Nothing between the two may throw: a record begun and
    // never committed would stay marked busy.
    CPendingValues& beginUiChanges_ui();
    void commitUiChanges_ui();
    // Applies a record to the effect. Glides become jumps when nothing is playing.
    void applyValues(const CPendingValues& values, bool bPlaying);
    // Audio thread, start of a block: applies what the UI thread handed over; true if anything.
    bool applyPendingValues_rt();
    // Audio thread, end of a block: reports what the effect holds, when the block may have
    // changed it (m_bSnapshotDue_rt) or kSnapshotRefreshSamples have passed since the last report.
    void publishSnapshotIfDue_rt(int32 nSamples);
    void publishSnapshot_rt();
    // UI thread, not processing: applies anything still pending and lets every glide arrive.
    void settleEffect_ui();
    // What the effect holds, as a state stream would carry it; the targets of gliding controls.
    void readEffectValues(CStateValues& values) const;
    // What the effect holds or will hold once the audio thread has taken the UI's changes.
    void currentStateValues_ui(CStateValues& values);

    // --- presets (VSTProcessorState.cpp)
    void applyPreset(int nSlot);
    // The plain value a control ends at when the effect is given this linear position.
    static float plainForLinearPosition(const CUICtrl& control, float fLinear);

    // --- audio helpers (VSTProcessorAudio.cpp, VSTProcessorMidi.cpp)
    bool outputWouldBeSilent_rt() const;
    // The host's side-chain bus of the block, when the effect wants one and it carries audio.
    const AudioBusBuffers* sideChainBus_rt(const ProcessData& data) const;
    // A MIDI parameter's value to the effect; false for any other ID.
    bool applyMidiParameter_rt(ParamID id, double v);
    void processFrames_rt(ProcessData& data, int32 nChannels, float** ppIn, float** ppOut);
    void processBlock_rt(ProcessData& data, int32 nChannels, float** ppIn, float** ppOut);

    // --- own state beside the members above
    bool m_bActive_ui = false; // between setActive(true) and setActive(false)
    uint64 m_uSerial_ui = 0;   // serial of the UI thread's latest change
    CUiToAudioHandOver m_UiToAudio;
    CAudioToUiSnapshots m_AudioToUi;
    // The UI thread's own record of what it set, with the serial of each change: getState
    // shows these until the audio thread reports them applied.
    std::vector<float> m_fUiControl_ui;
    std::vector<uint64> m_uUiControlSerial_ui;
    bool m_bUiBypass_ui = false;
    uint64 m_uUiBypassSerial_ui = 0;
    float m_fUiJoystickX_ui = 0.0f;
    float m_fUiJoystickY_ui = 0.0f;
    uint64 m_uUiJoystickSerial_ui = 0;

    int32 m_nBusChannels = 2;       // of the output bus arrangement; set while not processing
    uint64 m_uAppliedSerial_rt = 0; // newest UI change applied to the effect
    bool m_bSnapshotDue_rt = false; // the block brought changes: publish its snapshot
    int64 m_nSamplesSinceSnapshot_rt = 0;
    static constexpr int64 kSnapshotRefreshSamples = 8192;
    int64 m_nSilentInputSamples_rt = 0; // silent input run since the last sound, in samples
    // The effect is given at most this many frames at once, whatever the host's block size: the
    // spare buffers below are this long, and longer blocks are processed in slices.
    static constexpr int32 kMaxSliceSamples = 8192;
    std::vector<float> m_SilentBuffer;  // zeros for missing inputs
    std::vector<float> m_ScratchBuffer; // output nobody reads

    std::vector<int> m_PresetSlotOfEntry; // "Factory Presets" entry -> preset slot
    bool m_bHasPresetParameter = false;
};

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
