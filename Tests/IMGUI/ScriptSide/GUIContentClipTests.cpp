// GUIContent's constructors, hash, shared temporaries and content arrays; GUIClip over the native clip stack.

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUIClip.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Tests/IMGUI/ScriptSide/ScriptSideTest.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using scriptsidetest::S;
using scriptsidetest::Text;
using ZorvaEngine::GUIClip;
using ZorvaEngine::GUIContent;

class GUIContentTest : public ScriptSideTest
{
};

// New contents hold empty strings for text and tooltip and no image. Copying takes over the
// tooltip along with the text, and a later change to the copy leaves its source alone.
TEST_F(GUIContentTest, ConstructorsFillTextImageAndTooltip)
{
    GUIContent* empty = GUIContent::Create();
    EXPECT_EQ(Text(empty->get_text()), "");
    EXPECT_EQ(Text(empty->get_tooltip()), "");
    EXPECT_EQ(empty->get_image(), nullptr);
    GUIContent* text = GUIContent::Create(S("Play"));
    EXPECT_EQ(Text(text->get_text()), "Play");
    EXPECT_EQ(Text(text->get_tooltip()), "");
    text->m_Tooltip = S("Starts a run");
    GUIContent* copy = GUIContent::Create(text);
    EXPECT_EQ(Text(copy->get_text()), "Play");
    EXPECT_EQ(Text(copy->get_tooltip()), "Starts a run");
    copy->set_text(S("Pause"));
    EXPECT_EQ(Text(text->get_text()), "Play") << "a copy has fields of its own";
    EXPECT_EQ(Text(GUIContent::get_none()->get_text()), "");
    // The same object comes back each time, so a change made to it would show wherever it is used.
    EXPECT_EQ(GUIContent::get_none(), GUIContent::get_none());
}

// The expected numbers follow the string hash by hand: "a" gives 97 * 37 = 3589 and "ab" gives
// 3105 * 37 = 114885. Null text counts as no text and gives 0, as empty text does.
TEST_F(GUIContentTest, TheTextHashIsZeroForNoTextElseTheStringHashTimes37)
{
    GUIContent* content = GUIContent::Create();
    EXPECT_EQ(content->TextHash(), 0);
    content->set_text(nullptr);
    EXPECT_EQ(content->TextHash(), 0);
    // h = 31 h + c: "a" 97, "ab" 97 * 31 + 98 = 3105.
    content->set_text(S("a"));
    EXPECT_EQ(content->TextHash(), 97 * 37);
    content->set_text(S("ab"));
    EXPECT_EQ(content->TextHash(), 3105 * 37);
    content->set_text(S("a longer caption that wraps the hash around"));
    const int32_t first = content->TextHash();
    // A second string object with the same letters, so the hash must depend on the letters and not
    // on the object.
    content->set_text(S("a longer caption that wraps the hash around"));
    EXPECT_EQ(content->TextHash(), first);
}

// The temporaries spare a new object per call at the price of sharing: whoever keeps one sees its
// text change with the next call of the same kind.
TEST_F(GUIContentTest, TemporariesAreSharedAndShowTheLastCall)
{
    GUIContent* first = GUIContent::TempText(S("first"));
    GUIContent* kept = first;
    GUIContent* second = GUIContent::TempText(S("second"));
    EXPECT_EQ(second, kept);
    EXPECT_EQ(Text(kept->get_text()), "second");
    // The image-only and text-and-image temporaries are others.
    GUIContent* image = GUIContent::TempImage(nullptr);
    GUIContent* both = GUIContent::TempTextImage(S("both"), nullptr);
    EXPECT_NE(image, kept);
    EXPECT_NE(both, kept);
    EXPECT_NE(both, image);
    EXPECT_EQ(Text(kept->get_text()), "second");
    EXPECT_EQ(Text(both->get_text()), "both");
    // If the two were one object, a temporary text would show up wherever the empty content is
    // used.
    EXPECT_NE(kept, GUIContent::get_none());
    GUIContent::ClearTemps();
    EXPECT_EQ(Text(kept->get_text()), "");
    EXPECT_EQ(Text(both->get_text()), "");
}

TEST_F(GUIContentTest, ContentArraysHoldNewContentsOnePerText)
{
    auto* none =
        scripthost::NewArrayOf<scripthost::ManagedString*>(&scripthost::ClassOf<scripthost::ManagedString>(), 0);
    // An empty array gives an empty array and not null, so the result can be measured without a
    // check. A null image array does the same below.
    auto* emptyResult = GUIContent::ContentsFromTexts(none);
    ASSERT_NE(emptyResult, nullptr);
    EXPECT_EQ(emptyResult->GetLength(), 0);

    auto* texts =
        scripthost::NewArrayOf<scripthost::ManagedString*>(&scripthost::ClassOf<scripthost::ManagedString>(), 2);
    (*texts)[0] = S("one");
    (*texts)[1] = S("two");
    auto* contents = GUIContent::ContentsFromTexts(texts);
    ASSERT_EQ(contents->GetLength(), 2);
    EXPECT_EQ(Text((*contents)[0]->get_text()), "one");
    EXPECT_EQ(Text((*contents)[1]->get_text()), "two");
    // The shared temporary holds one text at a time, so an array built from it would show the last
    // text in every place.
    EXPECT_NE((*contents)[0], GUIContent::TempText(S("one"))) << "not the shared temporaries";
    EXPECT_EQ(GUIContent::ContentsFromImages(nullptr)->GetLength(), 0);
}

class GUIClipTest : public ScriptSideTest
{
};

TEST_F(GUIClipTest, PushingOutsideAPassAndAMatrixThatCannotBeInvertedAreRefused)
{
    ZorvaEngine::Event::set_currentEvent(nullptr);
    // No pass has begun, so the clip stack has no base entry to push onto. The call logs its error
    // and returns without raising.
    GUIClip::Push(ZorvaEngine::Rect(0.0f, 0.0f, 10.0f, 10.0f), ZorvaEngine::Vector2(), ZorvaEngine::Vector2(), false);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "GUIClip pushing empty stack not allowed.");

    ZorvaEngine::Matrix4x4 scaled = ZorvaEngine::Matrix4x4::get_identity();
    // Doubling x marks this matrix as the accepted one, so the checks after the refusal can tell
    // that it is still in force.
    scaled.m00 = 2.0f;
    GUIClip::SetMatrix(scaled);
    EXPECT_EQ(GUIClip::GetMatrix().m00, 2.0f);
    ZorvaEngine::Matrix4x4 flat = ZorvaEngine::Matrix4x4::get_identity();
    // A zero scale on z makes the determinant 0, so the matrix has no inverse and points could not
    // be converted back.
    flat.m22 = 0.0f;
    Errors().clear();
    GUIClip::SetMatrix(flat);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did "
                           "you scale by 0 on Z-axis?");
    EXPECT_EQ(GUIClip::GetMatrix().m00, 2.0f) << "the previous matrix stays";
    EXPECT_EQ(GUIClip::GetMatrix().m22, 1.0f);
    // Puts the identity back, because the matrix is shared state and the scale would carry over to
    // later drawing.
    GUIClip::SetMatrix(ZorvaEngine::Matrix4x4::get_identity());
}

TEST_F(GUIClipTest, APushedAreaMovesTheOriginAndPointsConvertBothWays)
{
    ZorvaEngine::Event::set_currentEvent(nullptr);
    GUIState& state = GetGUIState();
    NativeEvent& event = *state.currentEvent;
    event.type = 7;
    // Lays the base entry that Push needs, which is what the refused push in the test above
    // lacked.
    state.clipStack.Begin(event);
    // The scroll offset is added to the area's corner: 10 - 2 = 8 and 20 - 3 = 17. The inner point
    // (5, 7) therefore lies at (13, 24) outside, and Clip takes the same sum back off.
    GUIClip::Push(ZorvaEngine::Rect(10.0f, 20.0f, 100.0f, 50.0f), ZorvaEngine::Vector2(-2.0f, -3.0f),
                  ZorvaEngine::Vector2(), false);
    const ZorvaEngine::Vector2 inside(5.0f, 7.0f);
    EXPECT_EQ(GUIClip::Unclip(inside), ZorvaEngine::Vector2(13.0f, 24.0f));
    EXPECT_EQ(GUIClip::Clip(ZorvaEngine::Vector2(13.0f, 24.0f)), inside);
    // The area is popped before End, so the stack is back at its base entry when the pass closes.
    GUIClip::Pop();
    state.clipStack.End(event);
    // The streamed message is evaluated only when the check fails, so the first error is never
    // read from an empty list.
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}
} // namespace
