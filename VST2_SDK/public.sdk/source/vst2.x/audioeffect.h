// Base of a VST 2.4 effect object. It owns the effect record handed to the host and fills it so
// that the record's functions lead back into the object, turns the dispatcher opcodes 0 to 24
// into virtual operations, wraps the first host-callback requests and offers value-to-text
// helpers. AudioEffectX adds the later opcodes.
//
// What the dispatcher guarantees to derived classes, whatever the host sends:
// - parameter indexes are in 0..parameterCount-1 and program indexes in 0..programCount-1 before
//   an operation is called; setParameter/getParameter are guarded the same way;
// - no operation is called with a null pointer that the host should have supplied;
// - text operations write into a zeroed buffer of kTextBufferSize characters owned by the
//   dispatcher, and the host receives at most the limit its buffer is sized by (VstTextLimits).
// Every request to the host answers its neutral value when there is no host callback.

#ifndef TARNWICK_VST2_AUDIOEFFECT_H
#define TARNWICK_VST2_AUDIOEFFECT_H

#include "pluginterfaces/vst2.x/aeffect.h"
#include "aeffeditor.h"

class AudioEffect {
public:
    // Size of the text buffers the dispatcher hands to the text operations.
    static constexpr VstInt32 kTextBufferSize = 256;

    AudioEffect(HostCallback hostCallback, VstInt32 programCount, VstInt32 parameterCount);
    virtual ~AudioEffect();

    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}

    virtual void setSampleRate(float sampleRate) { this->sampleRate = sampleRate; }
    virtual void setBlockSize(VstInt32 blockSize) { this->blockSize = blockSize; }

    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
    virtual void processDoubleReplacing(double** /*inputs*/, double** /*outputs*/, VstInt32 /*sampleFrames*/) {}

    virtual void setParameter(VstInt32 /*index*/, float /*value*/) {}
    virtual float getParameter(VstInt32 /*index*/) { return 0.f; }
    virtual void setParameterAutomated(VstInt32 index, float value);

    virtual VstInt32 getProgram() { return currentProgram; }
    virtual void setProgram(VstInt32 program) { currentProgram = program; }
    virtual void setProgramName(char* /*name*/) {}
    virtual void getProgramName(char* name) { clearText(name); }

    virtual void getParameterLabel(VstInt32 /*index*/, char* label) { clearText(label); }
    virtual void getParameterDisplay(VstInt32 /*index*/, char* text) { clearText(text); }
    virtual void getParameterName(VstInt32 /*index*/, char* text) { clearText(text); }

    // Chunks: getChunk points *data at a buffer the effect keeps and answers its size in bytes;
    // setChunk answers non-zero when it took the data.
    virtual VstInt32 getChunk(void** /*data*/, bool /*isPreset*/ = false) { return 0; }
    virtual VstInt32 setChunk(void* /*data*/, VstInt32 /*byteSize*/, bool /*isPreset*/ = false) { return 0; }

    virtual void setUniqueID(VstInt32 uniqueID) { effectRecord.uniqueID = uniqueID; }
    virtual void setNumInputs(VstInt32 inputs) { effectRecord.numInputs = inputs; }
    virtual void setNumOutputs(VstInt32 outputs) { effectRecord.numOutputs = outputs; }
    virtual void canProcessReplacing(bool state = true) { setFlag(flagCanReplacing, state); }
    virtual void canDoubleReplacing(bool state = true) { setFlag(flagCanDoubleReplacing, state); }
    virtual void programsAreChunks(bool state = true) { setFlag(flagProgramChunks, state); }
    virtual void setInitialDelay(VstInt32 delay) { effectRecord.initialDelay = delay; }

    virtual AEffEditor* getEditor() { return editor; }
    virtual AEffect* getAeffect() { return &effectRecord; }
    virtual float getSampleRate() { return sampleRate; }
    virtual VstInt32 getBlockSize() { return blockSize; }

    virtual VstInt32 getMasterVersion();
    virtual VstInt32 getCurrentUniqueId();
    virtual void masterIdle();

    // Value-to-text helpers. text must hold maxLen + 1 characters; a negative maxLen or a null
    // text writes nothing.
    virtual void dB2string(float value, char* text, VstInt32 maxLen);
    virtual void Hz2string(float samples, char* text, VstInt32 maxLen);
    virtual void ms2string(float samples, char* text, VstInt32 maxLen);
    virtual void float2string(float value, char* text, VstInt32 maxLen);
    virtual void int2string(VstInt32 value, char* text, VstInt32 maxLen);

    virtual void __processDeprecated(float** /*inputs*/, float** /*outputs*/, VstInt32 /*sampleFrames*/) {}
    virtual float __getVuDeprecated() { return 0.f; }
    virtual void __hasVuDeprecated(bool state = true) { setFlag(flagHasVu, state); }
    virtual void __hasClipDeprecated(bool state = true) { setFlag(flagHasClip, state); }
    virtual void __canMonoDeprecated(bool state = true) { setFlag(flagCanMono, state); }
    virtual void __setRealtimeQualitiesDeprecated(VstInt32 qualities) { effectRecord.realtimeQualities = qualities; }
    virtual void __setOfflineQualitiesDeprecated(VstInt32 qualities) { effectRecord.offlineQualities = qualities; }
    virtual bool __isInputConnectedDeprecated(VstInt32 input);
    virtual bool __isOutputConnectedDeprecated(VstInt32 output);

    // Stores the editor and sets the has-editor flag (cleared for null). The effect owns the
    // editor from then on and deletes it in its destructor; the previous editor is not deleted
    // here, so a derived class that drops its editor deletes it itself after setEditor(nullptr).
    void setEditor(AEffEditor* newEditor);

    // The functions whose addresses go into the effect record.
    static VstIntPtr dispatchEffectClass(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                         float opt);
    static void __processClassDeprecated(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames);
    static void setParameterClass(AEffect* e, VstInt32 index, float value);
    static float getParameterClass(AEffect* e, VstInt32 index);
    static void processClassReplacing(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames);
    static void processClassDoubleReplacing(AEffect* e, double** inputs, double** outputs, VstInt32 sampleFrames);

protected:
    // Sends one request to the host with this effect's record; 0 without a host callback.
    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.f);

    bool isParameterIndex(VstIntPtr index) const { return index >= 0 && index < parameterCount; }
    bool isProgramIndex(VstIntPtr index) const { return index >= 0 && index < programCount; }
    void setFlag(VstInt32 flag, bool state);
    static void clearText(char* text)
    {
        if (text != nullptr)
            text[0] = 0;
    }

    // Lets fill (char* text -> VstIntPtr) write into a zeroed buffer of kTextBufferSize characters,
    // then hands the host's buffer at ptr at most limit characters plus the terminating zero.
    // With onlyWhenTrue, an answer of 0 leaves the host's buffer alone. Null ptr: 0, no call.
    template <typename Fill> static VstIntPtr answerText(void* ptr, size_t limit, bool onlyWhenTrue, Fill fill)
    {
        if (ptr == nullptr)
            return 0;
        char text[kTextBufferSize] = {};
        const VstIntPtr result = fill(text);
        text[kTextBufferSize - 1] = 0;
        if (!onlyWhenTrue || result != 0)
            vst_strncpy(static_cast<char*>(ptr), text, limit);
        return result;
    }

    HostCallback hostCallback; // may be null
    AEffEditor* editor;        // owned
    float sampleRate;
    VstInt32 blockSize;
    VstInt32 programCount;
    VstInt32 parameterCount;
    VstInt32 currentProgram;
    AEffect effectRecord;

private:
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;
};

#endif // TARNWICK_VST2_AUDIOEFFECT_H
