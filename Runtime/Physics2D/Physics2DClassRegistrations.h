#pragma once

// The 2D physics module's class-registration entry: offers its built classes in the module's order
// (Physics2DSettings 19, whose initialise and clean-up callbacks create and destroy the 2D world, then
// Rigidbody2D 50, Collider2D 53, CircleCollider2D 58, PolygonCollider2D 60, PolygonColliderBase2D 69,
// BoxCollider2D 61, EdgeCollider2D 68, PhysicsMaterial2D 62). The joints join as they are built.
void ProvidePhysics2DClassRegistrations();
