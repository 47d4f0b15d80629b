#pragma once
// Small behaviours that animate the object they sit on without game logic: a sine wobble of position (and, in
// RotationWobble, of rotation), a camera-following parallax layer, a spinner, MotionTilt (tilts an object along
// its direction of motion and sways a child), a timed return to the object pool, a constant mover, three
// texture animators (a widget's texture rectangle, a material's offset scrolled smoothly or stepped) and a
// widget colour cycler. The wobbles, the widget animators and TextureScroller run on real time; the rest on game
// time.
//
// NumberLabelSizer: a level component without behaviour that carries the width estimate of a whole number
// written with thousands separators in a 3D text mesh.

#include "Game/Flow/GameEnumerator.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cstdint>

namespace Toolkit
{
class UITextureWidget;
class UIWidget;
} // namespace Toolkit

class PositionWobble : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PositionWobble, ZorvaEngine::MonoBehaviour, "", "PositionWobble")
  public:
    float amplitude = 0.2f;
    float minFrequency = 0.25f;
    float maxFrequency = 0.5f;

    ZorvaEngine::Vector3 basePosition{0.0f, 0.0f, 0.0f};
    float phaseX = 0.0f;
    float frequencyX = 0.0f;
    float phaseY = 0.0f;
    float frequencyY = 0.0f;

    virtual void Start();
    virtual void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<PositionWobble>& c);
};

class RotationWobble : public PositionWobble
{
    ZORVA_SCRIPT_CLASS(RotationWobble, PositionWobble, "", "RotationWobble")
  public:
    float angleAmplitude = 30.0f;
    float minAngleFrequency = 0.25f;
    float maxAngleFrequency = 0.5f;
    ZorvaEngine::Vector3 axis{0.0f, 0.0f, 1.0f};

    ZorvaEngine::Quaternion baseRotation = ZorvaEngine::Quaternion::get_identity();
    float anglePhase = 0.0f;
    float angleFrequency = 0.0f;

    void Start() override;
    void Update() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<RotationWobble>& c);
};

class CameraParallax : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(CameraParallax, ZorvaEngine::MonoBehaviour, "", "CameraParallax")
  public:
    float factor = 0.5f;

    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<CameraParallax>& c);
};

class Spinner : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Spinner, ZorvaEngine::MonoBehaviour, "", "Spinner")
  public:
    ZorvaEngine::Vector3 axis{0.0f, 1.0f, 0.0f};
    // Degrees per second.
    float speed = 90.0f;

    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<Spinner>& c);
};

// Tilts its object along its direction of motion once it has moved minMove, at most maxTilt degrees from its
// parent's tilt when maxTilt is positive, and sways the target child by the sway curve (less while the current
// player is airborne). It starts again whenever its child count changes. The pool's despawn halts it until it
// starts again; disabling it puts the child back at its base angles.
class MotionTilt : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(MotionTilt, ZorvaEngine::MonoBehaviour, "", "MotionTilt")
  public:
    ZorvaEngine::Transform* target = nullptr;
    // Made when the component wakes: a flat line from (0, 0) to (2, 0).
    ZorvaEngine::AnimationCurve* swayCurve = nullptr;
    float minMove = 0.25f;
    float maxTilt = -1.0f;
    float turnRate = 5.0f;

    ZorvaEngine::Vector3 lastPosition{0.0f, 0.0f, 0.0f};
    ZorvaEngine::Quaternion currentRotation = ZorvaEngine::Quaternion::get_identity();
    ZorvaEngine::Quaternion targetRotation = ZorvaEngine::Quaternion::get_identity();
    bool halted = false;
    ZorvaEngine::Vector3 baseAngles{0.0f, 0.0f, 0.0f};
    int32_t expectedChildCount = 0;
    bool ready = false;

    void BeginInitialise();
    // The initialisation routine's step after its one-frame wait.
    void FinishInitialise();
    void Halt() { halted = true; }
    void ResetSway();

    void Awake();
    void OnEnable();
    void OnDisable() { ResetSway(); }
    void OnDespawned() { Halt(); }
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<MotionTilt>& c);
};

// MotionTilt's initialisation routine: waits one frame, then finishes it.
class MotionTiltInitialise : public GameEnumerator
{
    ZORVA_SCRIPT_CLASS(MotionTiltInitialise, GameEnumerator, "", "MotionTilt/<Initialise>c__Iterator0")
  public:
    MotionTilt* owner = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<MotionTiltInitialise>& c);

  protected:
    int32_t Step(int32_t from) override;
};

class TimedDespawn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(TimedDespawn, ZorvaEngine::MonoBehaviour, "", "TimedDespawn")
  public:
    float delay = 1.0f;

    // Cancels a pending despawn and schedules one after the seconds.
    void DespawnAfter(float seconds);
    void DespawnNow();

    void OnEnable();
    void OnDisable();
    static void DeclareScriptMembers(scripthost::ClassBuilder<TimedDespawn>& c);
};

class ConstantMover : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ConstantMover, ZorvaEngine::MonoBehaviour, "", "ConstantMover")
  public:
    ZorvaEngine::Vector3 velocity{0.0f, 0.0f, 0.0f};

    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ConstantMover>& c);
};

class UvRectScroller : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UvRectScroller, ZorvaEngine::MonoBehaviour, "", "UvRectScroller")
  public:
    float minSpeedX = 0.0f;
    float maxSpeedX = 0.1f;
    float minSpeedY = 0.0f;
    float maxSpeedY = 0.1f;

    Toolkit::UITextureWidget* widget = nullptr;
    float lastTime = 0.0f;
    float speedX = 0.0f;
    float speedY = 0.0f;

    void Start();
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<UvRectScroller>& c);
};

class TextureScroller : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(TextureScroller, ZorvaEngine::MonoBehaviour, "", "TextureScroller")
  public:
    ZorvaEngine::Vector2 scrollSpeed{1.0f, 0.0f};

    ZorvaEngine::Material* material = nullptr;
    float lastTime = 0.0f;

    void Start();
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<TextureScroller>& c);
};

class TextureFrameStepper : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(TextureFrameStepper, ZorvaEngine::MonoBehaviour, "", "TextureFrameStepper")
  public:
    ZorvaEngine::Vector2 frameStep{0.5f, 0.0f};
    float frameTime = 0.5f;

    ZorvaEngine::Material* material = nullptr;
    float timer = 0.0f;

    void Start();
    void OnEnable() { timer = 0.0f; }
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<TextureFrameStepper>& c);
};

class WidgetColorCycler : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(WidgetColorCycler, ZorvaEngine::MonoBehaviour, "", "WidgetColorCycler")
  public:
    scripthost::ArrayOf<ZorvaEngine::Color>* colors = nullptr;
    float duration = 0.0f;
    int32_t startIndex = 0;
    bool randomStart = false;

    Toolkit::UIWidget* widget = nullptr;
    int32_t index = 0;
    float lastTime = 0.0f;
    float timeLeft = 0.0f;
    ZorvaEngine::Color currentColor{1.0f, 1.0f, 1.0f, 1.0f};

    void Start();
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<WidgetColorCycler>& c);
};

class NumberLabelSizer : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(NumberLabelSizer, ZorvaEngine::MonoBehaviour, "", "NumberLabelSizer")
  public:
    // The estimated width of the value written with thousands separators: five character sizes per digit and
    // half that per separator. Zero counts one digit, a negative value its digits and one more for the sign.
    static float NumberWidth(ZorvaEngine::TextMesh* textMesh, int32_t value);
    // The number of decimal digits of the value's magnitude (1 for 0).
    static int32_t DigitCount(int32_t value);

    void Start() {}
    static void DeclareScriptMembers(scripthost::ClassBuilder<NumberLabelSizer>& c);
};

void DeclareSmallAnimatorScriptClasses(scripthost::ModuleBuilder& m);
