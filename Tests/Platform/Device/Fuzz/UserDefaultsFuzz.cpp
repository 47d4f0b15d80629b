// The device layer's readers of stored bytes over arbitrary input: the user-defaults file decoder must never
// read outside the buffer and whatever it accepts must encode back to an equal store; the stored vendor
// identifier's check must accept only what it could have written.

#include "Platform/Device/DeviceInfo.h"
#include "Platform/Device/UserDefaults.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (IsWellFormedVendorIdentifier(text) && text.size() != 36)
        std::abort();

    UserDefaultsDomain domain;
    if (!DecodeUserDefaults(data, size, domain))
        return 0;
    const std::vector<uint8_t> encoded = EncodeUserDefaults(domain);
    UserDefaultsDomain again;
    if (!DecodeUserDefaults(encoded.data(), encoded.size(), again) || !(again == domain))
        std::abort();
    return 0;
}
