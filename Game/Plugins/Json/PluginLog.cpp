#include "Game/Plugins/Json/PluginLog.h"

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Debug.h"

std::string PluginLog::Format(const char* format, const std::string& tag, const std::string& message)
{
    std::string text;
    for (const char* at = format; *at != '\0'; ++at)
    {
        if (at[0] == '{' && (at[1] == '0' || at[1] == '1') && at[2] == '}')
        {
            text += at[1] == '0' ? tag : message;
            at += 2;
        }
        else
            text += *at;
    }
    return text;
}

void PluginLog::Error(int32_t verbosity, const std::string& tag, const std::string& message)
{
    switch (verbosity)
    {
    case 2:
        scripthost::RaiseNew<scripthost::InvalidOperationException>(Format(kErrorFormat, tag, message).c_str());
    case 1:
    case 3:
    case 4:
    case 5:
        ZorvaEngine::Debug::LogError(scripthost::NewStringFromUtf8(Format(kErrorFormat, tag, message)));
        return;
    default:
        return;
    }
}

void PluginLog::Warning(int32_t verbosity, const std::string& tag, const std::string& message)
{
    if (verbosity == 4 || verbosity == 5)
        ZorvaEngine::Debug::LogWarning(scripthost::NewStringFromUtf8(Format(kWarningFormat, tag, message)));
}

void PluginLog::Info(int32_t verbosity, const std::string& tag, const std::string& message)
{
    if (verbosity == 5)
        ZorvaEngine::Debug::Log(scripthost::NewStringFromUtf8(Format(kInfoFormat, tag, message)));
}

int32_t PluginLog::SeverityFor(int32_t verbosity)
{
    switch (verbosity)
    {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
    case 3:
        return 2;
    default:
        return 3;
    }
}
