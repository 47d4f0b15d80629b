#pragma once
// The transform properties of a tween: position, Euler angles, rotation by shortest angles, scale and a
// shake, on the base that keeps a Vector3 start, end and change, plus the unclamped interpolation they
// share with the game's own properties.

#include "Game/Tween/GoPath.h"
#include "Game/Tween/GoTween.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <cstdint>
#include <memory>

// Bits of the channels a shake moves.
enum class GoShakeFlags : int32_t
{
    Position = 1,
    Scale = 2,
    EulerAngles = 4,
};

namespace GoTweenHelpers
{
// start + change * t, component by component, t not clamped (overshooting curves pass the end).
inline ZorvaEngine::Vector3 UnclampedLerp(const ZorvaEngine::Vector3& start, const ZorvaEngine::Vector3& change,
                                          float t)
{
    return ZorvaEngine::Vector3(start.x + change.x * t, start.y + change.y * t, start.z + change.z * t);
}

// The start and end of a tween towards configuredEnd from the target's current value: a from-tween swaps them.
template <class T> void CaptureTweenEnds(bool from, const T& configuredEnd, const T& current, T& start, T& end)
{
    end = configuredEnd;
    if (from)
    {
        start = end;
        end = current;
    }
    else
        start = current;
}

// The change over a tween: the end itself for a relative to-tween (a relative from-tween behaves like an
// absolute one), else end - start.
template <class T> T TweenChange(bool relative, bool from, const T& start, const T& end)
{
    if (relative && !from)
        return end;
    return end - start;
}
} // namespace GoTweenHelpers

// A property of a transform target holding a Vector3 start, end and change.
class AbstractGoVector3Property : public AbstractGoTweenProperty
{
    ZORVA_SCRIPT_CLASS(AbstractGoVector3Property, AbstractGoTweenProperty, "", "AbstractGoVector3Property")
  public:
    bool ValidateTarget(scripthost::ManagedObject* target) override;
    // The change rule; subclasses call it after reading start and end.
    void PrepareForUse() override;
    // Replaces the configured end value and captures again.
    void ResetWithEndValue(const ZorvaEngine::Vector3& end);

    static void DeclareScriptMembers(scripthost::ClassBuilder<AbstractGoVector3Property>& c);

    ZorvaEngine::Transform* transform = nullptr;
    ZorvaEngine::Vector3 configuredEndValue;
    ZorvaEngine::Vector3 startValue;
    ZorvaEngine::Vector3 endValue;
    ZorvaEngine::Vector3 diffValue;

  protected:
    // The owner's target as a transform (or null), and the start / end capture for a value read from it.
    ZorvaEngine::Transform* TargetTransform() const;
    void CaptureStartAndEnd(const ZorvaEngine::Vector3& current);
    float EasedFraction(float t) const;
    void CopyVector3ConfigurationTo(AbstractGoVector3Property& copy) const;
};

class GoPositionProperty : public AbstractGoVector3Property
{
    ZORVA_SCRIPT_CLASS(GoPositionProperty, AbstractGoVector3Property, "", "GoPositionProperty")
  public:
    static GoPositionProperty* Create(ZorvaEngine::Vector3 end, bool relative = false, bool local = false);
    bool Equals(const AbstractGoTweenProperty* other) const override;
    void PrepareForUse() override;
    void Tick(float t) override;
    AbstractGoTweenProperty* Clone() const override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<GoPositionProperty>& c);

    bool useLocal = false;
};

class GoEulerAnglesProperty : public AbstractGoVector3Property
{
    ZORVA_SCRIPT_CLASS(GoEulerAnglesProperty, AbstractGoVector3Property, "", "GoEulerAnglesProperty")
  public:
    static GoEulerAnglesProperty* Create(ZorvaEngine::Vector3 end, bool relative = false, bool local = false);
    bool Equals(const AbstractGoTweenProperty* other) const override;
    void PrepareForUse() override;
    void Tick(float t) override;
    AbstractGoTweenProperty* Clone() const override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<GoEulerAnglesProperty>& c);

    bool useLocal = false;
};

class GoRotationProperty : public AbstractGoVector3Property
{
    ZORVA_SCRIPT_CLASS(GoRotationProperty, AbstractGoVector3Property, "", "GoRotationProperty")
  public:
    static GoRotationProperty* Create(ZorvaEngine::Vector3 end, bool relative = false, bool local = false);
    bool Equals(const AbstractGoTweenProperty* other) const override;
    void PrepareForUse() override;
    void Tick(float t) override;
    AbstractGoTweenProperty* Clone() const override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<GoRotationProperty>& c);

    bool useLocal = false;
};

class GoScaleProperty : public AbstractGoVector3Property
{
    ZORVA_SCRIPT_CLASS(GoScaleProperty, AbstractGoVector3Property, "", "GoScaleProperty")
  public:
    static GoScaleProperty* Create(ZorvaEngine::Vector3 end, bool relative = false);
    bool Equals(const AbstractGoTweenProperty* other) const override;
    void PrepareForUse() override;
    void Tick(float t) override;
    AbstractGoTweenProperty* Clone() const override;
};

class GoShakeProperty : public AbstractGoVector3Property
{
    ZORVA_SCRIPT_CLASS(GoShakeProperty, AbstractGoVector3Property, "", "GoShakeProperty")
  public:
    static GoShakeProperty* Create(ZorvaEngine::Vector3 magnitude, int32_t shakeFlags, int32_t frameModulus = 1,
                                   bool local = false);
    bool Equals(const AbstractGoTweenProperty* other) const override;
    void PrepareForUse() override;
    void Tick(float t) override;
    AbstractGoTweenProperty* Clone() const override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<GoShakeProperty>& c);

    int32_t shakeFlags = 0;
    int32_t frameModulus = 1;
    int32_t frameCounter = 0;
    bool useLocal = false;
    ZorvaEngine::Vector3 startPosition;
    ZorvaEngine::Vector3 startEulers;
    ZorvaEngine::Vector3 startScale;
};

// How a transform moving along a path turns.
enum class GoLookMode : int32_t
{
    None = 0,
    // Faces the point it is moving to, gliding there over 0.2 seconds.
    NextPathPoint = 1,
    // Keeps looking at `lookTarget`.
    LookTarget = 2,
};

enum class GoSmoothingMode : int32_t
{
    Lerp = 0,
    Slerp = 1,
};

// A rotation that glides from its value at the last change of target to the target over `duration`
// seconds of engine time.
struct GoSmoothedQuaternion
{
    GoSmoothedQuaternion() = default;
    explicit GoSmoothedQuaternion(const ZorvaEngine::Quaternion& value);

    // Computes and returns the value for the engine's current time.
    ZorvaEngine::Quaternion GetSmoothValue();
    // Restarts the glide from the current smoothed value towards the new target.
    void SetSmoothValue(const ZorvaEngine::Quaternion& value);
    float GetX() const { return currentValue.x; }
    float GetY() const { return currentValue.y; }
    float GetZ() const { return currentValue.z; }
    float GetW() const { return currentValue.w; }
    void SetX(float value);
    void SetY(float value);
    void SetZ(float value);
    void SetW(float value);

    GoSmoothingMode smoothingMode = GoSmoothingMode::Lerp;
    float duration = 0.2f;
    ZorvaEngine::Quaternion currentValue;
    ZorvaEngine::Quaternion target;
    ZorvaEngine::Quaternion start;
    float startTime = 0.0f;
};

// The position (or local position) of a transform along a path, optionally turning it towards the next
// point or a look target. Relative: the path's points are added to the start position.
class GoPositionPathProperty : public AbstractGoTweenProperty
{
    ZORVA_SCRIPT_CLASS(GoPositionPathProperty, AbstractGoTweenProperty, "", "GoPositionPathProperty")
  public:
    static GoPositionPathProperty* Create(std::shared_ptr<GoPath> path, bool relative = false, bool local = false,
                                          GoLookMode lookMode = GoLookMode::None,
                                          ZorvaEngine::Transform* lookTarget = nullptr);
    bool Equals(const AbstractGoTweenProperty* other) const override;
    // Transforms only.
    bool ValidateTarget(scripthost::ManagedObject* target) override;
    void PrepareForUse() override;
    void Tick(float t) override;
    AbstractGoTweenProperty* Clone() const override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<GoPositionPathProperty>& c);

    ZorvaEngine::Transform* transform = nullptr;
    std::shared_ptr<GoPath> path;
    bool useLocal = false;
    GoLookMode lookMode = GoLookMode::None;
    ZorvaEngine::Transform* lookTarget = nullptr;
    ZorvaEngine::Vector3 startValue;
    GoSmoothedQuaternion smoothedRotation;
};

// The local scale of a transform along a path (relative: the path's points are added to the start scale).
class GoScalePathProperty : public AbstractGoTweenProperty
{
    ZORVA_SCRIPT_CLASS(GoScalePathProperty, AbstractGoTweenProperty, "", "GoScalePathProperty")
  public:
    static GoScalePathProperty* Create(std::shared_ptr<GoPath> path, bool relative = false);
    bool Equals(const AbstractGoTweenProperty* other) const override;
    bool ValidateTarget(scripthost::ManagedObject* target) override;
    void PrepareForUse() override;
    void Tick(float t) override;
    AbstractGoTweenProperty* Clone() const override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<GoScalePathProperty>& c);

    ZorvaEngine::Transform* transform = nullptr;
    std::shared_ptr<GoPath> path;
    ZorvaEngine::Vector3 startValue;
};

// A Vector3 that glides from its value at the last change of target to the target over `duration`
// seconds of engine time.
struct GoSmoothedVector3
{
    GoSmoothedVector3() = default;
    explicit GoSmoothedVector3(const ZorvaEngine::Vector3& value);

    // Computes and returns the value for the engine's current time.
    ZorvaEngine::Vector3 GetSmoothValue();
    // Restarts the glide from the current smoothed value towards the new target.
    void SetSmoothValue(const ZorvaEngine::Vector3& value);
    float GetX() const { return currentValue.x; }
    float GetY() const { return currentValue.y; }
    float GetZ() const { return currentValue.z; }
    void SetX(float value);
    void SetY(float value);
    void SetZ(float value);

    GoSmoothingMode smoothingMode = GoSmoothingMode::Lerp;
    float duration = 0.2f;
    ZorvaEngine::Vector3 currentValue;
    ZorvaEngine::Vector3 target;
    ZorvaEngine::Vector3 start;
    float startTime = 0.0f;
};

void DeclareTweenPropertyScriptClasses(scripthost::ModuleBuilder& m);
