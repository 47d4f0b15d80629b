// Arbitrary bytes as path names: the pure path functions must hold their own identities on any text.

#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/PathNames.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// Cuts the input at its first zero byte into two names and aborts when a joined, stripped or split
// result breaks a rule of length or content, which the fuzzer records as a failure. The right
// answer for random bytes is not known in advance, so only relations between inputs and results
// are checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find('\0');
    const core::string a = core::MakeString(bytes.substr(0, split));
    const core::string b = split == std::string::npos ? core::string() : core::MakeString(bytes.substr(split + 1));

    const core::string joined = JoinPathNames(a, b);
    // "a/" and "/b" lose one slash, 3 + 1 = 2 + 2; "a" and "b" gain one, 3 = 1 + 1 + 1.
    if (!a.empty() && !b.empty() &&
        joined.size() + (a.back() == '/' && b.front() == '/' ? 1 : 0) !=
            a.size() + b.size() + (a.back() != '/' && b.front() != '/' ? 1 : 0))
        std::abort();

    const core::string extension = GetPathNameExtension(a);
    const core::string stripped = StripPathExtension(a);
    // Skipped without an extension: "file." strips to "file", and appending nothing would not
    // restore the dot.
    if (!extension.empty() && AppendPathNameExtension(stripped, extension) != a)
        std::abort();
    if (extension.find('/') != core::string::npos)
        std::abort();

    const core::string last = PathLastComponent(a);
    if (last.find('/') != core::string::npos)
        std::abort();
    const core::string parent = DeleteLastPathNameComponent(a);
    // The last slash belongs to neither part: "a/b" gives 1 + 1 + 1 = 3.
    if (parent.size() + last.size() + (a.find('/') != core::string::npos ? 1 : 0) != a.size())
        std::abort();

    for (const core::string& piece : SplitString(b, '/'))
    {
        if (piece.empty() || piece.find('/') != core::string::npos)
            std::abort();
    }
    IsIgnoredFileName(a.c_str());
    return 0;
}
