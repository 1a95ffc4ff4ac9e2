// The plug-in's persisted state: a little-endian stream of the version, one entry per control
// by its data type (int32, float, double, or uint32 for an enumeration index), the bypass word
// and, from version 1 on, the joystick's X and Y. It carries no layout: the effect's control
// list says what comes next. The VST 3 face reads and writes it in getState, setState and
// setComponentState; the VST 2.4 face through those same calls, inside its chunks.
#pragma once

#include "plugin.h"

#include "pluginterfaces/base/ibstream.h"

#include <vector>

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

// Version written at the head of every state stream.
extern uint64 VSTPluginVersion;

// Values of one state stream, read and checked before anything is applied.
struct CStateValues {
    uint64 uVersion = 0;
    std::vector<float> fControl; // plain value per control list index
    bool bBypass = false;
    bool bHasJoystick = false; // version 1 and later
    float fJoystickX = 0.0f;   // bipolar
    float fJoystickY = 0.0f;
};

// Whether a control has an entry in the stream (its data type is one of the four).
bool hasStreamEntry(const CUICtrl* pCtrl);

// Reads and checks a whole stream for the effect's control list: every value finite and within
// its control's limits (floats and doubles clamped, an enumeration index outside the list
// refused). False, and values untouched, when the stream is short or does not fit.
bool readStateStream(IBStream* state, const CPlugIn& effect, CStateValues& values);

// Writes the values as a stream of the current version, laid out by the effect's control list;
// false as soon as a write fails.
bool writeStateStream(IBStream* state, const CPlugIn& effect, const CStateValues& values);

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
