#pragma once
// PhysicsMaterial2D (class 62): the friction and bounciness colliders copy into their fixtures when they build
// them; editing a material does not touch existing fixtures.

#include "Runtime/Core/Objects/NamedObject.h"

class PhysicsMaterial2D : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(PhysicsMaterial2D, NamedObject, 62, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using NamedObject::NamedObject;
    void Reset() override;
    // Friction to [0, 100000], bounciness to [0, 1].
    void CheckConsistency() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(friction, "friction", 0x800);
        transfer.Transfer(bounciness, "bounciness", 0x800);
    }
    static void RegisterClass() { RegisterObjectClass<PhysicsMaterial2D>(); }

    float friction = 0.4f;
    float bounciness = 0.0f;
};
