// Program-binary cache files come from disk and may be cut short or be anything at all: the reader must
// refuse what is not longer than its header and never read past the bytes it was given.
#include "Runtime/GfxDevice/GLES/GlesProgramBinaryCache.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    // An exactly sized copy, so reading past the end is caught by the address sanitizer.
    std::vector<uint8_t> bytes(data, data + size);
    uint32_t format = 0;
    const uint8_t* binary = nullptr;
    size_t length = 0;
    if (ParseProgramBinaryFile(bytes.data(), bytes.size(), format, binary, length))
    {
        if (length == 0 || binary + length != bytes.data() + bytes.size())
            __builtin_trap();
        volatile uint8_t sum = 0;
        for (size_t i = 0; i < length; ++i)
            sum = static_cast<uint8_t>(sum + binary[i]);
        (void)sum;
    }
    return 0;
}
