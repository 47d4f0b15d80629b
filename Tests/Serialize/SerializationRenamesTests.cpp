// The rename and type-name conversion registry: filled by classes and the persistent manager, cleared whole.

#include "Runtime/Serialize/SerializationRenames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class SerializationRenames : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        CreateSerializationConversions();
        ClearSerializationConversions();
    }
    void TearDown() override { DestroySerializationConversions(); }

    static std::vector<std::string> CurrentNamesOf(const char* oldTypeName)
    {
        std::vector<std::string> names;
        const auto& table = GetSerializationConversions().typeNameConversions;
        const auto range = table.equal_range(oldTypeName);
        for (auto it = range.first; it != range.second; ++it)
            names.emplace_back(it->second);
        return names;
    }
};
} // namespace

TEST_F(SerializationRenames, SameOldFieldNameTwiceKeepsOne)
{
    RegisterRenamedSerializedField("Camera", "is ortho graphic", "orthographic");
    RegisterRenamedSerializedField("Camera", "is ortho graphic", "orthographic");
    RegisterRenamedSerializedField("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterRenamedSerializedField("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
    const auto& renames = GetSerializationConversions().fieldRenames;
    EXPECT_EQ(renames.size(), 3u);
    // Keys compare as texts, not as pointers.
    const std::string className = "Camera";
    const std::string current = "orthographic";
    const auto it = renames.find({className.c_str(), current.c_str()});
    ASSERT_NE(it, renames.end());
    ASSERT_EQ(it->second.size(), 1u);
    EXPECT_STREQ(*it->second.begin(), "is ortho graphic");
}

TEST_F(SerializationRenames, BuiltinConversionsKeepEveryPair)
{
    RegisterBuiltinTypeNameConversions();
    EXPECT_EQ(GetSerializationConversions().typeNameConversions.size(), 31u);
    EXPECT_EQ(CurrentNamesOf("Generic Mono"), (std::vector<std::string>{"GUIStyle", "RectOffset", "GUIStyleState"}));
    EXPECT_EQ(CurrentNamesOf("PPtr<FileTexture>"), (std::vector<std::string>{"PPtr<Texture2D>", "PPtr<Texture>"}));
    EXPECT_EQ(CurrentNamesOf("TypelessData"), (std::vector<std::string>{"dynamic_array"}));
    RegisterTypeNameConversion("PPtr<LodMesh>", "PPtr<Mesh>");
    RegisterTypeNameConversion("PPtr<LodMesh>", "PPtr<Mesh>");
    EXPECT_EQ(CurrentNamesOf("PPtr<LodMesh>").size(), 2u);
}

TEST_F(SerializationRenames, ClearingEmptiesFieldRenamesAndConversions)
{
    RegisterRenamedSerializedField("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    RegisterBuiltinTypeNameConversions();
    ClearSerializationConversions();
    EXPECT_TRUE(GetSerializationConversions().fieldRenames.empty());
    EXPECT_TRUE(GetSerializationConversions().typeNameConversions.empty());
}
