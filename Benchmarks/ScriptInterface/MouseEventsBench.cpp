// One frame of mouse messages (SendMouseEvents.DoSendMouseEvents) in a player started on the content builder's
// Data folder, over 2 cameras and 300 box colliders with the pointer held over one of them, against the same
// camera, ray-cast, input and message calls written directly in the same run:
//   BM_DoSendMouseEvents   the script class (its hit slots, the camera list, the validity and equality tests)
//   BM_DirectMouseCalls    the calls alone, in the same order, for the same cameras and hits
// The figure of interest is the ratio of the first to the second; the goal is at most 1.3.

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Runtime/ScriptInterface/SendMouseEvents.h"
#include "Runtime/ScriptInterface/TextAPI.h"

#include <benchmark/benchmark.h>

#include <string>

#include "Benchmarks/Serialize/Player/EngineBenchPlayer.h"

namespace
{
namespace api = ZorvaEngine;

constexpr int kColliders = 300;

int g_Messages = 0;

// Counts the hover messages it gets.
class HoverCounter : public api::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(HoverCounter, api::MonoBehaviour, "", "HoverCounter")
  public:
    void OnMouseHover() { ++g_Messages; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<HoverCounter>& c)
    {
        c.Method<&HoverCounter::OnMouseHover>("OnMouseHover");
    }
};

void DeclareBenchModule(scripthost::ModuleBuilder& m)
{
    m.Class<HoverCounter>();
}

scripthost::ManagedString* S(const char* text)
{
    return scripthost::NewStringFromUtf8(text);
}

struct Scene
{
    api::Camera* cameras[2] = {};
    api::Vector3 pointer;
    scripthost::ManagedString* hover = nullptr;
    scripthost::ArrayOf<api::RaycastHit2D>* hits2D = nullptr;
    scripthost::ArrayOf<api::Camera*>* cameraList = nullptr;
};

// The player, level 0 with its own cameras switched off, two cameras (the second a depth-only overlay) and
// a row of boxes, the pointer over the one in the middle.
Scene* StartScene()
{
    static Scene* s_Scene = []() -> Scene*
    {
        if (!enginebench::StartEngineBenchPlayer("zorva-mouse-bench", "MouseBench.dll", &DeclareBenchModule))
            return nullptr;

        auto* scene = new Scene();
        const int32_t existing = api::Camera::get_allCamerasCount();
        auto* old = scripthost::NewArrayOf<api::Camera*>(&scripthost::ClassOf<api::Camera>(), existing);
        api::Camera::GetAllCameras(old);
        for (int32_t i = 0; i < existing; ++i)
            (*old)[i]->set_enabled(false);
        for (int i = 0; i < 2; ++i)
        {
            auto* owner = api::GameObject::Create(S(i == 0 ? "Main" : "Overlay"));
            scene->cameras[i] = dynamic_cast<api::Camera*>(owner->AddComponent(api::TypeOf<api::Camera>()));
            auto* engine = static_cast<::Camera*>(scene->cameras[i]->m_CachedPtr);
            engine->SetDepth(static_cast<float>(i));
            engine->StoreClearMode(i == 0 ? 2 : 3);
            scripthost::Heap::NewHandle(scene->cameras[i]);
        }
        for (int i = 0; i < kColliders; ++i)
        {
            auto* box = api::GameObject::Create(S("Box"));
            box->get_transform()->set_position(api::Vector3(static_cast<float>(i - kColliders / 2) * 1.5f, 0.0f, 8.0f));
            box->AddComponent(api::TypeOf<api::BoxCollider>());
            box->AddComponent(api::TypeOf<HoverCounter>());
        }
        const api::Rect screen = scene->cameras[0]->get_pixelRect();
        scene->pointer = api::Vector3(screen.get_width() * 0.5f, screen.get_height() * 0.5f, 0.0f);
        GetInputManager().SetMousePosition(scene->pointer.x, scene->pointer.y);
        scene->hover = S("OnMouseHover");
        scene->hits2D = scripthost::NewArrayOf<api::RaycastHit2D>(&scripthost::ClassOf<api::RaycastHit2D>(), 1);
        scene->cameraList = scripthost::NewArrayOf<api::Camera*>(&scripthost::ClassOf<api::Camera>(), 2);
        scripthost::Heap::NewHandle(scene->hover);
        scripthost::Heap::NewHandle(scene->hits2D);
        scripthost::Heap::NewHandle(scene->cameraList);
        return scene;
    }();
    return s_Scene;
}

void BM_DoSendMouseEvents(benchmark::State& state)
{
    if (StartScene() == nullptr)
    {
        state.SkipWithError("the player did not start");
        return;
    }
    g_Messages = 0;
    for (auto _ : state)
        api::SendMouseEvents::DoSendMouseEvents(0, 1);
    state.counters["messages/frame"] = static_cast<double>(g_Messages) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DoSendMouseEvents);

void BM_DirectMouseCalls(benchmark::State& state)
{
    Scene* scene = StartScene();
    if (scene == nullptr)
    {
        state.SkipWithError("the player did not start");
        return;
    }
    g_Messages = 0;
    for (auto _ : state)
    {
        const api::Vector3 pointer = api::Input::get_mousePosition();
        api::Camera::GetAllCameras(scene->cameraList);
        api::GameObject* target = nullptr;
        for (int c = 0; c < 2; ++c)
        {
            api::Camera* camera = (*scene->cameraList)[c];
            benchmark::DoNotOptimize(camera->get_targetTexture());
            if (!camera->get_pixelRect().Contains(pointer))
                continue;
            benchmark::DoNotOptimize(camera->GetComponent<api::GUILayer>());
            const int32_t eventMask = camera->get_eventMask();
            const api::Ray ray = camera->ScreenPointToRay(pointer);
            const double span =
                static_cast<double>(camera->get_farClipPlane()) - static_cast<double>(camera->get_nearClipPlane());
            const float distance = api::Mathf::Abs(static_cast<float>(span / ray.get_direction().z));
            const int32_t mask = camera->get_cullingMask() & eventMask & ~4;
            api::RaycastHit hit{};
            if (api::Physics::Raycast(ray, &hit, distance + 1.0f, mask))
            {
                benchmark::DoNotOptimize(hit.get_rigidbody());
                target = dynamic_cast<api::Component*>(hit.get_collider())->get_gameObject();
            }
            else
                benchmark::DoNotOptimize(camera->get_clearFlags());
            if (api::Physics2D::GetRayIntersectionNonAlloc(ray, scene->hits2D, distance, mask) != 1)
                benchmark::DoNotOptimize(camera->get_clearFlags());
        }
        for (int slot = 0; slot < 3; ++slot)
        {
            benchmark::DoNotOptimize(api::Input::GetMouseButtonDown(0));
            benchmark::DoNotOptimize(api::Input::GetMouseButton(0));
        }
        if (target != nullptr)
            target->SendMessage(scene->hover, nullptr, api::DontRequireReceiver);
    }
    state.counters["messages/frame"] = static_cast<double>(g_Messages) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DirectMouseCalls);
} // namespace

BENCHMARK_MAIN();
