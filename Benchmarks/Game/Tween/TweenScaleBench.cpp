// One frame of 500 scale tweens on 500 transforms (TweenRunner::HandleUpdateOfType: the timeline, the target
// check, the scale property's eased interpolation and ZorvaEngine.Transform.set_localScale), against plain
// code that computes the same eased scales and calls set_localScale on the same transforms in the same run.
//   BM_ScaleTweenFrame   the runner's pass over the 500 tweens
//   BM_PlainScaleFrame   the ease equation and set_localScale called directly
// The goal: the first at most 2 times the second.

#include "Game/Tween/GoTweenProperties.h"
#include "Game/Tween/TweenRunner.h"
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
// Times 500 eased scale writes per iteration in two ways on one shared set of transforms. GetSetup
// brings up the engine and makes the transforms on its first call, outside the timed loops. The
// runner benchmark fills the runner's global tween list before timing and empties it afterwards;
// the plain one keeps its own clocks and leaves that list alone.
constexpr int kTransformCount = 500;
constexpr float kDelta = 1.0f / 60.0f;
// At 1/60 s a pass, one million seconds is about 60 million passes.
constexpr float kDuration = 1.0e6f; // never completes during a run
constexpr const char* kBenchModuleName = "TweenScaleBench.dll";

void DeclareBenchModule(scripthost::ModuleBuilder& m)
{
    DeclareTweenScriptClasses(m);
}

struct Setup
{
    TestBundleFolders folders;
    std::vector<ZorvaEngine::Transform*> transforms;
    // One GC handle per entry of transforms, in the same order, kept as long as the Setup so that
    // the script objects stay alive while the vector points at them.
    std::vector<scripthost::GCHandle> handles;

    // The order matters: script modules are registered and the manifest is written before the
    // script host starts, and classes are added before RunClassRegistrations. The transforms come
    // last because they need both sides running.
    Setup()
    {
        RegisterZorvaEngineScriptModule();
        scripthost::RegisterModule(kBenchModuleName, &DeclareBenchModule);
        InitializeObjectModule();
        AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
        AddSceneClassRegistrations();
        AddClassRegistration(MonoManager::kClassID, &MonoManager::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        BuildManagerClassIDTable();
        const std::string managed = MakeManagedBundleFolder(folders, "zorva-tween-scale-bench");
        WriteScriptModuleManifest(managed, kZorvaEngineModuleName);
        SetConsoleHook(&QuietConsole);
        InstallScriptInterfaceInternalCalls();
        StartScriptHostOn(managed);
        MakeAwakeMonoManager({kZorvaEngineModuleName});
        for (int i = 0; i < kTransformCount; ++i)
        {
            ::Transform* transform = MakeGameObjectFromCode("scaled")->GetTransformPtr();
            auto* script = dynamic_cast<ZorvaEngine::Transform*>(
                static_cast<scripthost::ManagedObject*>(GetOrCreateScriptingObject(transform)));
            transforms.push_back(script);
            handles.push_back(scripthost::Heap::NewHandle(script));
        }
    }
};

Setup& GetSetup()
{
    // Built once on first use, so the registrations are not repeated when the library calls a
    // benchmark function again.
    static Setup s_Setup;
    return s_Setup;
}

void BM_ScaleTweenFrame(benchmark::State& state)
{
    Setup& setup = GetSetup();
    std::vector<AbstractGoTween*>& list = TweenRunner::GetTweens();
    list.clear();
    for (ZorvaEngine::Transform* transform : setup.transforms)
    {
        // The transforms are shared and keep the scale an earlier run left, so each run puts them
        // back to 1 before the tweens read their start values.
        transform->set_localScale(ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f));
        TweenConfig* config = TweenConfig::Create()->SetEase(GoEase::ExpoOut);
        config->AddTweenProperty(GoScaleProperty::Create(ZorvaEngine::Vector3(2.0f, 2.0f, 2.0f)));
        list.push_back(GoTween::Create(transform, kDuration, config));
    }
    // Kept out of the timed loop so that this one-off work is not measured.
    TweenRunner::HandleUpdateOfType(GoUpdatePass::Update, kDelta); // the start values are read here
    for (auto _ : state)
        TweenRunner::HandleUpdateOfType(GoUpdatePass::Update, kDelta);
    state.SetItemsProcessed(state.iterations() * kTransformCount);
    // The list outlives this function; tweens left in it would be ticked by any later pass.
    list.clear();
}
BENCHMARK(BM_ScaleTweenFrame);

void BM_PlainScaleFrame(benchmark::State& state)
{
    Setup& setup = GetSetup();
    const GoEaseEquation ease = GoEaseEquationFor(static_cast<int32_t>(GoEase::ExpoOut));
    std::vector<float> times(kTransformCount, 0.0f);
    const ZorvaEngine::Vector3 start(1.0f, 1.0f, 1.0f);
    const ZorvaEngine::Vector3 change(1.0f, 1.0f, 1.0f);
    for (auto _ : state)
    {
        for (int i = 0; i < kTransformCount; ++i)
        {
            times[i] += kDelta;
            // One ease per transform serves all three axes: an eased value of 0.25 gives 1 + 1 *
            // 0.25 = 1.25 on each.
            const float eased = ease(times[i], 0.0f, 1.0f, kDuration);
            setup.transforms[i]->set_localScale(ZorvaEngine::Vector3(
                start.x + change.x * eased, start.y + change.y * eased, start.z + change.z * eased));
        }
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}
BENCHMARK(BM_PlainScaleFrame);
} // namespace
