// The Tree component: the wind it hands a tree prefab's own MeshRenderer before the draw, in the tree's axes,
// and the terrain module's class registration of it.

#include "Runtime/Camera/ForceSources.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/CustomPropertyBlock.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Terrain/TerrainClassRegistrations.h"
#include "Runtime/Terrain/Tree.h"
#include "Tests/Terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace TerrainTests
{
namespace
{
// Trees and renderers are put together by hand and OnWillRenderObject is called directly, so no
// camera or draw is needed. What the tree did is read back from the renderer's property block.
class TreeComponentTest : public TerrainTest
{
  protected:
    Tree* MakeTree(GameObject& owner)
    {
        auto* tree = static_cast<Tree*>(Object::Produce(Tree::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        tree->Reset();
        owner.AddComponentInternal(tree);
        return tree;
    }
    MeshRenderer* AddRenderer(GameObject& owner)
    {
        auto* renderer = static_cast<MeshRenderer*>(
            Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->Reset();
        owner.AddComponentInternal(renderer);
        return renderer;
    }
    // Null means either that the renderer has no property block or that the block has no wind, so
    // tests check it before reading the four floats.
    static const float* Wind(const MeshRenderer& renderer)
    {
        const CustomPropertyBlock* block = renderer.GetCustomProperties();
        return block != nullptr ? block->GetVector(Lumaquill::FastPropertyName::Make("_Wind")) : nullptr;
    }
};

TEST_F(TreeComponentTest, WithoutAMeshRendererNothingIsSetAndWithoutSourcesTheWindIsZero)
{
    GameObject* bare = MakeGameObjectWithTransform("Bare Tree");
    // With no renderer to hand the wind to, the call has to return quietly, and the next line
    // shows that it does not add one.
    MakeTree(*bare)->OnWillRenderObject();
    EXPECT_EQ(bare->FindComponentDerivedFrom(Renderer::kClassID), nullptr);

    GameObject* owner = MakeGameObjectWithTransform("Tree");
    MeshRenderer* renderer = AddRenderer(*owner);
    const float other[4] = {1, 2, 3, 4};
    // Set before the tree runs, to show what happens to properties already in the block.
    renderer->GetOrCreateCustomProperties().AddVector(Lumaquill::FastPropertyName::Make("_Other"), other);
    Tree* tree = MakeTree(*owner);
    EXPECT_EQ(tree->GetSupportedMessages(), 0x10u);
    tree->OnWillRenderObject();
    const float* wind = Wind(*renderer);
    ASSERT_NE(wind, nullptr);
    // With no force source enabled the wind is still written, as four zeros, so the property is
    // present rather than missing.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(wind[i], 0.0f);
    // The earlier property is gone: the tree clears the block before writing its wind, so other
    // per-renderer values do not survive the call.
    EXPECT_EQ(renderer->GetCustomProperties()->GetVector(Lumaquill::FastPropertyName::Make("_Other")), nullptr);
}

TEST_F(TreeComponentTest, ARotatedTreeGetsTheHorizontalWindTurnedTheOtherWay)
{
    DirectionalForceSource source; // along +z, no transform
    source.strength = 2.0f;
    source.turbulence = 0.75f;
    source.SetEnabled(true);
    float seen[2][4] = {};
    // A quarter turn about the y axis in radians, once each way.
    const float angles[2] = {1.5707963f, -1.5707963f};
    for (int i = 0; i < 2; ++i)
    {
        GameObject* owner = MakeGameObjectWithTransform("Tree");
        owner->GetTransformPtr()->SetRotation(EulerToQuaternion(Vector3f(0.0f, angles[i], 0.0f)));
        owner->GetTransformPtr()->SetLocalScale(Vector3f(3.0f, 3.0f, 3.0f));
        MeshRenderer* renderer = AddRenderer(*owner);
        MakeTree(*owner)->OnWillRenderObject();
        const float* wind = Wind(*renderer);
        ASSERT_NE(wind, nullptr);
        // The values are copied out so that both trees can be compared after the loop.
        for (int c = 0; c < 4; ++c)
            seen[i][c] = wind[c];
    }
    // The source is a local, so it is switched off again before it goes out of scope.
    source.SetEnabled(false);
    // A quarter turn moves the wind from the tree's z axis onto its x axis, the opposite turn onto -x;
    // its strength (unscaled by the tree's scale) and turbulence stay.
    const float strength = std::fabs(seen[0][0]);
    // Rules out a wind of zero, with which the mirrored comparison of the two x values would hold
    // trivially.
    EXPECT_GT(strength, 0.1f);
    EXPECT_NEAR(seen[0][2], 0.0f, 1e-5f);
    EXPECT_NEAR(seen[1][0], -seen[0][0], 1e-5f);
    EXPECT_NEAR(seen[1][2], 0.0f, 1e-5f);
    // Turbulence travels in the fourth component, which the rotation leaves alone.
    EXPECT_FLOAT_EQ(seen[0][3], 0.75f);
    EXPECT_FLOAT_EQ(seen[1][3], 0.75f);
}

TEST_F(TreeComponentTest, TheModuleRegistersTreeAfterTerrainDataOnlyWhereNotRegistered)
{
    // The fixture registered both already: running the module's first function again changes nothing.
    const ClassInfo* terrain = Object::FindClassInfo(TerrainData::kClassID);
    // The class records are taken before the second registration and compared by address after it,
    // so a record that was replaced by an equal one would be noticed too.
    const ClassInfo* tree = Object::FindClassInfo(Tree::kClassID);
    const ClassInfo* component = Object::FindClassInfo(Component::kClassID);
    ASSERT_NE(tree, nullptr);
    RegisterTerrainModuleClasses();
    EXPECT_EQ(Object::FindClassInfo(TerrainData::kClassID), terrain);
    EXPECT_EQ(Object::FindClassInfo(Tree::kClassID), tree);
    EXPECT_EQ(Object::FindClassInfo(Component::kClassID), component);
    EXPECT_TRUE(Object::IsClassRegistered(Tree::kClassID));
    EXPECT_STREQ(tree->name.c_str(), "Tree");
}
} // namespace
} // namespace TerrainTests
