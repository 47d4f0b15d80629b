#pragma once
// Stand-in for the immediate-mode GUI's style records until the GUI subsystem lands: the least of
// `RectOffset`, `GUIStyleState` and `GUIStyle` that script fields need to write, read, remap and describe
// them. The GUI subsystem replaces this file with its own records; their serialized layout is the one below,
// so stored data keeps reading.
//
// "GUIStyle", in order: "m_Name" ("string", then one more alignment), the eight states "m_Normal", "m_Hover",
// "m_Active", "m_Focused", "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused" ("GUIStyleState":
// "m_Background" "PPtr<Texture2D>" and "m_TextColor" "ColorRGBA"), "m_Border", "m_Margin", "m_Padding",
// "m_Overflow" ("RectOffset"), "m_Font" ("PPtr<Font>"), "m_FontSize", "m_FontStyle", "m_Alignment" ("int"),
// "m_WordWrap", "m_RichText" ("bool", aligned after), "m_TextClipping", "m_ImagePosition" ("int"),
// "m_ContentOffset" ("Vector2f", meta flag 0x200000), "m_FixedWidth", "m_FixedHeight" ("float"),
// "m_StretchWidth", "m_StretchHeight" ("bool", aligned after).

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstdint>

// The stand-in in the wiring report, until its subsystem replaces this file.
inline const SeamDeclaration kGUIStyleStandInDeclaration("GUIStyleStandIn", "Mono");

// Meta flag of the vector and quaternion nodes of script-visible values.
constexpr int32_t kScriptVectorMetaFlag = 0x200000;

// Four ints: "m_Left", "m_Right", "m_Top", "m_Bottom".
struct RectOffset
{
    int32_t m_Left = 0;
    int32_t m_Right = 0;
    int32_t m_Top = 0;
    int32_t m_Bottom = 0;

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

class GUIStyle
{
  public:
    static constexpr int kStateCount = 8;

    core::string m_Name;
    GUIStyleState m_States[kStateCount]; // normal, hover, active, focused, then their "on" forms
    RectOffset m_Border, m_Margin, m_Padding, m_Overflow;
    GUIFontReference m_Font;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    int32_t m_Alignment = 0; // upper left
    bool m_WordWrap = false;
    bool m_RichText = true;
    int32_t m_TextClipping = 1; // clip
    int32_t m_ImagePosition = 0;
    Vector2f m_ContentOffset = Vector2f(0.0f, 0.0f);
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;

    static const char* GetTypeString() { return "GUIStyle"; }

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
