/*
 * Turns the arguments after the program name into a COptions, and fails with kExitUsage and a
 * message at the first problem. parseArguments reads the command and the bundle path first. It
 * then walks the options, checking each one against the command, taking a value after every option
 * except --impulse and refusing a second use of any single-valued option. parseWhole and parseReal
 * do the number checks. Checks that need the whole list, such as render's --out and the
 * --in/--impulse clash, run after the loop, so they hold whatever order the options came in.
 */
#include "options.h"

#include "failure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace jucehost {

const char* const kUsage = "usage: tarnwick-juce-host scan   <Name.vst3>\n"
                           "       tarnwick-juce-host params <Name.vst3>\n"
                           "       tarnwick-juce-host render <Name.vst3> --out <out.wav> [--in <in.wav> | --impulse]\n"
                           "                                 [--rate <Hz>] [--block <frames>] [--seconds <s>]\n"
                           "                                 [--param <index|name>=<value>]... [--program <n>]\n"
                           "       tarnwick-juce-host state  <Name.vst3> [--rate <Hz>] [--block <frames>]\n"
                           "                                 [--param <index|name>=<value>]... [--program <n>]\n";

bool isAllDigits(const std::string& text)
{
    // An empty string is rejected, so a true result guarantees at least one digit; a sign, space
    // or decimal point makes the result false.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

namespace {

// Upper bound for --block: 1 << 20 = 1048576 frames.
constexpr int kMaxBlock = 1 << 20;

// Whole number in [lo, hi], digits only.
long long parseWhole(const std::string& option, const std::string& text, long long lo, long long hi)
{
    // Allowing at most 12 digits keeps std::stoll below 10^12, far from overflow, so the range
    // check below sees the real value. Leading zeros pass, so "0012" reads as 12; a sign never
    // does.
    if (!isAllDigits(text) || text.size() > 12)
        fail(kExitUsage, option + " wants a whole number, not \"" + text + "\"");
    const long long value = std::stoll(text);
    if (value < lo || value > hi)
        fail(kExitUsage, option + " must lie between " + std::to_string(lo) + " and " + std::to_string(hi));
    return value;
}

double parseReal(const std::string& option, const std::string& text)
{
    char* pEnd = nullptr;
    const double value = std::strtod(text.c_str(), &pEnd);
    // The explicit empty test is needed because strtod on "" leaves pEnd at the start, which is
    // also the end. "0.5x" stops pEnd at the x and is refused; "inf" and "nan" parse but fail
    // isfinite.
    if (text.empty() || pEnd != text.c_str() + text.size() || !std::isfinite(value))
        fail(kExitUsage, option + " wants a finite number, not \"" + text + "\"");
    return value;
}

} // namespace

COptions parseArguments(const std::vector<std::string>& args)
{
    COptions options;
    if (args.empty())
        fail(kExitUsage, "no command given");
    options.m_sCommand = args[0];
    // The three spellings collapse to "help", so the caller tests one string; help needs no bundle
    // path.
    if (options.m_sCommand == "help" || options.m_sCommand == "--help" || options.m_sCommand == "-h") {
        options.m_sCommand = "help";
        return options;
    }
    const bool bRender = options.m_sCommand == "render";
    const bool bState = options.m_sCommand == "state";
    if (!bRender && !bState && options.m_sCommand != "scan" && options.m_sCommand != "params")
        fail(kExitUsage, "unknown command \"" + options.m_sCommand + "\"");
    // Every other command needs a non-empty bundle path as its second argument, so options start
    // at index 2.
    if (args.size() < 2 || args[1].empty())
        fail(kExitUsage, options.m_sCommand + " needs the path of a .vst3 bundle");
    options.m_sBundle = args[1];

    bool bHaveBlock = false;
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Only render takes --out, --in, --impulse and --seconds; render and state share the rest.
        // scan and params take no options, so anything after their bundle path fails here.
        const bool bAllowed =
            (bRender && (option == "--out" || option == "--in" || option == "--impulse" || option == "--seconds")) ||
            ((bRender || bState) &&
             (option == "--rate" || option == "--block" || option == "--param" || option == "--program"));
        if (!bAllowed)
            fail(kExitUsage,
                 option.rfind("--", 0) == 0 ? options.m_sCommand + " does not take " + option
                                            : "unexpected argument \"" + option + "\"");
        if (option == "--impulse") {
            options.m_bImpulse = true;
            continue;
        }
        if (i + 1 >= args.size())
            fail(kExitUsage, option + " needs a value");
        // The pre-increment consumes the value, so the loop resumes at the next option.
        const std::string& value = args[++i];
        auto once = [&](bool bAlreadyGiven) {
            if (bAlreadyGiven)
                fail(kExitUsage, option + " given twice");
        };

        if (option == "--out") {
            // Presence is judged by a non-empty string, so an empty value must be refused below;
            // otherwise --out "" followed by --out x would pass this test.
            once(!options.m_sOut.empty());
            if (value.empty())
                fail(kExitUsage, "--out needs a file name");
            options.m_sOut = value;
        } else if (option == "--in") {
            once(!options.m_sIn.empty());
            if (value.empty())
                fail(kExitUsage, "--in needs a file name");
            options.m_sIn = value;
        } else if (option == "--rate") {
            once(options.m_uRate.has_value());
            // The range 1 to 0x7FFFFFFF fits both int and uint32_t, so the cast cannot wrap.
            options.m_uRate = static_cast<uint32_t>(parseWhole(option, value, 1, 0x7FFFFFFF));
        } else if (option == "--block") {
            // m_nBlock always holds a value (default 256), so a separate flag records whether
            // --block was given.
            once(bHaveBlock);
            bHaveBlock = true;
            options.m_nBlock = static_cast<int>(parseWhole(option, value, 1, kMaxBlock));
        } else if (option == "--seconds") {
            once(options.m_dSeconds.has_value());
            const double dSeconds = parseReal(option, value);
            // parseReal accepts negative numbers, so the sign is checked here; zero seconds is
            // allowed.
            if (dSeconds < 0.0)
                fail(kExitUsage, "--seconds must not be negative");
            options.m_dSeconds = dSeconds;
        } else if (option == "--program") {
            once(options.m_nProgram.has_value());
            // Only the lower bound is known here; applySettings checks the upper bound against the
            // plug-in's program count.
            options.m_nProgram = static_cast<int>(parseWhole(option, value, 0, 0x7FFFFFFF));
        } else // --param
        {
            // Splitting at the last '=' lets a name contain '=': "a=b=0.5" gives key "a=b" and
            // value 0.5. An '=' at position 0 means an empty key; "gain=" gives an empty value,
            // which parseReal refuses.
            const auto equals = value.rfind('=');
            if (equals == std::string::npos || equals == 0)
                fail(kExitUsage, "--param wants <index|name>=<value>, not \"" + value + "\"");
            CParamSetting setting;
            setting.m_sKey = value.substr(0, equals);
            const double dValue = parseReal("--param " + setting.m_sKey, value.substr(equals + 1));
            if (dValue < 0.0 || dValue > 1.0)
                fail(kExitUsage, "--param " + setting.m_sKey + ": a normalised value lies between 0 and 1");
            setting.m_fValue = static_cast<float>(dValue);
            // --param may repeat, even with the same key; settings keep their order, and
            // applySettings sets them in that order, so the last one wins.
            options.m_Params.push_back(setting);
        }
    }
    if (bRender && options.m_sOut.empty())
        fail(kExitUsage, "render needs --out <file.wav>");
    // This check runs after the loop, so it catches the conflict in either order.
    if (options.m_bImpulse && !options.m_sIn.empty())
        fail(kExitUsage, "give either --in or --impulse, not both");
    return options;
}

} // namespace jucehost
