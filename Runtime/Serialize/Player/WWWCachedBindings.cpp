#include "Runtime/Serialize/Player/WWWCachedBindings.h"

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/WWWBindings.h"
#include "Runtime/Serialize/Bundles/Loading/AssetBundle.h"
#include "Runtime/Serialize/Bundles/Loading/WWWCached.h"
#include "Runtime/Serialize/Bundles/WWW.h"

namespace ZorvaEngine
{
void WWW_CUSTOM_ConstructCached(ScriptingObjectPtr self, ScriptingStringPtr url, int32_t version, uint32_t crc)
{
    const core::string address = url != nullptr ? core::string(scripthost::StringToUtf8(url)) : core::string();
    WWWStoreDownload(self, CreateWWWCached(address, version, crc));
}

ScriptingObjectPtr WWW_Get_Custom_PropAssetBundle(ScriptingObjectPtr self)
{
    ::AssetBundle* bundle = ExtractAssetBundle(&WWWDownloadOrRaise(self));
    return bundle != nullptr ? GetOrCreateScriptingObject(bundle) : nullptr;
}

void RegisterWWWCachedInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.WWW::.ctor", &WWW_CUSTOM_ConstructCached);
    RegisterInternalCallFunction("ZorvaEngine.WWW::get_assetBundle", &WWW_Get_Custom_PropAssetBundle);
}
} // namespace ZorvaEngine
