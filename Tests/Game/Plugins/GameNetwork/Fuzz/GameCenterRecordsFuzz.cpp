// Reads arbitrary bytes, as UTF-16 code units and as UTF-8, as every record list the native side sends. A
// payload is either decoded whole or refused with GameCenterDecodeError; nothing else may escape.

#include "Game/Plugins/GameNetwork/GameCenterRecords.h"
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

template <class Record> void Decode(std::u16string_view json)
{
    try
    {
        for (const Record& record : Record::FromJson(json))
            (void)record.ToString();
    }
    catch (const GameCenterDecodeError&)
    {
    }
}

void Exercise(std::u16string_view json)
{
    Decode<GameCenterPlayer>(json);
    Decode<GameCenterLeaderboard>(json);
    Decode<GameCenterScore>(json);
    Decode<GameCenterAchievement>(json);
    Decode<GameCenterAchievementMetadata>(json);
    Decode<GameCenterChallenge>(json);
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
