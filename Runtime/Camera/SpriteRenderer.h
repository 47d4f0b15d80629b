#pragma once
// SpriteRenderer (class 212): names the sprite its game object shows. Scenes, component rules, the 2D
// polygon shapes and the canvas layout name it by class ID; the layout fits a rectangle to its sprite. It
// does not draw yet. It derives from Component until the renderer base component exists, and will then
// derive from Renderer (class 25) as its class ID says.
//
// Serialized form, after the component part: "m_Sprite" (PPtr<Sprite>).

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Graphics/Sprite.h"

class SpriteRenderer : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(SpriteRenderer, Component, 212, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit SpriteRenderer(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : Component(label, mode)
    {
    }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Sprite, "m_Sprite");
    }
    static void RegisterClass() { RegisterObjectClass<SpriteRenderer>(); }

    // The stored reference, unresolved.
    PPtr<Sprite> GetSpriteReference() const { return m_Sprite; }
    // The sprite, or null when none is set or it cannot be found.
    Sprite* GetSprite() const { return m_Sprite; }
    void SetSprite(PPtr<Sprite> sprite) { m_Sprite = sprite; }

  private:
    PPtr<Sprite> m_Sprite;
};
