// What the dummy effect and its tests agree on.
#pragma once

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/vsttypes.h"

namespace DummyIds {

// Class 0: the effect.
inline const Steinberg::FUID kEffectCid (0x5A1E7701, 0x0B2C4D3E, 0x9F8A7B6C, 0x5D4E3F21);
// Class 1: a class whose creation throws; its UTF-8 name is longer than the name field.
inline const Steinberg::FUID kThrowingCid (0x5A1E7702, 0x11223344, 0x55667788, 0x99AABBCC);
// "Ünïcode 𝄞 " followed by enough 'x' to overflow the 64-byte field.
inline const char kLongName[] =
    "\xC3\x9Cn\xC3\xAF" "code \xF0\x9D\x84\x9E xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";

constexpr Steinberg::Vst::ParamID kGainId = 7;
// A list parameter with the entries "A" and "B".
constexpr Steinberg::Vst::ParamID kModeId = 8;

// notify() with this message ID writes the module's state into the message's attributes:
// "path" (binary, gPath), "handle" (int, moduleHandle), "inits" and "deinits" (ints).
constexpr char kModuleInfoMessage[] = "DummyModuleInfo";
// notify() with this message ID makes one edit of the gain (0.25) and reports it to the host:
// beginEdit, performEdit, endEdit, restartComponent(kParamValuesChanged), and a change of
// program list 7, program 3.
constexpr char kEditMessage[] = "DummyEdit";

// When this variable is set, InitModule fails.
constexpr char kFailInitEnv[] = "DUMMY_EFFECT_FAIL_INIT";

} // namespace DummyIds
