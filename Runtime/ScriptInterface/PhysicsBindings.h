#pragma once
// The natives of the physics script API: the 3D closest and all-hits ray casts (Physics), the 2D ray
// intersection (Physics2D), and the members of Rigidbody, Collider, BoxCollider, Rigidbody2D, Collider2D,
// CircleCollider2D and EdgeCollider2D. Receivers are resolved strictly; hit records leave the natives with
// their collider slot holding the collider's script object.

namespace ZorvaEngine
{
void RegisterPhysicsInternalCalls();
void RegisterPhysics2DInternalCalls();
} // namespace ZorvaEngine
