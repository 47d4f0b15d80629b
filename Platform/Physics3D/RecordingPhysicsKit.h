#pragma once
// The recording kit for tests: every call with its key arguments and descriptors is logged in order, the
// named calls can be scripted to refuse, and the queries are answered exactly from the shapes' geometry
// (boxes, spheres and capsules as the descriptors and poses give them; mesh shapes are never hit), so a
// test of the engine's physics runs the same on this kit and on Bullet.

#include "Platform/Physics3D/PhysicsKitStore.h"

#include <map>
#include <mutex>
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
    // The recording kit moves no cloth particle: each step writes the particles as they are. A scripted tear
    // happens at the cloth's next step: the particle is torn off towards the direction (a new particle whose
    // parent is the torn one takes its triangles on that side).
    void ScriptClothTear(ClothHandle cloth, uint32_t particle, const Vec3& direction)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Tears.push_back({cloth, particle, direction});
    }
    // Places a particle (a scripted result of the next steps).
    void ScriptClothParticle(ClothHandle cloth, uint32_t particle, const Vec3& position);

    bool RaycastClosestShape(SceneHandle scene, const Ray& ray, ShapesType type, RaycastHit& hit, uint32_t groups,
                             float maxDistance, uint32_t hints) const override;
    uint32_t RaycastAllShapes(SceneHandle scene, const Ray& ray, RaycastReport& report, ShapesType type,
                              uint32_t groups, float maxDistance, uint32_t hints) const override;
    bool RaycastShape(ShapeHandle shape, const Ray& ray, float maxDistance, uint32_t hints, RaycastHit& hit,
                      bool firstHit) const override;

  protected:
    void StepCloths(SceneHandle handle, SceneRecord& scene, float elapsedTime) override;
    bool IsRecording() const override { return true; }
    // Cloth scenes step on job workers: the log and the scripted tears are shared between them.
    void Record(const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Log.push_back(line);
    }
    bool IsRefused(const char* call) override;

  private:
    std::vector<std::string> m_Log;
    std::map<std::string, int> m_Refusals;
    struct Tear
    {
        ClothHandle cloth;
        uint32_t particle;
        Vec3 direction;
    };
    std::vector<Tear> m_Tears;
    std::mutex m_Lock;
};

// The first intersection of the ray with the shape of the descriptor at the pose within maxDistance (a ray
// that starts inside reports distance 0 and the reversed direction as normal).
bool IntersectRayShape(const ShapeDesc& desc, const Pose& worldPose, const Ray& ray, float maxDistance,
                       RaycastHit& hit);
} // namespace physkit
