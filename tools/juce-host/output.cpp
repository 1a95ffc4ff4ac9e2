/*
 * Small formatters for the tool's tab- and line-based output: escaping plug-in text so it cannot
 * split a field or line, fixed-format numbers and hex, and key/value lines on stdout.
 */
#include "output.h"

#include <cstdio>

namespace jucehost {

std::string escaped(const juce::String& text)
{
    std::string out;
    for (const char c : text.toStdString()) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

std::string hex32(int value)
{
    char text[16];
    // The cast to unsigned prints negative ids as their 32-bit pattern; for example, -1 gives
    // 0xffffffff.
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(value));
    return text;
}

const char* yesNo(bool b) { return b ? "yes" : "no"; }

void printKey(const char* key, const std::string& value) { std::printf("%s: %s\n", key, value.c_str()); }

} // namespace jucehost
