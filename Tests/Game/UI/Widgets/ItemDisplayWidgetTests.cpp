// The item display widget and the named texture through the real player loop over level 0 (its string table
// and its asset cache, whose built-in bundle holds the "Trees" texture): the count, picture or icon, name and
// sounds a display fills in, the placement of a created widget, and pictures given back to the cache once.

#include "Game/Flow/AssetManager.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/Sound.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Game/UI/Widgets/ItemDisplayWidget.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"

#include <gtest/gtest.h>

namespace
{
namespace api = ZorvaEngine;
using Toolkit::UIToolkitTools;

// Fills display widgets from small display records and checks the labels, icon, texture and sounds
// they end up with. Each test builds its widget under one panel object, calls Setup with a record,
// and reads the widget's parts directly. Ownership of textures is followed through the cache's
// user count for this name, compared with the count at the start of the test, because other
// holders may already exist. The texture must be one the cache can really find, or those counts
// would not move.
constexpr const char* kPictureName = "Trees";

class ItemDisplayWidgetTest : public ToolkitTestFixture
{
  protected:
    // An ASSERT that fails in the base SetUp only leaves that function, so the failure is checked
    // here before anything relies on the player. The two managers are required up front because
    // names come from the one and Users reads the other's instance.
    void SetUp() override
    {
        ToolkitTestFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(LanguageManager::Instance, nullptr);
        ASSERT_TRUE(AssetManager::IsAvailable());
        m_Root = api::GameObject::Create(flowtext::Str("Root"));
        m_Root->AddComponent<Toolkit::UIPanel>();
    }

    // The object is created first and then parented, so the tests can build a small tree by
    // passing each result on as the next parent.
    api::GameObject* Child(api::GameObject* parent, const char* name)
    {
        api::GameObject* child = api::GameObject::Create(flowtext::Str(name));
        child->get_transform()->set_parent(parent->get_transform());
        return child;
    }
    // A widget with the parts asked for (the prefab of a display when used as one).
    ItemDisplayWidget* Widget(bool picture, bool icon)
    {
        api::GameObject* object = Child(m_Root, "Item Display");
        auto* widget = object->AddComponent<ItemDisplayWidget>();
        // A part that is not asked for leaves its field as the component came, which is how the
        // tests tell a picture widget from an icon widget. The two labels below are made for every
        // widget.
        if (picture)
            widget->picture = Child(object, "Picture")->AddComponent<Toolkit::UITextureWidget>();
        if (icon)
        {
            widget->icon = Child(object, "Icon")->AddComponent<Toolkit::UISpriteWidget>();
            // A marker name: if it is still there after Setup, the icon was not touched.
            widget->icon->SetSpriteName(flowtext::Str("Before"));
        }
        widget->countLabel = Child(object, "Count")->AddComponent<Toolkit::UITextWidget>();
        widget->nameLabel = Child(object, "Name")->AddComponent<Toolkit::UITextWidget>();
        return widget;
    }
    // Sets only these three fields. The prefab and the sounds keep the values Create gave them,
    // and tests that need them assign them afterwards.
    static ItemDisplay* Display(const char* pictureName, const char* nameKey, int32_t count)
    {
        ItemDisplay* display = ItemDisplay::Create();
        display->pictureName = flowtext::Str(pictureName);
        display->nameKey = flowtext::Str(nameKey);
        display->count = count;
        return display;
    }
    // A name without a cache entry counts as zero users, so a test can take its starting count
    // before the texture was ever loaded.
    static int32_t Users(const char* name)
    {
        ReferencedAsset* entry = AssetManager::Instance->FindEntry(name);
        return entry != nullptr ? entry->count : 0;
    }
    static std::string Text(Toolkit::UITextWidget* label) { return flowtext::Utf8(label->GetText()); }

    api::GameObject* m_Root = nullptr;
};
} // namespace

TEST_F(ItemDisplayWidgetTest, ACountOfOneShowsNoCountAndACountOfThreeThePrefixAndThree)
{
    // One widget takes both displays, so the second Setup must also switch back on the label that
    // the first switched off.
    ItemDisplayWidget* widget = Widget(false, true);
    widget->Setup(Display("Coin", "", 1));
    EXPECT_FALSE(widget->countLabel->get_enabled());
    widget->Setup(Display("Coin", "", 3));
    EXPECT_TRUE(widget->countLabel->get_enabled());
    EXPECT_EQ("x3", Text(widget->countLabel));
}

TEST_F(ItemDisplayWidgetTest, WithBothPictureAndIconOnlyThePictureIsSetAndAnIconAloneTakesTheSpriteName)
{
    ItemDisplayWidget* iconOnly = Widget(false, true);
    iconOnly->Setup(Display("Coin", "", 1));
    EXPECT_EQ("Coin", flowtext::Utf8(iconOnly->icon->GetSpriteName()));

    // With both parts present the picture wins: the texture is found by the display's name, while
    // the icon keeps "Before".
    ItemDisplayWidget* both = Widget(true, true);
    both->Setup(Display(kPictureName, "", 1));
    api::Texture* texture = both->picture->GetMainTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(kPictureName, flowtext::Utf8(texture->get_name()));
    EXPECT_EQ("Before", flowtext::Utf8(both->icon->GetSpriteName()));
    // A picture name that names no texture leaves the picture without one.
    both->Setup(Display("No Such Picture", "", 1));
    // The widget still held "Trees" from the Setup before, so null here also shows that a failed
    // lookup clears the old texture.
    EXPECT_EQ(nullptr, both->picture->GetMainTexture());
}

TEST_F(ItemDisplayWidgetTest, TheNameComesFromTheStringTableEmptyForAnEmptyKeyBracketedForAMissingOne)
{
    ItemDisplayWidget* widget = Widget(false, false);
    struct Case
    {
        const char* key;
        const char* shown;
    };
    // The same widget is refilled for each key, so every Setup has to overwrite the previous text.
    // A missing key shows itself in brackets, "NO_SUCH_KEY" becoming "[NO_SUCH_KEY]", rather than
    // an empty label.
    for (const Case& c :
         {Case{"", ""}, Case{"NO_SUCH_KEY", "[NO_SUCH_KEY]"}, Case{"TIP_JUMP", "Hold the screen to jump further"}})
    {
        widget->Setup(Display("Coin", c.key, 1));
        EXPECT_EQ(c.shown, Text(widget->nameLabel)) << c.key;
    }
    // The display's defaults: one item, the default picture name, no name.
    ItemDisplay* defaults = ItemDisplay::Create();
    EXPECT_EQ(1, defaults->count);
    EXPECT_EQ(ItemDisplay::kDefaultPictureName, flowtext::Utf8(defaults->pictureName));
    EXPECT_EQ("", flowtext::Utf8(defaults->nameKey));
}

TEST_F(ItemDisplayWidgetTest, ACreatedWidgetLiesAtItsParentsOriginWithNoRotationOrScaleOfItsOwn)
{
    // Prefab and parent both get a position, scale and rotation that differ from the defaults, so
    // a value carried over from either would show in the copy's local transform.
    ItemDisplayWidget* prefab = Widget(false, true);
    prefab->get_transform()->set_localPosition(api::Vector3(5.0f, 6.0f, 7.0f));
    prefab->get_transform()->set_localScale(api::Vector3(3.0f, 3.0f, 3.0f));
    prefab->get_transform()->set_localRotation(api::Quaternion::Euler(0.0f, 0.0f, 30.0f));
    api::GameObject* parent = Child(m_Root, "Parent");
    parent->get_transform()->set_localPosition(api::Vector3(10.0f, 20.0f, 0.0f));
    parent->get_transform()->set_localRotation(api::Quaternion::Euler(0.0f, 0.0f, 45.0f));
    parent->get_transform()->set_localScale(api::Vector3(2.0f, 2.0f, 2.0f));
    ItemDisplay* display = Display("Coin", "", 2);
    display->widgetPrefab = prefab;
    ItemDisplayWidget* widget = ItemDisplayWidget::Create(display, parent->get_transform());
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(widget, prefab);
    api::Transform* t = widget->get_transform();
    EXPECT_EQ(parent->get_transform(), t->get_parent());
    const api::Vector3 position = t->get_localPosition();
    // The sum stands for all three axes: the prefab's own offset would give 5 + 6 + 7 = 18 instead
    // of 0.
    EXPECT_EQ(0.0f, position.x + position.y + position.z);
    const api::Quaternion rotation = t->get_localRotation();
    // A w of 1 means no rotation; the prefab's 30 degrees would give cos(15°), about 0.97.
    EXPECT_EQ(1.0f, rotation.w);
    const api::Vector3 scale = t->get_localScale();
    // Unit scale adds up to 3, while the prefab's scale would add up to 9.
    EXPECT_EQ(3.0f, scale.x + scale.y + scale.z);
    // Filled: the copy's own parts.
    EXPECT_EQ("Coin", flowtext::Utf8(widget->icon->GetSpriteName()));
    EXPECT_EQ("x2", Text(widget->countLabel));
    // The prefab's icon keeps its marker, so the copy's fields point at the copied children and
    // not at the prefab's.
    EXPECT_EQ("Before", flowtext::Utf8(prefab->icon->GetSpriteName()));
}

TEST_F(ItemDisplayWidgetTest, ADisplayWithoutAPrefabCreatesNothingAndRaisesNothing)
{
    // Cleared first so that the count below covers only the two calls that follow, one with no
    // prefab and one with no display at all.
    ClearReports();
    EXPECT_EQ(nullptr, ItemDisplayWidget::Create(Display("Coin", "", 1), m_Root->get_transform()));
    EXPECT_EQ(nullptr, ItemDisplayWidget::Create(nullptr, m_Root->get_transform()));
    EXPECT_EQ(0, CountReports(kLogTypeException, "instantiate"));
}

TEST_F(ItemDisplayWidgetTest, ThePictureGoesBackToTheCacheOnceWhenReplacedAndWhenTheWidgetGoes)
{
    // The checks are relative to this count: one more while the widget holds the picture, the same
    // again once it has let go.
    const int32_t before = Users(kPictureName);
    ItemDisplayWidget* widget = Widget(true, false);
    widget->Setup(Display(kPictureName, "", 1));
    EXPECT_EQ(before + 1, Users(kPictureName));
    // Filled again: the first picture is given back before the second is taken.
    widget->Setup(Display(kPictureName, "", 1));
    // A refill with the same picture must not add a user; a missing release would make this before
    // + 2.
    EXPECT_EQ(before + 1, Users(kPictureName));
    widget->ReleasePicture();
    EXPECT_EQ(before, Users(kPictureName));
    EXPECT_EQ(nullptr, widget->picture->GetMainTexture());
    widget->Setup(Display(kPictureName, "", 1));
    // The widget holds the picture again at this point, so its destruction has a user to give
    // back. A frame is run before the count is read.
    api::Object::Destroy(widget->get_gameObject());
    Frame();
    EXPECT_EQ(before, Users(kPictureName));
}

TEST_F(ItemDisplayWidgetTest, TheDisplaysSoundsReplaceTheWidgetsOwnWhenItHasAny)
{
    ItemDisplayWidget* widget = Widget(false, true);
    auto* own = scripthost::NewArrayOf<Sound*>(&scripthost::ClassOf<Sound>(), 1);
    (*own)[0] = Sound::Create(nullptr, false);
    widget->soundSet = own;
    widget->Setup(Display("Coin", "", 1));
    // The array itself is compared, not its contents: a display without sounds must leave the
    // widget's own array in place.
    EXPECT_EQ(own, widget->soundSet);
    ItemDisplay* display = Display("Coin", "", 1);
    display->soundEntry = scripthost::NewArrayOf<Sound*>(&scripthost::ClassOf<Sound>(), 1);
    (*display->soundEntry)[0] = Sound::Create(nullptr, false);
    widget->Setup(display);
    EXPECT_EQ(display->soundEntry, widget->soundSet);
}

TEST_F(ItemDisplayWidgetTest, ANamedTextureHoldsItsTextureWhileEnabledAndGivesItBackOnce)
{
    const int32_t before = Users(kPictureName);
    api::GameObject* object = Child(m_Root, "Named");
    // Off while it is put together, so that the texture name is set before the component is
    // enabled and loads it.
    object->SetActive(false);
    auto* widget = object->AddComponent<Toolkit::UITextureWidget>();
    auto* named = object->AddComponent<NamedTexture>();
    named->textureName = flowtext::Str(kPictureName);
    object->SetActive(true);
    // The widget on its own object was found.
    EXPECT_EQ(widget, named->textureWidget);
    ASSERT_NE(widget->GetMainTexture(), nullptr);
    EXPECT_EQ(before + 1, Users(kPictureName));
    // Switching the object off gives the user back, although the component still exists.
    object->SetActive(false);
    EXPECT_EQ(before, Users(kPictureName));
    // Given back, and kept by the widget.
    EXPECT_NE(widget->GetMainTexture(), nullptr);
    // An explicit unload after the disable must not release a second time, which would take the
    // count below its start.
    named->Unload();
    EXPECT_EQ(before, Users(kPictureName));
}
