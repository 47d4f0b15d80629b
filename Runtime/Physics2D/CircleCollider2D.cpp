/*
 * Builds one Box2D circle from a radius and a centre. CreateShapes finds the body and the matrix
 * into its space, maps the centre through it and scales the radius separately. Box2D shapes are
 * copied into fixtures, so a new radius means recreating them, which SetRadius does when fixtures
 * exist.
 */
#include "Runtime/Physics2D/CircleCollider2D.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"

#include <algorithm>
#include <cmath>

ZORVA_DEFINE_OBJECT_TRANSFERS(CircleCollider2D)

namespace
{
// NaN stays NaN (and later builds nothing).
float ClampRadius(float radius)
{
    return std::min(std::max(radius, 1e-4f), 1e6f);
}
} // namespace

void CircleCollider2D::Reset()
{
    Collider2D::Reset();
    m_Radius = 0.5f;
    m_Center = Vector2f(0.0f, 0.0f);
}

void CircleCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    if (m_Radius < 1e-4f)
        m_Radius = 1e-4f;
    else if (m_Radius > 1e6f)
        m_Radius = 1e6f;
    if (!std::isfinite(m_Center.x) || !std::isfinite(m_Center.y))
        m_Center = Vector2f(0.0f, 0.0f);
}

void CircleCollider2D::ResetFromContext()
{
    AABB bounds;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !CalculateLocalAABBOfGameObject(*gameObject, bounds))
    {
        Reset();
        return;
    }
    // The larger half extent wins: extents (1, 0.5) give radius 1. Only the fields change here.
    m_Radius = ClampRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.y));
    m_Center = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
}

void CircleCollider2D::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = ClampRadius(radius);
    if (!GetFixtures().empty())
        RecreateFixtures(true, nullptr);
}

void CircleCollider2D::CreateShapes(const Rigidbody2D* ignoreRigidbody)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    Matrix4x4f toBody;
    b2Body* body = FindAttachedBody(ignoreRigidbody, toBody);
    const Vector3f scale = gameObject->GetTransformPtr()->GetWorldScaleLossy();
    b2CircleShape shape;
    shape.m_p = MapPoint(toBody, m_Center);
    // A circle cannot become an ellipse, so the larger axis scale applies to both: radius 0.5
    // under scale (2, -3) gives 1.5. The product is clamped again because scaling can leave the
    // range the field keeps.
    shape.m_radius = ClampRadius(m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.y)));
    b2FixtureDef definition;
    definition.shape = &shape;
    CreateFixtures(definition, body);
}
