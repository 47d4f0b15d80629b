/*
 * Keeps a font's glyphs and answers lookups and measurements for them. A character code is turned
 * into an index, then found by index, size and style either in a direct table (index up to 255,
 * size and style 0) or in a sorted vector. Both hold copies of glyphs, so changes to
 * m_CharacterRects show only after RebuildCharacterLookup. On loading, ReadCharacterRects fills
 * the glyph list and AwakeAfterLoad converts old data, builds the lookup and prepares dynamic
 * fonts.
 */
#include "Runtime/Text/Font.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/FrameCounter.h"
#include "Runtime/Text/FontFreeType.h"
#include "Runtime/Text/FontHooks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Sorted-set order: index as unsigned, then size, then style.
bool GlyphKeyLess(const CharacterInfo& a, uint32_t index, int size, int style)
{
    if (a.index != index)
        return a.index < index;
    if (a.size != size)
        return a.size < size;
    return a.style < style;
}

// A lower_bound result is merely the first entry not less than the key, so the searches confirm it
// with this test.
bool SameGlyphKey(const CharacterInfo& a, uint32_t index, int size, int style)
{
    return a.index == index && a.size == size && a.style == style;
}
} // namespace

Font::Font(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    m_DirectCharacters.fill(CharacterInfo());
}

Font::~Font()
{
    CloseFaces();
}

// The leading :: selects the free function; without it the name would find this member instead.
void Font::CloseFaces()
{
    ::CloseFaces(m_FaceMap);
}

void Font::Reset()
{
    Super::Reset();
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

// Applies the case conversion, then subtracts the start offset: with upper case and an offset of
// 32, 'a' (97) becomes 65 and then 33. With a conversion set, only the low byte of the code counts
// and it is sign-extended, so 200 becomes 0xFFFFFFC8 before the offset.
int Font::CharacterToIndex(int code) const
{
    // Unsigned arithmetic: codes and the start offset come from outside, and the index wraps as a uint32.
    uint32_t value = static_cast<uint32_t>(code);
    if (m_ConvertCase == kLowerCase)
    {
        if (static_cast<uint8_t>(value - 65u) <= 25)
            value = (value & 0xDFu) | 0x20u;
        value = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(value & 0xFFu)));
    }
    else if (m_ConvertCase == kUpperCase)
    {
        if (static_cast<uint8_t>(value - 97u) < 26)
            value = value & 0xDFu;
        value = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(value & 0xFFu)));
    }
    return static_cast<int>(value - static_cast<uint32_t>(m_AsciiStartOffset));
}

// Returns a pointer into the lookup tables, which is good only until they are rebuilt or a glyph
// is inserted. With directAsIs, a direct slot is returned even when it is empty; otherwise an
// empty slot counts as missing.
CharacterInfo* Font::FindCharacter(int code, int size, int style, bool directAsIs)
{
    const uint32_t index = static_cast<uint32_t>(CharacterToIndex(code));
    // The font's own size is stored as 0, so on a font of size 16 requests for 16 and for 0 meet
    // the same glyph. Doing this before the check below lets a static font be asked for its own
    // size without an error.
    if (size == m_FontSize)
        size = 0;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        ErrorString("Font size and style overrides are only supported for dynamic fonts.");
        size = 0;
        style = 0;
    }
    if (index <= 255 && size == 0 && style == 0)
    {
        CharacterInfo& direct = m_DirectCharacters[index];
        // A dynamic font's packed glyph is there even without an advance (a character no face has is packed
        // empty); otherwise every request would pack it again.
        if (directAsIs || direct.width != 0.0f || (IsDynamic() && direct.index == index))
            return &direct;
    }
    // An empty direct slot also ends up here and is normally not found, because
    // AddToCharacterLookup files such keys in the direct table instead.
    auto found = std::lower_bound(m_SortedCharacters.begin(), m_SortedCharacters.end(), index,
                                  [size, style](const CharacterInfo& a, uint32_t key)
                                  { return GlyphKeyLess(a, key, size, style); });
    if (found != m_SortedCharacters.end() && SameGlyphKey(*found, index, size, style))
        return &*found;
    return nullptr;
}

bool Font::HasCharacterInTexture(int code, int size, int style)
{
    CharacterInfo* glyph = FindCharacter(code, size, style, false);
    if (glyph == nullptr)
        return false;
    // The query also stamps the glyph with the current frame. The stamp goes to the copy in the
    // lookup, not to m_CharacterRects; GetLastUsedFrame reads it back.
    glyph->lastUsedFrame = static_cast<int32_t>(FrameCounter::Get());
    return true;
}

bool Font::HasCharacter(int code, int size, int style)
{
    // A dynamic font answers from the code alone, so nothing is looked up or stamped, and a true
    // result does not mean that the glyph is in the texture.
    if (IsDynamic())
        return code >= 32;
    return HasCharacterInTexture(code, size, style);
}

void Font::GetCharacterRenderInfo(int code, int size, int style, Rectf& vert, Rectf& uv, bool& flipped)
{
    // Empty direct slots are accepted here, so the null branch is reached only for keys outside
    // the direct table.
    const CharacterInfo* glyph = FindCharacter(code, size, style, true);
    if (glyph == nullptr)
    {
        vert = Rectf();
        uv = Rectf();
        flipped = false;
        return;
    }
    vert = glyph->vert;
    uv = glyph->uv;
    flipped = glyph->flipped;
}

float Font::GetCharacterWidth(int code, int size, int style)
{
    const CharacterInfo* glyph = FindCharacter(code, size, style, false);
    // m_Kerning is a factor, not an added distance: a width of 8 with 1.5 gives 12.
    return glyph != nullptr ? m_Kerning * glyph->width : 0.0f;
}

float Font::GetLineSpacing(int size) const
{
    // Scales in proportion to size: spacing 20 at font size 16 gives 40 for size 32. A zero on
    // either side means no scaling.
    if (size != 0 && m_FontSize != 0)
        return m_LineSpacing * static_cast<float>(size) / static_cast<float>(m_FontSize);
    return m_LineSpacing;
}

float Font::LineHeightToFontSize(float lineHeight) const
{
    // A font without line spacing has no size for a line height.
    if (m_LineSpacing == 0.0f)
        return 0.0f;
    // Inverse of GetLineSpacing: with spacing 20 and font size 16, a line height of 40 gives size
    // 32.
    return lineHeight * static_cast<float>(m_FontSize) / m_LineSpacing;
}

void Font::RebuildCharacterLookup()
{
    m_DirectCharacters.fill(CharacterInfo());
    m_SortedCharacters.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo& glyph = m_CharacterRects[i];
        // A glyph without an index takes its position in the list. The index is written back to
        // m_CharacterRects, so that GetLastUsedFrame can later find the glyph's copy by key.
        if (glyph.index == 0xFFFFFFFFu)
            glyph.index = static_cast<uint32_t>(i);
        AddToCharacterLookup(glyph);
    }
}

void Font::AddToCharacterLookup(const CharacterInfo& glyph)
{
    if (glyph.index <= 255 && glyph.size == 0 && glyph.style == 0)
    {
        // A later glyph with the same key replaces the earlier one here, unlike in the sorted
        // vector below.
        m_DirectCharacters[glyph.index] = glyph;
        return;
    }
    auto at = std::lower_bound(m_SortedCharacters.begin(), m_SortedCharacters.end(), glyph.index,
                               [&glyph](const CharacterInfo& a, uint32_t key)
                               { return GlyphKeyLess(a, key, glyph.size, glyph.style); });
    if (at != m_SortedCharacters.end() && SameGlyphKey(*at, glyph.index, glyph.size, glyph.style))
        return; // the first one stays
    m_SortedCharacters.insert(at, glyph);
}

// Expects a glyph carrying its stored key, with size 0 for the font's own size, since nothing is
// folded here. The lookup's stamp wins; the glyph's own is used only when the lookup does not have
// the key.
int32_t Font::GetLastUsedFrame(const CharacterInfo& glyph) const
{
    if (glyph.index <= 255 && glyph.size == 0 && glyph.style == 0)
        return m_DirectCharacters[glyph.index].lastUsedFrame;
    auto at = std::lower_bound(m_SortedCharacters.begin(), m_SortedCharacters.end(), glyph.index,
                               [&glyph](const CharacterInfo& a, uint32_t key)
                               { return GlyphKeyLess(a, key, glyph.size, glyph.style); });
    if (at != m_SortedCharacters.end() && SameGlyphKey(*at, glyph.index, glyph.size, glyph.style))
        return at->lastUsedFrame;
    return glyph.lastUsedFrame;
}

void Font::SetCharacterInfos(const core::vector<CharacterInfo>& glyphs)
{
    m_CharacterRects = glyphs;
    // Cleared before the rebuild, because the lookup copies the stamps along with the glyphs.
    for (CharacterInfo& glyph : m_CharacterRects)
        glyph.lastUsedFrame = 0;
    RebuildCharacterLookup();
}

bool Font::GetCharacterInfo(int code, int size, int style, CharacterInfo& info)
{
    if (!HasCharacterInTexture(code, size, style))
        return false;
    // Reports the code and size as requested, not the converted index or the folded size.
    info.index = static_cast<uint32_t>(code);
    info.size = size;
    info.style = style;
    GetCharacterRenderInfo(code, size, style, info.vert, info.uv, info.flipped);
    info.width = GetCharacterWidth(code, size, style);
    return true;
}

void Font::SetFontNames(const core::vector<core::string>& names)
{
    if (!IsDynamic())
    {
        ErrorString("Font.names can only be set for dynamic fonts.");
        return;
    }
    // Unchanged names keep the cached texture and the glyphs in it.
    if (names == m_FontNames)
        return;
    m_FontNames = names;
    ResetCachedTexture();
}

void Font::ConvertOldFormat()
{
    Texture* texture = m_Texture.Resolve();
    if (texture == nullptr)
    {
        // Old fonts keep their texture in their material's "_MainTex".
        Material* material = m_DefaultMaterial.m_InstanceID != 0
                                 ? dynamic_cast<Material*>(ResolveInstanceID(m_DefaultMaterial.m_InstanceID))
                                 : nullptr;
        if (material != nullptr)
            texture = material->GetTexture(Lumaquill::FastPropertyName::Make("_MainTex"));
    }
    float scale = 1.0f;
    // A texture without width (or none at all) keeps scale 1 rather than an infinite one.
    if (texture != nullptr && texture->GetDataWidth() > 0)
        scale = -m_PixelScale / static_cast<float>(texture->GetDataWidth());
    // The negative value that marked old data becomes positive here, so AwakeAfterLoad does not
    // convert twice. With -1 and a texture 256 wide, scale is 1 / 256: a stored width of 0.05
    // becomes 12.8 and a line spacing of 0.1 becomes 25.6.
    m_PixelScale = scale;
    for (CharacterInfo& glyph : m_CharacterRects)
    {
        glyph.vert = Rectf(0.0f, 0.0f, 1.0f / scale, -1.0f / scale);
        glyph.width /= scale;
    }
    m_LineSpacing /= scale;
}

void Font::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Conversion has to come before the rebuild, or the lookup would hold copies of unconverted
    // glyphs.
    if (m_PixelScale < 0.0f)
        ConvertOldFormat();
    RebuildCharacterLookup();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            ErrorString("Font does not contain font names!");
            m_FontNames.push_back("Arial");
        }
        LoadFontData();
        ResetCachedTexture();
    }
    if ((awakeMode & 1) == 0)
        RefreshAllTextMeshes();
}

void Font::ReadCharacterRects(BinaryReadTransfer& transfer)
{
    // Reading replaces the font file: the faces opened over the old bytes close first.
    CloseFaces();
    core::vector<StoredCharacterInfo> stored;
    FontActivateResourceImage(transfer);
    transfer.Transfer(stored, "m_CharacterRects");
    m_CharacterRects.clear();
    // A dynamic font's stored glyphs are dropped: its glyphs come from the font file on request.
    if (IsDynamic())
        return;
    // The list was just cleared, so each entry starts from CharacterInfo's defaults and keeps them
    // for size, style and last used frame, which are not set below.
    m_CharacterRects.resize(stored.size());
    for (size_t i = 0; i < stored.size(); ++i)
    {
        CharacterInfo& glyph = m_CharacterRects[i];
        glyph.index = stored[i].index;
        glyph.uv = stored[i].uv;
        glyph.vert = stored[i].vert;
        glyph.width = stored[i].width;
        glyph.flipped = stored[i].flipped != 0;
    }
}

// Truncates towards zero (12.9 gives 12) and clamps, since casting NaN or an out-of-range float to
// an integer is undefined. As a float the upper limit is 2^31; the next smaller float, 2147483520,
// still fits.
int32_t FontSizeFromStored(float stored)
{
    if (std::isnan(stored))
        return 0;
    if (stored >= 2147483647.0f)
        return std::numeric_limits<int32_t>::max();
    if (stored <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(stored);
}

bool FontReadsFromResourceImage(BinaryReadTransfer& transfer)
{
    return transfer.GetCachedReader().GetResourceImage(0) != nullptr;
}

ZORVA_DEFINE_OBJECT_TRANSFERS(Font)
