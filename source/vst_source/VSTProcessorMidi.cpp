// Processor: MIDI. The block's note and pressure events to the effect's MIDI operations, the
// MIDI parameters (pitch bend, controllers, channel pressure, all notes off) that hosts send as
// parameter changes, and which parameter a MIDI controller drives.
#include "VSTProcessor.h"

#include "pluginterfaces/vst/ivstmidicontrollers.h"

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

namespace {

// A MIDI data byte from a 0..1 value.
unsigned int unipolarToMIDI(float x) { return static_cast<unsigned int>(static_cast<double>(x) * 127.0); }

// Scales a 0..1 value by 127 and truncates it, so 0.5 gives 63.5 and then 63. Negative results
// become 0 and results above 255 become 255, so a velocity above 1 can give a byte above 127.
unsigned char velocityToMIDI(float fVelocity)
{
    double d = static_cast<double>(fVelocity) * 127.0;
    // Written as a negated comparison so that a NaN velocity also falls to 0.
    if (!(d > 0.0))
        d = 0.0;
    if (d > 255.0)
        d = 255.0;
    return static_cast<unsigned char>(static_cast<int>(d));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Events (audio thread)

bool dispatchMidiEvent(CPlugIn* pPlugIn, const Event& event)
{
    // Returns true for the three event types it knows even when there is no effect, so callers can
    // tell a known event from another one without an effect. Every other type returns false and is
    // not passed on.
    switch (event.type) {
    case Event::kNoteOnEvent:
        if (pPlugIn)
            pPlugIn->midiNoteOn(static_cast<unsigned int>(event.noteOn.channel),
                                static_cast<unsigned int>(event.noteOn.pitch), velocityToMIDI(event.noteOn.velocity));
        return true;
    case Event::kNoteOffEvent:
        if (pPlugIn)
            pPlugIn->midiNoteOff(static_cast<unsigned int>(event.noteOff.channel),
                                 static_cast<unsigned int>(event.noteOff.pitch), velocityToMIDI(event.noteOff.velocity),
                                 false);
        return true;
    case Event::kPolyPressureEvent:
        // Poly pressure goes as a raw status 0xA0, with the channel passed on its own. The pitch
        // is the first data byte and the scaled pressure is the second.
        if (pPlugIn)
            pPlugIn->midiMessage(static_cast<unsigned char>(event.polyPressure.channel), 0xA0,
                                 static_cast<unsigned char>(event.polyPressure.pitch),
                                 velocityToMIDI(event.polyPressure.pressure));
        return true;
    default: return false;
    }
}

// Every event is offered to the effect, but only note on and note off report true. A poly pressure
// event reaches the effect yet reports false here.
bool Processor::doProcessEvent(Event& event)
{
    dispatchMidiEvent(m_pVEXOPlugIn, event);
    return event.type == Event::kNoteOnEvent || event.type == Event::kNoteOffEvent;
}

// ---------------------------------------------------------------------------------------------
// MIDI parameters (audio thread, from doControlUpdate)

bool Processor::applyMidiParameter_rt(ParamID id, double v)
{
    CPlugIn* pFX = m_pVEXOPlugIn;
    switch (id) {
    case kPitchBendParam: {
        const double b = unipolarToBipolar(v);
        // b of -1 is given the full -8192, and any other value is scaled by 8191 and truncated. So
        // b = 0.5 gives 4095, and b = 1 gives 8191. The bend also goes on as a float.
        const int nBend = b == -1.0 ? -8192 : static_cast<int>(8191.0 * b);
        pFX->midiPitchBend(0, nBend, static_cast<float>(b));
        return true;
    }
    // unipolarToMIDI truncates, so v = 1 gives 127 but v = 0.999 gives 126.
    case kModWheelParam: pFX->midiModWheel(0, unipolarToMIDI(static_cast<float>(v))); return true;
    case kMidiVolumeParam:
        pFX->midiMessage(0, 0xB0, 7, static_cast<unsigned char>(unipolarToMIDI(static_cast<float>(v))));
        return true;
    case kMidiPanParam:
        pFX->midiMessage(0, 0xB0, 10, static_cast<unsigned char>(unipolarToMIDI(static_cast<float>(v))));
        return true;
    case kMidiExpressionParam:
        pFX->midiMessage(0, 0xB0, 11, static_cast<unsigned char>(unipolarToMIDI(static_cast<float>(v))));
        return true;
    // Sustain is a switch: only a value above 0.5 sends 127, and every other value sends 0.
    case kSustainPedalParam: pFX->midiMessage(0, 0xB0, 64, v > 0.5 ? 127 : 0); return true;
    case kChannelPressureParam:
        // Channel pressure carries its value in the first data byte, and the second byte is 0.
        pFX->midiMessage(0, 0xD0, static_cast<unsigned char>(unipolarToMIDI(static_cast<float>(v))), 0);
        return true;
    // All notes off uses the note-off call with note 0, velocity 0 and the true flag, rather than
    // a controller message.
    case kAllNotesOffParam: pFX->midiNoteOff(0, 0, 0, true); return true;
    default: return false;
    }
}

// ---------------------------------------------------------------------------------------------
// MIDI controller mapping (UI thread; reads only the controls' fixed descriptions)

tresult PLUGIN_API Processor::getMidiControllerAssignment(int32 busIndex, int16, CtrlNumber midiControllerNumber,
                                                          ParamID& id)
{
    // Only bus 0 is mapped, and the channel argument is ignored.
    if (!m_pVEXOPlugIn || busIndex != 0)
        return kResultFalse;
    // All-ones marks "no match yet", so that ID 0, a real control, can still be found by the
    // search below.
    id = 0xFFFFFFFFu;
    switch (midiControllerNumber) {
    case kCtrlModWheel: id = kModWheelParam; break;
    case kCtrlVolume: id = kMidiVolumeParam; break;
    case kCtrlPan: id = kMidiPanParam; break;
    case kCtrlExpression: id = kMidiExpressionParam; break;
    case kCtrlSustainOnOff: id = kSustainPedalParam; break;
    case kCtrlAllNotesOff: id = kAllNotesOffParam; break;
    case kAfterTouch: id = kChannelPressureParam; break;
    case kPitchBend: id = kPitchBendParam; break;
    default: {
        const int nCount = m_pVEXOPlugIn->getControlCount();
        // The whole list is searched and the last match is kept. If two controls claim the same
        // controller number, the higher list index wins.
        for (int i = 0; i < nCount; ++i) {
            const CUICtrl* pCtrl = m_pVEXOPlugIn->getUICtrlByListIndex(static_cast<unsigned int>(i));
            if (pCtrl && pCtrl->bMIDIControl &&
                pCtrl->uMIDIControlName == static_cast<unsigned int>(midiControllerNumber))
                id = static_cast<ParamID>(i);
        }
        break;
    }
    }
    // With no match, id is set back to 0 and the host is told there is no assignment.
    if (id == 0xFFFFFFFFu) {
        id = 0;
        return kResultFalse;
    }
    return kResultOk;
}

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
