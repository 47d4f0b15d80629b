// 1,000 transforms, each position read and written once per pass through the script API
// (ZorvaEngine.Transform.get_position / set_position: the internal calls, the receiver resolved and the value
// passed by reference), against Transform::GetPosition and SetPosition called directly in the same run. The
// figure of interest is the ratio of BM_ScriptTransformPosition to BM_DirectTransformPosition; the goal is at
// most 2.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestGameObjects.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kTransformCount = 1000;

// Two views of the same transforms: engine[i] and script[i] stand for one object, because the
// constructor pushes both in the same turn. Both benchmarks therefore touch the same objects in
// the same order.
struct Setup
{
    TestBundleFolders folders;
    std::vector<::Transform*> engine;
    std::vector<ZorvaEngine::Transform*> script;

    // The steps depend on their order. Class registrations are added before they are run, and the
    // class ID table is built after that. The module manifest is in the managed folder before the
    // script host starts on it, and the objects come last, once the MonoManager is awake.
    Setup()
    {
        RegisterZorvaEngineScriptModule();
        InitializeObjectModule();
        AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
        AddSceneClassRegistrations();
        AddClassRegistration(MonoManager::kClassID, &MonoManager::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        BuildManagerClassIDTable();
        const std::string managed = MakeManagedBundleFolder(folders, "zorva-transform-bench");
        WriteScriptModuleManifest(managed, kZorvaEngineModuleName);
        SetConsoleHook(&QuietConsole);
        InstallScriptInterfaceInternalCalls();
        StartScriptHostOn(managed);
        MakeAwakeMonoManager({kZorvaEngineModuleName});
        for (int i = 0; i < kTransformCount; ++i)
        {
            ::Transform* transform = MakeGameObjectFromCode("mover")->GetTransformPtr();
            engine.push_back(transform);
            // The bridge's result is first cast to the managed base class, then checked at run
            // time against the script Transform, a different type from the engine's ::Transform.
            script.push_back(dynamic_cast<ZorvaEngine::Transform*>(
                static_cast<scripthost::ManagedObject*>(GetOrCreateScriptingObject(transform))));
        }
    }
};

// The static is built on the first call and shared afterwards. Both benchmarks call this before
// their loops, so the start-up cost stays out of the timings.
Setup& GetSetup()
{
    static Setup s_Setup;
    return s_Setup;
}

void BM_ScriptTransformPosition(benchmark::State& state)
{
    Setup& setup = GetSetup();
    for (auto _ : state)
        for (ZorvaEngine::Transform* transform : setup.script)
        {
            ZorvaEngine::Vector3 position = transform->get_position();
            // The small nudge makes each write store a changed position. Positions are never
            // reset, so they carry over between passes and from one benchmark to the other.
            position.x += 0.001f;
            transform->set_position(position);
        }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}
BENCHMARK(BM_ScriptTransformPosition);

// Mirrors the script loop with the same nudge and the same item count, so the two differ only in
// the route taken to the transform.
void BM_DirectTransformPosition(benchmark::State& state)
{
    Setup& setup = GetSetup();
    for (auto _ : state)
        for (::Transform* transform : setup.engine)
        {
            Vector3f position = transform->GetPosition();
            position.x += 0.001f;
            transform->SetPosition(position);
        }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}
BENCHMARK(BM_DirectTransformPosition);
} // namespace
