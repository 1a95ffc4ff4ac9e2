// Running a command-line tool from a test as a user does: temporary files of this process, files
// read back whole, and the tool's exit status with its first line of output.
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

} // namespace TestHost
