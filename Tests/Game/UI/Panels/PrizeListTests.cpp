// The prize list of a mystery container, through the real player loop of level 0: the sections by tier and
// their places, the slots of a section (tiles centred, dividers at the left edges, labels within their
// slots), the tier styles and the tiles' titles and pictures.

#include "Game/Progress/ItemKinds.h"
#include "Game/UI/Panels/PrizeList.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Game/World/Consumables.h"
#include "Tests/Game/Flow/FlowTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ZorvaEngine::Color;

// Builds a prize tile, a tier section and a list panel from bare objects, then checks what each
// lays out. The tile serves as the section's prefab and the section as the panel's, so a toggle of
// the panel runs down through all three. The tests enter that chain at different points: one fills
// the section directly, one sets a prize on the tile itself and one toggles the panel with a
// container. The sizes set here (400 wide, 40 header, 20 spacing) are the source of the positions
// the tests expect.
class PrizeListTest : public FlowPlayerTest
{
  protected:
    void SetUp() override
    {
        FlowPlayerTest::SetUp();
        // A failed ASSERT in the base set-up returns only from that function, so the check is
        // needed here to avoid building on a level that did not start.
        if (HasFatalFailure())
            return;
        Frame();
        // The tile: a picture and a label.
        m_Tile = NewBehaviour<PrizeTile>("Prize Tile");
        m_Tile->icon = Child<Toolkit::UITextureWidget>(m_Tile, "Icon");
        m_Tile->label = Child<Toolkit::UITextWidget>(m_Tile, "Label");
        // The section: a 40-wide header over a 400-wide background, and its title.
        m_Section = NewBehaviour<PrizeTierSection>("Prize Section");
        m_Section->tilePrefab = m_Tile;
        m_Section->dividerPrefab = NewObject("Divider");
        m_Section->background = Child<Toolkit::UISpriteWidget>(m_Section, "Background");
        m_Section->header = Child<Toolkit::UISpriteWidget>(m_Section, "Header");
        // The header's width is taken off the section before the slots are cut: 400 - 40 leaves
        // 360 for the tiles.
        m_Section->header->SetWidth(40);
        m_Section->titleLabel = Child<Toolkit::UITextWidget>(m_Section, "Title");
        m_Section->width = 400.0f;
        auto* styles = scripthost::NewArrayOf<PrizeTierStyle*>(&scripthost::ClassOf<PrizeTierStyle>(), 1);
        (*styles)[0] = PrizeTierStyle::Create(PrizeTierMiddle, m_Blue, m_Red);
        m_Section->tierStyles = styles;
        m_Panel = NewBehaviour<PrizeListPanel>("Prize List");
        m_Panel->sectionPrefab = m_Section;
        m_Panel->content = NewObject("Content")->get_transform();
        m_Panel->spacing = 20.0f;
        m_Panel->element = m_Panel->get_gameObject()->AddComponent<TransitionGroup>();
        m_Panel->element->shown = false; // the list starts hidden
    }
    // Puts the widget on an object of its own and hangs it under the parent, so that it belongs to
    // the parent's hierarchy when that is used as a prefab.
    template <class T> T* Child(ZorvaEngine::Component* parent, const char* name)
    {
        T* widget = NewBehaviour<T>(name);
        widget->get_transform()->set_parent(parent->get_transform());
        return widget;
    }
    // The reward and the prize are separate objects: the prize holds the tier, the reward the name
    // key, icon name and currency kind. Prize("A", PrizeTierMiddle, 0) gives the key "A_NAME" and
    // the icon "A_Icon".
    MysteryItem* Prize(const char* name, PrizeTier tier, int32_t currencyKind)
    {
        auto* reward = NewBehaviour<CurrencyPackItem>(name);
        reward->currencyKind = currencyKind;
        reward->NameKey = flowtext::Str(std::string(name) + "_NAME");
        reward->IconName = flowtext::Str(std::string(name) + "_Icon");
        auto* item = NewBehaviour<MysteryItem>((std::string(name) + " Prize").c_str());
        item->reward = reward;
        item->tier = tier;
        return item;
    }
    // The array has exactly one entry per prize, in the order given. An empty list yields an array
    // of length zero, not a null one.
    MysteryContainer* Container(std::initializer_list<MysteryItem*> items)
    {
        auto* container = NewBehaviour<MysteryContainer>("Prize Box");
        auto* array = scripthost::NewArrayOf<MysteryItem*>(&scripthost::ClassOf<MysteryItem>(),
                                                           static_cast<int32_t>(items.size()));
        int32_t i = 0;
        for (MysteryItem* item : items)
            (*array)[i++] = item;
        container->items = array;
        return container;
    }
    static std::string Text(Toolkit::UITextWidget* label) { return flowtext::Utf8(label->GetText()); }
    // Exact comparison is fine here because the colours used are made of 0 and 1 only, which
    // floats hold exactly.
    static bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

    const Color m_Blue{0.0f, 0.0f, 1.0f, 1.0f};
    const Color m_Red{1.0f, 0.0f, 0.0f, 1.0f};
    PrizeTile* m_Tile = nullptr;
    PrizeTierSection* m_Section = nullptr;
    PrizeListPanel* m_Panel = nullptr;
};

TEST_F(PrizeListTest, FourPrizesShareTheSlotsRightOfTheHeaderAndEachLabelKeepsWithinItsSlot)
{
    PrizeTierSection* section = m_Section;
    section->Fill({Prize("A", PrizeTierMiddle, 0), Prize("B", PrizeTierMiddle, 5), Prize("C", PrizeTierMiddle, 5),
                   Prize("D", PrizeTierMiddle, 5)},
                  PrizeTierMiddle);
    // (400 - 40) / 4 prizes = 90.
    EXPECT_FLOAT_EQ(section->slotWidth, 90.0f);
    // Centres of the slots: 40 + 90 / 2 = 85 for the first, then 90 further each time.
    const float tileX[] = {85.0f, 175.0f, 265.0f, 355.0f};
    // Left edges of the slots. The first divider therefore stands at the header's right edge, and
    // none closes the last slot at 400.
    const float dividerX[] = {40.0f, 130.0f, 220.0f, 310.0f};
    ASSERT_EQ(section->GetTiles().size(), 4u) << "each tile is recorded once";
    ASSERT_EQ(section->dividers.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(section->tiles[i]->get_transform()->get_localPosition().x, tileX[i]);
        EXPECT_FLOAT_EQ(section->dividers[i]->get_transform()->get_localPosition().x, dividerX[i]);
        EXPECT_EQ(section->tiles[i]->label->GetWidth(), 72) << "0.8 of the slot, for every tile";
        EXPECT_EQ(section->tiles[i]->get_transform()->get_parent(), section->get_transform());
    }
    EXPECT_EQ(section->background->GetWidth(), 400);
    EXPECT_TRUE(Same(section->background->GetColor(), m_Blue)) << "the tier's style";
    EXPECT_TRUE(Same(section->header->GetColor(), m_Red));
    EXPECT_EQ(Text(section->titleLabel), "Rare") << "the tier's title from the string table";

    // Another tier without a style: white, and the old tiles make way.
    section->Fill({Prize("E", PrizeTierTop, 0)}, PrizeTierTop);
    // Filling again replaces the content: one tile is left, not five.
    EXPECT_EQ(section->GetTiles().size(), 1u);
    EXPECT_TRUE(Same(section->background->GetColor(), Color(1.0f, 1.0f, 1.0f, 1.0f)));
    EXPECT_TRUE(Same(section->header->GetColor(), Color(1.0f, 1.0f, 1.0f, 1.0f)));
    // A tier number without a title gives an empty text.
    EXPECT_EQ(PrizeTierSection::GetTierTitle(3), "");
}

TEST_F(PrizeListTest, ACoinPrizeShowsItsNameAndOtherCurrenciesShowTheirPlainPictureWithoutTitle)
{
    struct Case
    {
        int32_t currencyKind;
        const char* title;
        const char* picture;
    };
    // Title and picture follow separate rules. Only kind 0 has a title, while both 0 and 5 take
    // the "_Picture" suffix; 2 and 4 use the icon name as it is.
    const Case cases[] = {
        {0, "[Gold_NAME]", "Gold_Icon_Picture"},
        {2, "", "Gold_Icon"},
        {4, "", "Gold_Icon"},
        {5, "", "Gold_Icon_Picture"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.currencyKind);
        MysteryItem* item = Prize("Gold", PrizeTierLow, c.currencyKind);
        // The same tile takes all four prizes in turn, so the empty titles also show that the text
        // left by kind 0 is cleared.
        m_Tile->SetPrize(item);
        EXPECT_EQ(Text(m_Tile->label), c.title);
        EXPECT_EQ(PrizeTile::PictureName(item), c.picture);
    }
    EXPECT_EQ(PrizeTile::PictureName(nullptr), "");
}

TEST_F(PrizeListTest, TheSectionsFollowOneAnotherByTierAndASecondToggleHidesTheList)
{
    // The top prize is given first on purpose: the sections must follow the tier order, not the
    // order in the container.
    MysteryContainer* box = Container(
        {Prize("Top", PrizeTierTop, 0), Prize("Mid1", PrizeTierMiddle, 0), Prize("Mid2", PrizeTierMiddle, 0)});
    EXPECT_EQ(PrizeListPanel::GetItemsOfTier(box, PrizeTierMiddle).size(), 2u);
    EXPECT_TRUE(PrizeListPanel::GetItemsOfTier(box, PrizeTierLow).empty());

    m_Panel->Toggle(box);
    EXPECT_TRUE(m_Panel->element->IsShown());
    ASSERT_EQ(m_Panel->sections.size(), 2u) << "no section for a tier without prizes";
    // The first section is the middle tier, with its two tiles; the top tier comes second.
    EXPECT_FLOAT_EQ(m_Panel->sections[0]->get_transform()->get_localPosition().x, 0.0f);
    // 0 + 400 + 20 = 420.
    EXPECT_FLOAT_EQ(m_Panel->sections[1]->get_transform()->get_localPosition().x, 420.0f)
        << "the last section's width and the spacing";
    EXPECT_EQ(m_Panel->sections[0]->get_transform()->get_parent(), m_Panel->content);
    EXPECT_EQ(m_Panel->sections[0]->GetTiles().size(), 2u);
    EXPECT_EQ(Text(m_Panel->sections[1]->titleLabel), "Epic");

    m_Panel->Toggle(box);
    EXPECT_FALSE(m_Panel->element->IsShown());
    EXPECT_EQ(m_Panel->sections.size(), 2u) << "hiding keeps the list until the next opening";

    // An empty container still opens, on an empty list.
    m_Panel->Toggle(Container({}));
    // The list was hidden, so this toggle opens it and builds it anew from the other container,
    // which drops the two old sections.
    EXPECT_TRUE(m_Panel->element->IsShown());
    EXPECT_TRUE(m_Panel->sections.empty());
}
} // namespace
