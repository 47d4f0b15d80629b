// One input event (a mouse down nobody uses) dispatched by the GUI manager to 20 OnGUI behaviours that each ask
// for 50 control IDs, in a player started on the content builder's Data folder, against a plain loop over the
// same behaviours' control-ID states doing the same two calls (layout, then the event) with the same requests:
//   BM_GUIDispatchEvent   GUIManager::DispatchEvent (the call list, DoGUI with its script invocations, the
//                         clip stack, the depth sort)
//   BM_PlainControlIDs    BeginOnGUI, 50 GetControlID, EndOnGUI per behaviour and call
// The figure of interest is the ratio of the first to the second (BM_GUIPassVsPlainRatio); the goal is at
// most 1.5.
// In the same player, a repaint of 300 buttons of one textured style against the same quads and text meshes
// drawn straight:
//   BM_GUIButtonsRepaint   GUI::DoButton for each (control ID, event filter, style state, content placement,
//                          text layout lookup, background and text drawn through the clip materials)
//   BM_StraightButtons     DrawGUITexture of each background and the text mesh cache's entry of each caption
//                          rendered with the GUI text material
// with the ratio in BM_ButtonsVsStraightRatio; the goal is at most 1.5.

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ModuleRegistry.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/Base/GUIStyle.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIStyleDraw.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Player/ApplicationBindings.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Runtime/Text/DrawGUITexture.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestBundleFolders.h"
#include "Tests/Support/TestDataFolder.h"
#include "Tools/ContentBuilder/ContentBuilder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Benchmarks/GfxDevice/MesaBenchDevice.h"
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

constexpr int kButtons = 300;

struct Buttons
{
    GUIStyle style;
    NativeGUIContent caption;
    BehaviourGUIState controls;
    NativeEvent repaint;
    Texture2D* background = nullptr;
};

Buttons* StartButtons()
{
    static Buttons* s_Buttons = []() -> Buttons*
    {
        if (StartScene() == nullptr)
            return nullptr;
        // The player here has no window, so its device draws nothing; the buttons draw on Mesa.
        static EGLContextGLES context;
        std::string failure;
        if (CreateMesaBenchDevice(context, failure) == nullptr)
        {
            std::fprintf(stderr, "no Mesa context: %s\n", failure.c_str());
            return nullptr;
        }
        auto* buttons = new Buttons();
        Texture2D* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
        texture->Reset();
        texture->AwakeAfterLoad(4);
        texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, 0);
        texture->Apply(false, false);
        buttons->background = texture;
        buttons->style.m_States[GUIStyle::kNormal].m_Background.m_InstanceID = texture->GetInstanceID();
        buttons->style.m_Border = RectOffset{2, 2, 2, 2};
        buttons->style.m_Padding = RectOffset{4, 4, 2, 2};
        buttons->style.m_Alignment = 4;
        buttons->caption.text = UTF16String("Button");
        buttons->repaint.type = kGUIEventRepaint;
        buttons->repaint.mousePosition = Vector2f(-500.0f, -500.0f);
        return buttons;
    }();
    return s_Buttons;
}

Rectf ButtonRect(int i)
{
    return Rectf(static_cast<float>((i % 10) * 60), static_cast<float>((i / 10) * 20), 58.0f, 18.0f);
}

void RepaintButtons(Buttons& buttons)
{
    GUIState& state = GetGUIState();
    state.SetEvent(buttons.repaint);
    state.clipStack.Begin(*state.currentEvent);
    state.BeginOnGUI(buttons.controls);
    for (int i = 0; i < kButtons; ++i)
        g_IDSum += GUI::DoButton(state, ButtonRect(i), buttons.caption, buttons.style) ? 1 : 0;
    state.EndOnGUI();
    state.clipStack.End(*state.currentEvent);
}

void StraightButtons(Buttons& buttons)
{
    GUIState& state = GetGUIState();
    state.SetEvent(buttons.repaint);
    state.clipStack.Begin(*state.currentEvent);
    Material* clip = GetGUIClipMaterial();
    Material* text = GetGUITextMaterial();
    Font* font = buttons.style.GetCurrentFont();
    const ColorRGBA32 white(255, 255, 255, 255);
    for (int i = 0; i < kButtons; ++i)
    {
        const Rectf r = ButtonRect(i);
        DrawGUITexture(r, buttons.background, 2, 2, 2, 2, white, clip);
        CachedTextMesh* mesh = GetCachedTextMesh(buttons.caption.text, font, 4, kTextAlignmentOfAnchor, 0.0f, 16.0f,
                                                 1.0f, true, true, ColorRGBA32(0, 0, 0, 255), 0, 0);
        if (mesh == nullptr || text == nullptr)
            continue;
        GfxDevice& device = GetGfxDevice();
        Matrix4x4f view;
        const Vector2f offset = mesh->GetTextOffset(r);
        view.SetTranslate(Vector3f(offset.x, offset.y, 0.0f));
        device.SetViewMatrix(view);
        for (int pass = 0; pass < text->GetPassCount(); ++pass)
            if (const VertexChannelMap* channels = text->SetPass(pass))
                mesh->Render(*channels);
    }
    state.clipStack.End(*state.currentEvent);
}

void BM_GUIButtonsRepaint(benchmark::State& state)
{
    Buttons* buttons = StartButtons();
    if (buttons == nullptr)
    {
        state.SkipWithError("the player did not start");
        return;
    }
    for (auto _ : state)
        RepaintButtons(*buttons);
    state.SetItemsProcessed(state.iterations() * kButtons);
}
BENCHMARK(BM_GUIButtonsRepaint);

void BM_StraightButtons(benchmark::State& state)
{
    Buttons* buttons = StartButtons();
    if (buttons == nullptr)
    {
        state.SkipWithError("the player did not start");
        return;
    }
    for (auto _ : state)
        StraightButtons(*buttons);
    state.SetItemsProcessed(state.iterations() * kButtons);
}
BENCHMARK(BM_StraightButtons);

void BM_ButtonsVsStraightRatio(benchmark::State& state)
{
    Buttons* buttons = StartButtons();
    if (buttons == nullptr)
    {
        state.SkipWithError("the player did not start");
        return;
    }
    double guiSeconds = 0.0;
    double straightSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        RepaintButtons(*buttons);
        const auto middle = std::chrono::steady_clock::now();
        StraightButtons(*buttons);
        const auto end = std::chrono::steady_clock::now();
        guiSeconds += std::chrono::duration<double>(middle - start).count();
        straightSeconds += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["ratio"] = straightSeconds > 0.0 ? guiSeconds / straightSeconds : 0.0;
}
BENCHMARK(BM_ButtonsVsStraightRatio);
} // namespace

BENCHMARK_MAIN();
