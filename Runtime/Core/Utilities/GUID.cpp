#include "Runtime/Core/Utilities/GUID.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/random.h>

namespace
{
// getrandom blocks only until the kernel's pool is first seeded; a short read (a signal) is resumed. When
// the call is unavailable the device file is read instead.
bool FillRandom(uint8_t* bytes, size_t count)
{
    size_t filled = 0;
    while (filled < count)
    {
        const ssize_t got = getrandom(bytes + filled, count - filled, 0);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        filled += static_cast<size_t>(got);
    }
    if (filled == count)
        return true;
    FILE* device = fopen("/dev/urandom", "rb");
    if (device == nullptr)
        return false;
    const bool ok = fread(bytes, 1, count, device) == count;
    fclose(device);
    return ok;
}
} // namespace

ZorvaGUID CreateGUID()
{
    uint8_t bytes[16] = {};
    FillRandom(bytes, sizeof(bytes));
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4: random
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    ZorvaGUID guid;
    memcpy(guid.data, bytes, sizeof(bytes));
    return guid;
}

core::string GUIDToString(const ZorvaGUID& guid)
{
    static const char kDigits[] = "0123456789abcdef";
    core::string text;
    text.resize(32);
    for (int word = 0; word < 4; ++word)
    {
        uint32_t value = guid.data[word];
        for (int nibble = 0; nibble < 8; ++nibble)
        {
            text[word * 8 + nibble] = kDigits[value & 0xF];
            value >>= 4;
        }
    }
    return text;
}
