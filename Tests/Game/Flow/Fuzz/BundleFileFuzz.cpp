// Bundle files read through the bundle manager: arbitrary bytes stand in for a file shipped in the
// streaming-assets folder (or downloaded into the cache folder, which is opened the same way). The manager
// opens them through the engine's bundle cache, applies what it finds by name to its Materials and Sounds,
// and un-applies it again; no input may crash it, stall its request or leave it in another state.
// The player is started once over a Data folder the content builder writes; its "Raw/aurora.unity3d" is a
// good seed.

#include "Game/Flow/AssetManager.h"
#include "Game/Flow/BundleManager.h"
#include "Game/Flow/FlowClasses.h"
#include "Game/Flow/FlowText.h"
#include "Game/Module/GameScriptModule.h"
#include "Platform/Core/ApplicationFolders.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/Core/Objects/ModuleRegistry.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Bundles/BundleCacheFolders.h"
#include "Runtime/Serialize/Player/ApplicationBindings.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Tests/Game/Plugins/GameNetwork/GameCenterRecording.h"
#include "Tests/Support/FuzzConsole.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestBundleFolders.h"
#include "Tests/Support/TestDataFolder.h"
#include "Tools/ContentBuilder/ContentBuilder.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sanitizer/lsan_interface.h>
#include <string>
#include <thread>

namespace
{
void RegisterFuzzInternalCalls()
{
    RegisterAllScriptInterfaceInternalCalls();
    RegisterPlayerInternalCalls();
    gamecentertest::RegisterGameCenterRecordingNatives();
}

struct BundleFuzzPlayer
{
    TestBundleFolders folders;
    BundleManager* manager = nullptr;
    Bundle* bundle = nullptr;
    BundleSource* source = nullptr;
    ZorvaEngine::Material* material = nullptr;
    Sound* sound = nullptr;
    std::string path;
};

BundleFuzzPlayer* StartBundleFuzzPlayer()
{
    setenv("ZORVA_AUDIO_OUTPUT", "null", 1);
    StartRuntime();
    auto* player = new BundleFuzzPlayer;
    player->folders.bundle = MakeTestDataFolder("zorva-fuzz-bundle");
    const std::string data = player->folders.bundle + "/Data";
    core::string error;
    if (player->folders.bundle.empty() || !BuildDataFolder(data.c_str(), &error))
        std::abort();
    SetApplicationFolderProvider(&player->folders);
    RegisterGameScriptModule();
    RegisterZorvaEngineScriptModule();
    SetScriptInterfaceInternalCallRegistration(&RegisterFuzzInternalCalls);
    if (!StartScriptHostOn(data + "/Managed") ||
        !PlayerInitEngineNoGraphics(data.c_str(), player->folders.bundle.c_str()) || !PlayerInitEngineGraphics())
        std::abort();
    LoadFirstLevel();

    // The level's own Bundles use the shipped file's names; the fuzzed Bundle reads the same two assets.
    player->path = flowtext::Utf8(ZorvaEngine::Application::get_streamingAssetsPath()) + "/fuzz.unity3d";
    player->bundle = Bundle::Create("Fuzzed");
    scripthost::Heap::NewHandle(player->bundle);
    player->source = BundleSource::Create(BundleSource::kBundleFile, "fuzz.unity3d", "", 1);
    player->bundle->AddPlatform(
        BundlePlatformDescriptor::Create(player->source, BundleSource::Create(BundleSource::kNotAvailable), 1));
    ZorvaEngine::Shader* shader = ZorvaEngine::Shader::Find(flowtext::Str("Diffuse"));
    player->material = shader != nullptr ? ZorvaEngine::Material::Create(shader) : nullptr;
    if (player->material == nullptr)
        std::abort();
    scripthost::Heap::NewHandle(player->material);
    player->sound = Sound::Create(nullptr, false);
    scripthost::Heap::NewHandle(player->sound);
    player->bundle->AddTexture("Aurora Sky", {player->material});
    player->bundle->AddClip("Aurora Tune", {player->sound});
    ZorvaEngine::GameObject* object = ZorvaEngine::GameObject::Create(flowtext::Str("Fuzzed Bundles"));
    object->SetActive(false);
    player->manager = object->AddComponent<BundleManager>();
    player->manager->bundles = scripthost::NewArrayOf<Bundle*>(&scripthost::ClassOf<Bundle>(), 1);
    (*player->manager->bundles)[0] = player->bundle;
    object->SetActive(true);
    return player;
}

void RunFramesUntil(const bool& done)
{
    for (int frame = 0; frame < 4000 && !done; ++frame)
    {
        if (!PlayerLoop())
            std::abort();
        if (!done)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

BundleFuzzPlayer* g_Player = nullptr;
} // namespace

// The player starts before the first input, so what it keeps for good is not counted as an input's leak.
// It is never shut down, and the end-of-process leak check would run after the engine's static containers
// are destroyed, when the objects reachable only through them look lost; the check runs first instead,
// from a handler made after the player (exit handlers run last made, first run), and still reports every
// block that nothing points at.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_Player = StartBundleFuzzPlayer();
    std::atexit([] { __lsan_do_leak_check(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BundleFuzzPlayer* const player = g_Player;
    SilenceConsole();
    std::ofstream(player->path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A new version each input: the bundle cache never answers with an earlier input's copy.
    ++player->source->version;
    BundleManager* manager = player->manager;
    BundleReference* reference = manager->FindReference(player->bundle);
    if (reference == nullptr)
        std::abort();
    bool done = false;
    bool success = false;
    manager->Load({player->bundle},
                  [&](bool ok, const std::string&)
                  {
                      done = true;
                      success = ok;
                  });
    RunFramesUntil(done);
    if (!done || manager->state != BundleManager::kIdle)
        std::abort();
    if (success != (reference->state == BundleReference::kLoaded))
        std::abort();
    if (success)
    {
        manager->Use({player->bundle});
        manager->MarkInUse({player->bundle});
        manager->Use({});
    }
    if (reference->state != BundleReference::kIdle || reference->assetBundle != nullptr)
        std::abort();
    // Keep the bundle cache small: every input's copy goes.
    std::error_code ignored;
    std::filesystem::remove_all(std::string((GetBundleCacheRoot() + "/Shared").c_str()), ignored);
    return 0;
}
