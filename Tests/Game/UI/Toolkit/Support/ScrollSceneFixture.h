#pragma once
// A scene for the scrolling tests: an orthographic input camera showing one world unit per screen pixel, a
// clipped panel with a scroll area over a list of box-collidered quads whose presses, drags and wheel steps
// reach the area through their event hooks (as the content widgets' drag forwarder would), and scroll bars
// made of two sprites.

#include "Game/UI/Toolkit/Controls/UIScrollArea.h"
#include "Game/UI/Toolkit/Controls/UIScrollThumbBar.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Input/UIEventHooks.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Tests/Game/UI/Toolkit/Support/InputSceneFixture.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestScripts.h"

#include <cstdint>

class ScrollSceneFixture : public InputSceneFixture
{
  protected:
    using Vector2 = ZorvaEngine::Vector2;
    using Vector3 = ZorvaEngine::Vector3;
    using Vector4 = ZorvaEngine::Vector4;

    void SetUp() override
    {
        InputSceneFixture::SetUp();
        s_Counted = 0;
        m_Camera = MakeCamera("UICam");
        ScriptingObjectToObject<::Camera>(m_Camera->engineCamera())->SetOrthographicSize(kScreenSize * 0.5f);
        m_Camera->touchDragStart = 1.0f;
        m_Camera->touchClickSlop = 1.0f;
        Frame();
    }

    // A counting parameterless callback (s_Counted).
    static Toolkit::UICallbackFunction* Counter()
    {
        return Toolkit::UICallbackFunction::Create([](scripthost::ManagedObject*) { ++s_Counted; }, nullptr, "Count");
    }

    // A clipped panel with a scroll area at the origin; no content yet.
    Toolkit::UIScrollArea* MakeArea(Vector4 clip, Vector3 axisScale = Vector3(1.0f, 0.0f, 0.0f))
    {
        ZorvaEngine::GameObject* object = ZorvaEngine::GameObject::Create(InputText("Area"));
        auto* panel = object->AddComponent<Toolkit::UIPanel>();
        panel->SetClipMode(Toolkit::UIPanel::ClipMode::HardEdge);
        panel->SetClipRect(clip);
        auto* area = object->AddComponent<Toolkit::UIScrollArea>();
        area->axisScale = axisScale;
        return area;
    }
    // A size by size quad with a box collider at the local position under the parent, forwarding its
    // pointer notifications to the area.
    ZorvaEngine::GameObject* AddItem(Toolkit::UIScrollArea* area, ZorvaEngine::GameObject* parent, Vector3 at,
                                     int32_t size = 16)
    {
        ZorvaEngine::GameObject* item = Toolkit::UIToolkitTools::CreateChildObject(parent);
        item->get_transform()->set_localPosition(at);
        auto* widget = item->AddComponent<TestQuadWidget>();
        widget->SetWidth(size);
        widget->SetHeight(size);
        auto* box = dynamic_cast<ZorvaEngine::BoxCollider*>(item->AddComponent(InputText("BoxCollider")));
        box->set_size(Vector3(static_cast<float>(size), static_cast<float>(size), 1.0f));
        Toolkit::UIEventHooks* hooks = Toolkit::UIEventHooks::GetOrAdd(item);
        hooks->pressChangedHandler = Toolkit::UIHookBoolHandler::Create(
            [](scripthost::ManagedObject* target, ZorvaEngine::GameObject*, bool pressed)
            { static_cast<Toolkit::UIScrollArea*>(target)->PointerPressed(pressed); },
            area);
        hooks->dragDeltaHandler = Toolkit::UIHookVector2Handler::Create(
            [](scripthost::ManagedObject* target, ZorvaEngine::GameObject*, Vector2)
            { static_cast<Toolkit::UIScrollArea*>(target)->PointerDragged(); },
            area);
        hooks->wheelScrolledHandler = Toolkit::UIHookFloatHandler::Create(
            [](scripthost::ManagedObject* target, ZorvaEngine::GameObject*, float delta)
            { static_cast<Toolkit::UIScrollArea*>(target)->WheelScrolled(delta); },
            area);
        return item;
    }
    // count items in a row along x, spacing apart, centred on the area's origin.
    void AddRow(Toolkit::UIScrollArea* area, int count, float spacing)
    {
        for (int i = 0; i < count; ++i)
            AddItem(area, area->get_gameObject(), Vector3((i - (count - 1) * 0.5f) * spacing, 0.0f, 0.0f));
    }

    // A bar at the world position: a background sprite of the size and a thumb sprite, both box-collidered.
    Toolkit::UIScrollThumbBar* MakeBar(const char* name, Vector3 at, int32_t width, int32_t height,
                                       Toolkit::UIScrollThumbBar::Axis axis)
    {
        ZorvaEngine::GameObject* object = ZorvaEngine::GameObject::Create(InputText(name));
        object->get_transform()->set_position(at);
        auto* bar = object->AddComponent<Toolkit::UIScrollThumbBar>();
        const auto sprite = [&](const char* part, int32_t depth)
        {
            auto* widget = Toolkit::UIToolkitTools::CreateChildWidget<Toolkit::UISpriteWidget>(object);
            widget->get_gameObject()->set_name(InputText(part));
            widget->SetWidth(width);
            widget->SetHeight(height);
            widget->SetDrawOrder(depth);
            widget->get_gameObject()->AddComponent(InputText("BoxCollider"));
            return widget;
        };
        bar->SetBackground(sprite("Background", 0));
        bar->SetForeground(sprite("Thumb", 1));
        bar->SetDirection(axis);
        return bar;
    }

    Vector2 ScreenAt(float x, float y) { return Screen(m_Camera, x, y); }
    void Press(float x, float y)
    {
        TouchAt(0, kTouchBegan, ScreenAt(x, y));
        Frame();
    }
    void MoveTo(float x, float y, double seconds = 1.0 / 60.0)
    {
        TouchAt(0, kTouchMoved, ScreenAt(x, y));
        Frame(seconds);
    }
    void Release(float x, float y)
    {
        TouchAt(0, kTouchEnded, ScreenAt(x, y));
        Frame();
    }
    static Vector3 Position(Toolkit::UIScrollArea* area) { return area->get_transform()->get_localPosition(); }
    static Vector4 Clip(Toolkit::UIScrollArea* area) { return area->GetPanel()->GetClipRect(); }

    Toolkit::UICamera* m_Camera = nullptr;
    static inline int s_Counted = 0;
};
