#include "Runtime/ScriptInterface/TextAssetBindings.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

#include <cstring>

namespace ZorvaEngine
{
ScriptingStringPtr TextAsset_Get_Custom_PropText(ScriptingObjectPtr self)
{
    ::TextAsset& asset = *ScriptingObjectToObjectOrRaise<::TextAsset>(self);
    return CreateScriptingStringFromStdString(asset.GetScriptText());
}

ScriptingArrayPtr TextAsset_Get_Custom_PropBytes(ScriptingObjectPtr self)
{
    ::TextAsset& asset = *ScriptingObjectToObjectOrRaise<::TextAsset>(self);
    const core::string& data = asset.GetScriptText();
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingClassPtr byteClass = manager != nullptr ? manager->GetCoreClassTable().byteClass : nullptr;
    ScriptingArrayPtr bytes = CreateScriptingArray(byteClass, static_cast<int>(data.size()));
    if (bytes != nullptr && !data.empty())
        std::memcpy(ScriptingArrayElementAddress(bytes, 0, 1), data.data(), data.size());
    return bytes;
}

InternalCallTable GetTextAssetInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        {kTextAssetGetTextName, ToInternalCallFunction(&TextAsset_Get_Custom_PropText)},
        {kTextAssetGetBytesName, ToInternalCallFunction(&TextAsset_Get_Custom_PropBytes)},
    };
    return kCalls;
}
} // namespace ZorvaEngine
