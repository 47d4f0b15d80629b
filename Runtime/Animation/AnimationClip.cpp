#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/Animation/AnimationCurveOperations.h"
#include "Runtime/Animation/Velarin/ClipMuscleConstant.h"
#include "Runtime/Animation/Velarin/ConstantTransfer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Serialize/SerializationRenames.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Meta flags of the stored form: lists and their elements, the two mode flags, the bounds' vectors.
constexpr int32_t kClipListFlags = 0x1;
constexpr int32_t kClipModeFlags = 0x10;
constexpr int32_t kClipVectorFlags = 0x200000;

using CompressedCurves = core::vector<CompressedAnimationCurve>;
} // namespace

namespace
{
// One of the clip's lists. A read that changes the list's length leaves it holding exactly what it read: a
// clip read again with fewer curves keeps no spare storage.
template <class TransferFunction, class List>
void TransferClipList(TransferFunction& transfer, List& list, const char* name)
{
    const size_t before = list.size();
    transfer.Transfer(list, name);
    if (transfer.IsReading() && list.size() != before)
        list.shrink_to_fit();
}
} // namespace

template <class TransferFunction> void AnimationClip::TransferModeFields(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AnimationType, "m_AnimationType");
    transfer.Transfer(m_Compressed, "m_Compressed");
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve");
    transfer.Align();
}

template <class TransferFunction> void AnimationClip::TransferCurveAndTimingFields(TransferFunction& transfer)
{
    TransferClipList(transfer, m_PositionCurves, "m_PositionCurves");
    TransferClipList(transfer, m_ScaleCurves, "m_ScaleCurves");
    TransferClipList(transfer, m_FloatCurves, "m_FloatCurves");
    TransferClipList(transfer, m_PPtrCurves, "m_PPtrCurves");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
}

template <class TransferFunction> void AnimationClip::TransferBindingsAndEvents(TransferFunction& transfer)
{
    transfer.Transfer(m_ClipBindingConstant.genericBindings, "genericBindings");
    transfer.Transfer(m_ClipBindingConstant.pptrCurveMapping, "pptrCurveMapping");
    TransferClipList(transfer, m_Events, "m_Events");
}

velarin::ClipMuscleConstant* AnimationClip::PrepareMuscleClip(uint32_t reserveBytes)
{
    if (m_MuscleClip == nullptr)
    {
        m_ClipAllocator.Reserve(reserveBytes);
        m_MuscleClip = velarin::memory::New<velarin::ClipMuscleConstant>(m_ClipAllocator);
    }
    return m_MuscleClip;
}

velarin::ClipMuscleConstant* AnimationClip::CreateCompiledClip(uint32_t storedSize)
{
    m_MuscleClipSize = storedSize;
    return PrepareMuscleClip(storedSize);
}

void AnimationClip::TransferWrite(BinaryWriteTransfer& transfer)
{
    TransferModeFields(transfer);
    if (m_Compressed)
    {
        QuaternionCurves noCurves;
        transfer.Transfer(noCurves, "m_RotationCurves");
        CompressedCurves compressed;
        CompressRotationCurves(compressed);
        transfer.Transfer(compressed, "m_CompressedRotationCurves");
    }
    else
    {
        transfer.Transfer(m_RotationCurves, "m_RotationCurves");
        CompressedCurves noCurves;
        transfer.Transfer(noCurves, "m_CompressedRotationCurves");
    }
    TransferCurveAndTimingFields(transfer);
    if (velarin::ClipMuscleConstant* constant = PrepareMuscleClip(m_MuscleClipSize))
    {
        velarin::WriteClipMuscleConstant(transfer, *constant, m_ClipAllocator);
    }
    else
    {
        // Without memory for the clip's own constant a default one is written in its place.
        velarin::memory::ChainedAllocator scratch(kClipAllocatorBlockSize);
        velarin::ClipMuscleConstant fallback;
        velarin::WriteClipMuscleConstant(transfer, fallback, scratch);
    }
    TransferBindingsAndEvents(transfer);
}

void AnimationClip::TransferRead(BinaryReadTransfer& transfer)
{
    TransferModeFields(transfer);
    if (m_Compressed)
    {
        QuaternionCurves dropped;
        transfer.Transfer(dropped, "m_RotationCurves");
        CompressedCurves compressed;
        transfer.Transfer(compressed, "m_CompressedRotationCurves");
        DecompressRotationCurves(compressed);
    }
    else
    {
        TransferClipList(transfer, m_RotationCurves, "m_RotationCurves");
        CompressedCurves dropped;
        transfer.Transfer(dropped, "m_CompressedRotationCurves");
    }
    TransferCurveAndTimingFields(transfer);
    velarin::ClipMuscleConstant* constant =
        PrepareMuscleClip(velarin::transfer::BoundedReservation(m_MuscleClipSize, transfer));
    if (constant == nullptr || !velarin::ReadClipMuscleConstant(transfer, *constant, m_ClipAllocator))
    {
        // A damaged constant is not handed to the runtime; the stream has reported the damage.
        ClearCompiledData();
    }
    TransferBindingsAndEvents(transfer);
}

void AnimationClip::TransferTypeTree(TypeTreeBuilder& transfer)
{
    transfer.BeginField("Base", GetClassStringStatic(), this, 0);
    transfer.SetVersion(4);
    Super::Transfer(transfer);
    transfer.Transfer(m_AnimationType, "m_AnimationType");
    transfer.Transfer(m_Compressed, "m_Compressed", kClipModeFlags);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kClipModeFlags);
    transfer.Align();
    // The lists are described over temporaries: the tree is the same whatever the clip holds.
    {
        QuaternionCurves rotations;
        CompressedCurves compressed;
        Vector3Curves positions;
        Vector3Curves scales;
        FloatCurves floats;
        PPtrCurves references;
        transfer.Transfer(rotations, "m_RotationCurves", kClipListFlags);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kClipListFlags);
        transfer.Transfer(positions, "m_PositionCurves", kClipListFlags);
        transfer.Transfer(scales, "m_ScaleCurves", kClipListFlags);
        transfer.Transfer(floats, "m_FloatCurves", kClipListFlags);
        transfer.Transfer(references, "m_PPtrCurves", kClipListFlags);
    }
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.BeginField("m_Bounds", "AABB", &m_Bounds, 0);
    transfer.Transfer(m_Bounds.m_Center, "m_Center", kClipVectorFlags);
    transfer.Transfer(m_Bounds.m_Extent, "m_Extent", kClipVectorFlags);
    transfer.EndField();
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    PrepareMuscleClip(m_MuscleClipSize);
    velarin::TransferClipMuscleConstantTypeTree(transfer, "m_MuscleClip");
    transfer.BeginField("m_ClipBindingConstant", "AnimationClipBindingConstant", &m_ClipBindingConstant, 0);
    {
        dynamic_array<GenericBinding> bindings(kMemTempAlloc);
        dynamic_array<PPtr<Object>> mapping(kMemTempAlloc);
        transfer.Transfer(bindings, "genericBindings");
        transfer.Transfer(mapping, "pptrCurveMapping");
    }
    transfer.EndField();
    Events events;
    transfer.Transfer(events, "m_Events", kClipListFlags);
    transfer.EndField();
}

// Every reference the clip holds, whether stored or not: curve scripts, object-reference keys, the compiled
// bindings' scripts and object table, and the events' object arguments.
void AnimationClip::TransferRemapReferences(PPtrRemapTransfer& transfer)
{
    Super::Transfer(transfer);
    for (FloatCurve& record : m_FloatCurves)
        transfer.Transfer(record.script, "script");
    for (PPtrCurve& record : m_PPtrCurves)
    {
        for (PPtrKeyframe& key : record.curve)
            transfer.Transfer(key.value, "value");
        transfer.Transfer(record.script, "script");
    }
    for (GenericBinding& binding : m_ClipBindingConstant.genericBindings)
        transfer.Transfer(binding.script, "script");
    for (PPtr<Object>& reference : m_ClipBindingConstant.pptrCurveMapping)
        transfer.Transfer(reference, "data");
    for (AnimationEvent& event : m_Events)
        transfer.Transfer(event.objectReferenceParameter, "objectReferenceParameter");
}

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// A compressed write warns about rotation keys before this time (seconds).
constexpr float kNegativeKeyTime = -0.00001f;
constexpr int32_t kTransformClassID = 4;

constexpr const char* kNotLegacyMessage = "Can't use AnimationClip::SetCurve at Runtime on non Legacy AnimationClips";
constexpr const char* kNotComponentMessage = "Can't assign curve because the type does not inherit from Component.";
constexpr const char* kNegativeTimeFormat =
    "Animation Clip %s contains negative time keys. This may cause your animation to look wrong, as negative time "
    "keys are not supported in compressed animation clips!";

// Installed by the legacy animation module, whose states follow their clip's changes.
AnimationClip::DidModifyClipCallback s_DidModifyClipCallback = nullptr;
const SeamDeclaration kDidModifyClipCallbackDeclaration("AnimationClip::SetDidModifyClipCallback", "Animation");

bool StartsWith(const core::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The transform curve an attribute names: its list and the bare names that remove the whole curve.
enum class TransformCurveKind
{
    kNone,
    kRotation,
    kPosition,
    kScale,
};

TransformCurveKind ClassifyTransformAttribute(const core::string& attribute)
{
    if (StartsWith(attribute, "m_LocalRotation") || StartsWith(attribute, "localRotation"))
        return TransformCurveKind::kRotation;
    if (StartsWith(attribute, "m_LocalPosition") || StartsWith(attribute, "localPosition"))
        return TransformCurveKind::kPosition;
    if (StartsWith(attribute, "m_LocalScale") || StartsWith(attribute, "localScale"))
        return TransformCurveKind::kScale;
    return TransformCurveKind::kNone;
}

struct TransformCurveNames
{
    const char* stored;   // "m_LocalRotation"
    const char* script;   // "localRotation"
    const char* removeAs; // the words of the removal message
};

TransformCurveNames NamesOf(TransformCurveKind kind)
{
    switch (kind)
    {
    case TransformCurveKind::kRotation:
        return {"m_LocalRotation", "localRotation", "animation rotation curve "};
    case TransformCurveKind::kPosition:
        return {"m_LocalPosition", "localPosition", "position animation curve "};
    default:
        return {"m_LocalScale", "localScale", "scale animation curve "};
    }
}

// Component 0 .. 3 from the attribute's last character ('w' only for rotations); -1 for any other.
int ComponentOf(const core::string& attribute, bool allowW)
{
    if (attribute.empty())
        return -1;
    switch (attribute.back())
    {
    case 'x':
        return 0;
    case 'y':
        return 1;
    case 'z':
        return 2;
    case 'w':
        return allowW ? 3 : -1;
    default:
        return -1;
    }
}

// Removes or merges into the path's record of one transform list. False when nothing is to change (a
// refused or empty removal).
template <class Records>
bool SetTransformCurve(Records& records, TransformCurveKind kind, const core::string& path,
                       const core::string& attribute, const AnimationCurve* curve)
{
    const TransformCurveNames names = NamesOf(kind);
    auto found = std::find_if(records.begin(), records.end(), [&](const auto& record) { return record.path == path; });
    if (curve == nullptr)
    {
        if (attribute != names.stored && attribute != names.script)
        {
            const core::string message = core::string("Can't remove individual ") + names.removeAs + attribute +
                                         " you must remove the entire animation curve with " + names.stored + ".";
            ErrorString(message.c_str());
            return false;
        }
        if (found == records.end())
            return false;
        records.erase(found);
        return true;
    }
    if (found == records.end())
    {
        records.emplace_back();
        records.back().path = path;
        found = records.end() - 1;
    }
    const int component = ComponentOf(attribute, kind == TransformCurveKind::kRotation);
    if (component < 0)
    {
        const core::string message =
            core::string("Can't assign curve because ") + attribute + " is not a valid Transform property.";
        ErrorString(message.c_str());
        return true; // the record is there; the change step still runs
    }
    MergeComponentCurve(*curve, component, found->curve);
    return true;
}

template <class Curve> void WidenRange(const Curve& curve, float& start, float& stop)
{
    const std::pair<float, float> range = curve.GetRange();
    start = std::min(start, range.first);
    stop = std::max(stop, range.second);
}
} // namespace

// --- State list ------------------------------------------------------------------------------------------------

void AnimationClipStateNode::Unlink()
{
    if (prev == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    prev = next = nullptr;
}

void AnimationClipStateList::PushBack(AnimationClipStateNode& node)
{
    node.Unlink();
    node.prev = m_Head.prev;
    node.next = &m_Head;
    m_Head.prev->next = &node;
    m_Head.prev = &node;
}

void AnimationClipStateList::UnlinkAll()
{
    while (!IsEmpty())
        m_Head.next->Unlink();
}

int AnimationClipStateList::GetCount() const
{
    int count = 0;
    for (const AnimationClipStateNode* node = m_Head.next; node != &m_Head; node = node->next)
        ++count;
    return count;
}

// --- Lifecycle -------------------------------------------------------------------------------------------------

AnimationClip::AnimationClip(MemLabelIdentifier label, ObjectCreationMode mode) : Motion(label, mode) {}

AnimationClip::~AnimationClip()
{
    // The states first drop their pointer to the clip, while everything they might read is still there.
    if (s_DidModifyClipCallback != nullptr)
        s_DidModifyClipCallback(nullptr, m_AnimationStates);
    ClearCompiledData();
    NotifyObjectUsers(kDidModifyMotion);
    m_ClipBindingConstant.genericBindings.clear_dealloc();
    m_ClipBindingConstant.pptrCurveMapping.clear_dealloc();
    Events().swap(m_Events);
    QuaternionCurves().swap(m_RotationCurves);
    Vector3Curves().swap(m_PositionCurves);
    Vector3Curves().swap(m_ScaleCurves);
    FloatCurves().swap(m_FloatCurves);
    PPtrCurves().swap(m_PPtrCurves);
    m_AnimationStates.UnlinkAll();
    m_ClipAllocator.Release();
}

void AnimationClip::InitializeClass()
{
    RegisterRenamedSerializedField("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterRenamedSerializedField("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
}

void AnimationClip::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    ClipWasModified(false);
}

void AnimationClip::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_AnimationType != 1 && m_AnimationType != 2 && m_AnimationType != 3)
    {
        ClearCompiledData();
        m_AnimationType = kLegacyAnimationType;
    }
}

// --- Change notification ---------------------------------------------------------------------------------------

void AnimationClip::ClearCompiledData()
{
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_ClipAllocator.Release();
    m_ClipBindingConstant.genericBindings.clear_dealloc();
    m_ClipBindingConstant.pptrCurveMapping.clear_dealloc();
}

void AnimationClip::NotifyStates()
{
    if (s_DidModifyClipCallback != nullptr)
        s_DidModifyClipCallback(this, m_AnimationStates);
}

void AnimationClip::ClipWasModified(bool clearCompiledData)
{
    if (clearCompiledData)
        ClearCompiledData();
    NotifyObjectUsers(kDidModifyMotion);
    m_CachedRange = {kInfinity, -kInfinity};
    NotifyStates();
}

void AnimationClip::SetDidModifyClipCallback(DidModifyClipCallback callback)
{
    s_DidModifyClipCallback = callback;
}

AnimationClip::DidModifyClipCallback AnimationClip::GetDidModifyClipCallback()
{
    return s_DidModifyClipCallback;
}

velarin::ClipMuscleConstant* AnimationClip::GetCompiledClip() const
{
    return m_MuscleClip != nullptr && m_MuscleClipSize != 0 ? m_MuscleClip : nullptr;
}

// --- Range -----------------------------------------------------------------------------------------------------

std::pair<float, float> AnimationClip::GetRange()
{
    if (!(m_CachedRange.first == kInfinity && m_CachedRange.second == -kInfinity))
        return m_CachedRange;
    float start = kInfinity;
    float stop = -kInfinity;
    for (const QuaternionCurve& record : m_RotationCurves)
        WidenRange(record.curve, start, stop);
    for (const Vector3Curve& record : m_PositionCurves)
        WidenRange(record.curve, start, stop);
    for (const Vector3Curve& record : m_ScaleCurves)
        WidenRange(record.curve, start, stop);
    for (const FloatCurve& record : m_FloatCurves)
        WidenRange(record.curve, start, stop);
    for (const PPtrCurve& record : m_PPtrCurves)
    {
        if (record.curve.empty())
            continue;
        start = std::min(start, record.curve.front().time);
        // An object-reference key holds for one frame.
        stop = std::max(stop, record.curve.back().time + 1.0f / m_SampleRate);
    }
    if (!m_Events.empty())
    {
        start = std::min(start, m_Events.front().time);
        stop = std::max(stop, m_Events.back().time);
    }
    if (start == kInfinity && stop == -kInfinity)
    {
        start = 0.0f;
        stop = 1.0f;
    }
    m_CachedRange = {start, stop};
    return m_CachedRange;
}

float AnimationClip::GetLength()
{
    // An animator clip's duration is its compiled clip's; a legacy clip's is where its curves stop.
    if (m_AnimationType != kLegacyAnimationType && m_MuscleClip != nullptr)
        return m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime;
    return GetRange().second;
}

// --- Editing ---------------------------------------------------------------------------------------------------

void AnimationClip::SetCurve(const core::string& path, int32_t classID, PPtr<MonoScript> script,
                             const core::string& attribute, const AnimationCurve* curve)
{
    if (m_AnimationType != kLegacyAnimationType)
    {
        ErrorString(kNotLegacyMessage);
        return;
    }
    if (classID == -1)
    {
        ErrorString(kNotComponentMessage);
        return;
    }
    const TransformCurveKind kind =
        classID == kTransformClassID ? ClassifyTransformAttribute(attribute) : TransformCurveKind::kNone;
    bool changed = false;
    switch (kind)
    {
    case TransformCurveKind::kRotation:
        changed = SetTransformCurve(m_RotationCurves, kind, path, attribute, curve);
        break;
    case TransformCurveKind::kPosition:
        changed = SetTransformCurve(m_PositionCurves, kind, path, attribute, curve);
        break;
    case TransformCurveKind::kScale:
        changed = SetTransformCurve(m_ScaleCurves, kind, path, attribute, curve);
        break;
    case TransformCurveKind::kNone:
    {
        auto found = std::find_if(m_FloatCurves.begin(), m_FloatCurves.end(),
                                  [&](const FloatCurve& record)
                                  {
                                      return record.classID == classID && record.path == path &&
                                             record.attribute == attribute && record.script == script;
                                  });
        if (curve == nullptr)
        {
            if (found != m_FloatCurves.end())
            {
                m_FloatCurves.erase(found);
                changed = true;
            }
        }
        else if (found != m_FloatCurves.end())
        {
            found->curve = *curve;
            changed = true;
        }
        else
        {
            FloatCurve record;
            record.path = path;
            record.attribute = attribute;
            record.classID = classID;
            record.script = script;
            record.curve = *curve;
            m_FloatCurves.push_back(std::move(record));
            changed = true;
        }
        break;
    }
    }
    if (changed)
        ClipWasModified(true);
}

void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    ClipWasModified(true);
}

void AnimationClip::EnsureQuaternionContinuity()
{
    for (QuaternionCurve& record : m_RotationCurves)
        MakeQuaternionKeysContinuous(record.curve);
    NotifyStates();
}

void AnimationClip::AddEvent(const AnimationEvent& event)
{
    const auto at = std::lower_bound(m_Events.begin(), m_Events.end(), event.time,
                                     [](const AnimationEvent& existing, float time) { return existing.time < time; });
    m_Events.insert(at, event);
    ClipWasModified(false);
}

// --- Compressed rotation curves --------------------------------------------------------------------------------

void AnimationClip::CompressRotationCurves(core::vector<CompressedAnimationCurve>& out) const
{
    out.resize(m_RotationCurves.size());
    bool reported = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        const QuaternionCurve& record = m_RotationCurves[i];
        PackRotationCurve(out[i], record.path, record.curve);
        if (!reported && record.curve.GetKeyCount() > 0 && record.curve.GetKey(0).time < kNegativeKeyTime)
        {
            char message[512];
            std::snprintf(message, sizeof(message), kNegativeTimeFormat, GetName());
            ReportMessage(message, 0, "", 0, kModeLog, GetInstanceID());
            reported = true;
        }
    }
}

void AnimationClip::DecompressRotationCurves(const core::vector<CompressedAnimationCurve>& compressed)
{
    m_RotationCurves.resize(compressed.size());
    for (size_t i = 0; i < compressed.size(); ++i)
    {
        QuaternionCurve& record = m_RotationCurves[i];
        record.curve = AnimationCurveQuaternion();
        UnpackRotationCurve(compressed[i], record.path, record.curve);
    }
}
