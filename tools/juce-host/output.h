// How tarnwick-juce-host prints its results (the format is described at the top of main.cpp).
#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace jucehost {

// Text from the plug-in with backslash, tab, newline and carriage return escaped.
std::string escaped(const juce::String& text);
// printf's %.9g: enough to give a float back exactly.
std::string number(double value);
// 0x and eight lowercase hex digits.
std::string hex32(int value);
const char* yesNo(bool b);
// A "<key>: <value>" line.
void printKey(const char* key, const std::string& value);

} // namespace jucehost
