#pragma once
// A scene for the value-control tests on platform 0 (mouse, keys and touches): an orthographic input camera
// showing four world units per screen pixel (256 units across the screen), pointer helpers in world units,
// counting change callbacks and the change-message probe's log.

#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Tests/Game/UI/Toolkit/Support/InputSceneFixture.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestScripts.h"
#include "Tests/Game/UI/Toolkit/Support/ValueControlTestScripts.h"

#include <string>
#include <vector>

class ValueControlSceneFixture : public InputSceneFixture
{
  protected:
    using Vector2 = ZorvaEngine::Vector2;
    using Vector3 = ZorvaEngine::Vector3;

    void SetUp() override
    {
        InputSceneFixture::SetUp();
        s_Changes = 0;
        ChangeMessageProbe::log.clear();
        SetPlatform(0);
        m_Camera = MakeCamera("UICam");
        ScriptingObjectToObject<::Camera>(m_Camera->engineCamera())->SetOrthographicSize(128.0f);
        m_Camera->mouseEmulatesTouch = false;
        m_Camera->touchDragStart = 1.0f;
        m_Camera->touchClickSlop = 1.0f;
        MouseAway();
        Frame();
    }
    void TearDown() override
    {
        ChangeMessageProbe::log.clear();
        Toolkit::UIToolkitTools::SetSoundLevel(1.0f);
        SetPlatform(kDevicePlatform);
        InputSceneFixture::TearDown();
    }

    // A counting change callback (s_Changes).
    static Toolkit::UICallbackFunction* Counter()
    {
        return Toolkit::UICallbackFunction::Create([](scripthost::ManagedObject*) { ++s_Changes; }, nullptr, "Count");
    }
    // An object with the change-message probe.
    ZorvaEngine::GameObject* MakeProbe(const char* name)
    {
        ZorvaEngine::GameObject* object = ZorvaEngine::GameObject::Create(InputText(name));
        object->AddComponent<ChangeMessageProbe>();
        return object;
    }
    static std::vector<std::string> TakeChanges()
    {
        std::vector<std::string> out = ChangeMessageProbe::log;
        ChangeMessageProbe::log.clear();
        return out;
    }

    Vector2 ScreenAt(float x, float y) { return Screen(m_Camera, x, y); }
    Vector2 ScreenAt(Vector3 world) { return Screen(m_Camera, world.x, world.y); }
    // The mouse far from every object of the tests (the screen's top left corner).
    void MouseAway() { MouseAt(ScreenAt(-124.0f, 124.0f)); }
    void HoverAt(float x, float y)
    {
        MouseAt(ScreenAt(x, y));
        Frame();
    }
    // A mouse click where the mouse is.
    void Click()
    {
        MouseButton(0, true);
        Frame();
        MouseButton(0, false);
        Frame();
    }
    void ClickAt(float x, float y)
    {
        HoverAt(x, y);
        Click();
    }
    void TouchDown(float x, float y)
    {
        TouchAt(0, kTouchBegan, ScreenAt(x, y));
        Frame();
    }
    void TouchMove(float x, float y)
    {
        TouchAt(0, kTouchMoved, ScreenAt(x, y));
        Frame();
    }
    void TouchUp(float x, float y)
    {
        TouchAt(0, kTouchEnded, ScreenAt(x, y));
        Frame();
    }
    void Tap(float x, float y)
    {
        TouchDown(x, y);
        TouchUp(x, y);
    }
    void PressKey(int key)
    {
        Key(key, true);
        Frame();
        Key(key, false);
        Frame();
    }
    // A box collider of the size (depth 1) centred at the local point.
    static ZorvaEngine::BoxCollider* AddBox(ZorvaEngine::GameObject* object, Vector3 size, Vector3 centre = Vector3())
    {
        auto* box = dynamic_cast<ZorvaEngine::BoxCollider*>(object->AddComponent(InputText("BoxCollider")));
        box->set_size(size);
        box->set_center(centre);
        return box;
    }

    Toolkit::UICamera* m_Camera = nullptr;
    static inline int s_Changes = 0;
};
