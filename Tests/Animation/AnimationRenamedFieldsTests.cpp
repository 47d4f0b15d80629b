// The animation classes' initialisation registers the renamed fields of the clip and of the runtime's
// stored constants.

#include "Runtime/Serialize/SerializationRenames.h"
#include "Tests/Animation/AnimationClassesSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The lookup goes by type and current name, and the answer is whether the old name stands in that
// entry's list. A field with no entry counts as not renamed.
bool IsRenamed(const char* type, const char* oldName, const char* currentName)
{
    const auto& renames = GetSerializationConversions().fieldRenames;
    const auto found = renames.find({type, currentName});
    if (found == renames.end())
        return false;
    // One current field can carry several old names, so the list is searched; the cast to
    // std::string compares text, not pointers.
    for (const char* name : found->second)
        if (std::string(name) == oldName)
            return true;
    return false;
}

TEST(AnimationRenamedFields, ClassInitialisationRegistersTheConstantsOldFieldNames)
{
    // The rename table is filled by class initialisation, so this has to come before the lookups
    // below.
    RegisterAnimationClassesOnce();
    EXPECT_TRUE(IsRenamed("ControllerConstant", "m_HumanLayerCount", "m_LayerCount"));
    EXPECT_TRUE(IsRenamed("ControllerConstant", "m_HumanLayerArray", "m_LayerArray"));
    EXPECT_TRUE(IsRenamed("StateConstant", "m_ID", "m_PathID"));
    EXPECT_TRUE(IsRenamed("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton"));
    EXPECT_TRUE(IsRenamed("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose"));
    EXPECT_TRUE(IsRenamed("AnimationClip", "m_UseCompression", "m_Compressed"));
    EXPECT_TRUE(IsRenamed("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings"));
}
} // namespace
