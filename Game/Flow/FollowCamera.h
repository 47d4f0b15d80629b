#pragma once
// FollowCamera: the game camera. After every frame's updates it follows a focus point (the player, or the
// run's start before a run) at an offset chosen by the game state: fixed framings on the main and pause
// screens, and during a run an offset that widens as the pursuing hazard falls behind and as the slope ahead
// rises. Offset and focus are smoothed per axis (with a player the focus x and z follow it exactly); shakes
// and sideways nudges can be added. The rig is kept at the focus plus its offset. One camera exists; others
// reach it through its static instance.

#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace ZorvaEngine
{
class AnimationCurve;
}

class FollowCamera : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(FollowCamera, ZorvaEngine::MonoBehaviour, "", "FollowCamera")
  public:
    using Vector3 = ZorvaEngine::Vector3;

    static FollowCamera* Instance;
    static FollowCamera* Live();

    // Serialized, in order.
    ZorvaEngine::Component* rig = nullptr;
    // Made when the camera wakes (not stored with the scene: a curve field is read on the loading thread).
    ZorvaEngine::AnimationCurve* speedPullback = nullptr;
    float terrainLookAhead = 20.0f;
    float heightLow = 0.0f;
    float heightHigh = 50.0f;
    Vector3 nearOffsetLow{10.0f, 0.0f, -20.0f};
    Vector3 farOffsetLow{10.0f, 0.0f, -10.0f};
    Vector3 nearOffsetHigh{40.0f, -30.0f, -100.0f};
    Vector3 farOffsetHigh{40.0f, -30.0f, -80.0f};
    Vector3 idleOffset{0.0f, 0.0f, -10.0f};
    Vector3 menuOffset{0.0f, 0.0f, -10.0f};
    Vector3 pauseOffset{0.0f, 10.0f, -10.0f};
    Vector3 spareOffset{0.0f, 0.0f, -10.0f};
    float hazardNear = 20.0f;
    float hazardFar = 100.0f;
    float offsetRate = 4.0f;
    Vector3 focusRate{15.0f, 15.0f, 15.0f};
    Vector3 rigOffset{0.0f, 0.0f, -10.0f};
    bool snapNext = true;
    Vector3 focus{0.0f, 0.0f, 0.0f};
    Vector3 offset{0.0f, 0.0f, 0.0f};
    Vector3 nudge{0.0f, 0.0f, 0.0f};
    float shakeRemaining = 0.0f;
    float shakeDuration = 1.0f;
    float shakeStrength = 0.0f;

    // The offset the last update aimed at before smoothing and shake (tests read it).
    Vector3 targetOffset{0.0f, 0.0f, 0.0f};

    void Awake();
    void LateUpdate();
    void OnDestroy();
    void UpdateCamera();
    void Snap();
    void Nudge(Vector3 v);
    void Shake(float duration, float strength);
    bool IsSettled();
    Vector3 GetFocusTarget();
    // The target offset for a focus (steps 2 to 4 of the update).
    Vector3 ComputeTargetOffset(Vector3 f);

    static void DeclareScriptMembers(scripthost::ClassBuilder<FollowCamera>& c);
};
