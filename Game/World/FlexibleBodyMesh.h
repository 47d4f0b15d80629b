#pragma once
// FlexibleBodyMesh: a long, bendable body drawn behind a player object as a textured ribbon of quads, with a
// head, a tail, a seat, the player's power-up and evenly spaced parts kept on it. Its centre line is rebuilt
// every frame: in curve mode a cubic Bezier curve whose control points follow the trail of passed positions on
// the ground and form a fixed shape in the air (both ends bending with the jump input, held above the
// terrain); in wave mode the trail resampled at equal spacing and pushed sideways by a travelling wave. The
// texture runs through a row-major sheet of cells. The growing mount form owns it: it tweens Length and calls
// GroundedUpdate and AirborneUpdate after each of its steps.

#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cstdint>
#include <vector>

class CircleCollider;
class PlayerSkier;

class FlexibleBodyMesh : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(FlexibleBodyMesh, ZorvaEngine::MonoBehaviour, "", "FlexibleBodyMesh")
  public:
    using Vector3 = ZorvaEngine::Vector3;

    // ---- Fields, in layout order ----
    ZorvaEngine::Component* head = nullptr;
    ZorvaEngine::Component* tail = nullptr;
    ZorvaEngine::Component* seat = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Component*>* spacedParts = nullptr;
    ZorvaEngine::AnimationCurve* waveShape = nullptr;            // by wave phase; made at wake when missing
    ZorvaEngine::AnimationCurve* waveAmplitudeBySpeed = nullptr; // by the motor's velocity x
    ZorvaEngine::AnimationCurve* waveFalloff = nullptr;          // by the distance from the head / length
    std::vector<Vector3> trail;                                  // world positions passed, oldest first
    CircleCollider* motor = nullptr;
    ZorvaEngine::Transform* bodyTransform = nullptr;
    scripthost::ArrayOf<Vector3>* points = nullptr; // local, head first
    ZorvaEngine::Mesh* mesh = nullptr;
    scripthost::ArrayOf<Vector3>* vertices = nullptr;
    scripthost::ArrayOf<int32_t>* triangles = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Vector2>* uvs = nullptr;
    PlayerSkier* player = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Rect>* cells = nullptr;
    scripthost::ArrayOf<float>* segmentLengths = nullptr;
    ZorvaEngine::Transform* powerUpTransform = nullptr;
    ZorvaEngine::Rect firstCell{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t cellCount = 0;
    int32_t cellsPerSecond = 0;
    int32_t shapeMode = 1; // 0 wave, 1 curve, other: the centre line is left alone
    float firstControlFraction = 0.25f;
    float secondControlFraction = 0.25f;
    int32_t segments = 8;
    float baseLength = 4.0f;
    float width = 0.3f;
    Vector3 headOffset{0.0f, 0.0f, 0.0f};
    float headTurnRate = -1.0f;
    Vector3 tailOffset{0.0f, 0.0f, 0.0f};
    float tailTurnRate = -1.0f;
    Vector3 seatPlacement{0.0f, 0.0f, 0.0f};
    Vector3 powerUpPlacement{0.0f, 0.0f, 0.0f};
    Vector3 spacedStart{0.0f, 0.0f, 0.0f};
    float spacing = 2.0f;
    bool lockRotation = false;
    float totalLength = 0.0f;
    float airBendSmoothing = 0.5f;
    float airBend = 0.0f;
    float airBendIdle = 0.0f;
    float airBendCharging = 0.0f;
    Vector3 controlPoints[4] = {};
    int32_t cellIndex = 0;
    float lastCellTime = 0.0f;
    float length = 0.0f;
    bool followingTrail = false;

    float get_Length() { return length; }
    void set_Length(float value) { length = value; }
    bool get_FollowingTrail() { return followingTrail; }
    void set_FollowingTrail(bool value) { followingTrail = value; }
    void GroundedUpdate();
    void AirborneUpdate();

    // ---- The steps, open to the owner and to tests ----
    void Initialise();
    static Vector3 CubicBezier(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t);
    static Vector3 RotateAbout(Vector3 point, Vector3 pivot, float angle, Vector3 axis);
    // The local point lifted above the terrain (kept at its distance from the anchor when one is given).
    Vector3 ClampAboveGround(Vector3 point, const Vector3* anchor);
    void ShapeAsWave(Vector3 h);
    void ShapeAlongTrail(Vector3 h);
    void BuildMesh(scripthost::ArrayOf<Vector3>* line, scripthost::ArrayOf<float>* lengths, float total);
    void FrameUpdate();

    // ---- Engine callbacks ----
    void Awake() { Initialise(); }
    void OnEnable();
    void Start();
    // The rotation lock runs before the frame update.
    void Update();
    void LateUpdate() { FrameUpdate(); }
    void OnDrawGizmos();

    static void DeclareScriptMembers(scripthost::ClassBuilder<FlexibleBodyMesh>& c);

  private:
    void TrimTrailOlderThan(int32_t k);
    void PlaceEnd(ZorvaEngine::Component* part, Vector3 localFrom, Vector3 localTo, Vector3 offset, float turnRate,
                  bool reversed);
};

void DeclareFlexibleBodyScriptClasses(scripthost::ModuleBuilder& m);
