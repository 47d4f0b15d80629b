#pragma once
// TextMesh (class 102): a text shown in the 3D scene. It owns a mesh of its own, filled with the glyph quads of
// its text from the text mesh cache (TextMeshCache.h), placed by its anchor and alignment and scaled from font
// pixels to world units (the font's m_PixelScale times m_CharacterSize, y up), and hands that mesh to the
// MeshRenderer on its game object, which draws it with the font's material. Rebuilt when it is awoken on an
// active game object and whenever a dynamic font texture was rebuilt (RefreshAllTextMeshes). Main thread only.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextColor.h"

#include <cstdint>

class Mesh;

class TextMesh : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(TextMesh, Component, 102, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit TextMesh(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~TextMesh() override;

    static void RegisterClass() { RegisterObjectClass<TextMesh>(); }
    // The "OnDidAddComponent" handler: a MeshRenderer added later receives the mesh at once.
    static void InitializeClass();

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;

    // The owned mesh, made on first use.
    Mesh* GetMesh();
    // m_Font when it resolves, else the built-in "Arial.ttf".
    Font* GetFont() const;
    // Gives the owned mesh to the game object's MeshRenderer (active game objects only).
    void SetupMeshRenderer();
    // Rebuilds the owned mesh from the text and settings.
    void ApplyToMesh();
    // Rebuilds every text mesh, active or not (a font texture was rebuilt).
    static void RefreshAll();

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    core::string m_Text;
    PPtr<Font> m_Font;
    float m_OffsetZ = 0.0f;
    int16_t m_Alignment = 0;      // 0 left, 1 centre, 2 right
    int16_t m_Anchor = 0;         // 0-8: row (upper, middle, lower) x 3 + column (left, centre, right)
    float m_CharacterSize = 1.0f; // multiplier on the font's m_PixelScale
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    int32_t m_FontSize = 0; // 0: the font's own
    int32_t m_FontStyle = 0;
    StoredTextColor m_Color;
    bool m_RichText = true;

  private:
    int m_MeshID = 0; // the owned mesh, by instance ID
};

template <class TransferFunction> void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Align();
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Color, "m_Color");
}
