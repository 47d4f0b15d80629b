// ZorvaEngine.RectOffset over the native offset records: owned records and a style's borrowed ones, the
// derived sizes, growing and shrinking rectangles, the text form, and the style-address check.

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/Base/GUIStyle.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Tests/IMGUI/ScriptSide/ScriptSideTest.h"
#include "Tests/Support/RaisedScriptException.h"

#include <gtest/gtest.h>

#include <string>

namespace ZorvaEngine
{
// The tests' door to the style-owned construction, which scripts never see.
struct RectOffsetNativeAccess
{
    // Passes the address on untouched, so a refusal seen in the tests comes from CreateForStyle
    // itself.
    static RectOffset* CreateForStyle(GUIStyle* style, intptr_t address)
    {
        return RectOffset::CreateForStyle(style, address);
    }
};
} // namespace ZorvaEngine

namespace
{
using scriptsidetest::Text;
using ZorvaEngine::Rect;
using ZorvaEngine::RectOffset;

class RectOffsetScriptTest : public ScriptSideTest
{
  protected:
    static ::RectOffset& NativeOf(ScriptingNativeValueObject* wrapper)
    {
        return *static_cast<::RectOffset*>(wrapper->m_NativeValue);
    }
};

TEST_F(RectOffsetScriptTest, OffsetsGiveTheirSumsAndGrowAndShrinkRectangles)
{
    // The arguments are left, right, top and bottom, so the sums are 1 + 2 = 3 across and 3 + 4 =
    // 7 down.
    RectOffset* offset = RectOffset::Create(1, 2, 3, 4);
    EXPECT_EQ(offset->get_horizontal(), 3);
    EXPECT_EQ(offset->get_vertical(), 7);
    EXPECT_EQ(offset->get_left(), 1);
    EXPECT_EQ(offset->get_bottom(), 4);
    EXPECT_EQ(Text(offset->ToString()), "RectOffset (l:1 r:2 t:3 b:4)");

    const Rect start(10.0f, 20.0f, 30.0f, 40.0f);
    // Remove moves the corner by left and top and takes both sums off the size: (10 + 1, 20 + 3,
    // 30 - 3, 40 - 7).
    const Rect shrunk = offset->Remove(start);
    EXPECT_TRUE(shrunk.Equals(Rect(11.0f, 23.0f, 27.0f, 33.0f))) << shrunk.ToString();
    EXPECT_TRUE(offset->Add(shrunk).Equals(start));
    // Add does the reverse and works on any rectangle, not just a shrunk one: (10 - 1, 20 - 3, 30
    // + 3, 40 + 7).
    EXPECT_TRUE(offset->Add(start).Equals(Rect(9.0f, 17.0f, 33.0f, 47.0f)));

    // Offsets wider than the rectangle give a negative width.
    RectOffset* wide = RectOffset::Create(20, 20, 0, 0);
    // The width is 30 - (20 + 20) = -10; it is not held at 0, so callers can meet negative sizes.
    EXPECT_EQ(wide->Remove(Rect(0.0f, 0.0f, 30.0f, 10.0f)).get_width(), -10.0f);

    RectOffset* zero = RectOffset::Create();
    EXPECT_EQ(zero->get_horizontal(), 0);
    // A record the wrapper owns names no source style; a borrowed one names the style it lies in,
    // as the next test checks.
    EXPECT_EQ(zero->m_SourceStyle, nullptr);
}

TEST_F(RectOffsetScriptTest, AStylesPaddingIsItsRecordAndFinalisingTheWrapperLeavesItAlone)
{
    ZorvaEngine::GUIStyle* style = ZorvaEngine::GUIStyle::Create();
    RectOffset* padding = style->get_padding();
    EXPECT_EQ(style->get_padding(), padding) << "the wrapper is kept";
    EXPECT_EQ(padding->m_SourceStyle, style);
    auto* record = static_cast<::GUIStyle*>(style->m_NativeValue);
    // The wrapper points into the style's native record and holds no copy, which is why the
    // setters below show in m_Padding at once.
    EXPECT_EQ(padding->m_NativeValue, &record->m_Padding);

    padding->set_left(6);
    padding->set_top(2);
    EXPECT_EQ(record->m_Padding.m_Left, 6);

    // The record belongs to the style, so finalising a borrowing wrapper must neither free it nor
    // drop the pointer to it.
    padding->Finalize();
    EXPECT_EQ(record->m_Padding.m_Left, 6);
    EXPECT_EQ(record->m_Padding.m_Top, 2);
    EXPECT_EQ(padding->get_left(), 6) << "the wrapper still reads the style's record";
}

TEST_F(RectOffsetScriptTest, OnlyAnAddressTheStyleIssuedIsWrapped)
{
    ZorvaEngine::GUIStyle* style = ZorvaEngine::GUIStyle::Create();
    auto* record = static_cast<::GUIStyle*>(style->m_NativeValue);
    // The address of a record inside the very style passed along is accepted, and the wrapper
    // points straight at it.
    RectOffset* margin =
        ZorvaEngine::RectOffsetNativeAccess::CreateForStyle(style, reinterpret_cast<intptr_t>(&record->m_Margin));
    EXPECT_EQ(margin->m_NativeValue, &record->m_Margin);

    // Another style's record, an owned record's address and a made-up address are refused.
    ZorvaEngine::GUIStyle* other = ZorvaEngine::GUIStyle::Create();
    auto* otherRecord = static_cast<::GUIStyle*>(other->m_NativeValue);
    RectOffset* owned = RectOffset::Create(1, 1, 1, 1);
    // The third address lies inside the right style but 4 bytes past the start of its padding, so
    // being within the style is not enough: the address must be exactly that of a record. The last
    // one is null.
    const intptr_t refused[] = {reinterpret_cast<intptr_t>(&otherRecord->m_Padding),
                                reinterpret_cast<intptr_t>(owned->m_NativeValue),
                                reinterpret_cast<intptr_t>(&record->m_Padding) + 4, 0};
    for (const intptr_t address : refused)
    {
        std::string exceptionClass;
        EXPECT_EQ(RaisedMessage([&] { ZorvaEngine::RectOffsetNativeAccess::CreateForStyle(style, address); },
                                &exceptionClass),
                  "The address is not one of the style's rectangle offset records");
        EXPECT_EQ(exceptionClass, "System.ArgumentException");
    }
}

TEST_F(RectOffsetScriptTest, CallsWithoutARecordRaiseGetRef)
{
    RectOffset* offset = RectOffset::Create();
    // The wrapper owns this record, so finalising takes it away, and a getter must then raise
    // instead of reading memory that is gone.
    offset->Finalize();
    std::string exceptionClass;
    EXPECT_EQ(RaisedMessage([&] { offset->get_left(); }, &exceptionClass), "GetRef");
    EXPECT_EQ(exceptionClass, "System.NullReferenceException");
    // A second finalisation finds no record left and must pass without raising or freeing twice.
    offset->Finalize();
}
} // namespace
