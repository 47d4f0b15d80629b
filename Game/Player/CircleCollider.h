#pragma once
// CircleCollider: the rider's circular body on the slope: its velocity and whether it is within its
// ground-contact grace interval. The sound and camera behaviours read these two.

#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

class CircleCollider : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(CircleCollider, ZorvaEngine::MonoBehaviour, "", "CircleCollider")
  public:
    ZorvaEngine::Vector2 velocity{0.0f, 0.0f};
    // Set while the body touches the ground or its grace interval runs.
    bool grounded = false;

    bool IsGrounded() { return grounded; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<CircleCollider>& c)
    {
        c.Field<&CircleCollider::velocity>("velocity")
            .Field<&CircleCollider::grounded>("grounded")
            .Method<&CircleCollider::IsGrounded>("IsGrounded");
    }
};
