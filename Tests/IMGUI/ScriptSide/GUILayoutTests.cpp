// Automatic layout: items, stacks and hints measured and placed, the layout passes with their per-owner and
// per-window caches, and scroll stacks.

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/IMGUI/ScriptSide/GUILayout.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Tests/IMGUI/ScriptSide/GUIScriptSideTest.h"
#include "Tests/Support/RaisedScriptException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using ZorvaEngine::GUILayoutHint;
using ZorvaEngine::GUILayoutItem;
using ZorvaEngine::GUILayoutScrollStack;
using ZorvaEngine::GUILayoutStack;
using ZorvaEngine::GUILayoutUtility;
using ZorvaEngine::GUIStyle;
using ZorvaEngine::MakeLayoutHints;
using ZorvaEngine::Rect;

class GUILayoutTest : public GUIScriptSideTest
{
  protected:
    static GUIStyle* Style(int32_t padding = 0, int32_t margin = 0)
    {
        GUIStyle* style = GUIStyle::Create();
        for (ZorvaEngine::RectOffset* offset : {style->get_padding(), style->get_margin()})
        {
            const int32_t side = offset == style->get_padding() ? padding : margin;
            offset->set_left(side);
            offset->set_right(side);
            offset->set_top(side);
            offset->set_bottom(side);
        }
        return style;
    }
    // A fixed-size item that does not stretch.
    static GUILayoutItem* Item(float minWidth, float maxWidth, float height = 10.0f, GUIStyle* style = nullptr)
    {
        if (style == nullptr)
        {
            style = GUIStyle::Create();
            style->set_stretchWidth(false);
        }
        return GUILayoutItem::Create(minWidth, maxWidth, height, height, style);
    }
    static GUILayoutStack* Row()
    {
        GUILayoutStack* row = GUILayoutStack::Create();
        row->vertical = false;
        return row;
    }
    static void Layout(GUILayoutItem* root, float width, float height)
    {
        root->MeasureWidth();
        root->PlaceHorizontally(0.0f, width);
        root->MeasureHeight();
        root->PlaceVertically(0.0f, height);
    }
};

TEST_F(GUILayoutTest, AnEmptyStackMeasuresToItsPaddingAndAWidthHintKeepsPaddingOnlyInTheHeight)
{
    GUILayoutStack* styled = GUILayoutStack::Create();
    GUIStyle* padded = Style(7);
    padded->get_padding()->set_left(3);
    styled->SetStyle(padded);
    styled->MeasureWidth();
    styled->MeasureHeight();
    EXPECT_FLOAT_EQ(styled->minWidth, 10.0f);
    EXPECT_FLOAT_EQ(styled->maxWidth, 10.0f);
    EXPECT_FLOAT_EQ(styled->minHeight, 14.0f);
    EXPECT_FLOAT_EQ(styled->maxHeight, 14.0f);

    GUILayoutStack* hinted = GUILayoutStack::Create();
    hinted->ApplyHints(MakeLayoutHints({GUILayoutHint::Create(ZorvaEngine::kHintMinWidth, 5.0f)}));
    EXPECT_TRUE(hinted->keepHeightPadding);
    EXPECT_FALSE(hinted->keepWidthPadding);
    hinted->ApplyHints(MakeLayoutHints({GUILayoutHint::CreateInteger(ZorvaEngine::kHintSpacing, 4)}));
    EXPECT_FLOAT_EQ(hinted->spacing, 4.0f);
    std::string raised;
    RaisedMessage([&]
                  { hinted->ApplyHints(MakeLayoutHints({GUILayoutHint::Create(ZorvaEngine::kHintSpacing, 4.0f)})); },
                  &raised);
    EXPECT_EQ(raised, "System.InvalidCastException");
}

TEST_F(GUILayoutTest, TheEmptyStyleTakesTheChildrensMarginsExceptWhereAHintKeepsThePadding)
{
    // A column of one child with margins 5: the empty-style stack reports the margins as its own.
    GUILayoutStack* column = GUILayoutStack::Create();
    column->Add(Item(50.0f, 50.0f, 10.0f, Style(0, 5)));
    column->ApplyHints(MakeLayoutHints({GUILayoutHint::Create(ZorvaEngine::kHintMinWidth, 1.0f)}));
    column->MeasureWidth();
    EXPECT_FLOAT_EQ(column->minWidth, 50.0f) << "width: no padding, the margins move out";
    EXPECT_EQ(column->ownMargin->get_left(), 5);
    column->MeasureHeight();
    EXPECT_FLOAT_EQ(column->minHeight, 20.0f) << "height: the width hint keeps the margins as padding";
}

TEST_F(GUILayoutTest, RowsShareWidthByTheRangeThenByStretchAndMergeNeighbouringMargins)
{
    GUILayoutStack* row = Row();
    GUILayoutItem* a = Item(50.0f, 100.0f);
    GUILayoutItem* b = Item(50.0f, 60.0f);
    row->Add(a);
    row->Add(b);
    Layout(row, 200.0f, 10.0f);
    EXPECT_FLOAT_EQ(a->rect.get_width(), 100.0f);
    EXPECT_FLOAT_EQ(b->rect.get_width(), 60.0f);
    EXPECT_FLOAT_EQ(b->rect.get_x(), 100.0f);

    a->stretchWidth = 1;
    Layout(row, 200.0f, 10.0f);
    EXPECT_FLOAT_EQ(a->rect.get_width(), 140.0f) << "the extra room goes to the stretching child";

    // Right margin 4 beside left margin 6: 6 apart.
    GUIStyle* left = Style();
    left->get_margin()->set_right(4);
    GUIStyle* right = Style();
    right->get_margin()->set_left(6);
    GUILayoutStack* merged = Row();
    GUILayoutItem* first = Item(30.0f, 30.0f, 10.0f, left);
    GUILayoutItem* second = Item(30.0f, 30.0f, 10.0f, right);
    first->stretchWidth = second->stretchWidth = 0;
    merged->Add(first);
    merged->Add(second);
    Layout(merged, 66.0f, 10.0f);
    EXPECT_FLOAT_EQ(second->rect.get_x() - (first->rect.get_x() + first->rect.get_width()), 6.0f);
}

TEST_F(GUILayoutTest, EqualContentRangesGiveMinimumWidthsAndPositionsRoundHalvesToEven)
{
    GUILayoutStack* row = Row();
    GUILayoutItem* a = Item(20.0f, 20.0f);
    GUILayoutItem* b = Item(30.0f, 30.0f);
    row->Add(a);
    row->Add(b);
    Layout(row, 300.0f, 10.0f);
    EXPECT_FLOAT_EQ(a->rect.get_width(), 20.0f);
    EXPECT_FLOAT_EQ(b->rect.get_width(), 30.0f);

    for (const auto& [x, expected] : std::vector<std::pair<float, float>>{{2.5f, 2.0f}, {3.5f, 4.0f}})
    {
        row->PlaceHorizontally(x, 300.0f);
        EXPECT_FLOAT_EQ(a->rect.get_x(), expected) << x;
    }
}

TEST_F(GUILayoutTest, AFixedWidthStyleOverridesTheMeasurementAndAMaxWidthHintStopsStretching)
{
    GUILayoutStack* fixed = GUILayoutStack::Create();
    GUIStyle* style = GUIStyle::Create();
    style->set_fixedWidth(77.0f);
    fixed->SetStyle(style);
    fixed->Add(Item(200.0f, 300.0f));
    fixed->MeasureWidth();
    EXPECT_FLOAT_EQ(fixed->minWidth, 77.0f);
    EXPECT_FLOAT_EQ(fixed->maxWidth, 77.0f);
    EXPECT_EQ(fixed->stretchWidth, 0);

    GUILayoutStack* capped = GUILayoutStack::Create();
    GUIStyle* stretching = GUIStyle::Create();
    stretching->set_stretchWidth(true);
    capped->SetStyle(stretching);
    capped->ApplyHints(MakeLayoutHints({GUILayoutHint::Create(ZorvaEngine::kHintMaxWidth, 120.0f)}));
    capped->Add(Item(10.0f, 10.0f));
    capped->MeasureWidth();
    EXPECT_EQ(capped->stretchWidth, 0);
    EXPECT_FLOAT_EQ(capped->maxWidth, 120.0f);
}

TEST_F(GUILayoutTest, ASpacesOnlyRowMeasuresTheSpacesLessOneSpacing)
{
    GUILayoutStack* row = Row();
    row->spacing = 5.0f;
    for (float width : {10.0f, 20.0f})
        row->Add(GUILayoutItem::Create(width, width, 0.0f, 0.0f, GUILayoutUtility::get_spacerStyle()));
    row->MeasureWidth();
    EXPECT_FLOAT_EQ(row->contentMinWidth, 25.0f);
}

TEST_F(GUILayoutTest, RequestsAreAnsweredInOrderAfterTheLayoutAndTheScreenCapsTheRoot)
{
    std::vector<Rect> seen;
    auto code = [&]
    {
        seen.push_back(GUILayoutUtility::RequestRect(100.0f, 20.0f, nullptr, nullptr));
        GUILayoutUtility::BeginStack(nullptr, nullptr, &scripthost::ClassOf<GUILayoutStack>())->vertical = false;
        seen.push_back(GUILayoutUtility::RequestRect(900.0f, 30.0f, nullptr, nullptr));
        GUILayoutUtility::EndStack();
    };
    RunEvent(7, code);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FLOAT_EQ(seen[0].get_width(), 1.0f) << "the layout pass answers the placeholder";
    EXPECT_FLOAT_EQ(seen[2].get_y(), 0.0f);
    EXPECT_FLOAT_EQ(seen[2].get_height(), 20.0f);
    EXPECT_FLOAT_EQ(seen[3].get_y(), 20.0f);
    EXPECT_FLOAT_EQ(GUILayoutUtility::get_current()->topStack->rect.get_width(), 640.0f)
        << "a root wider than the screen is placed at the screen width";

    // One more request than the layout pass had raises the argument error.
    std::string raised;
    Pass(8, [] { GUILayoutUtility::RequestRect(10.0f, 10.0f, nullptr, nullptr); });
    Pass(7,
         [&]
         {
             GUILayoutUtility::RequestRect(10.0f, 10.0f, nullptr, nullptr);
             RaisedMessage([] { GUILayoutUtility::RequestRect(10.0f, 10.0f, nullptr, nullptr); }, &raised);
         });
    EXPECT_EQ(raised, "System.ArgumentException");
}

TEST_F(GUILayoutTest, ClosingTheRootRaisesBeforePoppingAndTwoOwnersKeepSeparateTrees)
{
    std::string raised;
    Pass(8,
         [&]
         {
             GUILayoutUtility::RequestRect(10.0f, 10.0f, nullptr, nullptr);
             RaisedMessage([] { GUILayoutUtility::EndStack(); }, &raised);
             GUILayoutUtility::RequestRect(10.0f, 10.0f, nullptr, nullptr);
         });
    EXPECT_EQ(raised, "System.InvalidOperationException");
    EXPECT_EQ(GUILayoutUtility::get_current()->topStack->items.size(), 2u) << "the root kept its requests";

    Pass(
        8, [] { GUILayoutUtility::RequestRect(50.0f, 10.0f, nullptr, nullptr); }, 2);
    Pass(
        8,
        []
        {
            for (int i = 0; i < 3; ++i)
                GUILayoutUtility::RequestRect(70.0f, 10.0f, nullptr, nullptr);
        },
        3);
    EXPECT_EQ(GUILayoutUtility::SelectCache(2, false)->topStack->items.size(), 1u);
    EXPECT_EQ(GUILayoutUtility::SelectCache(3, false)->topStack->items.size(), 3u);
    EXPECT_NE(GUILayoutUtility::SelectCache(2, true), GUILayoutUtility::SelectCache(2, false))
        << "windows have a map of their own";
}

TEST_F(GUILayoutTest, ALayoutPassHandsOutTheReplacedTreesItemsAndStacksAgainInTheirInitialState)
{
    const scripthost::HostClass* plain = &scripthost::ClassOf<GUILayoutStack>();
    GUIStyle* padded = Style(4, 3);
    GUILayoutScrollStack* view = nullptr;
    Pass(8,
         [&]
         {
             GUILayoutStack* row = GUILayoutUtility::BeginStack(
                 padded,
                 MakeLayoutHints({GUILayoutHint::CreateInteger(ZorvaEngine::kHintSpacing, 6),
                                  GUILayoutHint::Create(ZorvaEngine::kHintMinWidth, 300.0f)}),
                 plain);
             row->vertical = false;
             row->resetPosition = true;
             for (int i = 0; i < 3; ++i)
                 GUILayoutUtility::RequestRect(40.0f, 20.0f, padded, nullptr);
             GUILayoutUtility::EndStack();
             view = static_cast<GUILayoutScrollStack*>(
                 GUILayoutUtility::BeginStack(nullptr, nullptr, &scripthost::ClassOf<GUILayoutScrollStack>()));
             GUILayoutUtility::RequestRect(10.0f, 10.0f, nullptr, nullptr);
             GUILayoutUtility::EndStack();
         });
    std::vector<GUILayoutItem*> replaced{GUILayoutUtility::get_current()->topStack,
                                         GUILayoutUtility::get_current()->areaStacks};
    for (GUILayoutItem* child : GUILayoutUtility::get_current()->topStack->items)
        replaced.push_back(child);
    for (GUILayoutItem* child : static_cast<GUILayoutStack*>(replaced[2])->items)
        replaced.push_back(child);
    scripthost::Heap::Collect(); // the kept objects stay alive while they wait

    std::vector<Rect> seen;
    RunEvent(7,
             [&]
             {
                 GUILayoutUtility::BeginStack(nullptr, nullptr, plain);
                 seen.push_back(GUILayoutUtility::RequestRect(30.0f, 10.0f, nullptr, nullptr));
                 seen.push_back(GUILayoutUtility::RequestRect(20.0f, 10.0f, nullptr, nullptr));
                 GUILayoutUtility::EndStack();
             });
    GUILayoutStack* root = GUILayoutUtility::get_current()->topStack;
    ASSERT_EQ(root->items.size(), 1u);
    auto* column = static_cast<GUILayoutStack*>(root->items[0]);
    ASSERT_EQ(column->items.size(), 2u);
    for (GUILayoutItem* made :
         {static_cast<GUILayoutItem*>(root), static_cast<GUILayoutItem*>(column), column->items[0], column->items[1]})
    {
        EXPECT_NE(std::find(replaced.begin(), replaced.end(), made), replaced.end()) << "a kept object is reused";
        EXPECT_NE(made, view) << "a scroll stack is not kept";
    }
    EXPECT_EQ(view->items.size(), 1u) << "what a derived stack holds is left alone";
    EXPECT_TRUE(column->vertical);
    EXPECT_FALSE(column->resetPosition);
    EXPECT_FLOAT_EQ(column->spacing, 0.0f);
    EXPECT_FALSE(column->keepHeightPadding);
    EXPECT_EQ(column->style, GUIStyle::get_noStyle());
    EXPECT_EQ(column->windowId, -1);
    EXPECT_EQ(column->ownMargin->get_left(), 0);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FLOAT_EQ(seen[2].get_x(), 0.0f);
    EXPECT_FLOAT_EQ(seen[2].get_width(), 30.0f) << "the empty style stretches across the column";
    EXPECT_FLOAT_EQ(seen[3].get_y(), 10.0f);
    EXPECT_FLOAT_EQ(seen[3].get_height(), 10.0f);
    EXPECT_GT(GUILayoutUtility::GetSpareCount(), 0u) << "the rest of the replaced tree waits";
}

// Plain items stay flat records in their stacks until something asks for their objects (tests, scripts). A tree
// whose items' objects were asked for as they were requested (laid out one child at a time) is placed exactly
// as the same tree left flat (children of one style laid out together), and an object asked for is the item
// from then on: what is written to it counts in the layout, later passes hand out its rectangle, and the next
// layout pass's records are what the objects asked for then hold.
TEST_F(GUILayoutTest, ItemObjectsMadeOnDemandAreTheItemsAndLayOutAsTheFlatRecords)
{
    GUIStyle* margined = Style(0, 0);
    margined->set_stretchWidth(false);
    ZorvaEngine::RectOffset* margin = margined->get_margin();
    margin->set_left(3);
    margin->set_right(5);
    margin->set_top(2);
    margin->set_bottom(4);
    GUIStyle* padded = Style(4, 1);
    const scripthost::HostClass* plain = &scripthost::ClassOf<GUILayoutStack>();
    bool askObjects = false;
    std::vector<Rect> seen;
    auto request = [&](float minWidth, float maxWidth, float height, GUIStyle* style)
    {
        seen.push_back(GUILayoutUtility::RequestRectRange(minWidth, maxWidth, height, height, style, nullptr));
        if (askObjects && ZorvaEngine::Event::get_currentEvent()->get_type() == 8)
            GUILayoutUtility::get_current()->topStack->items.back();
    };
    auto code = [&]
    {
        GUILayoutStack* row = GUILayoutUtility::BeginStack(
            padded, MakeLayoutHints({GUILayoutHint::CreateInteger(ZorvaEngine::kHintSpacing, 2)}), plain);
        row->vertical = false;
        GUILayoutUtility::BeginStack(nullptr, nullptr, plain);
        for (int i = 0; i < 4; ++i)
            request(20.0f + 7.0f * static_cast<float>(i), 60.0f, 10.0f + static_cast<float>(i), margined);
        GUILayoutUtility::EndStack();
        GUILayoutUtility::BeginStack(padded, nullptr, plain);
        for (int i = 0; i < 3; ++i)
            request(15.0f, 15.0f + 10.0f * static_cast<float>(i), 12.5f, margined);
        GUILayoutUtility::EndStack();
        GUILayoutUtility::EndStack();
        GUILayoutUtility::BeginStack(nullptr, nullptr, plain)->vertical = false;
        for (int i = 0; i < 5; ++i)
            request(10.5f * static_cast<float>(i + 1), 200.0f, 9.0f, i == 2 ? nullptr : margined);
        GUILayoutUtility::EndStack();
        GUILayoutUtility::BeginStack(nullptr, nullptr, plain)->vertical = false;
        for (int i = 0; i < 5; ++i)
            request(33.3f, 33.3f + static_cast<float>(i), 7.0f, margined);
        GUILayoutUtility::EndStack();
    };
    RunEvent(7, code, 1);
    const std::vector<Rect> flat(seen.begin() + static_cast<std::ptrdiff_t>(seen.size() / 2), seen.end());
    seen.clear();
    askObjects = true;
    RunEvent(7, code, 2);
    const std::vector<Rect> objects(seen.begin() + static_cast<std::ptrdiff_t>(seen.size() / 2), seen.end());
    ASSERT_EQ(flat.size(), 17u);
    ASSERT_EQ(objects.size(), flat.size());
    for (size_t i = 0; i < flat.size(); ++i)
    {
        EXPECT_EQ(objects[i].get_x(), flat[i].get_x()) << i;
        EXPECT_EQ(objects[i].get_y(), flat[i].get_y()) << i;
        EXPECT_EQ(objects[i].get_width(), flat[i].get_width()) << i;
        EXPECT_EQ(objects[i].get_height(), flat[i].get_height()) << i;
    }
    EXPECT_FLOAT_EQ(flat[1].get_x(), flat[0].get_x()) << "a column: one above another";
    EXPECT_FLOAT_EQ(flat[1].get_y() - (flat[0].get_y() + flat[0].get_height()), 4.0f) << "margins 4 and 2 merge to 4";

    // What is written to an object counts, and later passes hand out its rectangle.
    GUILayoutItem* written = nullptr;
    Rect handedOut;
    RunEvent(
        7,
        [&]
        {
            const Rect r = GUILayoutUtility::RequestRect(30.0f, 10.0f, margined, nullptr);
            if (ZorvaEngine::Event::get_currentEvent()->get_type() == 8)
            {
                written = GUILayoutUtility::get_current()->topStack->items[0];
                written->minWidth = written->maxWidth = 77.0f;
            }
            else
            {
                handedOut = r;
            }
        },
        3);
    ASSERT_NE(written, nullptr);
    EXPECT_FLOAT_EQ(handedOut.get_width(), 77.0f);
    EXPECT_FLOAT_EQ(written->rect.get_width(), 77.0f);
    EXPECT_FLOAT_EQ(written->rect.get_x(), handedOut.get_x());

    // The next layout pass's item, asked for afterwards, holds that pass's request.
    RunEvent(
        7, [&] { GUILayoutUtility::RequestRect(41.0f, 12.0f, margined, nullptr); }, 3);
    GUILayoutItem* next = GUILayoutUtility::get_current()->topStack->items.at(0);
    EXPECT_FLOAT_EQ(next->minWidth, 41.0f);
    EXPECT_FLOAT_EQ(next->rect.get_width(), 41.0f);
    EXPECT_FLOAT_EQ(next->rect.get_height(), 12.0f);
    EXPECT_EQ(next->style, margined);
}

TEST_F(GUILayoutTest, AnAreaKeepsItsOwnSize)
{
    Pass(8,
         []
         {
             GUILayoutStack* area = GUILayoutUtility::BeginAreaStack(nullptr, &scripthost::ClassOf<GUILayoutStack>());
             area->rect = Rect(30.0f, 40.0f, 0.0f, 0.0f);
             area->minWidth = area->maxWidth = 200.0f;
             area->minHeight = area->maxHeight = 100.0f;
             GUILayoutUtility::RequestRectRange(10.0f, 1000.0f, 10.0f, 1000.0f, nullptr, nullptr);
             GUILayoutUtility::EndStack();
         });
    GUILayoutStack* area = static_cast<GUILayoutStack*>(GUILayoutUtility::get_current()->areaStacks->items.at(0));
    EXPECT_FLOAT_EQ(area->rect.get_x(), 30.0f);
    EXPECT_FLOAT_EQ(area->rect.get_width(), 200.0f);
    EXPECT_FLOAT_EQ(area->rect.get_height(), 100.0f);
}

struct MovedWindow
{
    int32_t id = 0;
    Rect rect;
    int calls = 0;
};
MovedWindow& Moved()
{
    static MovedWindow moved;
    return moved;
}
Rect FakeWindowRect(int32_t)
{
    return Rect(15.0f, 25.0f, 500.0f, 5.0f);
}
void FakeMoveWindow(int32_t id, const Rect* rect)
{
    Moved() = MovedWindow{id, *rect, Moved().calls + 1};
}

TEST_F(GUILayoutTest, AWindowRootIsPlacedAtTheNativeWindowClampedAndTheWindowMoved)
{
    guiscriptsidetest::Install<Rect(int32_t)>("ZorvaEngine.GUILayoutUtility::Internal_GetWindowRect", &FakeWindowRect);
    guiscriptsidetest::Install<void(int32_t, const Rect*)>(
        "ZorvaEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow", &FakeMoveWindow);
    Moved() = MovedWindow();
    ZorvaEngine::Event::get_currentEvent()->set_type(8);
    GUILayoutUtility::BeginWindowPass(9, nullptr, nullptr);
    GUILayoutStack* root = GUILayoutUtility::get_current()->topStack;
    root->isWindow = true;
    GUILayoutUtility::RequestRectRange(100.0f, 200.0f, 40.0f, 60.0f, nullptr, nullptr);
    GUILayoutUtility::RunLayout();
    EXPECT_EQ(Moved().calls, 1);
    EXPECT_EQ(Moved().id, 9);
    EXPECT_FLOAT_EQ(Moved().rect.get_x(), 15.0f);
    EXPECT_FLOAT_EQ(Moved().rect.get_y(), 25.0f);
    EXPECT_FLOAT_EQ(Moved().rect.get_width(), 200.0f) << "500 clamped to the measured maximum";
    EXPECT_FLOAT_EQ(Moved().rect.get_height(), 40.0f) << "5 clamped to the measured minimum";
}

class GUIScrollStackTest : public GUILayoutTest
{
  protected:
    // A scroll stack as the scroll-view control sets it up, with bars 15 thick and a top / left margin 1.
    static GUILayoutScrollStack* View(GUILayoutItem* content)
    {
        GUILayoutScrollStack* view = GUILayoutScrollStack::Create();
        view->resetPosition = true;
        view->vertical = true;
        view->stretchWidth = view->stretchHeight = 1;
        GUIStyle* horizontal = GUIStyle::Create();
        horizontal->set_fixedHeight(15.0f);
        horizontal->get_margin()->set_top(1);
        GUIStyle* vertical = GUIStyle::Create();
        vertical->set_fixedWidth(15.0f);
        vertical->get_margin()->set_left(1);
        view->horizontalBarStyle = horizontal;
        view->verticalBarStyle = vertical;
        view->Add(content);
        return view;
    }
};

TEST_F(GUIScrollStackTest, WideContentAsksLittleOfTheParentAndTakesAHorizontalBar)
{
    GUILayoutScrollStack* view = View(Item(500.0f, 500.0f, 100.0f));
    view->MeasureWidth();
    EXPECT_FLOAT_EQ(view->minWidth, 32.0f);
    EXPECT_FLOAT_EQ(view->maxWidth, 500.0f);
    view->PlaceHorizontally(0.0f, 300.0f);
    EXPECT_TRUE(view->needsHorizontalBar);
    EXPECT_FLOAT_EQ(view->rect.get_width(), 300.0f) << "the view keeps its own width";
    EXPECT_FLOAT_EQ(view->clientWidth, 500.0f);
    view->MeasureHeight();
    EXPECT_FLOAT_EQ(view->measuredMinHeight, 100.0f);
    EXPECT_FLOAT_EQ(view->maxHeight, 116.0f) << "the bar's height and top margin are added";
}

TEST_F(GUIScrollStackTest, TallContentIsPlacedAgainBesideTheVerticalBar)
{
    GUILayoutItem* content = Item(50.0f, 400.0f, 300.0f);
    content->stretchWidth = 1;
    GUILayoutScrollStack* view = View(content);
    view->MeasureWidth();
    view->PlaceHorizontally(0.0f, 200.0f);
    EXPECT_FALSE(view->needsHorizontalBar);
    EXPECT_FLOAT_EQ(content->rect.get_width(), 200.0f);
    view->MeasureHeight();
    view->PlaceVertically(0.0f, 100.0f);
    EXPECT_FLOAT_EQ(view->clientWidth, 184.0f) << "the view width less the bar and its margin";
    EXPECT_FLOAT_EQ(content->rect.get_width(), 184.0f);
    EXPECT_FLOAT_EQ(view->clientHeight, 300.0f);
    EXPECT_FLOAT_EQ(view->rect.get_height(), 100.0f);
}

TEST_F(GUIScrollStackTest, AMaxHeightHintStopsVerticalStretching)
{
    GUILayoutScrollStack* view = View(Item(50.0f, 50.0f, 300.0f));
    view->ApplyHints(MakeLayoutHints({GUILayoutHint::Create(ZorvaEngine::kHintMaxHeight, 80.0f)}));
    view->MeasureWidth();
    view->PlaceHorizontally(0.0f, 200.0f);
    view->MeasureHeight();
    EXPECT_EQ(view->stretchHeight, 0);
    EXPECT_FLOAT_EQ(view->maxHeight, 80.0f);
}
} // namespace
