#pragma once
// UIRenderer (class 222): the drawable element of a canvas. It holds quads (four 24-byte vertices each), a
// tint, a material with a texture, and a mask flag. The nearest Canvas at or above its game object enters it
// into its entry list when it rebuilds; the renderer keeps where (two registrations: its plain or
// mask-opening entry, and its mask-closing entry) and writes every change of its data straight into those
// entries, marking the canvas's geometry dirty. A mask renderer draws through two copies of its material:
// one that increments the stencil ("_StencilOp" 3) before the elements below it, and one that decrements it
// without colour ("_StencilOp" 4, "_ColorMask" 0, "_Stencil" one higher) after them.
//
// Nothing stored reaches the content: it is set at run time through the operations below. Main thread only.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/UI/CanvasBatcher.h"

#include <cstdint>

class Material;
class Texture;

namespace UI
{
class Canvas;

// Where a renderer was entered: the canvas whose entry list holds it and the entry's index (-1 when not).
struct CanvasRegistration
{
    Canvas* canvas = nullptr;
    int32_t index = -1;
    bool IsEntered() const { return canvas != nullptr && index >= 0; }
};

class UIRenderer : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(UIRenderer, Component, 222, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    // The stencil operations of the mask copies (device numbering): increment and decrement, saturating.
    static constexpr float kStencilIncrement = 3.0f;
    static constexpr float kStencilDecrement = 4.0f;

    explicit UIRenderer(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~UIRenderer() override;

    static void RegisterClass() { RegisterObjectClass<UIRenderer>(); }
    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

    // Copies the vertices (count a multiple of four); the array is reallocated only when the count changes.
    void SetVertices(const UIVertex* vertices, int count);
    void SetColor(const ColorRGBA32& color);
    // Null for none; a new material replaces the two mask copies.
    void SetMaterial(Material* material, Texture* texture);
    // A change of the flag changes the canvas's mask structure: its entries are collected again.
    void SetMask(bool mask);
    void Clear();

    const UIVertex* GetVertices() const { return m_Vertices; }
    int GetVertexCount() const { return m_VertexCount; }
    const ColorRGBA32& GetColor() const { return m_Color; }
    int GetMaterialID() const { return m_Material; }
    int GetMaskOpeningMaterialID() const { return m_MaskOpeningMaterial; }
    int GetMaskClosingMaterialID() const { return m_MaskClosingMaterial; }
    int GetTextureID() const { return m_Texture; }
    bool IsMask() const { return m_Mask; }
    const CanvasRegistration& GetRegistration(int slot) const { return m_Registrations[slot]; }

    // The canvas rebuild enters the renderer with selector 0 (plain), 1 (mask opening) or 2 (mask closing)
    // when the nearest canvas at or above it is that canvas; answers the nearest canvas either way.
    Canvas* AttachToCanvas(Canvas& canvas, int selector);
    // The canvas forgets this registration (it empties its list).
    void ForgetRegistration(int slot) { m_Registrations[slot] = CanvasRegistration(); }
    void OnTransformChanged(int changeMask);

  private:
    enum RefreshParts : uint32_t
    {
        kRefreshSelector = 1,
        kRefreshMaterial = 2,
        kRefreshColor = 4,
        kRefreshVertices = 8,
        kRefreshMatrix = 16,
        kRefreshAll = 31,
    };
    void RefreshEntries(uint32_t parts);
    void RefreshEntry(int slot, uint32_t parts);
    void DestroyMaskMaterials();
    void DetachAll();
    Canvas* FindNearestCanvas() const;

    ColorRGBA32 m_Color{255, 255, 255, 255};
    UIVertex* m_Vertices = nullptr;
    int32_t m_VertexCount = 0;
    int32_t m_Material = 0;
    int32_t m_MaskOpeningMaterial = 0;
    int32_t m_MaskClosingMaterial = 0;
    int32_t m_Texture = 0;
    bool m_Mask = false;
    CanvasRegistration m_Registrations[2];
};
} // namespace UI
