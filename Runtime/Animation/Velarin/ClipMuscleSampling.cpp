/*
 * Maps named curve slots to a clip's curves and samples root, motion and goal transforms through
 * them. One table, built on first use, fixes the slot numbers and answers lookups by slot or by
 * name hash. A slot number indexes the clip's m_IndexArray, whose entry is the curve to sample, or
 * -1 for none. CheckClipCurveSlots has to run on loaded data before sampling, because the samplers
 * reject only negative entries.
 */
#include "Runtime/Animation/Velarin/ClipMuscleSampling.h"

#include "Runtime/Animation/Velarin/Hand.h"
#include "Runtime/Animation/Velarin/HumanClipMotion.h"
#include "Runtime/Animation/Velarin/RootMotionMath.h"
#include "Runtime/Core/Utilities/CRC32.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace velarin
{
using namespace math;

namespace
{
struct ClipCurveSlotHash
{
    int32_t slot = 0;
    uint32_t hash = 0;
};

// names is in slot order, while hashes is sorted by hash for searching; each hash entry carries
// its slot to lead back to names.
struct ClipCurveSlotTable
{
    char names[kClipCurveSlotCount][kClipCurveSlotNameSize] = {};
    ClipCurveSlotHash hashes[kClipCurveSlotCount];

    // The order of the add calls assigns the slot numbers, so it must agree with the kClip...Slot
    // constants and with stored index arrays. Motion takes slots 0 to 6, Root 7 to 13, and goal g
    // starts at 14 + 7 * g.
    ClipCurveSlotTable()
    {
        int slot = 0;
        auto add = [this, &slot](const std::string& name)
        {
            // A name that does not fit is cut to leave room for the terminator, and the hash below
            // is taken from the cut text.
            const size_t length = std::min(name.size(), static_cast<size_t>(kClipCurveSlotNameSize - 1));
            std::memcpy(names[slot], name.data(), length);
            names[slot][length] = '\0';
            ++slot;
        };
        auto addTransform = [&add](const std::string& prefix)
        {
            for (const char* component : {"T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"})
                add(prefix + component);
        };
        addTransform("Motion");
        addTransform("Root");
        for (int goal = 0; goal < kHumanGoalCount; ++goal)
            addTransform(HumanBoneNameAt(kHumanGoalBones[goal][0]));
        for (int muscle = 0; muscle < kHumanMuscleCount; ++muscle)
            add(BodyMuscleNameAt(muscle));
        // The degree of freedom varies fastest, then the finger, then the hand, so all left-hand
        // slots precede the right-hand ones.
        for (const char* hand : {"LeftHand.", "RightHand."})
            for (int finger = 0; finger < kFingerCount; ++finger)
                for (int dof = 0; dof < kFingerDoFCount; ++dof)
                    add(std::string(hand) + FingerName(finger) + "." + FingerDoFName(dof));

        for (int i = 0; i < kClipCurveSlotCount; ++i)
        {
            hashes[i].slot = i;
            hashes[i].hash = ComputeCRC32(names[i], std::strlen(names[i]));
        }
        std::sort(std::begin(hashes), std::end(hashes),
                  [](const ClipCurveSlotHash& a, const ClipCurveSlotHash& b) { return a.hash < b.hash; });
    }
};

const ClipCurveSlotTable& SlotTable()
{
    // The function-local static's guard makes a first use from two jobs at once safe.
    static const ClipCurveSlotTable table;
    return table;
}

// The transform of the seven slots from first; only those curves are evaluated.
void SampleSlotTransform(xform& out, const ClipMuscleConstant& clipConstant, ClipSampleCache& clipMemory,
                         float clipTime, int first)
{
    // Slots without a curve keep these defaults, so a clip that animates none of the seven yields
    // zero translation and the identity rotation.
    float values[kClipTransformSlotCount] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    if (const Clip* clip = clipConstant.m_Clip.Get())
        for (int i = 0; i < kClipTransformSlotCount; ++i)
        {
            const int32_t curve = clipConstant.m_IndexArray[first + i];
            if (curve >= 0)
                values[i] = SampleClipCurve(*clip, clipMemory, static_cast<uint32_t>(curve), clipTime);
        }
    // The four rotation components come from separate curves, so together they need not have unit
    // length; hence the normalisation.
    out = xform();
    out.t = Float4(values[0], values[1], values[2], 0.0f);
    out.q = NormalizeRotation(Float4(values[3], values[4], values[5], values[6]));
}
} // namespace

// Called for its side effect: the table is built now instead of during the first lookup.
void BuildClipCurveSlotTable()
{
    SlotTable();
}

const char* ClipCurveSlotName(int slot)
{
    if (slot < 0 || slot >= kClipCurveSlotCount)
        return nullptr;
    // The text lives in the static table, so callers must not free it.
    return SlotTable().names[slot];
}

int FindClipCurveSlot(uint32_t nameHash)
{
    const ClipCurveSlotTable& table = SlotTable();
    const ClipCurveSlotHash* end = std::end(table.hashes);
    const ClipCurveSlotHash* found = std::lower_bound(
        std::begin(table.hashes), end, nameHash, [](const ClipCurveSlotHash& e, uint32_t h) { return e.hash < h; });
    // lower_bound stops at the first hash not below the wanted one, which may be end or a
    // different hash; both mean an unknown name and give -1.
    return found != end && found->hash == nameHash ? found->slot : -1;
}

int CheckClipCurveSlots(ClipMuscleConstant& clipConstant)
{
    // The 64-bit count lets signed entries be compared by value. With 10 curves, entry 9 stays,
    // while 10 and -2 become -1 and are counted; entries already -1 are not.
    const int64_t curveCount = ClipCurveCount(clipConstant);
    int cleared = 0;
    for (int32_t& curve : clipConstant.m_IndexArray)
        if (curve != -1 && (curve < 0 || curve >= curveCount))
        {
            curve = -1;
            ++cleared;
        }
    return cleared;
}

float ClipLocalTime(float time, float startTime, float stopTime, float cycleOffset, bool loop, bool reverse,
                    float& normalised, float& wholeCycles)
{
    // The whole cycles are reported even when the clip does not loop. Looping from 1 s to 3 s,
    // time 2.25 with offset 0.5 gives 2 cycles and fraction 0.75, so the result is 2.5 s, or 1.5 s
    // in reverse.
    const float fraction = std::modf(time + cycleOffset, &wholeCycles);
    // Without looping the offset is ignored and time 1 holds the stop time; when looping, a sum of
    // exactly 1 wraps to the start.
    float n = loop ? fraction : std::clamp(time, 0.0f, 1.0f);
    if (reverse)
        n = 1.0f - n;
    normalised = n;
    return startTime + (stopTime - startTime) * n;
}

void SampleClipMotionTransform(xform& out, const ClipMuscleConstant& clipConstant, ClipSampleCache& clipMemory,
                               float clipTime)
{
    SampleSlotTransform(out, clipConstant, clipMemory, clipTime, kClipMotionSlot);
}

void SampleClipRootTransform(xform& out, const ClipMuscleConstant& clipConstant, ClipSampleCache& clipMemory,
                             float clipTime)
{
    SampleSlotTransform(out, clipConstant, clipMemory, clipTime, kClipRootSlot);
}

void SampleClipGoalTransform(xform& out, const ClipMuscleConstant& clipConstant, ClipSampleCache& clipMemory,
                             float clipTime, int goalIndex)
{
    // Goals lie seven slots apart; goalIndex is not range-checked, so the caller must keep it
    // below kHumanGoalCount.
    SampleSlotTransform(out, clipConstant, clipMemory, clipTime, kClipGoalSlot + kClipTransformSlotCount * goalIndex);
}

void SampleHumanPreviousFrame(const ClipMuscleConstant& clipConstant, const ClipMotionInput& input,
                              MotionFrame& motionFrame, ClipSampleCache& clipMemory)
{
    float normalised = 0.0f;
    float wholeCycles = 0.0f;
    // The clip's own offset and the input's are added before wrapping; the normalised time and
    // cycle count are not needed here.
    const float clipTime = ClipLocalTime(input.m_PreviousTime, clipConstant.m_StartTime, clipConstant.m_StopTime,
                                         clipConstant.m_CycleOffset + input.m_CycleOffset, clipConstant.m_LoopTime,
                                         input.m_Reverse != 0, normalised, wholeCycles);
    SampleClipRootTransform(motionFrame.m_PrevRootX, clipConstant, clipMemory, clipTime);
    SampleClipGoalTransform(motionFrame.m_PrevLeftFootX, clipConstant, clipMemory, clipTime, kLeftFootGoal);
    SampleClipGoalTransform(motionFrame.m_PrevRightFootX, clipConstant, clipMemory, clipTime, kRightFootGoal);
}

void SampleClipHumanPose(const ClipMuscleConstant& clipConstant, const float* values, HumanPose& pose)
{
    // Works from values the caller has already sampled, so it needs neither a time nor a cache.
    HumanPoseFromClipValues(clipConstant, values, pose);
}

void SampleClipStartHumanPose(const ClipMuscleConstant& clipConstant, const ValueDelta* deltas, HumanPose& pose)
{
    HumanPoseFromClipDeltaStarts(clipConstant, deltas, pose);
}
} // namespace velarin
