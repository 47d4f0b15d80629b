#pragma once
// The toolkit's motion demonstrations: followers that lag behind their parent's position or rotation, turning
// towards a target, tilting after the pointer or after the object's own sideways movement, windows that turn
// after their place on the screen, steady rotation, rotation by dragging, and an idle animation with random
// breaks. The game uses none of them. Angles are degrees, times seconds. Main thread only.

#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace ZorvaEngine
{
class Animation;
class AnimationClip;
class Camera;
class Rigidbody;
} // namespace ZorvaEngine

namespace Toolkit
{
// Follows the parent's position (with the start offset) axis by axis, each at its own rate per second.
class DemoTrailPosition : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DemoTrailPosition, ZorvaEngine::MonoBehaviour, "Toolkit", "DemoTrailPosition")
  public:
    ZorvaEngine::Vector3 speed = ZorvaEngine::Vector3(10.0f, 10.0f, 10.0f);
    bool realTime = false; // follow on the unscaled clock
    ZorvaEngine::Transform* cachedTransform = nullptr;
    ZorvaEngine::Vector3 offset;
    ZorvaEngine::Vector3 followed;

    void Start();
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<DemoTrailPosition>& c);
};

// Follows the parent's rotation (with the start's relative rotation), speed as a blend rate per second.
class DemoTrailRotation : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DemoTrailRotation, ZorvaEngine::MonoBehaviour, "Toolkit", "DemoTrailRotation")
  public:
    float speed = 10.0f;
    bool realTime = false;
    ZorvaEngine::Transform* cachedTransform = nullptr;
    ZorvaEngine::Quaternion relative;
    ZorvaEngine::Quaternion followed;

    void Start();
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<DemoTrailRotation>& c);
};

// Turns to look at the target; a target within 0.001 units leaves the rotation alone.
class DemoFaceTarget : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DemoFaceTarget, ZorvaEngine::MonoBehaviour, "Toolkit", "DemoFaceTarget")
  public:
    ZorvaEngine::Transform* target = nullptr;
    float turnSpeed = 8.0f;
    ZorvaEngine::Transform* cachedTransform = nullptr;

    void Start();
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<DemoFaceTarget>& c);
};

// Tilts after the pointer's place on the screen: full tilt at `range` (a fraction of half the screen, at least
// 0.1) from the centre.
class DemoPointerTilt : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DemoPointerTilt, ZorvaEngine::MonoBehaviour, "Toolkit", "DemoPointerTilt")
  public:
    ZorvaEngine::Vector2 maxAngles = ZorvaEngine::Vector2(5.0f, 3.0f);
    float range = 1.0f;
    ZorvaEngine::Transform* cachedTransform = nullptr;
    ZorvaEngine::Quaternion startRotation;
    ZorvaEngine::Vector2 tilt;

    void Start();
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<DemoPointerTilt>& c);
};

// Plays the "idle" clip and now and then cross-fades in one of the clips named "idle..." on the layer above.
class DemoIdleBreaks : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DemoIdleBreaks, ZorvaEngine::MonoBehaviour, "Toolkit", "DemoIdleBreaks")
  public:
    ZorvaEngine::Animation* animation = nullptr;
    ZorvaEngine::AnimationClip* idleClip = nullptr;
    scripthost::ManagedList* breakClips = nullptr; // List<AnimationClip>
    float nextBreakTime = 0.0f;
    int32_t lastBreak = 0;

    void Start();
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<DemoIdleBreaks>& c);
};

// Turns steadily; with a rigid body it turns the body in the physics steps.
class DemoRotator : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DemoRotator, ZorvaEngine::MonoBehaviour, "Toolkit", "DemoRotator")
  public:
    ZorvaEngine::Vector3 turnsPerSecond = ZorvaEngine::Vector3(0.0f, 0.1f, 0.0f);
    ZorvaEngine::Transform* cachedTransform = nullptr;
    ZorvaEngine::Rigidbody* body = nullptr;

    void Start();
    void Update();
    void FixedUpdate();
    void ApplyStep(float deltaTime);
    static void DeclareScriptMembers(scripthost::ClassBuilder<DemoRotator>& c);
};

// Drags turn the target about its vertical axis (half a degree per pixel at speed 1); a drag never clicks.
class DemoDragRotate : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DemoDragRotate, ZorvaEngine::MonoBehaviour, "Toolkit", "DemoDragRotate")
  public:
    ZorvaEngine::Transform* target = nullptr;
    float speed = 1.0f;
    ZorvaEngine::Transform* cachedTransform = nullptr;

    void Start();
    void OnDragDelta(ZorvaEngine::Vector2 delta);
    static void DeclareScriptMembers(scripthost::ClassBuilder<DemoDragRotate>& c);
};

// Yaws after the object's horizontal place in the camera's view: -maxYaw at the left edge, +maxYaw at the right.
class DemoScreenYaw : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DemoScreenYaw, ZorvaEngine::MonoBehaviour, "Toolkit", "DemoScreenYaw")
  public:
    ZorvaEngine::Camera* uiCamera = nullptr;
    float maxYaw = 20.0f;
    ZorvaEngine::Transform* cachedTransform = nullptr;

    void Start();
    void Update();
    void OnDisable();
    static void DeclareScriptMembers(scripthost::ClassBuilder<DemoScreenYaw>& c);
};

// Leans against its own sideways movement and springs back upright.
class DemoMotionTilt : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DemoMotionTilt, ZorvaEngine::MonoBehaviour, "Toolkit", "DemoMotionTilt")
  public:
    float maxTilt = 30.0f;
    ZorvaEngine::Transform* cachedTransform = nullptr;
    ZorvaEngine::Vector3 lastPosition;
    float angle = 0.0f;

    void Start();
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<DemoMotionTilt>& c);
};

void DeclareMotionDemoClasses(scripthost::ModuleBuilder& m);
} // namespace Toolkit
