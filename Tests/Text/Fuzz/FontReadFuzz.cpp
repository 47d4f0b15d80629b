// Reads arbitrary bytes as a stored font, as the data files and downloaded bundles are read, and checks that
// the record writes and reads back to the same bytes; then awakes the copy (its font file goes to FreeType)
// and looks up and renders a few characters.

#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Tests/Support/FuzzSupport.h"
#include "Tests/Text/FontClassesForTests.h"

#include <algorithm>

namespace
{
void SetUp()
{
    StartRuntime();
    StartFontClassesForTests();
}

void Inspect(Object& object)
{
    Font& font = static_cast<Font&>(object);
    font.SetFontSize(std::clamp(font.GetFontSize(), 1, 64));
    font.AwakeAfterLoad(1);
    for (int code : {32, 65, 103, 0x416, 0x10FFFF}) // space, 'A', 'g', a Cyrillic letter, the last code
    {
        font.HasCharacterInTexture(code, 0, 0);
        font.GetCharacterWidth(code, 0, 0);
        if (font.IsDynamic())
        {
            int width = 0, rows = 0, pitch = 0, advance = 0;
            Rectf vert;
            font.RenderGlyph(width, rows, pitch, vert, advance, code, 0, code & 3);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUp);
    CheckTransferRoundTrip(Font::kClassID, data, size, &Inspect);
    return 0;
}
