// Lays out arbitrary UTF-16 text (the input's byte pairs after two setting bytes) with rich text on, over a
// static font with hand-made glyphs and a kerning pair, and checks what a caller reads: the vertex count stays
// inside the vertex array, every index names a written vertex and the line records start inside the text.

#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Text/TextLayout.h"
#include "Tests/Support/FuzzSupport.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Text/FontClassesForTests.h"

#include <cstdlib>
#include <cstring>

namespace
{
Font* g_Font = nullptr;

void SetUp()
{
    StartRuntime();
    StartFontClassesForTests();
    g_Font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    g_Font->Reset();
    g_Font->SetFontSize(10);
    g_Font->SetLineSpacing(12.0f);
    g_Font->SetAscent(8.0f);
    core::vector<CharacterInfo> glyphs;
    for (uint32_t code = 32; code < 128; ++code)
    {
        CharacterInfo glyph;
        glyph.index = code;
        glyph.vert = Rectf(0.0f, 0.0f, static_cast<float>(code % 9), -8.0f);
        glyph.uv = Rectf(0.0f, 1.0f, 0.5f, -0.5f);
        glyph.width = static_cast<float>(code % 11);
        glyph.flipped = (code & 1) != 0;
        glyphs.push_back(glyph);
    }
    g_Font->SetCharacterInfos(glyphs);
    g_Font->GetKerningValues().push_back(KerningEntry{KerningPair{'A', 'V'}, -2.0f});
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUp);
    if (size < 2)
        return 0;
    const int alignment = data[0] & 3;
    const int tabSize = (data[0] >> 2) & 7;
    const float wrapWidth = static_cast<float>(data[1] & 63);
    const float maxHeight = static_cast<float>(data[1] >> 6) * 40.0f + 12.0f;
    const size_t count = (size - 2) / 2;
    core::vector<uint16_t> units(count);
    if (count)
        std::memcpy(units.data(), data + 2, count * 2);
    const UTF16String text(units.data(), static_cast<int32_t>(count));
    TextVertexArray vertices;
    TextLayout layout(text, *g_Font, ColorRGBA32(255, 255, 255, 255), 0, Vector2f(wrapWidth, maxHeight), true, 0, 1.0f,
                      alignment, tabSize, (data[0] & 0x80) != 0, 1.0f, vertices);
    layout.Generate(false);
    const int written = layout.GetVertexCount();
    if (written < 0 || static_cast<size_t>(written) > vertices.size())
        std::abort();
    for (int m = 0; m < kTextMaxMaterials; ++m)
        for (uint16_t index : layout.GetIndices(m))
            if (index >= written)
                std::abort();
    for (int start : layout.GetLineStarts())
        if (start < 0 || start > layout.GetCharacterCount())
            std::abort();
    return 0;
}
