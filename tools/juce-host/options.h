// The command line of tarnwick-juce-host (described at the top of main.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace jucehost {

extern const char* const kUsage;

constexpr int kDefaultBlock = 256;
constexpr uint32_t kDefaultRate = 48000;

struct CParamSetting {
    std::string m_sKey;
    float m_fValue = 0.0f;
};

struct COptions {
    std::string m_sCommand;
    std::string m_sBundle;
    std::string m_sOut;
    std::string m_sIn;
    bool m_bImpulse = false;
    std::optional<uint32_t> m_uRate;
    int m_nBlock = kDefaultBlock;
    std::optional<double> m_dSeconds;
    std::vector<CParamSetting> m_Params;
    std::optional<int> m_nProgram;
};

// True for a non-empty string of decimal digits.
bool isAllDigits(const std::string& text);

// Reads and checks the arguments after the program name; fails with kExitUsage.
COptions parseArguments(const std::vector<std::string>& args);

} // namespace jucehost
