#pragma once
// AnimationClip (class 74): keyframed animation for one hierarchy of objects. Two faces:
//   - legacy: editable curves (rotation, position and scale per transform path, float curves per bound
//     property, object-reference curves) and a time-ordered event list, which the legacy animation component
//     samples directly; scripts edit them at run time (SetCurve, ClearCurves, AddEvent, ...);
//   - compiled: the animator's block (m_MuscleClip, m_ClipBindingConstant), made elsewhere and only kept,
//     cleared and handed out here. It lives in the clip's own chained allocator and goes with the clip.
//
// Every change runs one change step (ClipWasModified): optionally drop the compiled data, tell the users
// ("OnDidModifyMotion", most recent first), forget the cached time range, and call the class-wide
// did-modify hook with the clip and the legacy states that play it. A clip being destroyed calls the hook
// with a null clip first, so no state keeps a pointer into it.
//
// Reports go through the engine's report call as errors; nothing here throws. Main thread only.

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/GenericBinding.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Animation/Velarin/Memory.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/CompressedAnimationCurve.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsCurves.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsDynamicArray.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

#include <cstdint>
#include <limits>
#include <utility>

class AnimationState;

namespace velarin
{
// The compiled clip (its record and file form come with the clip's stored constant).
struct ClipMuscleConstant;
} // namespace velarin

// A string of the curve records: a length, the bytes and alignment to 4; in the type tree its "Array"
// carries meta flag 1.
template <class TransferFunction>
void TransferCurveString(TransferFunction& transfer, core::string& text, const char* name)
{
    if constexpr (requires { transfer.BeginArray(name, name, nullptr, 0); })
    {
        transfer.BeginField(name, "string", &text, 0);
        transfer.TransferSTLStyleArray(text, kHideInEditorMask);
        transfer.Align();
        transfer.EndField();
    }
    else
    {
        transfer.Transfer(text, name);
    }
}

// The fields of a curve bound to a component's property, in stored order.
template <class TransferFunction, class Record> void TransferBoundCurve(TransferFunction& transfer, Record& record)
{
    transfer.Transfer(record.curve, "curve");
    TransferCurveString(transfer, record.attribute, "attribute");
    TransferCurveString(transfer, record.path, "path");
    transfer.Transfer(record.classID, "classID");
    transfer.Transfer(record.script, "script");
}

// The curve records. Each owns its keys and strings; copying a record copies the keys. A new record has no
// keys and clamps at both ends (infinity code 2). Stored in the order of their transfers, which is not the
// order of the members.
struct QuaternionCurve
{
    core::string path; // transform path below the animated root; "" is the root
    AnimationCurveQuaternion curve;
    // The legacy binder's key hash of the record, 0 until computed (not stored; a read forgets it).
    mutable uint32_t hash = 0;

    static const char* GetTypeString() { return "QuaternionCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        TransferCurveString(transfer, path, "path");
        if (transfer.IsReading())
            hash = 0;
    }
};

struct Vector3Curve
{
    core::string path;
    AnimationCurveVec3 curve;
    mutable uint32_t hash = 0; // as QuaternionCurve's

    static const char* GetTypeString() { return "Vector3Curve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        TransferCurveString(transfer, path, "path");
        if (transfer.IsReading())
            hash = 0;
    }
};

struct FloatCurve
{
    core::string path;
    core::string attribute;  // the property as the binding layer names it
    int32_t classID = 0;     // class of the component holding it: 4 Transform, 114 a script behaviour
    PPtr<MonoScript> script; // the script class when classID is 114
    AnimationCurve curve;
    mutable uint32_t hash = 0; // as QuaternionCurve's

    static const char* GetTypeString() { return "FloatCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBoundCurve(transfer, *this);
        if (transfer.IsReading())
            hash = 0;
    }
};

struct PPtrKeyframe
{
    float time = 0.0f;
    PPtr<Object> value;

    static const char* GetTypeString() { return "PPtrKeyframe"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
    }
};

struct PPtrCurve
{
    core::string path;
    core::string attribute;
    int32_t classID = 0;
    PPtr<MonoScript> script;
    core::vector<PPtrKeyframe, kMemAnimation> curve;

    static const char* GetTypeString() { return "PPtrCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TransferBoundCurve(transfer, *this); }
};

// The fewest bytes each record takes in a stream: counts read from a stream are bounded with them before a
// list is resized.
template <class T, size_t MinimumSize> struct ClipRecordSerializeTraits : SerializeTraits<T, int>
{
    static constexpr size_t kMinimumSerializedSize = MinimumSize;
};
template <> struct SerializeTraits<QuaternionCurve> : ClipRecordSerializeTraits<QuaternionCurve, 16>
{
    static constexpr bool kMightContainPPtr = false;
};
template <> struct SerializeTraits<Vector3Curve> : ClipRecordSerializeTraits<Vector3Curve, 16>
{
    static constexpr bool kMightContainPPtr = false;
};
template <> struct SerializeTraits<FloatCurve> : ClipRecordSerializeTraits<FloatCurve, 32>
{
};
template <> struct SerializeTraits<PPtrKeyframe> : ClipRecordSerializeTraits<PPtrKeyframe, 12>
{
};
template <> struct SerializeTraits<PPtrCurve> : ClipRecordSerializeTraits<PPtrCurve, 24>
{
};
template <> struct SerializeTraits<CompressedAnimationCurve> : ClipRecordSerializeTraits<CompressedAnimationCurve, 52>
{
    static constexpr bool kMightContainPPtr = false;
};
template <> struct SerializeTraits<GenericBinding> : ClipRecordSerializeTraits<GenericBinding, 20>
{
};
template <> struct SerializeTraits<AnimationEvent> : ClipRecordSerializeTraits<AnimationEvent, 32>
{
};

// One legacy state's link in the list of states that play a clip. The state owns the node; a node going
// away leaves its list.
struct AnimationClipStateNode
{
    explicit AnimationClipStateNode(AnimationState* owner = nullptr) : state(owner) {}
    ~AnimationClipStateNode() { Unlink(); }
    AnimationClipStateNode(const AnimationClipStateNode&) = delete;
    AnimationClipStateNode& operator=(const AnimationClipStateNode&) = delete;

    bool IsLinked() const { return prev != nullptr; }
    void Unlink();

    AnimationClipStateNode* prev = nullptr;
    AnimationClipStateNode* next = nullptr;
    AnimationState* state;
};

// The circular list of those nodes; the head is the clip's.
class AnimationClipStateList
{
  public:
    AnimationClipStateList() { m_Head.prev = m_Head.next = &m_Head; }
    ~AnimationClipStateList() { UnlinkAll(); }
    AnimationClipStateList(const AnimationClipStateList&) = delete;
    AnimationClipStateList& operator=(const AnimationClipStateList&) = delete;

    // Unlinks the node from any list and appends it.
    void PushBack(AnimationClipStateNode& node);
    void UnlinkAll();
    bool IsEmpty() const { return m_Head.next == &m_Head; }
    int GetCount() const;
    AnimationClipStateNode* begin() const { return m_Head.next; }
    const AnimationClipStateNode* end() const { return &m_Head; }

  private:
    AnimationClipStateNode m_Head;
};

// The curve bindings of the compiled clip.
struct AnimationClipBindingConstant
{
    dynamic_array<GenericBinding> genericBindings{kMemDynamicArray};
    dynamic_array<PPtr<Object>> pptrCurveMapping{kMemDynamicArray};
};

class AnimationClip : public Motion
{
    ZORVA_DECLARE_OBJECT_CLASS(AnimationClip, Motion, 74, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr int32_t kLegacyAnimationType = 1;
    // Block size of the clip's allocator, bytes.
    static constexpr uint32_t kClipAllocatorBlockSize = 4096;

    using QuaternionCurves = core::vector<QuaternionCurve, kMemAnimation>;
    using Vector3Curves = core::vector<Vector3Curve, kMemAnimation>;
    using FloatCurves = core::vector<FloatCurve, kMemAnimation>;
    using PPtrCurves = core::vector<PPtrCurve, kMemAnimation>;
    using Events = core::vector<AnimationEvent, kMemAnimation>;

    // Called with the clip and the states that play it whenever it changes; with a null clip while it is
    // destroyed.
    using DidModifyClipCallback = void (*)(AnimationClip* clip, AnimationClipStateList& states);

    explicit AnimationClip(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~AnimationClip() override;

    // Registers Motion first when it is missing.
    static void RegisterClass() { RegisterObjectClass<AnimationClip>(); }
    // Class initialisation: the clip's renamed fields with the serialized-data layer.
    static void InitializeClass();

    // --- Object operations -----------------------------------------------------------------------------
    // Change steps 2 to 4 (users, range, hook); the mode is not used.
    void AwakeAfterLoad(int awakeMode) override;
    // An animation type other than 1, 2 or 3 drops the compiled data and becomes legacy (1).
    void CheckConsistency() override;
    // True for clips compiled for the animator (types 2 and 3).
    virtual bool IsAnimatorClip() const { return m_AnimationType == 2 || m_AnimationType == 3; }

    // --- Script-facing operations ----------------------------------------------------------------------
    // (start, stop) over every curve's keys (a PPtr curve reaches one frame past its last key) and the
    // events; (0, 1) for a clip with none. Cached until the next change step.
    std::pair<float, float> GetRange();
    // The compiled clip's duration for an animator clip that has one; else the stop of GetRange.
    float GetLength();

    float GetSampleRate() const { return m_SampleRate; }
    // A plain store: notifies nobody and keeps the cached range.
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int32_t mode) { m_WrapMode = mode; }
    const AABB& GetBounds() const { return m_Bounds; }
    void SetBounds(const AABB& bounds) { m_Bounds = bounds; }
    int32_t GetAnimationType() const { return m_AnimationType; }
    void SetAnimationType(int32_t type) { m_AnimationType = type; }
    bool IsLegacy() const { return m_AnimationType == kLegacyAnimationType; }
    bool GetCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    bool GetUseHighQualityCurve() const { return m_UseHighQualityCurve; }

    // Assigns (curve) or removes (null) the curve of (path, class, script, attribute). Transform rotation,
    // position and scale attributes ("m_LocalRotation.x", "localPosition.y", ...) go into one curve per
    // path, component by component; other attributes into float curves. Legacy clips only.
    void SetCurve(const core::string& path, int32_t classID, PPtr<MonoScript> script, const core::string& attribute,
                  const AnimationCurve* curve);
    // Empties every curve list (events stay) and runs the full change step.
    void ClearCurves();
    // Makes neighbouring rotation keys agree in sign and recomputes their slopes; only the hook hears of it.
    void EnsureQuaternionContinuity();
    // Inserts a copy before the first event at the same or a later time.
    void AddEvent(const AnimationEvent& event);
    bool HasEvents() const { return !m_Events.empty(); }
    const Events& GetEvents() const { return m_Events; }

    // --- Curves ----------------------------------------------------------------------------------------
    // The lists as they are. Changing them through these does not run the change step (the sub-range copy
    // fills a new clip this way); callers that need it call ClipWasModified.
    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    PPtrCurves& GetPPtrCurves() { return m_PPtrCurves; }
    const QuaternionCurves& GetRotationCurves() const { return m_RotationCurves; }
    const Vector3Curves& GetPositionCurves() const { return m_PositionCurves; }
    const Vector3Curves& GetScaleCurves() const { return m_ScaleCurves; }
    const FloatCurves& GetFloatCurves() const { return m_FloatCurves; }
    const PPtrCurves& GetPPtrCurves() const { return m_PPtrCurves; }

    // The stored form of the rotation curves for a compressed clip, one record per curve in list order,
    // reporting (once) a curve whose first key lies before -0.00001 s.
    void CompressRotationCurves(core::vector<CompressedAnimationCurve>& out) const;
    // Replaces the rotation curves by the decompressed records, index for index.
    void DecompressRotationCurves(const core::vector<CompressedAnimationCurve>& compressed);

    // --- Compiled data ---------------------------------------------------------------------------------
    // m_MuscleClip when set with a non-zero size, else null.
    velarin::ClipMuscleConstant* GetCompiledClip() const;
    // Makes the compiled constant in the clip's allocator when there is none and records its stored size (0
    // keeps the clip without compiled data), for the code that compiles a clip for the animator; the caller
    // fills the constant and its bindings, drawing from GetClipAllocator.
    velarin::ClipMuscleConstant* CreateCompiledClip(uint32_t storedSize);
    AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }
    const AnimationClipBindingConstant& GetBindingConstant() const { return m_ClipBindingConstant; }
    velarin::memory::ChainedAllocator& GetClipAllocator() { return m_ClipAllocator; }

    // --- Change notification ---------------------------------------------------------------------------
    // The common change step; clearCompiledData also drops the compiled clip, its memory and its bindings.
    void ClipWasModified(bool clearCompiledData);
    // Installs (null removes) the class-wide did-modify hook.
    static void SetDidModifyClipCallback(DidModifyClipCallback callback);
    static DidModifyClipCallback GetDidModifyClipCallback();
    // The legacy states that play this clip link themselves here.
    AnimationClipStateList& GetAnimationStates() { return m_AnimationStates; }

  private:
    // The fields before the rotation lists, and those from the position curves to m_MuscleClipSize: the
    // same in every binary transfer.
    template <class TransferFunction> void TransferModeFields(TransferFunction& transfer);
    template <class TransferFunction> void TransferCurveAndTimingFields(TransferFunction& transfer);
    template <class TransferFunction> void TransferBindingsAndEvents(TransferFunction& transfer);
    // Write step 6 of the stored form: the compiled constant exists afterwards (unless memory ran out), its
    // block first reserved with reserveBytes.
    velarin::ClipMuscleConstant* PrepareMuscleClip(uint32_t reserveBytes);
    void ClearCompiledData();
    void NotifyStates();

    velarin::memory::ChainedAllocator m_ClipAllocator{kClipAllocatorBlockSize};
    AnimationClipStateList m_AnimationStates;
    float m_SampleRate = 60.0f;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int32_t m_WrapMode = 0;
    QuaternionCurves m_RotationCurves;
    Vector3Curves m_PositionCurves;
    Vector3Curves m_ScaleCurves;
    FloatCurves m_FloatCurves;
    PPtrCurves m_PPtrCurves;
    Events m_Events;
    int32_t m_AnimationType = kLegacyAnimationType;
    velarin::ClipMuscleConstant* m_MuscleClip = nullptr;
    uint32_t m_MuscleClipSize = 0;
    AnimationClipBindingConstant m_ClipBindingConstant;
    // (+infinity, -infinity) while not computed.
    std::pair<float, float> m_CachedRange{std::numeric_limits<float>::infinity(),
                                          -std::numeric_limits<float>::infinity()};
    AABB m_Bounds;
};
