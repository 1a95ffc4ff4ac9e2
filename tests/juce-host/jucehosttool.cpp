/*
 * Starts the tool under test as a child process and turns what it printed into strings, key/value
 * pairs and tables for the tests' assertions. run() gives the child a filtered environment and
 * sends its stdout and stderr to files in a fresh temporary folder. It then waits for the child,
 * reads both files back and removes them, leaving a CRun that exitedWith() and describe() judge.
 * keyLines(), keyValue() and keyValues() read "key: value" lines, parseTable() with splitTabs()
 * reads tab-separated output, and unescape() reverses backslash escapes in single values. Nothing
 * is shared between calls apart from the child's files, which exist only during run().
 */
#include "jucehosttool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

// The process's own environment, which run() copies with some entries dropped.
extern char** environ;

namespace JuceHostTool {

namespace {

// Reads the whole file in one go through its stream buffer; binary mode returns the bytes
// unchanged.
std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Compares only as many characters as the prefix has, so "DISPLAY=:0" matches "DISPLAY=" while
// "DISPLAYX=1" and "WAYLAND_DISPLAY=1" do not.
bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

} // namespace

bool CRun::exitedWith(int nCode) const
{
    // A sanitizer report counts only when stderr has both the word and an "ERROR: " marker, so a
    // mere mention of a sanitizer does not fail the run.
    const bool bSanitizerReport =
        m_sErr.find("Sanitizer") != std::string::npos && m_sErr.find("ERROR: ") != std::string::npos;
    return m_nSignal == 0 && m_nExitCode == nCode && !bSanitizerReport;
}

std::string CRun::describe() const
{
    // m_nExitCode stays -1 when a signal ended the child, so the signal is what gets reported
    // then.
    std::string text =
        m_nSignal != 0 ? "killed by signal " + std::to_string(m_nSignal) : "exit code " + std::to_string(m_nExitCode);
    return text + ", stderr: " + m_sErr;
}

CRun run(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv)
{
    CRun result;
    // mkdtemp replaces the six X's in place, so the array must be writable; the folder it creates
    // belongs to this run alone.
    char folder[] = "/tmp/jucehost-run-XXXXXX";
    // Nothing is started then: the exit code stays -1 and the signal 0, so exitedWith() is false
    // for every code from 0 up.
    if (mkdtemp(folder) == nullptr) {
        result.m_sErr = "mkdtemp failed";
        return result;
    }
    const std::string outPath = std::string(folder) + "/out";
    const std::string errPath = std::string(folder) + "/err";

    // JUCE_HOST_TOOL is both argv[0] and the path handed to posix_spawn, which does not search
    // PATH.
    std::vector<std::string> argStrings{JUCE_HOST_TOOL};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    // argv points into argStrings' buffers, so argStrings must not change or go away until the
    // spawn is done; the same holds for envp and envStrings below.
    std::vector<char*> argv;
    for (auto& arg : argStrings)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // extraEnv is added after the filtering, so an extra entry can still set DISPLAY if a test
    // wants it.
    std::vector<std::string> envStrings;
    for (char** p = environ; *p != nullptr; ++p)
        if (!startsWith(*p, "DISPLAY=") && !startsWith(*p, "WAYLAND_DISPLAY="))
            envStrings.emplace_back(*p);
    envStrings.insert(envStrings.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (auto& entry : envStrings)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Files rather than pipes let the parent simply wait, without draining output while the child
    // runs; mode 0600 keeps them to this user.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // posix_spawn reports failure through its return value, not errno, so that value is what
    // strerror gets.
    const int spawnError = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0)
        result.m_sErr = std::string("cannot start the tool: ") + std::strerror(spawnError);
    else {
        int status = 0;
        // waitpid is retried while it fails, for instance when a signal interrupts it, until the
        // child is reaped.
        while (waitpid(pid, &status, 0) < 0) {}
        if (WIFEXITED(status))
            result.m_nExitCode = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            result.m_nSignal = WTERMSIG(status);
        // Both files are read even after a crash, so whatever the child printed before dying is
        // kept.
        result.m_sOut = readFile(outPath);
        result.m_sErr = readFile(errPath);
    }
    // Cleanup runs on both paths; unlinking a file that was never created just fails, and that
    // result is ignored.
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    rmdir(folder);
    return result;
}

std::vector<std::pair<std::string, std::string>> keyLines(const std::string& out)
{
    std::vector<std::pair<std::string, std::string>> lines;
    std::istringstream stream(out);
    std::string line;
    while (std::getline(stream, line)) {
        const auto colon = line.find(": ");
        // A line counts only when ": " follows a non-empty key with no tab before it. So "frames:
        // 10" gives ("frames", "10"), and a table row such as "a\tb: c" gives nothing. Tabs after
        // the colon stay in the value.
        if (colon == std::string::npos || colon == 0 || line.find('\t') < colon)
            continue;
        lines.emplace_back(line.substr(0, colon), line.substr(colon + 2));
    }
    return lines;
}

std::string keyValue(const std::string& out, const std::string& key)
{
    const auto values = keyValues(out, key);
    // The "<missing>" marker makes a failed comparison show that the key never appeared, rather
    // than an empty value.
    return values.empty() ? std::string("<missing>") : values.front();
}

std::vector<std::string> keyValues(const std::string& out, const std::string& key)
{
    std::vector<std::string> values;
    // Each call parses the whole output again through keyLines().
    for (const auto& [k, v] : keyLines(out))
        if (k == key)
            values.push_back(v);
    return values;
}

std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        // Every call yields at least one cell: "" gives {""}, "a\t\tb" gives {"a", "", "b"}, and a
        // trailing tab adds an empty last cell.
        cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return cells;
        start = tab + 1;
    }
}

CTable parseTable(const std::string& out)
{
    CTable table;
    std::istringstream stream(out);
    std::string line;
    // The first line is the header; each later line becomes a row, even an empty one, and rows may
    // be shorter or longer than the header.
    if (std::getline(stream, line))
        table.m_Header = splitTabs(line);
    while (std::getline(stream, line))
        table.m_Rows.push_back(splitTabs(line));
    return table;
}

std::string CTable::cell(size_t row, const std::string& column) const
{
    // Takes the first column with this name for which the row has a cell; a row out of range or
    // too short gives "<missing>".
    for (size_t i = 0; i < m_Header.size(); ++i)
        if (m_Header[i] == column && row < m_Rows.size() && i < m_Rows[row].size())
            return m_Rows[row][i];
    return "<missing>";
}

std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is copied as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        // Only t, n and r become control characters; any other escaped character stands for
        // itself, so backslash-t becomes a tab and two backslashes become one.
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

} // namespace JuceHostTool
