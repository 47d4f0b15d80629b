#pragma once
// AnimationClipStandIn: class 74 "AnimationClip" until the animation subsystem lands. It keeps what the
// script API reads and writes of a clip: its name, frame rate, wrap mode, local bounds, legacy flag, events
// in time order, and its curve bindings (float curves by path, class and property; rotation curves by path).
// It does not animate anything: sampling is recorded in a log that tests read.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstdint>
#include <limits>
#include <utility>

class GameObject;

// One event of a clip: the method called at its time, with its parameters.
struct AnimationEventStandIn
{
    float time = 0.0f;
    core::string functionName;
    core::string stringParameter;
    float floatParameter = 0.0f;
    int32_t intParameter = 0;
    int32_t objectReferenceParameter = 0; // instance ID
};

class AnimationClipStandIn : public NamedObject
{
  public:
    using Super = NamedObject;
    static constexpr int kClassID = 74;
    static constexpr bool kIsAbstract = false;
    static const char* GetClassStringStatic() { return "AnimationClip"; }
    int GetClassID() const override { return kClassID; }
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    // A float curve bound to (path, class ID, script asset or none, property).
    struct FloatCurveBinding
    {
        core::string path;
        int32_t classID = 0;
        int32_t scriptInstanceID = 0;
        core::string attribute;
        AnimationCurve curve;
    };
    struct RotationCurveBinding
    {
        core::string path;
        AnimationCurveQuaternion curve;
    };

    explicit AnimationClipStandIn(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~AnimationClipStandIn() override;
    static void RegisterClass() { RegisterObjectClass<AnimationClipStandIn>(); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int32_t mode) { m_WrapMode = mode; }
    bool IsLegacy() const { return m_Legacy; }
    void SetLegacy(bool legacy) { m_Legacy = legacy; }
    const Vector3f& GetBoundsCenter() const { return m_BoundsCenter; }
    const Vector3f& GetBoundsExtent() const { return m_BoundsExtent; }
    void SetBounds(const Vector3f& center, const Vector3f& extent);

    // (start, stop): cached; else the extremes over all curves and events; (0, 1) without keys or events.
    std::pair<float, float> GetRange();
    // The stop time of the range.
    float GetLength();

    // Adds, replaces or (curve null) removes the binding of (path, class, script, property).
    void SetCurve(const core::string& path, int32_t classID, int32_t scriptInstanceID, const core::string& attribute,
                  const AnimationCurve* curve);
    void AddRotationCurve(const core::string& path, const AnimationCurveQuaternion& curve);
    void ClearCurves();
    // Negates every rotation key whose quaternion points away from the previous key's (negative dot product).
    void EnsureQuaternionContinuity();
    const core::vector<FloatCurveBinding>& GetFloatCurves() const { return m_FloatCurves; }
    const core::vector<RotationCurveBinding>& GetRotationCurves() const { return m_RotationCurves; }

    // Inserted after the events of the same or an earlier time.
    void AddEvent(const AnimationEventStandIn& event);
    const core::vector<AnimationEventStandIn>& GetEvents() const { return m_Events; }

    // The clip's users are told of changes by this counter (it rises with every change of curves or events).
    uint32_t GetChangeCount() const { return m_ChangeCount; }

    // A copy under another name: frame rate, wrap mode, bounds, legacy flag, events and curves. With a frame
    // range (first / last frame, the frame rate converting), the curves keep only the keys inside it, shifted
    // to start at 0, and with addLoopFrame a last key repeating the first one's value one frame after the end.
    void CopyFrom(const AnimationClipStandIn& source);
    void KeepFrameRange(int32_t firstFrame, int32_t lastFrame, bool addLoopFrame);

    // What sampling the clip onto a game object asked for: "sample <object> <time> <wrap mode>".
    void RecordSample(const GameObject& target, float time, int32_t wrapMode);
    const core::vector<core::string>& GetSampleLog() const { return m_SampleLog; }

  private:
    void Changed();

    float m_SampleRate = 60.0f;
    int32_t m_WrapMode = 0;
    bool m_Legacy = true;
    Vector3f m_BoundsCenter{0.0f, 0.0f, 0.0f};
    Vector3f m_BoundsExtent{0.0f, 0.0f, 0.0f};
    core::vector<FloatCurveBinding> m_FloatCurves;
    core::vector<RotationCurveBinding> m_RotationCurves;
    core::vector<AnimationEventStandIn> m_Events;
    // +infinity / -infinity while not cached.
    float m_CachedStart = std::numeric_limits<float>::infinity();
    float m_CachedStop = -std::numeric_limits<float>::infinity();
    uint32_t m_ChangeCount = 0;
    core::vector<core::string> m_SampleLog;
};

template <class TransferFunction> void AnimationClipStandIn::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Legacy, "m_Legacy");
    transfer.Align();
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_BoundsCenter, "m_BoundsCenter");
    transfer.Transfer(m_BoundsExtent, "m_BoundsExtent");
}
