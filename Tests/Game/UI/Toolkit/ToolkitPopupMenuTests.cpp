// The toolkit's popup menu through the real player loop on platform 0: the mouse opens the list and presses
// its labels, arrow keys and Escape reach it through the input camera's selection. Start-up choice, change
// reports with and without a value label, placement above or below the control, the list's width, keys, the
// animated close, localised items and a highlight sprite that does not resolve.

#include "Game/UI/Toolkit/Controls/UIButtonActions.h"
#include "Game/UI/Toolkit/Controls/UIPopupMenu.h"
#include "Game/UI/Toolkit/Layout/UILanguageTable.h"
#include "Game/UI/Toolkit/Tweens/UITweenKinds.h"
#include "Game/UI/Toolkit/Widgets/UIBitmapFont.h"
#include "Game/UI/Toolkit/Widgets/UIFontAsset.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Tests/Game/UI/Toolkit/Support/ValueControlAtlas.h"
#include "Tests/Game/UI/Toolkit/Support/ValueControlSceneFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using api::Vector3;
using Toolkit::UIPopupMenu;
using Toolkit::UITextWidget;
using Placement = UIPopupMenu::Placement;

// The legacy callback is a plain function with no object to store into, so its values land in this
// file-wide list. SetUp clears it so that a test does not see the values of the one before.
std::vector<std::string> s_LegacyValues;
void RecordLegacy(scripthost::ManagedObject*, scripthost::ManagedString* value)
{
    s_LegacyValues.push_back(value != nullptr ? scripthost::StringToUtf8(value) : "-");
}

// Supplies one atlas and one tiny bitmap font with fixed sizes, so that the layout numbers
// expected in the tests can be worked out by hand.
class ToolkitPopupMenuTest : public ValueControlSceneFixture
{
  protected:
    void SetUp() override
    {
        ValueControlSceneFixture::SetUp();
        s_LegacyValues.clear();
        // Background frame with 4-pixel borders, highlight bar with 2-pixel borders.
        m_Atlas = m_Atlases.Make("MenuAtlas", {{"bg", 16, 16, 4}, {"hl", 8, 8, 2}});
        m_Font = api::GameObject::Create(InputText("MenuFont"))->AddComponent<Toolkit::UIFontAsset>();
        Toolkit::UIBitmapFont* data = m_Font->GetBitmapData();
        // The cell size is the font's own size: an unscaled label row is 16 high, and a menu
        // fontSize of 32 gives a scale of 2.
        data->cellSize = 16;
        data->pageWidth = 128;
        data->pageHeight = 16;
        for (char ch : std::string("abcxyz"))
        {
            Toolkit::BMGlyph* g = data->FindGlyph(ch, true);
            // Glyphs sit 10 units apart and wrap at the page width: 'c' lands at 20, while 'x'
            // gives 23 × 10 = 230 and 230 % 128 = 102.
            g->x = static_cast<float>((ch - 'a') * 10 % 128);
            g->width = 10.0f;
            g->height = 16.0f;
            g->xAdvance = 10.0f;
        }
        api::Material* material =
            api::Material::Create(api::Shader::Find(InputText(Toolkit::DefaultTextureShaderName)));
        m_Atlases.Keep(material);
        m_Font->SetMaterial(material);
    }

    // A 100 × 20 box-collidered control at (0, y) under a root object, with the popup menu listing the items.
    UIPopupMenu* MakeMenu(const char* name, float y, std::vector<const char*> items, bool withLabel = true)
    {
        // The control gets a parent of its own because the list appears beside the control, under
        // this root. That lets a test count the root's children to see whether a list was left
        // behind.
        api::GameObject* root = api::GameObject::Create(InputText("Root"));
        root->get_transform()->set_position(Vector3(0, y, 0));
        api::GameObject* control = Toolkit::UIToolkitTools::CreateChildObject(root);
        control->set_name(InputText(name));
        // The face is centred on the control, so in the root's space its edges lie at x ±50 and y
        // ±10. The expected list positions and widths start from these.
        auto* face = control->AddComponent<TestQuadWidget>();
        face->SetWidth(100);
        face->SetHeight(20);
        AddBox(control, Vector3(100, 20, 1));
        auto* menu = control->AddComponent<UIPopupMenu>();
        menu->atlas = m_Atlas;
        menu->fontAsset = m_Font;
        menu->backgroundSpriteName = InputText("bg");
        menu->highlightSpriteName = InputText("hl");
        for (const char* item : items)
            menu->AddItem(InputText(item));
        // Shown() reads this label unchecked, so use it only with menus made with a label. A menu
        // without one also behaves differently at start-up and when a choice is repeated.
        if (withLabel)
        {
            api::GameObject* shown = api::GameObject::Create(InputText("Shown"));
            shown->get_transform()->set_position(Vector3(0, 110, 0));
            menu->valueLabel = shown->AddComponent<UITextWidget>();
        }
        return menu;
    }
    void OpenByClick(UIPopupMenu* menu)
    {
        // The position comes from the transform because the menus stand at different heights.
        // IsOpen is checked before time moves on, so a click that did not open the list is
        // reported here.
        const Vector3 at = menu->get_transform()->get_position();
        ClickAt(at.x, at.y);
        ASSERT_TRUE(menu->IsOpen());
        // Past the entry animations.
        Frames(4, 0.1);
    }
    // itemLabels is filled while the list is open and emptied on closing, so an index is valid
    // only in between.
    static UITextWidget* Label(UIPopupMenu* menu, int index) { return (*menu->itemLabels)[index]; }
    // The world centre of the label's collider.
    static Vector3 LabelPoint(UITextWidget* label)
    {
        // The label's origin is not its middle: the box starts there and is centred half its width
        // along. TransformPoint also applies the label's scale, which is not 1 when the menu's
        // font size differs from the font's own.
        auto* box = dynamic_cast<api::BoxCollider*>(label->get_gameObject()->get_collider());
        return label->get_transform()->TransformPoint(box->get_center());
    }
    // Pressing a label moves the camera's selection off the menu, which closes the list. The mouse
    // then leaves, so that a list opened later does not find the pointer resting on one of its
    // labels.
    void PressLabel(UITextWidget* label)
    {
        const Vector3 at = LabelPoint(label);
        HoverAt(at.x, at.y);
        Click();
        MouseAway();
        Frame();
    }
    static std::string Shown(UIPopupMenu* menu) { return scripthost::StringToUtf8(menu->valueLabel->GetText()); }
    static std::string Value(UIPopupMenu* menu)
    {
        return menu->GetValue() != nullptr ? scripthost::StringToUtf8(menu->GetValue()) : "-";
    }

    ValueControlAtlas m_Atlases;
    Toolkit::UISpriteAtlas* m_Atlas = nullptr;
    Toolkit::UIFontAsset* m_Font = nullptr;
};

TEST_F(ToolkitPopupMenuTest, StartUpShowsTheFirstItemOnceAndRepeatingTheValueReportsOnlyWithoutALabel)
{
    UIPopupMenu* menu = MakeMenu("Menu", 60, {"a", "b", "c"});
    // Both callbacks are attached before the first frame, because that frame starts the menu,
    // which takes its first item as the value and reports it.
    Toolkit::UICallback::AddFunction(menu->GetChangeCallbacks(), Counter());
    menu->SetLegacyCallback(Toolkit::UIPopupLegacyCallback::Create(&RecordLegacy));
    Frame();
    EXPECT_EQ(Shown(menu), "a");
    EXPECT_EQ(Value(menu), "a");
    EXPECT_EQ(s_Changes, 1);
    EXPECT_EQ(s_LegacyValues, (std::vector<std::string>{"a"}));

    OpenByClick(menu);
    ASSERT_EQ(menu->itemLabels->count, 3);
    PressLabel(Label(menu, 0));
    EXPECT_EQ(s_Changes, 1) << "choosing the current value again";
    EXPECT_FALSE(menu->IsOpen()) << "the press elsewhere took the selection";
    OpenByClick(menu);
    PressLabel(Label(menu, 1));
    EXPECT_EQ(s_Changes, 2);
    EXPECT_EQ(Shown(menu), "b");
    EXPECT_EQ(s_LegacyValues, (std::vector<std::string>{"a", "b"}));

    // Without a value label: nothing at start-up, every choice reported by the legacy message, even a repeat.
    api::GameObject* probe = MakeProbe("Receiver");
    UIPopupMenu* bare = MakeMenu("Bare", -60, {"x", "y"}, false);
    bare->legacyReceiver = probe;
    Frame();
    EXPECT_EQ(Value(bare), "-");
    // Taking the record also empties it, so the comparison below sees only the two choices.
    EXPECT_TRUE(TakeChanges().empty());
    OpenByClick(bare);
    PressLabel(Label(bare, 0));
    OpenByClick(bare);
    PressLabel(Label(bare, 0));
    EXPECT_EQ(TakeChanges(),
              (std::vector<std::string>{"Receiver OnSelectionChange(x)", "Receiver OnSelectionChange(x)"}));
    // The choice went to the receiver but was not stored: without a label the value stays null.
    EXPECT_EQ(Value(bare), "-");
}

TEST_F(ToolkitPopupMenuTest, TheListOpensAboveAControlInTheLowerHalfAndBelowOneInTheUpperHalf)
{
    struct Case
    {
        // The first two cases leave the side to the menu, one in each half of the screen. The last
        // two demand the opposite side at the same heights, so an explicit placement must win over
        // the position.
        Placement placement;
        float y;
        float listY; // the list object's local y: the control's bottom, or its top plus the list's height
    };
    // Three labels of step 16 with 4-unit padding and the 4-unit background border: y ends at -68.
    const Case cases[] = {{Placement::Automatic, -60, 74},
                          {Placement::Automatic, 60, -10},
                          {Placement::Above, 60, 74},
                          {Placement::Below, -60, -10}};
    for (const Case& c : cases)
    {
        UIPopupMenu* menu = MakeMenu("Placed", c.y, {"a", "b", "c"});
        menu->placement = c.placement;
        menu->animated = false;
        Frame();
        OpenByClick(menu);
        api::Transform* list = menu->openObject->get_transform();
        // Below, the list starts at the control's bottom edge, -10. Above, it starts at the top
        // edge 10 plus three rows of 16 + 4 and one more padding: 10 + 60 + 4 = 74.
        EXPECT_EQ(list->get_localPosition().y, c.listY) << static_cast<int>(c.placement) << " at " << c.y;
        EXPECT_EQ(list->get_localPosition().x, -50.0f);
        // Three rows of 16 + 4 make 60, one extra padding makes 64, and the border of 4 at both
        // ends makes 72.
        EXPECT_EQ(menu->backgroundSprite->GetHeight(), 72);
        MouseAway();
        // This point is clear of both control and list, which end at x 50. The click takes the
        // selection away from the menu, and losing it closes the list.
        ClickAt(120, -120);
        EXPECT_FALSE(menu->IsOpen());
        // The root takes its control with it. The second and third cases both stand at y 60, so a
        // control left over would lie where the next one is clicked; the frame lets the
        // destruction take effect.
        api::Object::Destroy(menu->get_transform()->get_parent()->get_gameObject());
        Frame();
    }
}

TEST_F(ToolkitPopupMenuTest, TheListIsAsWideAsTheControlTimesTheFontScaleLessBorderAndPadding)
{
    UIPopupMenu* menu = MakeMenu("Wide", 60, {"a", "bb", "c"});
    menu->fontSize = 32; // twice the font's own size
    menu->animated = false;
    Frame();
    // This reports the font's own size, not the menu's fontSize; the scale carries the difference,
    // 32 / 16 = 2.
    EXPECT_EQ(menu->ActiveFontSize(), 16);
    EXPECT_EQ(menu->ActiveFontScale(), 2.0f);
    OpenByClick(menu);
    for (int i = 0; i < 3; ++i)
    {
        UITextWidget* label = Label(menu, i);
        auto* box = dynamic_cast<api::BoxCollider*>(label->get_gameObject()->get_collider());
        ASSERT_NE(box, nullptr);
        // 100 × 2 less twice (border 4 + padding 4), in the label's own (scaled) units.
        EXPECT_EQ(box->get_size().x, 92.0f) << i;
        // Half the width: the box runs from the label's left edge over 200 - 16 = 184 list units,
        // which are 92 of the label's own.
        EXPECT_EQ(box->get_center().x, 46.0f) << i;
        // A row is 32 high plus 4 padding, 36 list units or 18 of the label's own, so neighbouring
        // boxes meet without a gap between them.
        EXPECT_EQ(box->get_size().y, 18.0f) << i;
        EXPECT_EQ(label->get_transform()->get_localScale().x, 2.0f);
        // The position is in the list's units, so border 4 + padding 4 is not scaled.
        EXPECT_EQ(label->get_transform()->get_localPosition().x, 8.0f);
    }
    EXPECT_EQ(menu->backgroundSprite->GetWidth(), 200);
    // The bar reaches beyond the label by its own border of 2 on each side: 184 + 4 = 188 wide and
    // 32 + 4 = 36 high.
    EXPECT_EQ(menu->highlightSprite->GetWidth(), 188);
    EXPECT_EQ(menu->highlightSprite->GetHeight(), 36);
}

TEST_F(ToolkitPopupMenuTest, ArrowKeysStopAtTheEndsEscapeClosesAndTheNavigatorWaitsWhileOpen)
{
    UIPopupMenu* menu = MakeMenu("Keys", 60, {"a", "b", "c"});
    menu->animated = false;
    Toolkit::UICallback::AddFunction(menu->GetChangeCallbacks(), Counter());
    auto* navigator = menu->get_gameObject()->AddComponent<Toolkit::UIKeyboardNavigator>();
    api::GameObject* below = MakeTarget("Below", 0, -100);
    // Gives the down key somewhere to go: if the navigator also handled it, the selection would
    // move to Below and the check further down would fail.
    navigator->downNeighbour = below->AddComponent<Toolkit::UIKeyboardNavigator>();
    Frame();
    // The start-up report is the base for the later totals, so the test stops here if it is
    // missing.
    ASSERT_EQ(s_Changes, 1);
    EXPECT_FALSE(menu->GetHandlesKeys());

    OpenByClick(menu);
    // Menu and navigator sit on the same object and would both react to an arrow key, so the open
    // menu switches the navigator off and closing switches it on again.
    EXPECT_FALSE(navigator->get_enabled());
    EXPECT_TRUE(menu->GetHandlesKeys());
    EXPECT_EQ(menu->highlightedLabel, Label(menu, 0));
    // The list opens with the current value highlighted, here the first item, so moving up changes
    // nothing and reports nothing.
    PressKey(273);
    EXPECT_EQ(Value(menu), "a");
    EXPECT_EQ(s_Changes, 1);
    // Each of these two presses moves one item down and reports it, taking the count from 1 to 3.
    // The third press finds the last item and neither wraps round nor reports.
    PressKey(274);
    PressKey(274);
    EXPECT_EQ(Value(menu), "c");
    EXPECT_EQ(menu->highlightedLabel, Label(menu, 2));
    PressKey(274);
    EXPECT_EQ(Value(menu), "c");
    EXPECT_EQ(s_Changes, 3);
    EXPECT_EQ(Toolkit::UICamera::GetSelection(), menu->get_gameObject()) << "the navigator stayed out of it";

    // The highlight sits over the chosen label, moved by the bar's own borders.
    const Vector3 label = Label(menu, 2)->get_transform()->get_localPosition();
    const Vector3 bar = menu->highlightSprite->get_transform()->get_localPosition();
    // The bar starts one border width further left and, as y grows upwards, one higher, so that
    // its frame surrounds the label.
    EXPECT_EQ(bar.x, label.x - 2);
    EXPECT_EQ(bar.y, label.y + 2);
    EXPECT_EQ(bar.z, label.z + 1);

    // Kept before closing, because the check below needs the object after the menu is done with
    // it.
    api::GameObject* list = menu->openObject;
    PressKey(27);
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_TRUE(navigator->get_enabled());
    EXPECT_EQ(menu->itemLabels->count, 0);
    EXPECT_FALSE(Toolkit::UIToolkitTools::IsPresent(list)) << "without animation the list goes at once";
}

TEST_F(ToolkitPopupMenuTest, AnAnimatedListFadesForAFifteenthSecondWithItsCollidersOffBeforeItGoes)
{
    UIPopupMenu* menu = MakeMenu("Fading", 60, {"a", "b"});
    Frame();
    OpenByClick(menu);
    api::GameObject* list = menu->openObject;
    Toolkit::UISpriteWidget* background = menu->backgroundSprite;
    EXPECT_EQ(background->GetColor().a, 1.0f) << "faded in";
    // Hovering a label slides the highlight to it.
    const Vector3 second = LabelPoint(Label(menu, 1));
    HoverAt(second.x, second.y);
    EXPECT_EQ(menu->highlightedLabel, Label(menu, 1));
    auto* slide = menu->highlightSprite->GetComponent<Toolkit::UIPositionTween>();
    ASSERT_NE(slide, nullptr);
    // An enabled tween is one still running, so this is checked right after the hover, before its
    // 0.1 s are over.
    EXPECT_TRUE(slide->get_enabled());
    EXPECT_EQ(slide->lengthSeconds, 0.1f);
    EXPECT_EQ(slide->easing, Toolkit::UITweenBase::Easing::SineOut);
    MouseAway();
    // 0.15 s is enough for the 0.1 s slide to finish before the list is closed.
    Frames(3, 0.05);
    PressKey(27);
    // The menu counts as closed at once, although its list object lives on until the fade ends.
    EXPECT_FALSE(menu->IsOpen());
    ASSERT_TRUE(Toolkit::UIToolkitTools::IsPresent(list));
    auto* fade = background->GetComponent<Toolkit::UIColorTween>();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->endValue.a, 0.0f);
    EXPECT_EQ(fade->lengthSeconds, 0.15f);
    EXPECT_EQ(fade->easing, Toolkit::UITweenBase::Easing::SineOut);
    scripthost::ManagedArray* colliders = list->GetComponentsInChildren<api::Collider>();
    // An empty array would let the loop below pass without checking a single collider. They must
    // be off so that fading labels take no hover or press.
    ASSERT_GT(colliders->GetLength(), 0);
    for (int i = 0; i < colliders->GetLength(); ++i)
        EXPECT_FALSE(Toolkit::UIToolkitTools::ElementOf<api::Collider>(colliders, i)->get_enabled());
    // 0.1 s is still short of the 0.15 s fade; the four frames after the next check bring the
    // total to 0.3 s, well past it.
    Frames(2, 0.05);
    EXPECT_TRUE(Toolkit::UIToolkitTools::IsPresent(list));
    Frames(4, 0.05);
    EXPECT_FALSE(Toolkit::UIToolkitTools::IsPresent(list));
}

TEST_F(ToolkitPopupMenuTest, LocalisedItemsFollowTheLanguageTable)
{
    // The table is loaded before the menu starts, so the label shown at start-up is already
    // translated.
    Toolkit::UILanguageTable* table = Toolkit::UILanguageTable::GetInstance();
    table->LoadEntries(InputText("One"), Toolkit::UITextAssetReader("a = Ant\nb = Bee\n").ReadKeyValuePairs());
    UIPopupMenu* menu = MakeMenu("Words", 60, {"a", "b", "c"});
    menu->localized = true;
    menu->animated = false;
    Frame();
    EXPECT_EQ(Shown(menu), "Ant");
    EXPECT_EQ(Value(menu), "a") << "the value stays the key";
    OpenByClick(menu);
    EXPECT_EQ(scripthost::StringToUtf8(Label(menu, 0)->GetText()), "Ant");
    EXPECT_EQ(scripthost::StringToUtf8(Label(menu, 1)->GetText()), "Bee");
    // The table has no entry for this key, so the key itself is shown.
    EXPECT_EQ(scripthost::StringToUtf8(Label(menu, 2)->GetText()), "c");

    table->LoadEntries(InputText("Two"), Toolkit::UITextAssetReader("a = Ameise\n").ReadKeyValuePairs());
    // The message makes the menu look its text up again from the stored key, so "a" now shows the
    // new table's word without a new choice.
    menu->get_gameObject()->SendMessage(InputText("OnLanguageChanged"), table, api::DontRequireReceiver);
    EXPECT_EQ(Shown(menu), "Ameise");
    // The table is a shared instance, so it is removed to keep these entries out of later tests.
    api::Object::Destroy(table->get_gameObject());
    Frame();
}

TEST_F(ToolkitPopupMenuTest, AHighlightSpriteThatDoesNotResolveWarnsAndDropsTheHalfBuiltList)
{
    UIPopupMenu* menu = MakeMenu("Broken", 60, {"a", "b"});
    menu->highlightSpriteName = InputText("missing");
    menu->animated = false;
    auto* navigator = menu->get_gameObject()->AddComponent<Toolkit::UIKeyboardNavigator>();
    Frame();
    api::Transform* root = menu->get_transform()->get_parent();
    // The control is the root's only child before the click, so the same count afterwards proves
    // that no list remains.
    ASSERT_EQ(root->get_childCount(), 1);
    ClearReports();
    // Clicks directly, because OpenByClick expects the list to open.
    ClickAt(0, 60);
    EXPECT_EQ(CountReports(kLogTypeWarning, "no highlight sprite named missing"), 1) << ReportText();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_TRUE(navigator->get_enabled()) << "the keys are given back";
    Frame();
    EXPECT_EQ(root->get_childCount(), 1) << "the half-built list is gone";

    // Without an atlas or without items the list does not open.
    menu->highlightSpriteName = InputText("hl");
    menu->atlas = nullptr;
    ClickAt(0, 60);
    EXPECT_FALSE(menu->IsOpen());
    // Restoring the atlas alone is enough to open the list, so neither failed attempt left the
    // menu stuck.
    menu->atlas = m_Atlas;
    ClickAt(0, 60);
    EXPECT_TRUE(menu->IsOpen());
}

TEST_F(ToolkitPopupMenuTest, OlderSettingsAreUpgradedAtWake)
{
    api::GameObject* object = api::GameObject::Create(InputText("Old"));
    // The object is inactive while the old fields are filled in, so that waking, and the upgrade
    // with it, happens only at SetActive(true).
    object->SetActive(false);
    auto* menu = object->AddComponent<UIPopupMenu>();
    menu->legacyTextScale = 1.5f;
    menu->legacyFont = m_Font;
    // A size other than 16 makes the order of the two upgrade steps visible in the result.
    m_Font->GetBitmapData()->cellSize = 20;
    object->SetActive(true);
    EXPECT_EQ(menu->fontAsset, m_Font);
    EXPECT_EQ(menu->legacyFont, nullptr);
    // fontAsset is still empty when the scale is read, so the size stays 16. Had the font moved
    // first, it would be 1.5 × 20 = 30.
    EXPECT_EQ(menu->fontSize, 16) << "the scale is read before the old font moves in";
    // The used scale is cleared, so it cannot be applied a second time.
    EXPECT_EQ(menu->legacyTextScale, 0.0f);

    api::GameObject* other = api::GameObject::Create(InputText("Older"));
    other->SetActive(false);
    auto* scaled = other->AddComponent<UIPopupMenu>();
    // Here the font is already in its new field, so the scale does apply: 1.5 × 20 = 30.
    scaled->fontAsset = m_Font;
    scaled->legacyTextScale = 1.5f;
    other->SetActive(true);
    EXPECT_EQ(scaled->fontSize, 30);
}
} // namespace
