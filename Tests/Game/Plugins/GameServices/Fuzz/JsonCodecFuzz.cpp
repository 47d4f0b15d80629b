// Arbitrary bytes, as UTF-16 code units and as UTF-8, through JsonCodec's decode, the error snippet, the
// writer on what was read, every record reader of the first game-services plugin and the second plugin's
// table-tree printer. A failed decode is a null result and a record (or a list tree) that cannot be read is
// an AGSReadError; nothing else may escape.

#include "Game/Plugins/GameServices/AGSRecords.h"
#include "Game/Plugins/GameServices/GPGCallbackManager.h"
#include "Game/Plugins/Json/JsonCodec.h"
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

template <class F> void Guarded(F&& read)
{
    try
    {
        read();
    }
    catch (const AGSReadError&)
    {
    }
}

void Exercise(std::u16string_view text)
{
    const JsonValue value = JsonCodec::Decode(text);
    (void)JsonCodec::LastErrorSnippet();
    if (JsonCodec::LastDecodeSucceeded())
        (void)JsonCodec::Encode(value);
    const JsonDictionary* table = value.GetDictionary();
    const JsonList* list = value.GetList();
    Guarded([&] { (void)AGSAchievement::FromTable(table).ToString(); });
    Guarded([&] { (void)AGSLeaderboard::FromTable(table).ToString(); });
    Guarded([&] { (void)AGSLeaderboardScore::FromTable(table).ToString(); });
    Guarded([&] { (void)AGSProfile::FromTable(table); });
    Guarded([&] { (void)AGSExtraRecordA(table).ToString(); });
    Guarded([&] { (void)AGSExtraRecordB(table).ToString(); });
    if (table != nullptr)
        (void)TableTreeLogger::TableTreeText(*table);
    if (list != nullptr)
    {
        Guarded([&] { (void)TableTreeLogger::ListTreeText(*list); });
        Guarded([&] { (void)AGSLeaderboardScore::ListFromList(*list); });
        Guarded([&] { (void)AGSExtraRecordA::ListFromList(*list); });
        Guarded([&] { (void)AGSExtraRecordB::ListFromList(*list); });
    }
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
