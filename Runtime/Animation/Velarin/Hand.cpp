/*
 * Holds the name tables of the hand and writes a hand pose's finger muscles into a skeleton pose.
 * Muscles are stored finger by finger, four each, and bones finger by finger, three each; the
 * conversion walks both arrays together and rotates one node per phalange.
 */
#include "Runtime/Animation/Velarin/Hand.h"

#include "Runtime/Animation/Velarin/Skeleton.h"

namespace velarin
{
namespace
{
const char* const kFingerNames[kFingerCount] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kPhalangeNames[kPhalangeCount] = {"Proximal", "Intermediate", "Distal"};
// Must keep the order of the FingerDoF enum, where the spread sits at 1, between the first two
// stretches.
const char* const kFingerDoFNames[kFingerDoFCount] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};
// The stretch muscle of each phalange.
constexpr int kPhalangeStretch[kPhalangeCount] = {kFingerProximalStretch, kFingerIntermediateStretch,
                                                  kFingerDistalStretch};
} // namespace

const char* FingerName(int finger)
{
    return kFingerNames[finger];
}
const char* PhalangeName(int phalange)
{
    return kPhalangeNames[phalange];
}
const char* FingerDoFName(int dof)
{
    return kFingerDoFNames[dof];
}

void InitHand(Hand& hand)
{
    // Zero would be a valid node, so -1 marks a phalange without a bone, which
    // HandPoseToSkeletonPose then skips.
    for (int32_t& index : hand.m_HandBoneIndex)
        index = -1;
}

void InitHandPose(HandPose& pose)
{
    pose = HandPose();
}

void CopyHandDoFs(const HandPose& from, HandPose& to)
{
    for (int i = 0; i < kHandDoFCount; ++i)
        to.m_DoFArray[i] = from.m_DoFArray[i];
}

void HandPoseToSkeletonPose(const Hand& hand, const Skeleton& skeleton, const HandPose& handPose,
                            SkeletonPose& skeletonPose)
{
    for (int finger = 0; finger < kFingerCount; ++finger)
    {
        const float* muscles = handPose.m_DoFArray + finger * kFingerDoFCount;
        for (int phalange = 0; phalange < kPhalangeCount; ++phalange)
        {
            // Finger 2, phalange 1 reads bone slot 7, while that finger's muscles start at 8.
            const int32_t node = hand.m_HandBoneIndex[finger * kPhalangeCount + phalange];
            // The node indexes both the skeleton and the pose, so it has to lie within both
            // counts; otherwise that phalange keeps its rotation.
            if (node < 0 || static_cast<uint32_t>(node) >= skeleton.m_Count ||
                static_cast<uint32_t>(node) >= skeletonPose.m_Count)
                continue;
            const float spread = phalange == 0 ? muscles[kFingerSpread] : 0.0f;
            const float stretch = muscles[kPhalangeStretch[phalange]];
            NodeDoFToRotation(skeleton, skeletonPose, math::Float4(0.0f, spread, stretch, 0.0f), node);
        }
    }
}
} // namespace velarin
