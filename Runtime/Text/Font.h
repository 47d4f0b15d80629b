#pragma once
// Font (class 128): the asset every text path draws with. A static font carries glyph rectangles prepared
// offline and a prepared texture; a dynamic font (m_ConvertCase -2) carries a TrueType/OpenType file whose
// glyphs are rasterised on demand (FontFreeType.h) into one font texture.
//
// Glyph tables: every glyph is in m_CharacterRects and in exactly one lookup structure: the direct table
// (index 0..255 at the default size and style; present only when its width is not 0) or the sorted set,
// ordered by (index unsigned, size, style) and binary-searched.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/RichTextParser.h"

#include <array>
#include <cstdint>

class Texture;
class Texture2D;

// Style bits of text.
enum FontStyleBits : int
{
    kFontStyleNormal = 0,
    kFontStyleBold = 1,
    kFontStyleItalic = 2,
    kFontStyleBoldAndItalic = 3,
};

// m_ConvertCase values.
constexpr int kDynamicFont = -2;
constexpr int kUpperCase = 1;
constexpr int kLowerCase = 2;

// One glyph.
struct CharacterInfo
{
    uint32_t index = 0xFFFFFFFFu; // character code minus m_AsciiStartOffset (after case conversion)
    Rectf uv;                     // texture rectangle
    Rectf vert;                   // quad relative to the pen on the baseline, pixels (height negative)
    float width = 0.0f;           // advance
    int32_t size = 0;             // point size it was made for; 0 means m_FontSize
    int32_t style = 0;            // style bits it was made with
    int32_t lastUsedFrame = 0;
    bool flipped = false; // stored rotated in the texture
};

// The stored form of a glyph: 44 bytes, "CharacterInfo" version 2.
struct StoredCharacterInfo
{
    uint32_t index = 0;
    Rectf uv;
    Rectf vert;
    float width = 0.0f;
    uint8_t flipped = 0;
    uint8_t padding[3] = {0, 0, 0};

    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(index, "index");
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
        transfer.Transfer(width, "width");
        bool isFlipped = flipped != 0;
        transfer.Transfer(isFlipped, "flipped");
        flipped = isFlipped ? 1 : 0;
        transfer.Align();
    }
};
static_assert(sizeof(StoredCharacterInfo) == 44, "a stored glyph is 44 bytes");

template <> struct SerializeTraits<StoredCharacterInfo> : SerializeTraits<StoredCharacterInfo, int>
{
    static constexpr bool kIsBlockCopyable = true;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumSerializedSize = 44;
};

// The pair of character codes a kerning entry is keyed by ("pair" of "first" and "second" "UInt16").
struct KerningPair
{
    uint16_t first = 0;
    uint16_t second = 0;
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
    friend bool operator<(const KerningPair& a, const KerningPair& b)
    {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    }
    friend bool operator==(const KerningPair& a, const KerningPair& b) = default;
};

// One kerning entry: 8 bytes ("pair" of the code pair and the "float" offset).
struct KerningEntry
{
    KerningPair first;
    float second = 0.0f;
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};
static_assert(sizeof(KerningEntry) == 8, "a kerning entry is 8 bytes");

template <> struct SerializeTraits<KerningPair> : SerializeTraits<KerningPair, int>
{
    static constexpr bool kIsBlockCopyable = true;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumSerializedSize = 4;
};
template <> struct SerializeTraits<KerningEntry> : SerializeTraits<KerningEntry, int>
{
    static constexpr bool kIsBlockCopyable = true;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumSerializedSize = 8;
};

// The kerning table as stored: a "map" (count and entries in their stored order).
struct KerningValues
{
    core::vector<KerningEntry> entries;
    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The stored default material reference ("PPtr<Material>"); the material class lives with the materials.
struct FontMaterialRef
{
    int32_t m_InstanceID = 0;
    static const char* GetTypeString() { return "PPtr<Material>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(m_InstanceID); }
};
template <> struct SerializeTraits<FontMaterialRef> : SerializeTraits<FontMaterialRef, int>
{
};

// A candidate top-left position of the font texture's packer, inside the current block. Ordered by x + y,
// then x, so the search tries positions nearest the block's top-left corner first.
struct PackerCorner
{
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator<(const PackerCorner& a, const PackerCorner& b)
    {
        const int64_t sumA = int64_t(a.x) + a.y;
        const int64_t sumB = int64_t(b.x) + b.y;
        return sumA != sumB ? sumA < sumB : a.x < b.x;
    }
};

// A rectangle the packer placed in the current block (block-local pixels).
struct PackerRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Packer state of the dynamic font texture (FontTexture.cpp). The texture is divided into square blocks
// filled one after the other (left to right, then top to bottom); inside a block glyphs go to free corners.
struct FontTexturePackerState
{
    FontTexturePackerState() : current(corners.begin()) {}
    // The current-corner iterator points into this object's own set.
    FontTexturePackerState(const FontTexturePackerState&) = delete;
    FontTexturePackerState& operator=(const FontTexturePackerState&) = delete;

    int32_t textureWidth = 256;  // pixels
    int32_t textureHeight = 256; // pixels
    int32_t blockSize = 1;       // side of a block, pixels; only grows
    int32_t blockIndex = 0;      // the block being filled
    core::vector<PackerRect, kMemFont> placed;
    core::set<PackerCorner, std::less<PackerCorner>, kMemFont> corners{PackerCorner()};
    // Where the next search starts.
    core::set<PackerCorner, std::less<PackerCorner>, kMemFont>::iterator current;
};

class Font : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(Font, NamedObject, 128, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit Font(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Font() override;

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static void RegisterClass() { RegisterObjectClass<Font>(); }

    // --- Lookups (size 0 means m_FontSize; style as style bits) --------------------------------------------
    int CharacterToIndex(int code) const;
    bool HasCharacterInTexture(int code, int size, int style);
    bool HasCharacter(int code, int size, int style);
    void GetCharacterRenderInfo(int code, int size, int style, Rectf& vert, Rectf& uv, bool& flipped);
    float GetCharacterWidth(int code, int size, int style);
    float GetLineSpacing(int size) const;
    float LineHeightToFontSize(float lineHeight) const;
    void RebuildCharacterLookup();
    // Enters one glyph into the lookup structures (the first of a key stays).
    void AddToCharacterLookup(const CharacterInfo& glyph);
    // The last used frame of a glyph of m_CharacterRects as its lookup entry (which the lookups stamp) holds.
    int32_t GetLastUsedFrame(const CharacterInfo& glyph) const;

    bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }
    // Scripts' character info: replacing every glyph (last used frame 0, tables rebuilt), and one glyph as the
    // lookups see it (index as passed, size and style as passed; false when it is not in the tables).
    void SetCharacterInfos(const core::vector<CharacterInfo>& glyphs);
    bool GetCharacterInfo(int code, int size, int style, CharacterInfo& info);
    void SetFontNames(const core::vector<core::string>& names);
    const core::vector<core::string>& GetFontNames() const { return m_FontNames; }
    core::vector<core::string>& GetFontNames() { return m_FontNames; }

    // --- Dynamic font texture (FontTexture.cpp) -----------------------------------------------------------
    // Makes sure every character of the UTF-16 text is in the font texture at the size and style it is drawn
    // with (size 0: m_FontSize; tags: the text's markup). True at once for a static font; false when the
    // texture could not be made (too large, missing, or not initialisable).
    bool RequestCharacters(const uint16_t* characters, int length, int size, int style,
                           const core::vector<RichTextTag>& tags);
    // Drops every glyph and re-creates the texture at the packer's size; false when the texture is missing,
    // too large ("Failed to generate dynamic font texture, ...") or cannot be initialised.
    bool ResetCachedTexture();
    // Rasterises one glyph and packs it; false when no block has room.
    bool AddCharacterToTexture(int code, int size, int style);
    // Enlarges the packer's texture size for glyphs up to largestSize pixels (the next reset makes it).
    void GrowTexture(int largestSize);
    // The retry list after a full texture: the characters followed by the glyphs used this frame, with one
    // size and style override per character (-1 for the original characters).
    void CollectUsedCharacters(const uint16_t* characters, int length, core::vector<uint16_t, kMemFont>& outCharacters,
                               core::vector<int32_t, kMemFont>& outSizes, core::vector<int32_t, kMemFont>& outStyles);
    void ResetPacker();
    // Whether the block-local rectangle lies inside the block and overlaps no placed rectangle.
    bool IsRectFree(int x, int y, int width, int height) const;
    // Records a packed glyph in m_CharacterRects and the lookups, stamped with the current FrameCounter.
    void AddCharacterInfoEntry(const Rectf& uv, const Rectf& vert, float advance, int code, bool flipped, int size,
                               int style);
    // The font texture as a Texture2D, or null.
    Texture2D* GetTexture2D() const;

    // --- FreeType back end (FontFreeType.cpp) ------------------------------------------------------------
    // Opens the font's own file (m_FontData) into the face map.
    void LoadFontData();
    // The coverage bitmap of one character (null for none; an empty glyph may still have an advance).
    uint8_t* RenderGlyph(int& width, int& rows, int& pitch, Rectf& vert, int& advance, int code, int size, int style);

    // --- Fields ----------------------------------------------------------------------------------------
    core::vector<CharacterInfo>& GetCharacterRects() { return m_CharacterRects; }
    const core::vector<KerningEntry>& GetKerningValues() const { return m_KerningValues.entries; }
    core::vector<KerningEntry>& GetKerningValues() { return m_KerningValues.entries; }
    core::vector<char>& GetFontData() { return m_FontData; }
    core::vector<PPtr<Font>>& GetFallbackFonts() { return m_FallbackFonts; }
    FaceMap& GetFaceMap() { return m_FaceMap; }

    float GetKerning() const { return m_Kerning; }
    void SetKerning(float value) { m_Kerning = value; }
    float GetLineSpacingValue() const { return m_LineSpacing; }
    void SetLineSpacing(float value) { m_LineSpacing = value; }
    int GetCharacterSpacing() const { return m_CharacterSpacing; }
    void SetCharacterSpacing(int value) { m_CharacterSpacing = value; }
    int GetCharacterPadding() const { return m_CharacterPadding; }
    void SetCharacterPadding(int value) { m_CharacterPadding = value; }
    int GetAsciiStartOffset() const { return m_AsciiStartOffset; }
    void SetAsciiStartOffset(int value) { m_AsciiStartOffset = value; }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int value) { m_FontSize = value; }
    int GetConvertCase() const { return m_ConvertCase; }
    void SetConvertCase(int value) { m_ConvertCase = value; }
    int GetMaterialInstanceID() const { return m_DefaultMaterial.m_InstanceID; }
    void SetMaterialInstanceID(int instanceID) { m_DefaultMaterial.m_InstanceID = instanceID; }
    PPtr<Texture> GetTexture() const { return m_Texture; }
    void SetTexture(PPtr<Texture> texture) { m_Texture = texture; }
    float GetPixelScale() const { return m_PixelScale; }
    void SetPixelScale(float value) { m_PixelScale = value; }
    uint32_t GetDefaultStyle() const { return m_DefaultStyle; }
    void SetDefaultStyle(uint32_t value) { m_DefaultStyle = value; }
    float GetAscent() const { return m_Ascent; }
    void SetAscent(float value) { m_Ascent = value; }
    int GetFontRenderingMode() const { return m_FontRenderingMode; }
    void SetFontRenderingMode(int value) { m_FontRenderingMode = value; }
    const FontTexturePackerState& GetPackerState() const { return m_Packer; }
    FontTexturePackerState& GetPackerState() { return m_Packer; }

  private:
    // The glyph of (index, size, style) after the shared size and style rules, or null.
    CharacterInfo* FindCharacter(int code, int size, int style, bool directAsIs);
    void ReadCharacterRects(BinaryReadTransfer& transfer);
    void ConvertOldFormat();
    void CloseFaces();

    core::vector<CharacterInfo> m_CharacterRects;
    core::vector<CharacterInfo> m_SortedCharacters;
    std::array<CharacterInfo, 256> m_DirectCharacters;
    KerningValues m_KerningValues;
    float m_Kerning = 1.0f;
    float m_LineSpacing = 0.1f;
    int32_t m_CharacterSpacing = 1;
    int32_t m_CharacterPadding = 0;
    int32_t m_AsciiStartOffset = 0;
    int32_t m_FontSize = 0;
    int32_t m_ConvertCase = 0;
    FontMaterialRef m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    float m_PixelScale = 0.1f;
    core::vector<char> m_FontData;
    core::vector<core::string> m_FontNames;
    core::vector<PPtr<Font>> m_FallbackFonts;
    FontTexturePackerState m_Packer;
    uint32_t m_DefaultStyle = 0;
    float m_Ascent = 0.0f;
    int32_t m_FontRenderingMode = 0;
    FaceMap m_FaceMap;
};

// The float-to-int conversion of the stored m_FontSize: truncation, clamped to the int range (NaN gives 0).
int32_t FontSizeFromStored(float stored);

// Whether the reader of this transfer takes the font's arrays from its resource image ("resG").
bool FontReadsFromResourceImage(BinaryReadTransfer& transfer);
template <class TransferFunction> void FontActivateResourceImage(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        if (FontReadsFromResourceImage(transfer))
            transfer.GetCachedReader().SetActiveResourceImage(0);
    }
}

template <class TransferFunction> void KerningValues::Transfer(TransferFunction& transfer)
{
    FontActivateResourceImage(transfer);
    transfer.TransferSTLStyleArray(entries, 0);
}

template <class TransferFunction> void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    if (transfer.IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
        transfer.Transfer(m_Texture, "m_Texture", 1);
        transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", 1);
        return;
    }
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_Kerning, "m_Kerning");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        ReadCharacterRects(transfer);
    }
    else
    {
        // A dynamic font's glyphs are a cache of the font texture: it stores none.
        core::vector<StoredCharacterInfo> stored;
        if (!IsDynamic())
        {
            stored.resize(m_CharacterRects.size());
            for (size_t i = 0; i < m_CharacterRects.size(); ++i)
            {
                const CharacterInfo& glyph = m_CharacterRects[i];
                stored[i].index = glyph.index;
                stored[i].uv = glyph.uv;
                stored[i].vert = glyph.vert;
                stored[i].width = glyph.width;
                stored[i].flipped = glyph.flipped ? 1 : 0;
            }
        }
        transfer.Transfer(stored, "m_CharacterRects");
    }
    transfer.Transfer(m_Texture, "m_Texture", 1);
    transfer.Transfer(m_KerningValues, "m_KerningValues", 1);
    transfer.Transfer(m_PixelScale, "m_PixelScale", 1);
    transfer.Align();
    FontActivateResourceImage(transfer);
    transfer.Transfer(m_FontData, "m_FontData", 1);
    transfer.Align();
    float storedSize = static_cast<float>(m_FontSize);
    transfer.Transfer(storedSize, "m_FontSize", 1);
    if (transfer.IsReading())
        m_FontSize = FontSizeFromStored(storedSize);
    transfer.Transfer(m_Ascent, "m_Ascent", 1);
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", 1);
    transfer.Transfer(m_FontNames, "m_FontNames", 1);
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", 1);
    transfer.Align();
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
}
