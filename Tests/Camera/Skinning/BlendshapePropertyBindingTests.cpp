// The blend-shape binding registered for the skinned mesh renderer: curve attributes by the CRC-32 of the
// channel name, binding to the first channel of that hash, the weights read and written through the renderer,
// the property paths of the weights, and a "blendShape." curve bound through the generic binding cache.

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
        IAnimationBinding* binding =
            GetGenericAnimationBindingCache()->GetCustomBinding(SkinnedMeshRenderer::kBlendShapeBindingKind);
        EXPECT_NE(binding, nullptr);
        return *binding;
    }
    static BoundCurve Bound(uint32_t channel, SkinnedMeshRenderer* renderer)
    {
        BoundCurve bound;
        SetBoundCurveIndex(bound, channel);
        bound.targetObject = renderer;
        return bound;
    }
    static GenericBinding WithAttribute(uint32_t attribute)
    {
        GenericBinding binding;
        binding.attribute = attribute;
        return binding;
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
        GenericBinding binding;
        EXPECT_EQ(Binding().GenerateBinding(c.attribute, c.pptr, binding), c.bound) << c.attribute;
        if (c.bound)
        {
            EXPECT_EQ(binding.attribute, c.hash) << c.attribute;
        }
    }
}

TEST_F(BlendshapeBindingTest, BindsToTheFirstChannelOfTheHashAndDrivesTheRenderersWeight)
{
    SkinnedMeshRenderer* renderer = MakeShaped(5);
    GenericBinding binding;
    BoundCurve bound;
    ASSERT_TRUE(Binding().GenerateBinding("blendShape.Smile", false, binding));
    EXPECT_EQ(Binding().BindValue(*renderer, binding, bound), kBlendShapeBoundKind);
    EXPECT_EQ(GetBoundCurveIndex(bound), 0u); // channel 3 is named "Smile" too
    ASSERT_TRUE(Binding().GenerateBinding("blendShape.Blink", false, binding));
    EXPECT_EQ(Binding().BindValue(*renderer, binding, bound), kBlendShapeBoundKind);
    EXPECT_EQ(GetBoundCurveIndex(bound), 2u);

    const BoundCurve blink = Bound(2, renderer);
    Binding().SetFloatValue(blink, 64.0f);
    EXPECT_EQ(renderer->GetBlendShapeWeight(2), 64.0f);
    EXPECT_EQ(Binding().GetFloatValue(blink), 64.0f);
    EXPECT_EQ(Binding().CurveAttributeToPropertyPath(blink), "m_BlendShapeWeights.Array.data[2]");

    EXPECT_EQ(Binding().BindValue(*renderer, WithAttribute(Crc("Grin")), bound), -1);
    SkinnedMeshRenderer* bare = MakeSkinned("Bare", nullptr, false, false);
    EXPECT_EQ(Binding().BindValue(*bare, WithAttribute(Crc("Smile")), bound), -1);
    // A bound weight beyond the renderer's weights reads 0; a write beyond the channels is refused.
    renderer->m_BlendShapeWeights.resize_exact(1);
    EXPECT_EQ(Binding().GetFloatValue(Bound(4, renderer)), 0.0f);
    Binding().SetFloatValue(Bound(7, renderer), 1.0f);
    EXPECT_EQ(renderer->GetBlendShapeWeights().size(), 1u);
}

// A clip's "blendShape." curve reaches the weight through the cache: kind 20 on class 137 binds on the
// skinned renderer of the bound transform's GameObject.
TEST_F(BlendshapeBindingTest, ACurveBoundThroughTheCacheWritesTheWeight)
{
    SkinnedMeshRenderer* renderer = MakeShaped(3);
    Transform& transform =
        *static_cast<Transform*>(renderer->GetGameObject().FindComponentOfExactClass(Transform::kClassID));
    GenericBinding frown;
    frown.classID = SkinnedMeshRenderer::kClassID;
    frown.customType = SkinnedMeshRenderer::kBlendShapeBindingKind;
    ASSERT_TRUE(Binding().GenerateBinding("blendShape.Frown", false, frown));
    BoundCurve bound;
    ASSERT_EQ(GetGenericAnimationBindingCache()->BindGeneric(frown, transform, bound), 100002);
    EXPECT_EQ(bound.bindType, SkinnedMeshRenderer::kBlendShapeBindingKind);
    EXPECT_EQ(bound.targetObject, renderer);
    EXPECT_EQ(GetBoundCurveIndex(bound), 1u);
    SetBoundCurveFloatValue(bound, 37.5f);
    EXPECT_EQ(renderer->GetBlendShapeWeight(1), 37.5f);
    EXPECT_EQ(GetBoundCurveFloatValue(bound), 37.5f);

    // A channel the mesh lacks leaves the prepared record as it was.
    frown.attribute = Crc("Grin");
    BoundCurve untouched;
    EXPECT_EQ(GetGenericAnimationBindingCache()->BindGeneric(frown, transform, untouched), -1);
    EXPECT_EQ(untouched.bindType, 0);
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
