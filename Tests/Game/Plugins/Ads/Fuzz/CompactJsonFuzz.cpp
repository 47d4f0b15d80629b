// Reads arbitrary bytes, as UTF-16 code units and as UTF-8, with the compact JSON codec and writes what it
// decoded again, then reads that. The reader must end on any text (no read past the end, bounded nesting).
// The second reading may differ from the first value: a double without a fraction is written without a
// decimal point and reads back as an integer, as the codec's rules say.

#include "Game/Plugins/Json/CompactJson.h"
#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/Utf16Text.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
bool StartOnce()
{
    scripthost::RegisterModule(scripthost::kCoreLibraryName, &scripthost::DeclareCoreLibrary);
    ZorvaEngine::RegisterDebugInternalCalls();
    return true;
}

void Exercise(std::u16string_view text)
{
    const JsonValue value = CompactJson::Decode(text);
    const std::u16string written = CompactJson::Encode(value);
    (void)CompactJson::Encode(CompactJson::Decode(written));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = StartOnce();
    (void)started;
    SilenceConsole();
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    Exercise(units);
    Exercise(scripthost::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size)));
    scripthost::Heap::Collect();
    return 0;
}
