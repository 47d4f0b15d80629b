/*
 * Checks descriptors of shapes, actors, bodies, materials, scenes and joints as well as triangle
 * meshes, and answers with a plain yes or no: nothing is changed, repaired or logged. The checks
 * nest, so a static actor also asks for its shape, a wheel shape for its two tire curves and a
 * dynamic actor for its body. Shapes and joints are tested first for what their kinds share, then
 * by a switch over the kind, and a kind without a case is refused.
 */
#include "Platform/Physics3D/KitMath.h"
#include "Platform/Physics3D/PhysicsKit.h"

#include <cmath>

namespace physkit
{
namespace
{
// Zero passes; NaN and both infinities fail in IsFinite before the sign is looked at.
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
    // The largest group accepted is kGroupCount - 1. The material index is only compared with the
    // invalid value, so a pass does not prove that such a material exists.
    if (!IsFinite(desc.localPose) || desc.group >= kGroupCount || desc.materialIndex == kInvalidMaterialIndex)
        return false;
    // Density may be zero but not negative; mass and skin width need only be finite, so their sign
    // is left open.
    if (!IsFinite(desc.density) || desc.density < 0.0f || !IsFinite(desc.mass) || !IsFinite(desc.skinWidth))
        return false;
    switch (desc.kind)
    {
    case kShapeBox:
        // Zero extents pass, so a box may be flat.
        return IsNonNegative(desc.halfExtents);
    case kShapeSphere:
        return IsNonNegative(desc.radius);
    case kShapeCapsule:
        return IsNonNegative(desc.radius) && IsNonNegative(desc.height);
    case kShapeConvex:
    case kShapeTriangleMesh:
        return desc.mesh != 0;
    case kShapeHeightField:
        // The height scale may be zero or negative, but the row and column scales must be above
        // zero.
        return desc.heightField != 0 && IsFinite(desc.heightScale) && IsFinite(desc.rowScale) &&
               IsFinite(desc.columnScale) && desc.rowScale > 0.0f && desc.columnScale > 0.0f;
    case kShapeWheel:
        // Unlike a sphere, a wheel needs a radius above zero. Motor torque, steer angle and the
        // suspension target may be negative, since they are only tested for being finite.
        return IsFinite(desc.radius) && desc.radius > 0.0f && IsFinite(desc.inverseWheelMass) &&
               desc.inverseWheelMass > 0.0f && IsNonNegative(desc.suspensionTravel) &&
               IsNonNegative(desc.suspension.spring) && IsNonNegative(desc.suspension.damper) &&
               IsFinite(desc.suspension.targetValue) && IsNonNegative(desc.brakeTorque) && IsFinite(desc.motorTorque) &&
               IsFinite(desc.steerAngle) && IsValid(desc.longitudalTireForceFunction) &&
               IsValid(desc.lateralTireForceFunction);
    }
    return false;
}

bool IsValid(const TireFunctionDesc& f)
{
    // The asymptote must lie at a strictly larger slip than the extremum: slips of 1 and 2 pass, 1
    // and 1 fail. The two values need only be positive and may stand in either order.
    return IsFinite(f.extremumSlip) && IsFinite(f.extremumValue) && IsFinite(f.asymptoteSlip) &&
           IsFinite(f.asymptoteValue) && IsFinite(f.stiffnessFactor) && f.extremumSlip > 0.0f &&
           f.asymptoteSlip > f.extremumSlip && f.extremumValue > 0.0f && f.asymptoteValue > 0.0f &&
           f.stiffnessFactor >= 0.0f;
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
    // Restitution is held to 0 to 1, while the frictions have no upper bound.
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
    // Four points and four triangles are the least that can close a volume, a tetrahedron.
    if (mesh.points == nullptr || mesh.triangles == nullptr || mesh.pointCount < 4 || mesh.triangleCount < 4)
        return false;
    for (uint32_t i = 0; i < mesh.pointCount; ++i)
        if (!IsFinite(mesh.points[i]))
            return false;
    // Each index must name an existing point: with 4 points, 0 to 3 pass and 4 fails.
    for (uint32_t i = 0; i < mesh.triangleCount * 3; ++i)
        if (mesh.triangles[i] >= mesh.pointCount)
            return false;
    return true;
}
bool IsValid(const BodyDesc& desc)
{
    // The mass must be above zero, though an inertia component may be zero. The wake-up counter
    // and the sleep values are only tested for being finite, so negative ones pass.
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
bool IsValid(const JointDesc& desc)
{
    if (desc.actor[0] == 0 && desc.actor[1] == 0)
        return false;
    // One side may be 0 as long as the other names an actor; a joint from an actor to itself is
    // refused.
    if (desc.actor[0] == desc.actor[1])
        return false;
    for (int side = 0; side < 2; ++side)
        if (!IsFinite(desc.localNormal[side]) || !IsFinite(desc.localAxis[side]) || !IsFinite(desc.localAnchor[side]))
            return false;
    // Infinity passes here, so a joint can be given no limit of force or torque; zero and NaN do
    // not.
    if (!(desc.maxForce > 0.0f) || !(desc.maxTorque > 0.0f) || std::isnan(desc.maxForce) || std::isnan(desc.maxTorque))
        return false;
    switch (desc.kind)
    {
    case kJointRevolute:
    {
        // The cast is only sound if the object really is of the type its kind names, so whoever
        // fills a descriptor must keep the two in step.
        const auto& d = static_cast<const RevoluteJointDesc&>(desc);
        return IsFinite(d.limit.low.value) && IsFinite(d.limit.high.value) && IsFinite(d.spring.spring) &&
               IsFinite(d.spring.damper) && IsFinite(d.spring.targetValue) && !std::isnan(d.motor.velTarget) &&
               IsNonNegative(d.motor.maxForce) && d.spring.spring >= 0.0f && d.spring.damper >= 0.0f;
    }
    case kJointD6:
    {
        const auto& d = static_cast<const D6JointDesc&>(desc);
        const int motions[6] = {d.xMotion, d.yMotion, d.zMotion, d.swing1Motion, d.swing2Motion, d.twistMotion};
        // The range test relies on kMotionLocked and kMotionFree being the lowest and highest
        // motion values.
        for (int motion : motions)
            if (motion < kMotionLocked || motion > kMotionFree)
                return false;
        const SoftLimitDesc* limits[5] = {&d.linearLimit, &d.swing1Limit, &d.swing2Limit, &d.twistLimit.low,
                                          &d.twistLimit.high};
        for (const SoftLimitDesc* limit : limits)
            if (!IsFinite(limit->value) || !IsFinite(limit->restitution) || !IsNonNegative(limit->spring) ||
                !IsNonNegative(limit->damping))
                return false;
        const DriveDesc* drives[6] = {&d.xDrive, &d.yDrive, &d.zDrive, &d.swingDrive, &d.twistDrive, &d.slerpDrive};
        // The force limit may be infinite, which IsNonNegative would refuse, so it is tested for
        // NaN and sign by hand.
        for (const DriveDesc* drive : drives)
            if (!IsNonNegative(drive->spring) || !IsNonNegative(drive->damping) || std::isnan(drive->forceLimit) ||
                drive->forceLimit < 0.0f)
                return false;
        return IsFinite(d.drivePosition) && IsFinite(d.driveOrientation) && IsFinite(d.driveLinearVelocity) &&
               IsFinite(d.driveAngularVelocity) && IsFinite(d.projectionDistance) && IsFinite(d.projectionAngle) &&
               IsFinite(d.gearRatio);
    }
    case kJointDistance:
    {
        const auto& d = static_cast<const DistanceJointDesc&>(desc);
        return IsNonNegative(d.minDistance) && IsNonNegative(d.maxDistance) && IsNonNegative(d.spring.spring) &&
               IsNonNegative(d.spring.damper);
    }
    }
    return false;
}
} // namespace physkit
