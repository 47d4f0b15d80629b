// The upgrade level table over a plain behaviour's fields in the started player: prices per level, only the
// purchased row applied, the conversions into float, double, int and bool fields, paths through a held
// object and through a structure held by value (written in place), and every change that cannot be placed
// skipped with a warning.

#include "Game/Flow/FlowText.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Widgets/UpgradeLevelTable.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"
#include "Tests/Game/UI/Widgets/WidgetTestScripts.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
namespace api = ZorvaEngine;

// A field change in plain form, which SetLevels turns into a FieldModifier. The strings are held
// as bare pointers, so they must outlive the call; the tests pass literals.
struct Change
{
    const char* component;
    // A dotted path from the component to the field: "offset.y" enters the member offset and
    // writes its y.
    const char* path;
    // Given as a float whatever the field's type; the conversion happens when it is written.
    float value;
};

class UpgradeLevelTableTest : public ToolkitTestFixture
{
  protected:
    void SetUp() override
    {
        ToolkitTestFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_Target = api::GameObject::Create(flowtext::Str("Upgraded"));
        m_Fields = m_Target->AddComponent<UpgradeTestTarget>();
        // The held object has to exist before "nested.rate" can be resolved. A test below sets it
        // back to null to get the warning.
        m_Fields->nested = scripthost::Heap::New<UpgradeTestNested>(&scripthost::ClassOf<UpgradeTestNested>());
        m_Item = api::GameObject::Create(flowtext::Str("Item"))->AddComponent<UpgradeTestItem>();
        // The table's item is left null here. The first Apply in OnlyThePurchasedRowIsApplied
        // relies on that to show that a table without an item changes nothing.
        m_Table = m_Item->get_gameObject()->AddComponent<UpgradeLevelTable>();
    }
    // One level per list of changes, priced in order.
    void SetLevels(const std::vector<std::pair<int32_t, std::vector<Change>>>& levels)
    {
        // Replaces all the levels at once. Entry 0 is the row for the first level bought, so an
        // item at level 2 uses entry 1.
        m_Table->levels = scripthost::NewArrayOf<UpgradeLevel*>(&scripthost::ClassOf<UpgradeLevel>(),
                                                                static_cast<int32_t>(levels.size()));
        for (size_t i = 0; i < levels.size(); ++i)
        {
            UpgradeLevel* level = UpgradeLevel::Create(levels[i].first);
            const std::vector<Change>& changes = levels[i].second;
            // A level without changes gets an array of length zero, not null, which lets the price
            // test list its levels with empty braces.
            level->modifiers = scripthost::NewArrayOf<FieldModifier*>(&scripthost::ClassOf<FieldModifier>(),
                                                                      static_cast<int32_t>(changes.size()));
            for (size_t k = 0; k < changes.size(); ++k)
                (*level->modifiers)[static_cast<int32_t>(k)] =
                    FieldModifier::Create(changes[k].component, changes[k].path, changes[k].value);
            (*m_Table->levels)[static_cast<int32_t>(i)] = level;
        }
    }
    // Applies one change as a table of one level that has been bought.
    void ApplyOne(const Change& change)
    {
        // The price is 0 because Apply does not depend on it. Level 1 selects row 0, the only row
        // there is.
        SetLevels({{0, {change}}});
        m_Table->item = m_Item;
        m_Item->level = 1;
        m_Table->Apply(m_Target);
    }
    int Warnings(const std::string& text) const { return CountReports(kLogTypeWarning, text); }

    api::GameObject* m_Target = nullptr;
    UpgradeTestTarget* m_Fields = nullptr;
    UpgradeTestItem* m_Item = nullptr;
    UpgradeLevelTable* m_Table = nullptr;
};

TEST_F(UpgradeLevelTableTest, ThePriceIsThatOfTheNextLevelAndZeroOutsideTheTable)
{
    EXPECT_EQ(m_Table->GetLevelPrice(0), 0) << "no levels";
    SetLevels({{100, {}}, {250, {}}, {600, {}}});
    // The argument is the number of levels already bought, so it points at the next one: 0 bought
    // gives 100, 2 bought gives 600, and 3 bought is past the end and gives 0.
    const int32_t shown[] = {100, 250, 600, 0};
    for (int32_t bought = 0; bought < 4; ++bought)
        EXPECT_EQ(m_Table->GetLevelPrice(bought), shown[bought]) << bought << " bought";
    EXPECT_EQ(m_Table->GetLevelPrice(-1), 0);
    EXPECT_EQ(m_Table->GetLevelCount(), 3);
}

TEST_F(UpgradeLevelTableTest, OnlyThePurchasedRowIsApplied)
{
    // Row 0 alone changes count. That makes it the witness below: at level 2 speed becomes 3 while
    // count keeps its initial 1, so earlier rows are not added up.
    SetLevels({{100, {{"UpgradeTestTarget", "speed", 2.0f}, {"UpgradeTestTarget", "count", 5.0f}}},
               {250, {{"UpgradeTestTarget", "speed", 3.0f}}},
               {600, {{"UpgradeTestTarget", "speed", 4.0f}}}});
    m_Table->Apply(m_Target);
    EXPECT_EQ(m_Fields->speed, 1.0f) << "no item: nothing";
    m_Table->item = m_Item;
    m_Table->Apply(m_Target);
    EXPECT_EQ(m_Fields->speed, 1.0f) << "nothing bought: the configured values";
    m_Item->level = 2;
    m_Table->Apply(m_Target);
    EXPECT_EQ(m_Fields->speed, 3.0f);
    EXPECT_EQ(m_Fields->count, 1) << "row 0 is not applied first";
    m_Table->Apply(m_Target);
    EXPECT_EQ(m_Fields->speed, 3.0f) << "applying twice writes the same values";
    // Level 7 is past the three rows. Speed stays 3 and does not become 4, so the level is not cut
    // down to the last row.
    m_Item->level = 7;
    m_Table->Apply(m_Target);
    EXPECT_EQ(m_Fields->speed, 3.0f) << "a level beyond the table applies nothing";
    api::Object::Destroy(m_Item);
    // Destroy takes effect at the end of the frame, so a frame has to pass before the item counts
    // as gone.
    Frame();
    // No row holds 9, so a write by any of them would show.
    m_Fields->speed = 9.0f;
    m_Table->Apply(m_Target);
    EXPECT_EQ(m_Fields->speed, 9.0f) << "a destroyed item counts as none";
    // A missing item, level 0 and a level beyond the table are ordinary states, and none of them
    // logs a warning.
    EXPECT_EQ(CountReports(kLogTypeWarning, ""), 0) << ReportText();
}

TEST_F(UpgradeLevelTableTest, ValuesAreConvertedToTheFieldsType)
{
    struct Case
    {
        const char* path;
        float value;
        double expected;
    };
    // Int fields round to the nearest whole number with halves going to the even one: 12.5 gives
    // 12, 13.5 gives 14 and -2.5 gives -2. A bool is true for a value other than zero, so 0.5 is
    // not cut to false. The values are exact in binary, which allows comparing with EXPECT_EQ.
    const Case cases[] = {{"speed", 12.5f, 12.5},     {"duration", 12.5f, 12.5}, {"count", 12.5f, 12.0},
                          {"count", 13.5f, 14.0},     {"count", -2.5f, -2.0},    {"enabledFlag", 0.5f, 1.0},
                          {"enabledFlag", 0.0f, 0.0}, {"offset.y", 4.25f, 4.25}, {"nested.rate", 0.75f, 0.75}};
    for (const Case& c : cases)
    {
        ApplyOne({"UpgradeTestTarget", c.path, c.value});
        // Reads the field back through the path as a double, so one comparison serves the four
        // field types. The fallback of -99 equals no expected value, so a field that gives no
        // value fails the check.
        const FieldPath path = FieldModifier::ResolvePath(c.path, m_Fields);
        ASSERT_TRUE(path.IsResolved()) << c.path;
        EXPECT_EQ(path.GetValue().value_or(-99.0), c.expected) << c.path << " = " << c.value;
    }
    EXPECT_EQ(m_Fields->offset.y, 4.25f) << "the structure held by value is written in place";
    EXPECT_EQ(m_Fields->offset.x, 0.0f);
    EXPECT_EQ(m_Fields->nested->rate, 0.75f) << "the held object's field";
    // The cases share one target and run in order, so the flag holds the result of its last case,
    // 0.0.
    EXPECT_TRUE(m_Fields->enabledFlag == false);
    EXPECT_EQ(CountReports(kLogTypeWarning, ""), 0) << ReportText();
}

TEST_F(UpgradeLevelTableTest, ChangesThatCannotBePlacedAreSkippedWithAWarning)
{
    struct Case
    {
        Change change;
        const char* warning;
    };
    // A field that is not public gets the same warning as a misspelt one. An existing field of
    // another type is refused by type, and so is 3e9 for count: it exceeds the largest 32-bit int,
    // 2147483647, and is skipped instead of wrapped.
    const Case cases[] = {
        {{"NoSuchComponent", "speed", 2.0f}, "has no component NoSuchComponent"},
        {{"UpgradeTestTarget", "sped", 2.0f}, "'sped' is no public field of UpgradeTestTarget"},
        {{"UpgradeTestTarget", "hiddenSpeed", 2.0f}, "'hiddenSpeed' is no public field"},
        {{"UpgradeTestTarget", "smallCount", 2.0f}, "only float, double, int and bool fields are written"},
        {{"UpgradeTestTarget", "speed.x", 2.0f}, "'speed' holds no object or structure"},
        {{"UpgradeTestTarget", "offset", 2.0f}, "only float, double, int and bool fields are written"},
        {{"UpgradeTestTarget", "offset.w", 2.0f}, "'w' is no public field of ZorvaEngine.Vector3"},
        {{"UpgradeTestTarget", "count", 3e9f}, "only float, double, int and bool fields are written"},
        {{"UpgradeTestTarget", "", 2.0f}, "'' is no public field"},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, because several cases share a warning text and the count of 1
        // must belong to this case alone.
        ClearReports();
        ApplyOne(c.change);
        EXPECT_EQ(Warnings(c.warning), 1) << c.change.path << ": " << ReportText();
    }
    // The path itself is valid here; it fails halfway because there is no object to enter.
    m_Fields->nested = nullptr;
    ClearReports();
    ApplyOne({"UpgradeTestTarget", "nested.rate", 2.0f});
    EXPECT_EQ(Warnings("'nested' holds no object"), 1) << ReportText();
    // The fields named by the refused changes still have their initial values, so a skipped change
    // writes nothing.
    EXPECT_EQ(m_Fields->speed, 1.0f);
    EXPECT_EQ(m_Fields->count, 1);
    EXPECT_EQ(m_Fields->smallCount, 1);
}

TEST_F(UpgradeLevelTableTest, ReapplyWritesAFieldWithItsOwnValueAndTheParentFormLogsFirst)
{
    m_Fields->count = 4;
    // The modifier carries 0 while the field holds 4. Had Reapply written the modifier's value,
    // count would now be 0.
    FieldModifier* modifier = FieldModifier::Create("UpgradeTestTarget", "count", 0.0f);
    modifier->Reapply(m_Target);
    EXPECT_EQ(m_Fields->count, 4);

    SetLevels({{10, {{"UpgradeTestTarget", "speed", 6.0f}}}});
    m_Table->item = m_Item;
    m_Item->level = 1;
    // ApplyToParent takes no target, so the table's object is first placed under the object whose
    // fields are to change.
    m_Table->get_transform()->set_parent(m_Target->get_transform());
    ClearReports();
    m_Table->ApplyToParent();
    EXPECT_EQ(m_Fields->speed, 6.0f);
    // Fatal, because the lines below index the first two reports. They also fix the order: "0" is
    // logged before "1".
    ASSERT_GE(Reports().size(), 2u);
    EXPECT_EQ(Reports()[0].message, "0");
    EXPECT_EQ(Reports()[1].message, "1");
}

TEST_F(UpgradeLevelTableTest, AnItemWithoutALevelAppliesNothing)
{
    SetLevels({{10, {{"UpgradeTestTarget", "speed", 6.0f}}}});
    // The target's own behaviour serves as an item that lacks the level method. Unlike a null
    // item, which is passed over silently, this one is reported.
    m_Table->item = m_Fields;
    m_Table->Apply(m_Target);
    EXPECT_EQ(m_Fields->speed, 1.0f);
    EXPECT_EQ(Warnings("has no int GetLevel()"), 1) << ReportText();
}
} // namespace
