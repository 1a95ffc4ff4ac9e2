// Base of a VST 2.4 effect's editor. The effect forwards the host's editor opcodes to it; this
// base only remembers its effect and the host's parent window and answers everything else with a
// neutral default. Derived editors that override open and close call these versions from theirs,
// so that isOpen follows the window.

#ifndef TARNWICK_VST2_AEFFEDITOR_H
#define TARNWICK_VST2_AEFFEDITOR_H

#include "pluginterfaces/vst2.x/aeffect.h"

class AudioEffect;

class AEffEditor {
public:
    // Does not register itself with the effect: the owner of both calls AudioEffect::setEditor,
    // after which the effect owns (and deletes) the editor.
    explicit AEffEditor(AudioEffect* effect) : effect(effect), systemWindow(nullptr) {}

    virtual ~AEffEditor() {}

    virtual AudioEffect* getEffect() { return effect; }

    // A derived editor that answers true hands out a rectangle it keeps alive while it exists.
    virtual bool getRect(ERect** rect)
    {
        if (rect != nullptr)
            *rect = nullptr;
        return false;
    }

    virtual bool open(void* ptr)
    {
        systemWindow = ptr;
        return false;
    }

    virtual void close() { systemWindow = nullptr; }

    virtual bool isOpen() { return systemWindow != nullptr; }

    virtual void idle() {}

    virtual void __drawDeprecated(ERect* /*rect*/) {}
    virtual VstInt32 __mouseDeprecated(VstInt32 /*x*/, VstInt32 /*y*/) { return 0; }
    virtual VstInt32 __keyDeprecated(VstInt32 /*value*/) { return 0; }
    virtual void __topDeprecated() {}
    virtual void __sleepDeprecated() {}

    // Key events: true when the editor used the key.
    virtual bool onKeyDown(VstKeyCode& /*keyCode*/) { return false; }
    virtual bool onKeyUp(VstKeyCode& /*keyCode*/) { return false; }
    virtual bool onWheel(float /*distance*/) { return false; }
    virtual bool setKnobMode(VstInt32 /*mode*/) { return false; }

protected:
    AudioEffect* effect; // not owned
    void* systemWindow;  // the host's parent window while open, else null
};

#endif // TARNWICK_VST2_AEFFEDITOR_H
