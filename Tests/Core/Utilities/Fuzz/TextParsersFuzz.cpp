// Feeds arbitrary bytes to the text parsers that read outside text (version strings from files and
// servers, numbers from the command line and settings, hexadecimal hashes from cache folders). Each must
// stay inside the text and give a defined answer.

#include "Runtime/Core/Utilities/Word.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    const std::string text(reinterpret_cast<const char*>(data), size); // NUL-terminated copy

    int consumed = -1;
    StringToFloat(text.c_str(), &consumed);
    if (consumed < 0 || static_cast<size_t>(consumed) > text.size())
        abort();

    const uint32_t version = VersionStringToNumber(text.c_str());
    if (text.empty() && version != 0)
        abort();

    StringToInt(text.c_str());

    uint8_t bytes[64];
    const size_t count = size / 2 < sizeof(bytes) ? size / 2 + 1 : sizeof(bytes); // also one pair too many
    if (HexToBytes(core::string_view(text.data(), text.size()), count, bytes) && 2 * count > text.size())
        abort();

    const core::string hex = BytesToHex(data, size < 64 ? size : 64);
    uint8_t back[64];
    if (!HexToBytes(core::string_view(hex.data(), hex.size()), hex.size() / 2, back))
        abort();
    for (size_t i = 0; i < hex.size() / 2; ++i)
        if (back[i] != data[i])
            abort();
    return 0;
}
