// What the probe effect and the JUCE host tests agree on.
#pragma once

#include <cstdint>

namespace ProbeIds {

// The class ID as four 32-bit words (FUID order).
constexpr uint32_t kCidWords[4] = {0x7A3B1C01, 0x2D4E5F60, 0x71829304, 0xA5B6C7D8};

constexpr char kVendor[] = "Tarnwick Tests";
constexpr char kName[] = "JUCE Host Probe";
constexpr char kSubCategories[] = "Fx|Delay";
constexpr char kVersion[] = "1.2.3";

// Parameters, in the order the controller lists them.
constexpr uint32_t kGainId = 0;    // output = input * gain (normalised value), default 0.5
constexpr uint32_t kModeId = 1;    // list "Normal", "Inverted" (inverts the output)
constexpr uint32_t kBypassId = 2;  // on/off bypass switch: output = input
constexpr uint32_t kProgramId = 100; // program change over the list below, in unit 1

constexpr double kDefaultGain = 0.5;
// The programs' names and the gain each sets.
constexpr const char* kProgramNames[3] = {"Unity", "Half", "Quiet"};
constexpr double kProgramGains[3] = {1.0, 0.5, 0.125};

// State stream: int32 version 1, then gain, mode and bypass as normalised doubles, little-endian.
constexpr int32_t kStateVersion = 1;

// Environment switches for the failure cases.
constexpr char kFailInitEnv[] = "JUCE_HOST_PROBE_FAIL_INIT";       // InitModule answers false
constexpr char kThrowEnv[] = "JUCE_HOST_PROBE_THROW";              // creating the effect throws
constexpr char kForgetStateEnv[] = "JUCE_HOST_PROBE_FORGET_STATE"; // setState accepts but ignores
constexpr char kCrashEnv[] = "JUCE_HOST_PROBE_CRASH";              // initialize raises SIGSEGV

} // namespace ProbeIds
