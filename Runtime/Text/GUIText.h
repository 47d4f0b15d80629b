#pragma once
// GUIText (class 132): a screen text. Its place comes from its Transform's position in viewport units (x, y in
// 0..1) plus a pixel offset; pixel-correct texts are drawn one font pixel per screen pixel, the others scaled by
// the Transform's scale. The glyph quads come from the text mesh cache (TextMeshCache.h). Main thread only.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUIElement.h"
#include "Runtime/Text/TextColor.h"

#include <cstdint>

class CachedTextMesh;

class GUIText : public GUIElement
{
    ZORVA_DECLARE_OBJECT_CLASS(GUIText, GUIElement, 132, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit GUIText(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);

    static void RegisterClass() { RegisterObjectClass<GUIText>(); }

    void Reset() override;

    void RenderGUIElement(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    // The font and the material to draw with (the font's default material, else the built-in font's); false
    // (reported) when the built-in font or its material is missing.
    bool GetFontAndMaterial(Font*& font, Material*& material);

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    core::string m_Text;
    int16_t m_Anchor = 0;
    int16_t m_Alignment = 0;
    Vector2f m_PixelOffset = Vector2f(0.0f, 0.0f);
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    PPtr<Font> m_Font;
    PPtr<Material> m_Material;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    StoredTextColor m_Color;
    bool m_PixelCorrect = false; // Reset makes it true
    bool m_RichText = true;

  private:
    // The cache entry of the text, its offset (ox, oy) and the font; null for an empty text or no font.
    CachedTextMesh* Generate(Font*& font, Vector2f& offset);
};

template <class TransferFunction> void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text", 2048);
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor", 2048);
    transfer.Transfer(m_Alignment, "m_Alignment", 2048);
    transfer.Transfer(m_PixelOffset, "m_PixelOffset");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
}
