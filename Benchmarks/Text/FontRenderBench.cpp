// Rendering 1,000 distinct DejaVu Sans glyphs at size 32 through Font::RenderGlyph (face search, synthetic
// style transform, rasterising, conversion), against plain FreeType calls for the same glyphs in the same run
// (set size, load, render, convert when needed; the baseline). Goal: at most 1.3 times the baseline.

#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Tests/Text/FontClassesForTests.h"

#include <benchmark/benchmark.h>

#include FT_BITMAP_H

#include <fstream>
#include <iterator>
#include <vector>

namespace
{
// Two benchmarks turn a list of character codes into glyph bitmaps, one through a Font object and
// one through a FreeType face opened on the same font bytes. Each builds its list with
// DistinctCodes before its timed loop, so file reading and face opening stay out of the figures. A
// function-local static engine starts the runtime and loads the font once, for whichever benchmark
// runs first.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kGlyphCount = 1000;
constexpr int kSize = 32;

std::vector<char> ReadFontFile()
{
    std::ifstream in(kFontFile, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The first 1,000 character codes the face maps to a glyph.
std::vector<unsigned> DistinctCodes(FT_Face face)
{
    std::vector<unsigned> codes;
    FT_UInt glyph = 0;
    // FreeType sets glyph to 0 when the character map is empty or exhausted, so that is the end
    // test. A face with fewer mapped codes gives a shorter list, which is why the item counts use
    // codes.size().
    for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0 && codes.size() < kGlyphCount;
         code = FT_Get_Next_Char(face, code, &glyph))
        codes.push_back(static_cast<unsigned>(code));
    return codes;
}

struct Engine
{
    Engine()
    {
        StartRuntime();
        StartFontClassesForTests();
        font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        font->Reset();
        font->SetConvertCase(kDynamicFont);
        font->SetFontSize(kSize);
        const std::vector<char> bytes = ReadFontFile();
        font->GetFontData().assign(bytes.begin(), bytes.end());
        font->AwakeAfterLoad(1);
    }
    Font* font = nullptr;
};

Engine& GetEngine()
{
    static Engine engine;
    return engine;
}

void BM_RenderGlyphThroughFont(benchmark::State& state)
{
    Font& font = *GetEngine().font;
    FT_Face face = font.GetFaceMap().begin()->second;
    const std::vector<unsigned> codes = DistinctCodes(face);
    for (auto _ : state)
    {
        for (unsigned code : codes)
        {
            int width = 0, rows = 0, pitch = 0, advance = 0;
            Rectf vert;
            benchmark::DoNotOptimize(
                font.RenderGlyph(width, rows, pitch, vert, advance, static_cast<int>(code), kSize, 0));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(codes.size()));
}
BENCHMARK(BM_RenderGlyphThroughFont)->Unit(benchmark::kMillisecond);

void BM_RenderGlyphWithFreeType(benchmark::State& state)
{
    GetEngine();
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    // FT_New_Memory_Face does not copy the data, so these bytes must stay alive until
    // FT_Done_Face.
    const std::vector<char> bytes = ReadFontFile();
    FT_Face face = nullptr;
    FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()), 0,
                       &face);
    const std::vector<unsigned> codes = DistinctCodes(face);
    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    for (auto _ : state)
    {
        for (unsigned code : codes)
        {
            // Sizes are in 1/64 point: 32 * 64 = 2048, and at 72 dpi a point is one pixel, giving
            // 32 pixels. A width of 0 means the same as the height.
            FT_Set_Char_Size(face, 0, kSize * 64, 72, 72);
            FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_NO_HINTING);
            if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP)
                FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
            // Normal rendering already gives 8-bit grey, so only glyphs loaded as bitmaps in
            // another pixel mode are converted, into one reused bitmap.
            if (face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
                FT_Bitmap_Convert(library, &face->glyph->bitmap, &converted, 4);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(codes.size()));
    // The bitmap and the face are released while the library that allocated them still exists.
    FT_Bitmap_Done(library, &converted);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_RenderGlyphWithFreeType)->Unit(benchmark::kMillisecond);
} // namespace
