#pragma once
// A temporary application bundle with a Data folder written by the content builder program, and a home
// folder, shared by the tests of one program; plus running the shell program with environment settings.

#include "Tests/Support/SharedTestContent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

struct ShellTestBundle
{
    std::string root;
    std::string bundle;
    std::string home;

    ~ShellTestBundle()
    {
        if (!root.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        }
    }
    ShellTestBundle() = default;
    ShellTestBundle(ShellTestBundle&& other) noexcept
        : root(std::move(other.root)), bundle(std::move(other.bundle)), home(std::move(other.home))
    {
        other.root.clear();
    }

    static const ShellTestBundle& Get()
    {
        static ShellTestBundle instance = Make();
        return instance;
    }

  private:
    static ShellTestBundle Make()
    {
        ShellTestBundle made;
        char pattern[] = "/tmp/zorva-shell-test-XXXXXX";
        const char* dir = mkdtemp(pattern);
        if (dir == nullptr)
            return made;
        made.root = dir;
        made.bundle = made.root + "/Tumblecrest.app";
        made.home = made.root + "/home";
        // The content builder program writes the bundle and the samples beside it once per build of the
        // program; each test process takes a copy of its own.
        const auto write = [](const std::string& root)
        {
            std::string command = ZORVA_CONTENT_BUILDER_PROGRAM;
            command.append(" '").append(root).append("/Tumblecrest.app/Data' > /dev/null 2>&1");
            return std::system(command.c_str()) == 0;
        };
        std::string reason;
        const std::string shared = testcontent::SharedFolder(
            testcontent::FileKey("Bundle-ContentBuilder", ZORVA_CONTENT_BUILDER_PROGRAM), write, &reason);
        const bool copied = !shared.empty() && testcontent::CopyFolderContents(shared, made.root, &reason);
        if (!copied && !write(made.root))
            made.bundle.clear();
        // The shared folder's completion mark is not part of the bundle.
        std::error_code ignored;
        std::filesystem::remove(made.root + "/.complete", ignored);
        return made;
    }
};

struct ProcessResult
{
    int status = -1;
    std::string output;
};

// Runs the program with the environment assignments ("A=1 B=2") in front and the arguments (shell words)
// after it; stdout and stderr together.
inline ProcessResult RunShellProgram(const std::string& environment, const std::string& arguments = "")
{
    ProcessResult result;
    const std::string command = environment + " " + ZORVA_TUMBLECREST_PROGRAM + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        result.output.append(buffer, got);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The positions of the lines in the output, in the order given; -1 for a missing one.
inline std::vector<std::string> LinesStartingWith(const std::string& output, const std::string& prefix)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < output.size())
    {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(start, end - start);
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}
