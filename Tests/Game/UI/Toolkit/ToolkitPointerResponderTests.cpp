// The notice relay, the sprite-swap button and the click sound through the real player loop, with the mouse
// of platform 0 hovering and pressing box-collidered objects.

#include "Game/UI/Toolkit/Controls/UIPointerResponders.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Tests/Game/UI/Toolkit/Support/ValueControlAtlas.h"
#include "Tests/Game/UI/Toolkit/Support/ValueControlSceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
namespace api = ZorvaEngine;
using api::Vector3;
using Toolkit::UIClickSound;
using Toolkit::UISpriteSwapButton;

class ToolkitPointerResponderTest : public ValueControlSceneFixture
{
  protected:
    // Matches by substring, so a text without its argument counts a notice whatever value it
    // carried, and a bare object name counts whatever was logged for that object.
    static int CountLines(const Transcript& log, const std::string& text)
    {
        return static_cast<int>(std::count_if(log.begin(), log.end(),
                                              [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
    // Dereferences targetSprite without a check, so call it only once the button has found its
    // sprite, which MakeSwapButton leaves to the first frame.
    static std::string SpriteOf(UISpriteSwapButton* button)
    {
        return scripthost::StringToUtf8(button->targetSprite->GetSpriteName());
    }
    // Sends the notice straight to the object, past the pointer, so a test reaches the handler
    // whether or not the mouse would. The bool is boxed because the message argument travels as a
    // managed object.
    static void Send(api::GameObject* object, const char* notice, bool value)
    {
        object->SendMessage(InputText(notice), scripthost::Box(scripthost::registration::TypeOf<bool>().klass, &value),
                            api::DontRequireReceiver);
    }
    // A 20 × 20 box-collidered object at (x, y) with a sprite of the atlas under it and a sprite-swap button.
    UISpriteSwapButton* MakeSwapButton(const char* name, float x, float y)
    {
        // gtest builds a new fixture for each test, so the atlas is made at most once per test and
        // then shared by that test's buttons.
        if (m_Atlas == nullptr)
            m_Atlas = m_Atlases.Make("SwapAtlas",
                                     {{"idle", 8, 8, 0}, {"hover", 8, 8, 0}, {"pressed", 8, 8, 0}, {"off", 8, 8, 0}});
        api::GameObject* object = MakeTarget(name, x, y);
        // The sprite hangs below the object and is not assigned to the button; that the button
        // finds it by itself is part of what the tests check.
        auto* sprite = Toolkit::UIToolkitTools::CreateChildSprite(object, m_Atlas, InputText("idle"));
        sprite->SetWidth(20);
        sprite->SetHeight(20);
        auto* button = object->AddComponent<UISpriteSwapButton>();
        button->idleSpriteName = InputText("idle");
        button->hoverSpriteName = InputText("hover");
        button->pressedSpriteName = InputText("pressed");
        button->disabledSpriteName = InputText("off");
        return button;
    }

    ValueControlAtlas m_Atlases;
    Toolkit::UISpriteAtlas* m_Atlas = nullptr;
};

TEST_F(ToolkitPointerResponderTest, ARelayForPressesOnlyPassesPressesAndIgnoresHover)
{
    api::GameObject* target = MakeTarget("Target", 60, 60);
    api::GameObject* source = MakeTarget("Source", 0, 0);
    auto* relay = source->AddComponent<Toolkit::UINoticeRelay>();
    relay->relayTarget = target;
    relay->relayPress = true;
    Frame();
    // Discards what the set-up logged, so the counts below cover only the hover, the click and the
    // leave.
    TakeLog();

    HoverAt(0, 0);
    Click();
    MouseAway();
    Frame();
    const Transcript log = TakeLog();
    // Source hears the hover itself, on entering and on leaving, which proves there were notices
    // that the relay could have passed on.
    EXPECT_GE(CountLines(log, "Source OnHoverChanged"), 2) << ::testing::PrintToString(log);
    EXPECT_EQ(CountLines(log, "Target OnHoverChanged"), 0);
    EXPECT_EQ(CountLines(log, "Target OnPressChanged(true)"), 1);
    EXPECT_EQ(CountLines(log, "Target OnPressChanged(false)"), 1);
    // relayActivated is still off here, so the click must not reach Target as an activation.
    EXPECT_EQ(CountLines(log, "Target OnActivated"), 0);

    // Every other relay flag passes its notice with its argument; a missing target passes nothing.
    relay->relayActivated = relay->relayExtra = relay->relayWheel = true;
    source->SendMessage(InputText("OnActivated"), api::DontRequireReceiver);
    source->SendMessage(InputText("OnExtraNotice"), api::DontRequireReceiver);
    // 0.5 has an exact float form, so the logged argument can be compared as text.
    float wheel = 0.5f;
    source->SendMessage(InputText("OnWheelScrolled"),
                        scripthost::Box(scripthost::registration::TypeOf<float>().klass, &wheel),
                        api::DontRequireReceiver);
    Transcript relayed = TakeLog();
    EXPECT_EQ(CountLines(relayed, "Target OnActivated"), 1) << ::testing::PrintToString(relayed);
    EXPECT_EQ(CountLines(relayed, "Target OnWheelScrolled(0.5)"), 1);
    // The flags stay on, so the cleared target alone must stop the forwarding. The TakeLog before
    // it emptied the transcript, so a Target line found now could only be a new one.
    relay->relayTarget = nullptr;
    source->SendMessage(InputText("OnActivated"), api::DontRequireReceiver);
    EXPECT_EQ(CountLines(TakeLog(), "Target"), 0);
}

TEST_F(ToolkitPointerResponderTest, ASpriteSwapButtonFollowsHoverAndPressAndWhenUnusableShowsItsDisabledSprite)
{
    UISpriteSwapButton* button = MakeSwapButton("Swap", 0, 0);
    Frame();
    ASSERT_NE(button->targetSprite, nullptr) << "found below the object at start";
    EXPECT_EQ(SpriteOf(button), "idle");
    HoverAt(0, 0);
    EXPECT_EQ(SpriteOf(button), "hover");
    MouseButton(0, true);
    Frame();
    EXPECT_EQ(SpriteOf(button), "pressed");
    MouseButton(0, false);
    Frame();
    EXPECT_EQ(SpriteOf(button), "hover") << "released under the pointer";
    MouseAway();
    Frame();
    EXPECT_EQ(SpriteOf(button), "idle");

    // No frame runs between the change and the check: the setter has to swap the sprite at once.
    // The explicit refresh must then choose the disabled sprite again instead of falling back to
    // idle.
    button->SetIsUsable(false);
    EXPECT_FALSE(button->GetIsUsable());
    EXPECT_EQ(SpriteOf(button), "off");
    button->RefreshSprite();
    EXPECT_EQ(SpriteOf(button), "off");
    HoverAt(0, 0);
    // The pointer may not reach an unusable button, so the same notice is also sent by hand to
    // exercise the handler itself.
    Send(button->get_gameObject(), "OnHoverChanged", true);
    EXPECT_EQ(SpriteOf(button), "off") << "hover is ignored while unusable";
    // Press is treated differently from hover: an unusable button that receives the notice still
    // shows its pressed sprite, and the release takes it back to the disabled sprite, not to idle.
    Send(button->get_gameObject(), "OnPressChanged", true);
    EXPECT_EQ(SpriteOf(button), "pressed");
    Send(button->get_gameObject(), "OnPressChanged", false);
    EXPECT_EQ(SpriteOf(button), "off");
}

TEST_F(ToolkitPointerResponderTest, UsabilityNeedsAColliderAndAPressWithoutASpriteDoesNothing)
{
    api::GameObject* bare = api::GameObject::Create(InputText("Bare"));
    auto* button = bare->AddComponent<UISpriteSwapButton>();
    button->pressedSpriteName = InputText("pressed");
    Frame();
    EXPECT_FALSE(button->GetIsUsable());
    // Without a collider there is nothing to switch on, so the getter stays false. The collider
    // check below shows that the setter does not add one either.
    button->SetIsUsable(true);
    EXPECT_FALSE(button->GetIsUsable());
    EXPECT_EQ(bare->get_collider(), nullptr);
    EXPECT_EQ(button->targetSprite, nullptr);
    // The pressed name is set but targetSprite is null, so both notices run the handler with
    // nothing to draw on and must raise no exception.
    ClearReports();
    Send(bare, "OnPressChanged", true);
    Send(bare, "OnPressChanged", false);
    EXPECT_EQ(CountReports(kLogTypeException, ""), 0) << ReportText();

    // Setting the current value changes nothing.
    UISpriteSwapButton* swap = MakeSwapButton("Same", 0, 0);
    Frame();
    // The name set by hand serves as a marker: the button is already usable, so a setter that
    // refreshed anyway would put the sprite back to idle.
    swap->targetSprite->SetSpriteName(InputText("pressed"));
    swap->SetIsUsable(true);
    EXPECT_EQ(SpriteOf(swap), "pressed");
}

TEST_F(ToolkitPointerResponderTest, AHoverLeaveSoundPlaysOnLeavingOnlyAtTheSoundLevelOnTheListenersSource)
{
    api::AudioClip* clip = api::AudioClip::Create(InputText("Tick"), 44100, 1, 44100, false, false);
    ASSERT_NE(clip, nullptr);
    // The handle keeps the managed clip from being collected until it is freed at the end of the
    // test.
    scripthost::GCHandle keep = scripthost::Heap::NewHandle(clip);
    Toolkit::UIToolkitTools::SetSoundLevel(0.5f);
    api::GameObject* object = MakeTarget("Noisy", 0, 0);
    auto* sound = object->AddComponent<UIClickSound>();
    sound->clip = clip;
    sound->soundTrigger = UIClickSound::Trigger::HoverLeave;
    sound->volume = 0.8f;
    // This second component has the same clip and trigger but is disabled. If the enabled state
    // were ignored, leaving would record two one-shots.
    auto* muted = object->AddComponent<UIClickSound>();
    muted->clip = clip;
    muted->soundTrigger = UIClickSound::Trigger::HoverLeave;
    muted->set_enabled(false);
    Frame();

    HoverAt(0, 0);
    Click();
    // There may be no cached listener before a sound has played, so this check runs only if a
    // source exists; hovering and clicking must have left it without one-shots.
    api::AudioListener* listener = Toolkit::UIToolkitTools::cachedListener;
    if (Toolkit::UIToolkitTools::IsPresent(listener))
    {
        auto* source = dynamic_cast<api::AudioSource*>(listener->get_audio());
        if (Toolkit::UIToolkitTools::IsPresent(source))
        {
            EXPECT_TRUE(ScriptingObjectToObject<::AudioSource>(source)->GetOneShots().empty());
        }
    }
    MouseAway();
    Frame();
    // Read again because playing the leave sound may have filled the cache. From here the listener
    // and its source are required, not optional.
    listener = Toolkit::UIToolkitTools::cachedListener;
    ASSERT_TRUE(Toolkit::UIToolkitTools::IsPresent(listener));
    auto* source = dynamic_cast<api::AudioSource*>(listener->get_audio());
    ASSERT_TRUE(Toolkit::UIToolkitTools::IsPresent(source));
    const auto& shots = ScriptingObjectToObject<::AudioSource>(source)->GetOneShots();
    ASSERT_EQ(shots.size(), 1u) << "the disabled sound plays nothing";
    // The scale is the component's volume times the global sound level: 0.8 × 0.5 = 0.4.
    EXPECT_FLOAT_EQ(shots[0]->volumeScale, 0.4f);
    scripthost::Heap::FreeHandle(keep);
}
} // namespace
