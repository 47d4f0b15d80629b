#pragma once
// The store kit plugin's C entry point, as the script side declares it: the product id as a UTF-8 string
// (null reads as empty). It forwards to storekit::Service::Get().

#include <cstdint>

extern "C"
{
    void _storeKitDisplayStoreWithProductId(const char* productId);
}

namespace storekit
{
struct EntryPoint
{
    const char* name;
    void (*function)();
};
// The entries by name (one).
const EntryPoint* GetEntryPoints(int32_t* outCount);
} // namespace storekit
