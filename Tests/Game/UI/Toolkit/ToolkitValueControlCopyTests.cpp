// The value controls' configuration goes through the engine's serialization: a copy of a configured object
// (Instantiate copies the serialized fields) carries the same settings, references inside the copy follow it,
// and run-time state starts afresh. Every control's callback list is configuration too: a copy keeps its
// records, their targets following the copy where they lie inside it.

#include "Game/UI/Toolkit/Controls/UIButtonFeedback.h"
#include "Game/UI/Toolkit/Controls/UIPersistedChoice.h"
#include "Game/UI/Toolkit/Controls/UIPlayTriggers.h"
#include "Game/UI/Toolkit/Controls/UIPointerResponders.h"
#include "Game/UI/Toolkit/Controls/UIPopupMenu.h"
#include "Game/UI/Toolkit/Controls/UIScrollThumbBar.h"
#include "Game/UI/Toolkit/Controls/UIToggleSwitch.h"
#include "Game/UI/Toolkit/Controls/UIValueSlider.h"
#include "Game/UI/Toolkit/Core/HostLists.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Game/UI/Toolkit/Input/UIInputField.h"
#include "Game/UI/Toolkit/Tweens/UIAnimationPlayer.h"
#include "Game/UI/Toolkit/Tweens/UITweenKinds.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Tests/Game/UI/Toolkit/Support/InputTestScripts.h"
#include "Tests/Game/UI/Toolkit/Support/ValueControlSceneFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
namespace api = ZorvaEngine;
using api::Vector2;
using api::Vector3;

using ToolkitValueControlCopyTest = ValueControlSceneFixture;

// A null string becomes "-", so a setting lost in the copy fails as a readable text difference and
// the conversion is not called on null.
std::string TextOf(scripthost::ManagedString* text)
{
    return text != nullptr ? scripthost::StringToUtf8(text) : "-";
}

TEST_F(ToolkitValueControlCopyTest, ACopyKeepsEveryControlsSettings)
{
    api::GameObject* original = api::GameObject::Create(InputText("Original"));
    // Switched off before the controls are added, and no frame is stepped in this test, so the
    // copy is taken from the settings as they are written below.
    original->SetActive(false);
    // The child is the target inside the copied hierarchy. It is referred to in three ways, as a
    // widget component, a transform and a game object, so that each kind of reference is shown to
    // follow the copy.
    api::GameObject* mark = Toolkit::UIToolkitTools::CreateChildObject(original);
    mark->set_name(InputText("Mark"));
    auto* markWidget = mark->AddComponent<TestQuadWidget>();

    auto* toggle = original->AddComponent<Toolkit::UIToggleSwitch>();
    toggle->checkmark = markWidget;
    toggle->group = 4;
    toggle->startsChecked = true;
    toggle->instantCheckmark = true;
    toggle->allowNoneInGroup = true;
    toggle->messageName = InputText("OnCustomToggle");

    auto* slider = original->AddComponent<Toolkit::UIValueSlider>();
    slider->foreground = mark->get_transform();
    slider->direction = Toolkit::UIValueSlider::Axis::Vertical;
    slider->stepCount = 5;
    // Written to the field itself and later compared exactly, so the copy has to carry the stored
    // value and not one rounded to one of the five steps.
    slider->rawValue = 0.3f;
    slider->fullSize = Vector2(80, 10);
    slider->centerOffset = Vector2(1, 2);

    auto* menu = original->AddComponent<Toolkit::UIPopupMenu>();
    menu->AddItem(InputText("first"));
    menu->AddItem(InputText("second"));
    // The second item is chosen, so reading the value back from the copy cannot succeed by falling
    // back to the first entry.
    menu->selectedValue = InputText("second");
    menu->backgroundSpriteName = InputText("bg");
    menu->fontSize = 20;
    menu->placement = Toolkit::UIPopupMenu::Placement::Above;
    menu->padding = Vector2(2, 3);
    menu->animated = false;
    menu->localized = true;

    auto* relay = original->AddComponent<Toolkit::UINoticeRelay>();
    relay->relayTarget = mark;
    // Only the wheel flag is set. The checks on the copy also look at relayPress, which must still
    // be false, so one flag does not stand in for another.
    relay->relayWheel = true;
    auto* sound = original->AddComponent<Toolkit::UIClickSound>();
    sound->soundTrigger = Toolkit::UIClickSound::Trigger::Release;
    sound->pitch = 1.5f;
    auto* swap = original->AddComponent<Toolkit::UISpriteSwapButton>();
    swap->pressedSpriteName = InputText("down");
    auto* option = original->AddComponent<Toolkit::UIPersistedChoice>();
    option->keyName = InputText("Saved key");
    auto* objects = original->AddComponent<Toolkit::UIToggleFollowerObjects>();
    // The list is created here with the class that the control names for it. One follower holds
    // game objects and the other components, so each has its own ListClass.
    objects->activateOnCheck = Toolkit::HostLists::New(Toolkit::UIToggleFollowerObjects::ListClass());
    Toolkit::HostLists::Append(objects->activateOnCheck, mark);
    auto* components = original->AddComponent<Toolkit::UIToggleFollowerComponents>();
    components->disableOnCheck = Toolkit::HostLists::New(Toolkit::UIToggleFollowerComponents::ListClass());
    Toolkit::HostLists::Append(components->disableOnCheck, markWidget);
    components->legacyInverse = true;

    // Instantiate returns the general object type. The test stops if the cast fails, since every
    // later check reads through this pointer.
    auto* copy = dynamic_cast<api::GameObject*>(api::Object::Instantiate(original));
    ASSERT_NE(copy, nullptr);
    // Mark is the original's only child, so index 0 finds its counterpart in the copy.
    api::Transform* copyMark = copy->get_transform()->GetChild(0);

    auto* t = copy->GetComponent<Toolkit::UIToggleSwitch>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->checkmark, copyMark->GetComponent<TestQuadWidget>()) << "a reference inside the copy follows it";
    EXPECT_EQ(t->group, 4);
    EXPECT_TRUE(t->startsChecked);
    EXPECT_TRUE(t->instantCheckmark);
    EXPECT_TRUE(t->allowNoneInGroup);
    EXPECT_EQ(TextOf(t->messageName), "OnCustomToggle");
    // The settings come across but the started state does not, so the copied control still has its
    // own start ahead of it. The slider's initialised flag is checked for the same reason.
    EXPECT_FALSE(t->hasStarted);

    auto* o = copy->GetComponent<Toolkit::UIToggleFollowerObjects>();
    ASSERT_EQ(Toolkit::HostLists::Count(o->activateOnCheck), 1);
    // References held in a list are redirected just like single fields: the entry is the copy's
    // child, not the original's.
    EXPECT_EQ(Toolkit::HostLists::At(o->activateOnCheck, 0), copyMark->get_gameObject());
    auto* f = copy->GetComponent<Toolkit::UIToggleFollowerComponents>();
    ASSERT_EQ(Toolkit::HostLists::Count(f->disableOnCheck), 1);
    EXPECT_EQ(Toolkit::HostLists::At(f->disableOnCheck, 0), copyMark->GetComponent<TestQuadWidget>());
    EXPECT_TRUE(f->legacyInverse);

    auto* s = copy->GetComponent<Toolkit::UIValueSlider>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->foreground, copyMark);
    EXPECT_EQ(s->direction, Toolkit::UIValueSlider::Axis::Vertical);
    EXPECT_EQ(s->stepCount, 5);
    EXPECT_EQ(s->rawValue, 0.3f);
    EXPECT_EQ(s->fullSize.x, 80.0f);
    EXPECT_EQ(s->centerOffset.y, 2.0f);
    EXPECT_FALSE(s->initialised);

    auto* m = copy->GetComponent<Toolkit::UIPopupMenu>();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->items, nullptr);
    ASSERT_EQ(Toolkit::HostLists::Count(m->items), 2);
    // List entries come back as general objects, so the text needs a cast before it can be read.
    EXPECT_EQ(TextOf(static_cast<scripthost::ManagedString*>(Toolkit::HostLists::At(m->items, 1))), "second");
    EXPECT_EQ(TextOf(m->GetValue()), "second");
    EXPECT_EQ(TextOf(m->backgroundSpriteName), "bg");
    EXPECT_EQ(m->fontSize, 20);
    EXPECT_EQ(m->placement, Toolkit::UIPopupMenu::Placement::Above);
    EXPECT_EQ(m->padding.y, 3.0f);
    EXPECT_FALSE(m->animated);
    EXPECT_TRUE(m->localized);

    auto* r = copy->GetComponent<Toolkit::UINoticeRelay>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->relayTarget, copyMark->get_gameObject());
    EXPECT_TRUE(r->relayWheel);
    EXPECT_FALSE(r->relayPress);
    auto* c = copy->GetComponent<Toolkit::UIClickSound>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->soundTrigger, Toolkit::UIClickSound::Trigger::Release);
    EXPECT_EQ(c->pitch, 1.5f);
    EXPECT_EQ(TextOf(copy->GetComponent<Toolkit::UISpriteSwapButton>()->pressedSpriteName), "down");
    EXPECT_EQ(TextOf(copy->GetComponent<Toolkit::UIPersistedChoice>()->keyName), "Saved key");
}

// A control class with its callback list field: the field of one added to an object, and of a copy's.
struct CallbackListCase
{
    const char* control;
    // Returns a reference to the field and not the list it holds, so that EnsureList can store a
    // new list in the control when the field is still null.
    Toolkit::UICallback::List*& (*add)(api::GameObject* object);
    Toolkit::UICallback::List* (*copied)(api::GameObject* object);
};
// The field is a template argument, which lets both lambdas use it without capturing anything and
// so become plain function pointers. Declaring it as auto also admits members inherited from a
// base, such as finishCallbacks, whose pointer type names UITweenBase and not UIPositionTween.
template <class T, auto Field> CallbackListCase ListCase(const char* control)
{
    return {control,
            [](api::GameObject* object) -> Toolkit::UICallback::List*& { return object->AddComponent<T>()->*Field; },
            [](api::GameObject* object) -> Toolkit::UICallback::List*
            {
                T* found = object->GetComponent<T>();
                return found != nullptr ? found->*Field : nullptr;
            }};
}

TEST_F(ToolkitValueControlCopyTest, ACopyKeepsEveryControlsCallbacksWithTargetsInsideTheCopyFollowingIt)
{
    using Toolkit::UICallback;
    namespace T = Toolkit;
    const CallbackListCase cases[] = {
        ListCase<T::UIClickButton, &T::UIClickButton::clickCallbacks>("UIClickButton"),
        ListCase<T::UIValueSlider, &T::UIValueSlider::changeCallbacks>("UIValueSlider"),
        ListCase<T::UIToggleSwitch, &T::UIToggleSwitch::changeCallbacks>("UIToggleSwitch"),
        ListCase<T::UIPopupMenu, &T::UIPopupMenu::changeCallbacks>("UIPopupMenu"),
        ListCase<T::UIScrollThumbBar, &T::UIScrollThumbBar::changeCallbacks>("UIScrollThumbBar"),
        ListCase<T::UIPositionTween, &T::UIPositionTween::finishCallbacks>("UIPositionTween"),
        ListCase<T::UIAnimationPlayer, &T::UIAnimationPlayer::finishedCallbacks>("UIAnimationPlayer"),
        ListCase<T::UIInputField, &T::UIInputField::submitCallbacks>("UIInputField"),
        ListCase<T::UIAnimationTrigger, &T::UIAnimationTrigger::finishList>("UIAnimationTrigger"),
        ListCase<T::UITweenTrigger, &T::UITweenTrigger::finishList>("UITweenTrigger"),
    };
    // The outside target is made once and shared by all cases, so its pong count keeps growing
    // from one case to the next.
    api::GameObject* outside = api::GameObject::Create(InputText("Outside"));
    auto* outsideProbe = outside->AddComponent<CallbackProbe>();
    for (const CallbackListCase& c : cases)
    {
        SCOPED_TRACE(c.control);
        api::GameObject* original = api::GameObject::Create(InputText(c.control));
        original->SetActive(false);
        api::GameObject* inner = Toolkit::UIToolkitTools::CreateChildObject(original);
        auto* innerProbe = inner->AddComponent<CallbackProbe>();
        // Adds the control, makes its list if there is none and returns that same list, so the
        // records appended below are in the control's field when it is copied.
        UICallback::List* list = UICallback::EnsureList(c.add(original));
        UICallback* inside = UICallback::Create(innerProbe, InputText("Ping"));
        // Marks the first record to leave its list after one run. The copy must keep the mark for
        // the count at the end to come out right.
        inside->runOnce = true;
        Toolkit::HostLists::Append(list, inside);
        Toolkit::HostLists::Append(list, UICallback::Create(outsideProbe, InputText("Pong")));
        // Code-given functions are run-time state: the copy keeps an empty record in their place.
        UICallback::AddFunction(list, Counter());

        auto* copy = dynamic_cast<api::GameObject*>(api::Object::Instantiate(original));
        ASSERT_NE(copy, nullptr);
        UICallback::List* copied = c.copied(copy);
        ASSERT_NE(copied, list);
        // All three records arrive, in their order. The function record keeps its place even
        // though its function is gone, so the positions of the others do not shift.
        ASSERT_EQ(Toolkit::HostLists::Count(copied), 3);
        auto* copyProbe = copy->get_transform()->GetChild(0)->GetComponent<CallbackProbe>();
        UICallback* first = UICallback::At(copied, 0);
        UICallback* second = UICallback::At(copied, 1);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(first, inside) << "the copy has records of its own";
        EXPECT_EQ(first->targetBehaviour, copyProbe) << "a target inside the copy follows it";
        EXPECT_EQ(TextOf(first->functionName), "Ping");
        EXPECT_TRUE(first->runOnce);
        EXPECT_EQ(second->targetBehaviour, outsideProbe) << "a target outside the copy stays";
        EXPECT_EQ(TextOf(second->functionName), "Pong");
        EXPECT_FALSE(second->runOnce);
        // The third record has neither a target nor a function any more, and IsUsable reports
        // that.
        EXPECT_FALSE(UICallback::At(copied, 2)->IsUsable());

        // Because the probe is shared between cases, the check compares against the count before
        // the run, not against 1.
        const int32_t pongs = outsideProbe->pongs;
        s_Changes = 0;
        // Running the copy's list pings the copy's child and not the original's, adds one pong on
        // the shared target, and passes over the empty record, so s_Changes stays 0. The ping
        // record then leaves, and 3 records become 2: the pong record and the empty one.
        UICallback::RunAll(copied);
        EXPECT_EQ(copyProbe->pings, 1);
        EXPECT_EQ(innerProbe->pings, 0);
        EXPECT_EQ(outsideProbe->pongs, pongs + 1);
        EXPECT_EQ(s_Changes, 0);
        EXPECT_EQ(Toolkit::HostLists::Count(copied), 2) << "the run-once record left the copy's list";
        EXPECT_EQ(Toolkit::HostLists::Count(list), 3) << "the original's list is its own";
    }
}
} // namespace
