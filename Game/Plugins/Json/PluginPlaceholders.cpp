#include "Game/Plugins/Json/PluginPlaceholders.h"

void PluginPlaceholders::Initialise() {}

void PluginPlaceholders::Shutdown() {}

void PluginPlaceholders::OnApplicationPause(bool) {}

void PluginPlaceholders::OnApplicationResume() {}

void PluginPlaceholders::OnLowMemory() {}

void PluginPlaceholders::SetLogVerbosity(int32_t) {}

void PluginPlaceholders::FlushLog() {}

int32_t PluginPlaceholders::PendingRequestCount()
{
    return 0;
}

int64_t PluginPlaceholders::LastErrorCode()
{
    return 0;
}

float PluginPlaceholders::Progress()
{
    return 0.0f;
}

bool PluginPlaceholders::IsSupported()
{
    return false;
}

bool PluginPlaceholders::IsBusy()
{
    return false;
}

bool PluginPlaceholders::HandleOpenUrl(const std::string&)
{
    return false;
}

const char* PluginPlaceholders::LastErrorText()
{
    return nullptr;
}

void* PluginPlaceholders::NativeHandle()
{
    return nullptr;
}
