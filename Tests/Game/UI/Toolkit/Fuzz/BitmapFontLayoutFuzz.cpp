// Bitmap font data comes from stored prefabs and bundles: arbitrary bytes are read as a glyph table (codes,
// rectangles, offsets, advances, channels, kerning pairs), a region and a text, and every layout operation of
// the font asset runs over them. Nothing may crash, emitted quads keep their three lists in step, and the
// wrapped text never holds characters the text did not.

#include "Game/UI/Toolkit/Core/GrowableList.h"
#include "Game/UI/Toolkit/ToolkitScriptClasses.h"
#include "Game/UI/Toolkit/Widgets/UIBitmapFont.h"
#include "Game/UI/Toolkit/Widgets/UIFontAsset.h"
#include "Game/UI/Toolkit/Widgets/UITextTools.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Tests/Support/FuzzConsole.h"
#include "Tests/Support/ScriptModuleFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// Turns one fuzz input into a font, a region and a text, runs the font's layout calls over them
// and aborts when a result breaks a rule. Reader hands out the input front to back, so the order
// of the reads defines the input format, and moving one changes what stored inputs mean. The
// script host is started once, on the first input, and serves the later runs. Each run builds its
// own font, strings and lists on the host's heap and keeps them rooted while the layout calls run.
struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    // Past the end it answers 0 and doesn't fail, so even an empty input yields a complete font,
    // with no glyphs and an empty text.
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    int8_t Signed() { return static_cast<int8_t>(Byte()); }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
};

// The toolkit's classes in a module of their own, over the engine's script module.
constexpr const char* kFuzzModuleName = "FuzzToolkit.dll";

bool StartHost()
{
    // Static, so the folders object lives on after this function returns, as the host started on
    // its folder does.
    static TestBundleFolders folders;
    StartRuntime();
    ZorvaEngine::RegisterDebugInternalCalls();
    RegisterZorvaEngineScriptModule();
    // Both modules are registered, and their manifests written, before the host starts on the
    // folder.
    scripthost::RegisterModule(kFuzzModuleName, &RegisterToolkitClasses);
    const std::string managed = MakeManagedBundleFolder(folders, "zorva-fuzz-font");
    if (managed.empty())
        return false;
    WriteScriptModuleManifest(managed, kZorvaEngineModuleName);
    WriteScriptModuleManifest(managed, kFuzzModuleName);
    return StartScriptHostOn(managed);
}

void CheckLists(Toolkit::GrowableList<ZorvaEngine::Vector3>* v, Toolkit::GrowableList<ZorvaEngine::Vector2>* uv,
                Toolkit::GrowableList<ZorvaEngine::Color32>* c)
{
    // Each quad has four corners, and each corner has one entry in every list. Two quads give 8
    // positions, 8 texture coordinates and 8 colours.
    if (v->count % 4 != 0 || v->count != uv->count || v->count != c->count)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Set up on the first input only. If the host can't start, this and all later inputs return 0
    // without testing anything.
    static const bool started = StartHost();
    if (!started)
        return 0;
    SilenceConsole();
    // The host's heap is collected between runs, while nothing of a run is held.
    static int runs = 0;
    if (++runs % 256 == 0)
        scripthost::Heap::Collect();
    Reader in{data, size};

    auto* font =
        static_cast<Toolkit::UIFontAsset*>(scripthost::Heap::NewObject(&scripthost::ClassOf<Toolkit::UIFontAsset>()));
    // The scope is given the address of the local pointer, so it has to be declared after the
    // pointer and live in the same block.
    scripthost::RootScope keepFont(reinterpret_cast<scripthost::ManagedObject* const*>(&font), 1);
    Toolkit::UIBitmapFont* table = font->GetBitmapData();
    table->cellSize = in.Signed();
    // Page sizes run from 0 to 4096, so a page without any area is covered too.
    table->pageWidth = in.Word() % 4097;
    table->pageHeight = in.Word() % 4097;
    const int glyphs = in.Byte() % 48;
    for (int i = 0; i < glyphs; ++i)
    {
        // Codes repeat easily, as there are up to 47 glyphs over 128 codes. The result is written
        // to without a null check, so this call has to give a glyph for every code.
        Toolkit::BMGlyph* g = table->FindGlyph(in.Byte() % 128, true);
        g->x = in.Signed();
        g->y = in.Signed();
        g->width = in.Signed();
        g->height = in.Signed();
        g->xOffset = in.Signed();
        g->yOffset = in.Signed();
        g->xAdvance = in.Signed();
        g->channel = in.Byte() % 17;
        // Up to three pairs. Their codes are drawn freely, so a pair can name a character that has
        // no glyph.
        if (const int pairs = in.Byte() % 4; pairs > 0)
            for (int k = 0; k < pairs; ++k)
                g->SetKerningAfter(in.Byte() % 128, in.Signed());
    }
    if ((in.Byte() & 1) != 0)
        table->TrimGlyphs(in.Signed(), in.Signed(), in.Signed(), in.Signed());
    // The remainder keeps its sign, so spacings run from -7 to 7: -13 % 8 is -5. The line limit
    // below has the same range.
    font->glyphSpacing = in.Signed() % 8;
    font->lineSpacing = in.Signed() % 8;
    // One byte drives several choices. With flags 5, leftToRight is on and codes is off, and
    // EmitGlyphs gets 5 % 3 = 2 and true from bit 2.
    const uint8_t flags = in.Byte();
    font->leftToRight = (flags & 1) != 0;
    const bool codes = (flags & 2) != 0;
    const int32_t fontSize = in.Signed();
    // The range is -16 to 2031, so empty and negative regions are tried as well.
    const int32_t width = in.Word() % 2048 - 16;
    const int32_t height = in.Word() % 2048 - 16;
    const int32_t maxLines = in.Signed() % 8;
    std::u16string text;
    // The rest of the input becomes text, two bytes a character; a single last byte is left out.
    // Characters go up to 159 while glyph codes stop at 127, so some never have a glyph.
    while (in.at + 1 < in.size)
        text.push_back(static_cast<char16_t>(in.Word() % 160));
    scripthost::ManagedString* source = scripthost::NewStringFromUtf16(text);
    scripthost::RootScope keepText(reinterpret_cast<scripthost::ManagedObject* const*>(&source), 1);

    (void)font->MeasureText(source, fontSize, codes, Toolkit::UIFontSymbolMode::None);
    // The start may equal the text's length, which means that nothing of the tail fits.
    const int32_t tail = font->FitTailStart(source, fontSize, width, codes, Toolkit::UIFontSymbolMode::None);
    if (tail < 0 || tail > static_cast<int32_t>(text.size()))
        std::abort();
    scripthost::ManagedString* wrapped = nullptr;
    // Rooted while still null: the scope watches the variable, so it covers the string that
    // WrapToRegion stores there.
    scripthost::RootScope keepWrapped(reinterpret_cast<scripthost::ManagedObject* const*>(&wrapped), 1);
    font->WrapToRegion(source, fontSize, wrapped, width, height, maxLines, codes, Toolkit::UIFontSymbolMode::None);
    if (wrapped == nullptr)
        std::abort();
    // A line break is exempt because wrapping adds it where a line ends.
    for (char16_t ch : wrapped->text)
        if (ch != u'\n' && text.find(ch) == std::u16string::npos)
            std::abort();

    auto* v = Toolkit::GrowableList<ZorvaEngine::Vector3>::Create();
    scripthost::RootScope keepV(reinterpret_cast<scripthost::ManagedObject* const*>(&v), 1);
    auto* uv = Toolkit::GrowableList<ZorvaEngine::Vector2>::Create();
    scripthost::RootScope keepUV(reinterpret_cast<scripthost::ManagedObject* const*>(&uv), 1);
    auto* c = Toolkit::GrowableList<ZorvaEngine::Color32>::Create();
    scripthost::RootScope keepC(reinterpret_cast<scripthost::ManagedObject* const*>(&c), 1);
    // The lists start empty, so what CheckLists counts afterwards comes from this call alone. The
    // text laid out is the wrapped one, with the same size and codes setting it was wrapped with.
    font->EmitGlyphs(wrapped, fontSize, ZorvaEngine::Color32(255, 200, 100, 255), v, uv, c, codes,
                     Toolkit::UIFontSymbolMode::None, flags % 3, width, (flags & 4) != 0);
    CheckLists(v, uv, c);
    (void)Toolkit::UITextTools::RemoveCodes(source);
    return 0;
}
