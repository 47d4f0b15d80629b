#pragma once
// What a gliding object needs for an updraft zone to lift it: the zone is a 3D trigger box and hears the
// colliders that stay inside it, and the 3D physics reports a stay only for a collider on a rigid body. The
// gliders move themselves (their motor sets the transform), so the body is kinematic and weightless and only
// follows; the sphere is the motor's circle.

#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tools/ContentBuilder/ContentAssembly.h"
#include "Tools/ContentBuilder/ContentSession.h"

#include <initializer_list>

// The classes the body adds to the object, in the order they are written.
inline constexpr std::initializer_list<int> kUpdraftBodyClasses = {SphereCollider::kClassID, Rigidbody::kClassID};

// Adds the sphere (radius in world units, usually the motor's) and the kinematic body to the object before it is
// finished; false when either cannot be made.
inline bool AddUpdraftBody(ContentSession& session, ContentAssembly& assembly, GameObject& gameObject, float radius)
{
    auto* sphere = session.Create<SphereCollider>();
    auto* body = session.Create<Rigidbody>();
    if (sphere == nullptr || body == nullptr)
        return false;
    sphere->SetRadius(radius);
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    assembly.AddComponent(gameObject, *sphere);
    assembly.AddComponent(gameObject, *body);
    return true;
}
