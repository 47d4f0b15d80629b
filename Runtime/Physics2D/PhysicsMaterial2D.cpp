/*
 * Gives a 2D material its defaults and clamps friction and bounciness to their ranges, so that a
 * bounciness of 1.5 becomes 1.
 */
#include "Runtime/Physics2D/PhysicsMaterial2D.h"

#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"

#include <algorithm>

ZORVA_DEFINE_OBJECT_TRANSFERS(PhysicsMaterial2D)

void PhysicsMaterial2D::Reset()
{
    NamedObject::Reset();
    friction = 0.4f;
    bounciness = 0.0f;
}

void PhysicsMaterial2D::CheckConsistency()
{
    NamedObject::CheckConsistency();
    friction = std::min(std::max(friction, 0.0f), 100000.0f);
    bounciness = std::min(std::max(bounciness, 0.0f), 1.0f);
}
