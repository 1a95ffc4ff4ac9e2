/*
 * Turns the command line into RenderOptions and supplies the usage text. Options that take a value
 * consume the next argument, numeric ones are checked for form and range, and a bare Name=value
 * argument is kept, in order, as a control setting. A repeated option overwrites its earlier
 * value, while control settings accumulate. Parsing stops at the first error, with the message in
 * sError.
 */
#include "options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

bool toDouble(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* pEnd = nullptr;
    // errno is cleared first so an overflowing value such as "1e400", which strtod reports with
    // ERANGE, is refused rather than taken as infinity.
    errno = 0;
    value = std::strtod(text.c_str(), &pEnd);
    // The whole text must be consumed and the result finite, so "nan", "inf" and "6s" are all
    // refused.
    return errno == 0 && pEnd && *pEnd == '\0' && std::isfinite(value);
}

bool toInt(const std::string& text, int& value)
{
    double d = 0.0;
    if (!toDouble(text, d) || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
        return false;
    value = static_cast<int>(d);
    return true;
}

} // namespace

const char* renderUsage()
{
    return "usage: tarnwick-render [options] [Control=value ...]\n"
           "Renders audio through Tarnwick and writes a stereo 32-bit float WAV.\n"
           "  --in FILE       input audio (any format libsndfile reads); without it a built-in signal\n"
           "  --signal NAME   built-in signal: pluck (default) or impulses\n"
           "  --seconds S     length of the built-in signal (default 6)\n"
           "  --tail S        silence added after an input file so the echoes ring out (default 2)\n"
           "  --rate HZ       sample rate of the built-in signal (default 48000); with --in it must\n"
           "                  be the file's rate\n"
           "  --preset P      factory preset by slot number or by name, e.g. --preset \"Crude Verb\"\n"
           "  --block N       frames per processing block (default 256)\n"
           "  --out FILE      output WAV (default tarnwick-out.wav)\n"
           "  --via WHAT      what to render through: vst3 (the plug-in bundle, loaded as a host\n"
           "                  loads it), vst2 (the VST 2.4 plug-in Tarnwick.so, loaded as a VST 2.4\n"
           "                  host loads it) or effect (the effect itself). Default: vst3 when a\n"
           "                  bundle is given, built beside this tool or installed in ~/.vst3, else\n"
           "                  effect\n"
           "  --plugin PATH   the VST 3 bundle to render through, e.g. ~/.vst3/Tarnwick.vst3; with\n"
           "                  --via vst2 the VST 2.4 file, e.g. ~/.vst/Tarnwick/Tarnwick.so\n"
           "  --list          list the controls and presets, then stop\n"
           "  -h, --help      this text\n"
           "Control=value sets a control by its name, in its own units (Delay=500, Cutoff=2000),\n"
           "or a switch by its entry (\"Delay State=Delay\", Active=Off). The preset is chosen before\n"
           "playing; controls change at the first sample, as host automation does, so smoothed\n"
           "controls glide there over their smoothing time.\n";
}

bool parseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& sError)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the following argument as the value and advances i past it, so a value is never
        // read again as an option, even one starting with a dash.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                sError = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "-h" || arg == "--help") {
            // Help only sets a flag and parsing continues, so later arguments are still checked.
            options.bHelp = true;
        } else if (arg == "--list") {
            options.bList = true;
        } else if (arg == "--in") {
            if (!value(options.inputPath))
                return false;
        } else if (arg == "--out") {
            if (!value(options.outputPath))
                return false;
        } else if (arg == "--preset") {
            if (!value(options.preset))
                return false;
        } else if (arg == "--via") {
            if (!value(options.via))
                return false;
        } else if (arg == "--plugin") {
            if (!value(options.pluginPath))
                return false;
        } else if (arg == "--signal") {
            if (!value(options.signal))
                return false;
            // The signal name is checked here, so main can treat anything other than "impulses" as
            // the pluck.
            if (options.signal != "pluck" && options.signal != "impulses") {
                sError = "unknown signal \"" + options.signal + "\" (pluck or impulses)";
                return false;
            }
        } else if (arg == "--seconds" || arg == "--tail") {
            double d = 0.0;
            if (!value(text))
                return false;
            // Zero is allowed: --seconds 0 yields an empty built-in signal, and --tail 0 adds no
            // silence.
            if (!toDouble(text, d) || d < 0.0 || d > 3600.0) {
                sError = arg + " takes seconds from 0 to 3600, not \"" + text + "\"";
                return false;
            }
            (arg == "--seconds" ? options.dSeconds : options.dTailSeconds) = d;
        } else if (arg == "--rate") {
            if (!value(text))
                return false;
            // On a failed check nSampleRate may hold the refused number, but the false return
            // stops its use.
            if (!toInt(text, options.nSampleRate) || options.nSampleRate < 1000 || options.nSampleRate > 768000) {
                sError = "--rate takes a whole number of hertz from 1000 to 768000, not \"" + text + "\"";
                return false;
            }
        } else if (arg == "--block") {
            if (!value(text))
                return false;
            if (!toInt(text, options.nBlock) || options.nBlock < 1 || options.nBlock > 65536) {
                sError = "--block takes a frame count from 1 to 65536, not \"" + text + "\"";
                return false;
            }
        } else if (!arg.empty() && arg[0] != '-' && arg.find('=') != std::string::npos) {
            const size_t eq = arg.find('=');
            options.controls.emplace_back(arg.substr(0, eq), arg.substr(eq + 1));
        } else {
            sError = "unknown argument \"" + arg + "\"";
            return false;
        }
    }
    return true;
}
