#include "Game/Flow/BundleReference.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

BundleReference* BundleReference::Create(scripthost::ManagedString* bundleName)
{
    auto* reference = scripthost::Heap::New<BundleReference>(&scripthost::ClassOf<BundleReference>());
    reference->bundleName = bundleName;
    return reference;
}

ZorvaEngine::Object* BundleReference::LoadForQuality(scripthost::ManagedString* assetName,
                                                     const scripthost::HostClass* klass, bool hiRes)
{
    if (flowtext::IsNullOrEmpty(assetName) || flowtext::IsNullOrEmpty(bundleName) || klass == nullptr)
        return nullptr;
    const std::string path =
        flowtext::Utf8(bundleName) + "/" +
        (hiRes ? GameConstants::kHighQualityVariantPrefix : GameConstants::kStandardVariantPrefix) + "/" +
        flowtext::Utf8(assetName);
    ZorvaEngine::Object* asset = ZorvaEngine::Resources::Load(flowtext::Str(path), scripthost::GetTypeObject(klass));
    if (asset == nullptr || ZorvaEngine::Object::op_Equality(asset, nullptr))
        return nullptr;
    return asset;
}

void BundleReference::DeclareScriptMembers(scripthost::ClassBuilder<BundleReference>& c)
{
    c.Field<&BundleReference::bundleName>("bundleName");
}
