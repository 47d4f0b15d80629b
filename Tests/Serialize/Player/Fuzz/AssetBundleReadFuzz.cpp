// Reads arbitrary bytes as a stored AssetBundle, then looks every container path up again and loads every
// preload range the data names (indices and sizes come from the bytes), and checks that the record writes and
// reads back to the same bytes.

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Serialize/Bundles/Loading/AssetBundle.h"
#include "Tests/Support/FuzzSupport.h"

#include <cstdlib>

namespace
{
void SetUpAssetBundleFuzz()
{
    StartRuntime();
    ProvideAssetBundleClassRegistrations();
    AddProvidedClassRegistrations();
    RunClassRegistrations();
    RunClassInitializers();
}

void InspectAssetBundle(Object& object)
{
    AssetBundle& bundle = static_cast<AssetBundle&>(object);
    const core::vector<AssetBundleContainerEntry>& entries = bundle.m_Container.entries;
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].first < entries[i - 1].first)
            std::abort();
    for (const AssetBundleContainerEntry& entry : entries)
    {
        const auto range = bundle.m_Container.EqualRange(entry.first);
        if (range.first == range.second)
            std::abort();
        bundle.LoadPreloadRange(entry.second);
    }
    bundle.LoadPreloadRange(bundle.m_MainAsset);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUpAssetBundleFuzz);
    CheckTransferRoundTrip(AssetBundle::kClassID, data, size, &InspectAssetBundle);
    return 0;
}
