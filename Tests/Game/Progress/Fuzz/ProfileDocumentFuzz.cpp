// The profile document's reader over arbitrary bytes (ProfileDocumentCheck.h): documents come from other
// devices, so no input may make it read outside the bytes, and every profile it gives must write back an image
// that reads to the same profile.

#include "Runtime/ScriptInterface/Debug.h"
#include "Tests/Game/Progress/ProfileDocumentCheck.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = []
    {
        ZorvaEngine::RegisterDebugInternalCalls();
        return true;
    }();
    (void)registered;
    SilenceConsole();
    if (!progressfuzz::CheckProfileDocument(data, size))
        std::abort();
    return 0;
}
