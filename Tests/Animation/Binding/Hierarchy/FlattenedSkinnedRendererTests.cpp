// A flattened animator's exposed transforms that carry a skinned renderer follow the avatar node of their
// mesh's root bone, whether or not their own name is a node; a renderer whose root bone is no node (or that
// has no mesh) is not exposed.

#include "Runtime/Animation/Binding/Hierarchy/AnimatorHierarchyBindings.h"
#include "Tests/Animation/Velarin/ControllerConstantFixture.h"
#include "Tests/Camera/Skinning/SkinnedMeshTestSupport.h"

namespace skinningtests
{
namespace
{
using namespace velarin;

class FlattenedSkinnedRendererTest : public SkinnedMeshTest
{
  protected:
    void TearDown() override
    {
        DestroyAvatarTransformBindings(bindings, m_Heap);
        SkinnedMeshTest::TearDown();
    }
    // Skeleton ids are paths: the root, "Hips", "Hips/Spine"; name ids the names "", "Hips", "Spine".
    AvatarConstant* MakeAvatar()
    {
        AvatarConstant* avatar = memory::New<AvatarConstant>(m_Block);
        Skeleton* skeleton = memory::New<Skeleton>(m_Block);
        const uint32_t hips = velarin_test::Hash("Hips");
        velarin_test::Fill(m_Block, skeleton->m_Count, skeleton->m_ID, {0u, hips, velarin_test::Hash("Hips/Spine")});
        velarin_test::Fill(m_Block, skeleton->m_Count, skeleton->m_Node, {Node{-1, -1}, Node{0, -1}, Node{1, -1}});
        avatar->m_AvatarSkeleton = skeleton;
        velarin_test::Fill(m_Block, avatar->m_SkeletonNameIDCount, avatar->m_SkeletonNameIDArray,
                           {0u, hips, velarin_test::Hash("Spine")});
        return avatar;
    }
    SkinnedMeshRenderer* MakeUnder(Transform& root, const char* name, uint32_t rootBoneHash, bool withMesh = true)
    {
        Mesh* mesh = withMesh ? MakeTestMesh(name) : nullptr;
        if (mesh != nullptr)
            mesh->SetRootBoneNameHash(rootBoneHash);
        SkinnedMeshRenderer* renderer = MakeSkinned(name, mesh, false, false);
        renderer->GetGameObject().GetTransformPtr()->SetParent(&root, 0);
        return renderer;
    }

    memory::ChainedAllocator m_Block{4096};
    memory::VelarinAllocator m_Heap{kMemAnimation};
    AvatarTransformBindings* bindings = nullptr;
};

TEST_F(FlattenedSkinnedRendererTest, ARenderersRootBoneChoosesTheNodeItFollows)
{
    GameObject* root = MakeGameObjectFromCode("Flat");
    Transform& rootTransform = *root->GetTransformPtr();
    SkinnedMeshRenderer* body = MakeUnder(rootTransform, "Body", velarin_test::Hash("Hips"));
    SkinnedMeshRenderer* stray = MakeUnder(rootTransform, "Stray", velarin_test::Hash("Tail"));
    SkinnedMeshRenderer* bare = MakeUnder(rootTransform, "Bare", velarin_test::Hash("Hips"), false);
    SkinnedMeshRenderer* spine = MakeUnder(rootTransform, "Spine", velarin_test::Hash("Hips"));
    (void)stray;
    (void)bare;

    bindings = CreateAvatarTransformBindingsFlattened(rootTransform, MakeAvatar(), m_Heap);
    ASSERT_NE(bindings, nullptr);
    ASSERT_EQ(bindings->exposedCount, 2u);
    // "Body" is no node but follows the hips; "Spine" is node 2 and follows the hips too.
    EXPECT_EQ(bindings->exposedTransforms[0].transform, body->GetGameObject().GetTransformPtr());
    EXPECT_EQ(bindings->exposedTransforms[0].skeletonIndex, -1);
    EXPECT_EQ(bindings->exposedTransforms[0].skeletonIndexForUpdateTransform, 1);
    EXPECT_EQ(bindings->exposedTransforms[1].transform, spine->GetGameObject().GetTransformPtr());
    EXPECT_EQ(bindings->exposedTransforms[1].skeletonIndex, 2);
    EXPECT_EQ(bindings->exposedTransforms[1].skeletonIndexForUpdateTransform, 1);
}
} // namespace
} // namespace skinningtests
