// Running a command-line tool from a test as a user does: temporary files of this process, files
// read back whole, the tool's exit status with its first line of output, and two renders of the
// same settings compared.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace TestHost {

// A file of this process only (<prefix>-<pid>-<name> in the test's temporary folder): other test
// programs may run the tool at the same time.
inline std::string tempFile(const std::string& prefix, const std::string& name)
{
    return ::testing::TempDir() + prefix + "-" + std::to_string(getpid()) + "-" + name;
}

inline std::vector<char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the tool with these arguments (as a shell would split them); answers its exit status
// and keeps its first output line (standard output and error together).
inline int runTool(const std::string& tool, const std::string& args, std::string& line)
{
    const std::string command = tool + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[1024];
    line.clear();
    while (std::fgets(buffer, sizeof(buffer), pipe))
        if (line.empty())
            line = buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Settings that cover presets, controls of both kinds, rates and block sizes from 1 sample up.
inline std::vector<std::string> renderCases()
{
    return {
        "--preset \"Crude Verb\" --seconds 1.5",
        "--preset Heavy --block 1 --seconds 0.3 Delay=40",
        "--signal impulses --rate 44100 --block 1000 --seconds 2 Delay=250 Feedback=70 \"Delay State=Delay\" "
        "Wet/Dry=100",
        "--preset 9 --rate 96000 --block 64 --seconds 1 Cutoff=2500 Resonance=4 Active=Off",
    };
}

// Renders each case twice with the tool, once through each of two routes (the arguments that
// choose it), and expects the same file byte for byte; the second route's first output line
// names what it rendered through (secondName).
inline void expectSameRenders(const std::string& tool, const std::vector<std::string>& cases,
                              const std::string& firstRoute, const std::string& secondRoute,
                              const std::string& secondName)
{
    const std::string first = tempFile("tarnwick-render", "first.wav");
    const std::string second = tempFile("tarnwick-render", "second.wav");
    for (const std::string& settings : cases) {
        SCOPED_TRACE(settings);
        std::string line;
        ASSERT_EQ(runTool(tool, settings + " " + firstRoute + " --out " + first, line), 0) << line;
        ASSERT_EQ(runTool(tool, settings + " " + secondRoute + " --out " + second, line), 0) << line;
        EXPECT_NE(line.find(secondName), std::string::npos) << line;
        const std::vector<char> a = readFile(first);
        ASSERT_GT(a.size(), 44u);
        EXPECT_TRUE(a == readFile(second));
    }
    std::remove(first.c_str());
    std::remove(second.c_str());
}

} // namespace TestHost
