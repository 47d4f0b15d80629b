// Fonts and labels in the started player on Mesa: the glyph tables and symbols, the colour codes and the
// engine-font layout over the built-in dynamic font (expected numbers from the glyph records it reports),
// bitmap font assets made in code (redirects, spacing, wrapping, emitting) and text widgets drawn through real
// player-loop frames (their geometry read from the widgets' buffers).

#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIGeometryBuffer.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/TextLiterals.h"
#include "Game/UI/Toolkit/Widgets/UIBitmapFont.h"
#include "Game/UI/Toolkit/Widgets/UIFontAsset.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Game/UI/Toolkit/Widgets/UITextTools.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/TextAPI.h"
#include "Runtime/Serialize/BuiltinResourceManager.h"
#include "Runtime/Text/Font.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using api::Color32;
using api::Vector2;
using api::Vector3;
using Toolkit::BMGlyph;
using Toolkit::GrowableList;
using Toolkit::TextEffect;
using Toolkit::TextFitMode;
using Toolkit::UIBitmapFont;
using Toolkit::UIFontAsset;
using Toolkit::UIFontSymbol;
using Toolkit::UIFontSymbolMode;
using Toolkit::UISpriteAtlas;
using Toolkit::UISpriteData;
using Toolkit::UITextTools;
using Toolkit::UITextWidget;
using Toolkit::UIToolkitTools;

// The string is held by no handle, so a test that needs a managed object for longer wraps it in
// Keep or stores it in something that holds it.
api::ManagedString* T(const std::string& text)
{
    return scripthost::NewStringFromUtf8(text);
}
// A null string becomes "<null>" so that a check against "" tells an empty text from a missing
// one, as the check after SetText(nullptr) needs.
std::string U(api::ManagedString* s)
{
    return s != nullptr ? scripthost::StringToUtf8(s) : std::string("<null>");
}

// Managed objects made by a test are known here as plain pointers, so the fixture holds them
// through handles for the length of the test. Panel and handle list start fresh in each test
// because gtest builds a new fixture object for every one.
class ToolkitTextTest : public ToolkitTestFixture
{
  protected:
    ToolkitTextTest() : ToolkitTestFixture(Graphics::Mesa) {}

    void TearDown() override
    {
        // The handles go before the base class tears its side down, so nothing is pinned by this
        // class when that runs.
        for (scripthost::GCHandle h : m_Handles)
            scripthost::Heap::FreeHandle(h);
        ToolkitTestFixture::TearDown();
    }
    // Registers a handle for the object and hands the same pointer back, so a creation call can be
    // wrapped in place. The object stays held until TearDown, even when the test has stopped using
    // it.
    template <class X> X* Keep(X* o)
    {
        m_Handles.push_back(scripthost::Heap::NewHandle(o));
        return o;
    }
    // Three parallel output lists for the emit calls: entry i of each describes the same vertex,
    // and every four entries form one character's quad.
    struct Geometry
    {
        GrowableList<Vector3>* v;
        GrowableList<Vector2>* uv;
        GrowableList<Color32>* c;
    };
    Geometry NewGeometry()
    {
        // A test that assigns a second Geometry over the first only drops its pointers; the
        // earlier lists stay held until TearDown. Fresh lists let the indices in the checks count
        // from zero again.
        return {Keep(GrowableList<Vector3>::Create()), Keep(GrowableList<Vector2>::Create()),
                Keep(GrowableList<Color32>::Create())};
    }

    // The built-in dynamic font of the Data folder.
    api::Font* EngineFont()
    {
        // The lookup is checked with EXPECT because gtest's ASSERT macros need a function that
        // returns void. A missing font therefore comes back as null and the caller has to assert
        // on it.
        Object* font = GetBuiltinResourceManager().GetResource(::Font::kClassID, "Arial.ttf");
        EXPECT_NE(font, nullptr);
        return font != nullptr ? dynamic_cast<api::Font*>(GetOrCreateScriptingObject(font)) : nullptr;
    }
    // The advance the engine reports for one character at the size (requested first).
    static float Advance(api::Font* font, char16_t ch, int size)
    {
        std::u16string one(1, ch);
        font->RequestCharactersInTexture(scripthost::NewStringFromUtf16(one), size, 0);
        // Zeroed first, so a lookup that fills nothing in gives an advance of 0, which the
        // caller's check for a positive width catches.
        api::CharacterInfo info{};
        EXPECT_TRUE(font->GetCharacterInfo(ch, &info, size, 0)) << static_cast<int>(ch);
        return info.width;
    }

    // A bitmap font asset in code: every glyph of the text is advance wide, drawn width wide and cell high, at
    // its code's column of a 256 × 64 page; the space has no size.
    UIFontAsset* BitmapFont(const char* name, const std::string& characters = "abcdefghijklmnopqrstuvwxyzL0123456789 ",
                            float advance = 10.0f, float width = 10.0f, int cell = 16)
    {
        // The game object's name doubles as the name of the font asset. The atlas test depends on
        // this, since a font can fall back to the sprite that carries its own name.
        UIFontAsset* font = api::GameObject::Create(T(name))->AddComponent<UIFontAsset>();
        UIBitmapFont* data = font->GetBitmapData();
        data->cellSize = cell;
        data->pageWidth = 256;
        data->pageHeight = 64;
        for (char ch : characters)
        {
            // With true the glyph is created when the code has none yet, so a character listed
            // twice just sets the same glyph again.
            BMGlyph* g = data->FindGlyph(ch, true);
            // Codes below 128 each get their own even column: 'a' (97) starts at 194 and 'z' (122)
            // at 244, where a 10 wide glyph still ends inside the 256 wide page. Neighbouring
            // glyphs overlap, which is harmless as the checks look at positions and sizes, not
            // pixels.
            g->x = static_cast<float>((ch * 2) % 256);
            g->y = 0.0f;
            // The space keeps its xAdvance below, so it moves the pen without producing a quad.
            g->width = ch == ' ' ? 0.0f : width;
            g->height = ch == ' ' ? 0.0f : static_cast<float>(cell);
            g->xAdvance = advance;
        }
        font->SetMaterial(Keep(api::Material::Create(api::Shader::Find(T(Toolkit::DefaultTextureShaderName)))));
        return font;
    }
    UITextWidget* Label(int w = 100, int h = 40)
    {
        // The first label of a test makes the panel and later ones join it, so all labels of one
        // test are drawn by the same panel.
        if (m_Panel == nullptr)
            m_Panel = api::GameObject::Create(T("Panel"))->AddComponent<Toolkit::UIPanel>();
        UITextWidget* label = UIToolkitTools::CreateChildWidget<UITextWidget>(m_Panel->get_gameObject());
        label->SetWidth(w);
        label->SetHeight(h);
        return label;
    }
    static Toolkit::UIGeometryBuffer* Buffer(Toolkit::UIWidget* w) { return w->GetQuadBuffer(); }
    // Four vertices make a quad, so "ab" without an effect counts 8. The buffer is filled during a
    // frame, so tests run Frame() between a change and this count.
    static int Vertices(Toolkit::UIWidget* w) { return Buffer(w)->quadVertices->count; }
    // Within a quad, corner 0 lies on the right edge and corners 2 and 3 on the left; the tests
    // pick indices by that order, for example 4 × n + 0 for the right edge of character n.
    static Vector3 At(Toolkit::UIWidget* w, int i) { return (*Buffer(w)->quadVertices)[i]; }
    static Color32 ColourAt(Toolkit::UIWidget* w, int i) { return (*Buffer(w)->quadColors)[i]; }

    Toolkit::UIPanel* m_Panel = nullptr;
    // Handles taken by Keep, each freed once in TearDown.
    std::vector<scripthost::GCHandle> m_Handles;
};

// ---- Glyph data ----------------------------------------------------------------------------------------
TEST_F(ToolkitTextTest, GlyphTablesKeepOneKerningPairPerCodeAndClipWithTheirOffsets)
{
    BMGlyph* g = Keep(BMGlyph::Create(66));
    EXPECT_EQ(g->KerningAfter(65), 0.0f);
    g->SetKerningAfter(65, -2);
    // A second value for the same preceding code replaces the first, so the count stays 1 and the
    // lookup gives -3, not the sum -5.
    g->SetKerningAfter(65, -3);
    EXPECT_EQ(g->KerningPairCount(), 1);
    EXPECT_EQ(g->KerningAfter(65), -3.0f);
    g->SetKerningAfter(86, 1);
    EXPECT_EQ(g->KerningAfter(86), 1.0f);
    EXPECT_EQ(g->KerningPairCount(), 2);

    struct Case
    {
        // The glyph's rectangle before clipping.
        float x, y, w, h;
        // The clip bounds; the maxima are exclusive edges. A glyph from 20 to 40 clipped at xMax
        // 35 keeps a width of 15.
        int xMin, yMin, xMax, yMax;
        // The rectangle and offsets expected afterwards. Cutting the near side moves the origin
        // and adds the same amount to the offset: x 10 clipped at 12 gives x 12, width 18, offset
        // 2. In the last case rows 4 to 14 become 6 to 12, so the height is 6 and the y offset 2.
        float ex, ey, ew, eh, exOffset, eyOffset;
    };
    for (const Case& c : {
             Case{10, 0, 20, 8, 12, 0, 100, 100, 12, 0, 18, 8, 2, 0}, // cut on the left: the offset follows
             Case{20, 0, 20, 8, 0, 0, 35, 100, 20, 0, 15, 8, 0, 0},   // cut on the right: the offsets stay
             Case{0, 4, 8, 10, 0, 6, 100, 12, 0, 6, 8, 6, 0, 2},      // top and bottom
         })
    {
        BMGlyph* clip = Keep(BMGlyph::Create(1));
        clip->x = c.x;
        clip->y = c.y;
        clip->width = c.w;
        clip->height = c.h;
        clip->ClipToRect(c.xMin, c.yMin, c.xMax, c.yMax);
        // Comparing all six values as one vector prints the whole rectangle when a case fails.
        EXPECT_EQ(std::vector<float>({clip->x, clip->y, clip->width, clip->height, clip->xOffset, clip->yOffset}),
                  std::vector<float>({c.ex, c.ey, c.ew, c.eh, c.exOffset, c.eyOffset}));
    }

    UIBitmapFont* font = Keep(UIBitmapFont::Create());
    EXPECT_FALSE(font->HasGlyphs());
    // Without the second argument a lookup never adds a glyph, which the count of 0 on the next
    // line confirms.
    EXPECT_EQ(font->FindGlyph(65), nullptr);
    EXPECT_EQ(font->GlyphCount(), 0);
    BMGlyph* a = font->FindGlyph(65, true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->id, 65);
    EXPECT_EQ(font->FindGlyph(65), a);
    EXPECT_EQ(font->GlyphCount(), 1);
    font->ClearGlyphs();
    EXPECT_EQ(font->FindGlyph(65), nullptr);
}

// Resolve needs an atlas, a sprite name, a sprite of that name and a texture. The failing cases
// come one at a time, so each refusal has a single cause.
TEST_F(ToolkitTextTest, SymbolsTakeTheirMetricsFromTheAtlasSpriteWithItsPaddings)
{
    api::GameObject* o = api::GameObject::Create(T("Symbols"));
    UISpriteAtlas* atlas = o->AddComponent<UISpriteAtlas>();
    api::Material* m = Keep(api::Material::Create(api::Shader::Find(T(Toolkit::DefaultTextureShaderName))));
    m->set_mainTexture(Keep(api::Texture2D::Create(128, 64)));
    atlas->SetMaterial(m);
    UISpriteData* sprite = UISpriteData::Create();
    sprite->name = T("smile");
    sprite->AssignRect(32, 16, 20, 16);
    // The paddings feed the symbol's metrics: the first becomes the x offset, the fourth the y
    // offset, and the advance is 2 + 20 + 3 = 25, the sprite's width with the first and third
    // paddings around it.
    sprite->AssignPadding(2, 0, 3, 1);
    atlas->AddSprite(sprite);

    UIFontSymbol* symbol = Keep(UIFontSymbol::Create(T(":)")));
    EXPECT_FALSE(symbol->Resolve(atlas)) << "no sprite name";
    symbol->spriteName = T("frown");
    EXPECT_FALSE(symbol->Resolve(atlas)) << "no such sprite";
    EXPECT_FALSE(symbol->Resolve(nullptr));
    symbol->spriteName = T("smile");
    ASSERT_TRUE(symbol->Resolve(atlas));
    EXPECT_EQ(std::vector<int>({symbol->xOffset, symbol->yOffset, symbol->width, symbol->height, symbol->xAdvance}),
              std::vector<int>({2, 1, 20, 16, 25}));
    EXPECT_FLOAT_EQ(symbol->spriteUV.get_x(), 32.0f / 128.0f);
    // Sprite rectangles count rows from the top and texture coordinates from the bottom. The
    // sprite's lower edge is at row 16 + 16 = 32 of 64, so its v is 1 - 0.5 = 0.5.
    EXPECT_FLOAT_EQ(symbol->spriteUV.get_y(), 1.0f - 32.0f / 64.0f);
    EXPECT_EQ(symbol->Length(), 2);

    // Without a texture the sprite cannot be placed.
    symbol->Invalidate();
    m->set_mainTexture(nullptr);
    EXPECT_FALSE(symbol->Resolve(atlas));
}

// ---- Colour codes ----------------------------------------------------------------------------------------
TEST_F(ToolkitTextTest, ColourCodesAreValidatedByTheirRoundTrip)
{
    struct Case
    {
        const char* text;
        // Length of the whole code with its brackets, or 0 when the text at that position is not a
        // code.
        int length;
    };
    // Six hex digits in either case plus two brackets make 8. Wrong digits, five digits or a
    // missing closing bracket give 0, so such text is left to be shown as ordinary characters.
    for (const Case& c : {Case{"[ff8000]", 8}, Case{"[FF8000]", 8}, Case{"[GG0000]", 0}, Case{"[12345]", 0},
                          Case{"[-]", 3}, Case{"[-x", 0}, Case{"[", 0}})
        EXPECT_EQ(UITextTools::CodeLengthAt(T(c.text)->text, 0), c.length) << c.text;
    EXPECT_EQ(U(UITextTools::RemoveCodes(T("[ff0000]red[-] and [00ff00]"))), "red and ");
    EXPECT_EQ(U(UIToolkitTools::RemoveColorCodes(T("a[-]b"))), "ab");
    // Half intensity is 127.5 of 255 and comes out as 80, that is 128, so the conversion rounds up
    // here rather than cutting to 7F.
    EXPECT_EQ(U(UIToolkitTools::ColorToHexText(api::Color(1.0f, 0.5f, 0.0f, 1.0f))), "FF8000");
    // The index 1 skips the leading x; parsing starts at "80", which is 128. Six digits carry no
    // alpha, so it is 1.
    const api::Color c = UIToolkitTools::HexTextToColor(T("x80ff00"), 1);
    EXPECT_FLOAT_EQ(c.r, 128 * 0.003921569f);
    EXPECT_EQ(c.a, 1.0f);

    GrowableList<api::Color>* stack = Keep(GrowableList<api::Color>::Create());
    stack->Append(api::Color(1.0f, 1.0f, 1.0f, 0.5f));
    int32_t index = 0;
    // A closing code is consumed even when there is nothing left to pop: the index moves past its
    // three characters, but the last colour stays so that later text still has one.
    EXPECT_TRUE(UITextTools::ApplyCodeAt(T("[-]")->text, index, stack, false)) << "the bottom colour stays";
    EXPECT_EQ(index, 3);
    EXPECT_EQ(stack->count, 1);
    index = 0;
    // The code names no alpha, so the new colour takes 0.5 from the one below it. The last
    // argument then scales all four components by that alpha: red 1 × 0.5 = 0.5 and alpha 0.5 ×
    // 0.5 = 0.25.
    EXPECT_TRUE(UITextTools::ApplyCodeAt(T("[ff0000]")->text, index, stack, true));
    const api::Color pushed = (*stack)[1];
    EXPECT_EQ(std::vector<float>({pushed.r, pushed.g, pushed.b, pushed.a}),
              std::vector<float>({0.5f, 0.0f, 0.0f, 0.25f}));
}

// ---- Engine-font layout --------------------------------------------------------------------------------
TEST_F(ToolkitTextTest, EngineFontLayoutFollowsTheGlyphRecordsTheFontReports)
{
    api::Font* font = EngineFont();
    ASSERT_NE(font, nullptr);
    constexpr int kSize = 16;
    const float wa = Advance(font, u'a', kSize);
    const float wb = Advance(font, u'b', kSize);
    ASSERT_GT(wa, 0.0f);

    // Measuring adds the advances as they are, without rounding. Wrapping below is checked with
    // rounded advances and emitting with truncated ones, so the three must not be given each
    // other's widths.
    Vector2 one = UITextTools::MeasureDynamic(T("ab\n"), font, kSize, 0, false);
    EXPECT_FLOAT_EQ(one.x, wa + wb);
    EXPECT_EQ(one.y, static_cast<float>(kSize)) << "a line feed after the last letter adds no line";
    // Line feeds with no letter at all measure zero in both directions, not one or two empty
    // lines.
    Vector2 none = UITextTools::MeasureDynamic(T("\n\n"), font, kSize, 0, false);
    EXPECT_EQ(std::vector<float>({none.x, none.y}), std::vector<float>({0.0f, 0.0f}));
    Vector2 coded = UITextTools::MeasureDynamic(T("[ff0000]ab"), font, kSize, 0, true);
    EXPECT_FLOAT_EQ(coded.x, wa + wb);

    api::ManagedString* result = T("untouched");
    // The region is one unit lower than a single line, so nothing can be placed. The result starts
    // as "untouched" to show that a failed wrap still overwrites it, with an empty text.
    EXPECT_FALSE(UITextTools::WrapDynamic(T("ab"), font, kSize, 0, 100, kSize - 1, 0, false, result));
    EXPECT_EQ(U(result), "");

    // The code sits where the width runs out: it costs nothing and stays whole on the first line.
    const int ra = static_cast<int>(std::lround(wa));
    // Each advance is rounded by itself before adding, since rounding the sum can differ: two
    // advances of 8.4 give 8 + 8 = 16, while 16.8 rounds to 17. A region one off would move the
    // break.
    const int rb = static_cast<int>(std::lround(wb));
    EXPECT_TRUE(UITextTools::WrapDynamic(T("ab[ff0000]a"), font, kSize, 0, ra + rb, 10 * kSize, 0, true, result));
    EXPECT_EQ(U(result), "ab[ff0000]\na");

    // A word longer than the width breaks at the character that overflows, which starts the next line.
    const float wc = Advance(font, u'c', kSize);
    const int three = ra + rb + static_cast<int>(std::lround(wc));
    EXPECT_TRUE(UITextTools::WrapDynamic(T("abcab"), font, kSize, 0, three, 10 * kSize, 0, false, result));
    EXPECT_EQ(U(result), "abc\nab");
    // A word that no longer fits moves to the next line whole.
    EXPECT_TRUE(UITextTools::WrapDynamic(T("ab abc"), font, kSize, 0, three, 10 * kSize, 0, false, result));
    // The space at the break is replaced by the line feed, so the second line does not begin with
    // a blank.
    EXPECT_EQ(U(result), "ab\nabc");
    // One line only: cut, yet it counts as fitting.
    EXPECT_TRUE(UITextTools::WrapDynamic(T("abcab"), font, kSize, 0, three, 10 * kSize, 1, false, result));
    EXPECT_EQ(U(result), "abc");

    // A width of 0 gives start index 0, which keeps the whole text.
    EXPECT_EQ(UITextTools::FitTailDynamic(T("abc"), font, kSize, 0, 0), 0);
    // The width holds one a and the b with each advance cut to whole units, so the tail "ab" fits
    // and starts at index 1 of "aab".
    EXPECT_EQ(UITextTools::FitTailDynamic(T("aab"), font, kSize, 0, static_cast<int>(wa) + static_cast<int>(wb)), 1);

    // Emitting: one quad a printable character, placed from the glyph's own record.
    Geometry g = NewGeometry();
    UITextTools::EmitDynamic(T("a[00ff00]b"), font, kSize, 0, Color32(255, 255, 255, 255), true, 0, 100, false, g.v,
                             g.uv, g.c);
    // Two letters give two quads; the colour code between them adds no vertices but turns the
    // second quad, from index 4 on, green.
    ASSERT_EQ(g.v->count, 8);
    EXPECT_EQ((*g.c)[4].g, 255);
    EXPECT_EQ((*g.c)[4].r, 0);
    api::CharacterInfo info{};
    ASSERT_TRUE(font->GetCharacterInfo(u'b', &info, kSize, 0));
    // The pen moves on by the advance cut to a whole number, then the glyph's own left offset is
    // added. With an advance of 8.9 the b is placed from 8, not from 8.9 or 9.
    EXPECT_FLOAT_EQ((*g.v)[5].x, static_cast<float>(static_cast<int>(wa)) + info.vert.get_x());
    EXPECT_FLOAT_EQ((*g.uv)[5].x, info.uv.get_x());
}

// ---- Font asset ------------------------------------------------------------------------------------------
TEST_F(ToolkitTextTest, FontRedirectsNeverLoopAndForwardEverything)
{
    UIFontAsset* a = BitmapFont("A");
    UIFontAsset* b = BitmapFont("B", "xyz");
    UIFontAsset* c = BitmapFont("C", "pq");
    a->SetRedirect(a);
    EXPECT_EQ(a->GetRedirect(), nullptr) << "its own redirect clears it";
    a->SetRedirect(b);
    // The getter reads through the redirect, while bitmapData is b's own field; a and b hold
    // different characters, so their data cannot be confused.
    EXPECT_EQ(a->GetBitmapData(), b->bitmapData);
    // Setters are forwarded as well: the value lands in b and a's own field keeps its 0.
    a->SetGlyphSpacing(3);
    EXPECT_EQ(b->glyphSpacing, 3);
    EXPECT_EQ(a->glyphSpacing, 0);
    // Here a still points at b. The newer request wins, so a's redirect is cleared before b points
    // at a.
    b->SetRedirect(a);
    EXPECT_EQ(a->GetRedirect(), nullptr) << "two assets never redirect to each other";
    EXPECT_EQ(b->GetRedirect(), a);
    a->SetRedirect(c);
    // The chain is now b to a to c. Clearing the reports first makes the count below cover just
    // the next call, which would close a ring of three and is refused with one warning.
    ClearReports();
    c->SetRedirect(b);
    EXPECT_EQ(c->GetRedirect(), nullptr);
    EXPECT_EQ(CountReports(kLogTypeWarning, Toolkit::FontRedirectLoopWarning), 1);
    // The link is found across the step in between, from b through a to c.
    EXPECT_TRUE(UIFontAsset::AreLinked(b, c));
    // A loop in stored data: forwarding stops at the guard.
    c->redirect = b;
    // Writing the field directly skips the setter's check and leaves the ring b, a, c, b. The
    // point is that both calls return at all; without the guard the forwarding would go round for
    // ever.
    EXPECT_EQ(b->GetSize(), b->GetSize());
    // Opens the ring again so that no later walk over the redirects meets it.
    c->redirect = nullptr;
}

// One font is changed step by step, so each part puts spacing and direction back before the next;
// the later numbers assume glyphs 10 wide with no spacing.
TEST_F(ToolkitTextTest, BitmapFontsMeasureFitWrapAndEmitWithSpacingKerningAndChannels)
{
    UIFontAsset* font = BitmapFont("Font");
    EXPECT_TRUE(font->IsValid());
    // A space advances but draws nothing, and measuring counts it.
    Geometry g = NewGeometry();
    font->EmitGlyphs(T("a b"), 16, Color32(255, 255, 255, 255), g.v, g.uv, g.c, false, UIFontSymbolMode::None, 0, 0,
                     false);
    ASSERT_EQ(g.v->count, 8);
    EXPECT_EQ((*g.v)[4 + 3].x, 20.0f) << "b starts after a and the space";
    // The space counts: 3 × 10 = 30 wide and one line of 16 high, although just two quads were
    // drawn.
    Vector2 size = font->MeasureText(T("a b"), 16, false, UIFontSymbolMode::None);
    EXPECT_EQ(std::vector<float>({size.x, size.y}), std::vector<float>({30.0f, 16.0f}));

    // Kerning and spacing.
    font->GetBitmapData()->FindGlyph('b')->SetKerningAfter('a', -2);
    font->SetGlyphSpacing(1);
    // Spacing is added after every character, the last included, and the kerning belongs to the
    // pair: 10 + 1 for a, then 10 - 2 + 1 for b, together 20.
    EXPECT_EQ(font->MeasureText(T("ab"), 16, false, UIFontSymbolMode::None).x, 20.0f);
    font->SetGlyphSpacing(0);

    // Channels: 4 raises red over a half of every component; 15 keeps the colour.
    font->GetBitmapData()->FindGlyph('c')->channel = 4;
    font->GetBitmapData()->FindGlyph('d')->channel = 15;
    // New lists, so that indices 0 and 4 below are the first corners of c and d and not those of
    // the earlier text.
    g = NewGeometry();
    font->EmitGlyphs(T("cd"), 16, Color32(255, 255, 255, 255), g.v, g.uv, g.c, false, UIFontSymbolMode::None, 0, 0,
                     false);
    const Color32 red = (*g.c)[0];
    // Channel 4 takes every component of white from 255 down to 124 and then brings red back to
    // 255.
    EXPECT_EQ(std::vector<int>({red.r, red.g, red.b, red.a}), std::vector<int>({255, 124, 124, 124}));
    EXPECT_EQ((*g.c)[4].g, 255);

    // Wrapping: right-to-left fonts give their lines in reverse order.
    api::ManagedString* wrapped = nullptr;
    // Each word is 20 wide and a second one would need 50 with the space, so a width of 25 holds
    // one word a line. Three lines of 16 fit the height of 100.
    EXPECT_TRUE(font->WrapToRegion(T("L1 L2 L3"), 16, wrapped, 25, 100, 0));
    EXPECT_EQ(U(wrapped), "L1\nL2\nL3");
    font->SetLeftToRight(false);
    EXPECT_TRUE(font->WrapToRegion(T("L1 L2 L3"), 16, wrapped, 25, 100, 0));
    // Just the order of the lines is turned round; the characters within a line stay as they were.
    EXPECT_EQ(U(wrapped), "L3\nL2\nL1");
    font->SetLeftToRight(true);
    // A cut inside a line does not fit.
    EXPECT_FALSE(font->WrapToRegion(T("abcdef"), 16, wrapped, 35, 100, 1));
    // Three letters take 30 of the 35 and a fourth would need 40. The cut text is still handed
    // back with the false result, unlike the engine-font wrap above, which returns true for a
    // one-line cut.
    EXPECT_EQ(U(wrapped), "abc");

    EXPECT_EQ(font->FitTailStart(T("abcdef"), 16, 0, false, UIFontSymbolMode::None), 0);
    // The result is an index into the text: 30 holds three letters, so the tail "def" starts at 3.
    // With 25, below, two letters fit and "ef" is left.
    EXPECT_EQ(font->FitTailStart(T("abcdef"), 16, 30, false, UIFontSymbolMode::None), 3);
    EXPECT_EQ(U(font->TailThatFits(T("abcdef"), 16, 25, false, UIFontSymbolMode::None)), "ef");

    // No glyphs and no engine font: an error and nothing drawn.
    UIFontAsset* empty = api::GameObject::Create(T("Empty"))->AddComponent<UIFontAsset>();
    // Drops whatever was reported up to here, so the error counted at the end comes from this one
    // emit.
    ClearReports();
    g = NewGeometry();
    empty->EmitGlyphs(T("a"), 16, Color32(255, 255, 255, 255), g.v, g.uv, g.c, false, UIFontSymbolMode::None, 0, 0,
                      false);
    EXPECT_EQ(g.v->count, 0);
    EXPECT_EQ(CountReports(kLogTypeError, Toolkit::InvalidFontMessage), 1);
}

// ---- Text widget -----------------------------------------------------------------------------------------
TEST_F(ToolkitTextTest, LabelSettersStoreOnlyChangesWithinTheirLimits)
{
    UIFontAsset* font = BitmapFont("Font");
    UITextWidget* label = Label();
    label->SetFontAsset(font);
    label->SetText(T("abc"));
    // Running frames first lets the label finish its own building; otherwise needsRebuild would
    // still be set from the first text and the next check would prove nothing.
    Frames(2);
    EXPECT_FALSE(label->needsRebuild);
    label->SetText(T("abc"));
    EXPECT_FALSE(label->needsRebuild) << "an equal text does nothing";
    // Null is stored as an empty string, so GetText does not return null afterwards.
    label->SetText(nullptr);
    EXPECT_EQ(U(label->GetText()), "");
    Frame();
    EXPECT_EQ(Vertices(label), 0);
    // Sizes above the limit are clamped to 144, not rejected; a negative line count likewise
    // becomes 0.
    label->SetFontSize(200);
    EXPECT_EQ(label->GetFontSize(), 144);
    label->SetMaxLines(-3);
    EXPECT_EQ(label->GetMaxLines(), 0);
    label->SetMaxLines(1);
    label->SetMultiLine(true);
    // Turning multi-line on lifts the one-line limit, and 0 stands for no limit.
    EXPECT_EQ(label->GetMaxLines(), 0);
    // Mirroring swaps left and right and leaves a centred pivot alone.
    EXPECT_EQ(UITextWidget::MirrorPivot(Toolkit::PivotPoint::UpperLeft), Toolkit::PivotPoint::UpperRight);
    EXPECT_EQ(UITextWidget::MirrorPivot(Toolkit::PivotPoint::Middle), Toolkit::PivotPoint::Middle);

    // A font asset that wraps an engine font is never stored: the label uses the engine font directly.
    UIFontAsset* dynamicFont = api::GameObject::Create(T("Dynamic"))->AddComponent<UIFontAsset>();
    dynamicFont->SetDynamicFont(EngineFont());
    label->SetFontAsset(dynamicFont);
    EXPECT_EQ(label->GetFontAsset(), nullptr);
    // The asset is unwrapped when set: the label ends with the engine font it held and no font
    // asset, so code reading a label's font has to look at both getters.
    EXPECT_EQ(label->GetEngineFont(), EngineFont());
}

// The size steps down from 16 and the width scales with it: 130, 121.9, 113.8, 105.6, then 97.5 at
// size 12, the first within 100.
TEST_F(ToolkitTextTest, OneLineLabelsShrinkUntilTheTextFits)
{
    UIFontAsset* font = BitmapFont("Font");
    UITextWidget* label = Label(100, 40);
    label->SetFontAsset(font);
    label->SetMaxLines(1);
    label->SetFitMode(TextFitMode::ShrinkToFit);
    label->SetText(T("abcdefghijklm")); // 130 wide at size 16
    Frame();
    // All 13 letters are still drawn, so the text was made smaller and not cut.
    ASSERT_EQ(Vertices(label), 13 * 4);
    EXPECT_LT(label->printScale, 1.0f);
    EXPECT_EQ(label->printScale, static_cast<float>(label->shrunkFontSize) / 16.0f);
    // The extremes start far outside any real position and take in every vertex, so the measured
    // width does not depend on the order of corners or characters.
    float right = -1e9f;
    float left = 1e9f;
    for (int i = 0; i < Vertices(label); ++i)
    {
        right = std::max(right, At(label, i).x);
        left = std::min(left, At(label, i).x);
    }
    EXPECT_LE(right - left, 100.0f);
    EXPECT_EQ(label->shrunkFontSize, 12) << "13 × 10 × 12 / 16 = 97.5 is the first that fits";

    // A text that fits nowhere stops shrinking at the smallest size.
    label->SetText(T(std::string(200, 'a')));
    Frame();
    // 200 letters are 2000 wide at 16, or 125 for each unit of size, so even size 1 exceeds 100.
    // The search has to end there instead of running on.
    EXPECT_LE(label->shrunkFontSize, 2);
}

// The text is "ab" over "abc", five quads in one buffer: vertices 0 to 7 are the first line and 8
// to 19 the second.
TEST_F(ToolkitTextTest, PivotsAlignLinesAndRightToLeftFontsMirrorThem)
{
    UIFontAsset* font = BitmapFont("Font");
    UITextWidget* label = Label(100, 40);
    label->SetFontAsset(font);
    label->SetFitMode(TextFitMode::Clip);
    label->SetPivot(Toolkit::PivotPoint::MiddleRight);
    label->SetText(T("ab\nabc"));
    Frame();
    ASSERT_EQ(Vertices(label), 20);
    // Right-aligned: each line ends at the widget's right edge (x 0 for a right pivot).
    EXPECT_EQ(At(label, 4).x, 0.0f);
    EXPECT_EQ(At(label, 16).x, 0.0f);
    // Vertex 10 is corner 2, on the left, of the second line's first letter. Three letters of 10
    // ending at 0 start at -30.
    EXPECT_EQ(At(label, 10).x, -30.0f);

    // Right-to-left: pivot 3 shows as 5 after a text change, unless mirroring is off.
    font->SetLeftToRight(false);
    UITextWidget* mirrored = Label();
    mirrored->SetPivot(Toolkit::PivotPoint::MiddleLeft);
    mirrored->SetFontAsset(font);
    mirrored->SetText(T("ab"));
    EXPECT_EQ(mirrored->GetPivot(), Toolkit::PivotPoint::MiddleRight);
    UITextWidget* kept = Label();
    // Set before the text, because the text change is what triggers the mirroring.
    kept->noPivotMirror = true;
    kept->SetPivot(Toolkit::PivotPoint::MiddleLeft);
    kept->SetFontAsset(font);
    kept->SetText(T("ab"));
    EXPECT_EQ(kept->GetPivot(), Toolkit::PivotPoint::MiddleLeft);
}

// The copies come before the text in the buffer, so the text is drawn over them. The effect is
// pure red and the text white, which lets the green component tell them apart.
TEST_F(ToolkitTextTest, ShadowsAndOutlinesDrawOffsetCopiesUnderTheText)
{
    UIFontAsset* font = BitmapFont("Font");
    UITextWidget* label = Label(100, 40);
    label->SetFontAsset(font);
    label->SetText(T("ab"));
    label->SetEffectColor(api::Color(1.0f, 0.0f, 0.0f, 1.0f));
    label->SetEffect(TextEffect::Shadow);
    Frame();
    // Two letters drawn twice: vertices 0 to 7 are the shadow and 8 to 15 the text, so i and i + 8
    // are the same corner.
    ASSERT_EQ(Vertices(label), 16);
    for (int i = 0; i < 8; ++i)
    {
        const Vector3 shadow = At(label, i);
        const Vector3 text = At(label, i + 8);
        EXPECT_EQ(shadow.x, text.x + 1.0f);
        EXPECT_EQ(shadow.y, text.y - 1.0f);
        EXPECT_EQ(ColourAt(label, i).g, 0);
        EXPECT_EQ(ColourAt(label, i + 8).g, 255);
    }
    label->SetEffect(TextEffect::Outline);
    Frame();
    // Four copies of 8 vertices and then the text, which therefore starts at 32.
    ASSERT_EQ(Vertices(label), 40);
    // Listed in the order in which the copies are written to the buffer; the loop matches copy n
    // with row n.
    const float offsets[4][2] = {{1, -1}, {-1, 1}, {1, 1}, {-1, -1}};
    for (int copy = 0; copy < 4; ++copy)
    {
        EXPECT_EQ(At(label, copy * 8).x, At(label, 32).x + offsets[copy][0]) << copy;
        EXPECT_EQ(At(label, copy * 8).y, At(label, 32).y + offsets[copy][1]) << copy;
        EXPECT_EQ(ColourAt(label, copy * 8).g, 0);
    }
    EXPECT_EQ(ColourAt(label, 32).g, 255);
}

TEST_F(ToolkitTextTest, FontChangesReachEveryLinkedLabel)
{
    UIFontAsset* font = BitmapFont("Font");
    // This asset has no a or b of its own, so a width for "ab" can only come from the font it
    // redirects to.
    UIFontAsset* front = BitmapFont("Front", "q");
    front->SetRedirect(font);
    UITextWidget* direct = Label(300, 40);
    direct->SetFontAsset(font);
    direct->SetText(T("ab"));
    UITextWidget* redirected = Label(300, 40);
    redirected->SetFontAsset(front);
    redirected->SetText(T("ab"));
    Frame();
    EXPECT_EQ(direct->GetMeasuredSize().x, 20.0f);
    EXPECT_EQ(redirected->GetMeasuredSize().x, 20.0f);
    font->SetGlyphSpacing(5);
    // Both flags are set by the setter itself, before any frame runs; the frame after them does
    // the measuring.
    EXPECT_TRUE(direct->needsProcessing);
    EXPECT_TRUE(redirected->needsProcessing);
    Frame();
    // The spacing follows each letter: 2 × (10 + 5) = 30.
    EXPECT_EQ(direct->GetMeasuredSize().x, 30.0f);
    EXPECT_EQ(redirected->GetMeasuredSize().x, 30.0f);
}

TEST_F(ToolkitTextTest, AGlyphTextureRebuildMarksEveryLabelOfThatFont)
{
    api::Font* font = EngineFont();
    ASSERT_NE(font, nullptr);
    UITextWidget* first = Label(200, 40);
    first->SetEngineFont(font);
    first->SetText(T("Hello"));
    UITextWidget* second = Label(200, 40);
    second->SetEngineFont(font);
    second->SetText(T("World"));
    // Lets both labels finish their first processing, so the flags checked after the callback can
    // only have been set by it.
    Frames(2);
    EXPECT_FALSE(first->needsProcessing);
    EXPECT_FALSE(second->needsProcessing);
    font->InvokeFontTextureRebuildCallback_Internal();
    EXPECT_TRUE(first->needsProcessing);
    EXPECT_TRUE(second->needsProcessing);

    // A real rebuild: glyphs that do not fit beside the frame's throw the texture's old ones out; the labels
    // request theirs again and draw from the new places.
    Frame();
    // Collects the 93 characters from '!' up to but not including '~'. Asked for at size 96 they
    // need far more room than the small glyphs of the labels.
    std::u16string many;
    for (char16_t ch = u'!'; ch < u'~'; ++ch)
        many.push_back(ch);
    font->RequestCharactersInTexture(scripthost::NewStringFromUtf16(many), 96, 0);
    EXPECT_TRUE(first->needsProcessing);
    Frame();
    api::CharacterInfo info{};
    ASSERT_TRUE(font->GetCharacterInfo(u'H', &info, 16, 0)) << "the label asked for its glyphs again";
    // Guards the buffer access below, which reads a corner of the first quad.
    ASSERT_GE(Vertices(first), 4);
    // The record is read after the rebuild, so a label still drawing with the old texture
    // coordinates would differ here. Corner 1 of the first quad belongs to the H.
    EXPECT_FLOAT_EQ((*Buffer(first)->quadTexCoords)[1].x, info.uv.get_x());
}
} // namespace

namespace
{
// Changes travel from the atlas to the fonts that use it and from there to their labels. Each one
// marks the label at once, and its geometry follows in the next frame.
TEST_F(ToolkitTextTest, AtlasChangesReachTheFontsOnItAndTheirLabels)
{
    api::GameObject* o = api::GameObject::Create(T("Interface"));
    UISpriteAtlas* atlas = o->AddComponent<UISpriteAtlas>();
    api::Material* m = Keep(api::Material::Create(api::Shader::Find(T(Toolkit::DefaultTextureShaderName))));
    m->set_mainTexture(Keep(api::Texture2D::Create(256, 128)));
    atlas->SetMaterial(m);
    UISpriteData* page = UISpriteData::Create();
    page->name = T("Glyphs");
    page->AssignRect(0, 0, 128, 64);
    atlas->AddSprite(page);

    // A missing sprite name falls back to the sprite named like the font; without that too it is cleared.
    UIFontAsset* font = BitmapFont("Glyphs");
    font->SetSpriteName(T("Missing"));
    font->SetAtlas(atlas);
    EXPECT_EQ(font->GetSprite(), page);
    // The atlas's material takes the place of the one BitmapFont gave the asset.
    EXPECT_EQ(font->GetMaterial(), m);
    const api::Rect uv = font->GetUVRect();
    // The sprite covers the top left 128 × 64 of a 256 × 128 texture. Half of each side gives 0.5,
    // and as v counts from the bottom the rectangle starts at 1 - 64 / 128 = 0.5.
    EXPECT_EQ(std::vector<float>({uv.get_x(), uv.get_y(), uv.get_width(), uv.get_height()}),
              std::vector<float>({0.0f, 0.5f, 0.5f, 0.5f}));
    UIFontAsset* lost = BitmapFont("Nameless");
    lost->SetSpriteName(T("Missing"));
    lost->SetAtlas(atlas);
    // No sprite is called "Nameless" either, so the fallback finds nothing and the stored name is
    // dropped together with the sprite.
    EXPECT_EQ(lost->GetSprite(), nullptr);
    EXPECT_EQ(lost->GetSpriteName(), nullptr);

    UITextWidget* label = Label(200, 40);
    label->SetFontAsset(font);
    label->SetText(T("ab"));
    Frame();
    ASSERT_EQ(Vertices(label), 8);
    // Right corner minus left corner of the a, its drawn width; with a pixel scale of 2 the same
    // difference is 20.
    EXPECT_EQ(At(label, 0).x - At(label, 2).x, 10.0f);
    // The atlas's pixel scale is the font's: a change re-applies the atlas to the font and its labels.
    atlas->SetPixelScale(2.0f);
    EXPECT_TRUE(label->needsProcessing);
    EXPECT_EQ(label->PixelScale(), 2.0f);
    Frame();
    EXPECT_EQ(At(label, 0).x - At(label, 2).x, 20.0f);
    // So does a redirect of the atlas.
    UISpriteAtlas* other = api::GameObject::Create(T("Other"))->AddComponent<UISpriteAtlas>();
    other->SetMaterial(m);
    // Works off the flag left by the earlier changes, so that the one seen after SetRedirect comes
    // from the redirect.
    Frame();
    EXPECT_FALSE(label->needsProcessing);
    atlas->SetRedirect(other);
    EXPECT_TRUE(label->needsProcessing);
}
} // namespace
