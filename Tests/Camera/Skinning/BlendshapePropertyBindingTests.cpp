// The blend-shape binding registered for the skinned mesh renderer: curve attributes by the CRC-32 of the
// channel name, binding to the first channel of that hash, the weights read and written through the renderer,
// and the property paths of the weights.

#include "Runtime/Camera/Skinning/BlendshapePropertyBinding.h"
#include "Tests/Camera/Skinning/SkinnedMeshTestSupport.h"

namespace skinningtests
{
namespace
{
class BlendshapeBindingTest : public SkinnedMeshTest
{
  protected:
    static IAnimationBinding& Binding()
    {
        IAnimationBinding* binding = GetGenericAnimationBindingCache().FindBinding(
            SkinnedMeshRenderer::kClassID, SkinnedMeshRenderer::kBlendShapeBindingKind);
        EXPECT_NE(binding, nullptr);
        return *binding;
    }
    // Channels "Smile", "Frown", "Blink", "Smile" (a second channel of the first name), "Wink".
    SkinnedMeshRenderer* MakeShaped(int channels)
    {
        TestMeshOptions options;
        options.blendShapes = channels;
        return MakeSkinned("Shaped", MakeTestMesh("Shaped", options));
    }
};

uint32_t Crc(const char* text)
{
    return ComputeCRC32(text, std::strlen(text));
}

TEST_F(BlendshapeBindingTest, AttributesAreTheNameHashAfterAnExactPrefix)
{
    struct Case
    {
        const char* attribute;
        bool pptr;
        bool bound;
        uint32_t hash;
    };
    const Case cases[] = {
        {"blendShape.Smile", false, true, Crc("Smile")},
        {"blendShape.smile", false, true, Crc("smile")}, // the hash sees letter case
        {"blendShape.", false, true, Crc("")},
        {"BlendShape.Smile", false, false, 0},
        {"blendshape.Smile", false, false, 0},
        {"blendShape", false, false, 0},
        {"material._Color", false, false, 0},
        {"blendShape.Smile", true, false, 0},
    };
    EXPECT_NE(Crc("Smile"), Crc("smile"));
    for (const Case& c : cases)
    {
        uint32_t attribute = 0;
        EXPECT_EQ(Binding().GenerateBinding(c.attribute, c.pptr, attribute), c.bound) << c.attribute;
        if (c.bound)
            EXPECT_EQ(attribute, c.hash) << c.attribute;
    }
}

TEST_F(BlendshapeBindingTest, BindsToTheFirstChannelOfTheHashAndDrivesTheRenderersWeight)
{
    SkinnedMeshRenderer* renderer = MakeShaped(5);
    uint32_t attribute = 0;
    ASSERT_TRUE(Binding().GenerateBinding("blendShape.Smile", false, attribute));
    EXPECT_EQ(Binding().BindValue(*renderer, attribute), kBlendShapeBoundKind);
    EXPECT_EQ(attribute, 0u); // channel 3 is named "Smile" too
    ASSERT_TRUE(Binding().GenerateBinding("blendShape.Blink", false, attribute));
    EXPECT_EQ(Binding().BindValue(*renderer, attribute), kBlendShapeBoundKind);
    EXPECT_EQ(attribute, 2u);

    const BoundCurve blink{attribute, renderer};
    Binding().SetFloatValue(blink, 64.0f);
    EXPECT_EQ(renderer->GetBlendShapeWeight(2), 64.0f);
    EXPECT_EQ(Binding().GetFloatValue(blink), 64.0f);
    EXPECT_EQ(Binding().CurveAttributeToPropertyPath(blink), "m_BlendShapeWeights.Array.data[2]");

    uint32_t missing = Crc("Grin");
    EXPECT_EQ(Binding().BindValue(*renderer, missing), -1);
    SkinnedMeshRenderer* bare = MakeSkinned("Bare", nullptr, false, false);
    uint32_t smile = Crc("Smile");
    EXPECT_EQ(Binding().BindValue(*bare, smile), -1);
    // A bound weight beyond the renderer's weights reads 0; a write beyond the channels is refused.
    renderer->m_BlendShapeWeights.resize_exact(1);
    EXPECT_EQ(Binding().GetFloatValue(BoundCurve{4, renderer}), 0.0f);
    Binding().SetFloatValue(BoundCurve{7, renderer}, 1.0f);
    EXPECT_EQ(renderer->GetBlendShapeWeights().size(), 1u);
}

TEST_F(BlendshapeBindingTest, PropertyPathsOfTheWeightsNameTheirChannels)
{
    SkinnedMeshRenderer* renderer = MakeShaped(2);
    struct Case
    {
        const char* path;
        const char* attribute;
    };
    const Case cases[] = {
        {"m_BlendShapeWeights.Array.data[1]", "blendShape.Frown"},
        {"m_BlendShapeWeights.Array.data[0]", "blendShape.Smile"},
        {"m_BlendShapeWeights.Array.data[2]", ""},
        {"m_BlendShapeWeights.Array.data[-1]", ""},
        {"m_BlendShapeWeights.Array.size", ""},
        {"m_Materials.Array.data[0]", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Binding().PropertyPathToCurveAttribute(*renderer, c.path), c.attribute) << c.path;
    // Another kind of target names no channel.
    EXPECT_EQ(Binding().PropertyPathToCurveAttribute(*renderer->GetCachedMesh(), cases[0].path), "");
}
} // namespace
} // namespace skinningtests
