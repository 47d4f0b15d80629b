/*
 * Merges the bindings of a controller's clips into one sorted working list and builds from it an
 * animation set that maps common slots to each clip's own curves. Creation walks the clips twice:
 * the first pass collects bindings and finds out which transform values stay constant, the second,
 * once slots are numbered, writes the slot-to-curve tables. In between, the entries are put in one
 * order, animated before constant, and the slot numbers and output lists both come from walking
 * that order. The value description, layer masks and parameter links then rely on those same
 * numbers. An allocation that fails along the way sets one flag that skips the later steps, and
 * the caller gets null.
 */
#include "Runtime/Animation/Binding/AnimationSetBindings.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Binding/BoundCurve.h"
#include "Runtime/Animation/Velarin/ClipSampling.h"
#include "Runtime/Animation/Velarin/NamedValueIds.h"
#include "Runtime/Core/Containers/CoreContainers.h"

#include <algorithm>
#include <cstring>

namespace
{
using namespace velarin;

// Byte stride of the words of a clip's object-reference table (pptrCurveMapping: one instance ID each).
constexpr int32_t kIntegerTableStride = 4;

// How a binding behaves over the clips collected so far. The state only moves upwards, so the
// order of the clips does not change the final result.
enum ConstancyState : int32_t
{
    kNotSeen = 0,
    // Each clip so far that has the binding holds it constant with the same bits; a clip without
    // the binding does not change the state.
    kConstantSoFar = 2,
    // Final: CollectClipBindings never takes an entry back from here.
    kAnimated = 3,
};

// One distinct binding of the working list. Collecting fills binding, state and constants; type,
// index and size stay at their defaults until step 5 has numbered the slots.
struct SetEntry
{
    GenericBinding binding;
    uint32_t type = kLastType; // no slot until typed
    // Slot number within the type, not within the whole set. It stays -1 for muscle bindings,
    // which have no value table.
    int32_t index = -1;
    // Number of curves the value takes up in a clip; step 7 advances its curve counter by it, so
    // muscle bindings need it too.
    int32_t size = -1;
    int32_t state = kNotSeen;
    // The value from the first clip that held the binding constant, with room for the four floats
    // of a rotation. Read only while state is kConstantSoFar.
    float constants[4] = {};
};

using EntryList = core::vector<SetEntry, kMemTempAlloc>;

// Strict ordering behind the sorted list, and also its notion of equality: two bindings share a
// slot when neither is less than the other. A field left out of the comparison therefore merges
// bindings that differ only in that field.
bool BindingLess(const GenericBinding& a, const GenericBinding& b)
{
    if (a.classID == kGenericBindingTransformClassID && b.classID == kGenericBindingTransformClassID)
    {
        // Attribute before path groups the transforms by kind. Custom type, script and the
        // object-reference flag are not compared here, so two transform bindings with equal
        // attribute and path are one entry.
        if (a.attribute != b.attribute)
            return a.attribute < b.attribute;
        return a.path < b.path;
    }
    // Transforms take -1 so that they come before the other classes: unmapped, class ID 1 would
    // sort ahead of the transform's 4.
    const int classA = a.classID == kGenericBindingTransformClassID ? -1 : a.classID;
    const int classB = b.classID == kGenericBindingTransformClassID ? -1 : b.classID;
    if (classA != classB)
        return classA < classB;
    if (a.isPPtrCurve != b.isPPtrCurve)
        return a.isPPtrCurve < b.isPPtrCurve;
    if (a.customType != b.customType)
        return a.customType < b.customType;
    if (a.path != b.path)
        return a.path < b.path;
    if (a.script.GetInstanceID() != b.script.GetInstanceID())
        return a.script.GetInstanceID() < b.script.GetInstanceID();
    return a.attribute < b.attribute;
}

// Floats per value: a rotation 4, a position or scale 3, anything else 1.
uint32_t CurveCountOf(const GenericBinding& binding)
{
    // The class is tested first because attribute numbers mean position, rotation or scale only on
    // a transform; on another class attribute 2 is still one float.
    if (binding.classID != kGenericBindingTransformClassID)
        return 1;
    if (binding.attribute == kBindTransformRotation)
        return 4;
    if (binding.attribute == kBindTransformPosition || binding.attribute == kBindTransformScale)
        return 3;
    return 1;
}

// First entry not less than the binding. The binary search needs entries to be sorted by
// BindingLess, which holds because FindOrInsert is the one place that adds to the list.
EntryList::iterator LowerBound(EntryList& entries, const GenericBinding& binding)
{
    return std::lower_bound(entries.begin(), entries.end(), binding,
                            [](const SetEntry& entry, const GenericBinding& key)
                            { return BindingLess(entry.binding, key); });
}

// Returns the entry equal to the binding, or inserts a fresh one at its sorted place. An insertion
// moves later entries and may reallocate, so the returned reference is good only until the next
// call.
SetEntry& FindOrInsert(EntryList& entries, const GenericBinding& binding)
{
    auto at = LowerBound(entries, binding);
    // LowerBound already guarantees that the entry is not less than the binding; if the binding is
    // not less than the entry either, the two are equal.
    if (at != entries.end() && !BindingLess(binding, at->binding))
        return *at;
    SetEntry entry;
    entry.binding = binding;
    return *entries.insert(at, entry);
}

// Lookup without insertion, used once the list is complete and pointers to its entries are being
// held.
const SetEntry* Find(EntryList& entries, const GenericBinding& binding)
{
    auto at = LowerBound(entries, binding);
    return at != entries.end() && !BindingLess(binding, at->binding) ? &*at : nullptr;
}

// Index into a clip's m_ValueTables for a value type, or -1 for a type without a table, such as
// the kLastType that muscle bindings carry.
int ValueTableOf(uint32_t type)
{
    switch (type)
    {
    case kPositionType:
        return kClipPositionTable;
    case kQuaternionType:
        return kClipQuaternionTable;
    case kScaleType:
        return kClipScaleTable;
    case kFloatType:
        return kClipFloatTable;
    case kIntType:
        return kClipIntTable;
    default:
        return -1;
    }
}

// The byte array of a mask that holds the flags for one value type, indexed by the value's slot
// within that type; null for other types.
uint8_t* MaskBytesOf(ValueMask& mask, uint32_t type)
{
    switch (type)
    {
    case kFloatType:
        return mask.m_FloatValues.Get();
    case kIntType:
        return mask.m_IntValues.Get();
    case kPositionType:
        return mask.m_PositionValues.Get();
    case kQuaternionType:
        return mask.m_QuaternionValues.Get();
    case kScaleType:
        return mask.m_ScaleValues.Get();
    default:
        return nullptr;
    }
}

// Both pointers are set or clip is null, so testing clip alone is enough before using constant.
struct ResolvedClip
{
    AnimationClip* clip = nullptr;
    const ClipMuscleConstant* constant = nullptr;
};

// The clip's compiled constant, or null for a reference that names no live clip or a clip without one.
ResolvedClip ResolveClip(const PPtr<AnimationClip>& reference)
{
    ResolvedClip resolved;
    Object* object = ResolveInstanceID(reference.GetInstanceID());
    // The reference may name an object of another class; the check has to come before the
    // downcast.
    if (object == nullptr || !object->IsDerivedFrom(AnimationClip::kClassID))
        return resolved;
    auto* clip = static_cast<AnimationClip*>(object);
    resolved.constant = clip->GetCompiledClip();
    resolved.clip = resolved.constant != nullptr ? clip : nullptr;
    return resolved;
}

// Step 3: every binding of every clip into the working map, with its constancy over the clips.
void CollectClipBindings(const ResolvedClip& resolved, EntryList& entries)
{
    const Clip* data = resolved.constant->m_Clip.Get();
    // Curves are numbered streamed first, then dense, then constant, so a curve number at or above
    // this count lies in the constant data. Without clip data the count is 0 and constantData is
    // null, which makes the transform bindings count as animated below.
    const uint32_t animatedCount =
        data != nullptr ? data->m_StreamedClip.curveCount + data->m_DenseClip.m_CurveCount : 0;
    const float* constantData = data != nullptr ? data->m_ConstantClip.data.Get() : nullptr;
    const uint32_t constantCount = data != nullptr ? data->m_ConstantClip.m_DataCount : 0;
    uint32_t curve = 0;
    for (const GenericBinding& binding : resolved.clip->GetBindingConstant().genericBindings)
    {
        const uint32_t n = CurveCountOf(binding);
        // The reference is used up before the next iteration inserts again, which could move the
        // entry.
        SetEntry& entry = FindOrInsert(entries, binding);
        // Only transforms can become constants; a float or object reference counts as animated
        // even if its curve lies in the constant data.
        if (curve < animatedCount || binding.classID != kGenericBindingTransformClassID)
        {
            entry.state = kAnimated;
        }
        else if (entry.state != kAnimated)
        {
            // Constant data a damaged clip does not have cannot be compared: the value counts as animated.
            const uint64_t first = static_cast<uint64_t>(curve) - animatedCount;
            if (constantData == nullptr || first + n > constantCount)
                entry.state = kAnimated;
            else if (entry.state == kNotSeen)
            {
                // Later clips are compared with this copy byte by byte, so 0.0 and -0.0 count as
                // different and make the value animated.
                std::memcpy(entry.constants, constantData + first, n * sizeof(float));
                entry.state = kConstantSoFar;
            }
            else if (std::memcmp(entry.constants, constantData + first, n * sizeof(float)) != 0)
                entry.state = kAnimated;
        }
        // Bindings carry no curve number; it is the sum of the sizes before them. With 5 animated
        // curves, a position starting at curve 5 reads constants 0 to 2 and the rotation after it,
        // at curve 8, reads 3 to 6. This must advance for each binding, whatever its state.
        curve += n;
    }
}

// Copies a temporary list into allocator memory. Null is returned both for an empty list and for a
// failed allocation; only failed tells them apart, and it is set but never cleared, so one flag
// can serve several calls.
template <class T> T* CopyToArray(const T* source, size_t count, memory::Allocator& allocator, bool& failed)
{
    if (count == 0)
        return nullptr;
    T* copy = memory::NewArray<T>(allocator, count);
    if (copy == nullptr)
    {
        failed = true;
        return nullptr;
    }
    std::copy(source, source + count, copy);
    return copy;
}
} // namespace

AnimationSetBindings* CreateAnimationSetBindings(const ControllerConstant* controller, const PPtr<AnimationClip>* clips,
                                                 size_t clipCount, memory::Allocator& allocator)
{
    if (controller == nullptr)
        return nullptr;
    AnimationSet* set = CreateAnimationSet(*controller, static_cast<uint32_t>(clipCount), allocator);
    if (set == nullptr)
        return nullptr;
    set->m_IntegerStride = kIntegerTableStride;

    // Steps 2 and 3: the clip entries and the working map.
    core::vector<ResolvedClip, kMemTempAlloc> resolved(clipCount);
    // Sorted by BindingLess. It grows only in the loop below; afterwards order holds pointers into
    // it.
    EntryList entries;
    for (size_t j = 0; j < clipCount; ++j)
    {
        resolved[j] = ResolveClip(clips[j]);
        // The clip is skipped but keeps its place in m_ClipArray, so clip numbers still match the
        // controller's list.
        if (resolved[j].clip == nullptr)
            continue;
        AnimationSetClip& entry = set->m_ClipArray[j];
        // The compiled constant and the mapping below are referenced, not copied, so the set
        // depends on the clip staying alive and unchanged.
        entry.m_Clip = resolved[j].constant;
        entry.m_ClipIndex = static_cast<int32_t>(j);
        const auto& mapping = resolved[j].clip->GetBindingConstant().pptrCurveMapping;
        entry.m_IntegerTable = mapping.empty() ? nullptr : mapping.data();
        // The size is in bytes, not entries. sizeof does not evaluate mapping[0], so an empty
        // mapping is fine and gives 0.
        entry.m_IntegerTableSize = static_cast<uint32_t>(mapping.size() * sizeof(mapping[0]));
        CollectClipBindings(resolved[j], entries);
    }

    // Step 4: the animated bindings in map order, then the constant ones.
    core::vector<SetEntry*, kMemTempAlloc> order;
    // Reserved once for both passes. From here on entries must not grow or be reordered, since
    // that would invalidate these pointers.
    order.reserve(entries.size());
    for (SetEntry& entry : entries)
        if (entry.state == kAnimated)
            order.push_back(&entry);
    for (SetEntry& entry : entries)
        if (entry.state == kConstantSoFar)
            order.push_back(&entry);

    // Step 5: types, per-type indices and sizes.
    uint32_t typeCounts[kLastType + 1] = {};
    // Slots are counted per type in this order, so animated slots come before constant ones within
    // each type: with two animated positions and one constant one, the constant position gets
    // index 2.
    for (SetEntry* entry : order)
    {
        const GenericBinding& binding = entry->binding;
        if (binding.classID == kGenericBindingTransformClassID)
        {
            entry->type = binding.attribute == kBindTransformScale      ? kScaleType
                          : binding.attribute == kBindTransformRotation ? kQuaternionType
                                                                        : kPositionType;
            entry->size = static_cast<int32_t>(CurveCountOf(binding));
        }
        else if (binding.isPPtrCurve != 0)
        {
            entry->type = kIntType;
            entry->size = 1;
        }
        else if (IsMuscleBinding(binding))
        {
            // Muscle curves get no slot, and the continue leaves the counters alone. The size is
            // still needed, because the curve occupies a place in the clip.
            entry->type = kLastType;
            entry->index = -1;
            entry->size = 1;
            continue;
        }
        else
        {
            entry->type = kFloatType;
            entry->size = 1;
        }
        entry->index = static_cast<int32_t>(typeCounts[entry->type]++);
    }

    // Step 6: the lists.
    core::vector<GenericBinding, kMemTempAlloc> floatBindings;
    core::vector<GenericBinding, kMemTempAlloc> pptrBindings;
    core::vector<TransformBinding, kMemTempAlloc> transformBindings;
    core::vector<float, kMemTempAlloc> constantValues;
    uint32_t animatedTransformCount = 0;
    // Walks the same order with the same tests as step 5, so an entry's position in floatBindings
    // or pptrBindings equals its index. Changing the tests in one loop only would break that.
    for (SetEntry* entry : order)
    {
        const GenericBinding& binding = entry->binding;
        if (binding.classID == kGenericBindingTransformClassID)
        {
            transformBindings.push_back(TransformBinding{binding.path, binding.attribute});
            // Animated entries come first, so the last size stored here is the length of the
            // animated part of the list.
            if (entry->state == kAnimated)
                animatedTransformCount = static_cast<uint32_t>(transformBindings.size());
            else
                constantValues.insert(constantValues.end(), entry->constants, entry->constants + entry->size);
        }
        else if (binding.isPPtrCurve != 0)
            pptrBindings.push_back(binding);
        else if (!IsMuscleBinding(binding))
            floatBindings.push_back(binding);
    }

    bool failed = false;
    // Step 7: per clip its curve index of every slot, and the curves its bindings use.
    for (size_t j = 0; j < clipCount && !failed; ++j)
    {
        if (resolved[j].clip == nullptr)
            continue;
        AnimationSetClip& entry = set->m_ClipArray[j];
        // The position in this array must agree with ValueTableOf: the table is sized by
        // types[table] but written through ValueTableOf, so a mismatch would index a table sized
        // for another type.
        const uint32_t types[kClipValueTableCount] = {kPositionType, kQuaternionType, kScaleType, kFloatType, kIntType};
        for (int table = 0; table < kClipValueTableCount; ++table)
        {
            const uint32_t slots = typeCounts[types[table]];
            if (slots == 0)
                continue;
            entry.m_ValueTables[table] = memory::NewArray<int16_t>(allocator, slots);
            if (entry.m_ValueTables[table] == nullptr)
            {
                failed = true;
                break;
            }
            // -1 means that this clip has no curve for the slot; only slots of bindings the clip
            // has are overwritten below.
            std::fill(entry.m_ValueTables[table], entry.m_ValueTables[table] + slots, static_cast<int16_t>(-1));
        }
        if (failed)
            break;
        uint32_t curve = 0;
        uint32_t animatedEnd = 0;
        for (const GenericBinding& binding : resolved[j].clip->GetBindingConstant().genericBindings)
        {
            // Find cannot come back empty here, because step 3 entered this clip's bindings and
            // nothing was removed since.
            const SetEntry* found = Find(entries, binding);
            const int table = ValueTableOf(found->type);
            // A multi-float value is stored by its first curve: a position, a rotation and a float
            // in that order get curves 0, 3 and 7.
            if (table >= 0)
                entry.m_ValueTables[table][found->index] = static_cast<int16_t>(curve);
            curve += static_cast<uint32_t>(found->size);
            // The state is that of the whole set, so a transform this clip holds constant but
            // another clip animates still extends the range that has to be sampled.
            if (found->state == kAnimated)
                animatedEnd = curve;
        }
        // Muscle curves are found through the clip's index table; an entry naming a curve the clip does not
        // have (a damaged file) counts as none.
        const int64_t clipCurves = ClipCurveCount(*resolved[j].constant);
        int64_t largest = -1;
        for (int32_t index : resolved[j].constant->m_IndexArray)
            if (index >= 0 && index < clipCurves)
                largest = std::max<int64_t>(largest, index);
        // The count must reach past both kinds of curve: with animatedEnd 8 and a highest muscle
        // index of 11 it is 12. Without a usable muscle index largest is -1 and adds nothing.
        entry.m_BoundCurveCount = std::max<uint32_t>(animatedEnd, static_cast<uint32_t>(largest + 1));
    }

    // Step 8: the value array description.
    const uint32_t valueCount =
        static_cast<uint32_t>(floatBindings.size() + pptrBindings.size() + transformBindings.size());
    ValueArrayConstant* values = failed ? nullptr : MakeValueArrayConstant(valueCount, kFloatType, allocator);
    if (values == nullptr || values->m_Count != valueCount)
        failed = true;
    else
    {
        set->m_AnimatedValueConstant = values;
        uint32_t v = 0;
        // Values are laid out as floats, object references, then transforms. The last field is the
        // slot within the type, the same number the clip tables are indexed by.
        for (size_t i = 0; i < floatBindings.size(); ++i, ++v)
            values->m_ValueArray[v] =
                ValueConstant{floatBindings[i].attribute, 0, kFloatType, static_cast<uint32_t>(i)};
        for (size_t i = 0; i < pptrBindings.size(); ++i, ++v)
            values->m_ValueArray[v] = ValueConstant{pptrBindings[i].attribute, 0, kIntType, static_cast<uint32_t>(i)};
        // Counts each transform type separately, repeating the numbering of step 5; this works
        // because transformBindings was filled in that order.
        uint32_t transformIndex[kLastType + 1] = {};
        for (const TransformBinding& transform : transformBindings)
        {
            const uint32_t type = transform.attribute == kBindTransformScale      ? kScaleType
                                  : transform.attribute == kBindTransformRotation ? kQuaternionType
                                                                                  : kPositionType;
            // A transform value is identified by its path hash, which step 9 compares with the
            // skeleton mask; the other values are identified by their attribute.
            values->m_ValueArray[v++] = ValueConstant{transform.path, 0, type, transformIndex[type]++};
        }
    }

    // Step 9: a value mask per layer: everything without a skeleton mask; else floats, and the other values
    // whose path the mask weights.
    for (uint32_t l = 0; l < set->m_LayerCount && !failed; ++l)
    {
        ValueMask* mask = MakeValueMask(*values, allocator);
        if (mask == nullptr)
        {
            failed = true;
            break;
        }
        set->m_LayerMaskArray[l] = mask;
        const LayerConstant* layer = controller->m_LayerArray[l].Get();
        const SkeletonMask* skeleton = layer != nullptr ? layer->m_SkeletonMask.Get() : nullptr;
        const uint32_t elementCount = skeleton != nullptr ? skeleton->m_Count : 0;
        for (uint32_t v = 0; v < values->m_Count; ++v)
        {
            const ValueConstant& value = values->m_ValueArray[v];
            // A skeleton mask without elements counts as no mask and lets each value through.
            // Floats pass in either case.
            bool on = elementCount == 0 || value.m_Type == kFloatType;
            for (uint32_t e = 0; !on && e < elementCount; ++e)
            {
                const SkeletonMaskElement& element = skeleton->m_Data[e];
                // An element listed with weight 0 does not switch its path on, and the search ends
                // at the first weighted match.
                on = element.m_Weight > 0.0f && element.m_PathHash == value.m_ID;
            }
            if (uint8_t* bytes = MaskBytesOf(*mask, value.m_Type))
                bytes[value.m_Index] = on ? 1 : 0;
        }
    }

    if (!failed)
    {
        // Step 10: Animator curves named after a controller parameter drive that parameter.
        const ValueArrayConstant* parameters = controller->m_Values.Get();
        // i can be stored directly because the position in floatBindings is also the float slot.
        // If two bindings match the same parameter, the later one wins.
        for (size_t i = 0; i < floatBindings.size(); ++i)
        {
            if (floatBindings[i].classID != kGenericBindingAnimatorClassID)
                continue;
            const int32_t parameter = LookupValueIndex(parameters, floatBindings[i].attribute);
            if (parameter >= 0 && static_cast<uint32_t>(parameter) < set->m_ParameterCount)
                set->m_ParameterMap[parameter] = static_cast<int32_t>(i);
        }
        // Step 11.
        const int32_t gravity = LookupValueIndex(values, NamedValueIdByIndex(kGravityWeightNamedValueIndex));
        set->m_GravityWeightIndex = gravity >= 0 ? static_cast<int32_t>(values->m_ValueArray[gravity].m_Index) : -1;
    }

    // Step 12.
    AnimationSetBindings* bindings = failed ? nullptr : memory::New<AnimationSetBindings>(allocator);
    // Until the record exists the set has no other owner, so it is freed directly here.
    if (bindings == nullptr)
    {
        FreeAnimationSet(set, allocator);
        return nullptr;
    }
    // Set before the copies, so that a failing copy can be cleaned up through
    // DestroyAnimationSetBindings, set included.
    bindings->animationSet = set;
    bindings->floatBindingCount = static_cast<uint32_t>(floatBindings.size());
    bindings->floatBindings = CopyToArray(floatBindings.data(), floatBindings.size(), allocator, failed);
    bindings->pptrBindingCount = static_cast<uint32_t>(pptrBindings.size());
    bindings->pptrBindings = CopyToArray(pptrBindings.data(), pptrBindings.size(), allocator, failed);
    bindings->animatedTransformCount = animatedTransformCount;
    bindings->transformBindingCount = static_cast<uint32_t>(transformBindings.size());
    bindings->transformBindings = CopyToArray(transformBindings.data(), transformBindings.size(), allocator, failed);
    bindings->constantValueCount = static_cast<uint32_t>(constantValues.size());
    bindings->constantValues = CopyToArray(constantValues.data(), constantValues.size(), allocator, failed);
    // Checked once after the copies: a failed copy leaves its pointer null and the others are
    // still assigned, so the record is completely filled when it is destroyed.
    if (failed)
    {
        DestroyAnimationSetBindings(bindings, allocator);
        return nullptr;
    }
    return bindings;
}

// Must get the allocator the bindings were created with. The record goes last because its pointers
// are read to free the rest.
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    memory::Delete(allocator, bindings->floatBindings);
    memory::Delete(allocator, bindings->pptrBindings);
    memory::Delete(allocator, bindings->transformBindings);
    memory::Delete(allocator, bindings->constantValues);
    FreeAnimationSet(bindings->animationSet, allocator);
    memory::Delete(allocator, bindings);
}
