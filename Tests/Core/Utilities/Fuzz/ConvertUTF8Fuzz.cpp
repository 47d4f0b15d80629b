// Converts arbitrary bytes from UTF-8 with a target of exactly one unit per byte, in a buffer of its own so
// the address checker sees any write past it; the positions must stay inside source and target.

#include "Runtime/Core/Utilities/ConvertUTF.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<uint16_t[]> target(new uint16_t[size == 0 ? 1 : size]);
    for (bool lenient : {true, false})
    {
        const uint8_t* source = data;
        uint16_t* out = target.get();
        const UTF8ConversionResult result =
            ConvertUTF8ToUTF16Units(source, data + size, out, target.get() + size, lenient);
        if (source < data || source > data + size || out < target.get() || out > target.get() + size)
            abort();
        if (result == kUTF8ConversionOK && source != data + size)
            abort();
    }
    size_t count = 0;
    const bool converted = ConvertUTF8ToUTF16(reinterpret_cast<const char*>(data), size, target.get(), count);
    if (count > size || (!converted && count != 0))
        abort();
    const std::string text(reinterpret_cast<const char*>(data), size);
    core::vector<uint16_t> units;
    ConvertUTF8StringToUTF16Array(text.c_str(), units);
    if (units.size() > text.size())
        abort();
    return 0;
}
