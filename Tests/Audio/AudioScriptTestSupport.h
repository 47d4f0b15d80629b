#pragma once
// Shared by the tests whose scripts run on the kit's threads.

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

// How many of four new threads get an attachment slot at the same time (4 when every slot is free, so a kit
// thread gave its attachment back).
inline int FreeScriptAttachmentSlots()
{
    std::atomic<int> attached{0};
    std::latch allTried(4);
    std::vector<std::thread> threads;
    scripthost::Domain* domain = GetCurrentScriptingDomain();
    for (int i = 0; i < 4; ++i)
        threads.emplace_back(
            [&]
            {
                const bool ok = AttachScriptingThread(domain) != 0;
                attached += ok ? 1 : 0;
                allTried.arrive_and_wait();
                if (ok)
                    ReleaseScriptingThreadAttachment();
            });
    for (std::thread& thread : threads)
        thread.join();
    return attached.load();
}

// ZorvaEngine.Object of the audio tests' engine module ("ZorvaEngine.dll"), which each test extends with its own
// classes (the first registration of a module name is the one that stays).
class AudioTestScriptObject : public ScriptingObject
{
    ZORVA_SCRIPT_CLASS(AudioTestScriptObject, scripthost::ManagedObject, "ZorvaEngine", "Object")
};

constexpr const char* kAudioTestEngineModule = "ZorvaEngine.dll";

// The engine module with ZorvaEngine.Object, registered once.
inline scripthost::HostModule& AudioTestEngineModule()
{
    return *scripthost::RegisterModule(kAudioTestEngineModule,
                                       [](scripthost::ModuleBuilder& m) { m.Class<AudioTestScriptObject>(); });
}
