// Runs tarnwick-juce-host from a test and reads its output (the format is described at the top
// of tools/juce-host/main.cpp).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace JuceHostTool {

struct CRun {
    int m_nExitCode = -1; // -1 when the tool did not exit normally
    int m_nSignal = 0;    // the signal that ended it, or 0
    std::string m_sOut;
    std::string m_sErr;

    /** Exited normally with this code and without a sanitizer report (which may exit with any
	    code, 1 included). */
    bool exitedWith(int nCode) const;
    std::string describe() const; // exit status and stderr, for failure messages
};

/** Runs the tool with these arguments. It gets the test's environment without DISPLAY and
    WAYLAND_DISPLAY (the tool must work headless), plus extraEnv ("NAME=value" entries). */
CRun run(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {});

/** The "key: value" lines of an output, in order (other lines are skipped). */
std::vector<std::pair<std::string, std::string>> keyLines(const std::string& out);
/** The value of the first line with this key; "<missing>" when there is none. */
std::string keyValue(const std::string& out, const std::string& key);
/** Every value given for this key, in order. */
std::vector<std::string> keyValues(const std::string& out, const std::string& key);

/** A tab-separated table: the header line, then one row per line. */
struct CTable {
    std::vector<std::string> m_Header;
    std::vector<std::vector<std::string>> m_Rows;

    /** The cell of a row under a column name; "<missing>" when either is unknown. */
    std::string cell(size_t row, const std::string& column) const;
};
CTable parseTable(const std::string& out);

/** Splits a line at tabs. */
std::vector<std::string> splitTabs(const std::string& line);
/** Undoes the tool's escaping of \\, \t, \n and \r. */
std::string unescape(const std::string& text);

} // namespace JuceHostTool
