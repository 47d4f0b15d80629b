// GUI texts and the GUI layer: the draw of a pixel-correct and a scaled text (the dynamic-buffer chunk and the
// matrices), the order by local z, the culling mask, the hit test (greatest z wins, layer 2 and points outside
// the camera's viewport hit nothing, elements enabled this frame only after the next render), the missing
// built-in font, and the serialized form.
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Tests/Serialize/ReportCapture.h"
#include "Tests/Support/SerializedFileRoundTrip.h"
#include "Tests/Support/TypeTreeFields.h"
#include "Tests/Text/Drawing/TextDrawingTestSupport.h"

#include <gtest/gtest.h>

namespace TextDrawingTests
{
namespace
{
class GUITextTest : public TextDrawingTest
{
  protected:
    void SetUp() override
    {
        TextDrawingTest::SetUp();
        GameObject* owner = MakeObject("camera");
        camera = AddComponent<Camera>(*owner);
        layer = AddComponent<GUILayer>(*owner);
        device.dynamicVBO.onDrawChunk = [this]
        {
            drawnView = Describe(device.GetViewMatrix());
            drawnProjection = Describe(device.GetProjectionMatrix());
        };
    }
    GUIText* MakeText(const char* name, const char* text, const Vector3f& position, int objectLayer = 0)
    {
        GameObject* owner = MakeObject(name, position);
        owner->SetLayer(objectLayer);
        GUIText* gui =
            static_cast<GUIText*>(Object::Produce(GUIText::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        gui->Reset();
        gui->m_Text = text;
        gui->m_Font = PPtr<Font>(font);
        owner->AddComponentInternal(gui);
        return gui;
    }
    static std::string Row(const Matrix4x4f& m, int row)
    {
        std::string out;
        for (int c = 0; c < 4; ++c)
            out += (c ? " " : "") + FormatFloat(m.Get(row, c) + 0.0f); // -0 prints as 0
        return out;
    }
    static std::string Describe(const Matrix4x4f& m)
    {
        return Row(m, 0) + " | " + Row(m, 1) + " | " + Row(m, 2) + " | " + Row(m, 3);
    }

    Camera* camera = nullptr;
    GUILayer* layer = nullptr;
    // The matrices as the last chunk was drawn.
    std::string drawnView;
    std::string drawnProjection;
};

TEST_F(GUITextTest, APixelCorrectTextDrawsItsQuadsWithPixelMatrices)
{
    GUIText* text = MakeText("label", "ab", Vector3f(0.5f, 0.5f, 0.0f));
    text->m_PixelOffset = Vector2f(3.0f, -2.0f);
    layer->RenderGUILayer();
    const RecordingDynamicVBO& vbo = device.dynamicVBO;
    EXPECT_EQ(vbo.drawCount, 1);
    EXPECT_EQ(vbo.chunkChannelMask, 13u);
    EXPECT_EQ(vbo.releasedVertices, 12u);
    EXPECT_EQ(vbo.releasedIndices, 12u);
    // Pixel (103, 48) is the text's origin; y flips.
    EXPECT_EQ(drawnView, "1 0 0 103 | 0 -1 0 48 | 0 0 1 0 | 0 0 0 1");
    Matrix4x4f pixels;
    pixels.SetOrtho(0.0f, 200.0f, 0.0f, 100.0f, -1.0f, 100.0f);
    EXPECT_EQ(drawnProjection, Describe(pixels));
    // Restored after the draw.
    EXPECT_EQ(Describe(device.GetViewMatrix()), Describe(Matrix4x4f::identity));
}

TEST_F(GUITextTest, CentredUpperCentreTextAtTheScreenCentreHangsFromItCentred)
{
    GUIText* text = MakeText("centre", "abcd", Vector3f(0.5f, 0.5f, 0.0f));
    text->m_Anchor = 1;
    text->m_Alignment = 1;
    const Rectf rect = text->GetScreenRect(camera->GetPixelRect(false));
    // 24 x 12 pixels centred on x = 100 with its top at y = 50 (y up).
    EXPECT_EQ(rect.x, 88.0f);
    EXPECT_EQ(rect.width, 24.0f);
    EXPECT_EQ(rect.y + rect.height, 50.0f);
    layer->RenderGUILayer();
    // The lines are aligned around x = 0: the correction puts the block back at the anchor.
    EXPECT_EQ(drawnView, "1 0 0 100 | 0 -1 0 50 | 0 0 1 0 | 0 0 0 1");
}

TEST_F(GUITextTest, AScaledTextUsesTheUnitSquareAndTheTransformScale)
{
    GUIText* text = MakeText("scaled", "ab", Vector3f(0.25f, 0.75f, 0.0f));
    text->m_PixelCorrect = false;
    text->GetGameObject().GetTransformPtr()->SetLocalScale(Vector3f(2.0f, 4.0f, 1.0f));
    layer->RenderGUILayer();
    // k = 0.1 x 0.05; sx = 2k = 0.01, sy = -4k = -0.02.
    EXPECT_EQ(drawnView, "0.01 0 0 0.25 | 0 -0.02 0 0.75 | 0 0 1 0 | 0 0 0 1");
    const Rectf rect = text->GetScreenRect(camera->GetPixelRect(false));
    EXPECT_FLOAT_EQ(rect.x, 50.0f);
    EXPECT_FLOAT_EQ(rect.width, 12.0f * 0.01f * 200.0f);
    EXPECT_FLOAT_EQ(rect.height, 12.0f * 0.02f * 100.0f);
    EXPECT_FLOAT_EQ(rect.y, 75.0f - rect.height);
}

TEST_F(GUITextTest, ElementsDrawByLocalZAndOnlyOnTheCamerasLayers)
{
    GUIText* front = MakeText("front", "front", Vector3f(0.1f, 0.1f, 5.0f));
    GUIText* back = MakeText("back", "back", Vector3f(0.1f, 0.1f, -1.0f));
    MakeText("hidden", "hidden", Vector3f(0.1f, 0.1f, 0.0f), 3);
    camera->StoreLayerMask(~(1u << 3));
    std::vector<std::string> log;
    device.dynamicVBO.log = &log;
    layer->RenderGUILayer();
    EXPECT_EQ(device.dynamicVBO.drawCount, 2);
    // The last chunk drawn is the front text's: 5 glyph quads plus the line break.
    EXPECT_EQ(device.dynamicVBO.releasedVertices, 24u);
    (void)front;
    (void)back;
}

TEST_F(GUITextTest, HitTestFindsTheFrontmostElementUnderThePoint)
{
    // Both texts hang from (100, 50): 24 x 12 pixels below it.
    GUIText* low = MakeText("low", "abcd", Vector3f(0.5f, 0.5f, 1.0f));
    GUIText* high = MakeText("high", "abcd", Vector3f(0.5f, 0.5f, 2.0f));
    GUIText* ignored = MakeText("ignored", "abcd", Vector3f(0.5f, 0.5f, 3.0f), 2);
    // Enabled this frame: not known until the next GUI layer render applies the queue.
    EXPECT_EQ(layer->HitTest(Vector2f(105.0f, 45.0f)), nullptr);
    layer->RenderGUILayer();
    EXPECT_EQ(layer->HitTest(Vector2f(105.0f, 45.0f)), high);
    EXPECT_EQ(layer->HitTest(Vector2f(99.0f, 45.0f)), nullptr);
    EXPECT_EQ(layer->HitTest(Vector2f(123.0f, 38.0f)), high);
    EXPECT_EQ(layer->HitTest(Vector2f(124.0f, 38.0f)), nullptr);
    // Outside the camera's viewport: nothing, even over an element.
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    EXPECT_EQ(layer->HitTest(Vector2f(105.0f, 45.0f)), nullptr);
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    high->SetEnabled(false);
    layer->RenderGUILayer();
    EXPECT_EQ(layer->HitTest(Vector2f(105.0f, 45.0f)), low);
    (void)ignored;
}

TEST_F(GUITextTest, WithoutTheBuiltInFontNothingDraws)
{
    GUIText* text = MakeText("nofont", "ab", Vector3f(0.5f, 0.5f, 0.0f));
    text->m_Font = PPtr<Font>();
    ReportCapture reports;
    layer->RenderGUILayer();
    EXPECT_EQ(device.dynamicVBO.drawCount, 0);
    EXPECT_GE(reports.CountOf("Couldn't load default font!"), 1u);
}

TEST_F(GUITextTest, RoundTripsThroughTheSerializedFile)
{
    GUIText* text = MakeText("stored", "stored text", Vector3f(0.0f, 0.0f, 0.0f));
    text->m_Anchor = 8;
    text->m_Alignment = 1;
    text->m_PixelOffset = Vector2f(-4.0f, 7.5f);
    text->m_LineSpacing = 2.0f;
    text->m_TabSize = 6.0f;
    text->m_Material = PPtr<Material>(material);
    text->m_FontSize = 11;
    text->m_FontStyle = 2;
    text->m_Color.color = ColorRGBA32(9, 8, 7, 6);
    text->m_PixelCorrect = false;
    text->m_RichText = false;
    TypeTree tree;
    GenerateTypeTree(*text, tree, 0);
    EXPECT_EQ(tree.m_Version, 3);
    Object* back = ReadBackThroughSerializedFile(*text);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->IsDerivedFrom(GUIText::kClassID));
    GUIText* read = static_cast<GUIText*>(back);
    EXPECT_EQ(read->m_Text, text->m_Text);
    EXPECT_EQ(read->m_Anchor, 8);
    EXPECT_EQ(read->m_Alignment, 1);
    EXPECT_EQ(read->m_PixelOffset, Vector2f(-4.0f, 7.5f));
    EXPECT_EQ(read->m_LineSpacing, 2.0f);
    EXPECT_EQ(read->m_TabSize, 6.0f);
    EXPECT_EQ(read->m_FontSize, 11);
    EXPECT_EQ(read->m_FontStyle, 2);
    EXPECT_EQ(read->m_Color.color, ColorRGBA32(9, 8, 7, 6));
    EXPECT_FALSE(read->m_PixelCorrect);
    EXPECT_FALSE(read->m_RichText);
}
} // namespace
} // namespace TextDrawingTests
