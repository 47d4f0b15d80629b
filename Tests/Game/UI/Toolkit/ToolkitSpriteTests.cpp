// Sprite atlases (records, lookups, name filters, legacy records, the redirect chain and its loop guard, the
// refresh of users), sprite widgets in every mode and texture widgets, in the started player on Mesa (the
// toolkit's shaders keep their textures there); the geometry is read from the widgets' buffers after real player-loop
// frames.

#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIGeometryBuffer.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/SpriteLiterals.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/StringCompare.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using api::Vector2;
using api::Vector3;
using Toolkit::SpriteFillMode;
using Toolkit::SpriteMode;
using Toolkit::UISpriteAtlas;
using Toolkit::UISpriteData;
using Toolkit::UISpriteLegacySprite;
using Toolkit::UISpriteWidget;
using Toolkit::UITextureWidget;
using Toolkit::UIToolkitTools;

// Checks which sprite an atlas hands out and what quads a widget then makes of it. A test builds
// records and atlases through the fixture's helpers, sets up widgets under one shared panel, runs
// player frames and only then reads positions, UVs and colours from the quad buffer. The 256 × 128
// texture shared by the materials turns pixel rectangles into the expected UVs. The cache tests
// watch the flags spriteResolved and needsRebuild, settled by frames or cleared by hand
// beforehand, so that a change can be put down to the one call under test.
api::ManagedString* SpriteText(const std::string& text)
{
    return scripthost::NewStringFromUtf8(text);
}

// Copies a managed list into plain strings, so that a comparison covers content, order and
// duplicates at once. The cast of the elements is unchecked: the list must hold managed strings.
std::vector<std::string> Names(scripthost::ManagedList* list)
{
    std::vector<std::string> out;
    for (int i = 0; i < Toolkit::HostLists::Count(list); ++i)
        out.push_back(scripthost::StringToUtf8(static_cast<api::ManagedString*>(Toolkit::HostLists::At(list, i))));
    return out;
}

class ToolkitSpriteTest : public ToolkitTestFixture
{
  protected:
    // On the null device shaders have no passes, so materials keep no textures: the atlas's texture size and
    // the sprites' UVs need a device that runs the toolkit's shaders.
    ToolkitSpriteTest() : ToolkitTestFixture(Graphics::Mesa) {}

    void SetUp() override
    {
        ToolkitTestFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
    }
    void TearDown() override
    {
        for (scripthost::GCHandle h : m_Handles)
            scripthost::Heap::FreeHandle(h);
        ToolkitTestFixture::TearDown();
    }
    // Roots the object with a handle until TearDown, since a raw pointer in a test or in the
    // fixture is not a handle the collector counts.
    void Keep(scripthost::ManagedObject* o) { m_Handles.push_back(scripthost::Heap::NewHandle(o)); }

    // The first call makes the texture and later calls share it, so every atlas of a test has the
    // same size to divide by. Each call still returns a new material, which lets a test change the
    // material without changing the texture.
    api::Material* NewMaterial(const char* shaderName = Toolkit::DefaultTextureShaderName)
    {
        if (m_Texture == nullptr)
        {
            m_Texture = api::Texture2D::Create(256, 128);
            Keep(m_Texture);
        }
        api::Material* m = api::Material::Create(api::Shader::Find(SpriteText(shaderName)));
        m->set_mainTexture(m_Texture);
        Keep(m);
        return m;
    }
    // The rectangle is in texture pixels with y counted down from the top edge: y 0 and height 7
    // on the 128-pixel texture cover v from 1 - 7/128 to 1.
    static UISpriteData* Sprite(const char* name, int x, int y, int w, int h)
    {
        UISpriteData* s = UISpriteData::Create();
        s->name = SpriteText(name);
        s->AssignRect(x, y, w, h);
        return s;
    }
    // An atlas on an object of its own with a material on the shared texture and the sprites given.
    UISpriteAtlas* MakeAtlas(const char* name, std::vector<UISpriteData*> sprites)
    {
        api::GameObject* o = api::GameObject::Create(SpriteText(name));
        UISpriteAtlas* atlas = o->AddComponent<UISpriteAtlas>();
        // The material brings the texture, and with it the size that pixel rectangles and
        // normalized legacy records are converted by.
        atlas->SetMaterial(NewMaterial());
        for (UISpriteData* s : sprites)
            atlas->AddSprite(s);
        return atlas;
    }
    // The standard atlas: a 10 × 7 plain sprite, a 32 × 32 frame with 8-pixel borders, a 32 × 32 tile.
    UISpriteAtlas* StandardAtlas()
    {
        UISpriteData* frame = Sprite("Frame", 32, 0, 32, 32);
        // All four borders are equal, so the nine-slice expectations do not depend on the order of
        // these arguments.
        frame->AssignSlices(8, 8, 8, 8);
        return MakeAtlas("Atlas", {Sprite("Small", 0, 0, 10, 7), frame, Sprite("Tile", 64, 0, 32, 32)});
    }
    // The panel is made on the first call, so m_Panel is null in a test until a widget has been
    // requested. The atlas is assigned before the name; a name the atlas lacks is allowed and ends
    // in a widget without vertices.
    UISpriteWidget* MakeSprite(UISpriteAtlas* atlas, const char* sprite, int w = 100, int h = 100)
    {
        if (m_Panel == nullptr)
            m_Panel = api::GameObject::Create(SpriteText("Panel"))->AddComponent<Toolkit::UIPanel>();
        UISpriteWidget* widget = UIToolkitTools::CreateChildWidget<UISpriteWidget>(m_Panel->get_gameObject());
        widget->SetAtlas(atlas);
        widget->SetSpriteName(SpriteText(sprite));
        widget->SetWidth(w);
        widget->SetHeight(h);
        return widget;
    }
    // The buffer holds four vertices per quad, from the bottom left clockwise: 4k is the lower
    // left corner of quad k and 4k + 2 its upper right, which is why the tests mostly read these
    // two. The content is that of the last fill, so frames must have run after a change.
    static Toolkit::UIGeometryBuffer* Geometry(Toolkit::UIWidget* w) { return w->GetQuadBuffer(); }
    static int Vertices(Toolkit::UIWidget* w) { return Geometry(w)->quadVertices->count; }
    static Vector3 At(Toolkit::UIWidget* w, int i) { return (*Geometry(w)->quadVertices)[i]; }
    static Vector2 UV(Toolkit::UIWidget* w, int i) { return (*Geometry(w)->quadTexCoords)[i]; }

    api::Texture2D* m_Texture = nullptr;
    Toolkit::UIPanel* m_Panel = nullptr;
    std::vector<scripthost::GCHandle> m_Handles;
};

// Far below one texel, which is 1/256 ≈ 0.0039 in u, so a UV that is off by a pixel cannot pass.
constexpr float kEps = 1e-4f;

TEST_F(ToolkitSpriteTest, LookupsTakeTheFirstExactNameAndFiltersFollowTheCaseRules)
{
    UISpriteAtlas* atlas = MakeAtlas("Atlas", {Sprite("Button", 0, 0, 4, 4), Sprite("Button", 4, 0, 8, 8),
                                               Sprite("ButtonLarge", 0, 8, 4, 4),
                                               Sprite("large red button", 0, 16, 4, 4), Sprite("Red", 0, 24, 4, 4)});
    // Two records share this name; the width 4 shows that the earlier one in the list wins over
    // the one 8 wide. Other case, an empty name and null find nothing.
    UISpriteData* first = atlas->FindSprite(SpriteText("Button"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, 4);
    EXPECT_EQ(atlas->FindSprite(SpriteText("button")), nullptr);
    EXPECT_EQ(atlas->FindSprite(SpriteText("")), nullptr);
    EXPECT_EQ(atlas->FindSprite(nullptr), nullptr);

    struct Case
    {
        const char* filter;
        std::vector<std::string> expected;
    };
    // A filter equal to a name apart from case gives that one name: "BUTTON" yields a single
    // "Button", neither its duplicate nor "ButtonLarge". Otherwise each word has to occur
    // somewhere in the name, in any order and case, so "butt LARGE" finds both "ButtonLarge" and
    // "large red button". A blank filter lists everything, duplicates included.
    for (const Case& c : {
             Case{"BUTTON", {"Button"}},
             Case{"red button", {"large red button"}},
             Case{"butt LARGE", {"ButtonLarge", "large red button"}},
             Case{"   ", {"Button", "Button", "ButtonLarge", "large red button", "Red"}},
             Case{"", {"Button", "Button", "ButtonLarge", "large red button", "Red"}},
         })
        EXPECT_EQ(Names(atlas->FilterSpriteNames(SpriteText(c.filter))), c.expected) << c.filter;
}

TEST_F(ToolkitSpriteTest, NamesSortWithTheInvariantCultureComparer)
{
    UISpriteAtlas* atlas =
        MakeAtlas("Atlas", {Sprite("beta", 0, 0, 1, 1), Sprite("Alpha", 0, 0, 1, 1), Sprite("alpha", 0, 0, 1, 1),
                            Sprite("\xC3\xA9tage", 0, 0, 1, 1), Sprite("zeta", 0, 0, 1, 1)});
    // An ordinal sort would fail here: it puts "Alpha" before "alpha" and the accented name after
    // "zeta".
    atlas->SortSpritesByName();
    // Culture order: lower case before upper case of the same letters, an accented letter beside its base.
    EXPECT_EQ(Names(atlas->ListSpriteNames()),
              (std::vector<std::string>{"alpha", "Alpha", "beta", "\xC3\xA9tage", "zeta"}));
    EXPECT_TRUE(scripthost::StartsWithCulture(SpriteText("Alphabet"), SpriteText("Alpha")));
    EXPECT_FALSE(scripthost::StartsWithCulture(SpriteText("Alphabet"), SpriteText("beta")));
    // The accented capital is lowered as well, and "I" becomes the dotted "i" whatever the
    // language of the machine.
    EXPECT_EQ(scripthost::StringToUtf8(scripthost::ToLowerCulture(SpriteText("\xC3\x89TAGE I"))), "\xC3\xA9tage i");
}

TEST_F(ToolkitSpriteTest, LegacyRecordsConvertOnceThroughTheTextureSize)
{
    struct Case
    {
        Toolkit::LegacyCoordinates units;
        api::Rect outer, inner;
        int x, y, w, h, left, right, top, bottom;
    };
    // In pixels the borders are the gaps between the rectangles: left 14 - 10 = 4, right 50 - 44 =
    // 6, top 26 - 20 = 6, bottom 50 - 46 = 4. Normalized rectangles are scaled by 256 × 128 and
    // flipped from a bottom to a top origin: width 128, height 32 and y = 128 - 32 = 96.
    for (const Case& c : {
             Case{Toolkit::LegacyCoordinates::Pixels, api::Rect(10, 20, 40, 30), api::Rect(14, 26, 30, 20), 10, 20, 40,
                  30, 4, 6, 6, 4},
             Case{Toolkit::LegacyCoordinates::Normalized, api::Rect(0, 0, 0.5f, 0.25f), api::Rect(0, 0, 0.5f, 0.25f), 0,
                  96, 128, 32, 0, 0, 0, 0},
         })
    {
        UISpriteAtlas* atlas = MakeAtlas("Legacy", {});
        // The units belong to the atlas, not to the record, and have to be set before anything
        // triggers the conversion.
        atlas->legacyCoordinates = c.units;
        UISpriteLegacySprite* legacy = UISpriteLegacySprite::Create();
        legacy->name = SpriteText("Old");
        legacy->outerRect = c.outer;
        legacy->innerRect = c.inner;
        legacy->padLeft = 0.25f;
        atlas->AddLegacySprite(legacy);
        // A redirecting atlas still converts its own records before forwarding.
        UISpriteAtlas* other = MakeAtlas("Other", {Sprite("Else", 0, 0, 2, 2)});
        atlas->SetRedirect(other);
        // Compares the list objects themselves: the redirected atlas returns the target's own
        // list, not a copy. The next line looks at the field directly to see the converted record
        // that the getter hides.
        EXPECT_EQ(atlas->GetSprites(), other->sprites);
        EXPECT_EQ(Toolkit::HostLists::Count(atlas->sprites), 1);
        // Without the redirect the lookup reaches the atlas's own list again, where the converted
        // record now is.
        atlas->SetRedirect(nullptr);
        UISpriteData* s = atlas->FindSprite(SpriteText("Old"));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(std::vector<int>({s->x, s->y, s->width, s->height}), std::vector<int>({c.x, c.y, c.w, c.h}));
        EXPECT_EQ(std::vector<int>({s->sliceLeft, s->sliceRight, s->sliceTop, s->sliceBottom}),
                  std::vector<int>({c.left, c.right, c.top, c.bottom}));
        // Legacy padding is a fraction of the sprite's size and becomes pixels: 0.25 of 40 is 10,
        // and 0.25 of 128 is 32.
        EXPECT_EQ(s->padLeft, c.w / 4);
        EXPECT_EQ(Toolkit::HostLists::Count(atlas->legacySprites), 0);
        // The conversion empties the legacy list, so a second run finds nothing to do and reports
        // that with false.
        EXPECT_FALSE(atlas->ConvertLegacySprites());
    }
}

TEST_F(ToolkitSpriteTest, RedirectedAtlasAnswersFromTheChainEndAndChainsNeverLoop)
{
    UISpriteAtlas* a = MakeAtlas("A", {Sprite("Mine", 0, 0, 2, 2)});
    UISpriteAtlas* b = MakeAtlas("B", {Sprite("Theirs", 0, 0, 3, 3)});
    UISpriteAtlas* c = MakeAtlas("C", {Sprite("End", 0, 0, 5, 5)});
    b->SetPixelScale(2.0f);
    a->SetRedirect(b);
    // While redirected, an atlas does not fall back to its own records, even for a name that only
    // it has.
    EXPECT_EQ(a->FindSprite(SpriteText("Mine")), nullptr);
    ASSERT_NE(a->FindSprite(SpriteText("Theirs")), nullptr);
    // The getter follows the redirect and the field does not; comparing one with the other shows
    // whose value was returned.
    EXPECT_EQ(a->GetMaterial(), b->material);
    EXPECT_EQ(a->GetPixelScale(), 2.0f);
    EXPECT_EQ(Names(a->ListSpriteNames()), std::vector<std::string>{"Theirs"});
    EXPECT_EQ(Names(a->FilterSpriteNames(SpriteText("the"))), std::vector<std::string>{"Theirs"});
    // Setters forward too.
    a->SetPixelScale(3.0f);
    // The value lands in the target's field, and A's own stays at 1, to be used again once the
    // redirect is gone.
    EXPECT_EQ(b->pixelScale, 3.0f);
    EXPECT_EQ(a->pixelScale, 1.0f);

    // B redirected to A first clears A's redirect: only B → A is left.
    b->SetRedirect(a);
    EXPECT_EQ(a->GetRedirect(), nullptr);
    EXPECT_EQ(b->GetRedirect(), a);
    // Itself is no redirect.
    a->SetRedirect(a);
    EXPECT_EQ(a->GetRedirect(), nullptr);

    // A → C with B → A; then C → B would close a loop of three: refused, C keeps its old redirect (none).
    a->SetRedirect(c);
    // Earlier reports are dropped so that the count of one below belongs to this refused redirect.
    ClearReports();
    c->SetRedirect(b);
    EXPECT_EQ(c->GetRedirect(), nullptr);
    EXPECT_EQ(CountReports(kLogTypeWarning, Toolkit::RedirectLoopWarning), 1);
    // LeadsTo follows the chain B → A → C, so an indirect target counts. AreLinked finds the same
    // link when asked from C, which has no redirect itself; null is linked to nothing.
    EXPECT_TRUE(b->LeadsTo(c));
    EXPECT_TRUE(UISpriteAtlas::AreLinked(c, b));
    EXPECT_FALSE(UISpriteAtlas::AreLinked(c, nullptr));
    ASSERT_NE(b->FindSprite(SpriteText("End")), nullptr);

    // A loop made behind the setter's back (serialized data) still ends: forwarding stops after its guard.
    c->redirect = b;
    EXPECT_EQ(b->FindSprite(SpriteText("Nothing")), nullptr);
    b->RefreshUsers();
    // The ring is opened again before the fixture tears the objects down.
    c->redirect = nullptr;
}

TEST_F(ToolkitSpriteTest, ChangesOfMaterialScaleOrRedirectReapplyTheAtlasToItsWidgets)
{
    UISpriteAtlas* atlas = StandardAtlas();
    UISpriteAtlas* other = MakeAtlas("Other", {Sprite("Small", 0, 0, 20, 20)});
    UISpriteWidget* widget = MakeSprite(atlas, "Small");
    UISpriteWidget* unrelated = MakeSprite(other, "Small");
    // The frames let both widgets look up their sprites, which sets spriteResolved; a later false
    // then means that the atlas has dropped the cached lookup.
    Frames(2);
    auto settled = [&] { return widget->spriteResolved && unrelated->spriteResolved; };
    ASSERT_TRUE(settled());

    // The scale is clamped to 4, so the call with 4 further down is an equal value and must leave
    // the widgets alone. The widget of the other atlas stays resolved, because the two atlases are
    // not linked yet.
    atlas->SetPixelScale(10.0f);
    EXPECT_EQ(atlas->GetPixelScale(), 4.0f);
    EXPECT_FALSE(widget->spriteResolved);
    EXPECT_TRUE(unrelated->spriteResolved);
    Frames(2);
    atlas->SetPixelScale(4.0f);
    EXPECT_TRUE(widget->spriteResolved) << "the current scale refreshes nothing";

    // The new material has the same texture, yet it is another object, and that alone makes the
    // widgets look their sprite up again.
    atlas->SetMaterial(NewMaterial());
    EXPECT_FALSE(widget->spriteResolved);
    Frames(2);

    atlas->SetRedirect(other);
    EXPECT_FALSE(widget->spriteResolved);
    EXPECT_FALSE(unrelated->spriteResolved) << "the redirect target's users are linked too";
    Frames(2);
    // Both atlases have a "Small", 10 wide in the first and 20 in the target, so the width tells
    // which one the widget resolved to.
    EXPECT_EQ(widget->ResolveSprite()->width, 20);
}

TEST_F(ToolkitSpriteTest, PlainAndNineSliceGeometry)
{
    UISpriteAtlas* atlas = StandardAtlas();
    // The widget has exactly the sprite's size, so one unit is one pixel. The odd height of 7
    // leaves one unit empty at the top: the quad runs from -3.5 to 2.5, while v still covers all
    // seven texels.
    UISpriteWidget* plain = MakeSprite(atlas, "Small", 10, 7);
    UISpriteWidget* nine = MakeSprite(atlas, "Frame", 96, 96);
    nine->SetMode(SpriteMode::NineSlice);
    UISpriteWidget* noCentre = MakeSprite(atlas, "Frame", 96, 96);
    noCentre->SetMode(SpriteMode::NineSlice);
    noCentre->SetDrawCentre(false);
    UISpriteWidget* missing = MakeSprite(atlas, "NoSuchSprite");
    Frames(2);

    ASSERT_EQ(Vertices(plain), 4);
    EXPECT_NEAR(At(plain, 0).x, -5.0f, kEps);
    EXPECT_NEAR(At(plain, 0).y, -3.5f, kEps);
    EXPECT_NEAR(At(plain, 2).x, 5.0f, kEps);
    EXPECT_NEAR(At(plain, 2).y, 2.5f, kEps);
    EXPECT_NEAR(UV(plain, 0).x, 0.0f, kEps);
    EXPECT_NEAR(UV(plain, 0).y, 1.0f - 7.0f / 128.0f, kEps);
    EXPECT_NEAR(UV(plain, 2).x, 10.0f / 256.0f, kEps);
    EXPECT_NEAR(UV(plain, 2).y, 1.0f, kEps);

    // Nine cells of four vertices make 36; without the centre cell 32 are left. A name the atlas
    // lacks draws nothing at all.
    EXPECT_EQ(Vertices(nine), 36);
    EXPECT_EQ(Vertices(noCentre), 32);
    EXPECT_EQ(Vertices(missing), 0);
    // The bottom-left cell first: 8 units of border, 8 pixels of texture.
    EXPECT_NEAR(At(nine, 0).x, -48.0f, kEps);
    EXPECT_NEAR(At(nine, 0).y, -48.0f, kEps);
    EXPECT_NEAR(At(nine, 2).x, -40.0f, kEps);
    EXPECT_NEAR(At(nine, 2).y, -40.0f, kEps);
    EXPECT_NEAR(UV(nine, 0).x, 32.0f / 256.0f, kEps);
    EXPECT_NEAR(UV(nine, 0).y, 1.0f - 32.0f / 128.0f, kEps);
    EXPECT_NEAR(UV(nine, 2).x, 40.0f / 256.0f, kEps);
    EXPECT_NEAR(UV(nine, 2).y, 1.0f - 24.0f / 128.0f, kEps);
    // The minimum nine-slice size is the two borders.
    EXPECT_EQ(nine->GetMinimumWidth(), 16);
    EXPECT_EQ(plain->GetMinimumWidth(), 4);
}

TEST_F(ToolkitSpriteTest, TiledColumnsStepByTheTileAndTheLastIsClipped)
{
    UISpriteAtlas* atlas = StandardAtlas();
    UISpriteWidget* tiled = MakeSprite(atlas, "Tile", 100, 32);
    // With the pivot at the lower left, x starts at 0 and can be compared with the column offsets
    // directly.
    tiled->pivotPoint = Toolkit::PivotPoint::LowerLeft;
    tiled->SetMode(SpriteMode::Tiled);
    Frames(2);
    // A width of 100 takes three whole tiles of 32 and a rest of 4, so four quads in a single row.
    ASSERT_EQ(Vertices(tiled), 16);
    const float left = 64.0f / 256.0f;
    const float right = 96.0f / 256.0f;
    const float columns[] = {0.0f, 0.32f, 0.64f, 0.96f};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(At(tiled, 4 * k).x, columns[k] * 100.0f, 1e-3f);
    EXPECT_NEAR(At(tiled, 14).x, 100.0f, 1e-3f);
    // Vertex 14 is the upper right corner of the last quad. That quad is 4 of 32 units wide, so
    // its u stops after an eighth of the tile, at 68/256, instead of squeezing the whole tile in.
    EXPECT_NEAR(UV(tiled, 14).x, left + (right - left) * 0.04f / 0.32f, 1e-4f);
    EXPECT_NEAR(UV(tiled, 2).x, right, 1e-5f);
}

TEST_F(ToolkitSpriteTest, FilledModesCutTheSpriteAsWritten)
{
    UISpriteAtlas* atlas = StandardAtlas();
    // Each widget shows the 32 × 32 tile at its own size around a centred pivot: positions run
    // from -16 to 16 and u from 0.25 to 0.375.
    auto filled = [&](SpriteFillMode fillMode, float fraction, bool reversed)
    {
        UISpriteWidget* w = MakeSprite(atlas, "Tile", 32, 32);
        w->SetMode(SpriteMode::Filled);
        w->SetFillMode(fillMode);
        w->SetFillFraction(fraction);
        w->SetFillReversed(reversed);
        return w;
    };
    UISpriteWidget* left = filled(SpriteFillMode::Horizontal, 0.25f, false);
    UISpriteWidget* right = filled(SpriteFillMode::Horizontal, 0.25f, true);
    UISpriteWidget* half = filled(SpriteFillMode::RadialFull, 0.5f, false);
    UISpriteWidget* whole = filled(SpriteFillMode::RadialFull, 1.0f, false);
    UISpriteWidget* none = filled(SpriteFillMode::RadialFull, 0.0005f, false);
    UISpriteWidget* halfRadial = filled(SpriteFillMode::RadialHalf, 0.25f, false);
    UISpriteWidget* halfReversed = filled(SpriteFillMode::RadialHalf, 0.25f, true);
    Frames(2);

    const float u0 = 64.0f / 256.0f, u1 = 96.0f / 256.0f;
    // A quarter of 32 is 8 units: -16 to -8 from the left, or 8 to 16 when reversed. The UVs are
    // cut by the same share, so the image is cropped, not squeezed.
    ASSERT_EQ(Vertices(left), 4);
    EXPECT_NEAR(At(left, 0).x, -16.0f, kEps);
    EXPECT_NEAR(At(left, 2).x, -8.0f, kEps);
    EXPECT_NEAR(UV(left, 2).x, u0 + (u1 - u0) * 0.25f, kEps);
    ASSERT_EQ(Vertices(right), 4);
    EXPECT_NEAR(At(right, 0).x, 8.0f, kEps);
    EXPECT_NEAR(UV(right, 0).x, u1 - (u1 - u0) * 0.25f, kEps);

    // 0.5: the bottom-left and top-left quarters whole, nothing of the others.
    ASSERT_EQ(Vertices(half), 8);
    EXPECT_NEAR(At(half, 0).x, -16.0f, kEps);
    EXPECT_NEAR(At(half, 0).y, -16.0f, kEps);
    EXPECT_NEAR(At(half, 2).x, 0.0f, kEps);
    EXPECT_NEAR(At(half, 2).y, 0.0f, kEps);
    EXPECT_NEAR(At(half, 4).y, 0.0f, kEps);
    EXPECT_NEAR(At(half, 6).y, 16.0f, kEps);
    EXPECT_NEAR(At(half, 6).x, 0.0f, kEps);
    // A full circle comes out as one whole quad instead of four quarters, and a fraction as small
    // as 0.0005 as none.
    EXPECT_EQ(Vertices(whole), 4);
    EXPECT_EQ(Vertices(none), 0);

    // RadialHalf cuts with the opposite of the reversed flag: at 0.25 only one half holds anything, and the
    // reversed fill keeps the other half.
    ASSERT_EQ(Vertices(halfRadial), 4);
    ASSERT_EQ(Vertices(halfReversed), 4);
    EXPECT_NEAR(At(halfRadial, 0).x, -16.0f, kEps);
    EXPECT_NEAR(At(halfReversed, 3).x, 16.0f, kEps);

    // Fractions clamp; an equal value marks nothing.
    left->SetFillFraction(1.5f);
    EXPECT_EQ(left->GetFillFraction(), 1.0f);
    Frames(1);
    // Cleared by hand, so that the check below sees only what the setter does with an equal value.
    left->needsRebuild = false;
    left->SetFillFraction(1.0f);
    EXPECT_FALSE(left->needsRebuild);
}

TEST_F(ToolkitSpriteTest, RadialCutCornersFollowTheTable)
{
    // A quarter turn at 0.5 around corner 0 of the unit quad: the diagonal through the opposite corner.
    Vector2 q[4] = {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)};
    Vector2 uv[4] = {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)};
    // The arrays are cut in place. The fraction is a share of a quarter turn: 0.25 × 90° = 22.5°,
    // and the ray from corner 0 meets the right edge x = 1 at height tan(22.5°) ≈ 0.414.
    ASSERT_TRUE(UISpriteWidget::RadialCut(q, uv, 0.25f, false, 0));
    // Below the diagonal: the quad's top edge drops to tan(22.5°) at the right.
    EXPECT_NEAR(q[2].y, std::tan(0.39269908f), 1e-4f);
    EXPECT_NEAR(q[1].y, q[2].y, 1e-6f);
    EXPECT_FALSE(UISpriteWidget::RadialCut(q, uv, 0.0005f, false, 0));
    // A fresh quad is needed because q is already cut; uv may be reused, as only positions are
    // checked here. At a fraction of 1 the cut succeeds and leaves the far corner in place.
    Vector2 w[4] = {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)};
    ASSERT_TRUE(UISpriteWidget::RadialCut(w, uv, 1.0f, false, 0));
    EXPECT_EQ(w[2].x, 1.0f);
    EXPECT_EQ(w[2].y, 1.0f);
}

TEST_F(ToolkitSpriteTest, SpriteNamesAndAtlasesChangeTheCache)
{
    UISpriteAtlas* atlas = StandardAtlas();
    UISpriteWidget* w = MakeSprite(atlas, "");
    EXPECT_EQ(scripthost::StringToUtf8(w->GetSpriteName()), "") << "an empty name clears the atlas's first sprite";
    // Resolving is not a pure query: with no name set it writes the first sprite's name into the
    // widget, which the next check relies on.
    ASSERT_NE(w->ResolveSprite(), nullptr);
    EXPECT_EQ(scripthost::StringToUtf8(w->GetSpriteName()), "Small") << "resolving no name takes the first sprite";
    Frames(1);
    w->needsRebuild = false;
    // Resolving has already stored this very name, so setting it again counts as no change.
    w->SetSpriteName(SpriteText("Small"));
    EXPECT_FALSE(w->needsRebuild);
    w->SetSpriteName(SpriteText("Frame"));
    EXPECT_TRUE(w->needsRebuild);
    EXPECT_EQ(w->ResolveSprite()->width, 32);
    w->SetSpriteName(SpriteText(""));
    // The step from "Frame" to the empty name may mark the widget, so the flag is cleared first.
    // Null and the empty name then count as the same value.
    w->needsRebuild = false;
    w->SetSpriteName(nullptr);
    EXPECT_FALSE(w->needsRebuild);
    w->SetMode(SpriteMode::Plain);
    w->SetSpriteName(SpriteText("Small"));
    // Snapping takes the sprite's size and rounds odd lengths up to even ones: 10 × 7 becomes 10 ×
    // 8.
    w->SnapToPixels();
    EXPECT_EQ(w->GetWidth(), 10);
    EXPECT_EQ(w->GetHeight(), 8);
}

TEST_F(ToolkitSpriteTest, TextureWidgetMakesItsOwnMaterialAndDrawsItsRegion)
{
    api::GameObject* root = api::GameObject::Create(SpriteText("Root"));
    root->AddComponent<Toolkit::UIPanel>();
    UITextureWidget* bare = UIToolkitTools::CreateChildWidget<UITextureWidget>(root);
    EXPECT_FALSE(bare->HasOwnMaterial());
    // The widget makes its material when it is first asked for one and keeps it: the second
    // request further down returns the same object. Without a texture the material's main texture
    // stays null.
    api::Material* made = bare->GetMaterial();
    ASSERT_TRUE(UIToolkitTools::IsPresent(made));
    EXPECT_TRUE(bare->HasOwnMaterial());
    EXPECT_EQ(scripthost::StringToUtf8(made->get_shader()->get_name()), Toolkit::DefaultTextureShaderName);
    EXPECT_EQ(made->get_mainTexture(), nullptr);
    EXPECT_EQ(bare->GetMaterial(), made);

    // An odd width, to show the even rounding: in a widget 102 wide the quad ends at 101 and
    // leaves one unit empty on the right.
    api::Texture2D* odd = api::Texture2D::Create(101, 64);
    Keep(odd);
    UITextureWidget* w = UIToolkitTools::CreateChildWidget<UITextureWidget>(root);
    w->texture = odd;
    w->pivotPoint = Toolkit::PivotPoint::LowerLeft;
    w->SetWidth(102);
    w->SetHeight(64);
    // The region selects UVs only: u runs from 0.5 to 1 while the quad still spans the texture's
    // full share of the widget.
    w->SetTextureRegion(api::Rect(0.5f, 0.0f, 0.5f, 1.0f));
    Frames(2);
    ASSERT_EQ(Vertices(w), 4);
    EXPECT_NEAR(At(w, 0).x, 0.0f, kEps);
    EXPECT_NEAR(At(w, 2).x, 101.0f, kEps);
    EXPECT_NEAR(At(w, 2).y, 64.0f, kEps);
    EXPECT_NEAR(UV(w, 0).x, 0.5f, kEps);
    EXPECT_NEAR(UV(w, 2).x, 1.0f, kEps);
    EXPECT_NEAR(UV(w, 2).y, 1.0f, kEps);
    w->needsRebuild = false;
    w->SetTextureRegion(api::Rect(0.5f, 0.0f, 0.5f, 1.0f));
    EXPECT_FALSE(w->needsRebuild);
    w->SnapToPixels();
    // The snap goes by the whole texture, 101 rounded up to 102, not by the half that the region
    // shows.
    EXPECT_EQ(w->GetWidth(), 102);

    // An assigned material replaces the own one, which is destroyed.
    api::Material* own = w->GetMaterial();
    w->SetMaterial(NewMaterial());
    EXPECT_FALSE(w->HasOwnMaterial());
    // Destruction takes effect in the course of a frame, so the old material is checked after one.
    Frames(1);
    EXPECT_FALSE(UIToolkitTools::IsPresent(own));
}
TEST_F(ToolkitSpriteTest, VertexColoursCarryThePanelAlphaAndArePremultipliedForPremultipliedAtlases)
{
    UISpriteAtlas* straight = StandardAtlas();
    UISpriteAtlas* premultiplied = MakeAtlas("Premultiplied", {Sprite("Small", 0, 0, 10, 7)});
    // Replaces the default material MakeAtlas has set; the shader is what makes the atlas count as
    // premultiplied.
    premultiplied->SetMaterial(NewMaterial(Toolkit::PremultipliedTextureShaderName));
    ASSERT_TRUE(premultiplied->UsesPremultipliedAlpha());
    ASSERT_FALSE(straight->UsesPremultipliedAlpha());
    UISpriteWidget* a = MakeSprite(straight, "Small", 10, 8);
    UISpriteWidget* b = MakeSprite(premultiplied, "Small", 10, 8);
    for (UISpriteWidget* w : {a, b})
        w->SetColor(api::Color(1.0f, 0.5f, 0.0f, 0.5f));
    // Both widgets hang under the same panel, so one call halves the alpha of both. m_Panel exists
    // only because MakeSprite has run.
    m_Panel->SetAlpha(0.5f);
    Frames(2);
    ASSERT_EQ(Vertices(a), 4);
    ASSERT_EQ(Vertices(b), 4);
    struct Case
    {
        UISpriteWidget* widget;
        int r, g, b, alpha;
    };
    // Alpha 0.5 × 0.5; premultiplied: the channels times that alpha too.
    for (const Case& c : {Case{a, 255, 128, 0, 64}, Case{b, 64, 32, 0, 64}})
        for (int i = 0; i < 4; ++i)
        {
            const api::Color32 v = (*Geometry(c.widget)->quadColors)[i];
            EXPECT_NEAR(v.r, c.r, 1) << i;
            EXPECT_NEAR(v.g, c.g, 1) << i;
            EXPECT_EQ(v.b, c.b) << i;
            EXPECT_NEAR(v.a, c.alpha, 1) << i;
        }
}
} // namespace
