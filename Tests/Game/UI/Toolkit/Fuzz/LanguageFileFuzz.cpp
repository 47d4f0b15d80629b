// Language files are text assets from the build or a bundle: arbitrary bytes are read as a language file.
// Nothing may crash, every line and every key and text is valid UTF-8, and the reader ends at the end of the
// data.

#include "Game/UI/Toolkit/Layout/UILanguageTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{
// The length of the well-formed UTF-8 sequence at s[i], or 0.
size_t SequenceAt(std::string_view s, size_t i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size())
        return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 0;
    return n;
}

void RequireUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();)
    {
        const size_t n = SequenceAt(s, i);
        if (n == 0)
            std::abort();
        i += n;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Toolkit::UITextAssetReader lines(bytes);
    std::string line;
    size_t count = 0;
    while (lines.HasMore() && lines.NextLine(line))
    {
        RequireUtf8(line);
        if (++count > size + 1)
            std::abort();
    }
    if (lines.HasMore())
        std::abort();

    Toolkit::UITextAssetReader reader(bytes);
    const Toolkit::UITextAssetReader::Pairs pairs = reader.ReadKeyValuePairs();
    for (const auto& [key, value] : pairs)
    {
        RequireUtf8(key);
        RequireUtf8(value);
    }
    // A range decode past either end answers what lies inside the data.
    RequireUtf8(Toolkit::UITextAssetReader::DecodeRange(bytes, size > 0 ? static_cast<int32_t>(data[0]) : 0,
                                                        static_cast<int32_t>(size)));
    return 0;
}
