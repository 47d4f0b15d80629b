/*
 * Turns a character, size and style into an 8-bit coverage bitmap with FreeType, and manages the
 * library and the faces this needs. InitializeDynamicFonts has to run before a face can be opened;
 * LoadFontData then opens a font's embedded bytes into its face map. RenderGlyph asks
 * FindFontFaceForChar for a face that has the character; that search goes through names, fallback
 * fonts and system fonts, and stores system faces in the map it was given. The library and the
 * conversion bitmap are shared by all fonts.
 */
#include "Runtime/Text/FontFreeType.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Serialize/BuiltinResourceManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/SystemFonts.h"

#include FT_BITMAP_H
#include FT_MODULE_H

#include <cmath>
#include <cstring>

namespace
{
FT_Library g_FreeTypeLibrary = nullptr;
bool g_FreeTypeInitialized = false;
FT_MemoryRec_* g_FreeTypeMemory = nullptr; // the library's heap copy of the memory record
// Reused for each glyph that FreeType does not deliver as 8-bit grey, so a pointer into it holds
// only until the next conversion.
FT_Bitmap g_ConvertBitmap;
bool g_ConvertBitmapInitialized = false;

constexpr size_t kFreeTypeAlignment = 16;
constexpr int kFreeTypeOutOfMemory = 7;

const FT_MemoryRec_ kEngineFreeTypeMemory = {nullptr, &FreeTypeAlloc, &FreeTypeFree, &FreeTypeRealloc};

// Removes the first occurrence of part from name; true when there was one.
bool RemoveFirst(core::string& name, const char* part)
{
    const size_t at = name.find(part);
    if (at == core::string::npos)
        return false;
    name.erase(at, std::strlen(part));
    return true;
}
} // namespace

void* FreeTypeAlloc(FT_Memory, long size)
{
    return ZORVA_MALLOC_ALIGNED(kMemFont, static_cast<size_t>(size), kFreeTypeAlignment);
}

void FreeTypeFree(FT_Memory, void* block)
{
    ZORVA_FREE(kMemFont, block);
}

void* FreeTypeRealloc(FT_Memory, long, long newSize, void* block)
{
    return ReallocateWithLabel(block, static_cast<size_t>(newSize), kFreeTypeAlignment, kMemFont, 0, __FILE__,
                               __LINE__);
}

// FreeType keeps the pointer to the memory record rather than a copy, so the record lives on the
// heap and has to outlast the library.
int InitFreeTypeLibrary(FT_Library& library, const FT_MemoryRec_& memory)
{
    auto* record = static_cast<FT_MemoryRec_*>(ZORVA_MALLOC_ALIGNED(kMemFont, sizeof(FT_MemoryRec_), 16));
    if (record == nullptr)
    {
        ErrorString("FT_Init_FreeType: cannot allocate memory manager");
        return kFreeTypeOutOfMemory;
    }
    *record = memory;
    const FT_Error error = FT_New_Library(record, &library);
    if (error != 0)
    {
        ZORVA_FREE(kMemFont, record);
        library = nullptr;
        return error;
    }
    // FT_New_Library starts without modules; until the default ones are added there are no font
    // drivers or rasterisers, and no face can be opened.
    FT_Add_Default_Modules(library);
    g_FreeTypeMemory = record;
    return 0;
}

void DoneFreeTypeLibrary(FT_Library library)
{
    if (library == nullptr)
        return;
    // The library releases its own memory through the record, so the record is freed only
    // afterwards.
    FT_Done_Library(library);
    if (g_FreeTypeMemory != nullptr)
        ZORVA_FREE(kMemFont, g_FreeTypeMemory);
    g_FreeTypeMemory = nullptr;
}

void InitializeDynamicFonts()
{
    CreateSystemFontLists();
    // A failure is only logged. The library pointer then stays null, which LoadFontData and
    // FindFontFace check before opening a face.
    if (InitFreeTypeLibrary(g_FreeTypeLibrary, kEngineFreeTypeMemory) != 0)
        ErrorString("Could not initialize FreeType");
    g_FreeTypeInitialized = true;
}

void CleanupDynamicFonts()
{
    // The bitmap's buffer belongs to the library's allocator, so it has to go before the library
    // does.
    if (g_ConvertBitmapInitialized)
    {
        FT_Bitmap_Done(g_FreeTypeLibrary, &g_ConvertBitmap);
        g_ConvertBitmapInitialized = false;
    }
    if (g_FreeTypeInitialized)
    {
        DoneFreeTypeLibrary(g_FreeTypeLibrary);
        g_FreeTypeLibrary = nullptr;
        g_FreeTypeInitialized = false;
    }
    DestroySystemFontMap();
    DestroySystemFontLists();
}

FT_Library GetFreeTypeLibrary()
{
    return g_FreeTypeLibrary;
}

// The two bit layouts differ, so the flags cannot be cast: FreeType's italic is 1 and bold 2,
// while the engine's bold is 1 and italic 2.
int EngineStyleFromFreeType(long freeTypeStyleFlags)
{
    return static_cast<int>(((freeTypeStyleFlags & FT_STYLE_FLAG_BOLD) ? kFontStyleBold : 0) |
                            ((freeTypeStyleFlags & FT_STYLE_FLAG_ITALIC) ? kFontStyleItalic : 0));
}

// Null entries are remembered failures with nothing to close. Clearing the map forgets them too,
// so a later lookup tries those system files again.
void CloseFaces(FaceMap& faces)
{
    for (auto& entry : faces)
        if (entry.second != nullptr)
            FT_Done_Face(entry.second);
    faces.clear();
}

void Font::LoadFontData()
{
    FT_Library library = GetFreeTypeLibrary();
    if (m_FontData.empty() || library == nullptr)
        return;
    FT_Face face = nullptr;
    const auto* bytes = reinterpret_cast<const FT_Byte*>(m_FontData.data());
    const auto size = static_cast<FT_Long>(m_FontData.size());
    // FreeType reads from these bytes for as long as the face is open and does not copy them, so
    // m_FontData must not change or be freed before the face is closed.
    if (FT_New_Memory_Face(library, bytes, size, 0, &face) != 0)
    {
        ErrorString("Failed to load font from memory");
        return;
    }
    const core::string family = face->family_name != nullptr ? face->family_name : "Unreadeable font name.";
    // The file's own family goes first so that FindFontFaceForChar tries it before the other
    // names.
    if (m_FontNames.empty() || m_FontNames.front() != family)
        m_FontNames.insert(m_FontNames.begin(), family);
    const int style = EngineStyleFromFreeType(face->style_flags);
    FT_Face& slot = m_FaceMap[FaceKey(family, style)];
    // Loading again replaces the face under the same key, and the old one is closed here because
    // the map holds the only reference to it.
    if (slot != nullptr)
        FT_Done_Face(slot);
    slot = face;
    if (style != 0)
    {
        // A bold or italic file answers the plain requests of its family too.
        FT_Face plain = nullptr;
        // A second face is opened instead of sharing the first, because CloseFaces closes every
        // map entry separately. With a bold-only file, an italic request finds no italic key,
        // falls back to this entry, and RenderGlyph adds the slant.
        if (FT_New_Memory_Face(library, bytes, size, 0, &plain) == 0)
        {
            FT_Face& plainSlot = m_FaceMap[FaceKey(family, 0)];
            if (plainSlot != nullptr)
                FT_Done_Face(plainSlot);
            plainSlot = plain;
        }
    }
}

// Looks in the given map, then the fallback fonts' maps, then the system fonts. The caller must
// not close the result: it stays owned by the map that holds it, which may be a fallback font's.
FT_Face FindFontFace(FaceMap& faces, const FaceKey& key, const core::vector<PPtr<Font>>& fallbacks)
{
    auto own = faces.find(key);
    // A stored null also ends the search here, so a system file that failed to open is not tried
    // again for each character.
    if (own != faces.end())
        return own->second;
    for (const PPtr<Font>& fallback : fallbacks)
    {
        Font* font = fallback.Resolve();
        if (font == nullptr)
            continue;
        auto found = font->GetFaceMap().find(key);
        if (found != font->GetFaceMap().end())
            return found->second;
    }
    const SystemFontMap& system = GetSystemFontMap();
    auto location = system.find(key);
    if (location == system.end() || location->second.path.empty() || GetFreeTypeLibrary() == nullptr)
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(GetFreeTypeLibrary(), location->second.path.c_str(), location->second.faceIndex, &face) != 0)
        face = nullptr;
    faces[key] = face;
    return face;
}

FT_Face FindFontFaceWithChar(FaceMap& faces, const FaceKey& key, const core::vector<PPtr<Font>>& fallbacks,
                             unsigned code)
{
    FT_Face face = FindFontFace(faces, key, fallbacks);
    if (face != nullptr && FT_Get_Char_Index(face, code) != 0)
        return face;
    // A missing style is acceptable: the plain face is returned and RenderGlyph synthesises bold
    // or italic from the face's own flags.
    if (key.style != 0)
    {
        face = FindFontFace(faces, FaceKey(key.family, 0), fallbacks);
        if (face != nullptr && FT_Get_Char_Index(face, code) != 0)
            return face;
    }
    return nullptr;
}

// The choice is made per character, so one text can draw from several faces. A name earlier in the
// list wins even when only its plain face has the character; the global fallback families come
// last.
FT_Face FindFontFaceForChar(FaceMap& faces, const core::vector<core::string>& names,
                            const core::vector<PPtr<Font>>& fallbacks, int style, unsigned code)
{
    for (const core::string& name : names)
    {
        if (FT_Face face = FindFontFaceWithChar(faces, FaceKey(name, style), fallbacks, code))
            return face;
        core::string stripped = name;
        // Style words in the name are added to the requested bits: "Foo Bold" asked for as italic
        // (2) becomes "Foo" with style 3.
        int strippedStyle = style;
        if (RemoveFirst(stripped, " Bold"))
            strippedStyle |= kFontStyleBold;
        if (RemoveFirst(stripped, " Italic"))
            strippedStyle |= kFontStyleItalic;
        if (stripped == name)
            continue; // the same request again would answer the same
        if (FT_Face face = FindFontFaceWithChar(faces, FaceKey(stripped, strippedStyle), fallbacks, code))
            return face;
    }
    for (const core::string& family : GetFallbackFontNames())
        if (FT_Face face = FindFontFaceWithChar(faces, FaceKey(family, style), fallbacks, code))
            return face;
    return nullptr;
}

FT_Int32 GetLoadFlagsForRenderingMode(int mode)
{
    switch (mode)
    {
    case 0:
    case 3:
        return FT_LOAD_NO_HINTING;
    case 1:
        return FT_LOAD_DEFAULT;
    case 2:
        return FT_LOAD_TARGET_MONO;
    default:
        ErrorString("Unknown font rendering mode.");
        return FT_LOAD_NO_HINTING;
    }
}

// The returned buffer belongs to the face's glyph slot or the shared conversion bitmap, so it must
// be used before the next call and not freed. Early null returns leave the outputs untouched.
uint8_t* Font::RenderGlyph(int& width, int& rows, int& pitch, Rectf& vert, int& advance, int code, int size, int style)
{
    if (size == 0)
        size = m_FontSize;
    const unsigned character = static_cast<unsigned>(code);
    FT_Face face = FindFontFaceForChar(m_FaceMap, m_FontNames, m_FallbackFonts, style, character);
    if (face == nullptr)
    {
        Object* builtin = GetBuiltinResourceManager().GetResource(kClassID, "Arial.ttf");
        Font* arial = dynamic_cast<Font*>(builtin);
        if (arial == nullptr)
            return nullptr;
        // The search still uses this font's names, but system faces opened on the way are stored
        // in the built-in font's map.
        face = FindFontFaceForChar(arial->m_FaceMap, m_FontNames, arial->m_FallbackFonts, style, character);
        if (face == nullptr)
            return nullptr;
    }

    FT_Matrix transform;
    // 16.16 fixed point: 0x14000 widens by 1.25 for bold and 0x4000 slants by 0.25 for italic,
    // each only when the face lacks that style. The transform sticks to the face, so it is set for
    // every glyph, even when it is the identity.
    transform.xx = ((style & kFontStyleBold) && !(face->style_flags & FT_STYLE_FLAG_BOLD)) ? 0x14000 : 0x10000;
    transform.xy = ((style & kFontStyleItalic) && !(face->style_flags & FT_STYLE_FLAG_ITALIC)) ? 0x4000 : 0;
    transform.yx = 0;
    transform.yy = 0x10000;
    FT_Set_Transform(face, &transform, nullptr);
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: size 16 passes 1024 and gives 16
    // pixels per em. The zero width means the same as the height.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size) * 64, 72, 72);

    const FT_UInt glyphIndex = FT_Get_Char_Index(face, character);
    if (glyphIndex == 0)
        return nullptr;
    const FT_Int32 loadFlags = GetLoadFlagsForRenderingMode(m_FontRenderingMode);
    if (FT_Load_Glyph(face, glyphIndex, loadFlags) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->glyph;
    // Embedded bitmap strikes arrive already rendered; only other formats go through the
    // rasteriser.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, static_cast<FT_Render_Mode>(FT_LOAD_TARGET_MODE(loadFlags))) != 0)
        return nullptr;

    FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (!g_ConvertBitmapInitialized)
        {
            FT_Bitmap_Init(&g_ConvertBitmap);
            g_ConvertBitmapInitialized = true;
        }
        if (FT_Bitmap_Convert(GetFreeTypeLibrary(), bitmap, &g_ConvertBitmap, 4) != 0)
            return nullptr;
        bitmap = &g_ConvertBitmap;
        // Conversion keeps the source's grey levels, so they are stretched to 0..255: a one-bit
        // glyph has 2 levels, the factor is 255, and a set pixel goes from 1 to 255.
        if (bitmap->num_grays != 256 && bitmap->num_grays > 1)
        {
            const float factor = (1.0f / static_cast<float>(bitmap->num_grays - 1)) * 255.0f;
            const size_t byteCount = static_cast<size_t>(std::abs(bitmap->pitch)) * bitmap->rows;
            for (size_t i = 0; i < byteCount; ++i)
                bitmap->buffer[i] = static_cast<uint8_t>(static_cast<int>(factor * bitmap->buffer[i]));
        }
    }

    width = static_cast<int>(bitmap->width);
    rows = static_cast<int>(bitmap->rows);
    pitch = bitmap->pitch;
    // The top edge is measured from the baseline and lowered by the ascent: a top of 12 with
    // ascent 15 gives y -3, and 10 rows give height -10.
    vert = Rectf(static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top) - m_Ascent,
                 static_cast<float>(width), -static_cast<float>(rows));
    // Rounds 26.6 fixed point to whole pixels: 608 / 64 = 9.5 becomes 10. FT_Set_Transform does
    // not alter this metric, so synthetic bold keeps the plain advance.
    advance = static_cast<int>(std::floor(static_cast<float>(slot->metrics.horiAdvance) / 64.0f + 0.5f));
    // A space ends here: null, but with its advance already set for the caller.
    if (static_cast<int64_t>(rows) * width == 0)
        return nullptr;
    return bitmap->buffer;
}
