// The stage runner's draw items over real materials and shaders: one item per material slot with the
// renderer's subset list, the queue split at 2500, zero-scaled nodes skipped, replacement subshaders matched
// by tag; the temporaries it gives back; the per-object fade vector.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStageRunner.h"
#include "Runtime/Graphics/Lumaquill/TagId.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Tests/Camera/RendererTestSupport.h"
#include "Tests/Graphics/Materials/MaterialTestSupport.h"

#include <limits>

namespace
{
const char* const kPlainItemShader = "Shader \"Plain\" { SubShader { Pass { } } }";
const char* const kOpaqueItemShader =
    "Shader \"Opaque\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { } } }";
// The AlphaTest queue is 2450, so cut-out items stay on the opaque side of the split at 2500.
const char* const kCutoutShader =
    "Shader \"Cutout\" { SubShader { Tags { \"RenderType\" = \"TransparentCutout\" \"Queue\" = \"AlphaTest\" } "
    "Pass { } } }";
// Its second subshader is the one for cut-out objects, with its own queue.
const char* const kReplacementShader =
    "Shader \"Replacement\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { } } "
    "SubShader { Tags { \"RenderType\" = \"TransparentCutout\" \"Queue\" = \"Transparent+1\" } Pass { } } }";

// Builds on the material fixture with the scene classes, a renderer scene and one camera. The
// tests do no culling: they create renderers, enter them by hand in a VisibilityReport through
// See, pass that to BuildDrawItems and read the opaque and transparent lists back. The camera's
// object is left at its default transform, so a renderer's world z is also its depth in view.
class StageRunnerTest : public MaterialTests::MaterialTest
{
  protected:
    void (*MoreClassRegistrations())() override { return &AddClasses; }
    static void AddClasses()
    {
        AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(GameObject::kClassID, &GameObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Component::kClassID, &Component::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Transform::kClassID, &Transform::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Camera::kClassID, &Camera::RegisterClass, &Camera::InitializeClass, nullptr, nullptr);
        AddClassRegistration(TestBoxRenderer::kClassID, &TestBoxRenderer::RegisterClass, nullptr, nullptr, nullptr);
    }
    void SetUp() override
    {
        MaterialTest::SetUp();
        // The order matters: the message table is built from the forwarders registered by then, so
        // the renderer class is initialised before the build and gets its second step after it.
        // The renderer scene comes before the first renderer is made.
        MessageHandlerTable& table = CreateMessageHandlerTable();
        NumberMessages(table);
        Renderer::InitializeClass();
        BuildMessageHandlerTableFromForwarders(table, GetRegisteredMessageForwarders());
        Renderer::PostInitializeClass();
        MakeRendererScene();
        GameObject* eye = MakeGameObjectFromCode("Eye");
        camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        camera->Reset();
        eye->AddComponentInternal(camera);
        eye->Activate();
    }
    void TearDown() override
    {
        // The base fixture goes down first, while the renderer scene and the message table still
        // stand. What SetUp added is then taken apart in the reverse of the order it was built in.
        MaterialTest::TearDown();
        DisposeRendererScene();
        Renderer::CleanupClass();
        ClearRegisteredMessageForwarders();
        DestroyMessageHandlerTable();
    }

    // Gives the renderer one slot per entry of the list, in list order. A null entry is allowed
    // and leaves its slot without a material, which the queue test uses.
    TestBoxRenderer* MakeRenderer(std::initializer_list<Material*> materials, const Vector3f& position)
    {
        GameObject* owner = MakeGameObjectFromCode("Renderer");
        owner->GetTransformPtr()->SetPosition(position);
        TestBoxRenderer* renderer = static_cast<TestBoxRenderer*>(
            Object::Produce(TestBoxRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->Reset();
        owner->AddComponentInternal(renderer);
        // The count is set first so that the slots exist before the loop fills them.
        renderer->SetMaterialCount(static_cast<int>(materials.size()));
        int slot = 0;
        for (Material* material : materials)
            renderer->SetMaterialAt(slot++, PPtr<Material>(material));
        renderer->GetWorldAABB();
        return renderer;
    }
    // Does the work of culling for one renderer. The draw items point into report.visibleNodes, so
    // the report has to outlive them, and a node added after BuildDrawItems could move the
    // vector's storage and leave those pointers dangling.
    void See(VisibilityReport& report, TestBoxRenderer& renderer)
    {
        SeenRenderer seen;
        seen.renderer = &renderer;
        // The returned box is dropped. The call is made so that the transform info copied on the
        // next line is read after the bounds have been worked out.
        renderer.GetWorldAABB();
        seen.transformInfo = renderer.GetTransformInfo();
        report.visibleNodes.push_back(seen);
    }
    // A customQueue of -1 leaves the choice to the shader's own queue; another value, such as
    // 2501, overrides it.
    Material* Make(const char* shader, int customQueue = -1)
    {
        Material* material = Material::CreateWithShader(assets.MakeShader(shader), 0);
        material->SetCustomRenderQueue(customQueue);
        return material;
    }

    Camera* camera = nullptr;
};

TEST_F(StageRunnerTest, ThreeMaterialsGiveThreeItemsWithTheSubsetsOfTheRenderersList)
{
    Material* plain = Make(kPlainItemShader);
    TestBoxRenderer* renderer = MakeRenderer({plain, plain, plain}, Vector3f(0.0f, 0.0f, 10.0f));
    // In the order 2, 0, 1 no entry equals its own slot number, so using the slot in place of the
    // subset list would fail for all three items.
    renderer->m_SubsetIndices.push_back(2);
    renderer->m_SubsetIndices.push_back(0);
    renderer->m_SubsetIndices.push_back(1);
    VisibilityReport report;
    See(report, *renderer);
    CameraStageRunner& runner = camera->GetStageRunner();
    runner.BuildDrawItems(report);
    const dynamic_array<DrawItem>& items = runner.GetOpaqueItems();
    // A hard assertion, because the loop below indexes three items.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(runner.GetTransparentItems().empty());
    const uint16_t subsets[3] = {2, 0, 1};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(items[i].materialSlot, i);
        EXPECT_EQ(items[i].subsetIndex, subsets[i]);
        // With no replacement shader in the report, no subshader is forced and the index stays -1.
        EXPECT_EQ(items[i].subshaderIndex, -1);
        // The shader names no queue, which counts as Geometry, 2000.
        EXPECT_EQ(items[i].queue, 2000);
        EXPECT_EQ(items[i].material, plain);
        EXPECT_EQ(items[i].visibleNode, &report.visibleNodes[0]);
        // 10 units ahead of the camera (which looks down +z).
        EXPECT_NEAR(items[i].viewDepth, 10.0f, 1e-4f);
        // The sort key is the negated squared distance: 10 units away gives -(10 * 10) = -100. The
        // tolerance is wider than the one for the depth because the value is larger.
        EXPECT_NEAR(items[i].sortDistance, -100.0f, 1e-3f);
    }
}

TEST_F(StageRunnerTest, QueuesSplitAt2500AndAZeroScaledNodeIsNeverDrawn)
{
    // The slots resolve to queues 2500, 2501, 3000, 2450 and 2000. The limit itself is still
    // opaque and 2501 is the first transparent value. Both lists are expected in slot order, so
    // 2500 stands before 2450: building does not sort.
    TestBoxRenderer* renderer = MakeRenderer({Make(kPlainItemShader, 2500), Make(kPlainItemShader, 2501),
                                              Make(MaterialTests::kTintedShader), Make(kCutoutShader), nullptr},
                                             Vector3f(0.0f, 0.0f, 5.0f));
    VisibilityReport report;
    See(report, *renderer);
    CameraStageRunner& runner = camera->GetStageRunner();
    runner.BuildDrawItems(report);
    std::vector<int> opaque;
    for (const DrawItem& item : runner.GetOpaqueItems())
        opaque.push_back(item.queue);
    std::vector<int> transparent;
    for (const DrawItem& item : runner.GetTransparentItems())
        transparent.push_back(item.queue);
    // The custom queue wins; -1 takes the shader's; an empty slot draws with the default material.
    EXPECT_EQ(opaque, (std::vector<int>{2500, 2450, 2000}));
    EXPECT_EQ(transparent, (std::vector<int>{2501, 3000}));
    // Opaque index 2 is slot 4, the null one, since slots 1 and 2 went to the other list.
    EXPECT_EQ(runner.GetOpaqueItems()[2].material, GetDefaultDiffuseMaterial());

    // An infinite factor is how the report marks a zero-scaled node; it is written straight into
    // the node and the transform is left alone. The same runner is used again, so the empty lists
    // also show that a build discards the items of the one before.
    report.visibleNodes[0].transformInfo.worldScaleFactor = std::numeric_limits<float>::infinity();
    runner.BuildDrawItems(report);
    EXPECT_TRUE(runner.GetOpaqueItems().empty());
    EXPECT_TRUE(runner.GetTransparentItems().empty());
}

TEST_F(StageRunnerTest, AReplacementTagPicksTheMatchingSubshaderAndSkipsShadersWithoutTheTag)
{
    Shader* replacement = assets.MakeShader(kReplacementShader);
    // Slot 0 has the Opaque tag, slot 1 has no RenderType at all and slot 2 is a cut-out, which
    // covers a match with the first subshader, no match, and a match with the second.
    TestBoxRenderer* renderer = MakeRenderer({Make(kOpaqueItemShader), Make(kPlainItemShader), Make(kCutoutShader)},
                                             Vector3f(0.0f, 0.0f, 5.0f));
    VisibilityReport report;
    See(report, *renderer);
    report.replacementShader = replacement;
    report.replacementTag = Lumaquill::TagId::Intern("RenderType");
    report.hasReplacementTag = true;
    CameraStageRunner& runner = camera->GetStageRunner();
    runner.BuildDrawItems(report);
    ASSERT_EQ(runner.GetOpaqueItems().size(), 1u);
    EXPECT_EQ(runner.GetOpaqueItems()[0].materialSlot, 0);
    EXPECT_EQ(runner.GetOpaqueItems()[0].subshaderIndex, 0);
    EXPECT_EQ(runner.GetOpaqueItems()[0].shader, replacement);
    // The cut-out one takes the replacement's second subshader, and that subshader's queue.
    ASSERT_EQ(runner.GetTransparentItems().size(), 1u);
    // The slot number stays 2 although slot 1 gave no item, so slots are not renumbered after a
    // skip.
    EXPECT_EQ(runner.GetTransparentItems()[0].materialSlot, 2);
    EXPECT_EQ(runner.GetTransparentItems()[0].subshaderIndex, 1);
    // Transparent is 3000, plus 1 from the tag. The material's own 2450 would have put the item in
    // the opaque list.
    EXPECT_EQ(runner.GetTransparentItems()[0].queue, 3001);

    // Without a tag every slot draws with the replacement's first subshader.
    report.hasReplacementTag = false;
    report.replacementTag = -1;
    runner.BuildDrawItems(report);
    // All three are opaque now, the cut-out included, because the replacement's first subshader
    // sets no queue and the materials' tags are no longer compared.
    ASSERT_EQ(runner.GetOpaqueItems().size(), 3u);
    for (const DrawItem& item : runner.GetOpaqueItems())
        EXPECT_EQ(item.subshaderIndex, 0);
}

TEST_F(StageRunnerTest, EveryTemporaryKeptForARenderGoesBackEvenBeyondEight)
{
    // The counts below are absolute, so the test relies on the pool having no temporary taken when
    // it starts.
    TempRenderTexturePool& pool = *GetTempRenderTexturePoolPtr();
    CameraStageRunner& runner = camera->GetStageRunner();
    for (int i = 0; i < 9; ++i)
        runner.KeepTempTarget(GetTemporary(16, 16, 0, 0));
    EXPECT_EQ(runner.GetKeptTempTargetCount(), 9);
    EXPECT_EQ(pool.GetTakenCount(), 9);
    runner.ReturnTempTargets();
    EXPECT_EQ(runner.GetKeptTempTargetCount(), 0);
    EXPECT_EQ(pool.GetTakenCount(), 0);
}

TEST_F(StageRunnerTest, TheFadeVectorCarriesFadeAndScaleAndOnlyAFadeOf0999LeavesTheKeywordOff)
{
    const Lumaquill::KeywordIndex keyword = Lumaquill::KeywordRegistry::GetKeyword("ENABLE_LOD_FADE");
    Lumaquill::KeywordBitSet& keywords = Lumaquill::GetGlobalKeywordSet();
    // Fade goes into the third component and scale into the fourth. Any fade other than 0.999
    // turns the keyword on, as 0.5 does here.
    ApplyFadeAndScaleVector(device, 0.5f, 0.25f);
    EXPECT_EQ(device.GetInverseScale()[2], 0.5f);
    EXPECT_EQ(device.GetInverseScale()[3], 0.25f);
    EXPECT_TRUE(keywords.IsEnabled(keyword));
    ApplyFadeAndScaleVector(device, 0.999f, 1.0f);
    EXPECT_FALSE(keywords.IsEnabled(keyword));
    EXPECT_EQ(device.GetInverseScale()[0], 0.0f);
    // The keyword set is global. Switching it off here keeps later tests unaffected even if the
    // expectation above failed.
    keywords.Disable(keyword);
}
} // namespace
