// What the test plug-in and its tests agree on: a gain with a mode switch, a bypass and three
// programs, whose output and state are easy to work out by hand. Plain C++, so that tests which
// only drive the built bundle through a host need no SDK to include it.
#pragma once

#include <cstdint>

namespace TestPlugin {

// The factory.
constexpr char kVendor[] = "Tarnwick Tests";
constexpr char kUrl[] = "https://example.invalid";

// Class 0, the effect. Its class ID as four 32-bit words (FUID order).
constexpr uint32_t kCidWords[4] = {0x7A3B1C01, 0x2D4E5F60, 0x71829304, 0xA5B6C7D8};
constexpr char kName[] = "Test Effect";
constexpr char kClassVendor[] = "Test Maker"; // the class's own vendor, beside the factory's
constexpr char kSubCategories[] = "Fx|Delay";
constexpr char kVersion[] = "2.3.4.15";
constexpr char kSdkVersion[] = ""; // an empty text, as a class may give

// Class 1, a component controller class whose creation throws std::bad_alloc. Its UTF-8 name,
// "Ünïcode 𝄞 " followed by enough 'x', overflows the 64-byte name field.
constexpr uint32_t kThrowingCidWords[4] = {0x5A1E7702, 0x11223344, 0x55667788, 0x99AABBCC};
constexpr char kThrowingName[] = "\xC3\x9Cn\xC3\xAF"
                                 "code \xF0\x9D\x84\x9E xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";

// Parameters, in the order the controller lists them (their VST 2 indexes); no ID is its index.
constexpr uint32_t kGainId = 100;     // "Gain", unit "lin": output = input * gain (normalised value)
constexpr uint32_t kModeId = 7;       // "Mode", a list "Normal", "Inverted" (inverts the output)
constexpr uint32_t kBypassId = 50;    // "Bypass", the bypass switch: output = input
constexpr uint32_t kProgramId = 900;  // "Programs", the program change over the list below
constexpr int32_t kProgramUnitId = 1; // the unit "Programs" holds the program list, ID kProgramId

constexpr double kDefaultGain = 0.5;
// The programs' names and the gain each sets.
constexpr const char* kProgramNames[3] = {"Unity", "Half", "Quiet"};
constexpr double kProgramGains[3] = {1.0, 0.5, 0.125};

// Buses: audio inputs "Stereo In" (main) and "Side Chain" (mono, auxiliary, not active by
// default), audio output "Stereo Out", event input "MIDI In" (16 channels). The tail is one
// second at the sample rate of the stored process setup.

// State stream (both faces): int32 version 1, then gain, mode and bypass as normalised doubles,
// little-endian, as the controller holds them.
constexpr int32_t kStateVersion = 1;
constexpr int kStateSize = 28;

// notify() with this message ID writes the module's state into the message's attributes:
// "path" (binary, gPath), "handle" (int, moduleHandle), "inits" and "deinits" (ints).
constexpr char kModuleInfoMessage[] = "TestPluginModuleInfo";
// notify() with this message ID makes one edit of the gain (0.25) and reports it to the host:
// beginEdit, performEdit, endEdit, restartComponent(kParamValuesChanged), and a change of the
// program list's program 2.
constexpr char kEditMessage[] = "TestPluginEdit";

// Environment switches for the failure cases.
constexpr char kFailInitEnv[] = "TARNWICK_TEST_PLUGIN_FAIL_INIT";       // InitModule answers false
constexpr char kThrowEnv[] = "TARNWICK_TEST_PLUGIN_THROW";              // creating the effect throws
constexpr char kForgetStateEnv[] = "TARNWICK_TEST_PLUGIN_FORGET_STATE"; // setState accepts but ignores
constexpr char kCrashEnv[] = "TARNWICK_TEST_PLUGIN_CRASH";              // initialize raises SIGSEGV

} // namespace TestPlugin
