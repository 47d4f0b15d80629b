// One input event (a mouse down nobody uses) dispatched by the GUI manager to 20 OnGUI behaviours that each ask
// for 50 control IDs, in a player started on the content builder's Data folder, against a plain loop over the
// same behaviours' control-ID states doing the same two calls (layout, then the event) with the same requests:
//   BM_GUIDispatchEvent   GUIManager::DispatchEvent (the call list, DoGUI with its script invocations, the
//                         clip stack, the depth sort)
//   BM_PlainControlIDs    BeginOnGUI, 50 GetControlID, EndOnGUI per behaviour and call
// The figure of interest is the ratio of the first to the second (BM_GUIPassVsPlainRatio); the goal is at
// most 1.5.

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "Benchmarks/Serialize/Player/EngineBenchPlayer.h"

namespace
{
namespace api = ZorvaEngine;

constexpr int kBehaviours = 20;
constexpr int kControls = 50;

int64_t g_IDSum = 0;

void RequestControls()
{
    GUIState& state = GetGUIState();
    for (int i = 0; i < kControls; ++i)
        g_IDSum += state.GetControlID(1000 + i, kGUIFocusKeyboard, Rectf(), false);
}

// Asks for its control IDs in every OnGUI call.
class ControlRequester : public api::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ControlRequester, api::MonoBehaviour, "", "ControlRequester")
  public:
    void OnGUI() { RequestControls(); }
    static void DeclareScriptMembers(scripthost::ClassBuilder<ControlRequester>& c)
    {
        c.Method<&ControlRequester::OnGUI>("OnGUI");
    }
};

void DeclareBenchModule(scripthost::ModuleBuilder& m)
{
    m.Class<ControlRequester>();
}

struct Scene
{
    std::vector<MonoBehaviour*> behaviours;
    NativeEvent press;
};

Scene* StartScene()
{
    static Scene* s_Scene = []() -> Scene*
    {
        if (!enginebench::StartEngineBenchPlayer("zorva-gui-bench", "GUIBench.dll", &DeclareBenchModule))
            return nullptr;

        auto* scene = new Scene();
        for (int i = 0; i < kBehaviours; ++i)
        {
            auto* owner = api::GameObject::Create(scripthost::NewStringFromUtf8("GUI"));
            auto* component = owner->AddComponent(api::TypeOf<ControlRequester>());
            scene->behaviours.push_back(ScriptingObjectToObject<MonoBehaviour>(component));
        }
        scene->press.type = kGUIEventMouseDown;
        scene->press.mousePosition = Vector2f(-500.0f, -500.0f);
        scene->press.pressure = 1.0f;
        scene->press.clickCount = 1;
        // The first pass runs the behaviours' Start and fills every control-ID list.
        GetGUIManager().DispatchEvent(scene->press, true);
        return scene;
    }();
    return s_Scene;
}

void Dispatch(Scene& scene)
{
    GetGUIManager().DispatchEvent(scene.press, true);
}

void Plain(Scene& scene)
{
    GUIState& state = GetGUIState();
    NativeEvent& event = *state.currentEvent;
    for (const int type : {static_cast<int>(kGUIEventLayout), static_cast<int>(kGUIEventMouseDown)})
    {
        event.type = type;
        for (MonoBehaviour* behaviour : scene.behaviours)
        {
            state.BeginOnGUI(behaviour->GetBehaviourGUIState());
            RequestControls();
            state.EndOnGUI();
        }
    }
}

void BM_GUIDispatchEvent(benchmark::State& state)
{
    Scene* scene = StartScene();
    if (scene == nullptr)
    {
        state.SkipWithError("the player did not start");
        return;
    }
    for (auto _ : state)
        Dispatch(*scene);
    benchmark::DoNotOptimize(g_IDSum);
    state.SetItemsProcessed(state.iterations() * kBehaviours * kControls * 2);
}
BENCHMARK(BM_GUIDispatchEvent);

void BM_PlainControlIDs(benchmark::State& state)
{
    Scene* scene = StartScene();
    if (scene == nullptr)
    {
        state.SkipWithError("the player did not start");
        return;
    }
    for (auto _ : state)
        Plain(*scene);
    benchmark::DoNotOptimize(g_IDSum);
    state.SetItemsProcessed(state.iterations() * kBehaviours * kControls * 2);
}
BENCHMARK(BM_PlainControlIDs);

// Both in one loop; the counter is pass time / plain loop time.
void BM_GUIPassVsPlainRatio(benchmark::State& state)
{
    Scene* scene = StartScene();
    if (scene == nullptr)
    {
        state.SkipWithError("the player did not start");
        return;
    }
    double passSeconds = 0.0;
    double plainSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        Dispatch(*scene);
        const auto middle = std::chrono::steady_clock::now();
        Plain(*scene);
        const auto end = std::chrono::steady_clock::now();
        passSeconds += std::chrono::duration<double>(middle - start).count();
        plainSeconds += std::chrono::duration<double>(end - middle).count();
    }
    benchmark::DoNotOptimize(g_IDSum);
    state.counters["ratio"] = plainSeconds > 0.0 ? passSeconds / plainSeconds : 0.0;
}
BENCHMARK(BM_GUIPassVsPlainRatio);
} // namespace

BENCHMARK_MAIN();
