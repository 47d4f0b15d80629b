#pragma once
// The Bullet back end of the 3D physics kit: each scene is a Bullet dynamics world over a dynamic AABB tree
// broad phase; a static actor's shape is a collision object with a Bullet box, sphere or capsule (Bullet's
// capsule lies along Y like the kit's; a convex mesh is a hull of its points, a triangle mesh a bounding-volume
// tree over its triangles), a body is a rigid body over a compound of its shapes, placed at its
// centre of mass, and stepped by Bullet's sequential-impulse solver. The ray queries are Bullet's own: the world's ray
// test for the closest and the all-shapes cast, the single-object ray test for one shape.
//
// A wheel shape is a suspension of ours, with no Bullet geometry (see ApplyWheelForces).
// Joints: a revolute joint is a Bullet hinge, a six-degree-of-freedom joint a Bullet 6-DOF spring constraint
// (locked, limited or free per axis, drives as its springs and motors), a distance joint a spring force of ours
// between the two anchors. Bullet breaks a constraint on the impulse of one solver row, so a joint's threshold
// is the smaller of its force and torque limits times the step.
//
// Bullet's convex shapes keep a collision margin inside their dimensions; a box's margin is at most a
// quarter of its smallest half extent, so thin boxes keep their size.

#include "Platform/Physics3D/PhysicsKitStore.h"

class btCollisionWorld;

namespace physkit
{
struct BulletScene;
}

namespace physkit
{
class BulletPhysicsKit : public PhysicsKitStore
{
  public:
    BulletPhysicsKit();
    ~BulletPhysicsKit() override;

    bool RaycastClosestShape(SceneHandle scene, const Ray& ray, ShapesType type, RaycastHit& hit, uint32_t groups,
                             float maxDistance, uint32_t hints) const override;
    uint32_t RaycastAllShapes(SceneHandle scene, const Ray& ray, RaycastReport& report, ShapesType type,
                              uint32_t groups, float maxDistance, uint32_t hints) const override;
    bool RaycastShape(ShapeHandle shape, const Ray& ray, float maxDistance, uint32_t hints, RaycastHit& hit,
                      bool firstHit) const override;

    // The scene's Bullet world (for measurements against Bullet itself); null for none.
    btCollisionWorld* GetCollisionWorld(SceneHandle scene) const;

  protected:
    void OnSceneCreated(SceneHandle handle, SceneRecord& scene) override;
    void OnSceneReleased(SceneHandle handle, SceneRecord& scene) override;
    void OnShapeAdded(ShapeHandle handle, ShapeRecord& shape, SceneRecord& scene) override;
    void OnShapeChanged(ShapeHandle handle, ShapeRecord& shape) override;
    void OnShapeRemoved(ShapeHandle handle, ShapeRecord& shape, SceneRecord& scene) override;
    void OnBodyAdded(ActorHandle handle, ActorRecord& actor, SceneRecord& scene) override;
    void OnBodyRemoved(ActorHandle handle, ActorRecord& actor, SceneRecord& scene) override;
    void OnBodyChanged(ActorHandle handle, ActorRecord& actor) override;
    void StepBodies(SceneHandle handle, SceneRecord& scene, float elapsedTime) override;
    void OnJointAdded(JointHandle handle, JointRecord& joint, SceneRecord& scene) override;
    void OnJointChanged(JointHandle handle, JointRecord& joint) override;
    void OnJointRemoved(JointHandle handle, JointRecord& joint) override;

  private:
    // The joints' Bullet constraints follow their descriptors and the bodies' centres of mass; the spring of a
    // revolute joint and the distance joint are forces of ours applied before the step.
    void BuildJointConstraint(JointRecord& joint);
    void ApplyJointForces(SceneRecord& scene, float elapsedTime);
    // The wheels' suspension and lateral tire forces: a ray along each wheel's local -Y over its travel and
    // radius; the spring pushes the body up at the contact, the tire pushes against the sideways slip.
    void ApplyWheelForces(SceneRecord& scene, BulletScene& bulletScene, float elapsedTime);
    // After the step: the joints whose constraint Bullet disabled for exceeding its impulse threshold break.
    void BreakOverloadedJoints(SceneRecord& scene, float elapsedTime);
    // After a step: the trigger and contact reports from the touching points of Bullet's manifolds, against
    // the pairs of the step before (enter or start touch, stay or touch, leave or end touch); contacts are
    // filtered by the actor groups' pair flags, trigger pairs are always reported.
    void ReportTouches(SceneRecord& scene, BulletScene& bulletScene);
    // How far a ray can reach anything in the scene: the distance to the farthest corner of the broad
    // phase's bounds, at most maxDistance (a ray of the largest float would overflow Bullet's arithmetic).
    float ReachInScene(const SceneRecord& scene, const Ray& ray, float maxDistance) const;
};
} // namespace physkit
