// What the store takes from outside: whole profile images given to MergeFromBytes (from other devices or
// gifts) and document names listed from shared folders. No image may crash the merge or credit coins twice,
// and no accepted document name may leave its folder.

#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/StorageService.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = []
    {
        ZorvaEngine::RegisterDebugInternalCalls();
        return true;
    }();
    (void)registered;
    SilenceConsole();

    const std::string_view name(reinterpret_cast<const char*>(data), size);
    if (Tumblecrest::IsDocumentName(name) &&
        (name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos))
        std::abort();

    GameStateStore::ResetClassState();
    GameStateStore::SetLocalProfile(std::make_unique<Tumblecrest::Profile>("fuzz"));
    const std::span<const uint8_t> image(data, size);
    if (GameStateStore::MergeFromBytes(image))
    {
        const int32_t coins = GameStateStore::GetCurrency(0);
        if (!GameStateStore::MergeFromBytes(image) || GameStateStore::GetCurrency(0) != coins)
            std::abort();
    }
    return 0;
}
