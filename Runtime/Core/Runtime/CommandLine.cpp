/*
 * Keeps the argument array in file-level statics and answers queries by walking it again on each
 * call. Only the batch and automated modes are looked up once and stored.
 */
#include "Runtime/Core/Runtime/CommandLine.h"

#include "Runtime/Core/Utilities/Word.h"

namespace
{
// Written once on the main thread before any other thread exists, read freely afterwards.
int s_ArgumentCount = 0;
char** s_Arguments = nullptr;
bool s_BatchMode = false;
bool s_AutomatedMode = false;

// The '-' test comes first, so argument + 1 stays inside the string even when the argument is
// empty.
bool IsSwitch(const char* argument, const char* name)
{
    return argument != nullptr && argument[0] == '-' && StrICmp(argument + 1, name) == 0;
}

// The index of the first argument that is the switch, or -1.
int FindSwitch(const char* name)
{
    if (name == nullptr)
        return -1;
    for (int i = 0; i < s_ArgumentCount; ++i)
    {
        if (IsSwitch(s_Arguments[i], name))
            return i;
    }
    return -1;
}
} // namespace

void ParseEngineCommandLine(int argc, char** argv)
{
    // Must precede the two lookups below, which walk these statics. A null argv gives count 0, so
    // no loop reads the array.
    s_ArgumentCount = argv != nullptr && argc > 0 ? argc : 0;
    s_Arguments = argv;
    s_BatchMode = HasCommandLineSwitch("batchmode");
    s_AutomatedMode = HasCommandLineSwitch("automated");
}

bool HasCommandLineSwitch(const char* name)
{
    return FindSwitch(name) >= 0;
}

core::vector<core::string, kMemString> GetCommandLineValues(const char* name)
{
    core::vector<core::string, kMemString> values;
    const int index = FindSwitch(name);
    if (index < 0)
        return values;
    for (int i = index + 1; i < s_ArgumentCount; ++i)
    {
        const char* argument = s_Arguments[i];
        // For "-load a b -quiet" the values of "load" are a and b. A value such as "-5" ends the
        // list too, while an empty argument is kept.
        if (argument == nullptr || argument[0] == '-')
            break;
        values.emplace_back(argument);
    }
    return values;
}

core::string GetFirstCommandLineValue(const char* name)
{
    core::vector<core::string, kMemString> values = GetCommandLineValues(name);
    // An absent switch and one without values look alike here; HasCommandLineSwitch tells them
    // apart.
    return values.empty() ? core::string() : values.front();
}

bool IsBatchMode()
{
    return s_BatchMode;
}
bool IsAutomatedMode()
{
    return s_AutomatedMode;
}
bool IsInteractiveSession()
{
    return !s_BatchMode && !s_AutomatedMode;
}

int GetCommandLineArgumentCount()
{
    return s_ArgumentCount;
}
char** GetCommandLineArguments()
{
    return s_Arguments;
}
