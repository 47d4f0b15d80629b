// A 500-character label in a bitmap font (95 glyphs, kerning pairs), word-wrapped into 300 pixels with colour
// codes, in the player started from a Data folder the content builder writes:
//   BM_LabelLayoutAndEmit     the label processed again (wrap into the region, measure) and its geometry
//                             filled (the font asset's glyph quads with codes and kerning, then placed by the
//                             pivot)
//   BM_PlainGlyphQuads        plain code writing the same quads from the glyph table: the wrapped text walked
//                             once, codes applied, each glyph looked up and its quad appended
// The goal: the first at most 3 times the second.

#include "Game/UI/Toolkit/Core/GrowableList.h"
#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/UIBitmapFont.h"
#include "Game/UI/Toolkit/Widgets/UIFontAsset.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>

#include "Benchmarks/Game/UI/ToolkitBenchPlayer.h"

namespace
{
namespace api = ZorvaEngine;
using Toolkit::GrowableList;

// Shared by both benchmarks and filled once by Bench. A null label is the sign that the player
// failed to start, and both benchmarks test it before touching anything else.
struct Setup
{
    Toolkit::UIFontAsset* font = nullptr;
    Toolkit::UITextWidget* label = nullptr;
    GrowableList<api::Vector3>* positions = nullptr;
    GrowableList<api::Vector2>* uvs = nullptr;
    GrowableList<api::Color32>* colors = nullptr;
};

// Cycles through the ten words, each with a trailing space, then cuts to exactly 500 characters.
// One cycle is 85 characters, so five give 425; the loop stops at 505 and the cut leaves "AV" of
// "AVAWAY", so no colour code is split. The codes count towards the 500.
std::string BenchText()
{
    const char* words[] = {
        "Downhill", "[ff8000]powder[-]", "slope", "jump", "[00c0ff]yeti[-]", "coins", "Tumble", "crest", "AVAWAY",
        "snow"};
    std::string text;
    for (int i = 0; text.size() < 500; ++i)
        text += std::string(words[i % 10]) + " ";
    text.resize(500);
    return text;
}

// Builds the setup on the first call, so either benchmark can run alone. A failed start is kept
// too: later calls return the same empty setup instead of starting the player a second time, which
// it does not allow.
Setup& Bench()
{
    static Setup s = []
    {
        Setup setup;
        if (!toolkitbench::StartToolkitBenchPlayer())
            return setup;
        auto* o = api::GameObject::Create(scripthost::NewStringFromUtf8("Bench font"));
        setup.font = o->AddComponent<Toolkit::UIFontAsset>();
        Toolkit::UIBitmapFont* data = setup.font->GetBitmapData();
        data->cellSize = 16;
        data->pageWidth = 256;
        data->pageHeight = 256;
        // Printable ASCII on a grid of 16 cells a row: 'A' is 65, so it sits at x 16 (65 % 16 = 1)
        // and y 64 (65 / 16 = 4).
        for (int code = 32; code <= 126; ++code)
        {
            Toolkit::BMGlyph* g = data->FindGlyph(code, true);
            g->x = static_cast<float>((code % 16) * 16);
            g->y = static_cast<float>((code / 16) * 16);
            // The space has no area, only an advance.
            g->width = code == 32 ? 0.0f : 9.0f;
            g->height = code == 32 ? 0.0f : 14.0f;
            g->yOffset = 2.0f;
            g->xAdvance = 10.0f;
            g->channel = 15;
        }
        // Sixteen ordered pairs, each one unit tighter. The glyphs must exist by now, as the
        // lookup result is used unchecked. "AVAWAY" has five such pairs and so advances 55 instead
        // of 60.
        for (int code : {'A', 'V', 'W', 'Y'})
            for (int previous : {'A', 'V', 'W', 'Y'})
                data->FindGlyph(code)->SetKerningAfter(previous, -1);
        setup.font->SetMaterial(
            api::Material::Create(api::Shader::Find(scripthost::NewStringFromUtf8(Toolkit::DefaultTextureShaderName))));
        auto* panel = api::GameObject::Create(scripthost::NewStringFromUtf8("Bench panel"));
        panel->AddComponent<Toolkit::UIPanel>();
        setup.label = Toolkit::UIToolkitTools::CreateChildWidget<Toolkit::UITextWidget>(panel);
        setup.label->SetPivot(Toolkit::PivotPoint::UpperLeft);
        setup.label->SetWidth(300);
        // Tall enough for 125 lines of 16, so the Clip mode has no lines to drop.
        setup.label->SetHeight(2000);
        setup.label->SetFitMode(Toolkit::TextFitMode::Clip);
        setup.label->SetFontAsset(setup.font);
        setup.label->SetText(scripthost::NewStringFromUtf8(BenchText()));
        setup.positions = GrowableList<api::Vector3>::Create();
        setup.uvs = GrowableList<api::Vector2>::Create();
        setup.colors = GrowableList<api::Color32>::Create();
        // The lists are held only by the native static, so each gets a handle, never released, to
        // keep it alive for the whole program.
        for (scripthost::ManagedObject* keep : {static_cast<scripthost::ManagedObject*>(setup.positions),
                                                static_cast<scripthost::ManagedObject*>(setup.uvs),
                                                static_cast<scripthost::ManagedObject*>(setup.colors)})
            scripthost::Heap::NewHandle(keep);
        return setup;
    }();
    return s;
}

void BM_LabelLayoutAndEmit(benchmark::State& state)
{
    Setup& s = Bench();
    if (s.label == nullptr)
    {
        state.SkipWithError("the player did not start");
        return;
    }
    for (auto _ : state)
    {
        s.positions->MakeEmpty();
        s.uvs->MakeEmpty();
        s.colors->MakeEmpty();
        // The text stays the same between iterations, so this mark is what requests the wrap and
        // measure again.
        s.label->MarkForProcessing(true);
        s.label->EmitGeometry(s.positions, s.uvs, s.colors);
        benchmark::DoNotOptimize(s.positions->count);
    }
    // Four vertices make a quad. The lists are emptied at the start of each iteration, so this
    // counts the last one only.
    state.counters["quads"] = static_cast<double>(s.positions->count / 4);
}
BENCHMARK(BM_LabelLayoutAndEmit);

// The glyph table copied into plain records, and the wrapped text.
struct PlainGlyph
{
    // Kerning is keyed by the preceding character, as in the font's own table.
    float x, y, w, h, xOffset, yOffset, advance;
    std::unordered_map<int, float> kerning;
};

void BM_PlainGlyphQuads(benchmark::State& state)
{
    Setup& s = Bench();
    if (s.label == nullptr)
    {
        state.SkipWithError("the player did not start");
        return;
    }
    // The table is built before the timed loop, so only the lookups are measured.
    std::unordered_map<int, PlainGlyph> glyphs;
    Toolkit::UIBitmapFont* data = s.font->GetBitmapData();
    for (int i = 0; i < data->GlyphCount(); ++i)
    {
        Toolkit::BMGlyph* g = data->GlyphAt(i);
        PlainGlyph p{g->x, g->y, g->width, g->height, g->xOffset, g->yOffset, g->xAdvance, {}};
        // Kerning is a flat array of previous character and amount: pair 1 is read from entries 2
        // and 3.
        for (int k = 0; k < g->KerningPairCount(); ++k)
            p.kerning[(*g->kerning)[2 * k]] = static_cast<float>((*g->kerning)[2 * k + 1]);
        glyphs.emplace(g->id, std::move(p));
    }
    // A copy with the line breaks already in it, so wrapping costs this side nothing.
    const std::u16string text = s.label->GetWrappedText()->text;
    // Must match the page width and height of 256 set in Bench.
    const float su = 1.0f / 256.0f;
    for (auto _ : state)
    {
        s.positions->MakeEmpty();
        s.uvs->MakeEmpty();
        s.colors->MakeEmpty();
        api::Color32 colour(255, 255, 255, 255);
        float x = 0.0f;
        float y = 0.0f;
        int previous = 0;
        for (size_t i = 0; i < text.size(); ++i)
        {
            const char16_t c = text[i];
            if (c == u'\n')
            {
                x = 0.0f;
                y += 16.0f;
                // Zero means no previous character, so kerning does not reach across a line break.
                previous = 0;
                continue;
            }
            if (c == u'[' && i + 2 < text.size() && text[i + 1] == u'-' && text[i + 2] == u']')
            {
                colour = api::Color32(255, 255, 255, 255);
                // Two here and one from the loop step over the three characters. The previous
                // character is kept, so kerning carries across a code.
                i += 2;
                continue;
            }
            // The digits are not parsed: each six-digit code selects the same fixed colour, which
            // affects neither positions nor the quad count.
            if (c == u'[' && i + 7 < text.size() && text[i + 7] == u']')
            {
                colour = api::Color32(255, 128, 0, 255);
                i += 7;
                continue;
            }
            auto found = glyphs.find(c);
            if (found == glyphs.end())
                continue;
            const PlainGlyph& g = found->second;
            // A 'V' following an 'A' at the line start is placed at 10 - 1 = 9.
            if (previous != 0)
                if (auto k = g.kerning.find(previous); k != g.kerning.end())
                    x += k->second;
            if (c == u' ')
            {
                x += g.advance;
                previous = c;
                continue;
            }
            const float left = x + g.xOffset;
            // Lines run downwards while y points up, hence the negation: on the first line top is
            // -2 and bottom -16.
            const float top = -(y + g.yOffset);
            const float right = left + g.w;
            const float bottom = top - g.h;
            // The glyph table measures y from the top of the page and v runs from the bottom. For
            // 'A', u0 is 16 / 256 = 0.0625 and v0 is 1 - 64 / 256 = 0.75.
            const float u0 = g.x * su, v0 = 1.0f - g.y * su, u1 = u0 + g.w * su, v1 = v0 - g.h * su;
            // Corners go top right, bottom right, bottom left, top left. The texture coordinates
            // below must keep this order, since the lists are matched by index.
            s.positions->Append(api::Vector3(right, top, 0.0f));
            s.positions->Append(api::Vector3(right, bottom, 0.0f));
            s.positions->Append(api::Vector3(left, bottom, 0.0f));
            s.positions->Append(api::Vector3(left, top, 0.0f));
            s.uvs->Append(api::Vector2(u1, v0));
            s.uvs->Append(api::Vector2(u1, v1));
            s.uvs->Append(api::Vector2(u0, v1));
            s.uvs->Append(api::Vector2(u0, v0));
            // One colour per vertex keeps the three lists equally long.
            for (int k = 0; k < 4; ++k)
                s.colors->Append(colour);
            x += g.advance;
            previous = c;
        }
        benchmark::DoNotOptimize(s.positions->count);
    }
    state.counters["quads"] = static_cast<double>(s.positions->count / 4);
}
BENCHMARK(BM_PlainGlyphQuads);
} // namespace
