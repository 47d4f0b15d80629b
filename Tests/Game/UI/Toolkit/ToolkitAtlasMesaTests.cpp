// The game's interface atlas as the content builder's atlas tool writes it, read back through the
// serialized-file reader when the player loads it from the Data folder: the same records, texture and
// material, the reference atlas redirecting to the normal set; child sprites made from it; and on Mesa's
// OpenGL ES 2.0 a plain sprite, a nine-slice frame at three times its size, a tiled strip, a radial fill at
// 0.3 and a texture widget drawn from it, matched pixel for pixel against a picture that plain code
// composites from the same atlas image.

#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"
#include "Tools/ContentBuilder/InterfaceAtlasContent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using Toolkit::SpriteFillMode;
using Toolkit::SpriteMode;
using Toolkit::UISpriteAtlas;
using Toolkit::UISpriteData;
using Toolkit::UISpriteWidget;
using Toolkit::UITextureWidget;
using Toolkit::UIToolkitTools;

constexpr int kAtlasLayer = 9;
constexpr int kAtlasHalf = ToolkitTestFixture::kScreenSize / 2;

api::ManagedString* AtlasText(const char* text)
{
    return scripthost::NewStringFromUtf8(text);
}

AtlasRecord RecordOf(const UISpriteData& s)
{
    AtlasRecord r;
    r.name = scripthost::StringToUtf8(s.name);
    r.x = s.x;
    r.y = s.y;
    r.width = s.width;
    r.height = s.height;
    r.sliceLeft = s.sliceLeft;
    r.sliceRight = s.sliceRight;
    r.sliceTop = s.sliceTop;
    r.sliceBottom = s.sliceBottom;
    r.padLeft = s.padLeft;
    r.padRight = s.padRight;
    r.padTop = s.padTop;
    r.padBottom = s.padBottom;
    return r;
}

class ToolkitAtlasMesaTest : public ToolkitTestFixture
{
  protected:
    ToolkitAtlasMesaTest() : ToolkitTestFixture(Graphics::Mesa) {}

    UISpriteAtlas* LoadAtlas(const char* path)
    {
        auto* prefab = dynamic_cast<api::GameObject*>(api::Resources::Load(AtlasText(path)));
        return prefab != nullptr ? prefab->GetComponent<UISpriteAtlas>() : nullptr;
    }

    // The level's camera: orthographic, one pixel per unit over [-32, 32], black, drawing layer kAtlasLayer only.
    void PlaceCamera()
    {
        const RenderManager::CameraList& cameras = GetRenderManager().GetScreenCameras();
        ASSERT_EQ(cameras.size(), 1u);
        ::Camera& camera = *cameras[0].Resolve();
        Transform& transform = *camera.GetGameObject().GetTransformPtr();
        transform.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        transform.SetRotation(Quaternionf::identity);
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(static_cast<float>(kAtlasHalf));
        camera.SetNearClipPlane(0.1f);
        camera.SetFarClipPlane(100.0f);
        camera.StoreClearMode(kClearSolidColor);
        camera.StoreBackdropColour(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
        camera.StoreLayerMask(1u << kAtlasLayer);
    }
};

TEST_F(ToolkitAtlasMesaTest, TheBuiltAtlasReadsBackWithTheToolsRecordsTextureAndMaterial)
{
    for (const bool high : {false, true})
    {
        SCOPED_TRACE(high ? "high resolution" : "normal");
        AtlasPacking packing;
        const AtlasDescription description = InterfaceAtlasDescription(high);
        ASSERT_TRUE(PackAtlas(description, &packing, nullptr));
        UISpriteAtlas* atlas = LoadAtlas(high ? kInterfaceAtlasHighResolutionPath : kInterfaceAtlasPath);
        ASSERT_NE(atlas, nullptr) << ReportText();
        EXPECT_EQ(atlas->GetRedirect(), nullptr);
        EXPECT_FLOAT_EQ(atlas->GetPixelScale(), description.pixelScale);
        ASSERT_EQ(atlas->SpriteCount(), static_cast<int>(packing.records.size()));
        for (int i = 0; i < atlas->SpriteCount(); ++i)
            EXPECT_EQ(RecordOf(*atlas->SpriteAt(i)), packing.records[static_cast<size_t>(i)]) << i;

        api::Material* material = atlas->GetMaterial();
        ASSERT_TRUE(UIToolkitTools::IsPresent(material));
        EXPECT_EQ(scripthost::StringToUtf8(material->get_shader()->get_name()), Toolkit::DefaultTextureShaderName);
        api::Texture* texture = atlas->GetTexture();
        ASSERT_TRUE(UIToolkitTools::IsPresent(texture));
        auto* native = dynamic_cast<::Texture2D*>(static_cast<::Object*>(texture->m_CachedPtr));
        ASSERT_NE(native, nullptr);
        ASSERT_EQ(native->GetDataWidth(), packing.width);
        ASSERT_EQ(native->GetDataHeight(), packing.height);
        EXPECT_EQ(native->GetSettings().m_FilterMode, kTexFilterNearest);
        // ARGB32 with the bottom row first; the packing is RGBA with the top row first.
        const uint8_t* argb = native->GetRawImageData();
        ASSERT_NE(argb, nullptr);
        int differing = 0;
        for (int y = 0; y < packing.height; ++y)
            for (int x = 0; x < packing.width; ++x)
            {
                const uint8_t* t = argb + (static_cast<size_t>(packing.height - 1 - y) * packing.width + x) * 4;
                const uint8_t* p = packing.At(x, y);
                differing += t[0] != p[3] || t[1] != p[0] || t[2] != p[1] || t[3] != p[2];
            }
        EXPECT_EQ(differing, 0);
    }

    // The reference atlas the interface draws from: no sprites of its own, every query from the normal set.
    UISpriteAtlas* reference = LoadAtlas(kInterfaceReferenceAtlasPath);
    UISpriteAtlas* normal = LoadAtlas(kInterfaceAtlasPath);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->GetRedirect(), normal);
    EXPECT_EQ(Toolkit::HostLists::Count(reference->sprites), 0);
    UISpriteData* frame = reference->FindSprite(AtlasText(kInterfaceFrameSprite));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame, normal->FindSprite(AtlasText(kInterfaceFrameSprite)));
    EXPECT_EQ(reference->GetMaterial(), normal->GetMaterial());
}

TEST_F(ToolkitAtlasMesaTest, ChildSpritesAreNineSliceForSlicedSpritesAndPlainOtherwise)
{
    UISpriteAtlas* atlas = LoadAtlas(kInterfaceReferenceAtlasPath);
    ASSERT_NE(atlas, nullptr);
    api::GameObject* parent = api::GameObject::Create(AtlasText("Parent"));
    parent->set_layer(kAtlasLayer);
    parent->AddComponent<Toolkit::UIPanel>();
    struct Case
    {
        UISpriteAtlas* atlas;
        const char* sprite;
        SpriteMode mode;
    };
    int order = UIToolkitTools::NextFreeDepth(parent);
    for (const Case& c : {Case{atlas, kInterfaceFrameSprite, SpriteMode::NineSlice},
                          Case{atlas, kInterfaceWhiteSprite, SpriteMode::Plain},
                          Case{atlas, "NoSuchSprite", SpriteMode::Plain}, Case{nullptr, "Frame", SpriteMode::Plain}})
    {
        SCOPED_TRACE(c.sprite);
        UISpriteWidget* s = UIToolkitTools::CreateChildSprite(parent, c.atlas, AtlasText(c.sprite));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetMode(), c.mode);
        EXPECT_EQ(s->GetAtlas(), c.atlas);
        EXPECT_EQ(scripthost::StringToUtf8(s->GetSpriteName()), c.sprite);
        EXPECT_EQ(s->get_gameObject()->get_transform()->get_parent(), parent->get_transform());
        EXPECT_EQ(s->get_gameObject()->get_layer(), kAtlasLayer);
        EXPECT_EQ(s->GetWidth(), 100);
        EXPECT_EQ(s->GetDrawOrder(), order);
        order = UIToolkitTools::NextFreeDepth(parent);
    }
    Frames(2);
    EXPECT_EQ(CountReports(kLogTypeError, ""), 0) << ReportText();
}

// Screen pixel (i, j) (j from the bottom) covers view units [i − 32, i − 31] × [j − 32, j − 31].
struct PlacedWidget
{
    int left, bottom, width, height;                         // in view units
    std::function<bool(int i, int j, uint8_t out[4])> texel; // local pixel → colour; false: nothing drawn
};

TEST_F(ToolkitAtlasMesaTest, SpritesAndATextureWidgetDrawAsPlainCodeCompositesTheAtlas)
{
    if (!HasMesa())
        GTEST_SKIP() << "no EGL context";
    PlaceCamera();
    ASSERT_FALSE(HasFatalFailure());
    UISpriteAtlas* atlas = LoadAtlas(kInterfaceReferenceAtlasPath);
    ASSERT_NE(atlas, nullptr);
    AtlasPacking packing;
    ASSERT_TRUE(PackAtlas(InterfaceAtlasDescription(false), &packing, nullptr));
    const AtlasRecord& frame = packing.records[1];
    ASSERT_EQ(frame.name, kInterfaceFrameSprite);
    ASSERT_LE(packing.width, 16);
    ASSERT_LE(packing.height, 32);
    const int n = kInterfaceFrameSize;
    const int b = kInterfaceFrameBorder;
    // The frame's pixel (u, v), v from the bottom.
    auto frameTexel = [&](int u, int v, uint8_t out[4])
    {
        const uint8_t* p = packing.At(frame.x + u, frame.y + (n - 1 - v));
        std::copy_n(p, 4, out);
        return true;
    };

    api::GameObject* root = api::GameObject::Create(AtlasText("Interface"));
    root->set_layer(kAtlasLayer);
    root->get_transform()->set_position(api::Vector3(0.0f, 0.0f, 10.0f));
    root->AddComponent<Toolkit::UIPanel>();
    std::vector<PlacedWidget> placed;
    auto place = [&](Toolkit::UIWidget* w, int left, int bottom, int width, int height,
                     std::function<bool(int, int, uint8_t*)> texel)
    {
        w->SetWidth(width);
        w->SetHeight(height);
        w->get_gameObject()->get_transform()->set_localPosition(
            api::Vector3(static_cast<float>(left) + width / 2.0f, static_cast<float>(bottom) + height / 2.0f, 0.0f));
        placed.push_back({left, bottom, width, height, std::move(texel)});
    };

    // A plain frame at its own size.
    UISpriteWidget* plain = UIToolkitTools::CreateChildSprite(root, atlas, AtlasText(kInterfaceFrameSprite));
    plain->SetMode(SpriteMode::Plain);
    place(plain, 4, -12, n, n, [&](int i, int j, uint8_t* out) { return frameTexel(i, j, out); });

    // The nine-slice frame at three times its size: corners 1:1, edges and centre stretched (nearest texel).
    const int big = 3 * n;
    auto sliceAxis = [&](int i)
    {
        if (i < b)
            return i;
        if (i >= big - b)
            return i - (big - n);
        return b + static_cast<int>(std::floor((i - b + 0.5) * (n - 2 * b) / (big - 2 * b)));
    };
    UISpriteWidget* nine = UIToolkitTools::CreateChildSprite(root, atlas, AtlasText(kInterfaceFrameSprite));
    ASSERT_EQ(nine->GetMode(), SpriteMode::NineSlice);
    place(nine, -32, -32, big, big,
          [&](int i, int j, uint8_t* out) { return frameTexel(sliceAxis(i), sliceAxis(j), out); });

    // A tiled strip: the frame's centre region repeated, the last column cut to half a tile.
    UISpriteWidget* tiled = UIToolkitTools::CreateChildSprite(root, atlas, AtlasText(kInterfaceFrameSprite));
    tiled->SetMode(SpriteMode::Tiled);
    const int tile = n - 2 * b;
    place(tiled, -32, 24, 9 * tile + tile / 2, 2 * tile,
          [&](int i, int j, uint8_t* out) { return frameTexel(b + i % tile, b + j % tile, out); });

    // A radial fill of 0.3 on the frame at twice its size: from twelve o'clock anticlockwise through 108°.
    UISpriteWidget* radial = UIToolkitTools::CreateChildSprite(root, atlas, AtlasText(kInterfaceFrameSprite));
    radial->SetMode(SpriteMode::Filled);
    radial->SetFillMode(SpriteFillMode::RadialFull);
    radial->SetFillFraction(0.3f);
    const int size = 2 * n;
    std::vector<std::pair<int, int>> edgePixels;
    place(radial, 8, 4, size, size,
          [&](int i, int j, uint8_t* out)
          {
              const double x = i + 0.5 - size / 2.0, y = j + 0.5 - size / 2.0;
              double angle = std::atan2(y, x) * 180.0 / 3.14159265358979;
              if (angle < 0)
                  angle += 360.0;
              if (angle < 90.0 || angle > 198.0)
                  return false;
              return frameTexel(i / 2, j / 2, out);
          });
    // Pixels the cut line at 198° crosses may go either way.
    auto nearCut = [&](int i, int j)
    {
        const double x = i + 0.5 - size / 2.0, y = j + 0.5 - size / 2.0;
        const double a = 198.0 * 3.14159265358979 / 180.0;
        const double along = x * std::cos(a) + y * std::sin(a);
        return along > 0 && std::fabs(-x * std::sin(a) + y * std::cos(a)) < 0.75;
    };

    // The atlas texture itself on a texture widget, pixel for pixel.
    UITextureWidget* textureWidget = UIToolkitTools::CreateChildWidget<UITextureWidget>(root);
    textureWidget->texture = atlas->GetTexture();
    place(textureWidget, 32 - packing.width, -32, packing.width, packing.height,
          [&](int i, int j, uint8_t* out)
          {
              std::copy_n(packing.At(i, packing.height - 1 - j), 4, out);
              return true;
          });

    Frames(3);
    ASSERT_EQ(CountReports(kLogTypeError, ""), 0) << ReportText();
    ASSERT_TRUE(nine->HasSprite());

    // The reference: black, each widget's texels blended over it by their alpha.
    const PlacedWidget& radialPlaced = placed[3];
    auto expected = [&](int x, int y, uint8_t out[4])
    {
        out[0] = out[1] = out[2] = 0;
        out[3] = 255;
        const int vx = x - kAtlasHalf, vy = y - kAtlasHalf;
        for (const PlacedWidget& p : placed)
        {
            const int i = vx - p.left, j = vy - p.bottom;
            if (i < 0 || j < 0 || i >= p.width || j >= p.height)
                continue;
            if (&p == &radialPlaced && nearCut(i, j))
            {
                // Either drawn or not: copy what was drawn when it is one of the two.
                const uint8_t* got = Presented().At(x, y);
                uint8_t texel[4];
                frameTexel(i / 2, j / 2, texel);
                if (got[0] == texel[0] && got[1] == texel[1] && got[2] == texel[2])
                    std::copy_n(texel, 3, out);
                return;
            }
            uint8_t texel[4];
            if (!p.texel(i, j, texel))
                return;
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<uint8_t>(std::lround(texel[c] * (texel[3] / 255.0)));
            return;
        }
    };
    EXPECT_TRUE(ImageMatches(Presented(), expected, 1, "toolkit_atlas_composite"));

    // The nine-slice corners keep their pixel size: the gold marks sit one pixel in from each corner.
    for (const auto& [i, j] :
         {std::pair{1, 1}, std::pair{big - 2, 1}, std::pair{1, big - 2}, std::pair{big - 2, big - 2}})
    {
        const uint8_t* p = Presented().At(kAtlasHalf - 32 + i, kAtlasHalf - 32 + j);
        EXPECT_EQ(p[0], 0xFA) << i << ", " << j;
        EXPECT_EQ(p[1], 0xC8) << i << ", " << j;
    }
    const uint8_t* inside = Presented().At(kAtlasHalf - 32 + 2, kAtlasHalf - 32 + 2);
    EXPECT_NE(inside[0], 0xFA) << "the mark is not stretched";
}
TEST_F(ToolkitAtlasMesaTest, ATextureRegionOfTheRightHalfDrawsStretchedOverTheWholeQuad)
{
    if (!HasMesa())
        GTEST_SKIP() << "no EGL context";
    PlaceCamera();
    ASSERT_FALSE(HasFatalFailure());
    UISpriteAtlas* atlas = LoadAtlas(kInterfaceAtlasPath);
    ASSERT_NE(atlas, nullptr);
    AtlasPacking packing;
    ASSERT_TRUE(PackAtlas(InterfaceAtlasDescription(false), &packing, nullptr));
    api::GameObject* root = api::GameObject::Create(AtlasText("Interface"));
    root->set_layer(kAtlasLayer);
    root->get_transform()->set_position(api::Vector3(0.0f, 0.0f, 10.0f));
    root->AddComponent<Toolkit::UIPanel>();
    UITextureWidget* w = UIToolkitTools::CreateChildWidget<UITextureWidget>(root);
    w->texture = atlas->GetTexture();
    w->SetTextureRegion(api::Rect(0.5f, 0.0f, 0.5f, 1.0f));
    w->SetWidth(packing.width);
    w->SetHeight(packing.height);
    // The lower-left corner at the screen's lower-left: texel column half + i / 2 of the texture's right half.
    w->get_gameObject()->get_transform()->set_localPosition(
        api::Vector3(-kAtlasHalf + packing.width / 2.0f, -kAtlasHalf + packing.height / 2.0f, 0.0f));
    Frames(3);
    ASSERT_EQ(CountReports(kLogTypeError, ""), 0) << ReportText();
    const int half = packing.width / 2;
    auto expected = [&](int x, int y, uint8_t out[4])
    {
        out[0] = out[1] = out[2] = 0;
        out[3] = 255;
        if (x >= packing.width || y >= packing.height)
            return;
        const uint8_t* t = packing.At(half + x / 2, packing.height - 1 - y);
        for (int c = 0; c < 3; ++c)
            out[c] = static_cast<uint8_t>(std::lround(t[c] * (t[3] / 255.0)));
    };
    EXPECT_TRUE(ImageMatches(Presented(), expected, 1, "toolkit_atlas_texture_region"));
}
} // namespace
