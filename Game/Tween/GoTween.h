#pragma once
// Tweens: AbstractGoTween (timing and the state machine shared with collections), GoTween (one target and
// its properties), TweenConfig (the reusable fluent description a GoTween is built from), the base of
// every animated property and the handler object raised on start and completion. All are script objects
// of the game's module; they live on the host heap and hold each other through traced references.

#include "Game/Tween/GoEasing.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>
#include <memory>
#include <vector>

class GoPath;
enum class GoLookMode : int32_t;
enum class GoMaterialColorKind : int32_t;
namespace ZorvaEngine
{
class Transform;
}

enum class GoTweenStatus : int32_t
{
    Running = 0,
    Paused = 1,
    Complete = 2,
    Destroyed = 3,
};

enum class GoLoopMode : int32_t
{
    Restart = 0,
    PingPong = 1,
};

enum class GoUpdatePass : int32_t
{
    Update = 0,
    LateUpdate = 1,
    FixedUpdate = 2,
    RealTimeUpdate = 3,
};

enum class GoDuplicateRule : int32_t
{
    Ignore = 0,
    RemoveFromRunning = 1,
    RejectNew = 2,
};

class AbstractGoTween;
class GoTween;

// A handler taking the tween: a function with a target object that the collector traces.
class GoTweenHandler : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(GoTweenHandler, scripthost::ManagedObject, "", "GoTweenHandler")
  public:
    using Function = void (*)(scripthost::ManagedObject* target, AbstractGoTween* tween);
    static GoTweenHandler* Create(Function function, scripthost::ManagedObject* target = nullptr);
    void Invoke(AbstractGoTween* tween);
    static void DeclareScriptMembers(scripthost::ClassBuilder<GoTweenHandler>& c);

    Function m_Function = nullptr;
    scripthost::ManagedObject* m_Target = nullptr;
};

// The base of every animated property. Equality: two named properties are equal when their names are;
// otherwise two properties of the same class are equal.
class AbstractGoTweenProperty : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(AbstractGoTweenProperty, scripthost::ManagedObject, "", "AbstractGoTweenProperty")
  public:
    virtual bool Equals(const AbstractGoTweenProperty* other) const;
    virtual void PrepareForUse() = 0;
    virtual void Tick(float totalElapsedTime) = 0;
    virtual bool ValidateTarget(scripthost::ManagedObject* target);
    virtual void Init(GoTween* owner);
    // A member-by-member copy, not attached, without ease function.
    virtual AbstractGoTweenProperty* Clone() const = 0;
    // The member name of a named property, else null.
    virtual const char* GetPropertyName() const { return nullptr; }

    void SetEaseType(int32_t ease);
    bool IsInitialized() const { return isInitialized; }
    bool IsRelative() const { return isRelative; }
    GoTween* GetOwner() const { return owner; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<AbstractGoTweenProperty>& c);

    GoTween* owner = nullptr;
    GoEaseFunction* easeFunction = nullptr;
    bool isInitialized = false;
    bool isRelative = false;

  protected:
    // For Clone: copies the configured state and leaves the copy unattached.
    void CopyConfigurationTo(AbstractGoTweenProperty& copy) const;
};

class AbstractGoTween : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(AbstractGoTween, scripthost::ManagedObject, "", "AbstractGoTween")
  public:
    virtual void GoTo(float time);
    virtual void Complete();
    virtual void Rewind() = 0;
    virtual void Destroy();
    virtual std::vector<AbstractGoTweenProperty*>& AllTweenProperties() = 0;
    virtual bool ContainsTweenProperty(AbstractGoTweenProperty* property) = 0;
    virtual bool RemoveTweenProperty(AbstractGoTweenProperty* property) = 0;
    virtual bool IsValid() = 0;
    // True when the runner should treat the tween as finished.
    virtual bool Update(float deltaTime);
    virtual void OnComplete();
    virtual void OnStart();

    void Pause();
    void Play();
    void PlayForward();
    void PlayBackwards();
    void Restart();
    void Reverse();
    void GoToAndPlay(float time);
    // A coroutine iterator that waits a frame at a time until the tween is Complete or Destroyed.
    scripthost::ManagedObject* WaitForCompletion();

    GoTweenStatus GetState() const { return state; }
    void SetState(GoTweenStatus value) { state = value; }
    float GetDuration() const { return duration; }
    void SetDuration(float value) { duration = value; }
    float GetTotalDuration() const { return totalDuration; }
    void SetTotalDuration(float value) { totalDuration = value; }
    float GetTimeScale() const { return timeScale; }
    void SetTimeScale(float value) { timeScale = value; }
    GoUpdatePass GetUpdatePass() const { return updatePass; }
    void SetUpdatePass(GoUpdatePass value) { updatePass = value; }
    GoLoopMode GetLoopMode() const { return loopMode; }
    void SetLoopMode(GoLoopMode value) { loopMode = value; }
    int32_t GetIterations() const { return iterations; }
    void SetIterations(int32_t value) { iterations = value; }
    bool GetRemoveWhenComplete() const { return removeWhenComplete; }
    void SetRemoveWhenComplete(bool value) { removeWhenComplete = value; }
    bool IsReversed() const { return reversed; }
    void SetReversed(bool value) { reversed = value; }
    float GetTotalElapsed() const { return totalElapsed; }
    float GetElapsed() const { return elapsed; }
    bool IsPingPongReturning() const { return pingPongReturning; }
    int32_t GetCompletedLoops() const { return completedLoops; }
    void SetOnStart(GoTweenHandler* handler) { startHandler = handler; }
    void SetOnComplete(GoTweenHandler* handler) { completeHandler = handler; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<AbstractGoTween>& c);

    int32_t id = 0;
    GoTweenStatus state = GoTweenStatus::Running;
    float duration = 0.0f;
    float totalDuration = 0.0f;
    float timeScale = 1.0f;
    GoUpdatePass updatePass = GoUpdatePass::Update;
    GoLoopMode loopMode = GoLoopMode::Restart;
    int32_t iterations = 1;
    bool removeWhenComplete = true;
    bool reversed = false;
    float totalElapsed = 0.0f;
    float elapsed = 0.0f;
    int32_t completedLoops = 0;
    bool pingPongReturning = false;
    bool started = false;
    bool completed = false;
    GoTweenHandler* startHandler = nullptr;
    GoTweenHandler* completeHandler = nullptr;
};

// The iterator of AbstractGoTween::WaitForCompletion.
class GoTweenCompletionWait : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(GoTweenCompletionWait, scripthost::ManagedObject, "", "GoTweenCompletionWait")
  public:
    bool MoveNext();
    scripthost::ManagedObject* GetCurrent() { return nullptr; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<GoTweenCompletionWait>& c);

    AbstractGoTween* tween = nullptr;
};

class TweenConfig : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(TweenConfig, scripthost::ManagedObject, "", "TweenConfig")
  public:
    // The defaults of a new configuration (loop mode, ease and pass from the runner's defaults).
    static TweenConfig* Create();

    TweenConfig* AddTweenProperty(AbstractGoTweenProperty* property);

    // Property builders: each appends a new property object (the relative flag sets its relative flag).
    TweenConfig* AddPositionProperty(ZorvaEngine::Vector3 end, bool relative = false);
    TweenConfig* AddLocalPositionProperty(ZorvaEngine::Vector3 end, bool relative = false);
    TweenConfig* AddPositionPathProperty(std::shared_ptr<GoPath> path, bool relative, GoLookMode lookMode,
                                         ZorvaEngine::Transform* lookTarget = nullptr);
    TweenConfig* AddUniformScaleProperty(float scale, bool relative = false);
    TweenConfig* AddScaleProperty(ZorvaEngine::Vector3 end, bool relative = false);
    TweenConfig* AddScalePathProperty(std::shared_ptr<GoPath> path, bool relative = false);
    TweenConfig* AddEulerAnglesProperty(ZorvaEngine::Vector3 end, bool relative = false);
    TweenConfig* AddLocalEulerAnglesProperty(ZorvaEngine::Vector3 end, bool relative = false);
    TweenConfig* AddRotationProperty(ZorvaEngine::Vector3 end, bool relative = false);
    TweenConfig* AddLocalRotationProperty(ZorvaEngine::Vector3 end, bool relative = false);
    TweenConfig* AddMaterialColorProperty(ZorvaEngine::Color end, GoMaterialColorKind kind, bool relative = false);
    TweenConfig* AddShakeProperty(ZorvaEngine::Vector3 magnitude, int32_t shakeFlags, int32_t frameModulus = 1,
                                  bool local = false);
    TweenConfig* AddVector2Property(const char* propertyName, ZorvaEngine::Vector2 end, bool relative = false);
    TweenConfig* AddVector3Property(const char* propertyName, ZorvaEngine::Vector3 end, bool relative = false);
    TweenConfig* AddVector4Property(const char* propertyName, ZorvaEngine::Vector4 end, bool relative = false);
    TweenConfig* AddVector3PathProperty(const char* propertyName, std::shared_ptr<GoPath> path, bool relative = false);
    TweenConfig* AddVector3XProperty(const char* propertyName, float end, bool relative = false);
    TweenConfig* AddVector3YProperty(const char* propertyName, float end, bool relative = false);
    TweenConfig* AddVector3ZProperty(const char* propertyName, float end, bool relative = false);
    TweenConfig* AddColorProperty(const char* propertyName, ZorvaEngine::Color end, bool relative = false);
    TweenConfig* AddIntProperty(const char* propertyName, int32_t end, bool relative = false);
    TweenConfig* AddFloatProperty(const char* propertyName, float end, bool relative = false);
    TweenConfig* ClearProperties();
    TweenConfig* SetDelay(float seconds);
    TweenConfig* SetIterations(int32_t count);
    TweenConfig* SetIterations(int32_t count, GoLoopMode mode);
    TweenConfig* SetTimeScale(int32_t scale);
    TweenConfig* SetEase(GoEase value);
    TweenConfig* StartPaused();
    TweenConfig* SetUpdatePass(GoUpdatePass pass);
    TweenConfig* SetFrom();
    TweenConfig* OnComplete(GoTweenHandler* handler);
    TweenConfig* OnStart(GoTweenHandler* handler);
    TweenConfig* SetId(int32_t value);
    std::vector<AbstractGoTweenProperty*>& GetProperties() { return properties; }

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<TweenConfig>& c);

    std::vector<AbstractGoTweenProperty*> properties;
    GoTweenHandler* completeHandler = nullptr;
    GoTweenHandler* startHandler = nullptr;
    int32_t id = 0;
    float delay = 0.0f;
    int32_t iterations = 1;
    int32_t timeScale = 1;
    GoLoopMode loopMode = GoLoopMode::Restart;
    GoEase ease = GoEase::Linear;
    bool startPaused = false;
    GoUpdatePass updatePass = GoUpdatePass::Update;
    bool isFrom = false;
};

class GoTween : public AbstractGoTween
{
    ZORVA_SCRIPT_CLASS(GoTween, AbstractGoTween, "", "GoTween")
  public:
    // Not added to the runner (TweenRunner::AddTween does that).
    static GoTween* Create(scripthost::ManagedObject* target, float duration, TweenConfig* config,
                           GoTweenHandler* onComplete = nullptr);

    void AddTweenProperty(AbstractGoTweenProperty* property);
    bool RemoveTweenProperty(AbstractGoTweenProperty* property) override;
    bool ContainsTweenProperty(AbstractGoTweenProperty* property) override;
    std::vector<AbstractGoTweenProperty*>& AllTweenProperties() override { return properties; }
    void ClearTweenProperties() { properties.clear(); }
    void SetEase(GoEase value);
    bool IsValid() override { return target != nullptr; }
    void Destroy() override;
    void Rewind() override { Reset(true); }
    void Reset(bool skipDelay);
    void Complete() override;
    void GoTo(float time) override;
    bool Update(float deltaTime) override;
    void OnStart() override;

    scripthost::ManagedObject* GetTarget() const { return target; }
    void SetTarget(scripthost::ManagedObject* value);
    float GetDelay() const { return delay; }
    void SetDelay(float value) { delay = value; }
    bool IsFrom() const { return isFrom; }
    void SetIsFrom(bool value) { isFrom = value; }
    GoEase GetEase() const { return ease; }

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<GoTween>& c);

    scripthost::ManagedObject* target = nullptr;
    std::vector<AbstractGoTweenProperty*> properties;
    float delay = 0.0f;
    float delayElapsed = 0.0f;
    bool delayDone = false;
    GoEase ease = GoEase::Linear;
    bool isFrom = false;
    // The target is an engine object, whose destruction the target check looks for.
    bool targetIsEngineObject = false;
};

namespace GoTweenHelpers
{
// A new function object for the curve; values outside 0..31 give Linear.
GoEaseFunction* EaseFunctionFor(GoEase ease);
// True when the target is null or a destroyed engine object.
bool IsTargetGone(scripthost::ManagedObject* target);
// The same, with the target already known to be (or not to be) an engine object.
bool IsTargetGone(scripthost::ManagedObject* target, bool isEngineObject);
bool IsEngineObject(scripthost::ManagedObject* target);
} // namespace GoTweenHelpers
