#pragma once
// UITweenBase: the base of every interface tween. It owns time (start delay, pass length, real or scaled
// clock), the progress with its direction, the repeat modes, the easings with an optional shaping curve and
// the finish report of a single pass; a kind adds two end values of one property and ApplyValue, which writes
// the shaped value into it. Tweens start from code through Launch (usually through a kind's StartOn), through
// Run, RunForward, RunBackward and Reverse, or by enabling one placed in a scene.

#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

namespace Toolkit
{

class UITweenBase : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UITweenBase, ZorvaEngine::MonoBehaviour, "Toolkit", "UITweenBase")
  public:
    // UITweenBase/Easing; any other value behaves as Straight.
    enum class Easing : int32_t
    {
        Straight = 0,
        SineIn = 1,
        SineOut = 2,
        SineInOut = 3,
        BounceAtEnd = 4,
        BounceAtStart = 5,
    };
    // UITweenBase/RepeatMode; with any other value progress is neither wrapped nor reflected.
    enum class RepeatMode : int32_t
    {
        Single = 0,
        Repeat = 1,
        BackAndForth = 2,
    };

    // ---- Configuration ----
    ZorvaEngine::AnimationCurve* shapeCurve = nullptr;
    UICallback::List* finishCallbacks = nullptr;
    ZorvaEngine::GameObject* finishTarget = nullptr;
    scripthost::ManagedString* finishMessage = nullptr;
    Easing easing = Easing::Straight;
    RepeatMode repeatMode = RepeatMode::Single;
    bool useRealTime = true;
    float startDelay = 0.0f;
    float lengthSeconds = 1.0f;
    bool sharperEasing = false;
    int32_t groupId = 0;

    // ---- Run-time ----
    bool hasStarted = false;
    float startTime = 0.0f;
    float cachedLength = 0.0f;
    float stepRate = 1000.0f;
    float progress = 0.0f;

    // The tween whose finish is being reported (callbacks and finish message), else null.
    static UITweenBase* finishingTween;

    virtual ~UITweenBase() = default;
    // Makes the default finish list and shaping curve when they are missing; kinds also find targets here.
    virtual void Awake();

    // The identity line from (0, 0) to (1, 1).
    static ZorvaEngine::AnimationCurve* DefaultShapeCurve();

    float GetStepRate();
    float GetProgress() const { return progress; }
    void SetProgress(float value);
    int32_t GetDirection() const { return stepRate >= 0.0f ? 1 : -1; }
    void Run(bool forward);
    void RunForward() { Run(true); }
    void RunBackward() { Run(false); }
    void Rewind();
    void Reverse();
    void ApplyProgress(float value, bool finished);
    // Writes the shaped value into the kind's property.
    virtual void ApplyValue(float value, bool finished) = 0;
    static float BounceCurve(float x);

    // The kind K on the object (added when missing), reset to a fresh single forward pass of the length.
    template <class K> static K* Launch(ZorvaEngine::GameObject* object, float length)
    {
        if (!UIToolkitTools::IsPresent(object))
            return nullptr;
        K* tween = object->GetComponent<K>();
        if (!UIToolkitTools::IsPresent(tween))
            tween = object->AddComponent<K>();
        tween->ResetForLaunch(length);
        return tween;
    }
    void ResetForLaunch(float length);

    // ---- Engine messages ----
    void Start();
    void Update();
    void OnDisable();
    // One step of the clock (the per-frame update).
    void Step();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UITweenBase>& c);
};

void DeclareTweenEnums(scripthost::ModuleBuilder& m);
} // namespace Toolkit
