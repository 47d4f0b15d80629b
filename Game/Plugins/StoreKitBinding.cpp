#include "Game/Plugins/StoreKitBinding.h"

#include "Game/Plugins/PluginPlatform.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"

namespace
{
const scripthost::InternalCallSite<void(const char*)> s_DisplayStore(StoreKitBinding::kDisplayStoreEntryPoint);
} // namespace

void StoreKitBinding::DisplayStoreWithProductId(const std::string& productId)
{
    if (plugins::OnDevicePlatform())
        s_DisplayStore(productId.c_str());
}
