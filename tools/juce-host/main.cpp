// tarnwick-juce-host: a headless VST 3 host built on JUCE's VST 3 hosting (juce::VST3PluginFormat
// and juce::AudioPluginInstance). It is a second host implementation, written independently of
// the plug-in and of our own test host, that the plug-in is checked against. It opens no window
// and needs no display.
//
// USAGE
//   tarnwick-juce-host scan   <Name.vst3>
//   tarnwick-juce-host params <Name.vst3>
//   tarnwick-juce-host render <Name.vst3> --out <out.wav> [--in <in.wav> | --impulse]
//                             [--rate <Hz>] [--block <frames>] [--seconds <s>]
//                             [--param <index|name>=<value>]... [--program <n>]
//   tarnwick-juce-host state  <Name.vst3> [--rate <Hz>] [--block <frames>]
//                             [--param <index|name>=<value>]... [--program <n>]
//
// The bundle is the folder Name.vst3 holding Contents/<machine>-linux/Name.so; params, render and
// state use its first audio effect class. Everything runs on the calling thread, which JUCE makes
// its message thread. Options take their value as the next argument. --param takes a parameter's index as listed by `params` (all digits)
// or its exact name, and a normalised value in [0, 1]; it may be repeated. --program chooses one
// of the plug-in's programs (0-based). --rate is a whole number of hertz; --block is the most
// frames per process call (default 256).
//
// OUTPUT FORMAT (stable; tests parse it)
// Results go to stdout, diagnostics to stderr ("tarnwick-juce-host: error: ..."). Text that comes
// from the plug-in is printed with backslash, tab, newline and carriage return escaped as \\, \t,
// \n and \r, so a value never spans columns or lines. Numbers read from the plug-in are printed
// with printf's %.9g (enough to give a float back exactly; "inf" and "nan" as printf spells them).
// Flags are "yes"/"no" in key lines and "1"/"0" in table cells.
//
// Key lines are "<key>: <value>" (one space after the colon; the value may be empty).
//
// scan: "plugins: <n>", then for each audio effect class of the bundle a blank line and a block
//   index: <i>                 position in the bundle's list, from 0
//   name: <class name>
//   descriptive_name: <text>
//   manufacturer: <vendor>
//   version: <version>
//   category: <sub-categories, e.g. Fx|Delay>
//   format: VST3
//   file: <absolute bundle path>
//   unique_id: 0x<8 hex digits>       JUCE's ID: h = h * 31 + w (modulo 2^32, from h = 0) over
//                                     the class ID's four 32-bit words as FUID::getLong1..4 give them
//   deprecated_uid: 0x<8 hex digits>  the same over the class ID's 16 bytes taken as signed chars
//   identifier: <JUCE's identifier string>
//   is_instrument: yes|no
//   num_input_channels: <n>           channels of the buses that are active by default
//   num_output_channels: <n>
//
// params: a header line, then one line per parameter in JUCE's order, tab-separated:
//   index id name label default value text steps automatable discrete boolean bypass unit
//   id is the VST 3 parameter ID in decimal; default and value are normalised; text is the
//   plug-in's display string for the current value; steps is JUCE's step count (the VST 3 step
//   count + 1, or 2147483647 for a continuous parameter); bypass is 1 for the parameter JUCE
//   treats as the bypass switch; unit is the path of unit IDs from the top down to the
//   parameter's unit, joined by "/", or "-" for the root unit.
//
// render: writes the WAV file (32-bit float, 2 channels), then key lines
//   out: <absolute path>   sample_rate: <Hz>   block: <frames>   frames: <n>
//   latency_samples: <n>   tail_seconds: <s, inf for an infinite tail>   non_finite_samples: <n>
//   The plug-in is prepared at the rate and block size (realtime mode, 32-bit, a process context
//   that carries only the sample rate, an empty event list), the program is chosen and handed to the
//   processor in a block of zero frames, then the parameters are set; they reach the processor
//   at offset 0 of the first audio block. Input: the WAV file (mono feeds both channels; its rate
//   is the default rate and --rate must agree with it), a unit impulse at frame 0 on both
//   channels, or silence. Length: --seconds if given, else the input file's length, else one
//   second; past the end of the input the plug-in gets silence. Latency is not compensated.
//
// state: instance A is prepared, given the program and parameters and one block of silence, and
//   asked for its state; a fresh instance B gets that state, is asked for it again, then is
//   prepared, given one block of silence and asked once more. Key lines:
//   state_size, state_base64             JUCE's state of A (standard base64)
//   component_state_size, component_state_hex    the plug-in's own getState bytes inside it
//   controller_state_size, controller_state_hex  (each pair only when present; lowercase hex)
//   restored_state_identical: yes|no     B's state right after setState equals A's
//   restored_params_match: yes|no        every parameter value of B equals A's
//   param_mismatch: <index>\t<id>\t<A's value>\t<B's value>   one line per differing parameter
//   processed_state_identical: yes|no    B's state after a processed block equals A's
//
// EXIT STATUS
//   0 done (state: the round trip held)   1 state: the round trip did not hold
//   2 bad arguments   3 the bundle is missing, not loadable, or the plug-in failed
//   4 a WAV file could not be read or written
// A crash prints "tarnwick-juce-host: error: crashed with signal <n>" and then ends the process
// with that signal, as an unhandled crash would.

#include "commands.h"
#include "failure.h"
#include "options.h"

#include <juce_events/juce_events.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

using namespace jucehost;

namespace {

constexpr const char* kToolName = "tarnwick-juce-host";

int runCommand(const COptions& options)
{
    // Makes this thread JUCE's message thread, which VST 3 hosting expects for everything but
    // processing. Plug-in instances live inside the command and are gone before it shuts down.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    if (options.m_sCommand == "scan")
        return runScan(options);
    if (options.m_sCommand == "params")
        return runParams(options);
    if (options.m_sCommand == "render")
        return runRender(options);
    return runState(options);
}

//---------------------------------------------------------------------------------------------
// Crashes

void reportCrash(int nSignal)
{
    // Only async-signal-safe calls here.
    char text[96] = "tarnwick-juce-host: error: crashed with signal ";
    size_t uLength = std::strlen(text);
    char digits[4];
    int nDigits = 0;
    for (int n = nSignal; n > 0 && nDigits < 3; n /= 10)
        digits[nDigits++] = static_cast<char>('0' + n % 10);
    while (nDigits > 0)
        text[uLength++] = digits[--nDigits];
    text[uLength++] = '\n';
    ssize_t nWritten = write(STDERR_FILENO, text, uLength);
    (void)nWritten;
    // The handler was installed with SA_RESETHAND: raising again ends the process with the
    // signal's own status, so callers still see that it crashed.
    raise(nSignal);
}

// A crash (most likely inside the plug-in) says so on stderr before the process ends with the
// signal. Signals that already have a handler (a sanitizer's) keep it.
void installCrashReports()
{
    for (int nSignal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction current {};
        if (sigaction(nSignal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = reportCrash;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(nSignal, &action, nullptr);
    }
}

} // namespace

int main(int argc, char** argv)
{
    installCrashReports();
    const std::vector<std::string> args(argv + 1, argv + argc);
    int nExitCode = kExitOk;
    try {
        const COptions options = parseArguments(args);
        if (options.m_sCommand == "help") {
            std::fputs(kUsage, stdout);
            return kExitOk;
        }
        nExitCode = runCommand(options);
    } catch (const CFailure& failure) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: error: %s\n", kToolName, failure.m_sMessage.c_str());
        if (failure.m_nExitCode == kExitUsage)
            std::fputs(kUsage, stderr);
        return failure.m_nExitCode;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: error: the plug-in threw an exception: %s\n", kToolName, e.what());
        return kExitPlugIn;
    } catch (...) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: error: the plug-in threw an exception\n", kToolName);
        return kExitPlugIn;
    }
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s: error: cannot write the results\n", kToolName);
        return kExitFile;
    }
    return nExitCode;
}
