// Command line of the render driver.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct RenderOptions {
    std::string inputPath;        // empty: a built-in signal
    std::string signal = "pluck"; // "pluck" or "impulses"
    double dSeconds = 6.0;        // length of the built-in signal
    double dTailSeconds = 2.0;    // silence appended to an input file
    int nSampleRate = 0;          // 0: the input file's rate, or 48000
    int nBlock = 256;
    std::string preset; // slot number or name; empty: none
    std::string outputPath = "tarnwick-out.wav";
    std::string via;        // "effect" or "vst3"; empty: the bundle when there is one
    std::string pluginPath; // --plugin: the VST 3 bundle to render through
    bool bList = false;
    bool bHelp = false;
    std::vector<std::pair<std::string, std::string>> controls; // "Delay" -> "500"
};

// Parses argv; on a malformed command line answers false with a message in sError.
bool parseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& sError);

const char* renderUsage();
