#pragma once
// SpriteRenderer (class 212): registered so that scenes, component rules and the 2D polygon shapes can name
// it by class ID; it has no behaviour or fields of its own yet. It derives from Component until the renderer
// base component exists, and will then derive from Renderer (class 25) as its class ID says.

#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"

class SpriteRenderer : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(SpriteRenderer, Component, 212, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit SpriteRenderer(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : Component(label, mode)
    {
    }
    // Transfer body: the component part only.
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }
    static void RegisterClass() { RegisterObjectClass<SpriteRenderer>(); }
};
