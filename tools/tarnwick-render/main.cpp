// tarnwick-render: runs a WAV file, or a built-in test signal, through Tarnwick.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "backend.h"
#include "options.h"
#include "signals.h"
#include "wavio.h"

namespace {

std::string lower(std::string text)
{
    // The character is converted to unsigned char before tolower, so bytes above 127 are not
    // passed as negative values; used for every case-insensitive name match.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "tarnwick-render: %s\n", message.c_str());
    // Runtime failures give exit status 1; main gives 2 for a malformed command line.
    return 1;
}

// The plug-in built with this tool when it is there (the two are of one version), else the first
// of the places below the home folder where it is installed; empty when there is none.
[[maybe_unused]] std::string findPlugin(const char* pBuilt, std::initializer_list<const char*> installed, bool bFolder)
{
    // The path must exist and be a directory when bFolder is set (a VST 3 bundle), otherwise a
    // regular file.
    const auto there = [bFolder](const std::string& path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 && (bFolder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
    };
    if (there(pBuilt))
        return pBuilt;
    // Installed places are appended to HOME as they stand, so each begins with a slash; without
    // HOME only the built path is tried.
    if (const char* pHome = std::getenv("HOME")) {
        for (const char* pPlace : installed) {
            const std::string path = std::string(pHome) + pPlace;
            if (there(path))
                return path;
        }
    }
    return {};
}

std::unique_ptr<RenderBackend> makeBackend(const RenderOptions& options, std::string& sError)
{
    if (options.via == "effect")
        return makeEffectBackend();
#ifdef TARNWICK_RENDER_VST2
    // A given --plugin path is passed on without checking; makeVst2Backend reports when it does
    // not load.
    if (options.via == "vst2") {
        const std::string file = options.pluginPath.empty()
            ? findPlugin(TARNWICK_BUILD_VST2, {"/.vst/Tarnwick/Tarnwick.so", "/.vst/Tarnwick.so"}, false)
            : options.pluginPath;
        if (file.empty()) {
            sError = "no Tarnwick.so (VST 2.4) found: give one with --plugin";
            return nullptr;
        }
        return makeVst2Backend(file, sError);
    }
#endif
#ifdef TARNWICK_RENDER_VST3
    // With VST 3 built in, an empty --via takes a given or found bundle, else quietly falls back
    // to the effect; an explicit vst3 without a bundle is an error instead.
    if (options.via.empty() || options.via == "vst3") {
        const std::string bundle = options.pluginPath.empty()
            ? findPlugin(TARNWICK_BUILD_BUNDLE, {"/.vst3/Tarnwick.vst3"}, true)
            : options.pluginPath;
        if (!bundle.empty())
            return makeVst3Backend(bundle, sError);
        if (options.via == "vst3") {
            sError = "no Tarnwick.vst3 found: give one with --plugin";
            return nullptr;
        }
        return makeEffectBackend();
    }
#ifdef TARNWICK_RENDER_VST2
    // Any --via not matched above ends here, including vst2 when VST 2 support is not built.
    sError = "unknown --via \"" + options.via + "\" (vst3, vst2 or effect)";
#else
    sError = "unknown --via \"" + options.via + "\" (vst3 or effect)";
#endif
#else
    // Without VST 3 support, an unnamed backend is the effect only when no --plugin was given
    // either.
    if (options.via.empty() && options.pluginPath.empty())
        return makeEffectBackend();
    sError = "this build renders through the effect only (--via effect)";
#endif
    return nullptr;
}

// A slot by number, or a named slot by its name (any case).
bool resolvePreset(const std::string& text, const std::vector<std::string>& names, int& nSlot, std::string& sError)
{
    char* pEnd = nullptr;
    // The text counts as a slot number only when strtol consumes all of it: with 8 names, "3" is
    // slot 3 and "9" fails as outside 0 to 7, while "3a" falls through to the name search.
    const long number = std::strtol(text.c_str(), &pEnd, 10);
    if (!text.empty() && pEnd && *pEnd == '\0') {
        if (number < 0 || number >= static_cast<long>(names.size())) {
            sError = "preset " + text + " does not exist (0 to " + std::to_string(names.size() - 1) + ")";
            return false;
        }
        nSlot = static_cast<int>(number);
        return true;
    }
    // On duplicate names the first slot matching wins.
    for (size_t i = 0; i < names.size(); ++i) {
        if (lower(names[i]) == lower(text)) {
            nSlot = static_cast<int>(i);
            return true;
        }
    }
    sError = "no preset named \"" + text + "\"";
    return false;
}

// A control by its name (any case) and a value in its units, or a switch entry's text.
bool resolveControl(const std::pair<std::string, std::string>& setting, const std::vector<RenderControl>& controls,
                    int& nIndex, float& fValue, std::string& sError)
{
    nIndex = -1;
    // The loop does not stop at a match, so when two names differ only in case the last one wins.
    for (size_t i = 0; i < controls.size(); ++i)
        if (lower(controls[i].name) == lower(setting.first))
            nIndex = static_cast<int>(i);
    if (nIndex < 0) {
        sError = "no control named \"" + setting.first + "\"";
        return false;
    }
    const RenderControl& control = controls[static_cast<size_t>(nIndex)];
    // Entry texts are tried before any number: with entries "Off" and "On", the value "on" becomes
    // 1.0, the entry's position.
    for (size_t e = 0; e < control.entries.size(); ++e) {
        if (lower(control.entries[e]) == lower(setting.second)) {
            fValue = static_cast<float>(e);
            return true;
        }
    }
    char* pEnd = nullptr;
    const double value = std::strtod(setting.second.c_str(), &pEnd);
    // The whole value must parse and be finite, so "500ms" or an empty value is refused.
    if (setting.second.empty() || !pEnd || *pEnd != '\0' || !std::isfinite(value)) {
        sError = "\"" + setting.second + "\" is not a value for " + control.name;
        return false;
    }
    // Using min and max keeps the check right even when a control's fLow is above its fHigh.
    if (value < std::min(control.fLow, control.fHigh) || value > std::max(control.fLow, control.fHigh)) {
        std::ostringstream range;
        range << control.name << " takes " << control.fLow << " to " << control.fHigh << ", not " << setting.second;
        sError = range.str();
        return false;
    }
    fValue = static_cast<float>(value);
    return true;
}

void listControls(RenderBackend& backend)
{
    std::printf("controls:\n");
    for (const RenderControl& control : backend.controls()) {
        // A control with no entries is shown as its range, one with entries as their texts joined
        // by commas.
        if (control.entries.empty()) {
            std::printf("  %-12s %g to %g\n", control.name.c_str(), control.fLow, control.fHigh);
        } else {
            std::string entries;
            for (const std::string& e : control.entries)
                entries += (entries.empty() ? "" : ", ") + e;
            std::printf("  %-12s %s\n", control.name.c_str(), entries.c_str());
        }
    }
    std::printf("presets:\n");
    const std::vector<std::string> names = backend.presetNames();
    for (size_t i = 0; i < names.size(); ++i)
        std::printf("  %2zu %s\n", i, names[i].c_str());
}

float peakOf(const StereoBuffer& buffer)
{
    float peak = 0.0f;
    // The largest absolute sample across both channels, 0 for an empty buffer.
    for (size_t n = 0; n < buffer.frames(); ++n)
        peak = std::max({peak, std::fabs(buffer.left[n]), std::fabs(buffer.right[n])});
    return peak;
}

} // namespace

int main(int argc, char** argv)
{
    RenderOptions options;
    std::string error;
    // A malformed command line exits with 2 and prints the usage after the message.
    if (!parseRenderOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "tarnwick-render: %s\n%s", error.c_str(), renderUsage());
        return 2;
    }
    // Help is checked only after the whole command line has parsed, so a bad argument anywhere
    // still fails first.
    if (options.bHelp) {
        std::fputs(renderUsage(), stdout);
        return 0;
    }

    // The backend is made before --list is handled, so the listing shows the controls and presets
    // of the backend actually chosen.
    std::unique_ptr<RenderBackend> backend = makeBackend(options, error);
    if (!backend)
        return fail(error);
    if (options.bList) {
        listControls(*backend);
        return 0;
    }

    // The input: a file, or a built-in signal.
    StereoBuffer input;
    int nSampleRate = options.nSampleRate ? options.nSampleRate : 48000;
    std::string source;
    if (!options.inputPath.empty()) {
        int nFileRate = 0;
        if (!readStereoFile(options.inputPath, input, nFileRate, error))
            return fail(error);
        // An explicit --rate must match the file's own rate, since nothing here resamples.
        if (options.nSampleRate && options.nSampleRate != nFileRate)
            return fail(options.inputPath + " runs at " + std::to_string(nFileRate) + " Hz, not " +
                        std::to_string(options.nSampleRate) + " (no resampling here)");
        nSampleRate = nFileRate;
        // Silence is appended so the effect's echoes ring out: 2 s at 44100 Hz adds 88200 zero
        // frames, and the right channel is sized to match the left.
        const size_t tail = static_cast<size_t>(std::llround(options.dTailSeconds * nSampleRate));
        input.left.resize(input.frames() + tail, 0.0f);
        input.right.resize(input.left.size(), 0.0f);
        source = options.inputPath;
    } else {
        // Any signal other than "impulses" gives the plucked tone; the option parser lets only
        // those two names through.
        input = options.signal == "impulses" ? makeImpulseTrain(nSampleRate, options.dSeconds)
                                             : makePluckedTone(nSampleRate, options.dSeconds);
        source = options.signal == "impulses" ? "impulse train" : "plucked tone";
    }

    // Settings: the preset before playing, the controls at the first sample.
    std::string settings;
    // The preset is chosen before prepare, as the backend interface requires, so it holds from the
    // first sample.
    if (!options.preset.empty()) {
        const std::vector<std::string> names = backend->presetNames();
        int nSlot = 0;
        if (!resolvePreset(options.preset, names, nSlot, error))
            return fail(error);
        if (!backend->choosePreset(nSlot))
            return fail("choosing preset " + std::to_string(nSlot) + " failed");
        settings += ", preset " + std::to_string(nSlot) + " \"" + names[static_cast<size_t>(nSlot)] + "\"";
    }
    // Prepare must come before setControl, which the interface defines only after prepare.
    if (!backend->prepare(nSampleRate, options.nBlock))
        return fail("preparing " + backend->description() + " at " + std::to_string(nSampleRate) + " Hz failed");
    // Controls are fetched once, so the indices resolveControl finds match those setControl
    // receives.
    const std::vector<RenderControl> controls = backend->controls();
    for (const auto& setting : options.controls) {
        int nIndex = 0;
        float fValue = 0.0f;
        if (!resolveControl(setting, controls, nIndex, fValue, error))
            return fail(error);
        if (!backend->setControl(nIndex, fValue))
            return fail("setting " + setting.first + " failed");
        settings += ", " + controls[static_cast<size_t>(nIndex)].name + "=" + setting.second;
    }

    StereoBuffer output;
    // The output is sized up front so each block is written in place at its own offset.
    output.left.assign(input.frames(), 0.0f);
    output.right.assign(input.frames(), 0.0f);
    // The last block takes what is left: 1000 frames with blocks of 256 go out as 256, 256, 256
    // and 232.
    for (size_t start = 0; start < input.frames(); start += static_cast<size_t>(options.nBlock)) {
        const int frames = static_cast<int>(std::min(input.frames() - start, static_cast<size_t>(options.nBlock)));
        if (!backend->process(&input.left[start], &input.right[start], &output.left[start], &output.right[start],
                              frames))
            return fail("processing failed at frame " + std::to_string(start));
    }

    if (!writeStereoWav(options.outputPath, output, nSampleRate, error))
        return fail(error);

    // The peak is reported in decibels: a peak of 0.5 prints about -6.0 dBFS, and silence prints
    // negative infinity.
    const float peak = peakOf(output);
    std::printf("tarnwick-render: %.2f s of %s at %d Hz through %s%s -> %s (peak %.1f dBFS)\n",
                static_cast<double>(input.frames()) / nSampleRate, source.c_str(), nSampleRate,
                backend->description().c_str(), settings.c_str(), options.outputPath.c_str(),
                peak > 0.0f ? 20.0 * std::log10(peak) : -INFINITY);
    return 0;
}
