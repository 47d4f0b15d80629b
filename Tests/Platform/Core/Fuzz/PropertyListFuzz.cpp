// The bundle information reader over arbitrary text: it never fails as a whole, and what it reads is written
// and read back to the same entries.

#include "Platform/Core/PropertyList.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const PropertyList list = PropertyList::Parse(text);
    const PropertyList again = PropertyList::Parse(WritePropertyList(list.GetEntries()));
    if (again.GetEntries().size() != list.GetEntries().size())
        std::abort();
    for (const auto& [key, value] : list.GetEntries())
    {
        if (value.kind == PropertyListValue::Kind::kString && again.GetString(key) != value.text)
            std::abort();
        if (value.kind == PropertyListValue::Kind::kInteger && again.GetInteger(key) != value.integer)
            std::abort();
    }
    return 0;
}
