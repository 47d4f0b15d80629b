// The content builder's font prefabs in the started player: the bitmap font read back from the Data folder
// through the serialized-file reader, and labels in both fonts (the bitmap page and the built-in engine
// font) drawn on Mesa: every read-back pixel matches plain code compositing the labels' glyph quads from the
// same page over the black screen (PNG on failure), and a coloured code segment shows its colour.

#include "Game/UI/Toolkit/Core/UIGeometryBuffer.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/UIFontAsset.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/Text/Font.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"
#include "Tests/Support/TestGameObjects.h"
#include "Tools/ContentBuilder/FontContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using api::Vector2;
using api::Vector3;
using Toolkit::UIFontAsset;
using Toolkit::UITextWidget;

// Draws labels at one pixel per unit and rebuilds the same picture on the CPU to compare the two.
// SetUp aligns the camera with the pixel grid, LoadFont and Label supply the font and the widget,
// and after the frames CompositeLabel blends the quads from the label's buffer into a float image
// that ImageMatches holds against the presented one. Half the screen size serves both as the
// camera's vertical half-extent and as the shift from pixel to world coordinates, so the two must
// stay the same value.
constexpr int kTextHalf = ToolkitTestFixture::kScreenSize / 2;

api::ManagedString* MesaText(const char* text)
{
    return scripthost::NewStringFromUtf8(text);
}

// The coverage of a texel of an ARGB32 or Alpha8 texture (row 0 at the bottom).
int CoverageAt(::Texture2D& texture, int x, int y)
{
    const int w = texture.GetDataWidth();
    const int h = texture.GetDataHeight();
    // A UV of exactly 1 gives a coordinate one past the last texel; clamping repeats the edge
    // texel instead of reading outside the data.
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    const uint8_t* data = texture.GetRawImageData();
    if (texture.GetTextureFormat() == kTexFormatAlpha8)
        return data[static_cast<size_t>(y) * w + x];
    // ARGB32 stores alpha in the first of its four bytes. Every format other than Alpha8 is read
    // this way, so a page in some other layout must not be passed in.
    return data[(static_cast<size_t>(y) * w + x) * 4];
}

// Plain compositing of a label's quads (widget space plus the label's offset) from a page over the image, in
// emission order; nearest texel at each pixel centre, straight alpha blending.
void CompositeLabel(UITextWidget* label, Vector2 offset, ::Texture2D& page, std::vector<float>& rgb)
{
    Toolkit::UIGeometryBuffer* g = label->GetQuadBuffer();
    // Steps quad by quad; a remainder of fewer than four vertices is ignored.
    for (int q = 0; q + 3 < g->quadVertices->count; q += 4)
    {
        Vector3 p[4];
        Vector2 uv[4];
        for (int k = 0; k < 4; ++k)
        {
            p[k] = (*g->quadVertices)[q + k];
            uv[k] = (*g->quadTexCoords)[q + k];
        }
        // The first vertex's colour stands for the whole quad, so the reference holds only for
        // labels without a gradient inside a glyph.
        const api::Color32 colour = (*g->quadColors)[q];
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Vector3& v : p)
        {
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y);
            y1 = std::max(y1, v.y);
        }
        // Finds a corner's UV by position instead of by vertex index, so glyphs that lie flipped
        // or turned on the page are sampled correctly too. The exact float comparison works
        // because x1 and y1 are copies of these same coordinates. For a shape without such a
        // corner the first UV is returned.
        auto corner = [&](bool right, bool top)
        {
            for (int k = 0; k < 4; ++k)
                if ((p[k].x == x1) == right && (p[k].y == y1) == top)
                    return uv[k];
            return uv[0];
        };
        const Vector2 bl = corner(false, false), br = corner(true, false), tl = corner(false, true);
        for (int py = 0; py < ToolkitTestFixture::kScreenSize; ++py)
            for (int px = 0; px < ToolkitTestFixture::kScreenSize; ++px)
            {
                // Moves the pixel's centre into the label's space: with half a screen of 32 and an
                // offset of -30, pixel 2 gives 2 - 32 + 0.5 + 30 = 0.5, half a unit inside the
                // label.
                const float ux = static_cast<float>(px - kTextHalf) + 0.5f - offset.x;
                const float uy = static_cast<float>(py - kTextHalf) + 0.5f - offset.y;
                // The bounds are half open, so a centre on the edge between two quads belongs to
                // one of them only. A quad without width or height has no pixels at all, which
                // also keeps the divisions below from dividing by zero.
                if (ux < x0 || ux >= x1 || uy < y0 || uy >= y1)
                    continue;
                const float fx = (ux - x0) / (x1 - x0);
                const float fy = (uy - y0) / (y1 - y0);
                // Interpolates along the bottom and left edges, both of which may change u and v;
                // this covers glyphs turned on the page.
                const float u = bl.x + fx * (br.x - bl.x) + fy * (tl.x - bl.x);
                const float v = bl.y + fx * (br.y - bl.y) + fy * (tl.y - bl.y);
                const int tx = static_cast<int>(std::floor(u * static_cast<float>(page.GetDataWidth())));
                const int ty = static_cast<int>(std::floor(v * static_cast<float>(page.GetDataHeight())));
                const float a = static_cast<float>(CoverageAt(page, tx, ty)) / 255.0f * (colour.a / 255.0f);
                float* out = &rgb[(static_cast<size_t>(py) * ToolkitTestFixture::kScreenSize + px) * 3];
                const float c[3] = {colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f};
                // Blends over what is already there, so overlapping quads depend on the emission
                // order.
                for (int i = 0; i < 3; ++i)
                    out[i] = c[i] * a + out[i] * (1.0f - a);
            }
    }
}

class ToolkitTextMesaTest : public ToolkitTestFixture
{
  protected:
    ToolkitTextMesaTest() : ToolkitTestFixture(Graphics::Mesa) {}

    void SetUp() override
    {
        ToolkitTestFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The level's camera: orthographic, one pixel per unit over [-32, 32], looking down +z, black.
        const RenderManager::CameraList& cameras = GetRenderManager().GetScreenCameras();
        // Checked before the first entry is resolved and reconfigured: with several cameras,
        // another one could draw over the picture.
        ASSERT_EQ(cameras.size(), 1u);
        ::Camera& camera = *cameras[0].Resolve();
        Transform& transform = *camera.GetGameObject().GetTransformPtr();
        transform.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        transform.SetRotation(Quaternionf::identity);
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(static_cast<float>(kTextHalf));
        camera.SetNearClipPlane(0.1f);
        camera.SetFarClipPlane(100.0f);
        camera.StoreClearMode(kClearSolidColor);
        camera.StoreBackdropColour(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
        // Bit 0 alone: only objects on layer 0 are drawn.
        camera.StoreLayerMask(1u);
        // Level 0's backdrop (hung from this camera) and its slope worlds share the layer: off, for a black screen.
        for (const char* name : {"Parallax Backdrop", "Terrain", "Scenery Terrain"})
            if (GameObject* object = FindGameObjectNamed(name))
                object->SetActive(false);
    }

    // Returns null both when the path does not load as a game object and when the object has no
    // font component. The component is the prefab's own; nothing is instantiated.
    static UIFontAsset* LoadFont(const char* path)
    {
        auto* prefab = dynamic_cast<api::GameObject*>(api::Resources::Load(MesaText(path)));
        return prefab != nullptr ? prefab->GetComponent<UIFontAsset>() : nullptr;
    }

    // The position is the label's upper left corner, measured from the screen centre. The panel
    // sits at x = y = 0, so the same vector has to be passed to CompositeLabel as the offset.
    UITextWidget* Label(Vector2 at, int w, int h)
    {
        if (m_Panel == nullptr)
        {
            api::GameObject* o = api::GameObject::Create(MesaText("Panel"));
            // The camera stands at the origin and looks down +z, so a depth of 10 lies between its
            // clip planes at 0.1 and 100.
            o->get_transform()->set_position(Vector3(0.0f, 0.0f, 10.0f));
            m_Panel = o->AddComponent<Toolkit::UIPanel>();
        }
        UITextWidget* label = Toolkit::UIToolkitTools::CreateChildWidget<UITextWidget>(m_Panel->get_gameObject());
        label->SetPivot(Toolkit::PivotPoint::UpperLeft);
        label->get_transform()->set_localPosition(Vector3(at.x, at.y, 0.0f));
        label->SetWidth(w);
        label->SetHeight(h);
        label->SetFitMode(Toolkit::TextFitMode::Clip);
        return label;
    }

    Toolkit::UIPanel* m_Panel = nullptr;
};

TEST_F(ToolkitTextMesaTest, TheBitmapFontPrefabReadsBackWithItsGlyphTableOnItsPage)
{
    UIFontAsset* font = LoadFont(kBitmapFontResourcePath);
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(font->IsValid());
    EXPECT_FALSE(font->IsDynamic());
    Toolkit::UIBitmapFont* data = font->GetBitmapData();
    // ASCII and beyond it the Latin-1 letters of the French texts and the Arabic letters in their shaped forms.
    EXPECT_GT(data->GlyphCount(), 126 - 32 + 1);
    for (int code : {0x00E9, 0x0152, 0x0627, 0x0645, 0xFEB3, 0xFEF4})
        EXPECT_NE(data->FindGlyph(code), nullptr) << code;
    EXPECT_EQ(data->pageWidth, kBitmapFontPageWidth);
    EXPECT_GE(data->cellSize, kBitmapFontPixelSize);
    api::Texture2D* pageObject = font->GetTexture();
    ASSERT_NE(pageObject, nullptr);
    // The script object only wraps the engine's texture, whose pixels are read here; the unchecked
    // cast relies on the null check above.
    auto* page = static_cast<::Texture2D*>(pageObject->m_CachedPtr);
    ASSERT_EQ(page->GetDataHeight(), data->pageHeight);
    // Every drawn glyph lies on the page and holds ink.
    for (int code = 33; code <= 126; ++code)
    {
        Toolkit::BMGlyph* g = data->FindGlyph(code);
        ASSERT_NE(g, nullptr) << code;
        EXPECT_GT(g->xAdvance, 0.0f) << code;
        EXPECT_EQ(g->channel, 15);
        // The bounds are asserted before the pixels are read, because CoverageAt clamps: a glyph
        // beyond the page would otherwise be judged by repeated edge texels.
        ASSERT_LE(g->x + g->width, static_cast<float>(data->pageWidth)) << code;
        ASSERT_LE(g->y + g->height, static_cast<float>(data->pageHeight)) << code;
        // Takes the strongest texel of the glyph's box. Glyph rows count down from the top of the
        // page and texture rows up from the bottom, so glyph row 0 at y 0 is texture row
        // pageHeight - 1.
        int ink = 0;
        for (int row = 0; row < static_cast<int>(g->height); ++row)
            for (int column = 0; column < static_cast<int>(g->width); ++column)
                ink = std::max(ink, CoverageAt(*page, static_cast<int>(g->x) + column,
                                               data->pageHeight - 1 - (static_cast<int>(g->y) + row)));
        EXPECT_GT(ink, 128) << code;
    }
    EXPECT_EQ(data->FindGlyph(' ')->width, 0.0f);
    int pairs = 0;
    for (int code = 32; code <= 126; ++code)
        pairs += data->FindGlyph(code)->KerningPairCount();
    EXPECT_GT(pairs, 0) << "the face's kerning pairs are in the table";

    UIFontAsset* wrapper = LoadFont(kEngineFontResourcePath);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_TRUE(wrapper->IsDynamic());
    EXPECT_EQ(wrapper->GetSize(), kEngineFontPixelSize);
}

TEST_F(ToolkitTextMesaTest, LabelsInBothFontsDrawTheirGlyphsFromThePage)
{
    UIFontAsset* bitmap = LoadFont(kBitmapFontResourcePath);
    UIFontAsset* wrapper = LoadFont(kEngineFontResourcePath);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(wrapper, nullptr);
    const Vector2 top(-30.0f, 30.0f);
    const Vector2 bottom(-30.0f, 0.0f);
    // The labels are 24 high and start at y 30 and y 0, so they cover 30 to 6 and 0 to -24. They
    // never overlap, and each has its own half of the screen for the counts at the end.
    UITextWidget* bitmapLabel = Label(top, 60, 24);
    bitmapLabel->SetFontAsset(bitmap);
    // The colour codes are consumed, not drawn: they turn the W red and add no quads.
    bitmapLabel->SetText(MesaText("Hi [ff0000]W[-]"));
    // The engine font's glyphs are written into the texture's CPU copy (then uploaded whole), so the reference
    // reads the very page the device samples.
    GfxCapabilities& caps = GetGraphicsCaps();
    // The capabilities are global, so the old value is kept and put back after the frames.
    const bool cpuUpdates = caps.cpuTextureUpdates;
    caps.cpuTextureUpdates = true;
    auto* engineFont = static_cast<::Font*>(wrapper->GetDynamicFont()->m_CachedPtr);
    // The reset comes after the flag is changed and before the label asks for glyphs, so that
    // these are written into the texture with the flag on.
    ASSERT_TRUE(engineFont->ResetCachedTexture());
    UITextWidget* engineLabel = Label(bottom, 60, 24);
    engineLabel->SetFontAsset(wrapper);
    ASSERT_EQ(engineLabel->GetFontAsset(), nullptr) << "a dynamic font asset is used through its engine font";
    engineLabel->SetFontSize(kBitmapFontPixelSize);
    engineLabel->SetText(MesaText("Hi"));
    Frame();
    Frame();
    caps.cpuTextureUpdates = cpuUpdates;
    ASSERT_TRUE(HasMesa());
    EXPECT_EQ(CountReports(kLogTypeError, ""), 0) << ReportText();
    ASSERT_EQ(bitmapLabel->GetQuadBuffer()->quadVertices->count, 4 * 3) << "H, i and W; the space draws nothing";
    ASSERT_EQ(engineLabel->GetQuadBuffer()->quadVertices->count, 4 * 2);

    // Starts at zero, which is the black the camera clears to.
    std::vector<float> reference(static_cast<size_t>(kScreenSize) * kScreenSize * 3, 0.0f);
    CompositeLabel(bitmapLabel, top, *static_cast<::Texture2D*>(bitmap->GetTexture()->m_CachedPtr), reference);
    ::Texture2D* fontTexture =
        static_cast<::Texture2D*>(dynamic_cast<api::Texture2D*>(wrapper->GetEngineFontTexture())->m_CachedPtr);
    // Read after the frames, when the label's glyphs have been written into the texture. The
    // labels do not overlap, so the order of the two calls has no effect.
    CompositeLabel(engineLabel, bottom, *fontTexture, reference);

    const RGBAImage& image = Presented();
    // Converts the float reference to bytes by rounding to nearest: 0.5 gives 128. Alpha is copied
    // from the image itself, so only the colour channels can differ.
    const auto expected = [&](int x, int y, uint8_t out[4])
    {
        const float* c = &reference[(static_cast<size_t>(y) * kScreenSize + x) * 3];
        for (int i = 0; i < 3; ++i)
            out[i] = static_cast<uint8_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255.0f));
        out[3] = image.At(x, y)[3];
    };
    EXPECT_TRUE(ImageMatches(image, expected, 3, "toolkit_text_labels"));

    // The coded segment is red: W's box holds red ink and no green.
    Toolkit::UIGeometryBuffer* g = bitmapLabel->GetQuadBuffer();
    // H has vertices 0 to 3, i has 4 to 7 and W 8 to 11, so index 8 is the first vertex of the W.
    EXPECT_EQ((*g->quadColors)[8].r, 255);
    EXPECT_EQ((*g->quadColors)[8].g, 0);
    // Searches the upper right quarter only. White glyphs have as much green as red, so the limit
    // on green keeps them out of the count.
    int red = 0;
    for (int y = 0; y < kScreenSize; ++y)
        for (int x = kTextHalf; x < kScreenSize; ++x)
            if (image.At(x, y)[0] > 200 && image.At(x, y)[1] < 30 && y > kTextHalf)
                ++red;
    EXPECT_GT(red, 10);
    // Counts green in the lower half, which the bitmap label does not reach, so the lit pixels
    // come from the engine font.
    int lit = 0;
    for (int y = 0; y < kTextHalf; ++y)
        for (int x = 0; x < kScreenSize; ++x)
            lit += image.At(x, y)[1] > 128 ? 1 : 0;
    EXPECT_GT(lit, 10) << "the engine-font label drew";
}
} // namespace
