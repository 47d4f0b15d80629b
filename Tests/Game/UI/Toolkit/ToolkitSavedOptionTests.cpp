// The toolkit's saved option through the real player loop on platform 0: the key it stores under, a single
// toggle restored and stored, a set of toggles below it restored on enable and stored on disable, and a popup
// menu's selection.

#include "Game/UI/Toolkit/Controls/UIPersistedChoice.h"
#include "Game/UI/Toolkit/Controls/UIPopupMenu.h"
#include "Game/UI/Toolkit/Controls/UIToggleSwitch.h"
#include "Game/UI/Toolkit/Controls/ValueControlLiterals.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Tests/Game/UI/Toolkit/Support/ValueControlSceneFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
namespace api = ZorvaEngine;
using api::PlayerPrefs;
using api::Vector3;
using Toolkit::UIPersistedChoice;
using Toolkit::UIToggleSwitch;

// The tests build their objects by hand, drive them with Frame and Tap, and compare a control's
// value with what PlayerPrefs holds. Each test sets or deletes the key its option reads before
// adding that option, so leftovers from an earlier run cannot decide the result.
class ToolkitSavedOptionTest : public ValueControlSceneFixture
{
  protected:
    static std::string KeyFor(const char* objectName)
    {
        return std::string(Toolkit::SavedOptionKeyPrefix) + objectName;
    }
    static std::string StoredText(const std::string& key)
    {
        return scripthost::StringToUtf8(PlayerPrefs::GetString(InputText(key)));
    }
    // A 20 × 20 box-collidered toggle at (x, 0), under the parent when one is given.
    UIToggleSwitch* MakeToggle(const char* name, float x, api::GameObject* parent = nullptr, int32_t group = 0)
    {
        api::GameObject* object = parent != nullptr ? Toolkit::UIToolkitTools::CreateChildObject(parent)
                                                    : api::GameObject::Create(InputText(name));
        // CreateChildObject is given no name, so it is set here for both paths. A set of toggles
        // is restored and stored by these names.
        object->set_name(InputText(name));
        // The position is in world space even under a parent, so Tap coordinates match x directly:
        // a toggle at 40 covers 30 to 50.
        object->get_transform()->set_position(Vector3(x, 0, 0));
        AddBox(object, Vector3(20, 20, 1));
        auto* toggle = object->AddComponent<UIToggleSwitch>();
        // Toggles sharing group 3 uncheck one another, while one left at 0 can be tapped off on
        // its own.
        toggle->group = group;
        return toggle;
    }
};

TEST_F(ToolkitSavedOptionTest, ASingleToggleWithoutAStoredStateIsCheckedAndStoresUnderThePrefixedObjectName)
{
    const std::string key = KeyFor("Sound");
    PlayerPrefs::DeleteKey(InputText(key));
    UIToggleSwitch* toggle = MakeToggle("Sound", 0);
    auto* option = toggle->get_gameObject()->AddComponent<UIPersistedChoice>();
    EXPECT_EQ(scripthost::StringToUtf8(option->EffectiveKey()), key);
    Frame();
    EXPECT_TRUE(toggle->GetValue());
    Tap(0, 0);
    EXPECT_FALSE(toggle->GetValue());
    // The fallback 7 tells a stored 0 from a missing key, which would read as 7.
    EXPECT_EQ(PlayerPrefs::GetInt(InputText(key), 7), 0);
    Tap(0, 0);
    EXPECT_EQ(PlayerPrefs::GetInt(InputText(key), 7), 1);

    // A stored 0 unchecks on enable; a key of its own wins over the object's name.
    PlayerPrefs::SetInt(InputText("Music on"), 0);
    UIToggleSwitch* music = MakeToggle("Music", 40);
    music->startsChecked = true;
    // The object is inactive while the option is added, so keyName is in place before the option
    // is first enabled and reads its key.
    music->get_gameObject()->SetActive(false);
    music->get_gameObject()->AddComponent<UIPersistedChoice>()->keyName = InputText("Music on");
    music->get_gameObject()->SetActive(true);
    Frame();
    EXPECT_FALSE(music->GetValue());
    EXPECT_FALSE(PlayerPrefs::HasKey(InputText(KeyFor("Music"))));
}

TEST_F(ToolkitSavedOptionTest, ASetOfTogglesIsRestoredByNameOnEnableAndTheCheckedOneIsStoredOnDisable)
{
    const std::string key = KeyFor("Difficulty");
    PlayerPrefs::SetString(InputText(key), InputText("B"));
    api::GameObject* set = api::GameObject::Create(InputText("Difficulty"));
    UIToggleSwitch* a = MakeToggle("A", -40, set, 3);
    UIToggleSwitch* b = MakeToggle("B", 0, set, 3);
    UIToggleSwitch* c = MakeToggle("C", 40, set, 3);
    // A asks to start checked while "B" is stored, so the checks below pass only if the stored
    // name wins over startsChecked.
    a->startsChecked = true;
    // The option sits on the parent, which has no toggle of its own, and so works on the toggles
    // below it.
    auto* option = set->AddComponent<UIPersistedChoice>();
    Frame();
    EXPECT_FALSE(a->GetValue());
    EXPECT_TRUE(b->GetValue());
    EXPECT_FALSE(c->GetValue());

    Tap(40, 0);
    EXPECT_TRUE(c->GetValue());
    EXPECT_FALSE(b->GetValue());
    EXPECT_EQ(StoredText(key), "B") << "a set of toggles stores on disable only";
    option->set_enabled(false);
    EXPECT_EQ(StoredText(key), "C");

    // Re-enabling restores C; with none checked, disabling stores nothing.
    option->set_enabled(true);
    EXPECT_TRUE(c->GetValue());
    // This comes first so that clearing C may leave the group with nothing checked.
    c->allowNoneInGroup = true;
    c->SetValue(false);
    // The marker is no toggle's name, so any write on disable, whether empty or "C", would replace
    // it and show up.
    PlayerPrefs::SetString(InputText(key), InputText("kept"));
    option->set_enabled(false);
    EXPECT_EQ(StoredText(key), "kept");
}

TEST_F(ToolkitSavedOptionTest, AnEmptyStoredTextLeavesThePopupSelectionAndEachChoiceIsStored)
{
    const std::string key = KeyFor("Language");
    // Stores the text first, then builds the menu with its items and label before adding the
    // option, so that a stored "c" finds its item in the frame that follows. Each call creates
    // another "Language" object, so both menus share one key.
    const auto makeMenu = [&](const char* stored)
    {
        PlayerPrefs::SetString(InputText(key), InputText(stored));
        api::GameObject* object = api::GameObject::Create(InputText("Language"));
        auto* menu = object->AddComponent<Toolkit::UIPopupMenu>();
        for (const char* item : {"a", "b", "c"})
            menu->AddItem(InputText(item));
        menu->valueLabel = api::GameObject::Create(InputText("Shown"))->AddComponent<Toolkit::UITextWidget>();
        object->AddComponent<UIPersistedChoice>();
        Frame();
        return menu;
    };
    Toolkit::UIPopupMenu* untouched = makeMenu("");
    EXPECT_EQ(scripthost::StringToUtf8(untouched->GetValue()), "a");
    EXPECT_EQ(StoredText(key), "a") << "the start-up choice is a change too";

    Toolkit::UIPopupMenu* restored = makeMenu("c");
    EXPECT_EQ(scripthost::StringToUtf8(restored->GetValue()), "c");
    EXPECT_EQ(scripthost::StringToUtf8(restored->valueLabel->GetText()), "c");
    // No frame runs before the check: a popup's choice is stored during the change itself, unlike
    // a set of toggles, which waits for disable.
    restored->SetValue(InputText("b"));
    EXPECT_EQ(StoredText(key), "b");
    // Deactivating the object disables its option too. The menu can still be given a value, but
    // the key keeps "b".
    restored->get_gameObject()->SetActive(false);
    restored->SetValue(InputText("a"));
    EXPECT_EQ(StoredText(key), "b") << "a disabled option no longer listens";
}
} // namespace
