#pragma once
// The content builder program's command line: "ContentBuilder <Data folder>", or "ContentBuilder --check <Data
// folder>" to check a written folder against its manifest (./run). "-h" and "--help" ask for the
// usage; any other argument that starts with '-' is an unknown option and refused, so a mistyped option
// never becomes a folder name. A folder whose name starts with '-' follows "--".

#include <string>

struct ContentBuilderCommandLine
{
    enum class Action
    {
        kBuild, // write the Data folder at folder
        kCheck, // check the Data folder at folder against its manifest: exit status 0 when it matches, else 1
        kUsage, // print the usage to standard output, exit status 0
        kRefuse // print problem and the usage to standard error, exit status 2
    };
    Action action = Action::kRefuse;
    std::string folder;
    std::string problem;
};

ContentBuilderCommandLine ParseContentBuilderCommandLine(int argc, const char* const* argv);
// "usage: <program> <Data folder>" and what the program does, each line ending in a newline.
std::string ContentBuilderUsage(const char* program);
