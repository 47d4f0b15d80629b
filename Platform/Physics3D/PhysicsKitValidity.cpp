#include "Platform/Physics3D/KitMath.h"
#include "Platform/Physics3D/PhysicsKit.h"

namespace physkit
{
namespace
{
bool IsNonNegative(float v)
{
    return IsFinite(v) && v >= 0.0f;
}
bool IsNonNegative(const Vec3& v)
{
    return IsNonNegative(v.x) && IsNonNegative(v.y) && IsNonNegative(v.z);
}
} // namespace

bool IsValid(const ShapeDesc& desc)
{
    if (!IsFinite(desc.localPose) || desc.group >= kGroupCount || desc.materialIndex == kInvalidMaterialIndex)
        return false;
    if (!IsFinite(desc.density) || desc.density < 0.0f || !IsFinite(desc.mass) || !IsFinite(desc.skinWidth))
        return false;
    switch (desc.kind)
    {
    case kShapeBox:
        return IsNonNegative(desc.halfExtents);
    case kShapeSphere:
        return IsNonNegative(desc.radius);
    case kShapeCapsule:
        return IsNonNegative(desc.radius) && IsNonNegative(desc.height);
    case kShapeConvex:
    case kShapeTriangleMesh:
        return desc.mesh != 0;
    }
    return false;
}

bool IsValid(const StaticActorDesc& desc)
{
    return IsFinite(desc.globalPose) && IsFinite(desc.density) && desc.density >= 0.0f && desc.group < kGroupCount &&
           IsValid(desc.shape);
}

bool IsValid(const MaterialDesc& desc)
{
    const bool combines = desc.frictionCombineMode >= 0 && desc.frictionCombineMode <= 3 &&
                          desc.restitutionCombineMode >= 0 && desc.restitutionCombineMode <= 3;
    return combines && IsNonNegative(desc.dynamicFriction) && IsNonNegative(desc.staticFriction) &&
           IsNonNegative(desc.restitution) && desc.restitution <= 1.0f && IsNonNegative(desc.dynamicFrictionV) &&
           IsNonNegative(desc.staticFrictionV) && IsFinite(desc.dirOfAnisotropy);
}

bool IsValid(const SceneDesc& desc)
{
    return IsFinite(desc.gravity);
}

bool IsValid(const SimpleTriangleMesh& mesh)
{
    if (mesh.points == nullptr || mesh.triangles == nullptr || mesh.pointCount < 4 || mesh.triangleCount < 4)
        return false;
    for (uint32_t i = 0; i < mesh.pointCount; ++i)
        if (!IsFinite(mesh.points[i]))
            return false;
    for (uint32_t i = 0; i < mesh.triangleCount * 3; ++i)
        if (mesh.triangles[i] >= mesh.pointCount)
            return false;
    return true;
}
bool IsValid(const BodyDesc& desc)
{
    return IsFinite(desc.massLocalPosition) && IsNonNegative(desc.massSpaceInertia) && IsFinite(desc.mass) &&
           desc.mass > 0.0f && IsFinite(desc.linearVelocity) && IsFinite(desc.angularVelocity) &&
           IsFinite(desc.wakeUpCounter) && IsNonNegative(desc.linearDamping) && IsNonNegative(desc.angularDamping) &&
           IsFinite(desc.maxAngularVelocity) && IsFinite(desc.ccdMotionThreshold) &&
           IsFinite(desc.sleepLinearVelocity) && IsFinite(desc.sleepAngularVelocity) &&
           IsFinite(desc.sleepEnergyThreshold) && IsFinite(desc.sleepDamping) && desc.solverIterationCount >= 1;
}

bool IsValid(const DynamicActorDesc& desc)
{
    return IsFinite(desc.globalPose) && desc.group < kGroupCount && IsValid(desc.body);
}
} // namespace physkit
