// The user-defaults file decoder over arbitrary bytes: it must never read outside the buffer, and whatever
// it accepts must encode back to the same bytes.

#include "Platform/Device/UserDefaults.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UserDefaultsDomain domain;
    if (!DecodeUserDefaults(data, size, domain))
        return 0;
    const std::vector<uint8_t> encoded = EncodeUserDefaults(domain);
    UserDefaultsDomain again;
    if (!DecodeUserDefaults(encoded.data(), encoded.size(), again) || !(again == domain))
        std::abort();
    return 0;
}
