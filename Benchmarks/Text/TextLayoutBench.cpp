// Laying out a 500-character paragraph with word wrap and markup (bold, colour and size tags) through
// TextLayout over a dynamic DejaVu Sans font whose glyphs are already in its texture, against plain code
// writing the same number of UIVertex quads and indices from precomputed glyph rectangles in the same run
// (the baseline). Goal: at most 4 times the baseline.

#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Text/TextLayout.h"
#include "Tests/Text/FontClassesForTests.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Times the layout of one marked-up paragraph against a plain loop that writes one quad for each
// UTF-16 unit of the same text. A static engine, built once, creates the font, its texture and the
// text, and runs one untimed layout first. The first benchmark then repeats that layout with the
// same arguments, while the second reads rectangles and advances from the same font before its
// loop and times only the writing. Both count text units as items, so their rates compare
// directly.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kFontSize = 16;
constexpr float kWrapWidth = 320.0f;

// 500 UTF-16 units, markup included.
std::string MakeParagraph()
{
    const std::string words[] = {"The",
                                 "<b>quick</b>",
                                 "brown",
                                 "fox",
                                 "<color=#ff8000ff>jumps</color>",
                                 "over",
                                 "the",
                                 "lazy",
                                 "<size=20>dog</size>",
                                 "while",
                                 "snow",
                                 "falls",
                                 "on",
                                 "the",
                                 "slope."};
    std::string text;
    // The size is tested before a word is added, so the text ends at or beyond 500 with its last
    // word whole. One round of the 15 words takes 123 characters with its spaces.
    for (size_t i = 0; text.size() < 500; ++i)
    {
        if (!text.empty())
            text += ' ';
        text += words[i % (sizeof(words) / sizeof(words[0]))];
    }
    // Cut back to the last complete word (never inside a tag), then fill up with a plain word.
    text.resize(500);
    // No word contains a space, so cutting after the last one removes any split tag. Four rounds
    // take 492 characters, "The " brings 496, and the cut leaves "<b>q" behind it; that piece goes
    // and "xxxx" fills the text up to 500.
    text.resize(text.rfind(' ') + 1);
    while (text.size() < 500)
        text += 'x';
    return text;
}

struct Engine
{
    Engine()
    {
        StartRuntime();
        StartFontClassesForTests();
        GetGraphicsCaps().maxTextureSize = 4096;
        font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        font->Reset();
        font->SetConvertCase(kDynamicFont);
        font->SetFontSize(kFontSize);
        std::ifstream in(kFontFile, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        font->GetFontData().assign(bytes.begin(), bytes.end());
        font->AwakeAfterLoad(1);
        Texture2D* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
        texture->Reset();
        font->SetTexture(PPtr<Texture>(texture->GetInstanceID()));
        font->ResetCachedTexture();
        text = UTF16String(MakeParagraph().c_str());
        // One layout puts every glyph into the texture.
        TextVertexArray vertices;
        // The arguments match those of the timed layout, so the same glyphs are requested in the
        // same sizes and styles. The vertices are thrown away.
        TextLayout layout(text, *font, ColorRGBA32(255, 255, 255, 255), 0, Vector2f(kWrapWidth, 1e6f), true, 0, 1.0f, 0,
                          4, true, 1.0f, vertices);
        layout.Generate(false);
        // No tags after the layout means the markup was not recognised, and the timed work would
        // then be a different one. The constructor has no benchmark state to report to, so the
        // result is kept for the benchmark to check.
        markupKept = !layout.GetTags().empty();
    }
    Font* font = nullptr;
    UTF16String text;
    bool markupKept = false;
};

Engine& GetEngine()
{
    static Engine engine;
    return engine;
}

void BM_TextLayoutParagraph(benchmark::State& state)
{
    Engine& engine = GetEngine();
    if (!engine.markupKept)
    {
        state.SkipWithError("the paragraph's markup was dropped");
        return;
    }
    // Declared outside the loop so that its storage can be reused, whereas constructing the
    // TextLayout is part of each timed iteration.
    TextVertexArray vertices;
    for (auto _ : state)
    {
        TextLayout layout(engine.text, *engine.font, ColorRGBA32(255, 255, 255, 255), 0, Vector2f(kWrapWidth, 1e6f),
                          true, 0, 1.0f, 0, 4, true, 1.0f, vertices);
        benchmark::DoNotOptimize(layout.Generate(false));
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * engine.text.length);
}
BENCHMARK(BM_TextLayoutParagraph)->Unit(benchmark::kMicrosecond);

// The baseline: the same count of quads and indices written from glyph rectangles looked up beforehand.
void BM_PlainQuadsFromPrecomputedRects(benchmark::State& state)
{
    Engine& engine = GetEngine();
    struct Precomputed
    {
        Rectf vert, uv;
        float advance;
    };
    // One entry per UTF-16 unit, tag characters included, so the baseline writes 500 quads
    // although the tags themselves are markup.
    std::vector<Precomputed> glyphs(static_cast<size_t>(engine.text.length));
    for (int i = 0; i < engine.text.length; ++i)
    {
        bool flipped = false;
        // The last two arguments are 0 for each unit, so bold and size tags do not change the
        // baseline's rectangles. The flipped result is not used: texture coordinates are written
        // in one fixed orientation.
        engine.font->GetCharacterRenderInfo(engine.text.text[i], 0, 0, glyphs[i].vert, glyphs[i].uv, flipped);
        glyphs[i].advance = engine.font->GetCharacterWidth(engine.text.text[i], 0, 0);
    }
    TextVertexArray vertices;
    TextIndexList indices;
    for (auto _ : state)
    {
        // Room for one quad more than is written: 501 * 4 = 2004 vertices, of which the loop fills
        // the first 2000.
        vertices.resize((glyphs.size() + 1) * 4);
        indices.clear();
        float x = 0.0f;
        float y = 0.0f;
        for (size_t i = 0; i < glyphs.size(); ++i)
        {
            const Precomputed& g = glyphs[i];
            // Wrapping is by glyph, not by word, and is decided before the glyph is placed. At x =
            // 315 an advance of 10 would reach 325, beyond 320, so the glyph starts the next line
            // at x = 0.
            if (x + g.advance > kWrapWidth)
            {
                x = 0.0f;
                y += 19.0f;
            }
            UIVertex* v = &vertices[i * 4];
            const float x0 = x + g.vert.x, x1 = x0 + g.vert.width;
            // Lines advance towards larger y while the rectangle's y is subtracted. With y = 19,
            // vert.y = -2 and a height of 12, y0 is 21 and y1 is 9; y0 pairs with the upper end of
            // the uv range, y1 with uv.y.
            const float y0 = y - g.vert.y, y1 = y - (g.vert.y + g.vert.height);
            v[0] = UIVertex{Vector3f(x0, y0, 0.0f), ColorRGBA32(255, 255, 255, 255),
                            Vector2f(g.uv.x, g.uv.y + g.uv.height)};
            v[1] = UIVertex{Vector3f(x1, y0, 0.0f), ColorRGBA32(255, 255, 255, 255),
                            Vector2f(g.uv.x + g.uv.width, g.uv.y + g.uv.height)};
            v[2] = UIVertex{Vector3f(x1, y1, 0.0f), ColorRGBA32(255, 255, 255, 255),
                            Vector2f(g.uv.x + g.uv.width, g.uv.y)};
            v[3] = UIVertex{Vector3f(x0, y1, 0.0f), ColorRGBA32(255, 255, 255, 255), Vector2f(g.uv.x, g.uv.y)};
            // Indices are 16 bits wide, enough for 16,384 quads; 500 quads end at index 1999. The
            // two triangles share the diagonal from corner 0 to corner 2, so quad 2 gives 9, 10, 8
            // and 10, 11, 8.
            const uint16_t base = static_cast<uint16_t>(i * 4);
            for (uint16_t offset : {1, 2, 0, 2, 3, 0})
                indices.push_back(static_cast<uint16_t>(base + offset));
            x += g.advance;
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetItemsProcessed(state.iterations() * engine.text.length);
}
BENCHMARK(BM_PlainQuadsFromPrecomputedRects)->Unit(benchmark::kMicrosecond);
} // namespace
