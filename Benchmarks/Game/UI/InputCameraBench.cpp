// One input frame of the toolkit's input camera over 200 box-collidered widgets (a 20 by 10 grid of
// overlapping boxes in two panels, so a ray meets several), with two touches moving every frame, in the
// player started from a Data folder the content builder writes:
//   BM_InputCameraFrame   the touch events of the frame and its touch phases, then the input camera's
//                         frame: per touch a ray cast through the camera, the choice of the hit of highest
//                         widget depth, and the pointer step (press, drag, notifications)
//   BM_PlainRayCasts      plain code: the same touch events and phases, then per touch the same
//                         Physics.RaycastAll and a choice of the hit of highest depth from a plain table
// The goal: the input camera's frame at most 1.3 times its plain form.

#include "Game/Module/GameScriptModule.h"
#include "Game/UI/Toolkit/Core/GrowableList.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ModuleRegistry.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Player/ApplicationBindings.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestBundleFolders.h"
#include "Tools/ContentBuilder/ContentBuilder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "Benchmarks/Game/UI/ToolkitBenchPlayer.h"

namespace
{
namespace api = ZorvaEngine;
using api::Vector2;
using api::Vector3;
using Toolkit::UICamera;

constexpr const char* kInputBenchModuleName = "ToolkitInputBenchScripts.dll";
constexpr int kColumns = 20;
constexpr int kRows = 10;
constexpr int kFingers = 2;

// A widget with nothing to draw: only its touch depth matters here.
class InputBenchWidget : public Toolkit::UIWidget
{
    ZORVA_SCRIPT_CLASS(InputBenchWidget, Toolkit::UIWidget, "", "InputBenchWidget")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<InputBenchWidget>&) {}
};

UICamera* g_Camera = nullptr;
// The plain side's depth table: collider script object to widget depth.
std::unordered_map<const void*, int32_t> g_DepthByCollider;

api::ManagedString* BenchText(const char* text)
{
    return scripthost::NewStringFromUtf8(text);
}

bool EnsureInputPlayer()
{
    static const bool s_Started = []
    {
        // A 512 by 512 screen, as the device's surface would report it.
        if (!toolkitbench::StartToolkitBenchPlayer(
                {kInputBenchModuleName, [](scripthost::ModuleBuilder& m) { m.Class<InputBenchWidget>(); }}, 512))
            return false;

        // An orthographic camera looking down +z from z = -10.
        api::GameObject* cameraObject = api::GameObject::Create(BenchText("Bench UI camera"));
        scripthost::Heap::NewHandle(cameraObject);
        cameraObject->get_transform()->set_position(Vector3(0.0f, 0.0f, -10.0f));
        auto* camera = dynamic_cast<api::Camera*>(cameraObject->AddComponent(BenchText("Camera")));
        ::Camera* native = ScriptingObjectToObject<::Camera>(camera);
        native->SetOrthographic(true);
        native->SetOrthographicSize(60.0f);
        native->SetNearClipPlane(0.1f);
        native->SetFarClipPlane(100.0f);
        g_Camera = cameraObject->AddComponent<UICamera>();
        g_Camera->mouseEmulatesTouch = false;
        g_Camera->mouseInput = false;
        g_Camera->keyboardInput = false;
        g_Camera->controllerInput = false;

        // Two panels of 100 widgets each; boxes of 12 units 6 apart, so a point lies in up to four boxes of
        // each panel.
        for (int p = 0; p < 2; ++p)
        {
            api::GameObject* root = api::GameObject::Create(BenchText("Bench input panel"));
            scripthost::Heap::NewHandle(root);
            root->AddComponent<Toolkit::UIPanel>();
            for (int i = 0; i < kColumns * kRows / 2; ++i)
            {
                const int column = i % kColumns;
                const int row = p * (kRows / 2) + i / kColumns;
                api::GameObject* object = api::GameObject::Create(BenchText("Bench input widget"));
                object->get_transform()->set_parent(root->get_transform());
                object->get_transform()->set_position(Vector3(static_cast<float>(column) * 6.0f - 57.0f,
                                                              static_cast<float>(row % 5) * 6.0f - 12.0f,
                                                              static_cast<float>(p)));
                auto* box = dynamic_cast<api::BoxCollider*>(object->AddComponent(BenchText("BoxCollider")));
                box->set_size(Vector3(12.0f, 12.0f, 0.5f));
                auto* widget = object->AddComponent<InputBenchWidget>();
                widget->SetWidth(12);
                widget->SetHeight(12);
                widget->SetDrawOrder(p * 1000 + i);
                g_DepthByCollider[box] = Toolkit::UIToolkitTools::TouchDepth(object);
            }
        }
        return PlayerLoop() && PlayerLoop() && UICamera::eventOwner() == g_Camera;
    }();
    return s_Started;
}

// Two fingers sliding back and forth across the grid; began on the first frame.
struct MovingTouches
{
    std::vector<PlatformTouch> live;
    int64_t frame = 0;

    void Step()
    {
        if (live.empty())
        {
            for (int f = 0; f < kFingers; ++f)
            {
                PlatformTouch t;
                t.identity = 1000 + f;
                live.push_back(t);
            }
        }
        const api::Camera* engine = g_Camera->engineCamera();
        for (int f = 0; f < kFingers; ++f)
        {
            PlatformTouch& t = live[f];
            const float step = static_cast<float>(frame % 40) * 2.5f;
            const Vector3 world(-50.0f + step, f == 0 ? -4.0f : 3.0f, 0.0f);
            const Vector3 screen = const_cast<api::Camera*>(engine)->WorldToScreenPoint(world);
            t.previousX = t.x;
            t.previousY = t.y;
            t.x = screen.x;
            t.y = static_cast<float>(api::Screen::get_height()) - screen.y;
            t.phase = frame == 0 ? kTouchBegan : kTouchMoved;
            t.timestamp = static_cast<double>(frame) / 60.0;
        }
        UpdateTouches(live.data(), live.size(), live.data(), live.size());
        UpdateTouchPhases();
        ++frame;
    }
};

void BM_InputCameraFrame(benchmark::State& state)
{
    if (!EnsureInputPlayer())
    {
        state.SkipWithError("the player did not start");
        return;
    }
    MovingTouches touches;
    int64_t found = 0;
    for (auto _ : state)
    {
        touches.Step();
        g_Camera->Update();
        found += UICamera::pointedObject != nullptr ? 1 : 0;
    }
    if (found == 0)
        state.SkipWithError("the touches hit nothing");
}
BENCHMARK(BM_InputCameraFrame);

void BM_PlainRayCasts(benchmark::State& state)
{
    if (!EnsureInputPlayer())
    {
        state.SkipWithError("the player did not start");
        return;
    }
    api::Camera* engine = g_Camera->engineCamera();
    MovingTouches touches;
    int64_t found = 0;
    for (auto _ : state)
    {
        touches.Step();
        for (int32_t index = 0; index < api::Input::get_touchCount(); ++index)
        {
            const api::Touch touch = api::Input::GetTouch(index);
            const Vector3 at(touch.m_Position.x, touch.m_Position.y, 0.0f);
            const api::Ray ray = engine->ScreenPointToRay(at);
            const float length = engine->get_farClipPlane() - engine->get_nearClipPlane();
            scripthost::ManagedArray* hits = api::Physics::RaycastAll(ray, length, engine->get_cullingMask());
            const int32_t n = hits != nullptr ? hits->GetLength() : 0;
            const auto* records = n > 0 ? static_cast<const api::RaycastHit*>(hits->GetData()) : nullptr;
            const api::RaycastHit* best = nullptr;
            int32_t bestDepth = 0;
            for (int32_t i = 0; i < n; ++i)
            {
                const auto entry = g_DepthByCollider.find(records[i].m_Collider);
                if (entry == g_DepthByCollider.end())
                    continue;
                if (best == nullptr || entry->second > bestDepth)
                {
                    best = &records[i];
                    bestDepth = entry->second;
                }
            }
            found += best != nullptr ? 1 : 0;
            benchmark::DoNotOptimize(best);
        }
    }
    if (found == 0)
        state.SkipWithError("the touches hit nothing");
}
BENCHMARK(BM_PlainRayCasts);
} // namespace
