/*
 * Forwards the exported C function to storekit::Service and publishes it in a static table of
 * names and function pointers.
 */
#include "Platform/StoreKit/StoreKitEntryPoints.h"

#include "Platform/Core/PluginEntryText.h"
#include "Platform/StoreKit/StoreKitService.h"

extern "C"
{
    void _storeKitDisplayStoreWithProductId(const char* productId)
    {
        storekit::Service::Get().DisplayStoreWithProductId(pluginentry::Text(productId));
    }
}

namespace storekit
{
const EntryPoint* GetEntryPoints(int32_t* outCount)
{
    static const EntryPoint kEntries[] = {
        {"_storeKitDisplayStoreWithProductId", pluginentry::Entry(&_storeKitDisplayStoreWithProductId)},
    };
    // Counted from the array itself, so a new row needs no other change; a null outCount is
    // skipped.
    if (outCount != nullptr)
        *outCount = static_cast<int32_t>(sizeof(kEntries) / sizeof(kEntries[0]));
    return kEntries;
}
} // namespace storekit
