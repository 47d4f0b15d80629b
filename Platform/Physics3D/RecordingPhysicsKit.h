#pragma once
// The recording kit for tests: every call with its key arguments and descriptors is logged in order, the
// named calls can be scripted to refuse, and the queries are answered exactly from the shapes' geometry
// (boxes, spheres and capsules as the descriptors and poses give them; mesh shapes are never hit), so a
// test of the engine's physics runs the same on this kit and on Bullet.

#include "Platform/Physics3D/PhysicsKitStore.h"

#include <map>
#include <string>
#include <vector>

namespace physkit
{
class RecordingPhysicsKit : public PhysicsKitStore
{
  public:
    // The log, one line per call ("CreateStaticActor ...", "SetShapeFlag ...").
    const std::vector<std::string>& GetLog() const { return m_Log; }
    void ClearLog() { m_Log.clear(); }
    // The number of lines that start with the prefix.
    int CountCalls(const std::string& prefix) const;

    // The next count calls of the name (CreateSDK, InitCooking, CreateScene, CreateMaterial, CreateStaticActor,
    // CreateCCDSkeleton) fail as the kit fails them.
    void RefuseNext(const std::string& call, int count = 1) { m_Refusals[call] += count; }
    // Breaks a joint as the kit does when it is overloaded (the scene's joint report hears of it).
    void ReportJointBreak(JointHandle joint, float impulse) { BreakJoint(joint, impulse); }

    bool RaycastClosestShape(SceneHandle scene, const Ray& ray, ShapesType type, RaycastHit& hit, uint32_t groups,
                             float maxDistance, uint32_t hints) const override;
    uint32_t RaycastAllShapes(SceneHandle scene, const Ray& ray, RaycastReport& report, ShapesType type,
                              uint32_t groups, float maxDistance, uint32_t hints) const override;
    bool RaycastShape(ShapeHandle shape, const Ray& ray, float maxDistance, uint32_t hints, RaycastHit& hit,
                      bool firstHit) const override;

  protected:
    bool IsRecording() const override { return true; }
    void Record(const std::string& line) override { m_Log.push_back(line); }
    bool IsRefused(const char* call) override;

  private:
    std::vector<std::string> m_Log;
    std::map<std::string, int> m_Refusals;
};

// The first intersection of the ray with the shape of the descriptor at the pose within maxDistance (a ray
// that starts inside reports distance 0 and the reversed direction as normal).
bool IntersectRayShape(const ShapeDesc& desc, const Pose& worldPose, const Ray& ray, float maxDistance,
                       RaycastHit& hit);
} // namespace physkit
