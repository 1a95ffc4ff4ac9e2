// How a command fails: the exit codes of tarnwick-juce-host and the failure main reports.
#pragma once

#include <string>
#include <utility>

namespace jucehost {

enum ExitCode : int {
    kExitOk = 0,
    kExitCheckFailed = 1,
    kExitUsage = 2,
    kExitPlugIn = 3,
    kExitFile = 4,
};

// Raised for every failure; main prints the message and returns the code.
struct CFailure {
    int m_nExitCode;
    std::string m_sMessage;
};

[[noreturn]] inline void fail(int nExitCode, std::string message) { throw CFailure{nExitCode, std::move(message)}; }

} // namespace jucehost
