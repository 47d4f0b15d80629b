#pragma once
// A scene for the toolkit's input tests: orthographic cameras with a UICamera looking down +z, objects with a
// box collider and a notice recorder under them, and the screen point of a world point.

#include "Game/UI/Toolkit/Core/UIRealClock.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Tests/Game/UI/Toolkit/Support/InputTestScripts.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"

#include <string>
#include <vector>

class InputSceneFixture : public ToolkitTestFixture
{
  protected:
    using Transcript = std::vector<std::string>;

    void SetUp() override
    {
        ToolkitTestFixture::SetUp();
        NoticeRecorder::log.clear();
        // The interface clock runs from the start (made on first use, it reports a delta of 0 until its own
        // first update).
        Toolkit::UIRealClock::GetTime();
        // Clicks are timed from start-up: begin well after it so the first click is a single one.
        Frame(1.0);
    }
    void TearDown() override
    {
        NoticeRecorder::log.clear();
        ToolkitTestFixture::TearDown();
    }

    static ZorvaEngine::ManagedString* InputText(const std::string& text)
    {
        return scripthost::NewStringFromUtf8(text);
    }
    // An orthographic camera looking down +z from z = -10 with a UICamera, at the given depth.
    Toolkit::UICamera* MakeCamera(const char* name, float depth = 0.0f, uint32_t cullingMask = 0xffffffffu)
    {
        ZorvaEngine::GameObject* object = ZorvaEngine::GameObject::Create(InputText(name));
        object->get_transform()->set_position(ZorvaEngine::Vector3(0.0f, 0.0f, -10.0f));
        auto* camera = dynamic_cast<ZorvaEngine::Camera*>(object->AddComponent(InputText("Camera")));
        ::Camera* native = ScriptingObjectToObject<::Camera>(camera);
        native->SetOrthographic(true);
        native->SetOrthographicSize(50.0f);
        native->SetNearClipPlane(0.1f);
        native->SetFarClipPlane(100.0f);
        native->SetDepth(depth);
        native->StoreLayerMask(cullingMask);
        return object->AddComponent<Toolkit::UICamera>();
    }
    // An object with a recorder and a 20 by 20 box collider at (x, y) in world units.
    ZorvaEngine::GameObject* MakeTarget(const char* name, float x, float y, ZorvaEngine::GameObject* parent = nullptr)
    {
        ZorvaEngine::GameObject* object = parent != nullptr ? Toolkit::UIToolkitTools::CreateChildObject(parent)
                                                            : ZorvaEngine::GameObject::Create(InputText(name));
        object->set_name(InputText(name));
        object->get_transform()->set_position(ZorvaEngine::Vector3(x, y, 0.0f));
        auto* box = dynamic_cast<ZorvaEngine::BoxCollider*>(object->AddComponent(InputText("BoxCollider")));
        box->set_size(ZorvaEngine::Vector3(20.0f, 20.0f, 1.0f));
        object->AddComponent<NoticeRecorder>();
        return object;
    }
    // The screen point of a world point through the camera.
    ZorvaEngine::Vector2 Screen(Toolkit::UICamera* camera, float x, float y)
    {
        const ZorvaEngine::Vector3 p = camera->engineCamera()->WorldToScreenPoint(ZorvaEngine::Vector3(x, y, 0.0f));
        return ZorvaEngine::Vector2(p.x, p.y);
    }
    void TouchAt(int finger, TouchPhase phase, ZorvaEngine::Vector2 at) { Touch(finger, phase, at.x, at.y); }
    void MouseAt(ZorvaEngine::Vector2 at) { MoveMouse(at.x, at.y); }
    static Transcript TakeLog()
    {
        Transcript out = NoticeRecorder::log;
        NoticeRecorder::log.clear();
        return out;
    }
};
