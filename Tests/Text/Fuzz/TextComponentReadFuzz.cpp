// Reads arbitrary bytes as a stored text mesh or GUI text (the first byte chooses), as the data files and
// downloaded bundles are read, and checks that the record writes and reads back to the same bytes; then lays
// the stored text out with its stored settings through the text mesh cache, over a static font with a few
// glyphs, and a text mesh builds its mesh from it.

#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Tests/Support/FuzzSupport.h"
#include "Tests/Text/FontClassesForTests.h"

namespace
{
Font* g_Font = nullptr;

void SetUp()
{
    StartRuntime();
    InitializeObjectModuleWithClasses(
        {ClassRegistrationOf<EditorExtension>(), ClassRegistrationOf<NamedObject>(), ClassRegistrationOf<Texture>(),
         ClassRegistrationOf<Texture2D>(), ClassRegistrationOf<Font>(), ClassRegistrationOf<Mesh>(),
         ClassRegistrationOf<GameObject>(), ClassRegistrationOf<Component>(), ClassRegistrationOf<Transform>(),
         ClassRegistrationOf<Behaviour>(), ClassRegistrationOf<TextMesh>(), ClassRegistrationOf<GUIElement>(),
         ClassRegistrationOf<GUIText>()});
    g_Font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemFont, kCreateObjectDefault));
    g_Font->Reset();
    g_Font->SetFontSize(10);
    g_Font->SetLineSpacing(12.0f);
    core::vector<CharacterInfo> glyphs;
    for (int c : {int('a'), int('b'), int('W'), int(' '), 0x416})
    {
        CharacterInfo glyph;
        glyph.index = static_cast<uint32_t>(c);
        glyph.vert = Rectf(0.0f, 0.0f, 6.0f, -8.0f);
        glyph.width = 6.0f;
        glyphs.push_back(glyph);
    }
    g_Font->SetCharacterInfos(glyphs);
}

void InspectTextMesh(Object& object)
{
    TextMesh& text = static_cast<TextMesh&>(object);
    text.m_Font = PPtr<Font>(g_Font);
    text.ApplyToMesh();
    TextMeshCache::FreeAllEntries();
}

void InspectGUIText(Object& object)
{
    GUIText& text = static_cast<GUIText&>(object);
    const UTF16String utf16(text.m_Text.c_str());
    CachedTextMesh* entry =
        GetCachedTextMesh(utf16, g_Font, text.m_Anchor, text.m_Alignment, 0.0f, text.m_TabSize, text.m_LineSpacing,
                          text.m_RichText, text.m_PixelCorrect, text.m_Color.color, text.m_FontSize, text.m_FontStyle);
    if (entry != nullptr)
    {
        const Rectf box(0.0f, 0.0f, 100.0f, 50.0f);
        entry->GetCursorPosition(box, utf16.length);
        entry->GetCursorIndexAtPosition(box, Vector2f(50.0f, 25.0f));
    }
    TextMeshCache::FreeAllEntries();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUp);
    if (size == 0)
        return 0;
    if ((data[0] & 1) == 0)
        CheckTransferRoundTrip(TextMesh::kClassID, data + 1, size - 1, &InspectTextMesh);
    else
        CheckTransferRoundTrip(GUIText::kClassID, data + 1, size - 1, &InspectGUIText);
    return 0;
}
