// Styles on the text drawing scene: a new style's defaults, the state choice, measuring with a font whose
// letters advance 6 and whose lines are 12 apart, the placement of image and text, the clip texture and its
// matrix, and the selection rectangles.

#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/Base/GUIStyle.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDraw.h"
#include "Tests/IMGUI/Style/GUIStyleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace guistyletest
{
namespace
{
// Adds nothing to the scene; it gives these tests a suite name of their own.
class GUIStyleTest : public GUIStyleScene
{
};

TEST_F(GUIStyleTest, ANewStyleHasOpaqueBlackTextInEveryStateRichTextAndStretchesOnlyInWidth)
{
    const GUIStyle style;
    for (const GUIStyleState& state : style.m_States)
    {
        EXPECT_EQ(state.m_TextColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
        // An instance ID of 0 means that no texture is assigned. The state choice tested below
        // depends on this, as states without a background are passed over.
        EXPECT_EQ(state.m_Background.m_InstanceID, 0);
    }
    EXPECT_TRUE(style.m_RichText);
    EXPECT_TRUE(style.m_StretchWidth);
    EXPECT_FALSE(style.m_StretchHeight);
    EXPECT_FALSE(style.m_WordWrap);
    EXPECT_EQ(style.m_TextClipping, 0);
    EXPECT_EQ(style.m_ImagePosition, 0);
}

// Addresses are compared, not values, so the checks prove which state was picked even where two
// states look alike.
TEST_F(GUIStyleTest, OnlyAStateWithABackgroundIsChosen)
{
    GUIStyle style;
    style.m_States[GUIStyle::kNormal].m_TextColor = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
    style.m_States[GUIStyle::kHover].m_TextColor = ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f);
    // Hover without a background: normal, with its own colour.
    EXPECT_EQ(&style.GetStyleState(true, false, false, false), &style.m_States[GUIStyle::kNormal]);

    // Giving a single state a background shows the fallbacks: whatever the flags ask for, the
    // result must be hover or normal until more backgrounds are assigned.
    Texture2D* background = MakeTexture(4, 4);
    style.m_States[GUIStyle::kHover].m_Background.m_InstanceID = background->GetInstanceID();
    struct Case
    {
        bool hover, active, on, focus;
        int expected;
    };
    const Case cases[] = {
        {true, false, false, false, GUIStyle::kHover},
        // Keyboard focus without a focused background takes the hover one, the pointer elsewhere.
        {false, false, false, true, GUIStyle::kHover},
        // Active has no background: the hover stays.
        {true, true, false, false, GUIStyle::kHover},
        {false, false, false, false, GUIStyle::kNormal},
        // On without any "on" background: normal.
        {true, false, true, false, GUIStyle::kNormal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(&style.GetStyleState(c.hover, c.active, c.on, c.focus), &style.m_States[c.expected])
            << c.hover << c.active << c.on << c.focus;

    style.m_States[GUIStyle::kFocused].m_Background.m_InstanceID = background->GetInstanceID();
    style.m_States[GUIStyle::kActive].m_Background.m_InstanceID = background->GetInstanceID();
    style.m_States[GUIStyle::kOnNormal].m_Background.m_InstanceID = background->GetInstanceID();
    // With backgrounds present, focus no longer borrows the hover state, and active wins over both
    // hover and focus.
    EXPECT_EQ(&style.GetStyleState(false, false, false, true), &style.m_States[GUIStyle::kFocused]);
    EXPECT_EQ(&style.GetStyleState(true, true, false, true), &style.m_States[GUIStyle::kActive]);
    // Hover is set as well, but the hovered "on" state has no background, so the choice falls back
    // to the plain "on" state.
    EXPECT_EQ(&style.GetStyleState(true, false, true, false), &style.m_States[GUIStyle::kOnNormal]);
    // A disabled GUI draws the normal state.
    GetGUIState().enabled = 0;
    // Hover, active and focus are ignored when disabled, but "on" is not, as the next line shows:
    // a disabled toggle still has to show its value.
    EXPECT_EQ(&style.GetStyleState(true, true, false, true), &style.m_States[GUIStyle::kNormal]);
    EXPECT_EQ(&style.GetStyleState(true, true, true, true), &style.m_States[GUIStyle::kOnNormal]);
}

TEST_F(GUIStyleTest, MeasuringAddsThePaddingAndAnEmptyContentIsOneLineHigh)
{
    GUIStyle style = StyleWithFont();
    // The sums are what count in the sizes below: 2 + 3 = 5 in width and 4 + 5 = 9 in height.
    style.m_Padding = RectOffset{2, 3, 4, 5};
    NativeGUIContent empty;
    // No text adds no width, but the height still includes one line of 12, so an empty field does
    // not collapse to its padding.
    EXPECT_EQ(style.CalcSize(empty), Vector2f(5.0f, 12.0f + 9.0f));

    NativeGUIContent text = Content(u"abcdefgh");
    // Eight letters of 6 make 48, plus 5 of padding. At a width of 100 the text also fits on one
    // line, hence the same height from CalcHeight.
    EXPECT_EQ(style.CalcSize(text), Vector2f(48.0f + 5.0f, 12.0f + 9.0f));
    EXPECT_FLOAT_EQ(style.CalcHeight(text, 100.0f), 12.0f + 9.0f);
    style.m_FixedWidth = 70.0f;
    style.m_FixedHeight = 30.0f;
    // A fixed size replaces the whole result, padding included: 70 and not 75, 30 and not 39.
    EXPECT_EQ(style.CalcSize(text), Vector2f(70.0f, 30.0f));
    EXPECT_FLOAT_EQ(style.CalcHeight(text, 100.0f), 30.0f);
}

TEST_F(GUIStyleTest, WithWordWrapTheMinimumWidthIs32ForWideTextElseTheTextWidth)
{
    GUIStyle style = StyleWithFont();
    style.m_WordWrap = true;
    style.m_Padding = RectOffset{1, 2, 0, 0};
    struct Case
    {
        const char16_t* text;
        float minimum, maximum;
    };
    // The first text is 48 wide, so wrapping may shrink it to 32. The second is 24 wide, already
    // below that limit, so its minimum equals its maximum. The padding of 1 + 2 is added to each.
    const Case cases[] = {{u"abcdefgh", 32.0f + 3.0f, 48.0f + 3.0f}, {u"abcd", 24.0f + 3.0f, 24.0f + 3.0f}};
    for (const Case& c : cases)
    {
        float minimum = 0.0f;
        float maximum = 0.0f;
        style.CalcMinMaxWidth(Content(c.text), &minimum, &maximum);
        EXPECT_FLOAT_EQ(minimum, c.minimum);
        EXPECT_FLOAT_EQ(maximum, c.maximum);
    }
    style.m_WordWrap = false;
    float minimum = 0.0f;
    float maximum = 0.0f;
    style.CalcMinMaxWidth(Content(u"abcdefgh"), &minimum, &maximum);
    // Without wrapping the text cannot get narrower, so the minimum is the full 48 plus padding.
    EXPECT_FLOAT_EQ(minimum, 48.0f + 3.0f);
}

TEST_F(GUIStyleTest, WordWrappedImageOnlyContentHasNoGeneratorAndMeasuresAsTheImage)
{
    GUIStyle style = StyleWithFont();
    style.m_WordWrap = true;
    style.m_ImagePosition = GUIStyle::kImageOnly;
    NativeGUIContent content = Content(u"abcdefgh");
    content.image = MakeTexture(20, 10)->GetInstanceID();
    // Null is a regular result here, since an image-only style has no text to lay out; code that
    // asks for a generator has to expect it.
    EXPECT_EQ(style.MakeGenerator(Rectf(0.0f, 0.0f, 100.0f, 100.0f), content, font, ColorRGBA32(255, 255, 255, 255)),
              nullptr);
    // The text would be 48 wide and 12 high. Getting 20 x 10 shows that it takes no part in the
    // measurement.
    EXPECT_EQ(style.CalcSize(content), Vector2f(20.0f, 10.0f));
    float minimum = 0.0f;
    float maximum = 0.0f;
    style.CalcMinMaxWidth(content, &minimum, &maximum);
    // Word wrap allows text to shrink but not an image, so both limits are the image's width.
    EXPECT_FLOAT_EQ(minimum, 20.0f);
    EXPECT_FLOAT_EQ(maximum, 20.0f);
}

TEST_F(GUIStyleTest, ContentPlacementScalesTheImageDownOnlyAndLeavesAPixelBeforeTheText)
{
    struct Case
    {
        Vector2f image;
        int position;
        Rectf expectedImage, expectedText;
    };
    // Image and text are centred on each other across the direction they are stacked in. In the
    // first case the text's top is 20 + (40 - 12) / 2 = 34. In the second the text is the taller
    // one, so the image moves down to 20 + (12 - 10) / 2 = 21. In the third the image's left is 10
    // + (30 - 10) / 2 = 20.
    const Case cases[] = {
        // 64 x 64 left of the text in a rectangle 40 high: 40 x 40, the text one pixel after it.
        {{64.0f, 64.0f}, GUIStyle::kImageLeft, {10, 20, 40, 40}, {51, 34, 30, 12}},
        // A small image keeps its size.
        {{10.0f, 10.0f}, GUIStyle::kImageLeft, {10, 21, 10, 10}, {21, 20, 30, 12}},
        // Above: no gap between image and text.
        {{10.0f, 10.0f}, GUIStyle::kImageAbove, {20, 20, 10, 10}, {10, 30, 30, 12}},
    };
    for (const Case& c : cases)
    {
        Rectf imageRect;
        Rectf textRect;
        float totalWidth = 0.0f;
        float totalHeight = 0.0f;
        // The content rectangle starts at (10, 20) and is 200 x 40, so its height is what limits
        // the 64 x 64 image.
        GUIStyle::CalcContentRects(Rectf(10.0f, 20.0f, 200.0f, 40.0f), c.image, Vector2f(30.0f, 12.0f), c.position, 0,
                                   Vector2f(0.0f, 0.0f), imageRect, textRect, totalWidth, totalHeight);
        EXPECT_EQ(imageRect, c.expectedImage) << c.image.x << " " << c.position;
        EXPECT_EQ(textRect, c.expectedText) << c.image.x << " " << c.position;
    }
}

TEST_F(GUIStyleTest, TheClipTextureIsOpaqueInsideItsOneTexelBorderAndTheMatrixMapsTheRectOntoIt)
{
    Texture2D* clip = GetGUIClipTexture();
    ASSERT_NE(clip, nullptr);
    // A second call returns the same object, so the texture is made once and then shared.
    EXPECT_EQ(clip, GetGUIClipTexture());
    EXPECT_EQ(clip->GetDataWidth(), 16);
    EXPECT_EQ(clip->GetDataHeight(), 16);
    EXPECT_EQ(clip->GetTextureFormat(), 1);
    EXPECT_EQ(clip->GetSettings().m_FilterMode, 0);
    EXPECT_EQ(clip->GetSettings().m_WrapMode, 1);
    EXPECT_EQ(clip->GetHideFlags(), 13u);
    const uint8_t* texels = clip->GetRawImageData(0);
    ASSERT_NE(texels, nullptr);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // The border texels are 0, so a lookup that lands in the outermost row or column is
            // fully transparent; the 14 x 14 texels within are 255.
            const bool inside = x >= 1 && x <= 14 && y >= 1 && y <= 14;
            ASSERT_EQ(texels[y * 16 + x], inside ? 255 : 0) << x << " " << y;
        }

    SetGUIClipRect(Rectf(0.0f, 0.0f, 100.0f, 50.0f));
    // As a pass's texture stage reads it.
    const Lumaquill::MatrixLookup lookup = Lumaquill::ShaderPropertyLookup::GetMatrix(
        nullptr, Lumaquill::FastPropertyName::Make("_GUIClipTextureMatrix"), 16);
    // The matrix must come from the built-in properties: no property sheet is passed to the
    // lookup, and SetGUIClipRect alone has supplied the value.
    ASSERT_EQ(lookup.source, Lumaquill::kPropertySourceBuiltin);
    ASSERT_EQ(lookup.count, 16);
    Matrix4x4f m;
    std::copy(lookup.values, lookup.values + 16, m.GetPtr());
    const auto uv = [&m](float x, float y)
    {
        const Vector3f p = m.MultiplyPoint3(Vector3f(x, y, 0.0f));
        return Vector2f(p.x, p.y);
    };
    // 0.0625 is 1/16 and 0.9375 is 15/16, the inner edges of the one-texel border. The rectangle's
    // corners thus meet the first opaque texels, and a point just outside falls on a transparent
    // one.
    EXPECT_FLOAT_EQ(uv(0.0f, 0.0f).x, 0.0625f);
    EXPECT_FLOAT_EQ(uv(0.0f, 0.0f).y, 0.0625f);
    EXPECT_FLOAT_EQ(uv(100.0f, 50.0f).x, 0.9375f);
    EXPECT_FLOAT_EQ(uv(100.0f, 50.0f).y, 0.9375f);
}

TEST_F(GUIStyleTest, ASelectionOverTwoLinesHasAZeroHighBandAndEndsAPixelAfterItsEnd)
{
    const Rectf content(10.0f, 5.0f, 100.0f, 40.0f);
    // Filled from the front; the return value tells how many entries are valid, and the rest must
    // not be read.
    Rectf rects[3];
    ASSERT_EQ(GUIStyle::CalcSelectionRects(Vector2f(40.0f, 5.0f), Vector2f(30.0f, 17.0f), 12.0f, content, rects), 3);
    // The first line's part runs from the start position to the content's right edge: 10 + 100 -
    // 40 = 70.
    EXPECT_EQ(rects[0], Rectf(40.0f, 5.0f, 70.0f, 12.0f));
    // The band covers the whole lines between the first and the last. The first line ends at 5 +
    // 12 = 17, where the last one starts, so nothing is left, yet the rectangle is still returned
    // and counted.
    EXPECT_EQ(rects[1], Rectf(10.0f, 17.0f, 100.0f, 0.0f));
    // From the content's left edge to the end position plus one pixel: 30 - 10 + 1 = 21.
    EXPECT_EQ(rects[2], Rectf(10.0f, 17.0f, 21.0f, 12.0f));
    // One line: from the first position to the last plus one pixel.
    ASSERT_EQ(GUIStyle::CalcSelectionRects(Vector2f(40.0f, 5.0f), Vector2f(52.0f, 5.0f), 12.0f, content, rects), 1);
    // 52 - 40 + 1 = 13.
    EXPECT_EQ(rects[0], Rectf(40.0f, 5.0f, 13.0f, 12.0f));
    // Ending at the left edge: no last rectangle.
    EXPECT_EQ(GUIStyle::CalcSelectionRects(Vector2f(40.0f, 5.0f), Vector2f(10.0f, 29.0f), 12.0f, content, rects), 2);
}
} // namespace
} // namespace guistyletest
