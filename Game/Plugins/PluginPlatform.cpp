#include "Game/Plugins/PluginPlatform.h"

#include "Runtime/ScriptInterface/EngineServicesAPI.h"

bool plugins::OnDevicePlatform()
{
    return ZorvaEngine::Application::get_platform() == kDevicePlatform;
}
