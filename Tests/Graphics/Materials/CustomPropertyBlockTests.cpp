/*
 * Checks a block of per-draw property values, made of entries that give a name, a shape and an
 * offset, and one flat array of floats which the offsets point into. Set calls overwrite an
 * existing entry or append a new one, while Add calls append even when the name is there already.
 * Lookups need both the name and the shape to fit.
 */
#include "Runtime/Graphics/CustomPropertyBlock.h"
#include "Tests/Graphics/Materials/MaterialTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace MaterialTests;

class CustomPropertyBlockTest : public MaterialTest
{
  protected:
    // Picks the mismatch reports out of the fixture's console lines, so that other messages do not
    // disturb the count.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const std::string& line : console)
            if (line.find("The material property is different") != std::string::npos)
                errors.push_back(line);
        return errors;
    }
    CustomPropertyBlock block;
};

TEST_F(CustomPropertyBlockTest, SetFloatAppendsOnceAndThenOverwrites)
{
    block.SetFloat(Name("_A"), 1.0f);
    block.SetFloat(Name("_A"), 2.0f);
    ASSERT_EQ(block.GetEntries().size(), 1u);
    EXPECT_EQ(block.GetEntries()[0].rows, 1);
    EXPECT_EQ(block.GetEntries()[0].cols, 1);
    ASSERT_NE(block.GetFloat(Name("_A")), nullptr);
    EXPECT_FLOAT_EQ(*block.GetFloat(Name("_A")), 2.0f);
    // A float is not found as a vector.
    EXPECT_EQ(block.GetVector(Name("_A")), nullptr);
}

TEST_F(CustomPropertyBlockTest, AShapeMismatchOrAComponentOutsideTheEntryIsReportedAndChangesNothing)
{
    block.AddFloat(Name("_F"), 5.0f);
    const float v[4] = {1, 2, 3, 4};
    block.AddVector(Name("_V"), v);
    // Three refusals follow: "_F" has one component and not four, and then 4 and -1 fall outside
    // the range 0 to 3.
    block.SetColorComponent(Name("_F"), 0.5f, 4, 1);
    block.SetComponent(Name("_V"), 9.0f, 4, 4);
    block.SetComponent(Name("_V"), 9.0f, 4, -1);
    EXPECT_EQ(Errors().size(), 3u);
    EXPECT_FLOAT_EQ(*block.GetFloat(Name("_F")), 5.0f);
    const float* vector = block.GetVector(Name("_V"));
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(vector[i], v[i]);
    // One float for "_F" and four for "_V": the refused calls appended nothing.
    EXPECT_EQ(block.GetValues().size(), 5u);
    // A new name gets a zeroed entry with the one component set.
    block.SetComponent(Name("_N"), 7.0f, 4, 2);
    const float* fresh = block.GetVector(Name("_N"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_FLOAT_EQ(fresh[0], 0.0f);
    EXPECT_FLOAT_EQ(fresh[2], 7.0f);
}

TEST_F(CustomPropertyBlockTest, ColoursAreLinearInsideInLinearSpace)
{
    SetActiveColorSpace(1);
    block.AddColor(Name("_C"), ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    const float* stored = block.GetVector(Name("_C"));
    // Gamma 0.5 is about 0.2140 in linear space, and GetColor converts it back. An alpha of 1 is
    // the same in both.
    EXPECT_NEAR(stored[0], 0.2140f, 1e-4f);
    EXPECT_FLOAT_EQ(stored[3], 1.0f);
    ColorRGBAf back;
    ASSERT_TRUE(block.GetColor(Name("_C"), back));
    EXPECT_NEAR(back.g, 0.5f, 1e-5f);
    EXPECT_FALSE(block.GetColor(Name("_Absent"), back));
}

TEST_F(CustomPropertyBlockTest, AddingANameAgainAppendsAndLookupsFindTheFirst)
{
    block.AddFloat(Name("_D"), 1.0f);
    block.AddFloat(Name("_D"), 2.0f);
    EXPECT_EQ(block.GetEntries().size(), 2u);
    EXPECT_FLOAT_EQ(*block.GetFloat(Name("_D")), 1.0f);
}

TEST_F(CustomPropertyBlockTest, TexturesKeepInstanceIDsAndReachTheDeviceAsTextureIDs)
{
    Texture2D* texture = MakeTexture(4, 4);
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    block.AddMatrix(Name("_M"), m);
    block.AddTexture(Name("_T"), kTexDim2D, texture->GetInstanceID());
    const CustomPropertyBlock::Entry& entry = block.GetEntries()[1];
    EXPECT_EQ(entry.textureDimension, kTexDim2D);
    // The matrix fills floats 0 to 15, so the texture's value starts at 16.
    EXPECT_EQ(entry.offset, 16);
    EXPECT_EQ(block.GetTextureInstanceID(entry), texture->GetInstanceID());

    block.ApplyToDevice(device);
    const auto& handed = device.GetPerDrawProperties();
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[1].textureDimension, kTexDim2D);
    // The block answers with the instance ID for this entry, whereas the data handed to the device
    // carries the texture ID at the same offset. The change from one to the other belongs to
    // ApplyToDevice.
    EXPECT_EQ(device.GetPerDrawData()[16], texture->GetTextureID());
}
} // namespace
