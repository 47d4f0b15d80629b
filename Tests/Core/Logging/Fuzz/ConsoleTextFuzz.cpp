// Arbitrary text through PrintConsoleText (as shader sources reach it) and through the report call: no piece
// may be longer than the limit or hold a line break, and the pieces must spell the text's non-empty lines.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
std::string s_Printed;
size_t s_Limit = 0;

int CollectPieces(int, const char* format, va_list args)
{
    const char* piece = va_arg(args, const char*);
    const size_t length = std::string(piece).size();
    if (length > s_Limit || std::string(piece).find_first_of("\r\n") != std::string::npos)
        std::abort();
    s_Printed += piece;
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int limit = static_cast<int>(data[0] % 64) - 1; // -1 (the default) up to 62
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string terminated = text.substr(0, text.find('\0'));

    s_Limit = limit > 0 ? static_cast<size_t>(limit) : 1023;
    s_Printed.clear();
    SetConsoleHook(&CollectPieces);
    PrintConsoleText(terminated.c_str(), limit);

    std::string expected;
    for (char c : terminated)
    {
        if (c != '\r' && c != '\n')
            expected += c;
    }
    if (s_Printed != expected)
        std::abort();

    SilenceConsole();
    ReportMessage(terminated.c_str(), static_cast<int>(data[0]), terminated.c_str(), static_cast<int>(size),
                  static_cast<uint32_t>(data[0]) << 8);
    return 0;
}
