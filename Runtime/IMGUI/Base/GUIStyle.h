#pragma once
// GUIStyle: how an immediate-mode control looks. Eight states (a background texture and a text colour each),
// the border, margin, padding and overflow offsets, a font with size and style, alignment, wrapping, clipping,
// the placement of image and text, and fixed sizes. Scripts own one record per script GUIStyle object; skins
// group them; script fields store them.
//
// The record and its serialized layout live here, below the behaviour runtime that reads and writes script
// fields of these types. The operations (state choice, measuring, drawing) are defined by the GUI itself
// (Runtime/IMGUI/GUIStyle*.cpp), which only the GUI and the script interface call.
//
// Stored form of "GUIStyle", in order: "m_Name" ("string", then one more alignment), the eight states
// "m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"
// ("GUIStyleState": "m_Background" "PPtr<Texture2D>" and "m_TextColor" "ColorRGBA"), "m_Border", "m_Margin",
// "m_Padding", "m_Overflow" ("RectOffset"), "m_Font" ("PPtr<Font>"), "m_FontSize", "m_FontStyle",
// "m_Alignment" ("int"), "m_WordWrap", "m_RichText" ("bool", aligned after), "m_TextClipping",
// "m_ImagePosition" ("int"), "m_ContentOffset" ("Vector2f", meta flag 0x200000), "m_FixedWidth",
// "m_FixedHeight" ("float"), "m_StretchWidth", "m_StretchHeight" ("bool", aligned after).

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstdint>

// Meta flag of the vector and quaternion nodes of script-visible values.
constexpr int32_t kScriptVectorMetaFlag = 0x200000;

// Four ints: "m_Left", "m_Right", "m_Top", "m_Bottom".
struct RectOffset
{
    int32_t m_Left = 0;
    int32_t m_Right = 0;
    int32_t m_Top = 0;
    int32_t m_Bottom = 0;

    int32_t GetHorizontal() const { return m_Left + m_Right; }
    int32_t GetVertical() const { return m_Top + m_Bottom; }
    // The rectangle grown by the offsets, and shrunk by them (computed in floats).
    Rectf Add(const Rectf& r) const;
    Rectf Remove(const Rectf& r) const;

    bool operator==(const RectOffset& other) const = default;
    static const char* GetTypeString() { return "RectOffset"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Left, "m_Left");
        transfer.Transfer(m_Right, "m_Right");
        transfer.Transfer(m_Top, "m_Top");
        transfer.Transfer(m_Bottom, "m_Bottom");
    }
};

// A persistent pointer held as an instance ID, under a fixed type name (the texture and font classes live
// in subsystems this layer does not link).
template <const char* TypeName> struct GUIObjectReference
{
    int32_t m_InstanceID = 0;
    static const char* GetTypeString() { return TypeName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(m_InstanceID); }
};

inline constexpr char kGUITexturePPtrTypeName[] = "PPtr<Texture2D>";
inline constexpr char kGUIFontPPtrTypeName[] = "PPtr<Font>";
using GUITextureReference = GUIObjectReference<kGUITexturePPtrTypeName>;
using GUIFontReference = GUIObjectReference<kGUIFontPPtrTypeName>;

struct GUIStyleState
{
    GUITextureReference m_Background;
    // Opaque black.
    ColorRGBAf m_TextColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);

    static const char* GetTypeString() { return "GUIStyleState"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Background, "m_Background");
        transfer.Transfer(m_TextColor, "m_TextColor");
    }
};

class Font;
class CachedTextMesh;
class Texture;
struct NativeGUIContent;

class GUIStyle
{
  public:
    static constexpr int kStateCount = 8;
    enum StateIndex
    {
        kNormal = 0,
        kHover,
        kActive,
        kFocused,
        kOnNormal,
        kOnHover,
        kOnActive,
        kOnFocused
    };
    enum ImagePosition
    {
        kImageLeft = 0,
        kImageAbove = 1,
        kImageOnly = 2,
        kTextOnly = 3
    };
    static constexpr int kOffsetCount = 4; // border, margin, padding, overflow

    core::string m_Name;
    GUIStyleState m_States[kStateCount]; // normal, hover, active, focused, then their "on" forms
    RectOffset m_Border, m_Margin, m_Padding, m_Overflow;
    GUIFontReference m_Font;
    int32_t m_Alignment = 0; // 0..8, upper left first, row by row
    bool m_WordWrap = false;
    bool m_RichText = true;
    int32_t m_TextClipping = 0; // 0 overflow, anything else clips
    int32_t m_ImagePosition = kImageLeft;
    Vector2f m_ContentOffset = Vector2f(0.0f, 0.0f);
    Vector2f m_ClipOffset = Vector2f(0.0f, 0.0f); // set by scripts only, never stored
    float m_FixedWidth = 0.0f;                    // 0: none
    float m_FixedHeight = 0.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;

    static const char* GetTypeString() { return "GUIStyle"; }

    void CopyFrom(const GUIStyle& other) { *this = other; }
    // Offset record by index (0 border, 1 margin, 2 padding, 3 overflow); null outside 0..3.
    RectOffset* GetRectOffset(int index);

    // --- Fonts (GUIStyleFonts.cpp) ---
    // The process's default font; null stores the built-in "Arial.ttf".
    static void SetDefaultFont(Font* font);
    static Font* GetDefaultFont();
    Font* GetCurrentFont() const;
    static Font* LoadBuiltinDefaultFont();

    // --- State and measuring (GUIStyle.cpp) ---
    const GUIStyleState& GetStyleState(bool hover, bool active, bool on, bool keyboardFocus) const;
    CachedTextMesh* MakeGenerator(const Rectf& contentRect, const NativeGUIContent& content, Font* font,
                                  ColorRGBA32 color) const;
    CachedTextMesh* GetTextGenerator(const Rectf& rect, const NativeGUIContent& content, ColorRGBA32 color) const;
    CachedTextMesh* GetMeasureGenerator(const Rectf& rect, const NativeGUIContent& content) const;
    Vector2f CalcSize(const NativeGUIContent& content) const;
    float CalcHeight(const NativeGUIContent& content, float width) const;
    void CalcMinMaxWidth(const NativeGUIContent& content, float* minWidth, float* maxWidth) const;
    float GetLineHeight() const;
    Vector2f GetCursorPixelPosition(const Rectf& rect, const NativeGUIContent& content, int index) const;
    int GetCursorStringIndex(const Rectf& rect, const NativeGUIContent& content, Vector2f point) const;
    // Placement of the image and the text inside the content rectangle; the rectangles stay as given unless
    // there is something to place.
    static void CalcContentRects(const Rectf& contentRect, Vector2f imageSize, Vector2f textSize, int imagePosition,
                                 int alignment, Vector2f contentOffset, Rectf& imageRect, Rectf& textRect,
                                 float& totalWidth, float& totalHeight);

    // --- Drawing (GUIStyleDraw.cpp) ---
    void Draw(const Rectf& rect, const NativeGUIContent& content, int controlID, bool on) const;
    void DrawRaw(const Rectf& rect, const NativeGUIContent& content, bool hover, bool active, bool on,
                 bool keyboardFocus) const;
    void DrawBackground(const Rectf& pixelRect, const GUIStyleState& state) const;
    void DrawContent(const Rectf& pixelRect, const NativeGUIContent& content, const GUIStyleState& state) const;
    void DrawText(const Rectf& textRect, CachedTextMesh& generator, const ColorRGBAf& color) const;
    static void DrawTexture(const Rectf& rect, Texture* texture, int left, int right, int top, int bottom,
                            const ColorRGBAf& color);
    void DrawWithTextSelection(const Rectf& rect, const NativeGUIContent& content, bool hover, bool active, bool on,
                               bool keyboardFocus, bool drawSelectionAsComposition, int first, int last,
                               const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const;
    void DrawSelection(const Rectf& rect, const NativeGUIContent& content, int first, int last,
                       const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const;
    void DrawCompositionUnderline(const Rectf& rect, const NativeGUIContent& content, const GUIStyleState& state,
                                  int first, int last) const;
    void DrawCursor(const Rectf& rect, const NativeGUIContent& content, int index, const ColorRGBAf& color) const;
    // The rectangles of a selection from p1 to p2 (cursor positions, p1 first) in the content rectangle: one on
    // a single line, else the first line's tail, the band between (possibly 0 high) and, unless p2 is at the
    // left edge, the last line's head. Returns how many it wrote.
    static int CalcSelectionRects(Vector2f p1, Vector2f p2, float lineHeight, const Rectf& contentRect, Rectf out[3]);

    // One function for the binary, type-tree and remapping transfers; the remapping transfer visits only
    // the eight state backgrounds in state order and then the font.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kStateNames[kStateCount] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                                             "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
        transfer.Transfer(m_Name, "m_Name");
        transfer.Align();
        for (int i = 0; i < kStateCount; ++i)
            transfer.Transfer(m_States[i], kStateNames[i]);
        transfer.Transfer(m_Border, "m_Border");
        transfer.Transfer(m_Margin, "m_Margin");
        transfer.Transfer(m_Padding, "m_Padding");
        transfer.Transfer(m_Overflow, "m_Overflow");
        transfer.Transfer(m_Font, "m_Font");
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_FontStyle, "m_FontStyle");
        transfer.Transfer(m_Alignment, "m_Alignment");
        transfer.Transfer(m_WordWrap, "m_WordWrap");
        transfer.Transfer(m_RichText, "m_RichText");
        transfer.Align();
        transfer.Transfer(m_TextClipping, "m_TextClipping");
        transfer.Transfer(m_ImagePosition, "m_ImagePosition");
        transfer.Transfer(m_ContentOffset, "m_ContentOffset", kScriptVectorMetaFlag);
        transfer.Transfer(m_FixedWidth, "m_FixedWidth");
        transfer.Transfer(m_FixedHeight, "m_FixedHeight");
        transfer.Transfer(m_StretchWidth, "m_StretchWidth");
        transfer.Transfer(m_StretchHeight, "m_StretchHeight");
        transfer.Align();
    }
};

inline RectOffset* GUIStyle::GetRectOffset(int index)
{
    switch (index)
    {
    case 0:
        return &m_Border;
    case 1:
        return &m_Margin;
    case 2:
        return &m_Padding;
    case 3:
        return &m_Overflow;
    default:
        return nullptr;
    }
}

inline Rectf RectOffset::Add(const Rectf& r) const
{
    return Rectf(r.x - static_cast<float>(m_Left), r.y - static_cast<float>(m_Top),
                 r.width + static_cast<float>(m_Left + m_Right), r.height + static_cast<float>(m_Top + m_Bottom));
}

inline Rectf RectOffset::Remove(const Rectf& r) const
{
    return Rectf(r.x + static_cast<float>(m_Left), r.y + static_cast<float>(m_Top),
                 r.width - static_cast<float>(m_Left + m_Right), r.height - static_cast<float>(m_Top + m_Bottom));
}

template <> struct SerializeTraits<RectOffset> : SerializeTraitsValueBase<RectOffset, true>
{
    static const char* GetTypeString() { return "RectOffset"; }
    template <class TransferFunction> static void Transfer(RectOffset& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

template <const char* TypeName> struct SerializeTraits<GUIObjectReference<TypeName>>
{
    static const char* GetTypeString() { return TypeName; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kIsBlockCopyable = false;
    static constexpr bool kMightContainPPtr = true;
    static constexpr size_t kMinimumSerializedSize = 8;
    template <class TransferFunction>
    static void Transfer(GUIObjectReference<TypeName>& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};
