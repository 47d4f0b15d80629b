#pragma once

// The 2D physics module's class-registration entry: offers its built classes in the module's order
// (Physics2DSettings 19, whose initialise and clean-up callbacks create and destroy the 2D world, then
// Rigidbody2D 50, Collider2D 53, CircleCollider2D 58, PolygonCollider2D 60, PolygonColliderBase2D 69,
// BoxCollider2D 61, EdgeCollider2D 68, Joint2D 230, AnchoredJoint2D 229, SpringJoint2D 231, DistanceJoint2D 232,
// HingeJoint2D 233, SliderJoint2D 234, WheelJoint2D 235, PhysicsMaterial2D 62).
void ProvidePhysics2DClassRegistrations();
