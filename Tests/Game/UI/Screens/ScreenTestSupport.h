#pragma once
// The front-end tests' fixture: the player started on level 0 as built (its menu manager, backdrop, flash,
// dialog root and dialog prefabs), run through the real player loop on the manual clock, with the game run
// quietened. Helpers make fading screens at run time, press the back key and open dialogs as openers do.

#include "Game/Flow/FlowText.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/MessageDialog.h"
#include "Game/UI/Screens/PlainScreen.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Runtime/Input/InputManager.h"
#include "Tests/Game/Flow/FlowTestSupport.h"

#include <functional>
#include <string>

class ScreenTest : public FlowPlayerTest
{
  protected:
    void SetUp() override
    {
        FlowPlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Menu = MenuManager::Live();
        ASSERT_NE(m_Menu, nullptr) << "level 0 has no menu manager";
    }

    // A fixture whose tests begin once the start screen has come (one frame after start) and the real-time
    // clock runs.
    class Started;

    // A screen whose own group fades its panel in `fade` seconds (no group for a fade of 0).
    static PlainScreen* FadingScreen(const char* name, float fade, bool transient = false)
    {
        ZorvaEngine::GameObject* object = NewObject(name);
        if (fade > 0.0f)
        {
            object->AddComponent<Toolkit::UIPanel>();
            object->AddComponent<AlphaTransition>()->duration = fade;
            object->AddComponent<TransitionGroup>();
        }
        auto* screen = object->AddComponent<PlainScreen>();
        screen->destroyWhenHidden = transient;
        return screen;
    }

    // The back key (Escape) goes down in the next frame.
    void PressBackKey()
    {
        GetInputManager().SetKeyState(27, true);
        Frame();
        GetInputManager().SetKeyState(27, false);
    }

    // A dialog opened as every opener does: instantiated under the dialog root, not pooled, named, filled,
    // scaled to one and pushed on the overlay; destroyed when the push is refused (then null).
    MessageDialog* OpenDialog(MessageDialog* prefab, const char* name, MessageDialog::Action first,
                              MessageDialog::Action second)
    {
        MessageDialog* dialog = HierarchyUtils::InstantiateAttached(prefab, m_Menu->DialogRoot(), true);
        if (dialog == nullptr)
            return nullptr;
        dialog->get_gameObject()->set_name(flowtext::Str(name));
        dialog->Setup(flowtext::Str("Title"), flowtext::Str("Message"), flowtext::Str("Yes"), std::move(first),
                      flowtext::Str("No"), std::move(second));
        dialog->get_transform()->set_localScale(ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f));
        if (m_Menu->PushOverlay(dialog))
            return dialog;
        ZorvaEngine::Object::Destroy(dialog->get_gameObject());
        return nullptr;
    }

    static std::string ScreenName(MenuScreen* screen)
    {
        if (screen == nullptr)
            return "-";
        return IsLive(screen) ? NameOf(screen->get_gameObject()) : std::string("<destroyed>");
    }

    MenuManager* m_Menu = nullptr;
};

class ScreenTest::Started : public ScreenTest
{
  protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        Frame();
        Frame();
        ASSERT_EQ(m_Menu->GetCurrentScreen(), m_Menu->startScreen);
    }
};
