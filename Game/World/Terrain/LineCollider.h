#pragma once
// LineCollider: a hand-placed polyline that the terrain world sweeps (and, for ground lines, samples). Once
// active it turns its local points into world-space LineSegment records and registers with its world, and
// builds an engine edge collider from the same points for the 2D physics. A breakable line loses (or has a
// gap cut into) the struck segment when the player breaks it; the edge collider keeps the whole line.

#include "Game/World/Terrain/GameEvent.h"
#include "Game/World/Terrain/GeometryUtils.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class CircleCollider;

// Surface kinds; the first (0) is the default, plain snow. Each kind has its own surface effect.
enum SurfaceType : int32_t
{
    SurfaceTypeDefault = 0,
    SurfaceTypeIce = 1,
    SurfaceTypeWood = 2,
};
inline constexpr int32_t kSurfaceTypeCount = 3;

class LineSegment : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(LineSegment, scripthost::ManagedObject, "", "LineSegment")
  public:
    ZorvaEngine::Vector3 start{0.0f, 0.0f, 0.0f};
    ZorvaEngine::Vector3 end{0.0f, 0.0f, 0.0f};

    static LineSegment* Create(ZorvaEngine::Vector3 start, ZorvaEngine::Vector3 end);
    static void DeclareScriptMembers(scripthost::ClassBuilder<LineSegment>& c);
};

class LineCollider : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(LineCollider, ZorvaEngine::MonoBehaviour, "", "LineCollider")
  public:
    scripthost::ManagedString* label = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Vector3>* points = nullptr;
    ZorvaEngine::GameObject* breakPrefab = nullptr;
    GameEvent<ContactInfo, CircleCollider*> onBreak;
    GameEvent<ContactInfo, CircleCollider*> onContact;
    int32_t worldIndex = 0;
    SurfaceType surfaceType = SurfaceTypeDefault;
    int32_t layerMask = -1;
    bool collideWithEndPoints = false;
    float restitutionBonus = 0.0f;
    float frictionBonus = 0.0f;
    float minSpeed = 0.0f;
    float breakSpeed = 1000.0f;
    float breakGap = 1.0f;
    bool splitOnBreak = false;
    bool isGround = false;
    bool buildEdgeCollider = true;

    // The world-space segments; null while inactive.
    std::vector<LineSegment*>* GetSegments() { return m_HasSegments ? &m_Segments : nullptr; }

    void Break(ContactInfo contact, CircleCollider* motor);
    void NotifyContact(ContactInfo contact, CircleCollider* motor);
    void BuildEdgeCollider();

    void OnEnable();
    void OnDisable();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<LineCollider>& c);

  private:
    std::vector<LineSegment*> m_Segments;
    bool m_HasSegments = false;
};

void DeclareLineColliderScriptClasses(scripthost::ModuleBuilder& m);
